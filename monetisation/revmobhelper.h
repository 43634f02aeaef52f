#pragma once

// `rvmb`: the glue over the full-screen network's client. Full screens on request (the image
// promotion forces one even while ads are off), the counted full screens, the network's
// banner in place of a mediated one, and the popup ad of the alert promotion.

#include <optional>
#include <string>

namespace riddle {

class App;

namespace rvmb {
// Starts the client; an empty id takes the configured one (`revMobIdiOS`, `revMobIdAndroid`).
void starter(App& app, const std::string& iosId = {}, const std::string& androidId = {});
// Asks for a full screen and shows it once received. Unless forced it refuses (false) while
// ads are off; one full screen at a time.
bool showFullScreen(App& app, bool force = false);
// The network's banner at x, y (default cx, 543); only while ads are on and `isRevMobAds`.
bool showAds(App& app, std::optional<double> x = {}, std::optional<double> y = {});
void hideAds(App& app);
// Every n-th call shows a full screen (n: argument, else the configured amount, else 3).
void showFullScreenNag(App& app, std::optional<int> n = {});
void showFullScreenNagFrontFunc(App& app, std::optional<int> n = {});
void showFullScreenNagFront(App& app);
// The client's popup ad.
void showPopup(App& app);
}  // namespace rvmb

namespace revmobhelper {
// Test builds put the client in test mode; the client's close hook clears `revMobFullShown`;
// the counters start at 1; the glue's hooks are published.
void load(App& app);
}  // namespace revmobhelper

}  // namespace riddle
