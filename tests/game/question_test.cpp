// The question screen: keyboard string, answer row, tapping, judging and the timeline of a
// right answer.

#include "play_fixture.h"

namespace riddle::test {
namespace {

using engine::utf8Chars;

RiddleEntry entry(const std::string& word, const std::string& letters = "qzxjkvbpyghmwfcludno") {
    return RiddleEntry{word, "What am I?", letters};
}

std::string sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    std::string s;
    for (auto& c : v) s += c;
    return s;
}

std::string keyboardLetters(const QuestionGroup& q) {
    std::vector<std::string> v;
    for (const auto& t : q.kb->tiles) v.push_back(t->value);
    return sorted(v);
}

struct KeyboardCase {
    std::string word, filler;
    int slots;
    std::string keyboard;  // sorted
    int correct, wrong;
};

TEST(QuestionScreen, KeyboardHoldsTheAnswerLettersAndTheFirstFillerLetters) {
    const KeyboardCase cases[] = {
        // Two words: the space has a slot but no tile; 9 letters + the first 5 filler letters.
        {"snow storm", "abcdefghijklmnopqrst", 10, sorted(utf8Chars("snowstormabcde")), 9, 5},
        // Exactly 14 letters: no filler at all.
        {"abcdefghijklmn", "opqrstuvwxyzab", 14, "abcdefghijklmn", 14, 0},
        // One "t" in the answer, two more at the head of the filler: three tiles, one correct.
        {"particle", "ttqzxyvwbbbbbbbbbbbb", 8, sorted(utf8Chars("particlettqzxy")), 8, 6},
        // Danish and Swedish letters are one slot and one tile each.
        {"blåbær", "øæåqwertyuiopasdfghj", 6, sorted(utf8Chars("blåbærøæåqwert")), 6, 8},
        // Punctuation is pre-filled and never on the keyboard.
        {"don't stop!", "abcdefghijklmnopqrst", 11, sorted(utf8Chars("dontstopabcdef")), 8, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        PlayHarness h;
        h.startGame();
        h.useRiddles("en", {entry(c.word, c.filler)});
        h.play();
        auto* q = h.question();
        ASSERT_TRUE(q);
        EXPECT_EQ(static_cast<int>(q->wc->letters.size()), c.slots);
        EXPECT_EQ(engine::utf8Length(q->letters), 14u);
        EXPECT_EQ(keyboardLetters(*q), c.keyboard);
        EXPECT_EQ(static_cast<int>(q->kb->correctTiles.size()), c.correct);
        EXPECT_EQ(static_cast<int>(q->kb->wrongLetters.size()), c.wrong);
        for (const auto& slot : q->wc->letters) {
            // Removable characters stand in invisible, filled slots from the start.
            EXPECT_EQ(slot->isRemovable, !slot->isVisible);
            EXPECT_EQ(slot->isRemovable, !slot->isEmpty);
        }
    }
}

TEST(QuestionScreen, SurplusCopiesOfAnAnswerLetterAreWrongTiles) {
    PlayHarness h;
    h.startGame();
    h.useRiddles("en", {entry("particle", "ttqzxyvwbbbbbbbbbbbb")});
    h.play();
    auto ts = h.keys("t");
    ASSERT_EQ(ts.size(), 3u);
    // The first "t" in keyboard order claims the answer's "t".
    EXPECT_TRUE(ts[0]->isCorrect);
    EXPECT_FALSE(ts[1]->isCorrect);
    EXPECT_FALSE(ts[2]->isCorrect);
}

struct LayoutCase {
    const char* device;
    bool ads;
    double riddle, side, row, hints, keyboardBottom;
};

TEST(QuestionScreen, LayoutFollowsTheScreenShapeAndTheAds) {
    const LayoutCase cases[] = {
        {"iphone5", false, 190, 190, 380, 434, 560},      {"iphone5", true, 210, 210, 390, 440, 560},
        {"iphone4", false, 182, 186, 390, 440, 560},      {"iphone4", true, 210, 210, 384, 436, 550},
        {"android-phone", true, 210, 210, 384, 436, 550}, {"ipad", false, 182, 186, 390, 440, 560},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.device) + (c.ads ? " ads" : " no ads"));
        PlayHarness h;
        h.profile = testkit::profile(c.device);
        h.startGame(c.ads);
        h.play();
        auto* q = h.question();
        ASSERT_TRUE(q);
        ASSERT_GT(q->riddle.size(), 60u);
        EXPECT_DOUBLE_EQ(q->riddleText->y, c.riddle);
        // A long riddle (the first English one) stays clear of the top bar's rank bar.
        const double barBottom = 88 * (h.app->isTall ? 1 : h.app->options.regularIphoneScale);
        EXPECT_GT(q->riddleText->contentBounds().yMin, barBottom);
        EXPECT_DOUBLE_EQ(q->hg->shopBtn->y, c.side);
        EXPECT_DOUBLE_EQ(q->hg->freeBtn->y, c.side);
        EXPECT_DOUBLE_EQ(q->wc->y, c.row);
        for (auto& [type, b] : q->hg->hintButtons) EXPECT_DOUBLE_EQ(b->y, c.hints) << type;
        double bottom = 0;
        for (const auto& t : q->kb->tiles) bottom = std::max(bottom, t->y + 22);
        EXPECT_DOUBLE_EQ(bottom, c.keyboardBottom);
        // Two rows of seven, 44 across and 46 down.
        EXPECT_DOUBLE_EQ(q->kb->tiles[1]->x - q->kb->tiles[0]->x, 44);
        EXPECT_DOUBLE_EQ(q->kb->tiles[7]->y - q->kb->tiles[0]->y, 46);
    }
}

