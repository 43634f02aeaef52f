#include "engine/runtime.h"

#include <algorithm>

#include "engine/display/fonts.h"
#include "engine/display/images.h"
#include "engine/display/scroll_view.h"

namespace engine {

Runtime::Runtime(DeviceProfile profile, std::string resourceDir)
    : profile_(std::move(profile)),
      resourceDir_(std::move(resourceDir)),
      stage_(std::make_shared<Group>()),
      fonts_(std::make_unique<Fonts>(resourceDir_)),
      images_(std::make_unique<ImageCache>()) {
    stage_->name = "stage";
}

Runtime::~Runtime() {
    // Tear the tree down first: closures held by objects may refer to other subsystems.
    stage_->removeSelf();
}

std::string Runtime::resourcePath(const std::string& file) const {
    if (!file.empty() && file.front() == '/') return file;
    return resourceDir_ + "/assets/" + file;
}

std::shared_ptr<Text> Runtime::newText(Group* parent, const std::string& text, double x, double y,
                                       const std::string& font, double size) {
    auto t = std::make_shared<Text>(fonts_.get(), text, font, size);
    t->x = x;
    t->y = y;
    if (parent) parent->insert(t);
    return t;
}

std::shared_ptr<Image> Runtime::newImage(Group* parent, const std::string& file, double w, double h) {
    const std::string path = resourcePath(file);
    // Shipped pictures are decoded when first drawn, many at once; downloaded ones (documents,
    // temporary files) are decoded now, so a broken download is reported here.
    const bool shipped = path.compare(0, resourceDir_.size() + 1, resourceDir_ + "/") == 0;
    const auto size = images_->open(path, shipped);
    if (!size) return nullptr;
    auto img = std::make_shared<Image>(path, w > 0 ? w : size->width, h > 0 ? h : size->height);
    img->name = file;
    if (parent) parent->insert(img);
    return img;
}

Point Runtime::measureText(const std::string& font, double size, const std::string& text) const {
    return fonts_->measure(font, size, text);
}

std::size_t Runtime::drainDispatcher() {
    std::size_t n = dispatcher_.drain();
    if (n) dirty_ = true;
    return n;
}

double Runtime::nextDeadline() const {
    double a = timers_.nextDeadline();
    double b = transitions_.nextEvent(now_);
    if (a < 0) return b;
    if (b < 0) return a;
    return std::min(a, b);
}

void Runtime::runPass(double t) {
    now_ = t;
    timers_.now_ = t;
    transitions_.now_ = t;
    ++pass_;
    if (timers_.fireDue(t, pass_) > 0) dirty_ = true;
    if (transitions_.update(t)) dirty_ = true;
}

void Runtime::advance(double ms) {
    advanceTo(now_ + (ms > 0 ? ms : 0));
}

void Runtime::advanceTo(double target) {
    drainDispatcher();
    // Work drained here may itself advance time (a control command); never step back.
    if (target < now_) target = now_;
    // Bounded so that a timer that keeps re-arming itself at the same moment cannot hang us.
    for (int guard = 0; guard < 100000; ++guard) {
        double t = nextDeadline();
        if (t < 0 || t > target) break;
        runPass(std::max(t, now_));
        drainDispatcher();
        if (target < now_) target = now_;
    }
    now_ = target;
    timers_.now_ = target;
    transitions_.now_ = target;
    if (transitions_.update(target)) dirty_ = true;
    raiseKeptOnTop();
}

void Runtime::keepOnTop(const ObjectPtr& obj) {
    if (!obj) return;
    // Asked again, the layer moves to the end of the list (it was raised last).
    std::erase_if(onTop_, [&](const WeakObject& w) { return w.lock() == obj; });
    onTop_.push_back(obj);
    raiseKeptOnTop();
}

void Runtime::raiseKeptOnTop() {
    std::erase_if(onTop_, [](const WeakObject& w) { return !engine::exists(w); });
    // The layers on the stage, in the order they are kept; nothing moves (and nothing is
    // redrawn) while the stage already ends with them in that order.
    std::vector<ObjectPtr> layers;
    for (const auto& w : onTop_)
        if (auto o = w.lock(); o->parent() == stage_.get()) layers.push_back(std::move(o));
    const auto& kids = stage_->children();
    if (layers.empty() || kids.size() < layers.size()) return;
    if (std::equal(layers.begin(), layers.end(), kids.end() - static_cast<std::ptrdiff_t>(layers.size())))
        return;
    for (const auto& o : layers) o->toFront();
    dirty_ = true;
}

static bool mayTakeTouch(const DisplayObject& o) {
    return (o.isVisible && o.alpha > 0) || o.isHitTestable;
}

static void collectHits(const ObjectPtr& node, Point p, std::vector<ObjectPtr>& out) {
    if (!mayTakeTouch(*node)) return;
    if (auto* g = dynamic_cast<Group*>(node.get())) {
        const bool clips =
            node->kind() == DisplayObject::Kind::Container || node->kind() == DisplayObject::Kind::ScrollView;
        if (clips) {
            Point local = node->contentToLocal(p);
            if (!node->localBounds().contains(local)) return;
        }
        auto kids = g->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) collectHits(*it, p, out);
        // A scroll view takes touches anywhere in its area, below its own children.
        if (node->kind() == DisplayObject::Kind::ScrollView) out.push_back(node);
        return;
    }
    Point local = node->contentToLocal(p);
    if (node->localBounds().contains(local)) out.push_back(node);
}

