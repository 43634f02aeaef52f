#pragma once

// Builds Apps on a temporary documents directory with a clock the test moves and a log it
// reads; `restart()` starts a new App on the same documents directory.

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/system/device.h"
#include "framework/app.h"
#include "framework/k_includes.h"
#include "game/start_modules.h"

namespace riddle::test {

inline std::filesystem::path makeTempDir(const std::string& tag) {
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("riddle-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void writeAll(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// A device profile by name with fixed languages, so the machine's locale never leaks in.
inline engine::DeviceProfile profileNamed(const std::string& name,
                                          const std::string& interfaceLanguage = "en",
                                          const std::string& localeLanguage = "") {
    const engine::DeviceProfile* p = engine::findDeviceProfile(name);
    engine::DeviceProfile out = p ? *p : engine::deviceProfiles().front();
    out.interfaceLanguage = interfaceLanguage;
    out.localeLanguage = localeLanguage.empty() ? interfaceLanguage : localeLanguage;
    return out;
}

// The settings every test runs with: the shipped ones with each host and link on a closed
// loopback port, so nothing asks a name server or leaves the machine.
inline std::string loopbackSettings() {
    return std::string(RIDDLE_SOURCE_DIR) + "/tests/support/settings.json";
}

struct Harness {
    std::filesystem::path root = makeTempDir("app");
    std::filesystem::path documents = root / "documents";
    std::filesystem::path temporary = root / "tmp";
    std::string resourceDir = RIDDLE_SOURCE_DIR;
    std::string settingsFile = loopbackSettings();
    engine::DeviceProfile profile = profileNamed("iphone5");
    bool releaseBuild = true;
    double clock = 1700000000;  // epoch seconds the App sees
    std::vector<std::string> log;
    std::unique_ptr<App> app;
    // A runtime of the test's own, as the program hands over its one; null: each App makes one.
    engine::Runtime* runtime = nullptr;

    ~Harness() {
        app.reset();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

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
};

}  // namespace riddle::test
