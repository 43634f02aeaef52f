#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/system/device.h"

union SDL_Event;

namespace engine {
class ControlRegistry;
}

// How the program was asked to run. Filled from the command line by parseCommandLine.
struct AppConfig {
    engine::DeviceProfile profile;  // --device NAME (default: the first built-in profile)
    std::string resourceDir;        // where assets/, content/ and config/ live (--resources DIR)
    std::string documentsDir;       // --documents DIR, else the per-user data folder
    std::string temporaryDir;
    bool headless = false;              // --headless: no window, virtual time only
    bool controlMode = false;           // --control: commands on stdin, JSON answers on stdout
    std::optional<bool> release;        // --release / --test-build; unset lets the game decide
    bool testScene = false;             // --test-scene: the renderer's test scene instead of the game
    std::string screenshotFile;         // --screenshot FILE (implies --headless)
    double afterMs = 0;                 // --after MS of virtual time before the screenshot
    std::string statsFile;              // --stats FILE: redraws, first frame, CPU time, written at exit
    bool reportFrames = false;          // --report-frames: "frame N MS" on stderr at every present
    bool accelerated = false;           // --accelerated: a GPU renderer for the window
    std::string notificationFile;       // --notification FILE: started from this notification
    std::optional<std::uint32_t> seed;  // --seed N: the shared random generator's seed
    std::vector<std::string> args;      // the whole command line, for the game's launch arguments

    // Set by the program before the game starts: the --control command table, or nullptr when
    // the program runs without --control. The game adds its own commands here.
    engine::ControlRegistry* controls = nullptr;
    // Set by the program when it runs a window: the loop's hook that sees every window event
    // first (true = used up). The game may install a handler here (the native text boxes
    // take the keyboard through it).
    std::function<bool(const SDL_Event&)>* windowEvents = nullptr;
    // Set by the game: what waits until the window has shown its first frame (sound).
    std::function<void()>* afterFirstFrame = nullptr;
};

const char* usageText();
// nullopt with `error` set when the command line is wrong; `wantsHelp` for --help.
std::optional<AppConfig> parseCommandLine(const std::vector<std::string>& args, std::string* error,
                                          bool* wantsHelp = nullptr);
