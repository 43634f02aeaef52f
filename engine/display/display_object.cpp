/*
 * Builds the tree of display objects and answers where each one stands, how opaque it is and
 * whether it shows. Parents own their children through shared pointers, while a child points back
 * with a raw parent_ that insert, detach and the group's destructor keep in step. Positions are
 * not cached: anchor, bounds and transforms are worked out anew on each call from the current
 * fields and children. Removal takes an object out of its parent's list first and then marks its
 * whole subtree as gone, while reordering uses the same detach without the mark.
 */
#include "engine/display/display_object.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

// The switch has no default, so a compiler can warn when a new phase gets no name; "?" is reached
// only by a value outside the enum.
const char* toString(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return "began";
        case TouchPhase::Moved:
            return "moved";
        case TouchPhase::Ended:
            return "ended";
        case TouchPhase::Cancelled:
            return "cancelled";
    }
    return "?";
}

const char* DisplayObject::typeName() const {
    switch (kind_) {
        case Kind::Group:
            return "group";
        case Kind::Rect:
            return "rect";
        case Kind::RoundedRect:
            return "roundedRect";
        case Kind::Circle:
            return "circle";
        case Kind::Image:
            return "image";
        case Kind::Text:
            return "text";
        case Kind::Container:
            return "container";
        case Kind::ScrollView:
            return "scrollView";
    }
    return "?";
}

static Point namedPoint(const Rect& b, RefPoint p) {
    // A group without children has empty bounds and so no corners to name; its origin stands in.
    if (b.empty) return {0, 0};
    switch (p) {
        case RefPoint::TopLeft:
            return {b.xMin, b.yMin};
        case RefPoint::TopCenter:
            return {b.centerX(), b.yMin};
        case RefPoint::TopRight:
            return {b.xMax, b.yMin};
        case RefPoint::CenterLeft:
            return {b.xMin, b.centerY()};
        // A group with the Default point never gets here, since anchor() answers for it; for the
        // other kinds Default means the centre.
        case RefPoint::Default:
        case RefPoint::Center:
            return {b.centerX(), b.centerY()};
        case RefPoint::CenterRight:
            return {b.xMax, b.centerY()};
        case RefPoint::BottomLeft:
            return {b.xMin, b.yMax};
        case RefPoint::BottomCenter:
            return {b.centerX(), b.yMax};
        case RefPoint::BottomRight:
            return {b.xMax, b.yMax};
    }
    return {0, 0};
}

// Read from the current bounds, so the anchor moves when they change. A text anchored at TopLeft
// keeps its left edge at x and grows to the right when it gets longer.
Point DisplayObject::anchor() const {
    // A group's default anchor is its origin, so children keep the coordinates they were given.
    if (refPoint_ == RefPoint::Default && (kind_ == Kind::Group)) return {0, 0};
    return namedPoint(localBounds(), refPoint_);
}

void DisplayObject::setReferencePoint(RefPoint point) {
    // Keep the object where it is on screen: x, y move to where the new anchor already stands.
    Affine t = localTransform();
    refPoint_ = point;
    Point newAnchor = anchor();
    Point placed = t.apply(newAnchor);
    x = placed.x;
    y = placed.y;
}

Affine DisplayObject::localTransform() const {
    // Most objects are never turned; hit tests and bounds ask for this many times a frame.
    double cs = 1, sn = 0;
    if (rotation != 0) {
        const double rad = rotation * std::numbers::pi / 180.0;
        cs = std::cos(rad);
        sn = std::sin(rad);
    }
    const Point an = anchor();
    // parent = translate(x, y) * rotate * scale * translate(-anchor)
    Affine m;
    m.a = cs * xScale;
    m.b = sn * xScale;
    m.c = -sn * yScale;
    m.d = cs * yScale;
    // Shifts the result so that the anchor lands exactly on (x, y). With x = 150, anchor x = -50,
    // xScale 2 and no rotation, tx is 250, and the left edge at -50 maps to 2 * -50 + 250 = 150.
    m.tx = x - (m.a * an.x + m.c * an.y);
    m.ty = y - (m.b * an.x + m.d * an.y);
    return m;
}

Affine DisplayObject::worldTransform() const {
    Affine m = localTransform();
    // Each ancestor is multiplied on the left, so a point goes through the object's own transform
    // first and the root's last.
    for (const DisplayObject* p = parent_; p; p = p->parent_) m = p->localTransform() * m;
    return m;
}

Rect DisplayObject::contentBounds() const {
    return worldTransform().apply(localBounds());
}

// Alphas multiply: 0.5 inside a group of 0.5 gives 0.25.
double DisplayObject::worldAlpha() const {
    double a = alpha;
    for (const DisplayObject* p = parent_; p; p = p->parent_) a *= p->alpha;
    return a;
}

bool DisplayObject::isShown() const {
    for (const DisplayObject* p = this; p; p = p->parent_) {
        if (!p->isVisible || p->alpha <= 0) return false;
    }
    return true;
}

void DisplayObject::removeSelf() {
    // Hold ourselves alive until the detach has finished, even when only the parent owned us.
    auto self = weak_from_this().lock();
    // The detach clears parent_, so a second call skips it and only marks again.
    if (parent_) parent_->detach(this);
    markRemoved();
}

void DisplayObject::markRemoved() {
    removed_ = true;
    touchListeners_.clear();
}

