// Touch dispatch: swallowing, pass-through, transparency, hit-testability, focus; key events.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_app.h"

using namespace engine;

// The rectangle inserted last lies on top and hears the touch first. Its return value decides
// whether the one beneath hears the same phase, and each phase goes all the way down before the
// next begins.
TEST(Touch, SwallowedStopsAtTheTopAndPassedGoesBeneath) {
    for (bool swallow : {true, false}) {
        SCOPED_TRACE(swallow);
        testkit::TestApp app;
        std::vector<std::string> got;
        auto below = newRect(&app.stage(), 100, 100, 80, 80);
        below->addTouchListener([&](const TouchEvent& e) {
            got.push_back(std::string("below ") + toString(e.phase));
            return true;
        });
        auto above = newRect(&app.stage(), 100, 100, 40, 40);
        above->addTouchListener([&](const TouchEvent& e) {
            got.push_back(std::string("above ") + toString(e.phase));
            return swallow;
        });
        EXPECT_TRUE(app.tap(100, 100));
        if (swallow)
            EXPECT_EQ(got, (std::vector<std::string>{"above began", "above ended"}));
        else
            EXPECT_EQ(got,
                      (std::vector<std::string>{"above began", "below began", "above ended", "below ended"}));
        got.clear();
        // Positions are centres: the upper square spans 80 to 120 and the lower one 60 to 140, so
        // 130 hits only the lower.
        app.tap(130, 130);  // outside the upper one
        EXPECT_EQ(got, (std::vector<std::string>{"below began", "below ended"}));
    }
}

TEST(Touch, TransparentAndInvisibleObjectsTakeNoneUnlessHitTestable) {
    struct Case {
        double alpha;
        bool visible, hitTestable, takes;
    };
    // Zero alpha or being invisible each rule an object out, and isHitTestable overrides both. An
    // alpha of 0.01 still counts as visible.
    const Case cases[] = {{1, true, false, true}, {0, true, false, false}, {1, false, false, false},
                          {0, true, true, true},  {1, false, true, true},  {0.01, true, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.alpha << " " << c.visible << " " << c.hitTestable);
        testkit::TestApp app;
        auto plate = newRect(&app.stage(), 160, 284, 320, 568);
        plate->alpha = c.alpha;
        plate->isVisible = c.visible;
        plate->isHitTestable = c.hitTestable;
        int n = 0;
        // The count is above zero on every call, so the listener always swallows and the result of
        // tap shows whether it was reached.
        plate->addTouchListener([&](const TouchEvent&) { return ++n > 0; });
        EXPECT_EQ(app.tap(10, 10), c.takes);
    }
}

TEST(Touch, GroupsHearTheirChildrenAndFocusKeepsTheRestOfATouch) {
    testkit::TestApp app;
    auto g = newGroup(&app.stage());
    auto r = newRect(g.get(), 50, 50, 20, 20);
    std::vector<std::string> got;
    g->addTouchListener([&](const TouchEvent& e) {
        got.push_back(toString(e.phase));
        // Focus is set for this touch's id. Without it the move to (300, 500) would miss the
        // child, which spans only 40 to 60, and the group would hear nothing more.
        if (e.phase == TouchPhase::Began) app.runtime().setFocus(g.get(), e.id);
        return true;
    });
    auto& rt = app.runtime();
    rt.touch(TouchPhase::Began, 50, 50);
    rt.touch(TouchPhase::Moved, 300, 500);  // far outside, still ours
    rt.touch(TouchPhase::Ended, 300, 500);
    EXPECT_EQ(got, (std::vector<std::string>{"began", "moved", "ended"}));
    EXPECT_EQ(rt.focus(), nullptr);  // a finished touch lets go
}

TEST(Keys, ReachListenersAsKeyEventsWithNameAndPhase) {
    testkit::TestApp app;
    std::vector<std::string> got;
    app.runtime().addEventListener("key", [&](const Event& e) {
        got.push_back(e.data["keyName"].get<std::string>() + " " + e.data["phase"].get<std::string>());
        // The listener's answer becomes the result of key: true for back, which it handles, and
        // false for menu.
        return e.data["keyName"] == "back";
    });
    EXPECT_TRUE(app.key("back"));
    EXPECT_FALSE(app.key("menu"));
    EXPECT_EQ(got, (std::vector<std::string>{"back down", "back up", "menu down", "menu up"}));
    EXPECT_EQ(keyName(SDLK_ESCAPE), "back");
    EXPECT_EQ(keyName(SDLK_F1), "menu");
}

TEST(Lifecycle, SendsEachChangeOnceAsASystemEvent) {
    testkit::TestApp app;
    std::vector<std::string> got;
    app.runtime().addEventListener("system", [&](const Event& e) {
        got.push_back(e.type);
        return false;
    });
    auto& lc = app.lifecycle();
    lc.start();
    // A change that does not fit the current state returns false and sends no event, which is why
    // the list at the end holds four entries for seven calls.
    EXPECT_FALSE(lc.resume());  // not suspended
    EXPECT_TRUE(lc.suspend());
    EXPECT_FALSE(lc.suspend());
    // The app is suspended at this point, so toggle resumes it.
    EXPECT_TRUE(lc.toggle());
    lc.exit();
    lc.exit();
    EXPECT_EQ(got, (std::vector<std::string>{"applicationStart", "applicationSuspend", "applicationResume",
                                             "applicationExit"}));
}
