/*
 * Runs the whole game against a loopback content server and checks the hints menu: which rows it
 * shows, their texts, amounts, tints and places, and what taps on them do. Each test has its own
 * BonusGameHarness. A bonus file has to be on the server before launch(), which requests the file
 * and waits for the answer; with none put there the request ends in a 404 and the built-in actions
 * stay. After that the tests open the menu and read its live objects, mostly through openMenu()
 * and row().
 */
#include <gtest/gtest.h>

#include "bonus_fixture.h"

namespace riddle::test {
namespace {

using nlohmann::json;

// Keeps the order of the rows, so comparing the result with a list also catches a swapped or
// repeated row.
std::vector<std::string> rowActions(HintsMenu& m) {
    std::vector<std::string> out;
    for (const auto& r : m.bonusbtns) out.push_back(r->action);
    return out;
}

// Joins the pieces with nothing between them and gives an empty string when the menu has no text
// group. Words may run together where two pieces meet, so a comparison with a language text goes
// through squeeze() on both sides.
std::string menuText(HintsMenu& m) {
    std::string s;
    if (!m.txt) return s;
    for (const auto& c : m.txt->children())
        if (auto* t = dynamic_cast<engine::Text*>(c.get())) s += t->text();
    return s;
}

// Drops blanks only; line breaks and other characters stay. "a b" and "ab" come out equal.
std::string squeeze(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != ' ') out += c;
    return out;
}

TEST(HintsMenu, OnTheMainMenuItListsTheBuiltInActionsWithTheirAmountsLabelsAndTints) {
    BonusGameHarness h;
    App& app = h.launch();
    auto* m = h.openMenu();
    ASSERT_TRUE(m);
    EXPECT_EQ(rowActions(*m), app.options.bonusActions);
    EXPECT_TRUE(app.options.coinsAlertShown);
    EXPECT_EQ(m->parent(), app.pg.get());

    // The plate keeps its bottom edge (304 + 260) and its top stays 4 points below the top bar;
    // rows from its centre at -220 + 64 i, the text's top at -246, both as squeezed with it.
    const auto plate = m->plate->contentBounds();
    EXPECT_NEAR(plate.yMin, 60 + 4, 1e-9);
    EXPECT_NEAR(plate.yMax, 304 + 260, 1e-9);
    // With the edges checked above, at 64 and 564, the centre cy is 314. The first row (i = 0) is
    // then expected at 314 - 156 s, because -220 + 64 is -156.
    const double s = m->p->yScale, cy = plate.centerY();
    for (std::size_t i = 0; i < m->bonusbtns.size(); ++i) {
        const auto& r = m->bonusbtns[i];
        SCOPED_TRACE(r->action);
        EXPECT_NEAR(r->plate->contentBounds().centerY(), cy + s * (-220 + 64.0 * double(i + 1)), 0.01);
        EXPECT_NEAR(r->plate->contentBounds().width(), 256 * 0.9, 0.01);
        EXPECT_EQ(r->plate->tint, app.options.bonusActionsColors.at(r->action));
        EXPECT_EQ(r->amounttxt->text(), std::to_string(app.options.bonusActionsValues.at(r->action)));
        // A long label has to fit into 132 * 0.9 = 118.8 points; the 0.01 only absorbs rounding.
        EXPECT_LE(r->pricetxt->contentBounds().width(), 132 * 0.9 + 0.01);
    }
    EXPECT_NEAR(m->txt->contentBounds().yMin, cy + s * -246, 0.5);
    EXPECT_GT(m->txt->contentBounds().yMin, 60);
    EXPECT_EQ(m->bonusbtns[0]->pricetxt->text(), "Invite 10 friends");
    EXPECT_EQ(h.row("twitter")->pricetxt->text(), "Tweet about Riddlewit");
}

TEST(HintsMenu, TheFileDecidesRowsLabelsAmountsAndTintsWithTheBuiltInsBehind) {
    BonusGameHarness h;
    // Any plain name is a link action with a flag of its own; a name that is not plain is
    // refused, and the rows close up behind it.
    h.server.put(
        "/xtra_ios.txt",
        json{{"bonusActions",
              {"instagramfollow", "Mystery-1", "fbinvite", "url1", "blog", "caf\u00e9", "url7"}},
             {"bonusActionsValues", {{"url1", 30}}},
             {"bonusActionsColors", {{"url1", {1, 2, 3}}}},
             {"bonusActionsText_en", {{"fbinvite", "Bring XAMOUNTX pals"}, {"url1", "Visit XAMOUNTX"}}}}
            .dump());
    App& app = h.launch();
    auto* m = h.openMenu();
    ASSERT_TRUE(m);
    ASSERT_EQ(rowActions(*m),
              (std::vector<std::string>{"instagramfollow", "fbinvite", "url1", "blog", "url7"}));
    for (std::size_t i = 0; i < m->bonusbtns.size(); ++i) {
        // restY is the row's place before any squeeze and counts shown rows, not entries of the
        // file. "fbinvite" is third in the file but second on the menu, so it rests at -180 + 128
        // = -52.
        EXPECT_DOUBLE_EQ(m->bonusbtns[i]->restY, -180 + 64.0 * double(i + 1));
        EXPECT_TRUE(m->bonusbtns[i]->hasTouchListeners());
    }
    // The badge counts exactly these rows.
    EXPECT_EQ(countUnearnedBonusActions(app), 5);
    // The count follows the database at once, while the open menu still holds its blog row for the
    // checks below.
    app.db.unlock("bonus_blog");
    EXPECT_EQ(countUnearnedBonusActions(app), 4);
    EXPECT_EQ(h.row("blog")->pricetxt->text(), app.lang.get("bonus_hint_headline_blog"));
    EXPECT_EQ(h.row("blog")->amounttxt->text(), "10");

    auto* insta = h.row("instagramfollow");
    EXPECT_EQ(insta->amounttxt->text(), "10");  // shown as 10; it pays 5
    EXPECT_EQ(insta->pricetxt->text(), app.lang.get("bonus_hint_headline_instagramfollow"));
    EXPECT_EQ(insta->plate->tint, app.options.bonusActionsColors.at("instagramfollow"));
    // The number put into this label is 10, although the row's amount is 75: the placeholder does
    // not stand for the payment. For "url1" the placeholder is not replaced at all.
    EXPECT_EQ(h.row("fbinvite")->pricetxt->text(), "Bring 10 pals");
    EXPECT_EQ(h.row("fbinvite")->amounttxt->text(), "75");
    EXPECT_EQ(h.row("url1")->pricetxt->text(), "Visit XAMOUNTX");
    EXPECT_EQ(h.row("url1")->amounttxt->text(), "30");
    EXPECT_EQ(h.row("url1")->plate->tint, engine::Color::rgb(1, 2, 3));
}

TEST(HintsMenu, ItsTextFollowsTheReasonItOpenedFor) {
    // The last entry is a source with no text of its own and covers the default.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"bombhint", "getcoinstext_empty"},
        {"revealhint", "getcoinstext_empty"},
        {"ads", "getcoinstext_ads"},
        {"mainmenubutton", "getcoinstext_general"},
        {"barbutton", "getcoinstext_general"},
        {"gamescreen_shop", "getcoinstext_general"},
        {"gamescreen_free", "getcoinstext_general"},
        {"anything", "getcoinstext_general"},
    };
    BonusGameHarness h;
    App& app = h.launch();
    for (const auto& [source, key] : cases) {
        SCOPED_TRACE(source);
        EXPECT_EQ(hintsMenuTextKey(source), key);
        // showBuyMenu opens the same hints menu. Each pass has to close it again, because a second
        // request is refused while one is open and the next source would then meet the old text.
        app.hooks.showBuyMenu(source);
        auto* m = h.hintsMenu();
        ASSERT_TRUE(m);
        EXPECT_EQ(squeeze(menuText(*m)), squeeze(app.lang.get(key)));
        h.closeMenu();
    }
}