TEST(QuestionScreen, TappingFillsTheLeftmostEmptySlotAndATapOnAPlacedTileSendsItBack) {
    PlayHarness h;
    h.startGame();
    h.useRiddles("en", {entry("cat")});
    h.play();
    auto* q = h.question();
    h.spell("ca");
    EXPECT_EQ(h.row(), "ca_");
    auto c = q->wc->letters[0]->childTile;
    ASSERT_TRUE(c);
    // Placed tiles stay within their slots: neighbours never overlap.
    auto a = q->wc->letters[1]->childTile;
    ASSERT_TRUE(a);
    h.advance(500);  // their pop has ended
    EXPECT_LE(c->contentBounds().width(), q->wc->letters[0]->contentBounds().width() + 1e-6);
    EXPECT_LE(c->contentBounds().xMax, a->contentBounds().xMin + 1e-6);
    auto key = std::dynamic_pointer_cast<KeyTile>(c->originalTile.lock());
    ASSERT_TRUE(key);
    EXPECT_FALSE(key->isVisible);

    h.tap(*c);
    EXPECT_EQ(h.row(), "_a_");
    EXPECT_TRUE(key->isVisible);
    EXPECT_EQ(h.soundCount("tileback"), 1);
    // The next tap goes to the leftmost gap.
    h.spell("t");
    EXPECT_EQ(h.row(), "ta_");
}

