#include "support/harness.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>

namespace testkit {

namespace fs = std::filesystem;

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
