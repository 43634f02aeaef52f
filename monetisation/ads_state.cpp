/*
 * Makes the App's ad state and ad networks the first time they are asked for and hands out
 * references after that. The App's shared pointers own both, and the state's destructor clears
 * away banners and the full screen.
 */
#include "monetisation/ads_state.h"

#include "framework/app.h"
#include "monetisation/bannerpool.h"
#include "monetisation/k_ads.h"

namespace riddle {

AdModules::~AdModules() {
    // The plate and the mediated banner lie on the stage, outside the App's layers.
    if (adPlate) adPlate->removeSelf();
    if (revMobBanner) revMobBanner->release();
    if (preloadedFullscreen) preloadedFullscreen->hide();
}

AdModules& adState(App& app) {
    if (!app.adModules) app.adModules = std::make_shared<AdModules>();
    return *app.adModules;
}

engine::HouseAds& ads(App& app) {
    if (!app.adNetworks) app.adNetworks = std::make_shared<engine::HouseAds>(app.runtime);
    return *app.adNetworks;
}

engine::AdLibrary& adLibrary(App& app) {
    return ads(app).library();
}

bool adsAreOn(const App& app) {
    return !app.inapp.unlocked;
}

// Looks without creating, so asking never makes the ad state.
bool bannerModuleLoaded(App& app) {
    return app.adModules && app.adModules->loadAds != nullptr;
}

}  // namespace riddle
