/*
 * Rotates full-screen ads between two networks, letting one through on the n-th call of a counter.
 * show and callFront keep separate counters and both end in selectAd, which picks a random entry
 * of interActives and starts that network. The delegate built here follows the chartboost ad
 * through its callbacks and keeps chartboostFullShown current, the flag selectAd reads to avoid
 * stacking ads. load must run first, since it sets the counters to 1 and stores the delegate.
 */
#include "monetisation/k_interstitials.h"

#include <algorithm>

#include "engine/services/ads.h"
#include "framework/app.h"
#include "framework/k_general.h"
#include "monetisation/ads_state.h"
#include "monetisation/revmobhelper.h"

namespace riddle {

namespace {

constexpr const char* kCategory = "interstitial";

bool listed(const App& app, const std::string& name) {
    const auto& list = app.options.interActives;
    return std::find(list.begin(), list.end(), name) != list.end();
}

// The n-th call selects; the counter starts at 1 and goes back to 1 after each selection.
bool counted(int& counter, int n) {
    // With n = 3 the counter reads 1, 2, 3 on successive calls, and the third one selects. An n of
    // 1 selects at each call; zero or a negative n never selects, and testing n > 0 first avoids a
    // modulo by zero.
    if (n > 0 && counter % n == 0) {
        counter = 1;
        return true;
    }
    ++counter;
    return false;
}

engine::InterstitialDelegate makeDelegate(App& app) {
    engine::InterstitialDelegate d;
    d.shouldRequestInterstitial = [&app](const std::string&) {
        app.options.chartBoostInitialized = true;
        return true;
    };
    d.shouldDisplayInterstitial = [](const std::string&) { return true; };
    d.didCacheInterstitial = [&app](const std::string& location) {
        app.print("interstitial cached " + location);
    };
    d.didFailToLoadInterstitial = [&app](const std::string&) {
        trackEvent(app, "failedToLoadChartBoost", kCategory);
        app.options.chartboostFullShown = false;
        // The other network steps in after a failed load, but not unless the configuration lists
        // it too.
        if (listed(app, "revmob")) {
            rvmb::showFullScreen(app);
            trackEvent(app, "backUpShowedRevmob", kCategory);
        }
    };
    d.didShowInterstitial = [&app](const std::string&) { app.options.chartboostFullShown = true; };
    auto cleared = [&app](const std::string&) { app.options.chartboostFullShown = false; };
    d.didDismissInterstitial = cleared;
    d.didCloseInterstitial = cleared;
    d.didClickInterstitial = cleared;
    return d;
}

}  // namespace

namespace interAds {

bool selectAd(App& app, const std::string& source) {
    const auto& o = app.options;
    if (o.promoImageIsShown || o.revMobFullShown || o.chartboostFullShown) return false;
    trackEvent(app, "select", kCategory);
    trackEvent(app, "select_" + source, kCategory);
    // True means the request was not refused, not that an ad appeared: an empty list and an
    // unknown network name also end in true.
    if (o.interActives.empty()) return true;
    std::uniform_int_distribution<std::size_t> pick(0, o.interActives.size() - 1);
    const std::string chosen = o.interActives[pick(app.random)];
    if (chosen == "revmob") {
        rvmb::showFullScreen(app);
        trackEvent(app, "selectedRevmob", kCategory);
    } else if (chosen == "chartboost") {
        showChartBoostWithFallBack(app);
        trackEvent(app, "selectChartboost", kCategory);
    }
    return true;
}

void show(App& app, std::optional<int> n) {
    auto& o = app.options;
    if (!adsAreOn(app) || !o.isInterScreen) return;
    // An explicit n wins over the configured amount, and 3 applies when neither is given. The
    // counter has already restarted when selectAd refuses, so that turn is used up.
    if (counted(o.currentInterPos, n.value_or(o.interScreenAmount.value_or(3)))) selectAd(app, "nag");
}

void callFront(App& app, std::optional<int> n) {
    auto& o = app.options;
    if (!adsAreOn(app) || !o.isInterScreen) return;
    if (counted(o.currentInterPosFront, n.value_or(o.frontInterScreenAmount.value_or(3))))
        selectAd(app, "front");
}

void showFront(App& app) {
    if (app.options.isInterScreenOnFront) callFront(app);
}

void showChartBoostWithFallBack(App& app) {
    ads(app).interstitials().showInterstitial();
}

}  // namespace interAds

void onInterstitialsSystemEvent(App& app, const engine::Event& event) {
    // chartBoostInitialized becomes true in the delegate's request callback, so a resume before
    // the first request starts no session.
    if (event.type == "applicationResume" && app.options.chartBoostInitialized && listed(app, "chartboost"))
        ads(app).interstitials().startSession();
}

namespace k_interstitials {

void load(App& app) {
    auto& o = app.options;
    o.currentInterPos = 1;
    o.currentInterPosFront = 1;
    adState(app).chartBoostDelegate = makeDelegate(app);
    app.listeners.push_back(app.runtime.addEventListener("system", [&app](const engine::Event& e) {
        onInterstitialsSystemEvent(app, e);
        return false;
    }));
}

}  // namespace k_interstitials

}  // namespace riddle
