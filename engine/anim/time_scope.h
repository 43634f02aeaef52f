#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "engine/anim/timers.h"
#include "engine/anim/transitions.h"

namespace engine {

// The timers and transitions one owner starts on a runtime that may outlive it: whatever is
// still pending when the owner goes is cancelled with it, whatever object it is bound to, so no
// callback runs after the state it captured is gone. Ids are the runtime's own, to cancel or
// look up there.
class TimeScope {
  public:
    TimeScope(Timers& timers, Transitions& transitions);
    ~TimeScope();
    TimeScope(const TimeScope&) = delete;
    TimeScope& operator=(const TimeScope&) = delete;

    TimerId performWithDelay(double ms, std::function<void()> fn, int iterations = 1, WeakObject owner = {}) {
        return timers_.performWithDelay(ms, std::move(fn), iterations, std::move(owner), id_);
    }
    TimerId packageTimer(double ms, std::function<void()> fn, std::string name = {}, int iterations = 1) {
        return timers_.packageTimer(ms, std::move(fn), std::move(name), iterations, id_);
    }
    TransitionId to(const ObjectPtr& obj, Tween t) { return transitions_.to(obj, std::move(t), id_); }
    TransitionId from(const ObjectPtr& obj, Tween t) { return transitions_.from(obj, std::move(t), id_); }

    // Cancels everything of this scope still pending; what is started later runs as usual.
    void cancelAll();
    // Timers and transitions of this scope still pending.
    std::size_t pending() const;
    ScopeId id() const { return id_; }

  private:
    Timers& timers_;
    Transitions& transitions_;
    ScopeId id_;
};

}  // namespace engine
