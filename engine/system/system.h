#pragma once

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/system/device.h"

namespace engine {

struct SystemOptions {
    // Hand http, https and mailto addresses to the desktop (xdg-open). Off for tests and
    // headless runs, where openUrl only records.
    bool desktopOpener = false;
    // Where LANGUAGE, LC_ALL, LC_MESSAGES and LANG are read; the process environment when empty.
    std::function<const char*(const char*)> getenv;
};

// What the program knows about the device it pretends to be, and the small switches the
// system offers (badge, idle timer, status bar, URL opener).
class SystemServices {
  public:
    SystemServices(DeviceProfile profile, std::filesystem::path documentsDir, SystemOptions options = {});

    const DeviceProfile& profile() const { return profile_; }
    const std::string& platformName() const { return profile_.platformName; }
    const std::string& model() const { return profile_.model; }
    // Random, made once per documents directory and kept there (".device_id").
    const std::string& deviceId() const { return deviceId_; }
    bool isSimulator() const { return profile_.simulator; }
    int pixelWidth() const { return profile_.pixelWidth; }
    int pixelHeight() const { return profile_.pixelHeight; }
    // Device pixels per content unit on the 320 x 568 stage.
    double contentScaleX() const { return profile_.pixelWidth / 320.0; }
    double contentScaleY() const { return profile_.pixelHeight / 568.0; }

    // Two-letter codes: the profile's, else the environment's, else "en".
    const std::string& interfaceLanguage() const { return interfaceLanguage_; }
    const std::string& localeLanguage() const { return localeLanguage_; }

    int badge() const { return badge_; }
    void setBadge(int n) { badge_ = n < 0 ? 0 : n; }
    // True while the screen may dim and lock when idle.
    bool idleTimer() const { return idleTimer_; }
    void setIdleTimer(bool on) { idleTimer_ = on; }
    bool statusBarVisible() const { return statusBar_; }
    void setStatusBarVisible(bool on) { statusBar_ = on; }

    // The arguments the app was started with, always a JSON object ({"notification": ...}).
    const nlohmann::json& launchArgs() const { return launchArgs_; }
    void setLaunchArgs(nlohmann::json args);

    // True only for well-formed http, https and mailto addresses; another app's scheme
    // ("fb:", "instagram:", "itms-apps:", "market:", ...) cannot be opened on this machine.
    static bool canOpenUrl(std::string_view url);
    // Records every request; opens what canOpenUrl allows (on the desktop when enabled).
    bool openUrl(const std::string& url);
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }

    // "da_DK.UTF-8" -> "da"; "" for "C", "POSIX" or anything that is not a language.
    static std::string languageOfLocale(std::string_view locale);

  private:
    std::string readOrMakeDeviceId(const std::filesystem::path& documentsDir);

    DeviceProfile profile_;
    SystemOptions options_;
    std::string deviceId_;
    std::string interfaceLanguage_, localeLanguage_;
    int badge_ = 0;
    bool idleTimer_ = true;
    bool statusBar_ = true;
    nlohmann::json launchArgs_ = nlohmann::json::object();
    std::vector<std::string> openedUrls_;
};

}  // namespace engine
