#include <gtest/gtest.h>

#include "ads_fixture.h"
#include "monetisation/k_adsonlyadmob.h"
#include "monetisation/k_vungle.h"

namespace riddle::test {
namespace {

struct VideoHarness : AdsHarness {
    std::vector<std::string> paid;  // the callback that paid, per "adEnd"

    // Sets the reward the way a caller does, then starts the video.
    void watch(const std::string& caller) {
        app->options.vungleCallbackFunc = [this, caller](const nlohmann::json&) { paid.push_back(caller); };
        app->hooks.triggerVungle();
    }
    bool overlayUp() { return app->loader.group && app->loader.group->exists() && !app->loader.isHiding; }
    bool cancelButtonUp() { return engine::exists(app->options.vungleCancelButton); }
    int cancelButtons() {
        int n = 0;
        for (const auto& c : app->runtime.stage().children()) n += c->name == "vungleCancelButton";
        return n;
    }
    int tries() { return ads().count("vungle video show"); }
};

TEST(AdsVideo, PaysWhenItEndsAndGivesTheBannerNetworkBack) {
    VideoHarness h;
    h.setup = [](App& a) { a.adNetworks->videoDownloadMs = 2500; };
    App& app = h.startGame();
    h.pressPlay();
    ASSERT_TRUE(h.bannerShown());
    ASSERT_TRUE(app.hooks.triggerVungle);

    h.watch("bonus");
    EXPECT_TRUE(h.overlayUp());
    EXPECT_TRUE(h.cancelButtonUp());
    EXPECT_EQ(h.find("vungleCancelButton")->parent(), &app.runtime.stage());
    // The banner goes for the video; the plate stays.
    EXPECT_FALSE(h.bannerShown());
    EXPECT_TRUE(h.plateUp());
    EXPECT_EQ(adLibrary(app).currentProvider(), "vungle");

    // Still downloading: a try every 1000 ms after each "adStart" error.
    h.advance(kLatency);
    EXPECT_EQ(h.tries(), 1);
    h.advance(999);
    EXPECT_EQ(h.tries(), 1);
    h.advance(1);
    EXPECT_EQ(h.tries(), 2);
    h.advance(2400);  // downloaded 2500 ms after the start: the try at 3300 ms plays
    EXPECT_EQ(h.tries(), 4);
    EXPECT_EQ(h.frontKind(), "video");
    EXPECT_FALSE(h.overlayUp());  // "adView" took it away
    EXPECT_FALSE(h.cancelButtonUp());
    EXPECT_TRUE(h.paid.empty());

    h.advance(3000);
    EXPECT_EQ(h.frontKind(), "");
    EXPECT_EQ(h.paid, std::vector<std::string>{"bonus"});
    EXPECT_EQ(adLibrary(app).currentProvider(), "admob");
    // The banner waits for the next show, the plate stays up meanwhile.
    h.advance(1000);
    EXPECT_FALSE(h.bannerShown());
    EXPECT_TRUE(h.plateUp());
    showAds(app);
    h.advance(600);
    EXPECT_TRUE(h.bannerShown());
    EXPECT_EQ(h.ads().banner()->provider, "admob");
}

TEST(AdsVideo, CancelWhileDownloadingStopsTheNextRetryAndPaysNothing) {
    VideoHarness h;
    h.setup = [](App& a) { a.adNetworks->network("vungle").fill = false; };  // never downloads
    App& app = h.startGame();
    h.pressPlay();
    h.watch("bonus");
    h.advance(kLatency + 1000 + kLatency);
    EXPECT_EQ(h.tries(), 2);
    EXPECT_TRUE(h.overlayUp());

    ASSERT_TRUE(h.tap(*h.find("vungleCancelButton")));
    EXPECT_FALSE(h.overlayUp());
    EXPECT_FALSE(h.cancelButtonUp());
    EXPECT_TRUE(app.options.vungleWasCancelled);
    EXPECT_EQ(adLibrary(app).currentProvider(), "admob");
    // The retry already waiting asks nothing (the banner network is current again and would
    // show an interstitial); it ends the mark instead.
    h.advance(1000 + kLatency);
    EXPECT_EQ(h.tries(), 2);
    EXPECT_FALSE(app.options.vungleWasCancelled);
    EXPECT_EQ(h.ads().count("admob interstitial request"), 0);
    h.advance(10000);
    EXPECT_EQ(h.tries(), 2);
    EXPECT_EQ(h.frontKind(), "");
    EXPECT_TRUE(h.paid.empty());
}

TEST(AdsVideo, AVideoClosedEarlyStillEndsAndPaysAnErrorPaysNothing) {
    VideoHarness h;
    App& app = h.startGame();
    h.watch("bonus");
    h.advance(kLatency);
    ASSERT_EQ(h.frontKind(), "video");
    h.ads().closeFront();
    EXPECT_EQ(h.paid, std::vector<std::string>{"bonus"});

    h.ads().network("vungle").error = true;
    h.watch("push");
    h.advance(kLatency);
    EXPECT_FALSE(h.overlayUp());
    EXPECT_FALSE(h.cancelButtonUp());
    EXPECT_EQ(h.frontKind(), "");
    EXPECT_EQ(adLibrary(app).currentProvider(), "admob");
    h.advance(5000);
    EXPECT_EQ(h.paid, std::vector<std::string>{"bonus"});
    EXPECT_EQ(h.tries(), 2);  // no retry after an error
}

TEST(AdsVideo, TwoVideosInARowPayTheirOwnCallers) {
    VideoHarness h;
    h.startGame();
    h.watch("bonus");
    h.advance(kLatency + 3000);
    h.watch("push");
    h.advance(kLatency + 3000);
    EXPECT_EQ(h.paid, (std::vector<std::string>{"bonus", "push"}));
    // A second video asked for while one loads: one overlay, one cancel button.
    h.ads().videoDownloadMs = 1e9;
    h.watch("bonus");
    h.watch("push");
    EXPECT_EQ(h.cancelButtons(), 1);
}

TEST(AdsVideo, WithAdsOffTheVideoPlaysAndPaysAndNoBannerIsTouched) {
    VideoHarness h;
    h.profile = testkit::profile("ipad");
    App& app = h.startGame();
    ASSERT_TRUE(app.inapp.unlocked);
    h.watch("bonus");
    h.advance(kLatency + 3000);
    EXPECT_EQ(h.paid, std::vector<std::string>{"bonus"});
    EXPECT_EQ(h.ads().count("banner hide"), 0);
    EXPECT_EQ(h.ads().count("admob"), 0);
    EXPECT_EQ(adLibrary(app).currentProvider(), "vungle");
}

TEST(AdsVideo, VardumpNestsTwoSpacesPerLevel) {
    const auto dump = vardump(nlohmann::json{{"type", "adStart"}, {"data", {{"n", 2}}}, {"isError", false}});
    EXPECT_EQ(dump, "[data] table\n  [n] number 2\n[isError] boolean false\n[type] string adStart\n");
}

}  // namespace
}  // namespace riddle::test
