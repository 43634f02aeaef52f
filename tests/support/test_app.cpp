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

TestApp::~TestApp() {
    lifecycle_.reset();
    runtime_.reset();  // before the folders go
}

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

::testing::AssertionResult samePicture(const engine::RgbImage& expected, const engine::RgbImage& actual) {
    if (expected.width != actual.width || expected.height != actual.height)
        return ::testing::AssertionFailure() << "size " << actual.width << "x" << actual.height
                                             << ", expected " << expected.width << "x" << expected.height;
    std::size_t differing = 0, first = 0;
    for (std::size_t i = 0; i + 2 < actual.pixels.size(); i += 3) {
        if (actual.pixels[i] != expected.pixels[i] || actual.pixels[i + 1] != expected.pixels[i + 1] ||
            actual.pixels[i + 2] != expected.pixels[i + 2]) {
            if (differing++ == 0) first = i / 3;
        }
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << differing << " pixels differ, the first at (" << first % static_cast<std::size_t>(actual.width)
           << ", " << first / static_cast<std::size_t>(actual.width) << ")";
}

::testing::AssertionResult TestApp::matchesGolden(const std::string& name) {
    const std::string golden = sourceDir() + "/tests/golden/" + name + ".png";
    const engine::RgbImage actual = screenshot();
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
    auto result = samePicture(*expected, actual);
    if (!result) {
        // Keep what was drawn where a person can look at it; the test's folder is removed.
        const std::string kept =
            (fs::temp_directory_path() / ("riddle-golden-" + name + "-actual.png")).string();
        if (engine::savePng(actual, kept)) result << "; drawn picture kept at " << kept;
    }
    return result;
}

Rgb pixel(const engine::RgbImage& img, int x, int y) {
    if (x < 0 || y < 0 || x >= img.width || y >= img.height) return {-1, -1, -1};
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(x)) * 3;
    return {img.pixels[i], img.pixels[i + 1], img.pixels[i + 2]};
}

std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
}

}  // namespace testkit
