// The friends' high-score panel and the first run's connect splash, on the real social
// network stand-in.

#include "engine/display/scroll_view.h"
#include "engine/native/native_ui.h"
#include "game/main_friends.h"
#include "game/main_settings.h"
#include "game/main_splash.h"
#include "social/social_fixture.h"

namespace riddle::test {
namespace {

using nlohmann::json;

// Opens the friends' panel and the connect splash in the full game and checks what they show, when
// their buttons work and what a login pays. Requests go to the fake graph host, and settle() must
// run before an answer can be seen; network screens are then accepted or cancelled with
// answerPanel. Both panels are found through options.infoGroup, the one slot they share with other
// menus, so a lookup gives null when the slot is empty or holds another kind. The panel tests log
// in first, while the splash tests start logged out, since the login is what they pay for.
App& loggedIn(SocialHarness& h) {
    auto& app = h.launch();
    app.hooks.fbLoginWithListener("t", {});
    h.settle();
    h.answerPanel(true);
    EXPECT_TRUE(app.logged);
    h.advance(4000);  // the login toast has gone
    return app;
}

// One element of the "data" array in the scores answer.
json entry(const std::string& id, const std::string& name, int score) {
    return {{"user", {{"id", id}, {"name", name}}}, {"score", score}};
}

FriendsPanel* friends(SocialHarness& h) {
    return dynamic_cast<FriendsPanel*>(h.app->options.infoGroup.lock().get());
}

engine::DisplayObject* child(engine::DisplayObject* row, const std::string& name) {
    return row ? testkit::find(*row, name) : nullptr;
}

std::string textOf(engine::DisplayObject* row, const std::string& name) {
    auto* t = dynamic_cast<engine::Text*>(child(row, name));
    return t ? t->text() : std::string();
}

// Replaces each occurrence, searching from the start again every time, so the amount must not
// contain the key itself or the loop would not end. The callers pass digits.
std::string withAmount(std::string s, const std::string& amount) {
    const std::string key = "XFBONUSCOINSX";
    for (auto pos = s.find(key); pos != std::string::npos; pos = s.find(key))
        s.replace(pos, key.size(), amount);
    return s;
}

// The scores are deliberately out of order (9, 120, 10, 119, 1000): the rows must follow the
// answer and not be sorted by score.
TEST(FriendsPanel, TheTrophyListsTheScoresInTheirOrderWithRanksAndPictures) {
    SocialHarness h;
    auto& app = loggedIn(h);
    const json list = {{"data",
                        {entry("1002", "Bo", 9), entry("1001", "Ann Player", 120), entry("1003", "Cy", 10),
                         entry("1004", "Di", 119), entry("1005", "Ed", 1000)}}};
    h.graph.answer("GET", "/" + app.options.fbAppID + "/scores", list.dump());
    // Only Bo has a picture on the server. The other ids get the 404 answer, and their rows must
    // fall back to the placeholder image.
    h.graph.answer("GET", "/1002/picture", aPicture(), 200, "image/png");

    h.tap(*h.bar()->ib);
    ASSERT_TRUE(app.loader.group);  // busy while the scores come
    EXPECT_FALSE(friends(h));
    h.settle();
    h.advance(200);
    auto* panel = friends(h);
    ASSERT_TRUE(panel);
    // The busy overlay may still be fading out at this point, so being on its way out counts as
    // gone.
    EXPECT_FALSE(app.loader.group && !app.loader.isHiding);
    EXPECT_TRUE(app.options.infoShown);
    EXPECT_EQ(app.sg->info.get(), panel);
    EXPECT_EQ(h.bar()->cb->alpha, 1);
    EXPECT_TRUE(h.sent("fb_getScores_bar"));

    ASSERT_EQ(panel->f.size(), 5u);
    const char* names[] = {"Bo", "Ann Player", "Cy", "Di", "Ed"};
    // The scores sit on both sides of rank limits: 9 gives rank 0 and 10 gives rank 1, 119 gives 9
    // and 120 gives 10. 1000 gives 20.
    const int ranks[] = {0, 10, 1, 9, 20};
    const char* scores[] = {"9", "120", "10", "119", "1000"};
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(names[i]);
        auto* row = panel->f[i].get();
        EXPECT_EQ(textOf(row, "friendName"), names[i]);
        EXPECT_EQ(textOf(row, "friendRank"), h.text(("bar_rank_" + std::to_string(ranks[i])).c_str()));
        EXPECT_EQ(textOf(row, "friendScore"), scores[i]);
        auto* name = dynamic_cast<engine::Text*>(child(row, "friendName"));
        // Tests both directions at once: row 1 has this colour and the other rows do not. Row 1 is
        // id 1001, the player the fake host reports as logged in.
        EXPECT_EQ(name->color == engine::Color::rgb(240, 90, 0), i == 1);
        if (i > 0) {
            EXPECT_GT(row->y, panel->f[i - 1]->y);
        }
        auto* pic = dynamic_cast<engine::Image*>(child(row, "friendPicture"));
        ASSERT_TRUE(pic);
        EXPECT_EQ(pic->path, i == 0 ? h.picturePath("1002") : app.runtime.resourcePath("images/emptyfb.png"));
    }
    // Looks for the first ten characters only, which still matches if the panel breaks the text
    // into several lines.
    EXPECT_TRUE(h.showsText(h.text("fb_invite_morefriends").substr(0, 10), panel));

