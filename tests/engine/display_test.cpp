// Display tree: reference points and pivots, stacking, and removal from awkward places.

#include <gtest/gtest.h>

#include "engine/display/display_object.h"
#include "support/test_app.h"

using namespace engine;

namespace {

void expectRect(const Rect& r, double x0, double y0, double x1, double y1) {
    EXPECT_NEAR(r.xMin, x0, 1e-9);
    EXPECT_NEAR(r.yMin, y0, 1e-9);
    EXPECT_NEAR(r.xMax, x1, 1e-9);
    EXPECT_NEAR(r.yMax, y1, 1e-9);
}

struct RefCase {
    RefPoint point;
    double ax, ay;  // where the point lies on a 40 x 20 rect with top-left (100, 200)
};

}  // namespace

TEST(ReferencePoint, KeepsTheObjectInPlaceAndPivotsScaleAndRotation) {
    const RefCase cases[] = {
        {RefPoint::TopLeft, 100, 200},     {RefPoint::TopCenter, 120, 200},
        {RefPoint::TopRight, 140, 200},    {RefPoint::CenterLeft, 100, 210},
        {RefPoint::Center, 120, 210},      {RefPoint::CenterRight, 140, 210},
        {RefPoint::BottomLeft, 100, 220},  {RefPoint::BottomCenter, 120, 220},
        {RefPoint::BottomRight, 140, 220},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.point));
        auto r = newRect(nullptr, 120, 210, 40, 20);
        r->setReferencePoint(c.point);
        expectRect(r->contentBounds(), 100, 200, 140, 220);  // did not move
        EXPECT_NEAR(r->x, c.ax, 1e-9);
        EXPECT_NEAR(r->y, c.ay, 1e-9);
        // Scale pivots on the point: it stays put while the size doubles.
        r->xScale = r->yScale = 2;
        const Rect s = r->contentBounds();
        EXPECT_NEAR(s.width(), 80, 1e-9);
        EXPECT_NEAR(s.xMin + (c.ax - 100) / 40 * 80, c.ax, 1e-9);
        EXPECT_NEAR(s.yMin + (c.ay - 200) / 20 * 40, c.ay, 1e-9);
        // So does rotation: a half turn mirrors the box through the point.
        r->xScale = r->yScale = 1;
        r->rotation = 180;
        expectRect(r->contentBounds(), 2 * c.ax - 140, 2 * c.ay - 220, 2 * c.ax - 100, 2 * c.ay - 200);
    }
}

TEST(ReferencePoint, GroupPlacesChildrenFromItsOriginUntilAPointIsSet) {
    auto g = newGroup();
    auto child = newRect(g.get(), 50, 30, 20, 20);  // spans 40..60 x 20..40 in the group
    g->x = 10;
    expectRect(child->contentBounds(), 50, 20, 70, 40);
    g->setReferencePoint(RefPoint::TopLeft);  // the group's bounds' corner, kept where it was
    EXPECT_NEAR(g->x, 50, 1e-9);
    EXPECT_NEAR(g->y, 20, 1e-9);
    expectRect(child->contentBounds(), 50, 20, 70, 40);
    g->xScale = 2;  // grows to the right of its left edge
    expectRect(child->contentBounds(), 50, 20, 90, 40);
}

TEST(Tree, InsertAtIndexToFrontAndBack) {
    auto g = newGroup();
    auto a = newRect(g.get(), 0, 0, 1, 1), b = newRect(g.get(), 0, 0, 1, 1), c = newRect(nullptr, 0, 0, 1, 1);
    g->insert(1, c);
    EXPECT_EQ(g->indexOf(c.get()), 1u);
    g->insert(99, a);  // clamps to the top; a child that is already here moves
    EXPECT_EQ(g->numChildren(), 3u);
    EXPECT_EQ(g->child(2), a);
    a->toBack();
    EXPECT_EQ(g->child(0), a);
    b->toFront();
    EXPECT_EQ(g->child(2), b);
}

TEST(Removal, FromInsideItsOwnTouchHandlerAndAnAncestorsRemoval) {
    testkit::TestApp app;
    auto outer = newGroup(&app.stage());
    auto inner = newGroup(outer.get());
    auto button = newRect(inner.get(), 100, 100, 40, 40);
    WeakObject weakOuter = outer;
    int calls = 0;
    // The handler removes the group that holds the button; nobody else holds that group.
    button->addTouchListener([&calls, op = outer.get()](const TouchEvent& e) {
        ++calls;
        if (e.phase == TouchPhase::Began) op->removeSelf();
        return false;  // pass through: the dispatcher must not walk into freed parents
    });
    inner->addTouchListener([&](const TouchEvent&) {
        ADD_FAILURE() << "a removed group got the touch";
        return true;
    });
    outer.reset();
    inner.reset();
    EXPECT_FALSE(app.tap(100, 100));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(exists(weakOuter));
    EXPECT_FALSE(button->exists());
    EXPECT_EQ(app.stage().numChildren(), 0u);
}

TEST(Removal, RemovedObjectsAndTheirChildrenReportGoneAndTakeNoTouches) {
    testkit::TestApp app;
    auto g = newGroup(&app.stage());
    auto r = newRect(g.get(), 50, 50, 20, 20);
    int touches = 0;
    r->addTouchListener([&](const TouchEvent&) { return ++touches > 0; });
    WeakObject w = r;
    g->removeSelf();
    g->removeSelf();  // twice is harmless
    EXPECT_FALSE(exists(w));
    EXPECT_FALSE(app.tap(50, 50));
    EXPECT_EQ(touches, 0);
}

// Two layers kept on top: an advance with nothing new neither reorders them nor asks for a
// frame; a layer added above them is moved back under them, once.
TEST(Tree, LayersKeptOnTopStayPutWhileTheStageEndsWithThem) {
    testkit::TestApp app;
    auto& rt = app.runtime();
    auto below = newGroup(&app.stage());
    auto first = newGroup(&app.stage());
    auto second = newGroup(&app.stage());
    rt.keepOnTop(first);
    rt.keepOnTop(second);
    rt.advance(16);
    rt.takeDirty();
    for (int i = 0; i < 3; ++i) {
        rt.advance(16);
        EXPECT_FALSE(rt.takeDirty());
    }
    const auto& kids = app.stage().children();
    ASSERT_EQ(kids.size(), 3u);
    EXPECT_EQ(kids[1], first);
    EXPECT_EQ(kids[2], second);
    auto late = newGroup(&app.stage());
    rt.advance(16);
    EXPECT_TRUE(rt.takeDirty());
    EXPECT_EQ(kids[1], late);
    EXPECT_EQ(kids[2], first);
    EXPECT_EQ(kids[3], second);
    rt.advance(16);
    EXPECT_FALSE(rt.takeDirty());
}
