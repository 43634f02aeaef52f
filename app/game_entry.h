#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/app_config.h"

namespace engine {
class Runtime;
}

// The one seam between the program and the game.
//
// The program owns the engine: it builds the Runtime on the chosen device profile, then calls
// startGame once, then sends "applicationStart", and from then on runs the window loop (or the
// headless control channel) until quit. startGame builds the game on that runtime: its layers,
// screens and listeners, plus whatever it owns (storage, files, web requests ...), and returns
// that state as one object. The program keeps the object alive for the run and releases it
// before the runtime is destroyed, so nothing the game holds outlives the engine.
//
// When config.controls is set (--control), the game may add its own commands to it. In that
// mode standard output carries the answers only; the program sends everything else written to
// stdout to stderr.
//
// The game library defines startGame. Until it does, the program's own fallback (an empty
// stage) is linked instead: it lives in a separate library linked after the game's, so the
// game's definition wins without any build change.
std::shared_ptr<void> startGame(engine::Runtime& runtime, const AppConfig& config);

// The pictures (resource file names) the game's first frame shows, asked for before the window
// opens so that they are decoded meanwhile. The fallback names none.
std::vector<std::string> firstPictures(const engine::DeviceProfile& profile);
