#pragma once

// The start-up's composition: which modules of which layers a run loads. It lives up here
// because the framework, which runs the list, may not know the layers above it.

namespace riddle {

struct StartConfig;

// Sets the game's tuning and the module list, in load order, on `config`.
void useGameModules(StartConfig& config);

}  // namespace riddle
