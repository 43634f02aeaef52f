#include "engine/anim/time_scope.h"

#include <atomic>

namespace engine {

namespace {
// A tag never repeats in a process, whichever runtime its scope is on.
ScopeId nextScope() {
    static std::atomic<ScopeId> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

TimeScope::TimeScope(Timers& timers, Transitions& transitions)
    : timers_(timers), transitions_(transitions), id_(nextScope()) {}

TimeScope::~TimeScope() {
    cancelAll();
}

void TimeScope::cancelAll() {
    timers_.cancelScope(id_);
    transitions_.cancelScope(id_);
}

std::size_t TimeScope::pending() const {
    return timers_.countInScope(id_) + transitions_.countInScope(id_);
}

}  // namespace engine
