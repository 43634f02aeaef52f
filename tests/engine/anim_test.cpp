// Easing, timers and transitions on virtual time.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/anim/easing.h"
#include "engine/anim/time_scope.h"
#include "support/test_app.h"

using namespace engine;

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne) {
    const char* names[] = {"linear",    "inQuad",     "outQuad",   "inOutQuad",  "inCubic",
                           "outCubic",  "inOutCubic", "inExpo",    "outExpo",    "inOutExpo",
                           "inBack",    "outBack",    "inOutBack", "outElastic", "inElastic",
                           "outBounce", "inBounce",   "inSine",    "outSine",    "inOutSine"};
    for (const char* n : names) {
        SCOPED_TRACE(n);
        // An unknown name falls back to linear, which also passes the end point checks, so the
        // comparison further down is what catches a curve missing from the table.
        Easing f = easing::byName(n);
        EXPECT_NEAR(f(0.0), 0.0, 1e-9);
        EXPECT_NEAR(f(1.0), 1.0, 1e-9);
        if (std::string(n) != "linear") {
            EXPECT_NE(f, easing::linear) << "name not in the table";
        }
        // 0.125 is exact in binary, so the nine samples include 1.0 itself.
        for (double t = 0; t <= 1.0; t += 0.125) EXPECT_TRUE(std::isfinite(f(t)));
    }
    EXPECT_EQ(easing::byName("noSuchCurve"), easing::linear);
    EXPECT_GT(easing::outBack(0.8), 1.0);  // the overshoot the curve is for
}

TEST(Timers, CreatedInsideACallbackRunOnALaterPassAndCancelledOnesNever) {
    testkit::TestApp app;
    auto& rt = app.runtime();
    std::vector<std::string> log;
    // Captured by reference: the id is assigned only after the first callback has been created,
    // and is read when that callback runs.
    TimerId victim = 0;
    rt.performWithDelay(100, [&] {
        log.push_back("first");
        rt.timers().cancel(victim);  // due at the same moment, later in the pass
        rt.performWithDelay(0, [&] { log.push_back("child"); });
    });
    victim = rt.performWithDelay(100, [&] { log.push_back("victim"); });
    rt.advance(100);
    // The zero-delay child is due at 100 too, but waits for the next pass of the same advance.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "child"}));
}

TEST(Timers, RepeatCountsAndOwnersThatGoAway) {
    testkit::TestApp app;
    auto& rt = app.runtime();
    int ticks = 0, owned = 0;
    // A count of 3 ends the timer after its third run, while the count of 0 below repeats until
    // something stops it, here the loss of its owner.
    rt.performWithDelay(
        10, [&] { ++ticks; }, 3);
    auto owner = newRect(&rt.stage(), 0, 0, 1, 1);
    rt.performWithDelay(
        10, [&] { ++owned; }, 0, owner);
    // At 25 both timers have run twice, at 10 and 20. After the removal the counted one runs a
    // last time at 30 and the owned one stays at 2, which leaves no timers.
    rt.advance(25);
    owner->removeSelf();
    rt.advance(100);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(owned, 2);
    EXPECT_EQ(rt.timers().size(), 0u);

    int named = 0, other = 0;
    rt.timers().packageTimer(
        50, [&] { ++named; }, "hint");
    rt.timers().packageTimer(50, [&] { ++other; });
    // Cancels by name, so the package timer started without one still runs.
    rt.timers().cancelPackage("hint");
    rt.advance(50);
    EXPECT_EQ(named, 0);
    EXPECT_EQ(other, 1);
}

TEST(Transitions, ALaterTransitionTakesThePropertyOver) {
    testkit::TestApp app;
    auto& rt = app.runtime();
    auto r = newRect(&rt.stage(), 0, 0, 10, 10);
    bool firstDone = false;
    Tween a;
    a.x = 100;
    a.y = 100;
    a.time = 1000;
    a.onComplete = [&] { firstDone = true; };
    rt.to(r, a);
    // Halfway through a, b takes x and ends it at -100 when the time is 600. At 1000 a finishes y
    // and still reports completion, although it lost x on the way.
    rt.advance(500);
    Tween b;
    b.x = -100;
    b.time = 100;
    rt.to(r, b);
    rt.advance(100);
    EXPECT_DOUBLE_EQ(r->x, -100);
    rt.advance(400);
    EXPECT_DOUBLE_EQ(r->x, -100) << "the first transition still moved x";
    EXPECT_DOUBLE_EQ(r->y, 100) << "y stays with the first transition";
    EXPECT_TRUE(firstDone);
}

TEST(Transitions, CompletionRemovingObjectsIsSafeAndSilencesTheirOtherTransitions) {
    testkit::TestApp app;
    auto& rt = app.runtime();
    auto g = newGroup(&rt.stage());
    auto a = newRect(g.get(), 0, 0, 10, 10), b = newRect(g.get(), 0, 0, 10, 10);
    int laterCompletions = 0;
    Tween fade;
    fade.alpha = 0;
    fade.time = 100;
    // A raw pointer is enough: the stage still holds the group after g is reset below, and the
    // callback does not keep the group alive by itself.
    fade.onComplete = [gp = g.get()] { gp->removeSelf(); };  // takes b with it
    rt.to(a, fade);
    Tween move;
    move.x = 50;
    move.time = 100;  // ends in the same pass, after the removal
    move.onComplete = [&] { ++laterCompletions; };
    rt.to(b, move);
    // Copies the target and the callback of move, so a completion of either transition of b would
    // be counted.
    Tween slow = move;
    slow.time = 300;
    rt.to(b, slow);
    // Dropping these handles leaves the stage and the transitions to keep the objects going; b is
    // kept so that exists() can be asked afterwards.
    g.reset();
    a.reset();
    rt.advance(1000);
    EXPECT_EQ(laterCompletions, 0);
    EXPECT_FALSE(b->exists());
    EXPECT_EQ(rt.transitions().size(), 0u);
}

