#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "engine/display/display_object.h"

namespace engine {

using TimerId = std::uint64_t;
// Tags the timers and transitions of one owner, so they can all be cancelled with it
// (engine/anim/time_scope.h); 0 is none.
using ScopeId = std::uint64_t;

// One-shot and repeating timers on virtual time. A timer created inside a callback first runs
// on a later pass, even when it is already due. A timer bound to an object does nothing once
// that object is removed.
class Timers {
  public:
    // iterations: 1 = one-shot, 0 = forever.
    TimerId performWithDelay(double delayMs, std::function<void()> fn, int iterations = 1,
                             WeakObject owner = {}, ScopeId scope = 0);
    void cancel(TimerId id);
    bool active(TimerId id) const { return timers_.count(id) != 0; }

    // The "timer package": timers that can all be cancelled at once, some with a name.
    TimerId packageTimer(double delayMs, std::function<void()> fn, std::string name = {}, int iterations = 1,
                         ScopeId scope = 0);
    void cancelPackage();
    void cancelPackage(const std::string& name);

    // Every timer of a scope, package timers included.
    void cancelScope(ScopeId scope);
    std::size_t countInScope(ScopeId scope) const;

    // Earliest deadline of a timer, or a negative number when none is pending.
    double nextDeadline() const;
    // Runs the timers due at `now` that existed when this pass began; returns how many ran.
    int fireDue(double now, std::uint64_t pass);
    std::size_t size() const { return timers_.size(); }

  private:
    struct Timer {
        double delay;
        double deadline;
        int remaining;  // 0 = forever
        std::function<void()> fn;
        WeakObject owner;
        bool bound;
        bool package;
        std::string name;
        ScopeId scope;
        std::uint64_t createdPass;
    };
    TimerId add(Timer t);
    std::map<TimerId, Timer> timers_;
    TimerId nextId_ = 1;
    std::uint64_t currentPass_ = 0;
    double now_ = 0;
    friend class Runtime;
};

}  // namespace engine
