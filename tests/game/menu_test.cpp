/*
 * Plays the main menu through GameHarness and checks which buttons stand where, what the badge
 * says, what a tap calls and what a rebuild changes. Tests that alter the stored state build the
 * menu anew with main(app) or reCreateMainMenu(app), or let the interface do it, before they look
 * at the result. Buttons are looked up again through the harness after that, because a rebuild
 * replaces the widgets. Slides and timers run in virtual time, so their effects show only after
 * h.advance.
 */
#include <gtest/gtest.h>

#include "around_fixture.h"
#include "framework/k_language.h"

namespace riddle::test {
namespace {

std::vector<std::string> typesOf(MainMenu& m) {
    std::vector<std::string> out;
    for (const auto& b : m.btns) out.push_back(b->name);
    return out;
}

TEST(MainMenu, ButtonSetFollowsTheSocialLogin) {
    struct Row {
        bool logged, flag;
        std::vector<std::string> buttons;
        double top;
    };
    // One sign of a login, the session or the stored flag, is enough to drop the social button.
    // The three remaining buttons then start 30 points lower.
    const Row rows[] = {
        {false, false, {"menuButton_play", "menuButton_facebook", "menuButton_shop", "menuButton_rate"}, 90},
        {false, true, {"menuButton_play", "menuButton_shop", "menuButton_rate"}, 120},
        {true, false, {"menuButton_play", "menuButton_shop", "menuButton_rate"}, 120},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.top);
        GameHarness h;
        App& app = h.startGame();
        // startGame has already built a menu, so flag and session take effect only through the
        // second build by main(app).
        if (r.flag) app.db.unlock("fb_loggedin");
        app.logged = r.logged;
        main(app);
        MainMenu* m = h.menu();
        ASSERT_TRUE(m);
        EXPECT_EQ(typesOf(*m), r.buttons);
        EXPECT_EQ(m->buttonUpY, r.top);
        // Button i stands at top + (height + 6) i - 31, play 6 higher, the social one with 11.
        // Heights: the play button with its 80-point badge, the social button 64, others 70.
        for (std::size_t i = 0; i < m->btns.size(); ++i) {
            const auto& b = m->btns[i];
            const bool social = b->name == "menuButton_facebook";
            const double height = social ? 64 : (i == 0 ? 80 : 70);
            // The loop counts from 0, hence i + 1. With top 90, play stands at 90 + 86 - 31 - 6 =
            // 139, the social button at 90 + 75 * 2 - 31 = 209 and shop at 90 + 76 * 3 - 31 = 287.
            double y = r.top + (height + (social ? 11 : 6)) * static_cast<double>(i + 1) - 31;
            if (i == 0) y -= 6;
            EXPECT_NEAR(b->y, y, 0.01) << b->name;
        }
        EXPECT_EQ(m->sw->yScale, 0.9);
        EXPECT_EQ(m->sw->y, -16);
    }
}

TEST(MainMenu, BadgeShowsTheRiddleThatPlayOpens) {
    GameHarness h;
    App& app = h.startGame();
    EXPECT_EQ(h.menuButton("play")->theLevel->text(), "1");
    h.pressPlay();
    // Four riddles are solved but only three are left through next, so the 5 on the badge comes
    // from the score stored on solving.
    for (int i = 1; i <= 4; ++i) {
        h.solve();
        if (i < 4) h.next();
    }
    h.back();
    EXPECT_EQ(h.menuButton("play")->theLevel->text(), "5");
    // A completed category shows the riddle count + 1.
    const auto count = app.contentMaster[app.options.currentCategory].size();
    app.db.updateScore(app.options.currentCategory, static_cast<long long>(count) + 1);
    reCreateMainMenu(app);
    EXPECT_EQ(h.menuButton("play")->theLevel->text(), std::to_string(count + 1));
}

TEST(MainMenu, PlayTwiceQuicklyStartsOnePlayScreen) {
    GameHarness h;
    App& app = h.startGame();
    auto* play = h.menuButton("play");
    h.tap(*play);
    // No virtual time passes between the taps, so the second arrives before the slide has moved
    // the menu away.
    h.tap(*play);
    h.advance(600);
    int screens = 0;
    for (const auto& c : app.mg->children()) screens += dynamic_cast<CategoryGroup*>(c.get()) != nullptr;
    EXPECT_EQ(screens, 1);
    EXPECT_EQ(h.count("showAds"), 1);
    EXPECT_EQ(app.options.currentSlideType, "quiz");
    // A null menu and one already taken off the stage both count as gone.
    EXPECT_FALSE(h.menu() && h.menu()->exists());
}

TEST(MainMenu, RateHidesItsButtonUntilTheNextMenu) {
    GameHarness h;
    App& app = h.startGame();
    h.tap(*h.menuButton("rate"));
    EXPECT_EQ(h.count("rateTheApp"), 1);
    EXPECT_TRUE(app.db.isUnlocked("ratemainmenu"));
    EXPECT_EQ(h.menuButton("rate")->alpha, 0);
    // The button can still be found, only transparent, and a tap on it must not ask for a rating
    // again.
    h.tap(*h.menuButton("rate"));
    EXPECT_EQ(h.count("rateTheApp"), 1);
    h.pressPlay();
    h.back();
    EXPECT_EQ(h.menuButton("rate")->alpha, 1);
}

TEST(MainMenu, ShopOpensTheHintsMenuWithoutAButtonSound) {
    GameHarness h;
    h.startGame();
    const int sounds = h.soundCount("pop_effect");
    h.tap(*h.menuButton("shop"));
    EXPECT_EQ(h.count("showBuyMenu"), 1);
    EXPECT_EQ(h.calls.back().second, "mainmenubutton");
    EXPECT_EQ(h.soundCount("pop_effect"), sounds);
}

TEST(MainMenu, SocialLoginRebuildsTheMenuOnlyOnSuccess) {
    GameHarness h;
    App& app = h.startGame();
    h.tap(*h.find("menuButton_facebook"));
    ASSERT_EQ(h.count("fbLogin"), 1);
    auto menu = app.mg->main;
    h.pendingLogin({{"isError", true}, {"errorMessage", "no"}});
    // Identity tells a rebuild from an untouched menu: the same object after the failed login,
    // another after the successful one.
    EXPECT_EQ(app.mg->main, menu);
    h.tap(*h.find("menuButton_facebook"));
    // Flag and session are set before the reply, because the rebuild it sets off decides by them
    // whether to show the social button.
    app.db.unlock("fb_loggedin");
    app.logged = true;
    h.pendingLogin({{"success", true}});
    EXPECT_NE(app.mg->main, menu);
    EXPECT_FALSE(h.find("menuButton_facebook"));
    // A rebuild in place keeps the top bar's mode.
    EXPECT_EQ(h.bar()->currentMode, "mainmenu");
}

TEST(MainMenu, BuildingItHidesTheBannerAndCancelsNamedTimers) {
    GameHarness h;
    App& app = h.startGame();
    EXPECT_GE(h.count("hideAds"), 1);
    EXPECT_TRUE(app.options.shouldNotShowAdsOnLoad);
    bool fired = false;
    app.runtime.timers().packageTimer(
        100, [&] { fired = true; }, "pending");
    const int hides = h.count("hideAds");
    reCreateMainMenu(app);
    // The timer was due after 100 ms, so 200 ms prove it cancelled and not just late.
    h.advance(200);
    EXPECT_FALSE(fired);
    EXPECT_EQ(h.count("hideAds"), hides + 1);
}

TEST(MainMenu, MoreAppsButtonStandsAboveTheAdPlateWhileAdsAreOn) {
    for (const char* device : {"iphone5", "ipad"}) {
        SCOPED_TRACE(device);
        GameHarness h;
        h.profile = testkit::profile(device);
        h.beforeStart = [](App& a) {
            a.hooks.createMoreAppsButton = []() -> engine::ObjectPtr {
                auto r = engine::newRect(nullptr, 0, 0, 60, 60);
                r->name = "moreApps";
                return r;
            };
        };
        App& app = h.startGame();
        auto* more = h.find("moreApps");
        ASSERT_TRUE(more);
        const auto b = more->contentBounds();
        EXPECT_NEAR(b.xMin, 2, 0.01);
        // Without ads the button rests on the stage's lower edge at 568, with them on the plate's
        // upper edge at 518.
        EXPECT_NEAR(b.yMax, app.inapp.unlocked ? 568 : 568 - 50, 0.01);
        EXPECT_EQ(app.inapp.unlocked, std::string(device) == "ipad");
        h.advance(500);
        EXPECT_EQ(more->alpha, 1);
    }
}

TEST(MainMenu, CornerFlagRebuildsTheWholeInterfaceInTheNewLanguage) {
    GameHarness h;
    App& app = h.startGame();
    // English is put at 7 so that the 1 after the switch can only come from the Danish score.
    app.db.updateScore("en", 7, true);
    reCreateMainMenu(app);
    EXPECT_EQ(h.menuButton("play")->theLevel->text(), "7");
    auto oldBar = app.mg->bar;
    auto* flag = h.menu()->languageBtn->flag.get();
    h.tap(*flag);
    auto* danish = h.find("flag_da");
    ASSERT_TRUE(danish);
    h.advance(300);
    h.tap(*danish);
    EXPECT_EQ(app.language, "da");
    EXPECT_EQ(app.options.currentCategory, "da");
    EXPECT_FALSE(oldBar->exists());
    EXPECT_FALSE(h.find("languagePicker"));
    ASSERT_TRUE(h.menu());
    // The Danish category has not been played yet.
    EXPECT_EQ(h.menuButton("play")->theLevel->text(), "1");
    EXPECT_EQ(h.menuButton("play")->theTxt, makeUppercase(app.languages["da"]["main_btn_play"]));
    EXPECT_EQ(h.bar()->logo->name, "logo");
    EXPECT_TRUE(h.sent("language_language changed to da"));
}

}  // namespace
}  // namespace riddle::test
