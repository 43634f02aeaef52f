// Start-up to the first presented frame: the game against a bare SDL program opening the same
// window, alternating runs, medians of each and their ratio (last line). The game's first frame
// is its launch picture, shown as soon as the window is open; "game_drawn_median_ms" is the time
// to the first frame it draws itself, once its first screen is built.
//   startup-bench [--runs N] [--device NAME] [--program PATH] [--resources DIR]
// Needs a display (DISPLAY, e.g. Xvfb) or SDL_VIDEODRIVER=dummy.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/child.h"
#include "engine/system/device.h"

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    if (v.empty()) return -1;
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 10;
    std::string device = "iphone5", program = RIDDLE_PROGRAM, resources;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--runs")
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (a == "--device")
            device = argv[i + 1];
        else if (a == "--program")
            program = argv[i + 1];
        else if (a == "--resources")
            resources = argv[i + 1];
        else {
            std::fprintf(
                stderr,
                "usage: startup-bench [--runs N] [--device NAME] [--program PATH] [--resources DIR]\n");
            return 2;
        }
    }
    const engine::DeviceProfile* profile = engine::findDeviceProfile(device);
    if (!profile) {
        std::fprintf(stderr, "startup-bench: unknown device %s\n", device.c_str());
        return 2;
    }
    const std::string docs =
        (std::filesystem::temp_directory_path() / ("riddle-bench-" + std::to_string(getpid()))).string();
    std::vector<std::string> game = {program, "--device", device, "--documents", docs, "--report-frames"};
    if (!resources.empty()) {
        game.push_back("--resources");
        game.push_back(resources);
    }
    const std::vector<std::string> bare = {
        BARE_PROGRAM, "--size",
        std::to_string(profile->pixelWidth) + "x" + std::to_string(profile->pixelHeight)};
    std::vector<double> gameMs, drawnMs, bareMs;
    // One untimed start of each first: the first start writes the documents folder and warms
    // the file cache.
    for (int i = -1; i < runs; ++i) {
        for (int which = 0; which < 2; ++which) {
            bench::Child c(which == 0 ? game : bare);
            const double ms = c.ok() ? c.waitFrame(30000) : -1;
            const double drawn = ms >= 0 ? c.waitFrame(30000, 1) : -1;
            if (ms < 0 || drawn < 0) {
                std::fprintf(stderr, "startup-bench: %s showed no frame\n",
                             which == 0 ? "the game" : "the bare program");
                return 1;
            }
            if (i >= 0) (which == 0 ? gameMs : bareMs).push_back(ms);
            if (i >= 0 && which == 0) drawnMs.push_back(drawn);
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(docs, ec);
    const double g = median(gameMs), b = median(bareMs);
    std::printf("runs: %d\n", runs);
    std::printf("game_median_ms: %.1f\n", g);
    std::printf("game_drawn_median_ms: %.1f\n", median(drawnMs));
    std::printf("bare_median_ms: %.1f\n", b);
    std::printf("ratio: %.2f\n", g / b);
    return 0;
}
