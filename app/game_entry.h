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

// The picture (a resource file name) that covers the whole screen in the game's first frame,
// its launch picture: decoded while the window opens, and shown as soon as it is open, before
// the game is built. The fallback names none ("").
std::string launchPicture(const engine::DeviceProfile& profile);
