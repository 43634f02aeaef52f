// The control channel: every line of the input is one command for the running program,
// answered with one JSON object whatever it holds.

#include "engine/loop/control.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/files/json.h"
#include "fuzz/fuzz_game.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace riddle;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)engine::ControlRegistry::split(std::string(text));
    auto& g = fuzz::game(fuzz::Start::Program);
    std::size_t start = 0;
    for (int n = 0; n < 32 && start <= text.size(); ++n) {
        const auto nl = text.find('\n', start);
        const std::string line(
            text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
        const auto answer = g.controls()->handle(line);
        if (!answer.is_object()) __builtin_trap();
        (void)engine::toJson(answer);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    g.closeEverything();
    return 0;
}
