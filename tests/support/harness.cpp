#include "support/harness.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>

namespace testkit {

namespace fs = std::filesystem;

bool tap(engine::Runtime& runtime, double x, double y) {
    const bool began = runtime.touch(engine::TouchPhase::Began, x, y);
    const bool ended = runtime.touch(engine::TouchPhase::Ended, x, y);
    return began || ended;
}

bool tap(engine::Runtime& runtime, const engine::DisplayObject& obj) {
    const engine::Rect b = obj.contentBounds();
    EXPECT_FALSE(b.empty) << "tap on an object without bounds: " << obj.name;
    return tap(runtime, b.centerX(), b.centerY());
}

void drag(engine::Runtime& runtime, double x0, double y0, double x1, double y1, int steps, double msPerStep) {
    runtime.touch(engine::TouchPhase::Began, x0, y0);
    for (int i = 1; i <= steps; ++i) {
        if (msPerStep > 0) runtime.advance(msPerStep);
        const double t = static_cast<double>(i) / steps;
        runtime.touch(engine::TouchPhase::Moved, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t);
    }
    runtime.touch(engine::TouchPhase::Ended, x1, y1);
}

TempDir::TempDir(const std::string& tag) {
    static std::atomic<int> counter{0};
    fs::path p = fs::temp_directory_path() /
                 ("riddle-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::error_code ec;
    fs::remove_all(p, ec);
    fs::create_directories(p, ec);
    path_ = p.string();
}

TempDir::~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

engine::DisplayObject* findFirst(engine::DisplayObject& root, const Match& match, bool preferShown) {
    engine::DisplayObject* first = nullptr;
    engine::DisplayObject* shown = nullptr;
    engine::walk(root, [&](engine::DisplayObject& o, int) {
        if (shown || !o.exists() || !match(o)) return;
        if (!first) first = &o;
        if (preferShown && o.isShown()) shown = &o;
    });
    return shown ? shown : first;
}

engine::DisplayObject* find(engine::DisplayObject& root, const std::string& name) {
    return findFirst(root, [&](const engine::DisplayObject& o) { return o.name == name; });
}

std::vector<engine::DisplayObject*> findAll(engine::DisplayObject& root, const std::string& name) {
    std::vector<engine::DisplayObject*> out;
    engine::walk(root, [&](engine::DisplayObject& o, int) {
        if (o.name == name && o.exists()) out.push_back(&o);
    });
    return out;
}

engine::DisplayObject* findText(engine::DisplayObject& root, const std::string& text, bool preferShown) {
    return findFirst(
        root,
        [&](const engine::DisplayObject& o) {
            return o.kind() == engine::DisplayObject::Kind::Text &&
                   static_cast<const engine::Text&>(o).text() == text;
        },
        preferShown);
}

std::vector<std::string> texts(engine::DisplayObject& root, bool shownOnly) {
    std::vector<std::string> out;
    engine::walk(root, [&](engine::DisplayObject& o, int) {
        if (o.kind() == engine::DisplayObject::Kind::Text && o.exists() && (!shownOnly || o.isShown()))
            out.push_back(static_cast<engine::Text&>(o).text());
    });
    return out;
}

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeAll(const fs::path& file, const std::string& bytes) {
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    std::ofstream(file, std::ios::binary) << bytes;
}

engine::DeviceProfile profile(const std::string& name, const std::string& language,
                              const std::string& localeLanguage) {
    const engine::DeviceProfile* p = engine::findDeviceProfile(name);
    EXPECT_NE(p, nullptr) << "no device profile named " << name;
    engine::DeviceProfile out = p ? *p : engine::deviceProfiles().front();
    out.interfaceLanguage = language;
    out.localeLanguage = localeLanguage.empty() ? language : localeLanguage;
    return out;
}

std::string sourceDir() {
    return RIDDLE_SOURCE_DIR;
}
std::string fixtureResources() {
    return std::string(RIDDLE_SOURCE_DIR) + "/tests/support/resources";
}
std::string loopbackSettings() {
    return std::string(RIDDLE_SOURCE_DIR) + "/tests/support/settings.json";
}

}  // namespace testkit
