/*
 * Sets up a Runtime and its Lifecycle over two folders inside one temporary directory, and passes
 * key, dump and picture requests on to the engine. The members are built in the order folder,
 * paths, runtime, lifecycle, and the destructor takes the last two down in reverse. The golden
 * comparison draws a new picture of the stage on each call.
 */
#include "test_app.h"

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "engine/loop/control.h"

namespace testkit {

namespace fs = std::filesystem;

TestApp::TestApp(const std::string& device, const std::string& resourceDir)
    : TestApp(profile(device), resourceDir) {}

TestApp::TestApp(const engine::DeviceProfile& p, const std::string& resourceDir)
    : root_(std::make_unique<TempDir>("app")),
      documents_(root_->file("documents")),
      temporary_(root_->file("tmp")),
      runtime_(std::make_unique<engine::Runtime>(p, resourceDir)),
      lifecycle_(std::make_unique<engine::Lifecycle>(*runtime_)) {
    std::error_code ec;
    fs::create_directories(documents_, ec);
    fs::create_directories(temporary_, ec);
}

// The lifecycle was built on a reference to the runtime, so it goes first; root_ is destroyed
// after this body has run.
TestApp::~TestApp() {
    lifecycle_.reset();
    runtime_.reset();  // before the folders go
}

// Both phases are sent before the results are joined, so a handled "down" cannot keep "up" from
// being sent.
bool TestApp::key(const std::string& name) {
    const bool down = engine::sendKey(*runtime_, name, "down");
    const bool up = engine::sendKey(*runtime_, name, "up");
    return down || up;
}

std::string TestApp::dumpTree() {
    return engine::describeTree(stage()).dump(2);
}

engine::RgbImage TestApp::screenshot() {
    return engine::renderStage(*runtime_);
}

::testing::AssertionResult TestApp::matchesGolden(const std::string& name) {
    return testkit::matchesGolden(screenshot(), name);
}

Rgb pixel(const engine::RgbImage& img, int x, int y) {
    if (x < 0 || y < 0 || x >= img.width || y >= img.height) return {-1, -1, -1};
    // Rows lie one after another, three values to a pixel: in a picture 10 wide, (2, 1) starts at
    // (1 * 10 + 2) * 3 = 36.
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(x)) * 3;
    return {img.pixels[i], img.pixels[i + 1], img.pixels[i + 2]};
}

std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
}

}  // namespace testkit
