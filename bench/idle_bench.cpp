// The game left alone: after it has settled, how many frames it draws and how much CPU it
// uses over N seconds. Last line: "redraws: N cpu_s: X".
//   idle-bench [--seconds N] [--settle S] [--device NAME] [--returning] [--program PATH]
// --returning: a first start runs before, so the one measured is a returning player's (the
// main menu alone, without the first run's connect splash).
// Needs a display (DISPLAY, e.g. Xvfb) or SDL_VIDEODRIVER=dummy.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/child.h"

int main(int argc, char** argv) {
    double seconds = 10, settle = 3;
    std::string device = "iphone5", program = RIDDLE_PROGRAM;
    bool returning = false;
    for (int i = 1; i < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--returning") {
            returning = true;
            --i;
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "idle-bench: %s needs a value\n", a.c_str());
            return 2;
        }
        if (a == "--program")
            program = argv[i + 1];
        else if (a == "--seconds")
            seconds = std::atof(argv[i + 1]);
        else if (a == "--settle")
            settle = std::atof(argv[i + 1]);
        else if (a == "--device")
            device = argv[i + 1];
        else {
            std::fprintf(stderr,
                         "usage: idle-bench [--seconds N] [--settle S] [--device NAME] [--returning] "
                         "[--program PATH]\n");
            return 2;
        }
    }
    const std::string docs =
        (std::filesystem::temp_directory_path() / ("riddle-idle-" + std::to_string(getpid()))).string();
    const std::vector<std::string> args = {program,       "--device", device,
                                           "--documents", docs,       "--report-frames"};
    if (returning) {
        bench::Child first(args);
        if (!first.ok() || first.waitFrame(30000) < 0) {
            std::fprintf(stderr, "idle-bench: the game showed no frame\n");
            return 1;
        }
        first.countFrames(1500);
    }
    bench::Child c(args);
    if (!c.ok() || c.waitFrame(30000) < 0) {
        std::fprintf(stderr, "idle-bench: the game showed no frame\n");
        return 1;
    }
    // Start-up animations (the launch image fade, a first-run panel) run out first.
    const int settling = c.countFrames(settle * 1000);
    const double cpu0 = c.cpuSeconds();
    const int redraws = c.countFrames(seconds * 1000);
    const double cpu1 = c.cpuSeconds();
    c.stop();
    std::error_code ec;
    std::filesystem::remove_all(docs, ec);
    std::printf("settle_s: %.1f settle_redraws: %d\n", settle, settling);
    std::printf("idle_s: %.1f\n", seconds);
    std::printf("redraws: %d cpu_s: %.3f\n", redraws, cpu1 - cpu0);
    return 0;
}