std::vector<ObjectPtr> Runtime::hitTest(double x, double y) {
    std::vector<ObjectPtr> out;
    collectHits(stage_, Point{x, y}, out);
    return out;
}

void Runtime::setFocus(DisplayObject* obj, int id) {
    auto& st = touches_[id];
    st.focus = obj ? obj->weak() : WeakObject{};
}

DisplayObject* Runtime::focus(int id) const {
    auto it = touches_.find(id);
    if (it == touches_.end()) return nullptr;
    auto p = it->second.focus.lock();
    return p && p->exists() ? p.get() : nullptr;
}

static bool deliver(DisplayObject& obj, TouchEvent ev) {
    if (!obj.exists()) return false;
    auto* view = obj.kind() == DisplayObject::Kind::ScrollView ? static_cast<ScrollView*>(&obj) : nullptr;
    if (!obj.hasTouchListeners() && !view) return false;
    ev.target = &obj;
    auto keep = obj.weak().lock();
    auto listeners = obj.touchListeners();  // a handler may add or clear listeners
    bool handled = false;
    for (auto& fn : listeners) {
        if (fn && fn(ev)) handled = true;
        if (!obj.exists()) return handled;
    }
    if (view && view->handleTouch(ev)) handled = true;
    return handled;
}

bool Runtime::dispatchTouch(TouchState& st, const TouchEvent& ev) {
    if (auto f = st.focus.lock(); f && f->exists()) return deliver(*f, ev);
    std::vector<DisplayObject*> visited;
    for (auto& leaf : hitTest(ev.x, ev.y)) {
        // Hold each object while its handlers run: one of them may remove an ancestor.
        for (ObjectPtr o = leaf; o && o->exists();) {
            if (std::find(visited.begin(), visited.end(), o.get()) == visited.end()) {
                visited.push_back(o.get());
                if (deliver(*o, ev)) {
                    st.owner = o->weak();
                    return true;
                }
                if (!o->exists()) break;  // removed by its handler: its parents may be gone too
            }
            Group* up = o->parent();
            o = up ? up->shared_from_this() : nullptr;
        }
    }
    return false;
}