TEST(QuestionScreen, AWrongRowFlashesRedAndBlocksTheKeyboardUntilATileGoesBack) {
    PlayHarness h;
    h.startGame();
    h.useRiddles("en", {entry("cat")});
    h.play();
    auto* q = h.question();
    h.spell("act");
    EXPECT_EQ(h.row(), "act");
    EXPECT_FALSE(q->canAddLetters);
    EXPECT_TRUE(q->canPressButtons);
    EXPECT_TRUE(h.sent("game_wrongWord"));
    EXPECT_EQ(h.soundCount("wrong_word"), 1);
    EXPECT_TRUE(testkit::find(*q, "word_wrong"));
    // Nothing is stored.
    EXPECT_EQ(h.app->db.getScore("en"), 1);

    // The red wave: slot i (from 1) of 3 lights over [40 i - 1, 40 i + 79] and goes out over
    // [120 + 40 i - 1, 120 + 40 i + 79].
    auto red = [&](int i) { return q->wc->letters[i]->childTile->redTile->alpha; };
    EXPECT_DOUBLE_EQ(red(0), 0);
    h.advance(119);
    EXPECT_DOUBLE_EQ(red(0), 1);
    EXPECT_LT(red(1), 1);
    EXPECT_DOUBLE_EQ(red(2), 0);
    h.advance(40);  // 159
    EXPECT_DOUBLE_EQ(red(1), 1);
    h.advance(40);  // 199
    EXPECT_DOUBLE_EQ(red(2), 1);
    EXPECT_LT(red(0), 1);  // going out since 159
    h.advance(400);        // 599
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(red(i), 0);
    // The caption lives 800 ms.
    EXPECT_TRUE(testkit::find(*q, "word_wrong"));
    h.advance(201);
    EXPECT_FALSE(testkit::find(*q, "word_wrong"));

    // A blocked keyboard ignores taps.
    auto spare = h.keys("q");
    ASSERT_FALSE(spare.empty());
    h.tap(*spare[0]);
    EXPECT_TRUE(spare[0]->isVisible);
    EXPECT_EQ(h.row(), "act");

    // Taking a tile back reopens it; the right letters then win.
    h.tap(*q->wc->letters[0]->childTile);
    h.tap(*q->wc->letters[1]->childTile);
    EXPECT_TRUE(q->canAddLetters);
    h.spell("ca");
    EXPECT_EQ(h.row(), "cat");
    EXPECT_TRUE(q->hasWon);
    EXPECT_EQ(h.app->db.getScore("en"), 2);
}

TEST(QuestionScreen, FixedTilesIgnoreTouches) {
    PlayHarness h;
    h.startGame();
    h.useRiddles("en", {entry("ok, go")});
    h.play();
    auto* q = h.question();
    auto comma = q->wc->letters[2]->childTile;
    ASSERT_TRUE(comma);
    EXPECT_TRUE(comma->fixed);
    EXPECT_EQ(comma->tile->name, "images/tile_orange.png");
    h.tap(*comma);
    EXPECT_FALSE(q->wc->letters[2]->isEmpty);
    EXPECT_EQ(h.row(), "__, __");
}

TEST(QuestionScreen, ARightAnswerRunsItsTimeline) {
    PlayHarness h;
    h.startGame(true);
    // Riddle 4 (so the image promotion is asked for), answer of n = 7 characters.
    h.useRiddles("en", {entry("aaa"), entry("bbb"), entry("ccc"), entry("giraffe"), entry("zebra")});
    h.app->db.updateScore("en", 4);
    h.app->logged = true;
    h.app->db.unlock("fb_showedbetweenscreen");
    h.app->options.currentQuestionShownAmount = 4;  // this answer is the fifth
    h.play();
    auto* q = h.question();
    ASSERT_EQ(q->number, 4);
    EXPECT_EQ(h.hooks.count("preLoadInterstitial"), 1);

    h.solve();
    const double t0 = h.app->runtime.now();
    auto since = [&](const std::string& name) {
        auto& v = h.hooks.at[name];
        return v.empty() ? -1.0 : v.back() - t0;
    };
    // At once: progress, event, sound, rank bar, gates, caption and green wave.
    EXPECT_EQ(h.app->db.getScore("en"), 5);
    EXPECT_EQ(h.app->db.getCompletedScore("en"), 5);
    EXPECT_EQ(h.app->db.getBonusCompletedScore("en"), 5);
    EXPECT_TRUE(h.sent("game_wonWord"));
    EXPECT_EQ(h.soundCount("correct_word"), 1);
    EXPECT_EQ(h.hooks.count("updateRankBar"), 1);
    EXPECT_FALSE(q->canPressButtons);
    EXPECT_FALSE(q->canAddLetters);
    EXPECT_TRUE(testkit::find(*q, "word_correct"));

    h.advance(299);
    EXPECT_EQ(h.hooks.count("postScore"), 0);
    h.advance(1);
    EXPECT_EQ(since("postScore"), 300);
    EXPECT_EQ(h.hooks.last("postScore"), "5");
    h.advance(200);  // 500: the counter step finds the fifth answer
    EXPECT_EQ(h.app->options.currentQuestionShownAmount, 0);
    h.advance(499);
    EXPECT_EQ(h.soundCount("win_screen"), 0);
    h.advance(1);  // 1000
    EXPECT_EQ(h.soundCount("win_screen"), 1);
    h.advance(40 * 7 + 800 - 1000 - 1);
    EXPECT_EQ(h.hooks.count("showWinGroup"), 0);
    h.advance(1);  // 40 n + 800
    EXPECT_EQ(since("showWinGroup"), 1080);
    h.advance(2500 - 1080 - 1);
    EXPECT_EQ(h.hooks.count("displayPromo"), 0);
    h.advance(1);  // 2500
    EXPECT_EQ(since("displayPromo"), 2500);
    h.advance(499);
    EXPECT_EQ(h.hooks.count("showInterstitial"), 0);
    h.advance(1);  // 3000
    EXPECT_EQ(since("showInterstitial"), 3000);
    EXPECT_EQ(h.hooks.count("showWinGroup"), 1);
    // The clue flags are cleared (they were never set) and the row judges no more.
    EXPECT_FALSE(h.app->db.isUnlocked("clue_en"));
}

