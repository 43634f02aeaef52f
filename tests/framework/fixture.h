#pragma once

// Builds Apps on a temporary documents directory with a clock the test moves and a log it
// reads; `restart()` starts a new App on the same documents directory.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/system/device.h"
#include "framework/app.h"
#include "framework/k_includes.h"
#include "game/start_modules.h"
#include "support/harness.h"
#include "support/window_input.h"

namespace riddle::test {

using testkit::loopbackSettings;
using testkit::readAll;
using testkit::writeAll;

struct Harness {
    testkit::TempDir folder{"app"};
    std::filesystem::path root = folder.path();
    std::filesystem::path documents = root / "documents";
    std::filesystem::path temporary = root / "tmp";
    std::string resourceDir = RIDDLE_SOURCE_DIR;
    std::string settingsFile = loopbackSettings();
    engine::DeviceProfile profile = testkit::profile("iphone5");
    bool releaseBuild = true;
    double clock = 1700000000;  // epoch seconds the App sees
    std::vector<std::string> log;
    std::unique_ptr<App> app;
    // A runtime of the test's own, as the program hands over its one; null: each App makes one.
    engine::Runtime* runtime = nullptr;

    ~Harness() { app.reset(); }  // before its folders go

    StartConfig config() {
        StartConfig c;
        c.profile = profile;
        c.resourceDir = resourceDir;
        c.documentsDir = documents.string();
        c.temporaryDir = temporary.string();
        c.settingsFile = settingsFile;
        c.releaseBuild = releaseBuild;
        c.clock = [this] { return clock; };
        c.logSink = [this](const std::string& line) { log.push_back(line); };
        c.openAudio = false;
        useGameModules(c);
        return c;
    }
    // A fresh App with only its engine pieces.
    App& build() {
        app.reset();
        app = std::make_unique<App>(config(), runtime);
        return *app;
    }
    // A fresh App through the framework's start-up.
    App& start() {
        build();
        k_includes::load(*app);
        return *app;
    }
    App& restart() { return start(); }

    bool logged(const std::string& line) const {
        for (const auto& l : log)
            if (l == line) return true;
        return false;
    }
    int countLogged(const std::string& line) const {
        int n = 0;
        for (const auto& l : log) n += l == line;
        return n;
    }
    std::string file(const std::string& name) const { return readAll(documents / name); }
    bool hasFile(const std::string& name) const { return std::filesystem::exists(documents / name); }

    void advance(double ms) { app->runtime.advance(ms); }
    // Touches on the App's stage, as a finger makes them; with a `window`, taps are clicks at
    // its pixels through the desktop program's input router (true when both became touches).
    testkit::WindowInput* window = nullptr;
    bool tapAt(double x, double y) {
        if (!window) return testkit::tap(app->runtime, x, y);
        const auto at = window->toWindow(x, y);
        return window->click(static_cast<int>(at.x), static_cast<int>(at.y));
    }
    bool tap(const engine::DisplayObject& obj) {
        return window ? window->tap(obj) : testkit::tap(app->runtime, obj);
    }
    bool tap(const engine::ObjectPtr& obj) {
        EXPECT_TRUE(obj);
        return obj ? tap(*obj) : false;
    }
    // The first object named `name` below `under` (the stage by default), and every one.
    engine::DisplayObject* find(const std::string& name, engine::DisplayObject* under = nullptr) {
        return testkit::find(under ? *under : app->runtime.stage(), name);
    }
    std::vector<engine::DisplayObject*> findAll(const std::string& name) {
        return testkit::findAll(app->runtime.stage(), name);
    }
    // What the texts below `under` say (nothing when there is no `under`).
    std::vector<std::string> texts(engine::DisplayObject* under) {
        return under ? testkit::texts(*under) : std::vector<std::string>{};
    }
    // A press at the object's centre that moves `dy` points before it is released.
    void drag(const engine::DisplayObject& obj, double dy) {
        const auto b = obj.contentBounds();
        testkit::drag(app->runtime, b.centerX(), b.centerY(), b.centerX(), b.centerY() + dy, 1, 0);
    }
};

}  // namespace riddle::test
