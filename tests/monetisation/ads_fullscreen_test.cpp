/*
 * Runs the full-screen ad glue and the interstitial rotation on house ads whose answers arrive
 * after a virtual delay. A test launches the harness, starts the client, makes requests and moves
 * the runtime on, then reads three things: the ad in front, the house ads' log and the analytics
 * events. The state that joins the parts lives in the app's options: the "shown" flags block
 * further ads, and switches and amounts decide which calls count. An ad has to be advanced into
 * view and closed before the next request, or the one-at-a-time rule hides what the test wants to
 * see.
 */
#include <gtest/gtest.h>

#include "engine/services/analytics.h"
#include "framework/fixture.h"
#include "monetisation/ads_state.h"
#include "monetisation/k_interstitials.h"
#include "monetisation/revmobhelper.h"

namespace riddle::test {
namespace {

constexpr double kWait = 100;

// The framework's start-up (which loads the full-screen glue and the rotation) on house ads
// that answer after kWait ms.
struct FullScreenHarness : Harness {
    // The house networks and their delay are in place before the modules load. The purchase flag
    // is the inverse of the argument: launch(false) sets inapp.unlocked, which is how these tests
    // switch ads off.
    App& launch(bool adsOn = true) {
        build();
        app->adNetworks = std::make_shared<engine::HouseAds>(app->runtime);
        for (const char* n : {"fullscreen", "interstitials"}) app->adNetworks->network(n).latencyMs = kWait;
        k_includes::load(*app);
        app->inapp.unlocked = !adsOn;
        return *app;
    }
    engine::HouseAds& ads() { return *app->adNetworks; }
    std::string front() {
        auto f = ads().front();
        return f ? f->kind : "";
    }
    // Counts requests, not ads on screen: a request made before the client started, or one that
    // gets no fill, is in this number too.
    int created() { return ads().count("fullscreen fullscreen create"); }
    // Keeps the logged names that begin with the category and an underscore, and cuts that prefix
    // off, so "interstitial_select_nag" comes back as "select_nag". Order is kept, which lets
    // tests compare whole sequences.
    std::vector<std::string> events(const std::string& category = "interstitial") {
        std::vector<std::string> out;
        for (const auto& e : app->analytics.events())
            if (e.rfind(category + "_", 0) == 0) out.push_back(e.substr(category.size() + 1));
        return out;
    }
};

TEST(AdsFullScreen, APromotionsForcedFullScreenShowsWithAdsOffOneAtATime) {
    FullScreenHarness h;
    App& app = h.launch(false);
    ASSERT_TRUE(app.hooks.rvmbStarter && app.hooks.rvmbShowFullScreen && app.hooks.showRevMobPopup);
    app.hooks.rvmbStarter("ios-1", "android-1");
    EXPECT_EQ(h.ads().count("fullscreen start Android=android-1,iPhone OS=ios-1"), 1);
    // Started again in the same foreground period: ignored.
    app.hooks.rvmbStarter("ios-2", "");
    EXPECT_EQ(h.ads().count("fullscreen start ignored"), 1);

    EXPECT_FALSE(rvmb::showFullScreen(app));  // unforced, ads off
    EXPECT_EQ(h.created(), 0);
    // The argument true forces the ad through although ads are off. The unforced call above
    // returned false and left no request behind.
    EXPECT_TRUE(app.hooks.rvmbShowFullScreen(true));
    h.app->runtime.advance(kWait);
    EXPECT_EQ(h.front(), "fullscreen");
    EXPECT_TRUE(app.options.revMobFullShown);

    app.hooks.rvmbShowFullScreen(true);  // one at a time
    h.app->runtime.advance(kWait);
    EXPECT_EQ(h.created(), 1);

    // Closing it, or a tap that opens its link, clears the flag; then a new one can come.
    for (bool click : {false, true}) {
        SCOPED_TRACE(click ? "click" : "close");
        // Both ways of leaving the ad must clear revMobFullShown. If one left it set, the request
        // that follows in this round would be refused and nothing would come to the front.
        click ? h.ads().click() : h.ads().closeFront();
        EXPECT_FALSE(app.options.revMobFullShown);
        EXPECT_EQ(h.front(), "");
        app.hooks.rvmbShowFullScreen(true);
        h.app->runtime.advance(kWait);
        EXPECT_EQ(h.front(), "fullscreen");
        EXPECT_TRUE(app.options.revMobFullShown);
    }
}

TEST(AdsFullScreen, NoAdOrNoStartShowsNothingAndTheNextRequestTriesAgain) {
    FullScreenHarness h;
    App& app = h.launch();
    rvmb::showFullScreen(app);  // the client was never started
    h.app->runtime.advance(kWait);
    EXPECT_EQ(h.front(), "");
    EXPECT_FALSE(app.options.revMobFullShown);

    rvmb::starter(app);
    h.ads().network("fullscreen").fill = false;
    rvmb::showFullScreen(app);
    h.app->runtime.advance(kWait);
    EXPECT_EQ(h.front(), "");
    EXPECT_FALSE(app.options.revMobFullShown);

    h.ads().network("fullscreen").fill = true;
    // Two requests before either arrives: the first arrival shows the latest, once.
    rvmb::showFullScreen(app);
    rvmb::showFullScreen(app);
    h.app->runtime.advance(kWait);
    // Four requests so far: one before the start, one without fill and the two made together. The
    // log has a single "shown", so the second of the pair did not put up another ad.
    EXPECT_EQ(h.created(), 4);
    EXPECT_EQ(h.ads().count("fullscreen fullscreen shown"), 1);
    EXPECT_TRUE(app.options.revMobFullShown);
}

TEST(AdsFullScreen, CountedFullScreensShowOnEveryNthCall) {
    struct Case {
        const char* name;
        std::optional<int> arg, configured;
        std::vector<int> showsOn;  // 1-based calls that ask for a full screen
    };
    // Calls are counted from 1. Without an amount each third call shows. An argument of 2 wins
    // over a configured 5 and gives calls 2, 4 and 6, and a configured 4 fits only once into six
    // calls.
    for (const auto& c : {Case{"default", {}, {}, {3, 6}}, Case{"argument", 2, 5, {2, 4, 6}},
                          Case{"configured", {}, 4, {4}}, Case{"every", 1, {}, {1, 2, 3, 4, 5, 6}}}) {
        SCOPED_TRACE(c.name);
        FullScreenHarness h;
        App& app = h.launch();
        rvmb::starter(app);
        app.options.isRevMobFullscreen = true;
        app.options.revMobNagScreenAmount = c.configured;
        std::vector<int> shows;
        for (int call = 1; call <= 6; ++call) {
            // The request is logged during the call itself, so comparing the count before and
            // after tells whether this very call asked, without waiting for the ad.
            const int before = h.created();
            rvmb::showFullScreenNag(app, c.arg);
            if (h.created() > before) shows.push_back(call);
            // Lets a requested ad arrive and closes it. Left open, it would hold the one-at-a-time
            // flag and later calls would be refused for that reason instead of by the count.
            h.app->runtime.advance(kWait);
            h.ads().closeFront();
        }
        EXPECT_EQ(shows, c.showsOn);
    }

    FullScreenHarness h;
    App& app = h.launch();
    rvmb::starter(app);
    auto& o = app.options;
    o.isRevMobFullscreen = true;
    o.promoImageIsShown = true;  // blocks the first kind only
    // An amount of 1 would show on each call, so zero requests here can only come from the
    // promotion image being up.
    for (int i = 0; i < 3; ++i) rvmb::showFullScreenNag(app, 1);
    EXPECT_EQ(h.created(), 0);
    rvmb::showFullScreenNagFrontFunc(app, 1);  // the front kind also needs its own switch
    EXPECT_EQ(h.created(), 0);
    o.isRevMobFullscreenOnFront = true;
    // With an amount of 2, two calls in a row give one request. The promotion image is still
    // flagged as shown, so this also proves that it does not hold back the front kind.
    o.revMobnagScreenAmountFront = 2;
    rvmb::showFullScreenNagFront(app);
    rvmb::showFullScreenNagFront(app);
    EXPECT_EQ(h.created(), 1);
    // Ads off: nothing counts.
    app.inapp.unlocked = true;
    // Takes the promotion image away again, so that the purchase flag is what stops the next call.
    o.promoImageIsShown = false;
    rvmb::showFullScreenNag(app, 1);
    EXPECT_EQ(h.created(), 1);
}

TEST(AdsFullScreen, TheNetworksBannerOnlyWithItsSwitchAndFittedOnShortScreens) {
    for (const char* device : {"iphone5", "iphone4"}) {
        SCOPED_TRACE(device);
        FullScreenHarness h;
        h.profile = testkit::profile(device);
        App& app = h.launch();
        app.options.regularIphoneScale = 71.0 / 60.0;  // the game's start-up sets it
        rvmb::starter(app);
        EXPECT_FALSE(rvmb::showAds(app));
        app.options.isRevMobAds = true;
        EXPECT_TRUE(rvmb::showAds(app));
        h.app->runtime.advance(kWait);
        auto& banner = *app.adModules->revMobBanner;
        ASSERT_TRUE(banner.received());
        EXPECT_DOUBLE_EQ(banner.x(), 160);
        EXPECT_DOUBLE_EQ(banner.y(), app.isTall ? 543 : 537);
        // The short screen stretches the banner by regularIphoneScale: 50 * 71 / 60 is about
        // 59.17. The tall one keeps 50.
        EXPECT_NEAR(banner.height(), app.isTall ? 50 : 50 * 71.0 / 60.0, 1e-9);
        rvmb::hideAds(app);
        EXPECT_FALSE(app.adModules->revMobBanner);
        // Hiding must also take the display object out of the ad layer; dropping the pointer alone
        // would leave the banner on screen.
        EXPECT_EQ(std::static_pointer_cast<engine::Group>(h.ads().layer())->numChildren(), 0u);
    }
}

TEST(AdsRotation, SelectsAtRandomAmongTheActiveNetworksAndRefusesWhileAnyFullScreenIsUp) {
    FullScreenHarness h;
    App& app = h.launch();
    auto& o = app.options;
    rvmb::starter(app);
    // Each flag is raised alone and lowered again, so each one has to block the selection by
    // itself. A refused selection logs no event either.
    for (bool* flag : {&o.promoImageIsShown, &o.revMobFullShown, &o.chartboostFullShown}) {
        *flag = true;
        EXPECT_FALSE(interAds::selectAd(app, "nag"));
        *flag = false;
    }
    EXPECT_TRUE(h.events().empty());

    o.interActives = {"revmob"};
    EXPECT_TRUE(interAds::selectAd(app, "nag"));
    EXPECT_EQ(h.events(), (std::vector<std::string>{"select", "select_nag", "selectedRevmob"}));
    EXPECT_EQ(h.created(), 1);

    // The interstitial network, once created with the rotation's delegate.
    auto& net = h.ads().interstitials();
    net.create("cb-id", "cb-sig", app.adModules->chartBoostDelegate, o.appBundle);
    net.startSession();
    EXPECT_TRUE(o.chartBoostInitialized);
    // The full-screen ad requested by the first selection is still on its way. It has to arrive
    // and be closed here, or it would be in front when the interstitial is checked.
    h.app->runtime.advance(kWait);
    h.ads().closeFront();
    o.revMobFullShown = false;
    o.interActives = {"chartboost"};
    interAds::selectAd(app, "front");
    EXPECT_EQ(h.front(), "networkInterstitial");
    EXPECT_TRUE(o.chartboostFullShown);
    EXPECT_FALSE(interAds::selectAd(app, "nag"));
    h.ads().click();
    EXPECT_FALSE(o.chartboostFullShown);

    // Both listed: over many picks each is chosen.
    o.interActives = {"revmob", "chartboost", "other"};
    int revmob = 0, chartboost = 0;
    for (int i = 0; i < 60; ++i) {
        const auto before = h.events().size();
        interAds::selectAd(app, "nag");
        const auto ev = h.events();
        // A pick that reaches a network logs three events: "select", "select_nag" and the
        // network's own. Growth of fewer than three is left out of both counts, and the last event
        // names the winner.
        if (ev.size() > before + 2) (ev.back() == "selectedRevmob" ? revmob : chartboost)++;
        h.app->runtime.advance(kWait);
        h.ads().closeFront();
    }
    // The choice is random, so the bounds are loose: more than 5 of 60 for each network, with no
    // claim about an even split.
    EXPECT_GT(revmob, 5);
    EXPECT_GT(chartboost, 5);
}

TEST(AdsRotation, ALoadFailureOfTheInterstitialNetworkFallsBackToTheFullScreenNetwork) {
    FullScreenHarness h;
    App& app = h.launch();
    auto& o = app.options;
    rvmb::starter(app);
    auto& net = h.ads().interstitials();
    net.create("cb-id", "cb-sig", app.adModules->chartBoostDelegate, o.appBundle);
    h.ads().network("interstitials").fill = false;
    o.interActives = {"chartboost", "revmob"};
    interAds::showChartBoostWithFallBack(app);
    // The two waits are separate steps. After the first the load failure is reported and the
    // fallback request goes out; after the second that ad arrives.
    h.app->runtime.advance(kWait);
    EXPECT_EQ(h.events(), (std::vector<std::string>{"failedToLoadChartBoost", "backUpShowedRevmob"}));
    h.app->runtime.advance(kWait);
    EXPECT_EQ(h.front(), "fullscreen");
    // Without the full-screen network among the actives, no fallback.
    h.ads().closeFront();
    o.interActives = {"chartboost"};
    interAds::showChartBoostWithFallBack(app);
    // Waits for both steps again, so a fallback made by mistake would have had time to reach the
    // front.
    h.app->runtime.advance(2 * kWait);
    EXPECT_EQ(h.events().back(), "failedToLoadChartBoost");
    EXPECT_EQ(h.front(), "");
}

TEST(AdsRotation, EveryNthCallSelectsOnlyWhileSwitchedOnAndAdsAreOn) {
    FullScreenHarness h;
    App& app = h.launch();
    auto& o = app.options;
    auto count = [&] {
        int n = 0;
        // Matches the bare "select" exactly. Each selection also logs "select_" with its place,
        // which would otherwise be counted twice.
        for (const auto& e : h.events()) n += e == "select";
        return n;
    };
    for (int i = 0; i < 3; ++i) interAds::show(app);
    EXPECT_EQ(count(), 0);  // the switch is off
    o.isInterScreen = true;
    for (int i = 0; i < 6; ++i) interAds::show(app);
    EXPECT_EQ(count(), 2);  // every third by default
    o.interScreenAmount = 2;
    // Four calls at an amount of 2 add two selections to the two from before, which makes 4.
    for (int i = 0; i < 4; ++i) interAds::show(app);
    EXPECT_EQ(count(), 4);
    interAds::showFront(app);  // its own switch is off
    // The front counter moves on even while its switch is off; the call just selects nothing.
    EXPECT_EQ(o.currentInterPosFront, 1);
    o.isInterScreenOnFront = true;
    o.frontInterScreenAmount = 1;
    interAds::showFront(app);
    EXPECT_EQ(count(), 5);
    app.inapp.unlocked = true;
    for (int i = 0; i < 4; ++i) interAds::show(app, 1);
    EXPECT_EQ(count(), 5);
}

TEST(AdsRotation, AResumeRestartsTheInterstitialNetworkOnlyOnceItAskedAndWhileListed) {
    FullScreenHarness h;
    App& app = h.launch();
    auto& o = app.options;
    auto resume = [&] { app.runtime.dispatchEvent(engine::Event{"system", "applicationResume"}); };
    auto starts = [&] { return h.ads().count("interstitials start"); };
    resume();
    EXPECT_EQ(starts(), 0);
    h.ads().interstitials().create("id", "sig", app.adModules->chartBoostDelegate, o.appBundle);
    h.ads().interstitials().startSession();  // asks: the delegate marks it initialised
    o.interActives = {"revmob"};
    resume();
    // The one start is the test's own startSession. The resume added none because the network is
    // not among the actives; once it is listed, the next resume brings the count to 2.
    EXPECT_EQ(starts(), 1);
    o.interActives = {"chartboost"};
    resume();
    EXPECT_EQ(starts(), 2);
}

}  // namespace
}  // namespace riddle::test
