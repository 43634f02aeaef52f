// The local notifications' schedule file ("notifications.json"): any content is read or set
// aside, and the schedule then works (due ones taken, a new one scheduled and stored).

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/services/notifications.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("riddle-fuzz-schedule-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    std::ofstream(dir / "notifications.json", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    double now = 1700000000;
    {
        engine::LocalNotifications n(dir, [&now] { return now; });
        (void)n.launchNotifications();
        (void)n.nextFireAt();
        now += 3600;
        (void)n.takeDue();
        n.schedule(60, "again", 1, "sound.mp3", {{"coins", 5}});
        if (!n.pending().empty()) n.cancel(n.pending().front().id);
    }
    {
        // What was written reads back without being set aside.
        engine::LocalNotifications n(dir, [&now] { return now; });
        if (!n.loadProblem().empty()) __builtin_trap();
    }
    fs::remove_all(dir, ec);
    return 0;
}
