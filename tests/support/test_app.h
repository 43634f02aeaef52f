#pragma once

// Headless harness for tests: a Runtime on a device profile with temporary documents and
// temporary directories (removed afterwards), virtual time, taps, lookups by name or text,
// tree dumps and screenshots compared with stored pictures in tests/golden/.
//
// A test of the whole game builds the game on top of runtime(), with documentsDir() and
// temporaryDir() as its folders.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/input/input.h"
#include "engine/render/screenshot.h"
#include "engine/runtime.h"
#include "engine/system/device.h"
#include "support/harness.h"

namespace testkit {

class TestApp {
  public:
    explicit TestApp(const std::string& device = "iphone5", const std::string& resourceDir = sourceDir());
    explicit TestApp(const engine::DeviceProfile& profile, const std::string& resourceDir = sourceDir());
    ~TestApp();

    engine::Runtime& runtime() { return *runtime_; }
    engine::Group& stage() { return runtime_->stage(); }
    engine::Lifecycle& lifecycle() { return *lifecycle_; }
    const std::string& documentsDir() const { return documents_; }
    const std::string& temporaryDir() const { return temporary_; }

    void advance(double ms) { runtime_->advance(ms); }
    // Began and ended at the object's centre in content coordinates (asserts it exists and
    // has bounds). True when a listener swallowed either phase.
    bool tap(const engine::DisplayObject& obj) { return testkit::tap(*runtime_, obj); }
    bool tap(double x, double y) { return testkit::tap(*runtime_, x, y); }
    // Began at (x0, y0), `steps` moves to (x1, y1) with `msPerStep` of virtual time between
    // them, ended there.
    void drag(double x0, double y0, double x1, double y1, int steps = 8, double msPerStep = 16) {
        testkit::drag(*runtime_, x0, y0, x1, y1, steps, msPerStep);
    }
    bool key(const std::string& name);  // "down" and "up"

    // Depth-first from the stage, bottom to top; an object shown on screen wins over a hidden one.
    engine::DisplayObject* findByName(const std::string& name) {
        return findFirst(
            stage(), [&](const engine::DisplayObject& o) { return o.name == name; }, true);
    }
    engine::DisplayObject* findByText(const std::string& text) { return findText(stage(), text, true); }
    std::vector<engine::DisplayObject*> findAllByName(const std::string& name) {
        return findAll(stage(), name);
    }
    std::string dumpTree();

    engine::RgbImage screenshot();
    // Compares the stage with tests/golden/<name>.png; RIDDLE_UPDATE_GOLDEN=1 writes the file
    // instead. On a mismatch the picture drawn is left in the temporary directory for a look.
    ::testing::AssertionResult matchesGolden(const std::string& name);

  private:
    std::unique_ptr<TempDir> root_;
    std::string documents_, temporary_;
    std::unique_ptr<engine::Runtime> runtime_;
    std::unique_ptr<engine::Lifecycle> lifecycle_;
};

// The colour of one pixel.
struct Rgb {
    int r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};
Rgb pixel(const engine::RgbImage& img, int x, int y);
std::ostream& operator<<(std::ostream& os, const Rgb& c);

}  // namespace testkit
