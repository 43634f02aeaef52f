/*
 * Scrolls a content group inside a fixed-size view by drag, fling and timed glide. Touch events
 * enter through handleTouch, which turns finger movement into a position and, when the finger
 * lifts, lets release choose a glide back into range, a fling or no motion. A motion is a start
 * time plus parameters; step works out the position for the current time and books the next tick
 * until the motion ends. Positions are offsets from rest: 0 is the top-left end and the limits are
 * zero or negative.
 */
#include "engine/display/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/easing.h"
#include "engine/runtime.h"

namespace engine {

namespace {
constexpr double kFrameMs = 1000.0 / 60.0;
constexpr double kTickMs = 16;
constexpr double kVelocityWindowMs = 100;  // a fling takes the speed of the drag's last 100 ms
constexpr double kMinFlingSpeed = 0.05;    // points per ms
constexpr double kStopSpeed = 0.01;
constexpr double kSettleMs = 300;  // back into range after an overscroll
constexpr double kRubber = 0.5;    // share of a drag past the ends that moves the content
}  // namespace

ScrollView::ScrollView(Runtime& runtime, const ScrollViewOptions& o)
    : Container(Kind::ScrollView, o.width, o.height),
      horizontalScroll(o.horizontalScroll),
      verticalScroll(o.verticalScroll),
      takeoverDistance(o.takeoverDistance),
      friction(o.friction),
      scrollWidth(o.scrollWidth),
      scrollHeight(o.scrollHeight),
      runtime_(runtime),
      content_(std::make_shared<Group>()) {
    content_->name = "content";
    if (!o.maskFile.empty()) maskPath_ = runtime.resourcePath(o.maskFile);
    // The base class version is called by name because this class's own insert sends children into
    // content_ and ignores content_ itself, so the group would never be attached.
    Group::insert(static_cast<std::size_t>(-1), content_);
    setPosition({0, 0});
}

void ScrollView::insert(std::size_t index, const ObjectPtr& child) {
    if (!child || child == content_) return;
    content_->insert(index, child);
}

void ScrollView::remove(DisplayObject* child) {
    // Only direct children of the content group qualify; content_ has the view as its parent, so
    // it cannot be taken out here.
    if (child && child->parent() == content_.get()) child->removeSelf();
}

Point ScrollView::scrollPosition() const {
    return pos_;
}

// A view 320 wide over content reaching 800 gives -480. Content smaller than the view gives 0,
// which keeps the lower bound from passing the upper one in clamp. Without a fixed size the limits
// follow the content's bounds at each call.
Point ScrollView::scrollLimits() const {
    const Rect b = content_->localBounds();
    const double w = scrollWidth > 0 ? scrollWidth : (b.empty ? 0 : b.xMax);
    const double h = scrollHeight > 0 ? scrollHeight : (b.empty ? 0 : b.yMax);
    return {std::min(0.0, width - w), std::min(0.0, height - h)};
}

Point ScrollView::clamp(Point p) const {
    const Point lim = scrollLimits();
    return {std::clamp(p.x, lim.x, 0.0), std::clamp(p.y, lim.y, 0.0)};
}

void ScrollView::setPosition(Point p) {
    if (!horizontalScroll) p.x = 0;
    if (!verticalScroll) p.y = 0;
    pos_ = p;
    // The view's origin is its centre, while children are placed from its top-left corner: at rest
    // a 320 wide view puts the content at x = -160.
    content_->x = -width / 2 + p.x;
    content_->y = -height / 2 + p.y;
    runtime_.markDirty();
}

void ScrollView::scrollTo(double toX, double toY, double timeMs) {
    const Point target = clamp({toX, toY});
    if (timeMs <= 0) {
        stopMotion();
        setPosition(target);
        return;
    }
    Motion m;
    m.kind = Motion::Glide;
    m.from = pos_;
    m.to = target;
    m.duration = timeMs;
    startMotion(m);
}

void ScrollView::takeFocus(const TouchEvent& event) {
    runtime_.handOverTouch(event.id, this);
}

bool ScrollView::wantsTakeover(const TouchEvent& event) const {
    if (takeoverDistance < 0 || isLocked || !exists()) return false;
    // Each axis is tested alone and must exceed the distance: with 10, a move of 8 on both axes
    // stays with the child.
    return std::abs(event.x - event.xStart) > takeoverDistance ||
           std::abs(event.y - event.yStart) > takeoverDistance;
}

// The anchor is where the finger is now, not where the touch began, so the content does not jump
// by the distance already covered before a takeover.
void ScrollView::beginDrag(const TouchEvent& event) {
    stopMotion();
    dragging_ = true;
    dragId_ = event.id;
    dragTouch_ = contentToLocal({event.x, event.y});
    dragPos_ = pos_;
    samples_.clear();
    samples_.emplace_back(event.time, dragTouch_);
}

bool ScrollView::handleTouch(const TouchEvent& event) {
    switch (event.phase) {
        case TouchPhase::Began:
            if (isLocked) return false;
            runtime_.setFocus(this, event.id);
            beginDrag(event);
            return true;
        case TouchPhase::Moved: {
            // A move can arrive with no drag open for this touch, as after a takeover from a
            // child; the drag then starts at this point. A locked view swallows the move.
            if (!dragging_ || event.id != dragId_) {
                if (isLocked) return true;
                beginDrag(event);
            }
            const Point p = contentToLocal({event.x, event.y});
            // Measured from the start of the drag rather than from the last move, so the halving
            // past the ends is not applied again to its own result.
            Point target{dragPos_.x + (p.x - dragTouch_.x), dragPos_.y + (p.y - dragTouch_.y)};
            // Past either end the content follows the finger at half speed.
            const Point in = clamp(target);
            target.x = in.x + (target.x - in.x) * kRubber;
            target.y = in.y + (target.y - in.y) * kRubber;
            setPosition(target);
            samples_.emplace_back(event.time, p);
            // Two samples are kept whatever their age, since release needs a pair to work out a
            // speed.
            while (samples_.size() > 2 && samples_.front().first < event.time - kVelocityWindowMs)
                samples_.pop_front();
            return true;
        }
        case TouchPhase::Ended:
        case TouchPhase::Cancelled:
            if (dragging_ && event.id == dragId_) release(event);
            return true;
    }
    return true;
}

void ScrollView::release(const TouchEvent& event) {
    dragging_ = false;
    if (runtime_.focus(event.id) == this) runtime_.setFocus(nullptr, event.id);
    const Point inRange = clamp(pos_);
    // Settling comes before flinging: content let go past an end returns to it, however fast the
    // finger was.
    if (inRange.x != pos_.x || inRange.y != pos_.y) {
        Motion m;
        m.kind = Motion::Glide;
        m.from = pos_;
        m.to = inRange;
        m.duration = kSettleMs;
        startMotion(m);
        return;
    }
    Point v{0, 0};
    if (samples_.size() >= 2) {
        const auto& [t0, p0] = samples_.front();
        const auto& [t1, p1] = samples_.back();
        // A finger that rested over 100 ms before lifting gives no fling, and equal times would
        // divide by zero. A move of 30 points in 60 ms gives 0.5 points per ms.
        if (t1 - t0 > 0 && event.time - t1 <= kVelocityWindowMs) {
            v = {(p1.x - p0.x) / (t1 - t0), (p1.y - p0.y) / (t1 - t0)};
        }
    }
    if (!horizontalScroll) v.x = 0;
    if (!verticalScroll) v.y = 0;
    if (std::hypot(v.x, v.y) < kMinFlingSpeed) return;
    Motion m;
    m.kind = Motion::Fling;
    m.from = pos_;
    m.velocity = v;
    startMotion(m);
}

void ScrollView::startMotion(Motion m) {
    m.start = runtime_.now();
    motion_ = m;
    scheduleStep();
}

void ScrollView::scheduleStep() {
    // Cancelling the earlier tick leaves one pending at most, so a motion that replaces another is
    // not stepped twice per frame.
    if (ticker_) runtime_.timers().cancel(ticker_);
    // One frame ahead, but never past the end of a glide, so it lands exactly on time.
    double delay = kTickMs;
    if (motion_.kind == Motion::Glide) {
        const double left = motion_.start + motion_.duration - runtime_.now();
        delay = std::clamp(left, 0.0, kTickMs);
    }
    // The callback holds a weak reference, so a pending tick does not keep the view alive and does
    // nothing once it is gone.
    WeakObject self = weak();
    ticker_ = runtime_.performWithDelay(
        delay,
        [self] {
            if (auto p = self.lock(); p && p->exists()) static_cast<ScrollView*>(p.get())->step();
        },
        1, self);
}

void ScrollView::stopMotion() {
    motion_ = Motion{};
    if (ticker_) runtime_.timers().cancel(ticker_);
    ticker_ = 0;
}

void ScrollView::step() {
    ticker_ = 0;  // this tick has run
    // Positions come from the time elapsed, not from adding up steps, so a late tick does not slow
    // the motion.
    const double t = runtime_.now() - motion_.start;
    if (motion_.kind == Motion::Glide) {
        const double u = motion_.duration > 0 ? std::min(1.0, t / motion_.duration) : 1.0;
        const double e = easing::outQuad(u);
        setPosition({motion_.from.x + (motion_.to.x - motion_.from.x) * e,
                     motion_.from.y + (motion_.to.y - motion_.from.y) * e});
        if (u >= 1)
            stopMotion();
        else
            scheduleStep();
        return;
    }
    if (motion_.kind == Motion::Fling) {
        // Speed decays by `friction` every 1/60 s: v(t) = v0 e^(-t/tau).
        const double f = std::clamp(friction, 0.5, 0.999);
        // The clamp on f keeps the logarithm below zero; a friction of 1 would divide by zero.
        // With 0.972, tau is about 587 ms, so a fling at 1 point per ms covers at most about 587
        // points.
        const double tau = -kFrameMs / std::log(f);
        const double decay = std::exp(-t / tau);
        const Point want{motion_.from.x + motion_.velocity.x * tau * (1 - decay),
                         motion_.from.y + motion_.velocity.y * tau * (1 - decay)};
        const Point got = clamp(want);
        setPosition(got);
        const double speed = std::hypot(motion_.velocity.x, motion_.velocity.y) * decay;
        // An axis is done when it has no speed or has hit an end. A diagonal fling goes on along
        // the other axis until that one is blocked too or the speed runs out.
        const bool blockedX = motion_.velocity.x == 0 || got.x != want.x;
        const bool blockedY = motion_.velocity.y == 0 || got.y != want.y;
        if (speed < kStopSpeed || (blockedX && blockedY))
            stopMotion();
        else
            scheduleStep();
        return;
    }
    stopMotion();
}

std::shared_ptr<ScrollView> newScrollView(Runtime& runtime, Group* parent, const ScrollViewOptions& options) {
    auto v = std::make_shared<ScrollView>(runtime, options);
    // Options give the top-left corner but x and y are the centre: left 0 and width 320 give x =
    // 160. With a null parent the view is returned unattached.
    v->x = options.left + options.width / 2;
    v->y = options.top + options.height / 2;
    if (parent) parent->insert(v);
    return v;
}

}  // namespace engine
