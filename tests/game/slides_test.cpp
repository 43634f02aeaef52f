// The slide transition, the reward toast and the sparkle effects.

#include "framework/k_general.h"
#include "game/main_sparkles.h"
#include "play_fixture.h"
#include "support/harness.h"

namespace riddle::test {
namespace {

using testkit::texts;

// Compares whole texts, so "X" matches only a label that reads exactly "X", not a word containing
// it.
bool has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

TEST(Slides, ForwardWithoutAnOldScreenMovesTheNewOneInAndNeverCallsDone) {
    PlayHarness h;
    App& a = h.startGame();
    auto g = engine::newGroup(&a.runtime.stage());
    engine::newRect(g.get(), 160, 284, 320, 568);
    bool done = false;
    // With no old screen there is nothing to move off and remove, and the callback is tied to that
    // removal. A caller must not rely on it here.
    animateSlides(a, nullptr, g, "left", [&] { done = true; });
    // The start position, one screen width to the right, is set by the call itself before any time
    // passes.
    EXPECT_DOUBLE_EQ(g->x, 320);
    h.advance(500);
    EXPECT_DOUBLE_EQ(g->x, 0);
    // Well past the 500 ms slide, so the callback is shown to be absent and not merely late.
    h.advance(1000);
    EXPECT_FALSE(done);
}

TEST(Slides, BackMovesTheOldCentreOffToTheRightAndRemovesIt) {
    PlayHarness h;
    App& a = h.startGame();
    auto oldG = engine::newGroup(&a.runtime.stage());
    engine::newRect(oldG.get(), 160, 284, 320, 568);
    auto newG = engine::newGroup(&a.runtime.stage());
    bool removedFirst = false;
    int done = 0;
    animateSlides(a, oldG, newG, "right", [&] {
        // Recorded inside the callback, because the order matters: the old screen must already be
        // gone when the caller goes on.
        removedFirst = !oldG->exists();
        ++done;
    });
    EXPECT_DOUBLE_EQ(oldG->x, 160);  // its centre, at the screen's centre
    EXPECT_DOUBLE_EQ(newG->x, -320);
    h.advance(250);
    // Halfway only the direction is checked, which leaves the easing curve free.
    EXPECT_GT(oldG->x, 160);
    h.advance(250);
    // From 160 the old centre travels 480 points to 640, so a 320 point wide screen ends with its
    // left edge at 480, beyond the right border.
    EXPECT_DOUBLE_EQ(oldG->x, 640);
    EXPECT_DOUBLE_EQ(newG->x, 0);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(removedFirst);
    // Any direction other than "right" goes forward.
    auto third = engine::newGroup(&a.runtime.stage());
    animateSlides(a, newG, third, "sideways");
    EXPECT_DOUBLE_EQ(third->x, 320);
    h.advance(500);
    EXPECT_DOUBLE_EQ(newG->x, -320);
}

TEST(RewardToast, ShowsIconAmountAndCaptionByType) {
    // amount is what the caller passes and showsAmount what must be seen: a missing amount and an
    // amount of 0 both show no number. Only "key" has a caption of its own.
    struct Case {
        std::string type;
        std::optional<double> amount;
        bool showsAmount;
        std::string captionKey;
    };
    const Case cases[] = {
        {"key", std::nullopt, false, "purchased_key"},
        {"bomb", 2, true, "purchased_coins"},
        {"coins", 25, true, "purchased_coins"},
        {"reveal", 0, false, "purchased_coins"},
        {"coins", std::nullopt, false, "purchased_coins"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // A new game for each row, so no toast of an earlier row is on the stage.
        PlayHarness h;
        App& a = h.startGame();
        auto t = showPurchasePopup(a, c.type, c.amount);
        EXPECT_EQ(t->parent(), &a.runtime.stage());
        EXPECT_EQ(t->img->name, "images/purchased_" + c.type + ".png");
        auto words = texts(*t);
        EXPECT_EQ(has(words, "X"), c.showsAmount);
        if (c.showsAmount) {
            EXPECT_TRUE(has(words, t->amount));
            // The icon moves 30 points left of the centre to make room for the "X" and the number.
            EXPECT_DOUBLE_EQ(t->img->x, -30);
            // Long texts must be fitted into 40 points here and 120 for the caption; the extra
            // 0.01 allows for rounding.
            EXPECT_LE(t->txtAmount->contentBounds().width(), 40.01);
        }
        EXPECT_EQ(t->txtContent, makeUppercase(a.lang.get(c.captionKey)));
        EXPECT_LE(t->txtd->contentBounds().width(), 120.01);
        // The toast lies over the game and must not take taps meant for what is below it.
        EXPECT_FALSE(t->hasTouchListeners());
    }
}

TEST(RewardToast, FadesInAndOutAndLives2600ms) {
    PlayHarness h;
    App& a = h.startGame();
    auto t = showPurchasePopup(a, "bomb", 2);
    EXPECT_DOUBLE_EQ(t->alpha, 0);
    h.advance(600);
    EXPECT_DOUBLE_EQ(t->alpha, 1);
    h.advance(1400);  // 2000
    EXPECT_DOUBLE_EQ(t->alpha, 1);
    // At 2300 ms the toast is between full alpha at 2000 and its removal at 2600, so it is fading
    // but still on the stage.
    h.advance(300);
    EXPECT_LT(t->alpha, 1);
    EXPECT_TRUE(t->exists());
    h.advance(300);  // 2600
    EXPECT_FALSE(t->exists());
}

TEST(RewardToast, EveryGainThatIsNotSilentShowsOne) {
    PlayHarness h;
    App& a = h.startGame();
    auto count = [&] {
        int n = 0;
        // The comparison adds 1 for each toast that is a direct child of the stage.
        for (const auto& c : a.runtime.stage().children()) n += c->name == "purchasePopup";
        return n;
    };
    a.db.changeCoins(5);
    EXPECT_EQ(count(), 1);
    // The second argument makes the gain silent, and a loss shows no toast either, so the count
    // stays at 1.
    a.db.changeCoins(5, true);
    a.db.changeCoins(-5);
    EXPECT_EQ(count(), 1);
    a.db.changeBombs(1);
    EXPECT_EQ(count(), 2);  // several toasts may be up at once
}

TEST(Sparkles, ACloudBlinksInsideItsBoxInCyclesOfThreeToSixTimes) {
    PlayHarness h;
    App& a = h.startGame();
    auto cloud = createSparkleGroup(a);
    a.runtime.stage().insert(cloud);
    ASSERT_EQ(cloud->sparks.size(), 20u);
    for (const auto& s : cloud->sparks) {
        EXPECT_DOUBLE_EQ(s.obj->contentWidth(), 20);
        EXPECT_DOUBLE_EQ(s.obj->alpha, 0);
        EXPECT_GE(s.delay, 301);
        EXPECT_LE(s.delay, 600);
        // Whole steps from 1 to 200 less half the width give -99 to 100, hence the uneven bounds;
        // the height works the same way with 20.
        EXPECT_GE(s.obj->x, 1 - 100);
        EXPECT_LE(s.obj->x, 100);
        EXPECT_GE(s.obj->y, 1 - 10);
        EXPECT_LE(s.obj->y, 10);
        EXPECT_GE(s.scale, 0.5 - 1e-9);
        EXPECT_LE(s.scale, 0.9 + 1e-9);
    }
    // Each spark is lit at delay + duration and dark again one duration later.
    const auto& first = cloud->sparks.front();
    h.advance(first.delay + first.duration);
    EXPECT_DOUBLE_EQ(first.obj->alpha, 1);
    h.advance(first.duration);
    EXPECT_DOUBLE_EQ(first.obj->alpha, 0);
    // Still blinking much later.
    h.advance(10000);
    int lit = 0;
    // Forty samples over 2 seconds, because at a single moment all the sparks may happen to be
    // dark.
    for (int i = 0; i < 40; ++i) {
        h.advance(50);
        for (const auto& s : cloud->sparks) lit += s.obj->alpha > 0;
    }
    EXPECT_GT(lit, 0);
    // Removed in the middle of a cycle: every spark stops.
    cloud->removeSelf();
    h.advance(5000);
    // Counts the whole runtime, so a blink that started itself again after the removal would show
    // up here.
    EXPECT_EQ(a.runtime.transitions().size(), 0u);
}

TEST(Sparkles, TheTopBarsSwipeIsGone2800msAfterCreation) {
    PlayHarness h;
    App& a = h.startGame();
    SparkleSwipeOptions o;
    // 1.4 times 320 is 448, so the leader runs from -224 to 224, starting and ending outside a 320
    // point screen.
    o.w = 1.4 * 320;
    o.h = 20;
    o.sparklew = 100;
    o.amount = 20;
    o.time = 120;
    o.anitime = 1200;
    auto swipe = createSparkleSwipe(a, o);
    a.runtime.stage().insert(swipe);
    EXPECT_EQ(swipe->sparks.size(), 20u);
    EXPECT_DOUBLE_EQ(swipe->leader->x, -o.w / 2);
    h.advance(1200);
    // The leader is done after 1200 ms, but the swipe stays for another 1600. It still exists at
    // 2799 ms and is gone at 2800.
    EXPECT_TRUE(swipe->isDone);
    EXPECT_DOUBLE_EQ(swipe->leader->x, o.w / 2);
    h.advance(1599);
    EXPECT_TRUE(swipe->exists());
    h.advance(1);
    EXPECT_FALSE(swipe->exists());
    h.advance(1000);
    EXPECT_EQ(a.runtime.transitions().size(), 0u);
}

TEST(Sparkles, WithoutTheSparkImageCirclesOfTheSameSizeAreDrawn) {
    // A resource folder without pictures.
    PlayHarness h;
    // Set before build(), so that the App is made with this folder.
    h.resourceDir = h.root.string();
    App& a = h.build();
    auto cloud = createSparkleGroup(a, {});
    auto swipe = createSparkleSwipe(a, {});
    for (const auto& s : cloud->sparks) {
        ASSERT_EQ(s.obj->kind(), engine::DisplayObject::Kind::Circle);
        EXPECT_DOUBLE_EQ(s.obj->contentWidth(), 20);
    }
    for (const auto& s : swipe->sparks) {
        ASSERT_EQ(s.obj->kind(), engine::DisplayObject::Kind::Circle);
        // The swipe's default spark is 40 points wide, twice the cloud's, so the circles must
        // follow each effect's own size.
        EXPECT_DOUBLE_EQ(s.obj->contentWidth(), 40);
    }
}

}  // namespace
}  // namespace riddle::test
