/*
 * Checks how a downloaded ad configuration becomes running ads: a test puts a JSON file on the
 * local content server, launches the app, fetches once, then compares the event log, the ad
 * networks' call log, the options and the current provider. The network objects exist only after
 * launch(), so a test that makes one fail does so between launch() and the fetch or later. Two
 * clocks are in play: h.clock, in seconds, feeds the download's rate limit, while
 * app.runtime.advance(), in milliseconds, drives network answers and banner refreshes.
 */
#include <gtest/gtest.h>

#include "bonus_fixture.h"
#include "monetisation/ads_state.h"
#include "monetisation/k_ads1.h"
#include "monetisation/k_adsonlyadmob.h"
#include "server_samples.h"

namespace riddle::test {
namespace {

using nlohmann::json;
using Strings = std::vector<std::string>;

// The framework on house ads, with the downloaded ad configuration in the banner module's
// place and its file served from a loopback content server.
struct ConfigHarness : ServerSide, Harness {
    // Both bases are complete before this body runs, so the server's address is known when the
    // settings are written, and the settings are in place before launch() builds the app.
    ConfigHarness() { settingsFile = settingsPointingAt(root / "config", server.root()); }
    App& launch() {
        build();
        app->adNetworks = std::make_shared<engine::HouseAds>(app->runtime);
        k_includes::load(*app);
        app->hooks.checkOnlineBonusCoins = nullptr;
        // Each network answers 50 ms after a request, so an advance(50) in the tests steps over
        // one answer. A fallback from one provider to the next therefore takes two of them.
        for (const char* n : {"p1", "p2", "p3", "fullscreen", "interstitials"})
            app->adNetworks->network(n).latencyMs = 50;
        k_ads1::load(*app);
        return *app;
    }
    // One download, answered.
    void fetch() {
        // Starts the download and waits for it to finish. The banner request that may follow is
        // still unanswered, so tests advance the runtime before they look for a banner.
        k_ads1::loadAds(*app);
        settle(*app);
    }
    Strings events() const { return eventsIn(*app, "ads1debug"); }
    engine::HouseAds& ads() { return *app->adNetworks; }
    std::string current() { return adLibrary(*app).currentProvider(); }
};

json container(const std::string& first) {
    // Called with "p2", the order lists p2 twice. The id_p2 key is then given twice with the same
    // value, and the object keeps one of them.
    return {{"order", {first, "p2", "p3"}},
            {"id_" + first, first + "-id"},
            {"id_p2", "p2-id"},
            {"id_p3", "p3-id"}};
}

TEST(AdsConfig, TheContainerIsChosenByEditionAndLanguageFirst) {
    struct Case {
        Strings keys;  // containers in the file, each naming its own first provider
        std::string chosen;
    };
    // Each row drops the winner of the row before. The last key in rows three and four belongs to
    // another edition or another language: it has to lose even to a less specific container.
    const std::vector<Case> cases = {
        {{"k71_free_en", "k71_free", "k71_en", "k71"}, "k71_free_en"},
        {{"k71_free", "k71_en", "k71"}, "k71_free"},
        {{"k71_en", "k71", "k71_full_en"}, "k71_en"},
        {{"k71", "k71_free_da"}, "k71"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        ConfigHarness h;
        json file = json::object();
        for (std::size_t i = 0; i < c.keys.size(); ++i) file[c.keys[i]] = container("p1");
        // All containers start with p1, so the provider's name can't tell them apart. Its id is
        // replaced by the container's own key, and "p1 init k71_free" in the log then shows which
        // one was read.
        for (std::size_t i = 0; i < c.keys.size(); ++i) file[c.keys[i]]["id_p1"] = c.keys[i];
        h.server.put("/ads1_ios.txt", file.dump());
        App& app = h.launch();
        h.fetch();
        EXPECT_EQ(h.events(), (Strings{"rechecking", "online"}));
        EXPECT_EQ(h.ads().count("p1 init " + c.chosen), 1);
        EXPECT_EQ(h.current(), "p1");
        EXPECT_EQ(app.options.adsProvider, "p1");
        EXPECT_TRUE(app.options.adsHaveBeenStarted);
    }
}

TEST(AdsConfig, AContainerStartsTheProvidersTheNetworksAndTheRotation) {
    ConfigHarness h;
    json c = container("p1");
    // Values come as real booleans and numbers and also as strings: "yes" has to arrive as true
    // and "2" as 2.
    c.update(json{{"isRevMobFullscreen", true},
                  {"revMobIdiOS", "rm-ios"},
                  {"revMobIdAndroid", "rm-and"},
                  {"revMobnagScreenAmount", 4},
                  {"isChartboostFullscreenOnFront", "yes"},
                  {"ChartboostIdiOS", "cb-ios"},
                  {"ChartboostSignatureiOS", "cb-sig"},
                  {"ChartboostnagScreenAmount", "2"},
                  {"isInterScreen", true},
                  {"interScreenAmount", 5},
                  {"interActives", {"revmob", "chartboost"}}});
    h.server.put("/ads1_ios.txt", json{{"k71", c}}.dump());
    App& app = h.launch();
    h.fetch();
    for (const char* init : {"p1 init p1-id", "p2 init p2-id", "p3 init p3-id"})
        EXPECT_EQ(h.ads().count(init), 1);
    EXPECT_EQ(h.ads().count("fullscreen start Android=rm-and,iPhone OS=rm-ios"), 1);
    EXPECT_EQ(h.ads().count("interstitials create cb-ios " + app.options.appBundle + " signed"), 1);
    EXPECT_EQ(h.ads().count("interstitials start"), 1);
    const auto& o = app.options;
    EXPECT_TRUE(o.isRevMobFullscreen);
    // The container doesn't mention this flag, so it has to stay off even though the network
    // itself is started.
    EXPECT_FALSE(o.isRevMobFullscreenOnFront);
    EXPECT_EQ(o.revMobNagScreenAmount, 4);
    EXPECT_EQ(o.ChartboostnagScreenAmount, 2);
    EXPECT_TRUE(o.isChartboostFullscreenOnFront);
    EXPECT_TRUE(o.isInterScreen);
    EXPECT_EQ(o.interScreenAmount, 5);
    EXPECT_EQ(o.interActives, (Strings{"revmob", "chartboost"}));
    // Off the main menu the first provider's banner comes at once, refreshed every 30 s.
    app.runtime.advance(50);
    ASSERT_TRUE(h.ads().banner());
    EXPECT_EQ(h.ads().banner()->provider, "p1");
    // y is the banner's top edge: 518 plus a height of 50 ends at the bottom of the 568 point
    // screen.
    EXPECT_DOUBLE_EQ(h.ads().banner()->y + 50, 568);
    app.runtime.advance(30000);
    EXPECT_EQ(h.ads().banner()->provider, "p1");
}

TEST(AdsConfig, OnTheMainMenuTheBannerIsOnlyPreparedUntilShowAds) {
    ConfigHarness h;
    h.server.put("/ads1_ios.txt", json{{"k71", container("p1")}}.dump());
    App& app = h.launch();
    app.options.shouldNotShowAdsOnLoad = true;
    h.fetch();
    // Ten times the network latency, so a missing banner can't just be an answer still on its way.
    app.runtime.advance(500);
    EXPECT_FALSE(h.ads().banner());
    EXPECT_EQ(h.current(), "p1");
    app.hooks.showAds();
    app.runtime.advance(50);
    ASSERT_TRUE(h.ads().banner());
    EXPECT_EQ(h.ads().banner()->provider, "p1");
    app.hooks.hideAds();
    EXPECT_FALSE(h.ads().banner());
}

TEST(AdsConfig, ProviderErrorsMoveForwardOnlyAndStayOnTheLast) {
    ConfigHarness h;
    h.server.put("/ads1_ios.txt", json{{"k71", container("p1")}}.dump());
    App& app = h.launch();
    h.ads().network("p1").error = true;
    h.fetch();
    app.runtime.advance(50);
    // The switch to p2 has already happened, but adsActive turns true again only when a banner has
    // arrived.
    EXPECT_FALSE(app.options.adsActive);
    EXPECT_EQ(h.current(), "p2");
    app.runtime.advance(50);
    ASSERT_TRUE(h.ads().banner());
    EXPECT_EQ(h.ads().banner()->provider, "p2");
    EXPECT_TRUE(app.options.adsActive);
    // p1 works again, p2 fails at its refresh: on to p3, never back.
    h.ads().network("p1").error = false;
    h.ads().network("p2").fill = false;
    app.runtime.advance(30000);
    EXPECT_EQ(h.current(), "p3");
    h.ads().network("p3").error = true;
    // Time for p3's first answer and for one more refresh. The order doesn't wrap around, although
    // p1 would work again by now.
    app.runtime.advance(50 + 30000);
    EXPECT_EQ(h.current(), "p3");
    EXPECT_FALSE(app.options.adsActive);
    EXPECT_EQ(app.options.adsProvider, "p3");
}

TEST(AdsConfig, TwoDownloadsWithin5sAndTheFailuresLeaveTheAdsAsTheyWere) {
    ConfigHarness h;
    h.server.put("/ads1_ios.txt", json{{"k71", container("p1")}}.dump());
    App& app = h.launch();
    h.fetch();
    // A gap of exactly 5 s is still refused; the cases below use 6 s and get through.
    h.clock += 5;
    h.fetch();
    EXPECT_EQ(h.events(), (Strings{"rechecking", "online", "stoppedBecauseads1_lastStartWasToSoon"}));
    // The refused call leaves the stored start time alone, so asking repeatedly doesn't prolong
    // the wait. A missing property becomes -1 and fails the comparison.
    EXPECT_EQ(app.propertyBag.getProperty(k_ads1::kLastStartKey).toNumber().value_or(-1), h.clock - 5);
    EXPECT_EQ(h.server.hits("/ads1_ios.txt"), 1);

    struct Case {
        const char* name;
        std::function<void()> serve;
        std::string event;
    };
    // The lambdas run in the loop, not here, and all rows share one app. Where a row's file names
    // a provider it is p2, so a file accepted by mistake would show up as a change from p1.
    const std::vector<Case> cases = {
        {"missing", [&] { h.server.drop("/ads1_ios.txt"); }, "connectionerror"},
        {"not json", [&] { h.server.put("/ads1_ios.txt", "{order:"); }, "nocorrectnewfile"},
        {"no container",
         [&] {
             h.server.put("/ads1_ios.txt", json{{"k72", container("p2")}}.dump());
         },
         "nocontainer"},
        {"no order",
         [&] {
             h.server.put("/ads1_ios.txt", json{{"k71", {{"id_p2", "x"}}}}.dump());
         },
         "missingOrder"},
        {"order not a list",
         [&] {
             h.server.put("/ads1_ios.txt", json{{"k71", {{"order", "p2"}}}}.dump());
         },
         "missingOrder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.serve();
        h.clock += 6;
        h.fetch();
        EXPECT_EQ(h.events().back(), c.event);
        EXPECT_EQ(h.current(), "p1");
        EXPECT_EQ(app.options.adsProvider, "p1");
    }
    // A resume asks again (rate limit permitting), not while the interstitial network's ad is up.
    h.server.put("/ads1_ios.txt", json{{"k71", container("p2")}}.dump());
    h.clock += 6;
    // The clock stands still between the two resumes. Had the blocked one been stored as a start,
    // the second would come 0 s later and be refused.
    app.options.chartboostFullShown = true;
    app.runtime.dispatchEvent(engine::Event{"system", "applicationResume"});
    h.settle(app);
    EXPECT_EQ(h.current(), "p1");
    app.options.chartboostFullShown = false;
    app.runtime.dispatchEvent(engine::Event{"system", "applicationResume"});
    h.settle(app);
    EXPECT_EQ(h.current(), "p2");
}

TEST(AdsConfig, NothingWithAdsOff) {
    ConfigHarness h;
    h.server.put("/ads1_ios.txt", json{{"k71", container("p1")}}.dump());
    App& app = h.launch();
    // Set after launch(), so loadAds() has to look at the flag when it is called. It stops before
    // the "rechecking" event and before any request.
    app.inapp.unlocked = true;
    EXPECT_FALSE(k_ads1::loadAds(app));
    h.settle(app);
    EXPECT_TRUE(h.events().empty());
    EXPECT_EQ(h.server.hits("/ads1_ios.txt"), 0);
}

TEST(AdsConfig, TheLocalServersSampleFilesStartTheBannerAndTheNetworks) {
    struct Case {
        const char* device;
        const char* language;
        Strings inits;  // provider inits, in the container's order
        std::string first;
        bool fullScreen, interstitials;
        std::optional<int> interScreenAmount;
    };
    const std::vector<Case> cases = {
        {"iphone5",
         "en",
         {"admob init ca-app-pub-0000000000000000/1111111111", "housebanner init kelvaro-house-ios"},
         "admob",
         true,
         false,
         3},
        {"iphone5",
         "da",
         {"housebanner init kelvaro-house-ios-da", "admob init ca-app-pub-0000000000000000/2222222222"},
         "housebanner",
         false,
         false,
         std::nullopt},
        {"android-phone",
         "en",
         {"admob init ca-app-pub-0000000000000000/4444444444", "housebanner init kelvaro-house-android"},
         "admob",
         false,
         true,
         4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.device) + " " + c.language);
        ConfigHarness h;
        // Has to precede launch(), since the device and language decide which file and container
        // are used.
        h.profile = testkit::profile(c.device, c.language);
        for (const auto& [path, body] : sampleServerFiles(h.server.root())) h.server.put(path, body);
        App& app = h.launch();
        h.fetch();
        EXPECT_EQ(h.events(), (Strings{"rechecking", "online"}));
        for (const auto& init : c.inits) EXPECT_EQ(h.ads().count(init), 1) << init;
        EXPECT_EQ(h.current(), c.first);
        // The log line goes on with the ids; count() also matches on its beginning.
        EXPECT_EQ(h.ads().count("fullscreen start"), c.fullScreen ? 1 : 0);
        EXPECT_EQ(h.ads().count("interstitials start"), c.interstitials ? 1 : 0);
        // An empty optional equals only another empty one, so a container without the amount must
        // leave the option unset, not 0.
        EXPECT_EQ(app.options.interScreenAmount, c.interScreenAmount);
    }
}

}  // namespace
}  // namespace riddle::test
