#include <gtest/gtest.h>

#include "around_fixture.h"
#include "game/main_sparkles.h"

namespace riddle::test {
namespace {

const std::vector<int> kThresholds = {1,   10,  20,  30,  40,  50,  60,  70,  80,  90,  120,
                                      140, 160, 180, 200, 220, 240, 280, 325, 400, 1000};

TEST(RankRule, TableOfRiddleNumbers) {
    struct Row {
        int number, rank, level, levels, needed;
        double percent;
    };
    const Row rows[] = {
        {1, 0, 1, 9, 9, 11},         {9, 0, 9, 9, 1, 100},      {10, 1, 1, 10, 10, 10},
        {19, 1, 10, 10, 1, 100},     {90, 9, 1, 30, 30, 3},     {120, 10, 1, 20, 20, 5},
        {400, 19, 1, 600, 600, 0},   {404, 19, 5, 600, 596, 0}, {405, 19, 6, 600, 595, 1},
        {999, 19, 600, 600, 1, 100},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.number);
        const RankValues v = rankValuesFor(kThresholds, r.number, 1200);
        EXPECT_EQ(v.currentRank, r.rank);
        EXPECT_EQ(v.currentLevel, r.level);
        EXPECT_EQ(v.totalLevels, r.levels);
        EXPECT_EQ(v.nextLevelNeeded, r.levels);
        EXPECT_EQ(v.levelsNeeded, r.needed);
        EXPECT_EQ(v.rankBarScale, r.percent);
        EXPECT_EQ(v.currentObjectNo, r.number);
    }
}

TEST(RankRule, LastRankUsesTheRiddleCountAsItsEnd) {
    const RankValues v = rankValuesFor(kThresholds, 1100, 1200);
    EXPECT_EQ(v.currentRank, 20);
    EXPECT_EQ(v.nextObjectNoNeeded, 1200);
    EXPECT_EQ(v.totalLevels, 200);
    EXPECT_EQ(v.levelsNeeded, 100);

    // A category that ends at or before the last threshold: the rank is full, and no riddle
    // can count as a rank-up any more.
    const RankValues full = rankValuesFor(kThresholds, 1000, 1000);
    EXPECT_EQ(full.currentRank, 20);
    EXPECT_EQ(full.levelsNeeded, 0);
    EXPECT_EQ(full.rankBarScale, 100);
    EXPECT_GT(full.totalLevels, 0);

    // Past the last riddle (a completed category, 320 riddles): the bar shows riddle 320 and
    // its level, the same as on the last riddle, never one beyond the list.
    const RankValues last = rankValuesFor(kThresholds, 320, 320);
    const RankValues past = rankValuesFor(kThresholds, 321, 320);
    EXPECT_EQ(past.currentObjectNo, 320);
    EXPECT_EQ(past.currentLevel, last.currentLevel);
    EXPECT_EQ(past.currentRank, last.currentRank);
}

TEST(RankRule, NothingOrZeroStoredReadsAsRiddleOne) {
    EXPECT_EQ(rankValuesFor(kThresholds, 0, 320).currentObjectNo, 1);
    GameHarness h;
    App& app = h.startGame();
    app.db.updateScore(app.options.currentCategory, 0, true);
    getRankValues(app);
    EXPECT_EQ(app.options.currentObjectNo, 1);
    EXPECT_EQ(app.options.currentRank, 0);
    EXPECT_EQ(app.options.totalObjectsNo,
              static_cast<int>(app.contentMaster[app.options.currentCategory].size()));
}

TEST(TopBar, LeftSlotFollowsModeAndPanels) {
    GameHarness h;
    h.startGame();
    TopBar* bar = h.bar();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->currentMode, "mainmenu");
    EXPECT_EQ(bar->ib->alpha, 1);
    EXPECT_EQ(bar->backIcon->alpha, 0);
    EXPECT_EQ(bar->cb->alpha, 0);

    // A panel over the menu: only the close icon; closing brings the trophy back.
    bar->showCloseButton("test");
    EXPECT_EQ(bar->ib->alpha, 0);
    EXPECT_EQ(bar->backIcon->alpha, 0);
    EXPECT_EQ(bar->cb->alpha, 1);
    bar->hideCloseButton();
    EXPECT_EQ(bar->ib->alpha, 1);
    EXPECT_EQ(bar->cb->alpha, 0);

    h.pressPlay();
    EXPECT_EQ(bar->currentMode, "quiz");
    EXPECT_EQ(bar->backIcon->alpha, 1);
    EXPECT_EQ(bar->ib->alpha, 0);
    EXPECT_NEAR(bar->rb->y, bar->rb->shownY, 0.01);
    EXPECT_EQ(bar->rb->alpha, 1);

