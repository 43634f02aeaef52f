// Bomb, reveal and key on the question screen, their prices, the side buttons, the badge and
// the hint popper.

#include "play_fixture.h"

namespace riddle::test {
namespace {

RiddleEntry entry(const std::string& word, const std::string& letters = "qzxjkvbpyghmwfcludno") {
    return RiddleEntry{word, "What am I?", letters};
}

struct HintsHarness : PlayHarness {
    QuestionGroup* q = nullptr;
    void begin(const RiddleEntry& e, long long coins = 1000) {
        startGame();
        useRiddles("en", {e, entry("next")});
        app->db.changeCoins(coins - app->db.getCoins(), true);
        play();
        q = question();
    }
    std::shared_ptr<HintButton> hint(const std::string& type) { return q->hg->hintButtons.at(type); }
    long long coins() { return app->db.getCoins(); }
    int visibleKeys() {
        int n = 0;
        for (const auto& t : q->kb->tiles) n += t->isVisible;
        return n;
    }
    // A visible wrong tile of the keyboard.
    std::shared_ptr<KeyTile> wrongKey() {
        for (const auto& t : q->kb->tiles)
            if (!t->isCorrect && t->isVisible) return t;
        return nullptr;
    }
};

TEST(Hints, BombPriceIsExactlyTheBalanceItNeeds) {
    struct Case {
        long long coins;
        bool works;
    };
    for (const Case c : {Case{79, true}, Case{78, false}}) {
        SCOPED_TRACE(c.coins);
        HintsHarness h;
        h.begin(entry("cat"), c.coins);
        h.tap(*h.hint("bomb"));
        if (c.works) {
            EXPECT_EQ(h.coins(), 0);
            EXPECT_EQ(h.app->options.coinsAmount, 0);
            EXPECT_EQ(h.visibleKeys(), 14 - 3);
            EXPECT_EQ(h.hooks.count("showBuyMenu"), 0);
            EXPECT_TRUE(h.sent("hint_bomb"));
        } else {
            EXPECT_EQ(h.coins(), 78);
            EXPECT_EQ(h.visibleKeys(), 14);
            EXPECT_EQ(h.hooks.last("showBuyMenu"), "bombhint");
        }
    }
}

TEST(Hints, RevealShortOfCoinsOpensTheHintsMenu) {
    HintsHarness h;
    h.begin(entry("cat"), 68);
    h.tap(*h.hint("reveal"));
    EXPECT_EQ(h.coins(), 68);
    EXPECT_EQ(h.row(), "___");
    EXPECT_EQ(h.hooks.last("showBuyMenu"), "revealhint");
}

TEST(Hints, ABombWithTwoWrongTilesLeftTakesBothChargesFullyAndHidesItself) {
    HintsHarness h;
    h.begin(entry("abcdefghijkl", "xyqqqqqqqqqqqqqqqqqq"));  // 12 letters + 2 wrong tiles
    ASSERT_EQ(h.q->kb->wrongLetters.size(), 2u);
    h.tap(*h.hint("bomb"));
    EXPECT_EQ(h.coins(), 1000 - 79);
    EXPECT_TRUE(h.q->kb->wrongLetters.empty());
    EXPECT_EQ(h.visibleKeys(), 12);
    EXPECT_FALSE(h.hint("bomb")->isVisible);
}

TEST(Hints, ABombTakesAPlacedWrongTileOutOfTheRowForGood) {
    HintsHarness h;
    h.begin(entry("abcdefghijkl", "xyqqqqqqqqqqqqqqqqqq"));
    auto x = h.wrongKey();
    ASSERT_TRUE(x);
    h.tap(*x);
    EXPECT_FALSE(h.q->wc->letters[0]->isEmpty);
    h.tap(*h.hint("bomb"));
    EXPECT_TRUE(h.q->wc->letters[0]->isEmpty);
    EXPECT_FALSE(x->isVisible);
    EXPECT_TRUE(h.q->canAddLetters);
    EXPECT_EQ(h.row(), "____________");
}

TEST(Hints, ASurplusTileInARightSlotCountsAsWrong) {
    HintsHarness h;
    // One "t" in the answer, two more in the filler: the two surplus ones are the wrong tiles.
    h.begin(entry("particle", "ttqzxyvwbbbbbbbbbbbb"));
    auto ts = h.keys("t");
    ASSERT_EQ(ts.size(), 3u);
    // Place a surplus "t" on the answer's "t" slot (position 3).
    h.spell("par");
    h.tap(*ts[2]);
    EXPECT_EQ(h.row(), "part____");
    h.app->db.changeCoins(10000, true);
    // Bombs until every wrong tile is gone: the surplus "t" leaves the right slot.
    h.tap(*h.hint("bomb"));
    h.tap(*h.hint("bomb"));
    EXPECT_TRUE(h.q->kb->wrongLetters.empty());
    EXPECT_EQ(h.row(), "par_____");
    EXPECT_TRUE(ts[0]->isVisible);  // the correct "t" stays available
}

TEST(Hints, WithNoWrongTileTheBombShowsButChargesAndRemovesNothing) {
    HintsHarness h;
    h.begin(entry("abcdefghijklmn"));
    EXPECT_TRUE(h.hint("bomb")->isVisible);
    h.tap(*h.hint("bomb"));
    EXPECT_EQ(h.coins(), 1000);
    EXPECT_EQ(h.visibleKeys(), 14);
    EXPECT_TRUE(h.sent("hint_bomb"));
}

TEST(Hints, ARevealMovesAMisplacedCorrectTileToItsSlotAsAFixedTile) {
    HintsHarness h;
    h.begin(entry("ab", "qzxjkvcpyghmwfrstudn"));
    // Only "a" and "b" are correct; the reveal takes the last entry of the shuffled list.
    auto target = h.q->kb->correctTiles.back();
    const std::string other = target->value == "a" ? "b" : "a";
    // The target tile goes to slot 0 (wrong for "b"); or for "a", put "b" first.
    if (target->value == "a") {
        h.spell("b");
        h.tap(*target);
        EXPECT_EQ(h.row(), "ba");
    } else {
        h.tap(*target);
        EXPECT_EQ(h.row(), "b_");
    }
    h.tap(*h.hint("reveal"));
    EXPECT_EQ(h.coins(), 1000 - 69);
    EXPECT_EQ(h.soundCount("reveal_letter"), 1);
    const int pos = target->value == "a" ? 0 : 1;
    auto placed = h.q->wc->letters[pos]->childTile;
    ASSERT_TRUE(placed);
    EXPECT_TRUE(placed->fixed);
    EXPECT_EQ(placed->tile->name, "images/tile_orange.png");
    EXPECT_EQ(placed->value, target->value);
    EXPECT_FALSE(target->isVisible);
    EXPECT_TRUE(h.q->wc->letters[pos]->isUsedBySpecial);
    // The tile that stood there went back to the keyboard.
    EXPECT_EQ(h.keys(other).size(), 1u);
    EXPECT_EQ(h.row(), pos == 0 ? std::string(target->value) + "_" : "_" + target->value);
}

TEST(Hints, ARevealOnAFullWrongRowIsJudgedAgainAtOnce) {
    HintsHarness h;
    h.begin(entry("ab", "xqzzzzzzzzzzzzzzzzzz"));
    // "ab" with one wrong letter in the last slot that the reveal will fix.
    auto reveal = h.q->kb->correctTiles.back();
    if (reveal->value == "b") {
        h.spell("ax");
    } else {
        h.spell("x");
        h.spell("b");
    }
    EXPECT_FALSE(h.q->canAddLetters);
    EXPECT_TRUE(h.sent("game_wrongWord"));
    h.tap(*h.hint("reveal"));
    EXPECT_EQ(h.row(), "ab");
    EXPECT_TRUE(h.q->hasWon);
    EXPECT_EQ(h.app->db.getScore("en"), 2);
}

TEST(Hints, TheKeyAfterTwoRevealsPlacesOnlyTheRestAndWinsOnceWithoutARedWave) {
    HintsHarness h;
    h.begin(entry("lemon"));
    h.tap(*h.hint("reveal"));
    h.tap(*h.hint("reveal"));
    EXPECT_EQ(h.coins(), 1000 - 2 * 69);
    // The player fills every other slot but one, some of them wrongly.
    std::vector<std::shared_ptr<KeyTile>> wrong;
    for (const auto& t : h.q->kb->tiles)
        if (!t->isCorrect && t->isVisible && wrong.size() < 2) wrong.push_back(t);
    for (auto& t : wrong) h.tap(*t);
    int empty = 0;
    for (const auto& s : h.q->wc->letters) empty += s->isEmpty;
    ASSERT_EQ(empty, 1);

    h.tap(*h.hint("key"));
    EXPECT_EQ(h.row(), "lemon");
    EXPECT_TRUE(h.q->hasWon);
    EXPECT_FALSE(h.hint("key")->isVisible);
    EXPECT_EQ(h.coins(), 1000 - 2 * 69 + 3);  // the key is free; the level bonus is stored with the win
    EXPECT_FALSE(h.sent("game_wrongWord"));
    EXPECT_EQ(std::count(h.events().begin(), h.events().end(), "game_wonWord"), 1);
    for (const auto& s : h.q->wc->letters) EXPECT_TRUE(s->childTile->fixed);
    // The wrong tiles went back to the keyboard.
    for (auto& t : wrong) EXPECT_TRUE(t->isVisible);
    // The reward toast of the key.
    auto* toast = testkit::find(h.app->runtime.stage(), "purchasePopup");
    ASSERT_TRUE(toast);
    EXPECT_EQ(static_cast<PurchasePopup*>(toast)->type, "key");
}

TEST(Hints, AfterARightAnswerHintsTakeNoTouches) {
    HintsHarness h;
    h.begin(entry("cat"));
    h.solve();
    const auto coins = h.coins();  // the level bonus is stored with the win
    h.tap(*h.hint("bomb"));
    h.tap(*h.hint("reveal"));
    h.tap(*h.hint("key"));
    EXPECT_EQ(h.coins(), coins);
    EXPECT_TRUE(h.hint("key")->isVisible);
    EXPECT_FALSE(h.sent("hint_bomb"));
}

TEST(Hints, SideButtonsOpenTheHintsMenuAgainAndAgainEvenAfterTheWin) {
    HintsHarness h;
    h.begin(entry("cat"));
    h.tap(*h.q->hg->shopBtn);
    EXPECT_EQ(h.hooks.last("showCoinsAlert"), "gamescreen_shop");
    h.tap(*h.q->hg->freeBtn);
    EXPECT_EQ(h.hooks.last("showCoinsAlert"), "gamescreen_free");
    h.solve();
    h.tap(*h.q->hg->freeBtn);
    EXPECT_EQ(h.hooks.count("showCoinsAlert"), 3);
    // The free button sits at the left edge, mirrored; the shop button at the right edge.
    EXPECT_NEAR(h.q->hg->freeBtn->contentBounds().xMin, 0, 0.01);
    EXPECT_NEAR(h.q->hg->shopBtn->contentBounds().xMax, 320, 0.01);
    EXPECT_DOUBLE_EQ(h.q->hg->freeBtn->img->xScale, -1);
}

TEST(Hints, TheBadgeShowsTheCountOfFreeBonusActionsZeroIncluded) {
    for (std::optional<int> count : {std::optional<int>{}, std::optional<int>{0}, std::optional<int>{3}}) {
        SCOPED_TRACE(count ? std::to_string(*count) : "unset");
        PlayHarness h;
        h.startGame(false);
        h.app->options.bonusActionsAvailable = count;
        h.play();
        auto& hg = *h.question()->hg;
        if (!count) {
            EXPECT_FALSE(hg.pingCircle);
            EXPECT_FALSE(engine::exists(h.app->options.bonusActionsAvailableCircle));
            continue;
        }
        ASSERT_TRUE(hg.pingCircle);
        EXPECT_EQ(hg.pingCircle->txt->text(), std::to_string(*count));
        EXPECT_TRUE(engine::exists(h.app->options.bonusActionsAvailableCircle));
        // On the free button's top right corner.
        const auto b = hg.freeBtn->img->contentBounds();
        EXPECT_NEAR(hg.pingCircle->contentBounds().centerX(), b.xMax - 4, 0.01);
        EXPECT_NEAR(hg.pingCircle->contentBounds().centerY(), b.yMin + 8, 0.01);
    }
}

TEST(Hints, ThePopperPopsTheButtonsEverySevenSecondsUntilTheMainMenu) {
    HintsHarness h;
    h.begin(entry("cat"));
    const double start = h.app->runtime.now() - 600;  // the screen was built before the slide
    auto key = h.hint("key");
    auto bomb = h.hint("bomb");
    h.advance(start + 7000 - h.app->runtime.now());
    EXPECT_DOUBLE_EQ(key->xScale, 0.2);  // popped now
    EXPECT_DOUBLE_EQ(bomb->xScale, 1);   // 200 ms later
    h.advance(200);
    EXPECT_DOUBLE_EQ(bomb->xScale, 0.2);
    h.advance(1000);
    EXPECT_DOUBLE_EQ(key->xScale, 1);

    h.app->options.currentSlideType = "mainmenu";
    h.advance(6000);  // the tick at 14 s cancels the popper
    EXPECT_FALSE(h.app->runtime.timers().active(h.app->options.hintpopper));
    EXPECT_DOUBLE_EQ(key->xScale, 1);
}

TEST(Hints, ANewCategoryCancelsTheOldPopper) {
    HintsHarness h;
    h.begin(entry("cat"));
    const auto old = h.app->options.hintpopper;
    ASSERT_TRUE(h.app->runtime.timers().active(old));
    h.play();
    EXPECT_FALSE(h.app->runtime.timers().active(old));
    EXPECT_TRUE(h.app->runtime.timers().active(h.app->options.hintpopper));
}

TEST(Hints, LabelsShowThePricesAndTheKeysText) {
    HintsHarness h;
    h.begin(entry("cat"));
    auto label = [&](const std::string& type) {
        const auto all = testkit::texts(*h.hint(type)->label);
        return all.empty() ? std::string() : all.back();
    };
    EXPECT_EQ(label("reveal"), "69");
    EXPECT_EQ(label("bomb"), "79");
    EXPECT_EQ(label("key"), h.app->lang.get("hints_skiplevel"));
    // Key left, reveal in the middle, bomb right.
    EXPECT_DOUBLE_EQ(h.hint("key")->x, 58);
    EXPECT_DOUBLE_EQ(h.hint("reveal")->x, 160);
    EXPECT_DOUBLE_EQ(h.hint("bomb")->x, 320 - 54);
    for (const char* type : {"key", "reveal", "bomb"})
        EXPECT_LE(h.hint(type)->label->contentBounds().width(), 50.01) << type;
}

}  // namespace
}  // namespace riddle::test
