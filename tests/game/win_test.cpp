#include <gtest/gtest.h>

#include "around_fixture.h"
#include "game/main_sparkles.h"

namespace riddle::test {
namespace {

TEST(BonusScan, FindsTheEntryOrTheNextOne) {
    struct Row {
        std::vector<int> levels;
        int number;
        bool found, bonus;
        int step, next;
    };
    const Row rows[] = {
        {{1, 2, 3, 4}, 1, true, true, 1, 0}, {{1, 2, 3, 4}, 4, true, true, 4, 0},
        {{3, 6, 9}, 3, true, true, 1, 0},    {{3, 6, 9}, 4, true, false, 2, 6},
        {{3, 6, 9}, 1, true, false, 1, 3},   {{3, 6, 9}, 10, false, false, 0, 0},
        {{}, 1, false, false, 0, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.number);
        const BonusScan s = scanLevels(r.levels, r.number);
        EXPECT_EQ(s.found, r.found);
        EXPECT_EQ(s.isLevelBonus, r.bonus);
        EXPECT_EQ(s.levelBonusStep, r.step);
        EXPECT_EQ(s.nextLevel, r.next);
    }
}

struct WinTest : ::testing::Test {
    GameHarness h;
    App& app = h.startGame();
};

// Riddles 1 to 9 of a new install, one after the other: the level bonus on every riddle but
// the rank-up, a share button on 1, 3 and 6 (progress) and 9 (rank).
TEST_F(WinTest, FirstNineRiddles) {
    struct Row {
        int number;
        const char* share;  // the share button's name, or ""
        int bonus;
    };
    const Row rows[] = {
        {1, "shareProgressButton", 3},
        {2, "", 3},
        {3, "shareProgressButton", 3},
        {4, "", 3},
        {5, "", 3},
        {6, "shareProgressButton", 3},
        {7, "", 3},
        {8, "", 3},
        {9, "shareRankButton", 0},
    };
    h.pressPlay();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.number);
        ASSERT_EQ(h.question()->number, r.number);
        const long long before = h.coins();
        h.solve();
        WinGroup* w = h.win();
        ASSERT_TRUE(w);
        EXPECT_EQ(h.coins() - before, r.bonus);
        EXPECT_EQ(app.options.coinsAmount, h.coins());
        EXPECT_EQ(w->fbBtn ? w->fbBtn->name : std::string(), r.share);
        EXPECT_EQ(h.question()->isLevelUp, r.number == 9);
        EXPECT_EQ(w->bonusGroups.size(), r.bonus > 0 ? 1u : 0u);
        // The level bonus is silent: no reward toast.
        EXPECT_FALSE(h.find("purchasePopup"));
        h.advance(3000);
        if (r.number < 9) h.next();
    }
    // The rank-up headline names the rank just reached.
    WinGroup* w = h.win();
    ASSERT_TRUE(w->headline);
    EXPECT_EQ(w->headline->name, "rankName");
    EXPECT_TRUE(h.showsText(app.lang.get("bar_rank_1"), w));
    EXPECT_TRUE(h.showsText(app.lang.get("rank_rankedup"), w));
    EXPECT_EQ(app.options.currentRank, 1);
    EXPECT_EQ(h.coins(), 100 + 8 * 3);
}

TEST_F(WinTest, PraiseAndTheAnswerSpelledInTiles) {
    h.pressPlay();
    const auto word = h.question()->wordArray;
    h.solve();
    WinGroup* w = h.win();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->headline->name, "praise");
    ASSERT_EQ(w->tiles.size(), word.size());
    h.advance(2000);
    for (std::size_t i = 0; i < word.size(); ++i) {
        auto* tile = dynamic_cast<PlacedTile*>(w->tiles[i].get());
        ASSERT_TRUE(tile);
        EXPECT_EQ(tile->value, word[i]);
        EXPECT_TRUE(tile->fixed);
        EXPECT_EQ(tile->isVisible, word[i] != " ");
    }
    // The overlay swallows touches on the question screen below it (the side buttons).
    const auto calls = h.calls.size();
    EXPECT_TRUE(h.tapAt(20, 200));
    EXPECT_TRUE(h.tapAt(300, 200));
    EXPECT_EQ(h.calls.size(), calls);
}

