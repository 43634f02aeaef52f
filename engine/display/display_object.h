#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/color.h"
#include "engine/display/geometry.h"

namespace engine {

class Group;
class DisplayObject;
using ObjectPtr = std::shared_ptr<DisplayObject>;
using WeakObject = std::weak_ptr<DisplayObject>;

// The nine named points of an object's bounds. `Default` is the centre for plain objects
// and the local origin for groups (children are placed relative to it).
enum class RefPoint {
    Default,
    TopLeft,
    TopCenter,
    TopRight,
    CenterLeft,
    Center,
    CenterRight,
    BottomLeft,
    BottomCenter,
    BottomRight
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };
const char* toString(TouchPhase phase);

struct TouchEvent {
    TouchPhase phase = TouchPhase::Began;
    double x = 0, y = 0;            // content coordinates
    double xStart = 0, yStart = 0;  // where the touch began
    int id = 0;
    double time = 0;                  // virtual ms
    DisplayObject* target = nullptr;  // the object whose listener is being called
};

// Returns true to swallow the touch, false to pass it to what lies beneath.
using TouchListener = std::function<bool(const TouchEvent&)>;

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
  public:
    enum class Kind { Group, Rect, RoundedRect, Circle, Image, Text, Container, ScrollView };

    explicit DisplayObject(Kind kind) : kind_(kind) {}
    virtual ~DisplayObject() = default;
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    Kind kind() const { return kind_; }
    const char* typeName() const;

    std::string name;  // for debugging, the control channel and tests
    double x = 0, y = 0;
    double xScale = 1, yScale = 1;
    double rotation = 0;  // degrees, clockwise
    double alpha = 1;
    bool isVisible = true;
    bool isHitTestable = false;  // takes touches even while invisible or transparent
    Color tint = kWhite;         // multiplies the fill (images, texts, shapes)

    // Bounds in the object's own coordinates, before its transform.
    virtual Rect localBounds() const = 0;
    double contentWidth() const { return localBounds().width(); }
    double contentHeight() const { return localBounds().height(); }

    // Moves the anchor that x, y place (and scale and rotation pivot on) without moving the object.
    void setReferencePoint(RefPoint point);
    RefPoint referencePoint() const { return refPoint_; }
    Point anchor() const;  // local coordinates of the reference point

    Affine localTransform() const;  // own coordinates -> parent's
    Affine worldTransform() const;  // own coordinates -> stage
    Rect contentBounds() const;     // stage coordinates
    Point localToContent(Point p) const { return worldTransform().apply(p); }
    Point contentToLocal(Point p) const { return worldTransform().inverse().apply(p); }

    Group* parent() const { return parent_; }
    // False once the object (or a group holding it) was removed.
    bool exists() const { return !removed_; }
    // Detaches the object and everything below it; safe from inside its own handlers.
    void removeSelf();
    void toFront();
    void toBack();

    void addTouchListener(TouchListener listener) { touchListeners_.push_back(std::move(listener)); }
    void clearTouchListeners() { touchListeners_.clear(); }
    bool hasTouchListeners() const { return !touchListeners_.empty(); }
    const std::vector<TouchListener>& touchListeners() const { return touchListeners_; }

    WeakObject weak() { return weak_from_this(); }

    // The effective alpha, including every ancestor's.
    double worldAlpha() const;
    // Visible on screen: visible with alpha above 0 along the whole chain to the root.
    bool isShown() const;

  protected:
    virtual void markRemoved();

  private:
    friend class Group;
    Kind kind_;
    RefPoint refPoint_ = RefPoint::Default;
    Group* parent_ = nullptr;
    bool removed_ = false;
    std::vector<TouchListener> touchListeners_;
};

// True while the handle points at an object that has not been removed.
inline bool exists(const WeakObject& w) {
    auto p = w.lock();
    return p && p->exists();
}

// A weak handle on an object from inside it, typed as the object: what a listener or a timer
// holds, so that it never keeps a removed object alive.
template <class T>
std::weak_ptr<T> weakSelf(T* self) {
    return std::static_pointer_cast<T>(self->shared_from_this());
}

// The object behind the handle while it has not been removed, else null.
template <class T>
std::shared_ptr<T> alive(const std::weak_ptr<T>& w) {
    auto p = w.lock();
    return p && p->exists() ? p : nullptr;
}