void Runtime::takeOver(int id, const ObjectPtr& view, const TouchEvent& ev) {
    auto& st = touches_[id];
    ObjectPtr previous = st.focus.lock();
    if (!previous) previous = st.owner.lock();
    st.focus = view;
    st.owner.reset();
    if (previous && previous != view && previous->exists()) {
        TouchEvent cancel = ev;
        cancel.phase = TouchPhase::Cancelled;
        deliver(*previous, cancel);
    }
    if (view->exists()) static_cast<ScrollView*>(view.get())->beginDrag(ev);
}

void Runtime::handOverTouch(int id, ScrollView* view) {
    if (!view || !view->exists()) return;
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    if (it->second.depth > 0) {
        it->second.handOver = view->weak();
        return;
    }
    TouchEvent ev{TouchPhase::Moved,
                  it->second.lastX,
                  it->second.lastY,
                  it->second.xStart,
                  it->second.yStart,
                  id,
                  now_,
                  nullptr};
    takeOver(id, view->shared_from_this(), ev);
}

bool Runtime::touch(TouchPhase phase, double x, double y, int id) {
    dirty_ = true;
    auto& st = touches_[id];
    if (st.depth == 0) raiseKeptOnTop();
    if (phase == TouchPhase::Began && st.depth == 0) {
        st = TouchState{};
        st.xStart = x;
        st.yStart = y;
    }
    st.lastX = x;
    st.lastY = y;
    TouchEvent ev{phase, x, y, st.xStart, st.yStart, id, now_, nullptr};
    ++st.depth;
    if (phase == TouchPhase::Began) {
        for (auto& o : hitTest(x, y)) {
            if (o->kind() != DisplayObject::Kind::ScrollView) continue;
            st.watchers.push_back(o);
        }
    } else if (phase == TouchPhase::Moved) {
        // A scroll view under the touch takes it from its child once it has moved far enough.
        DisplayObject* current = focus(id);
        auto watchers = st.watchers;
        for (auto& w : watchers) {
            auto v = w.lock();
            if (!v || !v->exists()) continue;
            if (v.get() == current) break;
            if (static_cast<ScrollView*>(v.get())->wantsTakeover(ev)) {
                takeOver(id, v, ev);
                break;
            }
        }
    }
    const bool handled = dispatchTouch(st, ev);
    if (phase == TouchPhase::Began) {
        // Only a scroll view holding the object that took the touch may take it over later:
        // a drag on a modal plate must not scroll a list lying beneath it.
        if (auto owner = st.owner.lock()) {
            // An owner removed by its own handler leaves nothing to take over from.
            if (!owner->exists()) st.watchers.clear();
            std::erase_if(st.watchers, [&](const WeakObject& w) {
                auto v = w.lock();
                for (const DisplayObject* o = owner.get(); o; o = o->parent())
                    if (o == v.get()) return false;
                return true;
            });
        }
        // A finger on a coasting list catches it.
        for (auto& w : st.watchers)
            if (auto v = w.lock()) static_cast<ScrollView*>(v.get())->stop();
    }
    if (auto v = st.handOver.lock()) {
        st.handOver.reset();
        if (v->exists() && v.get() != focus(id)) takeOver(id, v, ev);
    }
    --st.depth;
    if ((phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) && st.depth == 0) touches_.erase(id);
    return handled;
}

ListenerId Runtime::addEventListener(const std::string& name, EventListener fn) {
    const ListenerId id = nextListener_++;
    listeners_.push_back(Listener{id, name, std::move(fn)});
    return id;
}

void Runtime::removeEventListener(ListenerId id) {
    std::erase_if(listeners_, [&](const Listener& l) { return l.id == id; });
}

bool Runtime::dispatchEvent(const Event& e) {
    dirty_ = true;
    std::vector<EventListener> fns;
    for (const auto& l : listeners_)
        if (l.name == e.name) fns.push_back(l.fn);
    bool handled = false;
    for (auto& fn : fns)
        if (fn && fn(e)) handled = true;
    return handled;
}

}  // namespace engine