TEST_F(WinTest, RiddleNineteenNamesRankTwo) {
    app.db.updateScore(app.options.currentCategory, 19, true);
    h.bar()->updateRankBar();
    h.pressPlay();
    EXPECT_TRUE(h.question()->willRankUp);
    h.solve();
    ASSERT_TRUE(h.win());
    h.advance(3000);
    EXPECT_TRUE(h.showsText(app.lang.get("bar_rank_2"), h.win()));
    EXPECT_EQ(h.win()->fbBtn->name, "shareRankButton");
    // The sparkle cloud covers the rank name as drawn: its width, half its height, 4 points lower.
    auto* sparks = dynamic_cast<SparkleGroup*>(h.win()->sparkles.get());
    ASSERT_TRUE(sparks);
    auto& holder = static_cast<engine::Group&>(*h.win()->headline);
    ASSERT_EQ(holder.numChildren(), 1u);
    auto* name = dynamic_cast<ShadowText*>(holder.child(0).get());
    ASSERT_TRUE(name && name->txt);
    // Sizes in the overlay's own points (the play screen may be squeezed as a whole).
    EXPECT_NEAR(sparks->opt.w, name->contentWidth() * name->xScale, 1e-6);
    EXPECT_NEAR(sparks->opt.h, name->contentHeight() / 2, 1e-6);
    // Its middle 4 points below the middle of the name's text.
    const auto* win = h.win();
    const engine::Point textMiddle = win->contentToLocal(name->txt->localToContent({0, 0}));
    EXPECT_NEAR(sparks->y, textMiddle.y + 4, 1e-6);
    EXPECT_NEAR(sparks->x, textMiddle.x, 1e-6);
}

TEST_F(WinTest, ReplayedRiddlesPayNothing) {
    h.pressPlay();
    for (int i = 1; i <= 9; ++i) {
        h.solve();
        h.next();
    }
    const long long coins = h.coins();
    // The category starts again (as the settings' restart does), and riddle 1 is solved again.
    app.db.updateScore(app.options.currentCategory, 0, true);
    main(app);
    h.advance(700);
    h.pressPlay();
    ASSERT_EQ(h.question()->number, 1);
    h.solve();
    ASSERT_TRUE(h.win());
    ASSERT_TRUE(h.win()->noBonusText);
    EXPECT_TRUE(h.find("alreadyComplete", h.win()->noBonusText.get()));
    EXPECT_FALSE(h.win()->fbBtn);
    EXPECT_TRUE(h.win()->bonusGroups.empty());
    EXPECT_EQ(h.coins(), coins);

    // Crossing the rank threshold again: the rank-up headline, still without a share button.
    for (int i = 1; i < 9; ++i) h.next(), h.solve();
    ASSERT_EQ(h.question()->number, 9);
    EXPECT_EQ(h.win()->headline->name, "rankName");
    EXPECT_FALSE(h.win()->fbBtn);
    EXPECT_EQ(h.coins(), coins);
}

TEST_F(WinTest, StepsToTheNextBonusWhenNotEveryRiddlePays) {
    app.options.levelBonusSteps = 3;
    setupLevels(app);
    h.pressPlay();
    h.solve();  // riddle 1: two riddles to go
    ASSERT_TRUE(h.win());
    ASSERT_TRUE(h.win()->noBonusText);
    EXPECT_EQ(h.coins(), 100);
    EXPECT_FALSE(h.win()->fbBtn);
    h.advance(3000);
    EXPECT_TRUE(h.showsText("2", h.win()->noBonusText.get()));
    h.next();
    h.solve();  // riddle 2: one to go
    h.advance(3000);
    bool oneLeft = false;
    for (int i = 1; i <= 3; ++i)
        oneLeft |=
            h.showsText(app.lang.get("win_coinbonus_noreward_oneleft_" + std::to_string(i)).substr(0, 10),
                        h.win()->noBonusText.get());
    EXPECT_TRUE(oneLeft);
    h.next();
    h.solve();  // riddle 3 pays
    EXPECT_EQ(h.coins(), 103);
}

TEST_F(WinTest, RankSharePaysTenOnceAfterASuccessfulPost) {
    app.db.updateScore(app.options.currentCategory, 9, true);
    h.bar()->updateRankBar();
    h.pressPlay();
    h.solve();
    h.advance(3000);
    auto share = h.win()->fbBtn;
    ASSERT_TRUE(share);
    // Two quick taps post once.
    h.tap(*share);
    h.tap(*share);
    EXPECT_EQ(h.count("postMessage"), 1);
    EXPECT_EQ(h.calls.back().second, "sharerank");
    const long long before = h.coins();
    h.pendingPost({{"success", true}});
    EXPECT_EQ(share->alpha, 0);
    h.advance(499);
    EXPECT_EQ(h.coins(), before);
    h.advance(2);
    EXPECT_EQ(h.coins(), before + 10);
    EXPECT_TRUE(h.find("purchasePopup"));
    EXPECT_TRUE(h.sent("winscreen_fbshare_rank"));
    // Hidden: no further post.
    h.advance(4000);
    h.tap(*share);
    EXPECT_EQ(h.count("postMessage"), 1);
    EXPECT_EQ(h.coins(), before + 10);
}

