// Scroll view: takeover of a touch begun on a child, dragging, fling and limits.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display/scroll_view.h"
#include "support/test_app.h"

using namespace engine;

namespace {

// A 280 x 200 view at (20, 100) holding ten 50-point rows; each row logs its phases and
// swallows everything, like the game's rows do.
struct ListFixture {
    testkit::TestApp app;
    std::shared_ptr<ScrollView> view;
    std::vector<std::string> rowLog;

    explicit ListFixture(double takeover = 16, bool horizontal = false) {
        ScrollViewOptions o;
        o.left = 20, o.top = 100, o.width = 280, o.height = 200;
        o.horizontalScroll = horizontal;
        o.takeoverDistance = takeover;
        view = newScrollView(app.runtime(), &app.stage(), o);
        for (int i = 0; i < 10; ++i) {
            auto row = newRect(nullptr, 140, 25 + 50.0 * i, 260, 46);
            row->name = "row" + std::to_string(i);
            row->addTouchListener([this, i](const TouchEvent& e) {
                rowLog.push_back(std::to_string(i) + " " + toString(e.phase));
                return true;
            });
            view->insert(row);
        }
    }
};

}  // namespace

TEST(ScrollView, ChildrenGoIntoTheContentPlacedFromTheTopLeft) {
    ListFixture f;
    EXPECT_EQ(f.view->numChildren(), 1u);
    EXPECT_EQ(f.view->content().numChildren(), 10u);
    const Rect b = f.app.findByName("row0")->contentBounds();
    EXPECT_DOUBLE_EQ(b.xMin, 20 + 10);
    EXPECT_DOUBLE_EQ(b.yMin, 100 + 2);
    EXPECT_DOUBLE_EQ(f.view->scrollLimits().y, 200 - 498);  // the last row's lower edge
}

TEST(ScrollView, TakesATouchOverOnlyOnceItMovedPastTheThreshold) {
    struct Case {
        double dy;
        bool takesOver;
    };
    for (const Case c : {Case{16, false}, Case{-16, false}, Case{17, true}, Case{-17, true}}) {
        SCOPED_TRACE(c.dy);
        ListFixture f;
        f.view->scrollTo(0, -100);
        f.app.drag(160, 220, 160, 220 + 2 * c.dy, 2, 0);  // on row 4
        if (c.takesOver) {
            EXPECT_EQ(f.rowLog, (std::vector<std::string>{"4 began", "4 cancelled"}));
            EXPECT_DOUBLE_EQ(f.view->scrollPosition().y, -100 + c.dy);  // counted from the takeover
        } else {
            // 2 x 16 from the start is past the threshold on the second move: a single move of
            // exactly the threshold keeps the row.
            EXPECT_EQ(f.rowLog.front(), "4 began");
            EXPECT_EQ(f.rowLog.at(1), "4 moved");
        }
    }
}

TEST(ScrollView, AMoveOfExactlyTheThresholdLeavesTheTouchWithTheChild) {
    ListFixture f;
    f.app.drag(160, 125, 176, 141, 1, 0);  // 16 both ways
    EXPECT_EQ(f.rowLog, (std::vector<std::string>{"0 began", "0 moved", "0 ended"}));
    EXPECT_DOUBLE_EQ(f.view->scrollPosition().y, 0);
}

TEST(ScrollView, AChildCanHandTheTouchOverItself) {
    ListFixture f(-1);  // no automatic takeover
    auto& rt = f.app.runtime();
    auto* row = f.app.findByName("row1");
    row->clearTouchListeners();
    std::vector<std::string> got;
    row->addTouchListener([&](const TouchEvent& e) {
        got.push_back(toString(e.phase));
        if (e.phase == TouchPhase::Moved && std::abs(e.y - e.yStart) > 5) f.view->takeFocus(e);
        return true;
    });
    rt.touch(TouchPhase::Began, 160, 175);
    rt.touch(TouchPhase::Moved, 160, 165);
    rt.touch(TouchPhase::Moved, 160, 145);
    rt.touch(TouchPhase::Ended, 160, 145);
    EXPECT_EQ(got, (std::vector<std::string>{"began", "moved", "cancelled"}));
    EXPECT_DOUBLE_EQ(f.view->scrollPosition().y, -20);
}

TEST(ScrollView, DragsWithinItsRangeAndSettlesBackFromAnOverscroll) {
    ListFixture f;
    f.app.drag(25, 280, 25, 120);  // up by 160, beside the rows: the view has it from the start
    EXPECT_DOUBLE_EQ(f.view->scrollPosition().x, 0);
    EXPECT_NEAR(f.view->scrollPosition().y, -160, 1e-9);
    f.app.advance(5000);  // any fling has ended, within the range
    const double y = f.view->scrollPosition().y;
    EXPECT_LE(y, -160);
    EXPECT_GE(y, -298);

    ListFixture top;
    top.app.drag(25, 120, 25, 220, 4, 50);  // pull down past the top: half-speed rubber band
    EXPECT_NEAR(top.view->scrollPosition().y, 50, 1e-9);
    top.app.advance(300);
    EXPECT_DOUBLE_EQ(top.view->scrollPosition().y, 0);
    EXPECT_FALSE(top.view->isMoving());
    EXPECT_LT(top.app.runtime().nextDeadline(), 0) << "an idle view must leave no timer running";
}

TEST(ScrollView, AFlingCoastsOnVirtualTimeAndStopsAtTheEnd) {
    ListFixture f;
    f.app.drag(160, 280, 160, 200, 4, 10);  // 2 points per ms
    const double released = f.view->scrollPosition().y;
    EXPECT_TRUE(f.view->isMoving());
    f.app.advance(100);
    EXPECT_LT(f.view->scrollPosition().y, released);
    f.app.advance(10000);
    EXPECT_DOUBLE_EQ(f.view->scrollPosition().y, -298);  // the bottom limit
    EXPECT_FALSE(f.view->isMoving());

    // Touching the list, even on a row, stops it where it is.
    ListFixture g;
    g.app.drag(25, 280, 25, 250, 3, 10);
    g.app.advance(50);
    ASSERT_TRUE(g.view->isMoving());
    g.app.runtime().touch(TouchPhase::Began, 160, 150);
    const double caught = g.view->scrollPosition().y;
    g.app.runtime().touch(TouchPhase::Ended, 160, 150);
    g.app.advance(1000);
    EXPECT_FALSE(g.view->isMoving());
    EXPECT_DOUBLE_EQ(g.view->scrollPosition().y, caught);
}

TEST(ScrollView, DisabledDirectionStaysAtZeroAndClippedChildrenTakeNoTouches) {
    ListFixture f(16, false);
    f.app.drag(250, 280, 50, 200);
    EXPECT_DOUBLE_EQ(f.view->scrollPosition().x, 0);
    f.rowLog.clear();
    // Row 6 lies below the view's lower edge (y 300) at rest.
    EXPECT_FALSE(f.app.tap(160, 100 + 325));
    EXPECT_TRUE(f.rowLog.empty());
}