TEST(HintsMenu, OneModalAtATimeAndTheTopBarsCloseIconClosesIt) {
    BonusGameHarness h;
    App& app = h.launch();
    auto closeIcon = h.bar()->cb;

    // Refused while another panel is open; the top bar is left alone.
    app.options.infoShown = true;
    // The call returns true even when it opens nothing, so the refusal has to be read from the
    // flag and the icon.
    EXPECT_TRUE(showCoinsAlert(app, "barbutton"));
    EXPECT_FALSE(app.options.coinsAlertShown);
    EXPECT_DOUBLE_EQ(closeIcon->alpha, 0);
    app.options.infoShown = false;

    ASSERT_TRUE(h.openMenu());
    EXPECT_DOUBLE_EQ(closeIcon->alpha, 1);
    EXPECT_TRUE(showCoinsAlert(app, "ads"));
    EXPECT_EQ(h.findAll("hintsMenu").size(), 1u);
    // The source of the first request is still there, which shows that the "ads" request did not
    // replace or relabel the open menu.
    EXPECT_EQ(h.hintsMenu()->source, "barbutton");

    // The plate swallows taps beside the panel.
    EXPECT_TRUE(h.tapAt(4, 560));

    h.tap(*closeIcon);
    EXPECT_FALSE(h.hintsMenu());
    EXPECT_TRUE(h.findAll("hintsMenu").empty());
    EXPECT_FALSE(app.options.coinsAlertShown);
    EXPECT_DOUBLE_EQ(closeIcon->alpha, 0);
    // Opening again proves that closing released the one-modal state and not just the display
    // objects.
    EXPECT_TRUE(h.openMenu());
}

TEST(HintsMenu, EarnedRowsAreDimmedAndDead) {
    BonusGameHarness h;
    App& app = h.launch();
    // "bonus_" plus the action's name is the flag that marks a row as earned.
    app.db.unlock("bonus_facebook");
    h.openMenu();
    auto* row = h.row("facebook");
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->shouldHide);
    EXPECT_DOUBLE_EQ(row->alpha, 0.4);
    EXPECT_FALSE(row->hasTouchListeners());
    // The row is still found, since it is dimmed and not removed. Without a listener the tap must
    // start no share operation, so nothing is recorded in opened.
    h.tapRow("facebook");
    EXPECT_TRUE(h.opened.empty());
    EXPECT_FALSE(h.row("fbinvite")->shouldHide);
}

