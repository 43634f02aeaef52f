/*
 * Sends touches to an engine::Runtime, looks objects up in its display tree and checks pictures
 * against stored ones. find and findText only supply a condition to findFirst, while findAll and
 * texts collect in a walk of their own. matchesGolden loads the stored picture and leaves the
 * pixel work to samePicture. The loopback settings go through readAll, a merge and writeAll into
 * the caller's file.
 */
#include "support/harness.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace testkit {

namespace fs = std::filesystem;

bool tap(engine::Runtime& runtime, double x, double y) {
    // Both results are taken before they are combined: with the calls inside the ||, a swallowed
    // Began would skip Ended.
    const bool began = runtime.touch(engine::TouchPhase::Began, x, y);
    const bool ended = runtime.touch(engine::TouchPhase::Ended, x, y);
    return began || ended;
}

bool tap(engine::Runtime& runtime, const engine::DisplayObject& obj) {
    const engine::Rect b = obj.contentBounds();
    // Does not stop the helper: the test is marked failed, yet the touch still goes to whatever
    // centre the empty rectangle gives.
    EXPECT_FALSE(b.empty) << "tap on an object without bounds: " << obj.name;
    return tap(runtime, b.centerX(), b.centerY());
}

void drag(engine::Runtime& runtime, double x0, double y0, double x1, double y1, int steps, double msPerStep) {
    runtime.touch(engine::TouchPhase::Began, x0, y0);
    // Counts from 1 so the last move lands on the end point: 4 steps from x 0 to 100 move to 25,
    // 50, 75 and 100. With 0 steps the loop, and its division, is skipped.
    for (int i = 1; i <= steps; ++i) {
        if (msPerStep > 0) runtime.advance(msPerStep);
        const double t = static_cast<double>(i) / steps;
        runtime.touch(engine::TouchPhase::Moved, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t);
    }
    runtime.touch(engine::TouchPhase::Ended, x1, y1);
}

TempDir::TempDir(const std::string& tag) {
    // Shared by the whole process; together with the process id it keeps folders with equal tags
    // apart, also between test programs running side by side.
    static std::atomic<int> counter{0};
    fs::path p = fs::temp_directory_path() /
                 ("riddle-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::error_code ec;
    fs::remove_all(p, ec);
    fs::create_directories(p, ec);
    path_ = p.string();
}

TempDir::~TempDir() {
    // With an error code a failed removal is ignored instead of throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

engine::DisplayObject* findFirst(engine::DisplayObject& root, const Match& match, bool preferShown) {
    engine::DisplayObject* first = nullptr;
    engine::DisplayObject* shown = nullptr;
    engine::walk(root, [&](engine::DisplayObject& o, int) {
        // The walk is not cut short after a hit, so later visits return here once a shown match is
        // known. Without preferShown, shown stays null and the first match is returned, hidden or
        // not.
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
            // The kind is tested first because the cast holds only for a Text.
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

::testing::AssertionResult samePicture(const engine::RgbImage& expected, const engine::RgbImage& actual,
                                       int tolerance) {
    // One index runs over both pixel buffers below, so sizes must agree first.
    if (expected.width != actual.width || expected.height != actual.height)
        return ::testing::AssertionFailure() << "size " << actual.width << "x" << actual.height
                                             << ", expected " << expected.width << "x" << expected.height;
    std::size_t differing = 0, first = 0;
    for (std::size_t i = 0; i + 2 < actual.pixels.size(); i += 3) {
        bool off = false;
        for (std::size_t c = 0; c < 3; ++c)
            off |= std::abs(int(actual.pixels[i + c]) - int(expected.pixels[i + c])) > tolerance;
        // Compares the count before it grows, so only the first differing pixel is noted, as a
        // pixel index: byte 36 is pixel 12, reported as (2, 1) at width 10.
        if (off && differing++ == 0) first = i / 3;
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    const auto w = static_cast<std::size_t>(actual.width);
    return ::testing::AssertionFailure()
           << differing << " pixels differ, the first at (" << first % w << ", " << first / w << ")";
}

::testing::AssertionResult matchesGolden(const engine::RgbImage& actual, const std::string& name,
                                         int tolerance) {
    const std::string golden = sourceDir() + "/tests/golden/" + name + ".png";
    // Comes before the update branch, so an empty picture cannot replace a stored one.
    if (actual.empty()) return ::testing::AssertionFailure() << "nothing was drawn";
    const char* update = std::getenv("RIDDLE_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        std::string error;
        if (!engine::savePng(actual, golden, &error))
            return ::testing::AssertionFailure() << "could not write " << golden << ": " << error;
        return ::testing::AssertionSuccess() << "wrote " << golden;
    }
    auto expected = engine::loadPicture(golden);
    if (!expected)
        return ::testing::AssertionFailure()
               << "no stored picture " << golden
               << " (RIDDLE_UPDATE_GOLDEN=1 writes it; look at it before committing)";
    auto result = samePicture(*expected, actual, tolerance);
    if (!result) {
        // Keep what was drawn where a person can look at it; the test's folder is removed.
        const std::string kept =
            (fs::temp_directory_path() / ("riddle-golden-" + name + "-actual.png")).string();
        if (engine::savePng(actual, kept)) result << "; drawn picture kept at " << kept;
    }
    return result;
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
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // the caller goes on.
    std::ofstream(file, std::ios::binary) << bytes;
}

engine::DeviceProfile profile(const std::string& name, const std::string& language,
                              const std::string& localeLanguage) {
    const engine::DeviceProfile* p = engine::findDeviceProfile(name);
    // An unknown name fails the test but falls back to the first built-in profile, so null is not
    // dereferenced.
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

std::string loopbackSettingsWith(const fs::path& file, const nlohmann::json& common) {
    // The last argument turns exceptions off: bad JSON gives a discarded value, which is no object
    // and is replaced by an empty one below.
    nlohmann::json s = nlohmann::json::parse(readAll(loopbackSettings()), nullptr, false);
    EXPECT_TRUE(s.is_object()) << "the loopback settings do not read as an object";
    if (!s.is_object()) s = nlohmann::json::object();
    // Replaces whole values, one level deep: {"a":{"x":1}} merged with {"a":{"y":2}} leaves
    // {"a":{"y":2}}. A missing "common" is created by the indexing.
    for (const auto& [key, value] : common.items()) s["common"][key] = value;
    writeAll(file, s.dump(2));
    return file.string();
}

}  // namespace testkit
