/*
 * Starts the ad network and shows, hides and reloads its banner and interstitials.
 * ad_library::load puts setupAds into the App's hooks; run with ads on, it builds the ad plate,
 * lets k_adsonlyadmob::load fill in the banner position, the options and the hooks, then starts
 * the network and shows the banner. That order matters: showAds uses the reShowAd option set by
 * load and returns early until loadAds has set adsHaveBeenStarted. Ad events come back through
 * adListener, which brings the banner up again after an interstitial.
 */
#include "monetisation/k_adsonlyadmob.h"

#include "engine/services/ads.h"
#include "framework/app.h"
#include "monetisation/ads_state.h"
#include "monetisation/k_ads.h"

namespace riddle {

namespace {

// Android puts the banner 44 points higher.
constexpr double kAndroidBannerLift = 44;

// Fills a hook only while it is empty, so an operation put there earlier stays in use.
template <class Fn>
void publish(std::function<Fn>& hook, std::function<Fn> fn) {
    if (!hook) hook = std::move(fn);
}

}  // namespace

void loadAds(App& app) {
    // The listener is looked up in the options at each event, not captured here, so one set or
    // replaced after the start still gets the events.
    adLibrary(app).init("admob", app.options.newAdmobID, [&app](const engine::AdEvent& e) {
        if (app.options.adListener) app.options.adListener(e);
    });
    app.options.adsHaveBeenStarted = true;
}

void reShowAd(App& app) {
    auto& lib = adLibrary(app);
    if (!lib.canShow()) return;
    auto& s = adState(app);
    engine::AdRequest r;
    r.x = s.bannerX;
    r.y = s.bannerY;
    r.unit = app.options.newAdmobBannerID;
    lib.show("banner", r);
}

void showAds(App& app) {
    if (!adsAreOn(app) || !app.options.adsHaveBeenStarted) return;
    if (app.options.reShowAd) app.options.reShowAd();
    if (auto& plate = adState(app).adPlate) plate->animateIn();
}

void hideAds(App& app) {
    if (!adsAreOn(app)) return;
    auto& lib = adLibrary(app);
    if (lib.canHide()) lib.hide();
    // The plate stays in the ad state, so the next showAds can animate the same one in again.
    if (auto& plate = adState(app).adPlate) plate->animateOutWithoutRemoving();
}

// True means only that a load was asked for; showInterstitial asks the library whether the ad has
// arrived.
bool preLoadInterstitial(App& app) {
    if (!adsAreOn(app)) return false;
    engine::AdRequest r;
    r.unit = app.options.newAdmobInterstitialID;
    adLibrary(app).load("interstitial", r);
    return true;
}

void showInterstitial(App& app) {
    auto& lib = adLibrary(app);
    // Nothing loaded: nothing shown, nothing retried.
    if (!lib.isLoaded("interstitial")) return;
    engine::AdRequest r;
    r.unit = app.options.newAdmobInterstitialID;
    lib.show("interstitial", r);
}

void showInterstitialOnResume(App& app) {
    auto& o = app.options;
    if (!o.canShowInterstitialOnResume) return;
    o.isSuspensionAds = true;
    // No test for a loaded ad: the library loads and shows one, or shows nothing.
    engine::AdRequest r;
    r.unit = o.newAdmobInterstitialOnStartID;
    adLibrary(app).show("interstitial", r);
    // The lock-out runs from the request, shown or not. A plain one-shot timer: building a
    // screen does not cancel it.
    o.canShowInterstitialOnResume = false;
    // The delay is in milliseconds: with the 30000 set in load, a resume 20 seconds after this
    // request asks for nothing, and one after 31 seconds asks again.
    o.shouldWaitBeforeShowInterstitialOnResumeTimer =
        app.time.performWithDelay(o.timeWeshouldWaitBeforeShowInterstitialOnResume,
                                  [&app] { app.options.canShowInterstitialOnResume = true; });
}

void adListener(App& app, const engine::AdEvent& event) {
    if (event.type != "interstitial" || event.phase != "shown") return;
    // After every interstitial, whatever screen is up.
    showAds(app);
    app.time.performWithDelay(3000, [&app] { app.options.isSuspensionAds = false; });
}

void setupAds(App& app) {
    if (!adsAreOn(app)) return;
    k_ads::load(app);
    const double height = app.isTall ? 50 : app.isIpad ? 45 : 60;
    auto plate = createAdPlate(app, height);
    plate->x = app.screenWidth / 2;
    plate->y = app.screenHeight;
    plate->alpha = 1;
    app.runtime.stage().insert(plate);
    adState(app).adPlate = plate;
    k_adsonlyadmob::load(app);
    loadAds(app);
    showAds(app);
}

namespace k_adsonlyadmob {

void load(App& app) {
    // A second call must change nothing: it would set canShowInterstitialOnResume back to true in
    // the middle of a lock-out.
    if (app.moduleLoaded("k_adsonlyadmob")) return;
    app.loadedModules.push_back("k_adsonlyadmob");
    auto& s = adState(app);
    s.bannerX = 0;
    // On a screen 480 high this gives 436 on Android and 480 elsewhere.
    s.bannerY = app.screenHeight - (app.isAndroid ? kAndroidBannerLift : 0);
    s.loadAds = [&app] { loadAds(app); };

    auto& o = app.options;
    o.canShowInterstitialOnResume = true;
    o.timeWeshouldWaitBeforeShowInterstitialOnResume = 30000;
    o.reShowAd = [&app] { reShowAd(app); };
    o.adListener = [&app](const engine::AdEvent& e) { adListener(app, e); };

    auto& h = app.hooks;
    publish<void()>(h.showAds, [&app] { showAds(app); });
    publish<void()>(h.hideAds, [&app] { hideAds(app); });
    publish<void()>(h.preLoadInterstitial, [&app] { preLoadInterstitial(app); });
    publish<void()>(h.showInterstitial, [&app] { showInterstitial(app); });
    publish<void()>(h.showInterstitialOnResume, [&app] { showInterstitialOnResume(app); });
}

}  // namespace k_adsonlyadmob

namespace ad_library {

void load(App& app) {
    ads(app);
    auto& h = app.hooks;
    if (h.setupAds || h.showAds || h.hideAds) return;
    h.setupAds = [&app] { setupAds(app); };
}

}  // namespace ad_library

}  // namespace riddle
