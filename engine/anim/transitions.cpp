/*
 * Moves properties of display objects from one value to another over time. add stores an item with
 * its start, end and targets; update, called with the current time, begins items whose start has
 * come, writes the eased values and collects the completions of those that ended. Completions run
 * last, after all items are sampled, and are checked again then because callbacks may remove
 * objects or cancel scopes.
 */
#include "engine/anim/transitions.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {
constexpr int kProps = static_cast<int>(Prop::Count);

// The order must match the enumerators of Prop, since targets and tracks are indexed by them.
std::array<std::optional<double>, kProps> targetsOf(const Tween& t) {
    return {t.x, t.y, t.xScale, t.yScale, t.rotation, t.alpha, t.width, t.height};
}
}  // namespace

std::optional<double> Transitions::get(const DisplayObject& o, Prop p) {
    switch (p) {
        case Prop::X:
            return o.x;
        case Prop::Y:
            return o.y;
        case Prop::XScale:
            return o.xScale;
        case Prop::YScale:
            return o.yScale;
        case Prop::Rotation:
            return o.rotation;
        case Prop::Alpha:
            return o.alpha;
        case Prop::Width:
        // Only these three types have a size to animate; for another object the empty result makes
        // begin and add skip the property.
        case Prop::Height: {
            const bool w = p == Prop::Width;
            if (auto* r = dynamic_cast<const RectShape*>(&o)) return w ? r->width : r->height;
            if (auto* r = dynamic_cast<const RoundedRectShape*>(&o)) return w ? r->width : r->height;
            if (auto* i = dynamic_cast<const Image*>(&o)) return w ? i->width : i->height;
            return std::nullopt;
        }
        case Prop::Count:
            break;
    }
    return std::nullopt;
}

void Transitions::set(DisplayObject& o, Prop p, double v) {
    switch (p) {
        case Prop::X:
            o.x = v;
            break;
        case Prop::Y:
            o.y = v;
            break;
        case Prop::XScale:
            o.xScale = v;
            break;
        case Prop::YScale:
            o.yScale = v;
            break;
        case Prop::Rotation:
            o.rotation = v;
            break;
        case Prop::Alpha:
            // Curves that overshoot can carry the value outside the range, so an alpha of 1.1 is
            // stored as 1.
            o.alpha = v < 0 ? 0 : (v > 1 ? 1 : v);
            break;
        case Prop::Width:
        case Prop::Height: {
            const bool w = p == Prop::Width;
            if (auto* r = dynamic_cast<RectShape*>(&o))
                (w ? r->width : r->height) = v;
            else if (auto* rr = dynamic_cast<RoundedRectShape*>(&o))
                (w ? rr->width : rr->height) = v;
            else if (auto* i = dynamic_cast<Image*>(&o))
                (w ? i->width : i->height) = v;
            break;
        }
        case Prop::Count:
            break;
    }
}

TransitionId Transitions::add(const ObjectPtr& obj, Tween&& tween, bool reverse, ScopeId scope) {
    // 0 is never a real id, as ids count up from 1, so cancelling it does nothing.
    if (!obj) return 0;
    Item item;
    item.obj = obj;
    item.scope = scope;
    // A negative delay or time counts as 0. With a time of 0 start equals end, and the first
    // update that reaches the start also finishes the transition.
    item.start = now_ + (tween.delay > 0 ? tween.delay : 0);
    item.end = item.start + (tween.time > 0 ? tween.time : 0);
    item.easing = tween.easing ? tween.easing : easing::linear;
    item.onComplete = std::move(tween.onComplete);
    item.onStart = std::move(tween.onStart);
    item.targets = targetsOf(tween);
    if (reverse) {
        // Animate from the given values back to the current ones; the given values apply at once.
        for (int i = 0; i < kProps; ++i) {
            // With x at 100 and a given x of 20, the object jumps to 20 now and the target becomes
            // 100; begin later reads 20 as the starting value. A property the object lacks loses
            // its target.
            if (!item.targets[i]) continue;
            auto current = get(*obj, static_cast<Prop>(i));
            if (!current) {
                item.targets[i].reset();
                continue;
            }
            set(*obj, static_cast<Prop>(i), *item.targets[i]);
            item.targets[i] = *current;
        }
    }
    const TransitionId id = nextId_++;
    item.order = id;
    items_.emplace(id, std::move(item));
    return id;
}

TransitionId Transitions::to(const ObjectPtr& obj, Tween tween, ScopeId scope) {
    return add(obj, std::move(tween), false, scope);
}
TransitionId Transitions::from(const ObjectPtr& obj, Tween tween, ScopeId scope) {
    return add(obj, std::move(tween), true, scope);
}

void Transitions::cancel(TransitionId id) {
    items_.erase(id);
}

void Transitions::cancelAll(const DisplayObject* obj) {
    for (auto it = items_.begin(); it != items_.end();)
        it = (it->second.obj.lock().get() == obj) ? items_.erase(it) : std::next(it);
}