class Group : public DisplayObject {
  public:
    Group() : DisplayObject(Kind::Group) {}
    // Children that outlive the group (held elsewhere) must not point back at it.
    ~Group() override;

    // Appends on top; a child held by another group moves here.
    void insert(const ObjectPtr& child);
    // Inserts at a position counted from the bottom (0 = lowest); clamps to the ends.
    // Virtual so that a scroll view can route its children into its scrolled content.
    virtual void insert(std::size_t index, const ObjectPtr& child);
    virtual void remove(DisplayObject* child);
    std::size_t numChildren() const { return children_.size(); }
    const ObjectPtr& child(std::size_t i) const { return children_.at(i); }
    const std::vector<ObjectPtr>& children() const { return children_; }
    std::size_t indexOf(const DisplayObject* child) const;

    Rect localBounds() const override;

  protected:
    explicit Group(Kind kind) : DisplayObject(kind) {}
    void markRemoved() override;

  private:
    friend class DisplayObject;
    void detach(DisplayObject* child);
    std::vector<ObjectPtr> children_;
};

struct Shape : DisplayObject {
    using DisplayObject::DisplayObject;
    Color fill = kWhite;
    Color strokeColor = kBlack;
    double strokeWidth = 0;
};

struct RectShape : Shape {
    RectShape(double w, double h) : Shape(Kind::Rect), width(w), height(h) {}
    double width, height;
    Rect localBounds() const override { return Rect::centered(width, height); }
};

struct RoundedRectShape : Shape {
    RoundedRectShape(double w, double h, double r)
        : Shape(Kind::RoundedRect), width(w), height(h), radius(r) {}
    double width, height, radius;
    Rect localBounds() const override { return Rect::centered(width, height); }
};

struct CircleShape : Shape {
    explicit CircleShape(double r) : Shape(Kind::Circle), radius(r) {}
    double radius;
    Rect localBounds() const override { return Rect::centered(2 * radius, 2 * radius); }
};

struct Image : DisplayObject {
    Image(std::string file, double w, double h)
        : DisplayObject(Kind::Image), path(std::move(file)), width(w), height(h) {}
    std::string path;  // absolute file path
    double width, height;
    // A picture over the whole screen that is about to fade out (a launch picture): while it
    // covers the screen, what it hides is made ready to draw, so the fade's first frame is not
    // the one that decodes and scales it all.
    bool revealsBelow = false;
    Rect localBounds() const override { return Rect::centered(width, height); }
};

class TextMeasurer;

struct Text : DisplayObject {
    Text(const TextMeasurer* measurer, std::string text, std::string font, double size);
    const std::string& text() const { return text_; }
    void setText(std::string text);
    const std::string& font() const { return font_; }
    double size() const { return size_; }
    void setSize(double size);
    Color color = kWhite;
    Rect localBounds() const override { return Rect::centered(width_, height_); }

  private:
    void measure();
    const TextMeasurer* measurer_;
    std::string text_, font_;
    double size_;
    double width_ = 0, height_ = 0;
};

// Clips its children to a width x height box centred on its origin.
class Container : public Group {
  public:
    Container(double w, double h) : Group(Kind::Container), width(w), height(h) {}
    double width, height;
    Rect localBounds() const override { return Rect::centered(width, height); }

  protected:
    Container(Kind kind, double w, double h) : Group(kind), width(w), height(h) {}
};

// Measures a string's rendered size in content points.
class TextMeasurer {
  public:
    virtual ~TextMeasurer() = default;
    virtual Point measure(const std::string& font, double size, const std::string& text) const = 0;
};

// Factories. The object is centred on (x, y) and, when a parent is given, inserted on top of it.
std::shared_ptr<Group> newGroup(Group* parent = nullptr);
std::shared_ptr<RectShape> newRect(Group* parent, double x, double y, double w, double h);
std::shared_ptr<RoundedRectShape> newRoundedRect(Group* parent, double x, double y, double w, double h,
                                                 double radius);
std::shared_ptr<CircleShape> newCircle(Group* parent, double x, double y, double radius);
std::shared_ptr<Container> newContainer(Group* parent, double w, double h);

// Depth-first walk, bottom to top.
void walk(DisplayObject& root, const std::function<void(DisplayObject&, int depth)>& visit, int depth = 0);

}  // namespace engine