void DisplayObject::toFront() {
    if (!parent_) return;
    auto self = shared_from_this();
    // Copied because detach sets parent_ to null. self keeps the object alive between the two
    // calls, when the group no longer owns it.
    Group* p = parent_;
    p->detach(this);
    p->insert(self);
}

void DisplayObject::toBack() {
    if (!parent_) return;
    auto self = shared_from_this();
    Group* p = parent_;
    p->detach(this);
    p->insert(0, self);
}

Group::~Group() {
    // parent_ is a raw pointer, so a child kept by another owner would otherwise be left with a
    // dangling one.
    for (auto& c : children_) c->parent_ = nullptr;
}

void Group::insert(const ObjectPtr& child) {
    // The largest index is clamped to the end of the list. Going through the virtual overload
    // means a subclass has to override only that one.
    insert(static_cast<std::size_t>(-1), child);
}

void Group::insert(std::size_t index, const ObjectPtr& child) {
    if (!child || child.get() == this) return;
    // child may be a reference into a children_ list, as child(i) returns; the detach below erases
    // that element, so a copy is used from here on.
    ObjectPtr keep = child;
    if (keep->parent_) keep->parent_->detach(keep.get());
    // Clamped after the detach, because a child moved within the same group has just shortened the
    // list. With [A, B, C], insert(2, A) first leaves [B, C] and then gives [B, C, A].
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), keep);
    keep->parent_ = this;
}

void Group::remove(DisplayObject* child) {
    // Only a direct child is removed; null or an object held by another group is ignored.
    if (child && child->parent_ == this) child->removeSelf();
}

std::size_t Group::indexOf(const DisplayObject* child) const {
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return i;
    // The number of children stands for "not found", so compare with numChildren() before using
    // the index.
    return children_.size();
}

// Unlinks the child without marking it removed, which lets insert, toFront and toBack put it back
// in a list.
void Group::detach(DisplayObject* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const ObjectPtr& c) { return c.get() == child; });
    if (it == children_.end()) return;
    ObjectPtr keep = *it;  // the caller may be running inside this child's handler
    children_.erase(it);
    keep->parent_ = nullptr;
}

// The children stay attached to the removed group, but exists() turns false for every one of them
// and their listeners go too.
void Group::markRemoved() {
    DisplayObject::markRemoved();
    for (auto& c : children_) c->markRemoved();
}

// The result is in the group's own coordinates. A child with empty bounds adds nothing, and a
// turned child adds the upright box around it. Nested groups are measured recursively at every
// call.
Rect Group::localBounds() const {
    Rect r;
    for (const auto& c : children_) {
        // Invisible children still occupy space, as the layout code expects.
        r.include(c->localTransform().apply(c->localBounds()));
    }
    return r;
}

// The measurer is kept as a raw pointer and used again at each change of text or size, so it must
// outlive the text; null selects the estimate in measure().
Text::Text(const TextMeasurer* measurer, std::string text, std::string font, double size)
    : DisplayObject(Kind::Text),
      measurer_(measurer),
      text_(std::move(text)),
      font_(std::move(font)),
      size_(size) {
    measure();
}

void Text::setText(std::string text) {
    text_ = std::move(text);
    measure();
}

void Text::setSize(double size) {
    size_ = size;
    measure();
}

void Text::measure() {
    if (measurer_) {
        Point p = measurer_->measure(font_, size_, text_);
        width_ = p.x;
        height_ = p.y;
    } else {
        // The estimate counts bytes, not characters: 5 bytes at size 20 give 55 x 24.
        width_ = 0.55 * size_ * static_cast<double>(text_.size());
        height_ = 1.2 * size_;
    }
}

std::shared_ptr<Group> newGroup(Group* parent) {
    auto g = std::make_shared<Group>();
    if (parent) parent->insert(g);
    return g;
}

template <class T>
static std::shared_ptr<T> place(std::shared_ptr<T> o, Group* parent, double x, double y) {
    o->x = x;
    o->y = y;
    if (parent) parent->insert(o);
    return o;
}

std::shared_ptr<RectShape> newRect(Group* parent, double x, double y, double w, double h) {
    return place(std::make_shared<RectShape>(w, h), parent, x, y);
}

std::shared_ptr<RoundedRectShape> newRoundedRect(Group* parent, double x, double y, double w, double h,
                                                 double r) {
    return place(std::make_shared<RoundedRectShape>(w, h, r), parent, x, y);
}

std::shared_ptr<CircleShape> newCircle(Group* parent, double x, double y, double radius) {
    return place(std::make_shared<CircleShape>(radius), parent, x, y);
}

std::shared_ptr<Container> newContainer(Group* parent, double w, double h) {
    return place(std::make_shared<Container>(w, h), parent, 0, 0);
}

void walk(DisplayObject& root, const std::function<void(DisplayObject&, int)>& visit, int depth) {
    visit(root, depth);
    if (auto* g = dynamic_cast<Group*>(&root)) {
        // The copy is made after the visit of the group, so children added by that visit are
        // walked too. It also holds each child alive: one removed by an earlier visit is still
        // visited, while one added during the loop is not.
        auto kids = g->children();  // a visitor may reshape the tree
        for (auto& c : kids) walk(*c, visit, depth + 1);
    }
}

}  // namespace engine
