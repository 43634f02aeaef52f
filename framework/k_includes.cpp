#include "framework/k_includes.h"

#include <cmath>

#include "engine/system/system.h"
#include "framework/app.h"
#include "framework/k_texts.h"

namespace riddle {

namespace k_includes {

bool isTallScreen(const engine::DeviceProfile& profile) {
    // A desktop on a Mac counts as Android, as below.
    const bool android = profile.platformName == "Android" || profile.platformName == "Mac OS X";
    return !android && profile.model == "iPhone" && profile.pixelHeight > 960;
}

void load(App& app) {
    auto& rt = app.runtime;
    app.screenWidth = engine::Runtime::kContentWidth;
    app.screenHeight = engine::Runtime::kContentHeight;
    app.sw = app.screenWidth;
    app.sh = app.screenHeight;
    app.cx = app.screenWidth / 2;
    app.cy = app.screenHeight / 2;

    const auto& profile = rt.profile();
    // A desktop on a Mac counts as Android: it takes every Android path.
    app.isAndroid = profile.platformName == "Android" || profile.platformName == "Mac OS X";
    // r is the screen's width in pixels over 320; a 640-pixel phone gives exactly 2.
    const double r = (app.screenWidth - 2 * rt.screenOriginX()) / rt.contentScaleX() / app.screenWidth;
    app.isIpad = r > 1.7 && r != 2;
    app.isTall = isTallScreen(profile);
    app.isSimulator = profile.simulator;

    app.propertyBag.init();
    app.loadedModules.push_back("property");
    k_texts::load(app);
    app.loadedModules.push_back("k_texts");
    k_options::load(app);
}

}  // namespace k_includes

}  // namespace riddle
