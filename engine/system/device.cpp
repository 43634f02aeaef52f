/*
 * Builds one table of device profiles on the first call and searches it by name. Both functions
 * share that table, which is not changed afterwards, so a returned pointer or reference stays good
 * until static objects are destroyed at exit.
 */
#include "engine/system/device.h"

namespace engine {

const std::vector<DeviceProfile>& deviceProfiles() {
    static const std::vector<DeviceProfile> profiles = [] {
        // Fields not set here keep their defaults: both languages stay empty, which makes
        // SystemServices read them from the environment, and the mail, SMS, Twitter and rating
        // switches stay true.
        auto make = [](const char* name, const char* platform, const char* model, int w, int h, bool sim) {
            DeviceProfile p;
            p.name = name;
            p.platformName = platform;
            p.model = model;
            p.pixelWidth = w;
            p.pixelHeight = h;
            p.simulator = sim;
            return p;
        };
        return std::vector<DeviceProfile>{
            make("iphone5", "iPhone OS", "iPhone", 640, 1136, false),
            make("iphone4", "iPhone OS", "iPhone", 640, 960, false),
            make("ipad", "iPhone OS", "iPad", 768, 1024, false),
            make("ipad-retina", "iPhone OS", "iPad", 1536, 2048, false),
            make("android-phone", "Android", "Nexus 4", 720, 1280, false),
            make("android-tablet", "Android", "Nexus 10", 1536, 2048, false),
            make("simulator", "Mac OS X", "iPhone", 640, 1136, true),
        };
    }();
    return profiles;
}

const DeviceProfile* findDeviceProfile(const std::string& name) {
    // The match is exact, including case: "ipad" is found, "iPad" is not.
    for (const auto& p : deviceProfiles())
        if (p.name == name) return &p;
    return nullptr;
}

}  // namespace engine
