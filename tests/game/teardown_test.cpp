// The App on a runtime it does not own, as the program builds it: once the App is gone,
// nothing a module started on that runtime runs, however long the runtime goes on.

#include <gtest/gtest.h>

#include "game/around_fixture.h"
#include "support/test_app.h"

namespace riddle::test {
namespace {

TEST(Teardown, NoTimerOrCompletionOfAModuleRunsOnceItsAppIsGone) {
    testkit::TestApp outer;  // declared first: outlives the App
    auto& rt = outer.runtime();
    GameHarness h;
    h.runtime = &rt;
    App& app = h.startGame();
    // Four riddles, so the fifth win also plans a promotion; the fifth is won and the App
    // goes at once, with the win's sounds, overlay, interstitial and promotion still to come.
    for (int i = 0; i < 4; ++i) {
        ASSERT_NO_FATAL_FAILURE(i == 0 ? h.pressPlay() : h.next());
        ASSERT_NO_FATAL_FAILURE(h.solve());
    }
    ASSERT_NO_FATAL_FAILURE(h.next());
    ASSERT_NO_FATAL_FAILURE(h.tapAnswer());
    ASSERT_TRUE(h.question() && h.question()->hasWon);

    // Two of the App's own on an object that stays on the stage, so no layer's removal ends them.
    bool timerRan = false, completionRan = false;
    auto stays = engine::newRect(&rt.stage(), 0, 0, 10, 10);
    app.time.performWithDelay(
        100,
        [&app, &timerRan] {
            timerRan = true;
            ++app.options.coinsAmount;
        },
        1, stays);
    engine::Tween fade;
    fade.alpha = 0;
    fade.time = 100;
    fade.onComplete = [&app, &completionRan] {
        completionRan = true;
        ++app.options.coinsAmount;
    };
    app.time.to(stays, fade);

    const engine::ScopeId scope = app.time.id();
    EXPECT_GT(rt.timers().countInScope(scope), 2u);
    EXPECT_GT(rt.transitions().countInScope(scope), 1u);
    const std::size_t logged = h.log.size();
    h.app.reset();
    EXPECT_EQ(rt.timers().countInScope(scope), 0u);
    EXPECT_EQ(rt.transitions().countInScope(scope), 0u);

    // An hour of the runtime's time, in frames and in one step.
    for (int i = 0; i < 600; ++i) rt.advance(16);
    rt.advance(60 * 60 * 1000);
    EXPECT_FALSE(timerRan);
    EXPECT_FALSE(completionRan);
    EXPECT_TRUE(stays->exists());
    EXPECT_DOUBLE_EQ(stays->alpha, 1);
    EXPECT_EQ(h.log.size(), logged);
}

}  // namespace
}  // namespace riddle::test
