#pragma once

// Banner and interstitials of the banner network ("admob"): the banner at the bottom with the
// ad plate behind it, the interstitial after every fifth solved riddle and the resume
// interstitial with its lock-out. Everything here exists only while ads are on; callers reach
// it through the App's hooks, which stay empty while ads are off.

namespace engine {
struct AdEvent;
}

namespace riddle {

class App;

void loadAds(App& app);
void showAds(App& app);
void hideAds(App& app);
void reShowAd(App& app);
bool preLoadInterstitial(App& app);
void showInterstitial(App& app);
void showInterstitialOnResume(App& app);
void adListener(App& app, const engine::AdEvent& event);

// The game's ad set-up at start, while ads are on: the plate, the banner module, the banner
// network started and banner and plate shown.
void setupAds(App& app);

namespace k_adsonlyadmob {
// Fixes the banner's place, sets the lock-out fields and publishes the operations.
void load(App& app);
}  // namespace k_adsonlyadmob

// The engine's ad library as a module of the start-up list: makes the ad networks unless
// they were set before, and publishes the game's ad set-up. A test that stands in for the ad
// operations (any of setupAds, showAds, hideAds set before) keeps them all.
namespace ad_library {
void load(App& app);
}  // namespace ad_library

}  // namespace riddle