void Transitions::cancelScope(ScopeId scope) {
    if (scope == 0) return;
    for (auto it = items_.begin(); it != items_.end();)
        it = it->second.scope == scope ? items_.erase(it) : std::next(it);
    // Completions already collected by the running update are no longer in items_, so erasing
    // there cannot stop them; update checks this list before each call.
    if (updating_) cancelledInUpdate_.push_back(scope);
}

std::size_t Transitions::countInScope(ScopeId scope) const {
    if (scope == 0) return 0;
    return static_cast<std::size_t>(std::count_if(
        items_.begin(), items_.end(), [scope](const auto& e) { return e.second.scope == scope; }));
}

// Reads the starting values when the transition starts, not when it was added, so changes made
// during its delay are respected. The object must be alive, as it is used here without a test.
void Transitions::begin(TransitionId id, Item& item) {
    auto obj = item.obj.lock();
    item.started = true;
    for (int i = 0; i < kProps; ++i) {
        if (!item.targets[i]) continue;
        auto current = get(*obj, static_cast<Prop>(i));
        if (!current) continue;
        item.tracks[i] = Track{true, *current, *item.targets[i]};
        // Take the property over from any earlier transition of this object.
        for (auto& [otherId, other] : items_) {
            // Transitions that have not started are left alone; they take the property over
            // themselves when they begin.
            if (otherId == id || !other.started) continue;
            // Only this track is switched off. The earlier transition goes on with its other
            // properties and still completes at its own end.
            if (other.obj.lock() == obj) other.tracks[i].on = false;
        }
    }
}

bool Transitions::inProgress(double now) const {
    // A delayed transition does not count until its start time, so waiting alone needs no frames.
    for (const auto& [id, it] : items_)
        if (it.started || it.start <= now) return true;
    return false;
}

double Transitions::nextEvent(double now) const {
    double best = -1;
    for (const auto& [id, it] : items_) {
        double t = it.started ? it.end : it.start;
        // A start or end already past is reported as now, never as a moment before it.
        if (t < now) t = now;
        if (best < 0 || t < best) best = t;
    }
    return best;
}

bool Transitions::update(double now) {
    now_ = now;
    bool changed = false;
    struct Done {
        WeakObject obj;
        ScopeId scope;
        std::function<void()> fn;
    };
    std::vector<Done> done;
    // A callback may cancel a scope (its owner goes) while this update still holds completions.
    const bool outer = !updating_;
    updating_ = true;
    // Clears the flag and the list on every way out, exceptions included. An update called from a
    // callback leaves both to the outer one, which still needs them.
    struct Reset {
        Transitions& t;
        bool outer;
        ~Reset() {
            if (!outer) return;
            t.updating_ = false;
            t.cancelledInUpdate_.clear();
        }
    } reset{*this, outer};
    // Works on a copy of the ids because onStart may add or cancel transitions; those added
    // meanwhile wait for the next update. Ids ascend, so of two that start in the same update the
    // newer begins last and wins a shared property.
    std::vector<TransitionId> order;
    order.reserve(items_.size());
    for (const auto& [id, it] : items_) order.push_back(id);
    for (TransitionId id : order) {
        auto found = items_.find(id);
        if (found == items_.end()) continue;
        Item& item = found->second;
        auto obj = item.obj.lock();
        if (!obj || !obj->exists()) {
            items_.erase(found);
            continue;
        }
        if (now < item.start) continue;
        if (!item.started) {
            begin(id, item);
            if (item.onStart) item.onStart();
            // onStart may have cancelled this transition, so the item is looked up again before it
            // is used.
            found = items_.find(id);
            if (found == items_.end()) continue;
        }
        Item& live = found->second;
        const double span = live.end - live.start;
        // A span of 0 would divide by zero, so it counts as finished. From 1000 to 1500 at now =
        // 1250, p is 0.5; outQuad makes that 0.75, and x going from 0 to 200 is set to 150.
        const double p = span <= 0 ? 1.0 : std::min(1.0, (now - live.start) / span);
        // At the end the curve is skipped, so even one that does not return 1 there lands on the
        // target.
        const double e = p >= 1.0 ? 1.0 : live.easing(p);
        for (int i = 0; i < kProps; ++i) {
            const Track& tr = live.tracks[i];
            if (!tr.on) continue;
            set(*obj, static_cast<Prop>(i), tr.from + (tr.to - tr.from) * e);
        }
        changed = true;
        if (p >= 1.0) {
            // The callback is moved out and the item erased before it runs, so active(id) is false
            // inside a completion and it can start a new transition on the same object.
            if (live.onComplete) done.push_back(Done{live.obj, live.scope, std::move(live.onComplete)});
            items_.erase(found);
        }
    }
    // An earlier completion may have removed a later one's object, or ended its scope.
    auto cancelled = [this](ScopeId scope) {
        return scope != 0 && std::find(cancelledInUpdate_.begin(), cancelledInUpdate_.end(), scope) !=
                                 cancelledInUpdate_.end();
    };
    for (auto& d : done)
        if (engine::exists(d.obj) && !cancelled(d.scope)) d.fn();
    return changed;
}

}  // namespace engine