    // The top bar's close icon closes it.
    h.tap(*h.bar()->cb);
    EXPECT_FALSE(app.options.infoShown);
    EXPECT_FALSE(friends(h));
    EXPECT_FALSE(h.find("friendsPanel"));
    EXPECT_EQ(h.bar()->cb->alpha, 0);
}

// An empty "data" array is a valid answer, not a failure: the panel opens with its headline and
// invite part and has no rows.
TEST(FriendsPanel, AnEmptyListStillInvitesAndTheInvitePaysNothing) {
    SocialHarness h;
    auto& app = loggedIn(h);
    h.graph.answer("GET", "/" + app.options.fbAppID + "/scores", R"({"data":[]})");
    const long long before = h.coins();
    getUsersFriendsList(app, "betweener");
    h.settle();
    auto* panel = friends(h);
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->f.empty());
    EXPECT_TRUE(h.find("friendsHeadline"));
    EXPECT_TRUE(h.find("friendsInviteText"));
    ASSERT_TRUE(panel->inviteButton);
    h.advance(300);
    h.tap(*panel->inviteButton);
    h.settle();
    ASSERT_EQ(h.panelKind(), "apprequests");
    EXPECT_EQ(h.net().openPanel()->message, replaceMessage(app, h.text("fb_invitemessage")));
    EXPECT_EQ(h.net().openPanel()->params["link"], app.options.fbUrl + "/en");
    h.answerPanel(true);
    EXPECT_TRUE(h.sent("fb_invitePosted_highscores"));
    // The invite was accepted and reported, so the unchanged balance shows that this button
    // carries no reward.
    EXPECT_EQ(h.coins(), before);
    // The list scrolls the button well clear of the bottom.
    EXPECT_GE(panel->scroll->scrollHeight, panel->inviteButton->y + 200);
}

// Covers two ways for the panel not to appear: its place in options.infoGroup is taken when the
// scores arrive, or the scores cannot be read.
TEST(FriendsPanel, AnAnswerWhileAnotherPanelIsOpenBuildsNothingAndAFailureOnlyHidesTheOverlay) {
    SocialHarness h;
    auto& app = loggedIn(h);
    h.graph.answer("GET", "/" + app.options.fbAppID + "/scores",
                   json({{"data", {entry("1002", "Bo", 3)}}}).dump());
    h.tap(*h.bar()->ib);
    // The settings open while the scores are on their way (the overlay has timed out).
    auto settings = createSettingsMenu(app, true);
    ASSERT_TRUE(settings);
    h.settle();
    // Compares the object itself: the late answer must neither replace the open settings nor close
    // them.
    EXPECT_EQ(h.settings(), settings.get());
    EXPECT_FALSE(h.find("friendsPanel"));
    // Frees the shared slot; otherwise the second half would find no friends' panel merely because
    // the settings were still open.
    settings->close();

    // The status is 200 and the body is broken JSON, so the failure appears when the answer is
    // parsed, not in the HTTP exchange.
    h.graph.answer("GET", "/" + app.options.fbAppID + "/scores", "{oops", 200, "text/plain");
    h.tap(*h.bar()->ib);
    h.settle();
    h.advance(200);
    EXPECT_FALSE(h.find("friendsPanel"));
    EXPECT_FALSE(app.options.infoShown);
    EXPECT_FALSE(app.loader.group);
}

