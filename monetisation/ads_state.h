#pragma once

// State of the ad modules, held by the App (`adModules`), and the ad networks they talk to.

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/services/ads.h"

namespace riddle {

class App;
struct AdPlate;     // monetisation/k_ads.h
struct BannerPool;  // monetisation/bannerpool.h

struct AdModules {
    AdModules() = default;
    ~AdModules();
    AdModules(const AdModules&) = delete;
    AdModules& operator=(const AdModules&) = delete;

    // The plate behind the banner (`adPlate`); only while ads are on.
    std::shared_ptr<AdPlate> adPlate;

    // The banner module's fixed banner place.
    double bannerX = 0;
    double bannerY = 0;
    // Starts the banner network (the banner module's `loadAds`, or the downloaded
    // configuration's in its place); empty while neither is loaded.
    std::function<void()> loadAds;

    // The full-screen network's glue: the full screen requested last and its banner.
    std::shared_ptr<engine::FullScreenAd> preloadedFullscreen;
    std::shared_ptr<engine::FullScreenBanner> revMobBanner;

    // The interstitial rotation's delegate for the interstitial network's client.
    engine::InterstitialDelegate chartBoostDelegate;

    // The downloaded ad configuration: the providers in fallback order with their ids, and
    // the place of the current one.
    std::vector<std::string> order;
    std::vector<std::string> orderIds;
    std::size_t currentProvider = 0;  // 1-based; 0 before the first

    // Banner mediation, when it was set up.
    std::shared_ptr<BannerPool> bannerPool;
};

// The App's ad module state and ad networks, made on first use.
AdModules& adState(App& app);
engine::HouseAds& ads(App& app);
engine::AdLibrary& adLibrary(App& app);

// Ads are on: the ads-off flag is false.
bool adsAreOn(const App& app);

// The banner module (or the downloaded configuration) has been loaded: `loadAds` exists.
bool bannerModuleLoaded(App& app);

}  // namespace riddle