TEST(QuestionScreen, WithoutAdsNoPreloadNoCounterAndNoPromotion) {
    PlayHarness h;
    h.startGame(false);
    h.useRiddles("en", {entry("aaa"), entry("bbb"), entry("ccc"), entry("horse")});
    h.app->db.updateScore("en", 4);
    h.app->options.currentQuestionShownAmount = 4;
    h.play();
    h.solve();
    h.advance(4000);
    EXPECT_EQ(h.hooks.count("preLoadInterstitial"), 0);
    EXPECT_EQ(h.hooks.count("showInterstitial"), 0);
    EXPECT_EQ(h.hooks.count("displayPromo"), 0);
    EXPECT_EQ(h.app->options.currentQuestionShownAmount, 4);
    EXPECT_EQ(h.hooks.count("showWinGroup"), 1);
}

TEST(QuestionScreen, InterstitialPacingCountsRightAnswersAndEarlyRiddlesAskNoPromotion) {
    PlayHarness h;
    h.startGame(true);
    std::vector<RiddleEntry> list;
    for (int i = 0; i < 7; ++i) list.push_back(entry("ab"));
    h.useRiddles("en", list);
    h.play();
    std::vector<int> counters;
    for (int i = 0; i < 6; ++i) {
        h.solve();
        h.advance(3100);
        counters.push_back(h.app->options.currentQuestionShownAmount);
        h.app->options.nextQuestion();
        h.advance(600);
    }
    EXPECT_EQ(counters, (std::vector<int>{1, 2, 3, 4, 0, 1}));
    EXPECT_EQ(h.hooks.count("showInterstitial"), 1);
    // Preloaded by the screen of the fifth answer only.
    EXPECT_EQ(h.hooks.count("preLoadInterstitial"), 1);
    // Riddles 4, 5 and 6 asked for the promotion; 1 to 3 did not.
    EXPECT_EQ(h.hooks.count("displayPromo"), 3);
}

TEST(QuestionScreen, TheSharingPanelComesOnceAndPostsOnlyFromItsButton) {
    PlayHarness h;
    h.startGame();
    h.useRiddles("en", {entry("cat"), entry("dog")});
    h.app->logged = true;
    h.play();
    h.solve();
    auto* q = h.question();
    h.advance(40 * 3 + 899);
    EXPECT_FALSE(q->fbBetween);
    h.advance(1);
    ASSERT_TRUE(q->fbBetween);
    h.advance(1000);
    EXPECT_EQ(h.hooks.count("postScore"), 0);
    auto* button = testkit::find(*q->fbBetween, "facebookButton");
    ASSERT_TRUE(button);
    h.tap(*button);
    EXPECT_FALSE(q->fbBetween->exists());
    EXPECT_TRUE(h.app->db.isUnlocked("fb_showedbetweenscreen"));
    h.advance(300);
    EXPECT_EQ(h.hooks.last("postScore"), "2");

    // The next right answer posts after 300 ms without a panel.
    h.app->options.nextQuestion();
    h.advance(600);
    h.solve();
    h.advance(2000);
    EXPECT_FALSE(h.question()->fbBetween);
    EXPECT_EQ(h.hooks.count("postScore"), 2);
    EXPECT_EQ(h.hooks.last("postScore"), "3");
}