    bar->showCloseButton();
    EXPECT_EQ(bar->backIcon->alpha, 0);
    // A tap where the icons stand reaches only the close icon, and nothing is open: no-op.
    h.tap(*bar->cb);
    EXPECT_EQ(h.app->options.currentSlideType, "quiz");
    bar->hideCloseButton();
    EXPECT_EQ(bar->backIcon->alpha, 1);
    EXPECT_EQ(bar->ib->alpha, 0);
}

TEST(TopBar, CloseIconClosesWhicheverPanelIsOpen) {
    GameHarness h;
    App& app = h.startGame();
    // A hints menu stand-in in the pop-up layer.
    auto hints = std::make_shared<ModalPanel>();
    int closed = 0;
    hints->close = [&] {
        ++closed;
        app.options.coinsAlertShown = false;
        app.options.coinsAlert.reset();
        hints->removeSelf();
        h.bar()->hideCloseButton();
    };
    app.pg->insert(hints);
    app.options.coinsAlert = hints;
    app.options.coinsAlertShown = true;
    h.bar()->showCloseButton();
    h.tap(*h.bar()->cb);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(h.bar()->ib->alpha, 1);

    ASSERT_TRUE(createSettingsMenu(app));
    EXPECT_TRUE(app.options.infoShown);
    h.tap(*h.bar()->cb);
    EXPECT_FALSE(app.options.infoShown);
    EXPECT_FALSE(app.sg->info);
    EXPECT_FALSE(h.settings());
    EXPECT_EQ(closed, 1);
}

TEST(TopBar, BackReturnsToAFreshMenuAndHidesTheRankBar) {
    GameHarness h;
    App& app = h.startGame();
    auto oldMenu = app.mg->main;
    h.pressPlay();
    EXPECT_FALSE(oldMenu->exists());
    auto cat = app.mg->cat;
    ASSERT_TRUE(cat);
    h.back();
    EXPECT_EQ(app.options.currentSlideType, "mainmenu");
    EXPECT_FALSE(cat->exists());
    ASSERT_TRUE(h.menu());
    EXPECT_NEAR(h.menu()->x, 0, 0.01);
    EXPECT_EQ(h.bar()->currentMode, "mainmenu");
    EXPECT_EQ(h.bar()->rb->alpha, 0);
    EXPECT_EQ(h.bar()->backIcon->alpha, 0);
    // Back is not offered on the menu; pressing where it stood does nothing.
    auto menu = app.mg->main;
    h.tapAt(32, 25);
    h.advance(600);
    EXPECT_EQ(app.mg->main, menu);
}

TEST(TopBar, CoinCounterRedrawsOnEveryChange) {
    GameHarness h;
    App& app = h.startGame();
    auto* bar = h.bar();
    auto first = bar->coinGroup->coinText;
    ASSERT_TRUE(first);
    EXPECT_TRUE(h.showsText("100", bar));
    app.db.changeCoins(-2, true);
    EXPECT_FALSE(first->exists());
    EXPECT_TRUE(h.showsText("98", bar));
    auto pairOf = [&] { return bar->coinGroup->coinText->child(0); };
    const double twoDigitsLeft = pairOf()->contentBounds().xMin;
    app.db.changeCoins(4);  // 98 -> 102, with the reward toast
    EXPECT_TRUE(h.showsText("102", bar));
    // It pops in: from a fifth of its size, around its centre, to full size over 800 ms.
    auto popped = bar->coinGroup->coinText;
    EXPECT_DOUBLE_EQ(popped->xScale, 0.2);
    EXPECT_DOUBLE_EQ(popped->yScale, 0.2);
    EXPECT_EQ(popped->referencePoint(), engine::RefPoint::Center);
    h.advance(100);
    EXPECT_GT(popped->xScale, 0.3);
    EXPECT_DOUBLE_EQ(popped->xScale, popped->yScale);
    h.advance(700);
    EXPECT_DOUBLE_EQ(popped->xScale, 1);
    EXPECT_DOUBLE_EQ(popped->yScale, 1);
    h.advance(200);
    const double threeDigitsLeft = pairOf()->contentBounds().xMin;
    EXPECT_LT(threeDigitsLeft, twoDigitsLeft - 5);
    EXPECT_EQ(app.options.coinsAmount, 102);

    // A tap on the counter opens the hints menu.
    h.tap(*bar->coinGroup->plate);
    EXPECT_EQ(h.count("showCoinsAlert"), 1);
}

