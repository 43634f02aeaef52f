/*
 * Asks the ad client for full screens, a banner and a popup, and keeps the full screen and banner
 * handles in adState(app). load() prepares the ground: it installs the close hook, sets both
 * counters and publishes hooks that lead back to the functions here. The counted calls pass their
 * own gates, then countedCall, and end in showFullScreen. The flag revMobFullShown ties it
 * together: it goes up when a full screen shows, bars further ones, and comes down in the close
 * hook.
 */
#include "monetisation/revmobhelper.h"

#include "engine/services/ads.h"
#include "framework/app.h"
#include "monetisation/ads_state.h"

namespace riddle {

namespace {

constexpr double kBannerWidth = 320;
constexpr double kBannerHeight = 50;
constexpr double kDefaultBannerY = 543;

// Every n-th call with the counter starting at 1: true on a call that shows (the counter
// then goes back to 1).
bool countedCall(int& counter, int n) {
    // With n = 3 the counter goes 1 to 2, then 2 to 3, and the third call finds 3 % 3 == 0 and
    // shows. An n of 1 shows on each call. The test n > 0 stands first, so 0 never reaches the
    // modulo and, like a negative n, never shows.
    if (n > 0 && counter % n == 0) {
        counter = 1;
        return true;
    }
    ++counter;
    return false;
}

}  // namespace

namespace rvmb {

void starter(App& app, const std::string& iosId, const std::string& androidId) {
    const auto& o = app.options;
    ads(app).fullScreen().start({{"iPhone OS", iosId.empty() ? o.revMobIdiOS : iosId},
                                 {"Android", androidId.empty() ? o.revMobIdAndroid : androidId}});
}

bool showFullScreen(App& app, bool force) {
    if (!force && !adsAreOn(app)) return false;
    // True here means that a full screen is already up, not that a new one was requested.
    if (app.options.revMobFullShown) return true;
    auto& s = adState(app);
    s.preloadedFullscreen = ads(app).fullScreen().createFullscreen([&app, force](const engine::AdEvent& e) {
        // The answer comes after the request, so the ad switch and the flag are tested again: ads
        // may have gone off meanwhile, or an earlier request may have shown.
        if (!force && !adsAreOn(app)) return;
        if (e.type != "adReceived" || app.options.revMobFullShown) return;
        // The latest request is the one shown.
        auto& held = adState(app).preloadedFullscreen;
        // The flag goes up only when show() succeeds, so a failed show does not block the next
        // request.
        if (held && held->show()) app.options.revMobFullShown = true;
    });
    return true;
}

bool showAds(App& app, std::optional<double> x, std::optional<double> y) {
    if (!adsAreOn(app) || !app.options.isRevMobAds) return false;
    // Releases the previous banner before its handle is overwritten below.
    hideAds(app);
    auto& s = adState(app);
    s.revMobBanner = ads(app).fullScreen().createBanner(
        x.value_or(app.cx), y.value_or(kDefaultBannerY), kBannerWidth, kBannerHeight,
        [&app](const engine::AdEvent& e) {
            auto& banner = adState(app).revMobBanner;
            // The null test covers an answer that arrives after hideAds has dropped the handle.
            if (e.type != "adReceived" || !banner || app.isTall) return;
            banner->setPosition(banner->x(), banner->y() - 6);
            banner->setDimension(banner->width(), banner->height() * app.options.regularIphoneScale);
        });
    return true;
}

void hideAds(App& app) {
    auto& s = adState(app);
    if (s.revMobBanner) s.revMobBanner->release();
    s.revMobBanner.reset();
}

void showFullScreenNag(App& app, std::optional<int> n) {
    auto& o = app.options;
    // These gates come before the counter, so calls made while ads are off do not count towards
    // the n-th.
    if (!adsAreOn(app) || !o.isRevMobFullscreen || o.promoImageIsShown) return;
    const int every = n.value_or(o.revMobNagScreenAmount.value_or(3));
    if (countedCall(o.currentRevMobNagScreenPos, every)) showFullScreen(app);
}

void showFullScreenNagFrontFunc(App& app, std::optional<int> n) {
    auto& o = app.options;
    if (!adsAreOn(app) || !o.isRevMobFullscreen || !o.isRevMobFullscreenOnFront) return;
    const int every = n.value_or(o.revMobnagScreenAmountFront.value_or(3));
    if (countedCall(o.currentRevMobNagScreenPosFront, every)) showFullScreen(app);
}

void showFullScreenNagFront(App& app) {
    showFullScreenNagFrontFunc(app);
}

void showPopup(App& app) {
    // Nothing else starts the client in this app; a popup asked for by a promotion does.
    if (!ads(app).fullScreen().started()) starter(app, {}, {});
    ads(app).fullScreen().showPopup();
}

}  // namespace rvmb

namespace revmobhelper {

void load(App& app) {
    auto& client = ads(app).fullScreen();
    // Test builds still get ads, marked as tests.
    if (!app.options.releaseBuild) client.setTestMode(true);
    // The only place where a closed full screen clears the flag.
    client.setCloseHook([&app] { app.options.revMobFullShown = false; });
    auto& o = app.options;
    o.currentRevMobNagScreenPos = 1;
    o.currentRevMobNagScreenPosFront = 1;
    auto& h = app.hooks;
    // A hook that is already set is kept.
    if (!h.rvmbStarter)
        h.rvmbStarter = [&app](const std::string& ios, const std::string& android) {
            rvmb::starter(app, ios, android);
        };
    if (!h.rvmbShowFullScreen)
        h.rvmbShowFullScreen = [&app](bool force) { return rvmb::showFullScreen(app, force); };
    if (!h.showRevMobPopup) h.showRevMobPopup = [&app] { rvmb::showPopup(app); };
}

}  // namespace revmobhelper

}  // namespace riddle