TEST(QuestionScreen, GoingBackBeforeTheWinOverlayKeepsTheRiddleSolvedAndOpensNothing) {
    PlayHarness h;
    h.startGame();
    h.useRiddles("en", {entry("cat"), entry("dog")});
    h.app->logged = true;
    h.play();
    h.solve();
    h.advance(500);
    // What the top bar's back icon does.
    h.app->options.currentSlideType = "mainmenu";
    animateSlides(*h.app, h.app->mg->cat, nullptr, "right");
    h.advance(600);
    h.advance(2000);
    EXPECT_EQ(h.hooks.count("showWinGroup"), 0);
    EXPECT_EQ(h.app->db.getScore("en"), 2);
}

TEST(QuestionScreen, RiddleTextWrapsNarrowerInEnglishThanInDanish) {
    for (const char* lang : {"en", "da"}) {
        SCOPED_TRACE(lang);
        PlayHarness h;
        h.profile = testkit::profile("iphone5", lang);
        h.startGame();
        ASSERT_EQ(h.app->language, lang);
        h.play();
        auto* q = h.question();
        const auto b = q->riddleText->contentBounds();
        const double limit = std::string(lang) == "en" ? 140 : 200;
        EXPECT_LE(b.width(), limit + 0.01);
        EXPECT_LE(b.height(), 200 + 0.01);
    }
}

TEST(QuestionScreen, LevelBadgeShowsTheNumberAndPopsAfter400ms) {
    PlayHarness h;
    App& app = h.startGame(false);
    ShowCategoryOptions opt;
    opt.category = app.options.currentCategory;
    auto cat = showCategory(app, opt);
    app.mg->cat = cat;
    app.mg->insert(cat);
    auto* q = h.question();
    ASSERT_TRUE(q && q->lvl);
    auto& lvl = *q->lvl;
    EXPECT_DOUBLE_EQ(lvl.y, -80);
    // Transparent at first, at its own size.
    h.advance(399);
    EXPECT_DOUBLE_EQ(lvl.alpha, 0);
    EXPECT_DOUBLE_EQ(lvl.xScale, 1);
    // At 400 ms it is made opaque and pops: from a fifth of its size to full size over 800 ms.
    h.advance(1);
    EXPECT_DOUBLE_EQ(lvl.alpha, 1);
    EXPECT_DOUBLE_EQ(lvl.xScale, 0.2);
    EXPECT_DOUBLE_EQ(lvl.yScale, 0.2);
    h.advance(100);
    EXPECT_GT(lvl.xScale, 0.3);
    h.advance(700);
    EXPECT_DOUBLE_EQ(lvl.xScale, 1);
    EXPECT_DOUBLE_EQ(lvl.yScale, 1);
    EXPECT_DOUBLE_EQ(lvl.y, -80);
    EXPECT_TRUE(testkit::findText(*q->lvl, "1"));
}

TEST(QuestionScreen, DanishAndSwedishLettersAreOneTileAndOneSlotAndWinByTapping) {
    for (const char* word : {"blåbær", "smörgås"}) {
        SCOPED_TRACE(word);
        PlayHarness h;
        h.startGame();
        h.useRiddles("en", {entry(word, "qzxjkvbpyghmwfcludno")});
        h.play();
        auto* q = h.question();
        const auto chars = utf8Chars(word);
        ASSERT_EQ(q->wc->letters.size(), chars.size());
        // Upper case on the tiles, UTF-8 aware.
        bool upper = false;
        for (const auto& t : q->kb->tiles) upper |= t->letter->text() == "Å";
        EXPECT_TRUE(upper);
        h.spell(word);
        EXPECT_EQ(h.row(), word);
        EXPECT_TRUE(q->hasWon);
        EXPECT_EQ(h.app->db.getScore("en"), 2);
    }
}

}  // namespace
}  // namespace riddle::test