TEST(TopBar, StatusBoxTogglesAndHidesItself) {
    GameHarness h;
    App& app = h.startGame();
    app.db.updateScore(app.options.currentCategory, 12, true);
    h.pressPlay();
    h.bar()->updateRankBar();
    h.advance(1000);
    auto* rb = h.bar()->rb.get();
    h.tap(*rb->lvlListenerPlate);
    ASSERT_TRUE(rb->statusIsShown);
    ASSERT_TRUE(rb->status);
    h.advance(700);
    // "Riddle 12 of N" with the rank and levels filled in.
    EXPECT_TRUE(h.showsText("12", rb->status.get()));
    EXPECT_FALSE(h.showsText("XQUESTIONSX", rb->status.get()));
    EXPECT_FALSE(h.showsText("XRANKX", rb->status.get()));

    // A second tap on the area closes it in 200 ms.
    h.tap(*rb->lvlListenerPlate);
    h.advance(250);
    EXPECT_FALSE(rb->statusIsShown);
    EXPECT_FALSE(rb->status);

    // Left alone it fades out after 5 s and is gone by about 5.6 s.
    h.tap(*rb->lvlListenerPlate);
    ASSERT_TRUE(rb->statusIsShown);
    h.advance(5500);
    EXPECT_TRUE(rb->statusIsShown);
    h.advance(150);
    EXPECT_FALSE(rb->statusIsShown);
}

TEST(TopBar, UpdateRankBarRefreshesItsTextsInTurn) {
    GameHarness h;
    App& app = h.startGame();
    h.pressPlay();
    auto* rb = h.bar()->rb.get();
    auto rank = rb->ranktxt, bar = rb->lvltxt, number = rb->lvlNoTxt;
    app.db.updateScore(app.options.currentCategory, 10);
    h.bar()->updateRankBar();
    EXPECT_EQ(app.options.currentRank, 1);
    h.advance(199);
    EXPECT_EQ(rb->ranktxt, rank);
    h.advance(2);
    EXPECT_NE(rb->ranktxt, rank);
    EXPECT_EQ(rb->lvltxt, bar);
    h.advance(400);
    EXPECT_NE(rb->lvltxt, bar);
    EXPECT_EQ(rb->lvlNoTxt, number);
    h.advance(200);
    EXPECT_NE(rb->lvlNoTxt, number);
    EXPECT_TRUE(h.showsText(makeUppercase(app.lang.get("bar_rank_1")), rb));
    h.advance(1000);
    // 10 % of the fill.
    EXPECT_NEAR(rb->bar->fill->xScale, 0.10, 1e-6);
}

TEST(TopBar, EveryUpdateSweepsSparksAcrossTheRankBarFourPointsAboveItsMiddle) {
    GameHarness h;
    h.startGame();
    h.bar()->updateRankBar();
    auto* rb = h.bar()->rb.get();
    auto* swipe = dynamic_cast<SparkleSwipe*>(rb->sparks.get());
    ASSERT_TRUE(swipe);
    const auto plate = rb->plate->localTransform().apply(rb->plate->localBounds());
    EXPECT_NEAR(swipe->y, plate.centerY() - 4, 1e-9);
    EXPECT_NEAR(swipe->x, plate.centerX(), 1e-9);
    EXPECT_NEAR(swipe->opt.w, 1.4 * h.app->screenWidth, 1e-9);
    EXPECT_EQ(swipe->opt.h, 20);
    EXPECT_EQ(swipe->opt.sparklew, 100);
    EXPECT_EQ(swipe->opt.amount, 20);
    EXPECT_EQ(swipe->opt.time, 120);
    EXPECT_EQ(swipe->opt.anitime, 1200);
}

TEST(TopBar, EmptyFillAtZeroPercent) {
    GameHarness h;
    App& app = h.startGame();
    // A list long enough for riddle 400 (the bar shows no riddle beyond the list).
    auto& list = app.contentMaster[app.options.currentCategory];
    while (list.size() < 1200) list.push_back(list.front());
    app.db.updateScore(app.options.currentCategory, 400, true);
    h.bar()->updateRankBar();
    h.advance(1500);
    EXPECT_EQ(app.options.rankBarScale, 0);
    EXPECT_EQ(h.bar()->rb->bar->bar->alpha, 0);
    app.db.updateScore(app.options.currentCategory, 405);
    h.bar()->updateRankBar();
    h.advance(1500);
    EXPECT_EQ(h.bar()->rb->bar->bar->alpha, 1);
}

}  // namespace
}  // namespace riddle::test
