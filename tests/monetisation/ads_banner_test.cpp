#include <gtest/gtest.h>

#include "ads_fixture.h"
#include "framework/k_language.h"
#include "monetisation/k_adsonlyadmob.h"

namespace riddle::test {
namespace {

TEST(AdsBanner, HiddenOnTheMenuShownFromPlayOnAndHiddenAgainBack) {
    AdsHarness h;
    App& app = h.startGame();
    h.advance(1000);
    // The start-up showed banner and plate; the menu built right after hid both, and its hide
    // wins over the plate's slide-in that was still waiting.
    EXPECT_FALSE(h.bannerShown());
    ASSERT_TRUE(h.plate());
    EXPECT_TRUE(h.plateDown());
    EXPECT_EQ(h.ads().count("admob banner request"), 1);
    // Where the close button stands while the plate is up, the menu takes no ad tap.
    const auto close = h.plate()->closeButton->contentBounds();
    h.tapAt(close.centerX(), app.screenHeight - 10);
    EXPECT_EQ(h.count("showBuyMenu"), 0);

    h.pressPlay();  // 600 ms: the plate waits 100 ms, then slides for 400 ms
    EXPECT_TRUE(h.bannerShown());
    EXPECT_TRUE(h.plateUp());
    EXPECT_EQ(h.ads().banner()->unit, app.options.newAdmobBannerID);
    EXPECT_DOUBLE_EQ(h.ads().banner()->y + h.ads().banner()->height, app.screenHeight);

    // Through a win, the overlay and the next riddle nothing changes.
    const int shows = h.ads().count("admob banner request");
    h.winAndNext();
    EXPECT_TRUE(h.bannerShown());
    EXPECT_TRUE(h.plateUp());
    EXPECT_EQ(h.ads().count("admob banner request"), shows);

    h.back();
    EXPECT_FALSE(h.bannerShown());
    EXPECT_TRUE(h.plateDown());
    EXPECT_TRUE(h.plate()->exists());  // only slid away

    // A language change rebuilds the menu: still hidden.
    h.pressPlay();
    main(app);
    h.advance(600);
    EXPECT_FALSE(h.bannerShown());
    EXPECT_TRUE(h.plateDown());
}

TEST(AdsBanner, ThePlateSlidesInAfter100msFor400ms) {
    AdsHarness h;
    App& app = h.startGame();
    auto& plate = *h.plate();
    // Below the screen with the close button that stands above the plate's top edge.
    const double below = plate.offScreenY();
    EXPECT_GT(below, app.screenHeight + plate.height);
    showAds(app);
    EXPECT_DOUBLE_EQ(plate.y, below);
    EXPECT_TRUE(plate.isShown());
    h.advance(100);
    EXPECT_DOUBLE_EQ(plate.y, below);
    h.advance(200);
    EXPECT_GT(plate.y, app.screenHeight);
    EXPECT_LT(plate.y, below);
    h.advance(200);
    EXPECT_DOUBLE_EQ(plate.y, app.screenHeight);
    // A hide during the slide wins.
    showAds(app);
    h.advance(250);
    hideAds(app);
    h.advance(1000);
    EXPECT_DOUBLE_EQ(plate.y, below);
    EXPECT_TRUE(h.plateDown());
}

TEST(AdsBanner, PlateLayoutPerDevice) {
    struct Case {
        const char* profile;
        double height;
        bool halfClose;
        double bannerBottom;  // where the house banner ends up
    };
    for (const auto& c : {Case{"iphone5", 50, false, 568}, Case{"iphone4", 60, false, 568},
                          Case{"android-phone", 45, true, 568}, Case{"android-tablet", 45, true, 568}}) {
        SCOPED_TRACE(c.profile);
        AdsHarness h;
        h.profile = testkit::profile(c.profile);
        App& app = h.startGame();
        h.pressPlay();
        auto& plate = *h.plate();
        EXPECT_DOUBLE_EQ(plate.height, c.height);
        const auto img = plate.plateImage->contentBounds();
        EXPECT_NEAR(img.yMax, 568, 1e-9);
        EXPECT_NEAR(img.height(), c.height, 1e-9);
        EXPECT_NEAR(img.width(), 320, 1e-9);

        const auto cap = plate.caption->contentBounds();
        EXPECT_NEAR(cap.xMin, 20, 1e-6);
        EXPECT_NEAR(cap.centerY(), 568 - c.height / 2 + 2, 1e-6);
        EXPECT_LE(cap.width(), 240 + 1e-6);
        EXPECT_LE(cap.height(), 40 + 1e-6);

        const auto arrow = plate.arrow->contentBounds();
        EXPECT_NEAR(arrow.centerX(), 290, 1e-9);
        EXPECT_NEAR(arrow.centerY(), 568 - c.height / 2, 1e-9);

        const auto close = plate.closeButton->contentBounds();
        EXPECT_NEAR(close.xMax, 313, 1e-9);
        EXPECT_NEAR(close.width(), c.halfClose ? 20 : 40, 1e-9);
        EXPECT_NEAR(close.yMax, 568 - c.height + 8 - (c.halfClose ? 8 : 0), 1e-9);
        // Under the plate's picture, caption and arrow.
        EXPECT_LT(plate.indexOf(plate.closeButton.get()), plate.indexOf(plate.inner.get()));

        // Banner above the plate, at the bottom of the screen (Android asks 44 higher).
        ASSERT_TRUE(h.bannerShown());
        EXPECT_DOUBLE_EQ(h.ads().banner()->y + h.ads().banner()->height, c.bannerBottom);
        EXPECT_DOUBLE_EQ(app.adModules->bannerY, app.isAndroid ? 524 : 568);
        auto& stage = app.runtime.stage();
        EXPECT_GT(stage.indexOf(h.ads().layer().get()), stage.indexOf(&plate));
    }
}

TEST(AdsBanner, TheCloseButtonOpensTheHintsMenuFromEveryPlayScreen) {
    AdsHarness h;
    App& app = h.startGame();
    h.pressPlay();
    auto& close = *h.plate()->closeButton;
    const double rest = close.y;
    const auto b = close.contentBounds();
    app.runtime.touch(engine::TouchPhase::Began, b.centerX(), b.centerY());
    EXPECT_DOUBLE_EQ(close.y, rest + 2);
    app.runtime.touch(engine::TouchPhase::Ended, b.centerX(), b.centerY());
    EXPECT_DOUBLE_EQ(close.y, rest);
    EXPECT_EQ(h.count("showBuyMenu"), 1);
    EXPECT_EQ(h.calls.back(), (std::pair<std::string, std::string>{"showBuyMenu", "ads"}));
    EXPECT_FALSE(app.playedSounds.empty());
    // A touch that moves away and is cancelled snaps back and opens nothing.
    app.runtime.touch(engine::TouchPhase::Began, b.centerX(), b.centerY());
    app.runtime.touch(engine::TouchPhase::Cancelled, b.centerX(), b.centerY());
    EXPECT_DOUBLE_EQ(close.y, rest);
    EXPECT_EQ(h.count("showBuyMenu"), 1);

    // On the win overlay too.
    h.solve();
    h.advance(1000);
    EXPECT_TRUE(h.tap(*h.plate()->closeButton));
    EXPECT_EQ(h.count("showBuyMenu"), 2);
}

TEST(AdsBanner, ALanguageChangeRedrawsTheCaptionOnly) {
    AdsHarness h;
    App& app = h.startGame();
    h.pressPlay();
    auto& plate = *h.plate();
    auto* arrowBefore = plate.arrow.get();
    const std::string english = static_cast<engine::Text&>(*plate.caption->child(0)).text();
    chooseLanguage(app, "da");
    h.advance(600);
    std::string danish;
    for (const auto& row : plate.caption->children()) danish += static_cast<engine::Text&>(*row).text();
    EXPECT_NE(danish.find("REKLAMER"), std::string::npos) << danish;
    EXPECT_EQ(english.find("REKLAMER"), std::string::npos);
    EXPECT_EQ(plate.arrow.get(), arrowBefore);
    EXPECT_TRUE(plate.arrow->isShown());
    EXPECT_EQ(plate.inner->children().back(), plate.arrow);  // in front of the new picture
    EXPECT_TRUE(plate.closeButton->isShown());
    EXPECT_EQ(plate.inner->numChildren(), 3u);  // the old caption went
}

TEST(AdsBanner, BannerNetworkFailuresLeaveThePlateAndTheGameAlone) {
    for (const char* failure : {"nofill", "error"}) {
        SCOPED_TRACE(failure);
        AdsHarness h;
        h.setup = [failure](App& a) {
            auto& s = a.adNetworks->network("admob");
            if (std::string(failure) == "error")
                s.error = true;
            else
                s.fill = false;
        };
        App& app = h.startGame();
        h.pressPlay();
        EXPECT_FALSE(h.bannerShown());
        EXPECT_TRUE(h.plateUp());
        // Five right answers: the interstitial was never loaded, so none shows and none is retried.
        for (int i = 0; i < 5; ++i) h.winAndNext();
        h.advance(5000);
        EXPECT_EQ(h.frontKind(), "");
        EXPECT_EQ(h.ads().count("admob interstitial request"), 0);
        EXPECT_EQ(app.options.currentQuestionShownAmount, 0);
    }
}

TEST(AdsBanner, AnInterstitialComes3000msAfterEveryFifthRightAnswer) {
    AdsHarness h;
    App& app = h.startGame();
    h.pressPlay();
    for (int i = 0; i < 4; ++i) {
        h.winAndNext();
        EXPECT_EQ(h.frontKind(), "");
    }
    // The fifth riddle's screen preloaded one when it opened.
    EXPECT_EQ(h.ads().count("admob interstitial load"), 1);
    EXPECT_TRUE(adLibrary(app).isLoaded("interstitial"));

    const double before = app.runtime.now();
    h.solve();  // the answer's last tap, then the overlay's wait
    const double won = before;
    h.advance(3000 - (app.runtime.now() - won) - 1);
    EXPECT_EQ(h.frontKind(), "");
    h.advance(1);
    EXPECT_EQ(app.runtime.now() - won, 3000);
    EXPECT_EQ(h.frontKind(), "interstitial");
    EXPECT_EQ(h.ads().front()->unit, app.options.newAdmobInterstitialID);
    EXPECT_EQ(app.options.currentQuestionShownAmount, 0);

    // Its "shown" brought banner and plate again; closing it leaves them.
    h.ads().closeFront();
    h.advance(600);
    EXPECT_TRUE(h.bannerShown());
    EXPECT_TRUE(h.plateUp());
    // The next one comes after five more.
    h.next();
    for (int i = 0; i < 4; ++i) h.winAndNext();
    EXPECT_EQ(h.ads().count("admob interstitial displayed"), 1);
    h.solve();
    h.advance(3000);
    EXPECT_EQ(h.ads().count("admob interstitial displayed"), 2);
}

TEST(AdsBanner, TheResumeInterstitialIsLockedOutFor30s) {
    AdsHarness h;
    App& app = h.startGame();
    h.advance(1000);
    auto& o = app.options;
    std::size_t seen = 0;
    auto block = [&] {  // the long-resume block's calls since the last look
        const auto n = h.resumeCalls.size() - seen;
        seen = h.resumeCalls.size();
        return n;
    };
    block();
    h.suspendFor(11);
    EXPECT_TRUE(o.isSuspensionAds);
    EXPECT_FALSE(o.canShowInterstitialOnResume);
    EXPECT_EQ(h.ads().count("admob interstitial request " + o.newAdmobInterstitialOnStartID), 1);
    h.advance(kLatency);
    EXPECT_EQ(block(), 3u);  // promotion, alert promotion, and the rating offer 100 ms later
    ASSERT_EQ(h.frontKind(), "interstitial");
    // Shown over the main menu: banner and plate come there too, until the menu is built again.
    h.advance(600);
    EXPECT_TRUE(h.bannerShown());
    EXPECT_TRUE(h.plateUp());

    // A long resume within 3000 ms of "shown" skips the whole block.
    h.ads().closeFront();
    h.suspendFor(11);
    h.advance(200);
    EXPECT_EQ(block(), 0u);
    EXPECT_EQ(h.ads().count("admob interstitial request"), 1);

    // Later, but within 30 s of the request: promotions and rating, no interstitial.
    h.advance(3000);
    EXPECT_FALSE(o.isSuspensionAds);
    h.suspendFor(11);
    h.advance(200);
    EXPECT_EQ(block(), 3u);
    EXPECT_EQ(h.ads().count("admob interstitial request"), 1);
    EXPECT_FALSE(o.isSuspensionAds);

    // The lock-out opens 30 s after the request, whatever screens were built meanwhile.
    reCreateMainMenu(app);
    h.advance(30000 - kLatency - 600 - 200 - 3000 - 200 - 1);
    EXPECT_FALSE(o.canShowInterstitialOnResume);
    h.advance(1);
    EXPECT_TRUE(o.canShowInterstitialOnResume);
    h.suspendFor(11);
    EXPECT_EQ(h.ads().count("admob interstitial request"), 2);
}

TEST(AdsBanner, AResumeInterstitialThatNeverShowsKeepsTheMarkUntilAPacingOneShows) {
    AdsHarness h;
    h.setup = [](App& a) { a.adNetworks->network("admob").fill = false; };
    App& app = h.startGame();
    h.suspendFor(11);
    h.advance(31000);
    EXPECT_TRUE(app.options.isSuspensionAds);
    EXPECT_TRUE(app.options.canShowInterstitialOnResume);
    h.advance(1000);
    const auto before = h.resumeCalls.size();
    h.suspendFor(60);
    h.advance(200);
    EXPECT_EQ(h.resumeCalls.size(), before);  // everything skipped
    EXPECT_EQ(h.ads().count("admob interstitial request"), 1);

    // The network has ads again; a pacing interstitial's "shown" ends the mark 3000 ms later.
    h.ads().network("admob").fill = true;
    app.options.currentQuestionShownAmount = 3;
    h.pressPlay();
    h.winAndNext();  // the screen of the fifth answer preloads
    h.solve();
    h.advance(3000);
    ASSERT_EQ(h.frontKind(), "interstitial");
    EXPECT_TRUE(app.options.isSuspensionAds);
    h.advance(3000);
    EXPECT_FALSE(app.options.isSuspensionAds);
    h.suspendFor(11);
    EXPECT_EQ(h.resumeCalls.size(), before + 2);
}

TEST(AdsBanner, AnIpadUnderIosHasNoPlateNoBannerAndNoInterstitials) {
    AdsHarness h;
    h.profile = testkit::profile("ipad");
    App& app = h.startGame();
    ASSERT_TRUE(app.inapp.unlocked);
    EXPECT_FALSE(h.plate());
    EXPECT_FALSE(app.hooks.showAds || app.hooks.hideAds || app.hooks.preLoadInterstitial ||
                 app.hooks.showInterstitial || app.hooks.showInterstitialOnResume);
    h.pressPlay();
    for (int i = 0; i < 5; ++i) h.winAndNext();
    h.advance(5000);
    h.suspendFor(60);
    h.advance(1000);
    EXPECT_EQ(h.ads().count("admob"), 0);
    EXPECT_EQ(h.frontKind(), "");
    EXPECT_FALSE(h.bannerShown());
    EXPECT_EQ(h.question()->number, 6);  // the game went on as usual
}

}  // namespace
}  // namespace riddle::test
