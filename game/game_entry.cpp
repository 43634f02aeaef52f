// The program's seam: builds the App on the program's runtime and runs the game's start-up.

#include "app/game_entry.h"

#include "engine/runtime.h"
#include "framework/app.h"
#include "game/main.h"

std::shared_ptr<void> startGame(engine::Runtime& runtime, const AppConfig& config) {
    riddle::StartConfig start;
    start.profile = runtime.profile();
    start.resourceDir = config.resourceDir;
    start.documentsDir = config.documentsDir;
    start.temporaryDir = config.temporaryDir;
    // The player's program is the shipped build; --test-build asks for a test build.
    start.releaseBuild = config.release.value_or(true);
    // Links go to the desktop only from a real window that a person uses.
    start.openUrlsOnDesktop = !config.headless && !config.controlMode && config.screenshotFile.empty();
    auto app = std::make_shared<riddle::App>(std::move(start), &runtime);
    riddle::startMain(*app);
    return app;
}
