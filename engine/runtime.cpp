#include "engine/runtime.h"

#include <SDL.h>

#include <algorithm>

#include "engine/display/fonts.h"
#include "engine/display/images.h"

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
    SDL_Surface* s = images_->get(path);
    if (!s) return nullptr;
    auto img = std::make_shared<Image>(path, w > 0 ? w : s->w, h > 0 ? h : s->h);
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

void Runtime::advance(double ms) { advanceTo(now_ + (ms > 0 ? ms : 0)); }

void Runtime::advanceTo(double target) {
    drainDispatcher();
    if (target < now_) target = now_;
    // Bounded so that a timer that keeps re-arming itself at the same moment cannot hang us.
    for (int guard = 0; guard < 100000; ++guard) {
        double t = nextDeadline();
        if (t < 0 || t > target) break;
        runPass(std::max(t, now_));
        drainDispatcher();
    }
    now_ = target;
    timers_.now_ = target;
    transitions_.now_ = target;
    if (transitions_.update(target)) dirty_ = true;
}

static bool mayTakeTouch(const DisplayObject& o) { return (o.isVisible && o.alpha > 0) || o.isHitTestable; }

static void collectHits(const ObjectPtr& node, Point p, std::vector<ObjectPtr>& out) {
    if (!mayTakeTouch(*node)) return;
    if (auto* g = dynamic_cast<Group*>(node.get())) {
        if (node->kind() == DisplayObject::Kind::Container || node->kind() == DisplayObject::Kind::ScrollView) {
            Point local = node->contentToLocal(p);
            if (!node->localBounds().contains(local)) return;
        }
        auto kids = g->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) collectHits(*it, p, out);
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
    if (!obj.hasTouchListeners() || !obj.exists()) return false;
    ev.target = &obj;
    auto listeners = obj.touchListeners();  // a handler may add or clear listeners
    auto keep = obj.weak().lock();
    bool handled = false;
    for (auto& fn : listeners) {
        if (fn && fn(ev)) handled = true;
        if (!obj.exists()) break;
    }
    return handled;
}

void Runtime::touch(TouchPhase phase, double x, double y, int id) {
    dirty_ = true;
    auto& st = touches_[id];
    if (phase == TouchPhase::Began) {
        st.xStart = x;
        st.yStart = y;
        st.focus.reset();
    }
    TouchEvent ev{phase, x, y, st.xStart, st.yStart, id, now_, nullptr};
    if (auto f = st.focus.lock(); f && f->exists()) {
        deliver(*f, ev);
    } else {
        std::vector<DisplayObject*> visited;
        for (auto& leaf : hitTest(x, y)) {
            bool handled = false;
            for (DisplayObject* o = leaf.get(); o; o = o->parent()) {
                if (std::find(visited.begin(), visited.end(), o) != visited.end()) continue;
                visited.push_back(o);
                if (deliver(*o, ev)) {
                    handled = true;
                    break;
                }
            }
            if (handled) break;
        }
    }
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) touches_.erase(id);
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