// ------------------------------------------------------------------------------------------
// The connect splash

FacebookSplash* splash(SocialHarness& h) {
    return dynamic_cast<FacebookSplash*>(h.app->options.infoGroup.lock().get());
}

// The first start, with the splash, 700 ms in: its buttons are not live yet.
App& firstStart(SocialHarness& h) {
    // Must be set before the start, because the hook that enables the real splash reads it while
    // the game is starting.
    h.splash = true;
    auto& app = h.startGame();
    return app;
}
// Until every item of the entrance has come in (the last starts at 1500 ms and takes 1000).
constexpr double kEntranceLeft = 1900;

TEST(ConnectSplash, TheFirstStartOffersTheBonusAndTheButtonsWaitForTheEntrance) {
    SocialHarness h;
    auto& app = firstStart(h);
    auto* s = splash(h);
    ASSERT_TRUE(s);
    EXPECT_TRUE(app.db.isUnlocked("fbsplash_shown"));
    EXPECT_TRUE(app.options.firstFbMenuHasBeenShown);
    EXPECT_EQ(h.bar()->coinGroup->alpha, 0);
    EXPECT_EQ(h.bar()->cb->alpha, 0);
    auto* headline = dynamic_cast<ShadowText*>(s->thingsToAnimate.at(0).get());
    ASSERT_TRUE(headline);
    EXPECT_EQ(headline->txt->text(), withAmount(h.text("fb_connect_splash_headline"), "30"));
    // The items come in one after another from 700 ms on, 200 ms apart.
    EXPECT_EQ(s->thingsToAnimate.at(1)->alpha, 0);
    // Now at 950 ms: item 1 began at 900 and is partly visible, item 2 waits until 1100.
    h.advance(250);
    EXPECT_GT(s->thingsToAnimate.at(1)->alpha, 0);
    EXPECT_EQ(s->thingsToAnimate.at(2)->alpha, 0);

    // Live after 1000 ms.
    EXPECT_FALSE(s->loginButton->canClick);
    EXPECT_FALSE(s->cancelButton->canClick);
    // From 950 to 1050 ms, across the moment at which the buttons become live.
    h.advance(100);
    EXPECT_TRUE(s->loginButton->canClick);
    EXPECT_TRUE(s->cancelButton->canClick);

    // 350 ms of the wait are already used up. The rest leads to 700 + 1900 = 2600 ms, past the end
    // of the last entrance at 2500.
    h.advance(kEntranceLeft - 350);
    const long long before = h.coins();
    h.tap(*s->loginButton);
    h.settle();
    h.answerPanel(true);
    // The same 30 that the headline promises above; both must change together.
    EXPECT_EQ(h.coins(), before + 30);
    EXPECT_TRUE(h.find("purchasePopup"));
    EXPECT_EQ(h.soundCount("ka_ching"), 1);
    EXPECT_FALSE(splash(h));
    EXPECT_FALSE(app.options.infoShown);
    EXPECT_EQ(h.bar()->coinGroup->alpha, 1);
    EXPECT_FALSE(h.find("menuButton_facebook"));
    EXPECT_TRUE(h.sent("fb_login_splash"));

    // Once per install; a later login pays nothing more.
    app.hooks.fbLoginWithListener("mainmenu", {});
    h.settle();
    // Logging in again from another place pays nothing, as the bonus has already been given.
    EXPECT_EQ(h.coins(), before + 30);
    h.restartGame();
    EXPECT_FALSE(splash(h));
    EXPECT_FALSE(h.find("facebookSplash"));
}

