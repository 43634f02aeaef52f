#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "engine/anim/easing.h"
#include "engine/anim/timers.h"
#include "engine/display/display_object.h"

namespace engine {

using TransitionId = std::uint64_t;

enum class Prop { X, Y, XScale, YScale, Rotation, Alpha, Width, Height, Count };

// The values a transition moves to (or, for `from`, starts from). Unset fields are left alone.
struct Tween {
    std::optional<double> x, y, xScale, yScale, rotation, alpha, width, height;
    double time = 500;  // ms
    double delay = 0;   // ms
    Easing easing = easing::linear;
    std::function<void()> onComplete;
    std::function<void()> onStart;
};

// Tweened transitions on virtual time. A transition whose object is removed does nothing,
// not even its completion. A later transition on the same property of the same object takes
// that property over from the earlier one.
class Transitions {
  public:
    TransitionId to(const ObjectPtr& obj, Tween tween, ScopeId scope = 0);
    // Sets the given values at once and animates back to the object's current ones.
    TransitionId from(const ObjectPtr& obj, Tween tween, ScopeId scope = 0);
    void cancel(TransitionId id);
    void cancelAll(const DisplayObject* obj);
    // Every transition of a scope; a completion of it that is due in the running update is
    // dropped as well.
    void cancelScope(ScopeId scope);
    std::size_t countInScope(ScopeId scope) const;
    bool active(TransitionId id) const { return items_.count(id) != 0; }
    bool animating() const { return !items_.empty(); }
    std::size_t size() const { return items_.size(); }

    // True while some transition is between its start and its end (a display needs frames).
    bool inProgress(double now) const;
    // Earliest moment something changes state (a start or an end), or negative when idle.
    double nextEvent(double now) const;
    // Samples every transition at `now` and runs the completions of those that ended.
    // Returns true when anything was updated.
    bool update(double now);

    static std::optional<double> get(const DisplayObject& o, Prop p);
    static void set(DisplayObject& o, Prop p, double v);

  private:
    struct Track {
        bool on = false;
        double from = 0, to = 0;
    };
    struct Item {
        WeakObject obj;
        double start, end;
        Easing easing;
        std::array<std::optional<double>, static_cast<int>(Prop::Count)> targets;
        std::array<Track, static_cast<int>(Prop::Count)> tracks;
        bool started = false;
        std::uint64_t order;
        ScopeId scope = 0;
        std::function<void()> onComplete, onStart;
    };
    TransitionId add(const ObjectPtr& obj, Tween&& tween, bool reverse, ScopeId scope);
    void begin(TransitionId id, Item& item);
    std::map<TransitionId, Item> items_;
    bool updating_ = false;
    std::vector<ScopeId> cancelledInUpdate_;
    TransitionId nextId_ = 1;
    double now_ = 0;
    friend class Runtime;
};

}  // namespace engine
