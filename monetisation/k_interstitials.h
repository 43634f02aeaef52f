#pragma once

// `interAds`: a rotation that shows an interstitial of the full-screen network ("revmob") or
// of the interstitial network ("chartboost"), every n-th call, and the interstitial network's
// delegate. Only the downloaded ad configuration switches the rotation on; at start-up the
// module sets up its counters and a resume listener.

#include <optional>
#include <string>

#include "engine/runtime.h"

namespace riddle {

class App;

namespace interAds {
// Refuses (false) while a promotion picture or a full screen of either network is up.
bool selectAd(App& app, const std::string& source);
void show(App& app, std::optional<int> n = {});
void callFront(App& app, std::optional<int> n = {});
void showFront(App& app);
void showChartBoostWithFallBack(App& app);
}  // namespace interAds

void onInterstitialsSystemEvent(App& app, const engine::Event& event);

namespace k_interstitials {
// Counters at 1, the delegate, and the resume listener.
void load(App& app);
}  // namespace k_interstitials

}  // namespace riddle
