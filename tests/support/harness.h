#pragma once

// What every test fixture shares, whichever way it builds the game: touches as a finger makes
// them, lookups of what is on the stage, pictures compared with the stored ones, throw-away
// folders and whole-file reads and writes, device profiles with fixed languages, and the
// repository's resource and settings paths. Servers of a test's own are in loopback.h, taps
// through the desktop window in window_input.h.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/render/screenshot.h"
#include "engine/runtime.h"
#include "engine/system/device.h"

namespace testkit {

// Began and ended at one point, in content points. True when a listener swallowed either phase.
bool tap(engine::Runtime& runtime, double x, double y);
// At the centre of the object as it stands on screen (it must have bounds).
bool tap(engine::Runtime& runtime, const engine::DisplayObject& obj);
// Began at (x0, y0), `steps` even moves to (x1, y1), each after `msPerStep` of virtual time
// (none when 0), ended there.
void drag(engine::Runtime& runtime, double x0, double y0, double x1, double y1, int steps = 8,
          double msPerStep = 16);

// Lookups below `root`, depth first and bottom to top, among objects not removed.
using Match = std::function<bool(const engine::DisplayObject&)>;
// The first match; with `preferShown`, one shown on screen wins over a hidden one.
engine::DisplayObject* findFirst(engine::DisplayObject& root, const Match& match, bool preferShown = false);
engine::DisplayObject* find(engine::DisplayObject& root, const std::string& name);
std::vector<engine::DisplayObject*> findAll(engine::DisplayObject& root, const std::string& name);
// A text object showing exactly `text`.
engine::DisplayObject* findText(engine::DisplayObject& root, const std::string& text,
                                bool preferShown = false);
// What the text objects say, in drawing order: all of them, or only those shown on screen
// (visible along their whole chain).
std::vector<std::string> texts(engine::DisplayObject& root, bool shownOnly = false);

// A fresh, empty folder under the system's temporary directory, removed with the object.
class TempDir {
  public:
    explicit TempDir(const std::string& tag = "test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

// Compares two pictures, each colour channel within `tolerance` (0: exactly); the message tells
// how many pixels differ and where the first is.
::testing::AssertionResult samePicture(const engine::RgbImage& expected, const engine::RgbImage& actual,
                                       int tolerance = 0);
// `actual` against tests/golden/<name>.png; RIDDLE_UPDATE_GOLDEN=1 writes the file instead. On
// a mismatch the picture drawn is kept in the system's temporary directory for a look.
::testing::AssertionResult matchesGolden(const engine::RgbImage& actual, const std::string& name,
                                         int tolerance = 0);

// A whole file as bytes (empty when it cannot be read), and one written whole, its folders
// made first.
std::string readAll(const std::filesystem::path& file);
void writeAll(const std::filesystem::path& file, const std::string& bytes);

// A built-in profile by name, with fixed languages so the machine's locale never leaks in
// (the locale's language is the interface's unless told).
engine::DeviceProfile profile(const std::string& name = "iphone5", const std::string& language = "en",
                              const std::string& localeLanguage = "");

// The repository's own resources, and a small fixed set (fonts from system packages only) for
// pictures that must not change when the game's art or fonts do.
std::string sourceDir();
std::string fixtureResources();
// The settings every test runs with: the shipped ones with each host and link on a closed
// loopback port, so nothing asks a name server or leaves the machine.
std::string loopbackSettings();
// Those settings with `common` merged into their "common" part, written to `file` (its folders
// made first); the path written, for RIDDLE_SETTINGS or an App's settings file.
std::string loopbackSettingsWith(const std::filesystem::path& file, const nlohmann::json& common);

}  // namespace testkit