TEST(HintsMenu, WithEveryBuiltInActionEarnedOnlyTheTextShows) {
    BonusGameHarness h;
    h.server.put("/xtra_ios.txt", json{{"bonusActions", {"sms", "facebook"}}}.dump());
    App& app = h.launch();
    // After launch() this list holds the file's two actions, so unlocking them leaves no row to
    // earn. With just one of several earned the row would stay, dimmed.
    for (const auto& name : app.options.bonusActions) app.db.unlock("bonus_" + name);
    auto* m = h.openMenu();
    ASSERT_TRUE(m);
    EXPECT_FALSE(m->bonusg);
    EXPECT_TRUE(m->bonusbtns.empty());
    EXPECT_EQ(m->bonusActions, (std::vector<std::string>{"sms", "facebook"}));
    EXPECT_FALSE(menuText(*m).empty());
    // No row shows, so the badge would promise nothing: it counts none.
    EXPECT_EQ(countUnearnedBonusActions(app), 0);
}

TEST(HintsMenu, ARowThatPaidTakesNoMoreTapsInAReleaseBuildButDoesInATestBuild) {
    for (bool release : {true, false}) {
        SCOPED_TRACE(release ? "release build" : "test build");
        BonusGameHarness h;
        // Has to be set before launch(), which builds the App.
        h.releaseBuild = release;
        h.server.put("/xtra_ios.txt", json{{"bonusActions", {"downloadapp"}}}.dump());
        App& app = h.launch();
        const long long before = app.db.getCoins();
        h.openMenu();
        h.tapRow("downloadapp");
        // The second tap follows with no time advanced in between, so a release build must refuse
        // it straight away and not only once the row has dimmed. One payment of 10 goes through
        // there, two in a test build.
        h.tapRow("downloadapp");
        h.advance(1000);
        EXPECT_DOUBLE_EQ(h.row("downloadapp")->alpha, 0.4);
        EXPECT_EQ(h.row("downloadapp")->canBeClicked, !release);
        EXPECT_EQ(app.db.getCoins() - before, release ? 10 : 20);
        // The menu stays open after a payment.
        EXPECT_TRUE(h.hintsMenu());
    }
}

TEST(HintsMenu, OnTheQuestionScreenWithTheBannerItIsCompressedShorterAndHigher) {
    for (bool adsOff : {false, true}) {
        SCOPED_TRACE(adsOff ? "ads off" : "banner showing");
        BonusGameHarness h;
        App& app = h.launch();
        h.pressPlay();
        ASSERT_EQ(app.options.currentSlideType, "quiz");
        // Set before the menu opens, so that its plate is laid out for this case: the bottom edge
        // is expected at 564 with ads off and at 504 with the banner.
        app.inapp.unlocked = adsOff;
        auto* m = h.openMenu("gamescreen_free");
        ASSERT_TRUE(m);
        ASSERT_TRUE(m->bonusg);
        EXPECT_DOUBLE_EQ(m->bonusg->yScale, 0.92);
        EXPECT_DOUBLE_EQ(m->bonusg->y, -30);
        EXPECT_DOUBLE_EQ(m->txt->y, -214);  // a tall screen
        // The plate keeps its bottom edge (60 points higher with the banner: shorter by 60 and
        // moved up by 30) and its top stays 4 points below the rank bar (88 on a tall screen).
        const auto plate = m->plate->contentBounds();
        EXPECT_NEAR(plate.yMin, 88 + 4, 1e-9);
        EXPECT_NEAR(plate.yMax, adsOff ? 304 + 260 : 304 + 260 - 60, 1e-9);
        // Row i at -30 + 0.92 (-180 + 64 i) from the plate's centre, before any shrink.
        const double s = m->p->yScale;
        for (std::size_t i = 0; i < m->bonusbtns.size(); ++i) {
            // For the first row this is -30 + 0.92 * (-116) = -136.72.
            const double local = -30 + 0.92 * (-180 + 64.0 * double(i + 1));
            // m->y carries the menu's own shift, so the same formula serves both passes of the
            // loop.
            EXPECT_NEAR(m->bonusbtns[i]->plate->contentBounds().centerY(), m->y + 304 + s * local, 0.01);
        }
    }
}

TEST(HintsMenu, OnAShortScreenTheTextSitsTenPointsLower) {
    BonusGameHarness h;
    // The profile decides the screen size and has to be chosen before launch().
    h.profile = testkit::profile("iphone4");
    App& app = h.launch();
    ASSERT_FALSE(app.isTall);
    auto* m = h.openMenu();
    ASSERT_TRUE(m);
    // y grows downwards: ten points below the -246 of a tall screen is -236.
    EXPECT_DOUBLE_EQ(m->txt->y, -236);
}

}  // namespace
}  // namespace riddle::test
