#pragma once

#include <deque>
#include <memory>
#include <string>

#include "engine/anim/timers.h"
#include "engine/display/display_object.h"

namespace engine {

class Runtime;

struct ScrollViewOptions {
    double left = 0, top = 0;          // top-left corner in the parent's coordinates
    double width = 320, height = 568;  // the whole content area unless told
    bool horizontalScroll = true;
    bool verticalScroll = true;
    // Picture whose brightness masks the view (white shows, black hides), stretched over it.
    // Resource-relative or absolute; empty for none.
    std::string maskFile;
    // How far (points, either axis) a touch begun on a child must move before the view takes
    // it over. Negative: only when a child asks (takeFocus).
    double takeoverDistance = 10;
    // Share of the fling speed kept per 1/60 s.
    double friction = 0.972;
    // Size of the scrollable area; 0 takes the content's own extent.
    double scrollWidth = 0, scrollHeight = 0;
};

// A clipping view whose content can be dragged and flung. It draws no background. Children
// inserted into it go into its content group, placed relative to the view's top-left corner.
// A touch that begins on a child stays with the child until it moves further than the
// takeover distance (or the child calls takeFocus); the child then gets "cancelled" and the
// view scrolls with the rest of the touch.
class ScrollView : public Container {
  public:
    ScrollView(Runtime& runtime, const ScrollViewOptions& options);

    using Group::insert;
    void insert(std::size_t index, const ObjectPtr& child) override;
    void remove(DisplayObject* child) override;
    Group& content() { return *content_; }
    const std::shared_ptr<Group>& contentPtr() const { return content_; }

    // How far the content is moved from its rest position: (0, 0) at the top-left, negative
    // once scrolled down or right.
    Point scrollPosition() const;
    // Moves the content (clamped to the scrollable range), at once or over `timeMs`.
    void scrollTo(double x, double y, double timeMs = 0);
    // The lowest scroll positions allowed (the highest are 0).
    Point scrollLimits() const;

    // Called by a child's touch handler: the view takes the rest of this touch.
    void takeFocus(const TouchEvent& event);

    // Stops a fling where the content is now; a settle back into range goes on.
    void stop() {
        if (motion_.kind == Motion::Fling) stopMotion();
    }
    bool isDragging() const { return dragging_; }
    bool isMoving() const { return motion_.kind != Motion::None; }
    const std::string& maskPath() const { return maskPath_; }

    bool horizontalScroll, verticalScroll;
    double takeoverDistance;
    double friction;
    double scrollWidth, scrollHeight;
    bool isLocked = false;  // ignores drags while set

    // Used by the runtime's touch dispatch.
    bool wantsTakeover(const TouchEvent& event) const;
    void beginDrag(const TouchEvent& event);
    bool handleTouch(const TouchEvent& event);

  private:
    struct Motion {
        enum Kind { None, Fling, Glide } kind = None;
        double start = 0;
        Point from, velocity, to;  // fling: from + velocity; glide: from -> to
        double duration = 0;
    };
    void setPosition(Point p);
    Point clamp(Point p) const;
    void startMotion(Motion m);
    void scheduleStep();
    void step();
    void stopMotion();
    void release(const TouchEvent& event);

    Runtime& runtime_;
    std::shared_ptr<Group> content_;
    std::string maskPath_;
    Point pos_;
    bool dragging_ = false;
    int dragId_ = 0;
    Point dragTouch_, dragPos_;
    std::deque<std::pair<double, Point>> samples_;  // recent (time, touch point) of a drag
    Motion motion_;
    TimerId ticker_ = 0;
};

std::shared_ptr<ScrollView> newScrollView(Runtime& runtime, Group* parent, const ScrollViewOptions& options);

}  // namespace engine