TEST_F(WinTest, FailedOrUnansweredPostsUnlockTheShareButton) {
    h.pressPlay();
    h.solve();
    h.advance(3000);
    auto share = h.win()->fbBtn;
    ASSERT_TRUE(share);
    h.tap(*share);
    EXPECT_FALSE(share->canClick);
    // A cancelled compose panel: the button works again at once, nothing paid.
    const long long before = h.coins();
    h.pendingPost({{"isError", true}, {"errorMessage", "cancelled"}});
    EXPECT_TRUE(share->canClick);
    h.tap(*share);
    EXPECT_EQ(h.count("postMessage"), 2);
    // No answer at all: unlocked 3 s after the tap.
    h.advance(2999);
    EXPECT_FALSE(share->canClick);
    h.advance(2);
    EXPECT_TRUE(share->canClick);
    EXPECT_EQ(h.coins(), before);
}

TEST_F(WinTest, ShareProgressPostCarriesTheRiddleNumberAndLink) {
    nlohmann::json seen;
    h.onPost = [&](const nlohmann::json& post, auto) { seen = post; };
    h.pressPlay();
    h.solve();
    h.advance(3000);
    h.tap(*h.win()->fbBtn);
    EXPECT_EQ(seen.value("id", ""), "shareprogress");
    EXPECT_EQ(seen.value("showUI", false), true);
    EXPECT_NE(seen.value("message", "").find("1"), std::string::npos);
    EXPECT_EQ(seen.value("message", "").find("XLEVELX"), std::string::npos);
    EXPECT_EQ(seen.value("linkURL", ""), app.options.fbUrl + "/" + app.language);
    h.pendingPost({{"success", true}});
    const long long before = h.coins();
    h.advance(600);
    EXPECT_EQ(h.coins(), before + 3);
}

TEST_F(WinTest, TwoQuickTapsOnNextAdvanceOnce) {
    h.pressPlay();
    h.solve();
    h.advance(3000);
    auto next = h.win()->nextButton;
    h.tap(*next);
    h.tap(*next);
    h.advance(600);
    ASSERT_TRUE(h.question());
    EXPECT_EQ(h.question()->number, 2);
    EXPECT_EQ(h.category()->numChildren(), 1u);
    EXPECT_EQ(h.riddleNumber(), 2);
}

TEST_F(WinTest, BackBeforeTheOverlayShowsNoneButTheBonusWasStoredWithTheWin) {
    h.pressPlay();
    auto* q = h.question();
    for (const auto& ch : engine::utf8Chars(q->wordNoSpace)) {
        std::shared_ptr<KeyTile> pick;
        for (const auto& t : q->kb->tiles)
            if (t->value == ch && t->isVisible && (!pick || (t->isCorrect && !pick->isCorrect))) pick = t;
        h.tap(*pick);
    }
    // The next riddle number and the level bonus land together at the win.
    EXPECT_EQ(h.coins(), 103);
    h.back();
    h.advance(3000);
    EXPECT_EQ(h.coins(), 103);
    EXPECT_EQ(h.riddleNumber(), 2);
    EXPECT_FALSE(h.find("winGroup"));
    // The riddle counts as solved and never pays again.
    app.db.updateScore(app.options.currentCategory, 1, true);
    h.pressPlay();
    h.solve();
    EXPECT_EQ(h.coins(), 103);
}

TEST(Tutorial, FiveSlidesOnTheFirstRiddleOfAnInstall) {
    GameHarness h;
    h.tutorialSeen = false;
    h.startGame();
    h.pressPlay();
    auto* q = h.question();
    auto* tut = dynamic_cast<Tutorial*>(q->tut.get());
    ASSERT_TRUE(tut);
    EXPECT_TRUE(h.app->db.isUnlocked("first_play"));
    for (int slide = 1; slide <= 5; ++slide) {
        h.advance(300);
        EXPECT_EQ(tut->current, slide);
        EXPECT_TRUE(h.find("tutorialSlide_" + std::to_string(slide)));
        // The tutorial swallows touches: keyboard tiles underneath do not react.
        h.tap(*q->kb->tiles.back());
        EXPECT_TRUE(q->kb->tiles.back()->isVisible);
    }
    EXPECT_TRUE(tut->done);
    h.advance(450);
    EXPECT_FALSE(tut->exists());
    h.solve();
    h.next();
    EXPECT_FALSE(h.question()->tut);
}

TEST(Tutorial, TestBuildsSetTheFlagAndShowNothing) {
    GameHarness h;
    h.releaseBuild = false;
    h.tutorialSeen = false;
    h.startGame();
    h.pressPlay();
    EXPECT_FALSE(h.question()->tut);
    EXPECT_TRUE(h.app->db.isUnlocked("first_play"));
}

}  // namespace
}  // namespace riddle::test
