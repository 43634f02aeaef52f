// The persistent store: a hostile database file is opened (or set aside) without harm, and
// hostile values under the store's own keys read as numbers, scores and flags without harm.
// The first byte picks which: 'F' for a file, anything else for values.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

#include "engine/storage/storage.h"
#include "framework/k_db.h"
#include "fuzz/fuzz_game.h"

namespace {

void hostileFile(std::string_view bytes) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("riddle-fuzz-store-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    const fs::path file = dir / "store.db";
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    {
        engine::Storage s(file);
        auto& box = s.box("snd");
        for (const auto& k : box.keys()) (void)box.retrieve(k);
        (void)box.store("k", "v");
        if (s.ok() && box.retrieve("k") != "v") __builtin_trap();
        (void)s.integrityCheck();
    }
    fs::remove_all(dir, ec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace riddle;
    if (size == 0) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] == 'F') {
        hostileFile(rest);
        return 0;
    }
    (void)hidden::decode(std::string(rest));
    auto& g = fuzz::game(fuzz::Start::Framework);
    Db& db = g.app().db;
    // Lines of the input go under the store's keys in turn.
    const char* items[] = {"coins", "bombs", "reveals", "score_en", "completedscore_en", "first_play"};
    std::size_t start = 0;
    for (const char* item : items) {
        const auto nl = rest.find('\n', start);
        const std::string value(
            rest.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
        if (auto key = db.keyName(item)) db.store(*key, value);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    (void)db.getCoins();
    (void)db.getBombs();
    (void)db.getReveals();
    (void)db.getScore("en");
    (void)db.getCompletedScore("en");
    (void)db.isUnlocked("first_play");
    db.changeCoins(3, true);
    db.updateScore("en", 2);
    // A hidden number always reads back as itself.
    std::mt19937 rng(static_cast<unsigned>(size));
    const long long n = static_cast<long long>(size) * 7919 % 1000000007;
    if (hidden::decode(hidden::encode(n, rng)).value != n) __builtin_trap();
    db.initializeDb();
    return 0;
}
