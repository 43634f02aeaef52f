#pragma once

#include <string>
#include <vector>

namespace engine {

// What the running program pretends to be. The desktop build takes one of these on the
// command line so that every platform branch of the game can be run and tested here.
struct DeviceProfile {
    std::string name;          // command-line name, e.g. "iphone5"
    std::string platformName;  // "iPhone OS", "Android" or "Mac OS X"
    std::string model;         // "iPhone", "iPad", "Nexus 7", ...
    int pixelWidth = 640;
    int pixelHeight = 1136;
    std::string interfaceLanguage;  // preferred UI language, two letters ("" when the platform gives none)
    std::string localeLanguage;     // locale language, two letters ("" when the platform gives none)
    bool simulator = false;
    bool hasMail = true;  // composers and the store's rating popup available on this device
    bool hasSms = true;
    bool hasTwitter = true;
    bool hasRatingPopup = true;
};

// The built-in profiles; the first is the default.
const std::vector<DeviceProfile>& deviceProfiles();
// Looks a profile up by name; nullptr when unknown.
const DeviceProfile* findDeviceProfile(const std::string& name);

}  // namespace engine