TEST(Transitions, FromSetsAtOnceAndDelayHoldsTheStart) {
    testkit::TestApp app;
    auto& rt = app.runtime();
    auto r = newRect(&rt.stage(), 10, 0, 10, 10);
    Tween t;
    t.alpha = 0;
    t.x = 50;
    t.time = 200;
    t.delay = 100;
    t.easing = easing::outQuad;
    // from jumps to the given values and runs back to those the object had, here x from 50 to 10
    // and alpha from 0 to 1.
    rt.from(r, t);
    EXPECT_DOUBLE_EQ(r->alpha, 0);
    EXPECT_DOUBLE_EQ(r->x, 50);
    rt.advance(100);
    EXPECT_DOUBLE_EQ(r->x, 50);
    EXPECT_TRUE(rt.needsFrames());
    rt.advance(100);
    // 100 of the 200 ms have passed since the delay ended, so progress is 0.5. outQuad gives 0.75
    // there, and x is 50 - 40 * 0.75 = 20.
    EXPECT_NEAR(r->x, 50 + (10 - 50) * easing::outQuad(0.5), 1e-9);
    rt.advance(100);
    EXPECT_DOUBLE_EQ(r->x, 10);
    EXPECT_DOUBLE_EQ(r->alpha, 1);
    EXPECT_FALSE(rt.needsFrames());
    // A negative deadline means that nothing is scheduled any more.
    EXPECT_LT(rt.nextDeadline(), 0);
}

TEST(TimeScope, KeepsTheOrderAndEndsEverythingItStartedWhenItGoes) {
    testkit::TestApp app;
    auto& rt = app.runtime();
    std::vector<std::string> log;
    auto keep = newRect(&rt.stage(), 0, 0, 10, 10);  // stays on the stage: no binding saves it
    auto scope = std::make_unique<TimeScope>(rt.timers(), rt.transitions());
    rt.performWithDelay(10, [&] { log.push_back("runtime"); });
    scope->performWithDelay(10, [&] { log.push_back("scoped"); });
    rt.performWithDelay(10, [&] { log.push_back("runtime again"); });
    scope->performWithDelay(
        10, [&] { log.push_back("tick"); }, 0);
    scope->performWithDelay(
        10, [&] { log.push_back("bound"); }, 0, keep);
    scope->packageTimer(
        10, [&] { log.push_back("package"); }, "named", 0);
    Tween move;
    move.x = 100;
    move.time = 1000;
    move.onComplete = [&] { log.push_back("moved"); };
    scope->to(keep, move);
    Tween late;
    late.alpha = 0.5;
    // The scope ends at 10, long before this delay does, so onStart must not be logged.
    late.delay = 500;
    late.onStart = [&] { log.push_back("late started"); };
    scope->from(keep, late);
    Tween other;
    other.y = 50;
    other.time = 1000;
    other.onComplete = [&] { log.push_back("runtime moved"); };
    rt.to(keep, other);
    // Four timers and two transitions; what was started on the runtime directly is not counted.
    EXPECT_EQ(scope->pending(), 6u);

    rt.advance(10);
    // Interleaved in the order they were started, as on the runtime alone.
    EXPECT_EQ(log,
              (std::vector<std::string>{"runtime", "scoped", "runtime again", "tick", "bound", "package"}));
    log.clear();
    const double x = keep->x;
    scope.reset();
    // The runtime's own two timers ran once and are done, so the zero shows that the scope took
    // its repeating ones with it. The one transition left is the runtime's move of y.
    EXPECT_EQ(rt.timers().size(), 0u);
    EXPECT_EQ(rt.transitions().size(), 1u);
    rt.advance(100000);
    EXPECT_EQ(log, (std::vector<std::string>{"runtime moved"}));
    // An ended transition leaves the property where it was, neither finished nor put back.
    EXPECT_DOUBLE_EQ(keep->x, x);
    EXPECT_DOUBLE_EQ(keep->y, 50);
}

TEST(TimeScope, ACompletionThatEndsTheScopeDropsItsOtherCompletionsOfThatUpdate) {
    testkit::TestApp app;
    auto& rt = app.runtime();
    std::vector<std::string> log;
    auto a = newRect(&rt.stage(), 0, 0, 10, 10), b = newRect(&rt.stage(), 0, 0, 10, 10);
    auto scope = std::make_unique<TimeScope>(rt.timers(), rt.transitions());
    Tween first;
    first.x = 10;
    first.time = 100;
    first.onComplete = [&] {
        log.push_back("first");
        // Destroys the scope while the transitions are still being updated, so second, due in the
        // same update, must be dropped without being called.
        scope.reset();  // the owner goes from inside a completion
    };
    scope->to(a, first);
    // Takes over the target and time of first and replaces only the callback. It runs on b, so it
    // does not compete with first for the x of a.
    Tween second = first;
    second.onComplete = [&] { log.push_back("second"); };
    scope->to(b, second);
    Tween unscoped = first;
    unscoped.onComplete = [&] { log.push_back("unscoped"); };
    // Started on the runtime itself, so it outlives the scope and completes in that same update,
    // which shows that the update goes on after the reset.
    rt.to(b, unscoped);
    rt.advance(100);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "unscoped"}));
}
