#pragma once

// The game's start-up: layers, the framework, the ads-off flag, the game state in `options`,
// the level table, the interface and the handler of suspend and resume.

#include "engine/runtime.h"

namespace riddle {

class App;

// Runs the whole start-up once, top to bottom.
void startMain(App& app);
// The launch picture the start-up shows first, over everything, until it fades.
const char* launchImageFile(bool tall);

// Riddle numbers that pay a level bonus, per category.
void setupLevels(App& app);
void onLanguageChangeCategory(App& app);
// Removes the current interface and builds a new one.
void main(App& app);
// Replaces only the main menu.
void reCreateMainMenu(App& app);
void onSystemEvent(App& app, const engine::Event& event);

}  // namespace riddle