TEST(ConnectSplash, EachItemGrowsAndShowsWithTheElasticEaseOverTheWholeTime) {
    SocialHarness h;
    App& app = h.startGame();
    const double time = 1000;
    // The harness keeps the start-up splash off by default, so this direct call builds the only
    // one, with a known duration.
    auto s = showFacebookStartMenu(app, time);
    ASSERT_TRUE(s);
    const auto& items = s->thingsToAnimate;
    ASSERT_EQ(items.size(), 5u);
    // 50 ms into each item's entrance, which starts at time / 2 + time / 5 × i.
    std::vector<double> alphaAt, scaleAt;
    double now = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // With i counted from 0, the items are sampled at 750, 950, 1150, 1350 and 1550 ms, each
        // 50 ms after its own start.
        const double at = time / 2 + 200 * double(i + 1) + 50;
        // advance() takes a step, not a point in time, so the time already passed is subtracted.
        h.advance(at - now);
        now = at;
        alphaAt.push_back(items[i]->alpha);
        scaleAt.push_back(items[i]->xScale);
    }
    h.advance(3000);
    // Every item was sampled at the same fraction of its entrance, 50 / 1000 = 0.05, so one eased
    // value serves them all.
    const double e = app.easing.outElastic(50 / time);
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        // The scale an item settles at differs from item to item, so it is read once the entrance
        // is over and used as the target.
        const double own = items[i]->xScale;
        EXPECT_DOUBLE_EQ(items[i]->alpha, 1);
        // An elastic ease can go past 1. Alpha is capped there, while the scale below may
        // overshoot.
        EXPECT_NEAR(alphaAt[i], std::min(1.0, e), 1e-9);
        // The scale runs from 0.2 to the item's own: for an own scale of 1 and an eased value of
        // 0.5 it would be 0.2 + 0.8 × 0.5 = 0.6.
        EXPECT_NEAR(scaleAt[i], 0.2 + (own - 0.2) * e, 1e-9);
    }
}

TEST(ConnectSplash, TheSecondChancePaysMoreAndItsFirstButtonCloses) {
    struct Case {
        const char* name;
        int alertButton;       // 0: "no thanks", 1: connect
        bool firstLoginFails;  // the alert's login is cancelled, then the splash's own succeeds
        long long paid;
    };
    // Each case starts a new game, since the splash and its bonus come once per install.
    for (const Case c : {Case{"connect", 1, false, 50}, Case{"no thanks", 0, false, 0},
                         Case{"connect fails, then the button", 1, true, 50}}) {
        SCOPED_TRACE(c.name);
        SocialHarness h;
        auto& app = firstStart(h);
        h.advance(kEntranceLeft);
        const long long before = h.coins();
        auto* s = splash(h);
        ASSERT_TRUE(s);
        h.tap(*s->cancelButton);
        const auto* alert = app.nativeUI->openAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title, h.text("fb_splash_alert_headline"));
        EXPECT_NE(alert->message.find("50"), std::string::npos);
        EXPECT_EQ(alert->buttons,
                  (std::vector<std::string>{h.text("fb_splash_alert_cancel"), h.text("fb_splash_alert_ok")}));
        ASSERT_TRUE(app.nativeUI->answerAlert(c.alertButton));
        h.settle();
        if (c.alertButton == 0) {
            EXPECT_FALSE(splash(h));
            EXPECT_EQ(h.panelKind(), "");
            EXPECT_FALSE(app.options.infoShown);
        } else {
            // Connecting from the alert must not close the splash yet, so that a cancelled login
            // still leaves the player a way to try again.
            EXPECT_TRUE(splash(h));  // open while the player logs in
            EXPECT_TRUE(h.sent("fb_login_splashextra"));
            if (c.firstLoginFails) {
                h.answerPanel(false);
                EXPECT_TRUE(splash(h));
                EXPECT_EQ(h.coins(), before);
                // The splash's own button now pays 50 and no longer 30: the raised offer survives
                // the failed login.
                h.tap(*splash(h)->loginButton);
                h.settle();
            }
            h.answerPanel(true);
            EXPECT_FALSE(splash(h));
        }
        EXPECT_EQ(h.coins(), before + c.paid);
    }
}

}  // namespace
}  // namespace riddle::test
