/*
 * Keeps timers in a map by id and runs those that are due when fireDue is called with the current
 * time and a pass number. New timers count their delay from the time of the latest pass, and
 * remember that pass so that they wait for a later one.
 */
#include "engine/anim/timers.h"

#include <algorithm>
#include <vector>

namespace engine {

TimerId Timers::add(Timer t) {
    t.createdPass = currentPass_;
    TimerId id = nextId_++;
    timers_.emplace(id, std::move(t));
    return id;
}

TimerId Timers::performWithDelay(double delayMs, std::function<void()> fn, int iterations, WeakObject owner,
                                 ScopeId scope) {
    // Recorded now because later an owner that is gone looks the same as no owner; only a bound
    // timer is dropped for a missing object.
    const bool bound = !owner.expired();
    return add(Timer{
        delayMs, now_ + delayMs, iterations, std::move(fn), std::move(owner), bound, false, {}, scope, 0});
}

TimerId Timers::packageTimer(double delayMs, std::function<void()> fn, std::string name, int iterations,
                             ScopeId scope) {
    return add(Timer{
        delayMs, now_ + delayMs, iterations, std::move(fn), {}, false, true, std::move(name), scope, 0});
}

void Timers::cancel(TimerId id) {
    timers_.erase(id);
}

void Timers::cancelPackage() {
    for (auto it = timers_.begin(); it != timers_.end();)
        it = it->second.package ? timers_.erase(it) : std::next(it);
}

void Timers::cancelPackage(const std::string& name) {
    for (auto it = timers_.begin(); it != timers_.end();)
        it = (it->second.package && it->second.name == name) ? timers_.erase(it) : std::next(it);
}

void Timers::cancelScope(ScopeId scope) {
    // 0 marks timers without a scope, so without this test cancelling scope 0 would remove all of
    // those.
    if (scope == 0) return;
    for (auto it = timers_.begin(); it != timers_.end();)
        it = it->second.scope == scope ? timers_.erase(it) : std::next(it);
}

std::size_t Timers::countInScope(ScopeId scope) const {
    if (scope == 0) return 0;
    return static_cast<std::size_t>(std::count_if(
        timers_.begin(), timers_.end(), [scope](const auto& e) { return e.second.scope == scope; }));
}

double Timers::nextDeadline() const {
    double best = -1;
    for (const auto& [id, t] : timers_)
        if (best < 0 || t.deadline < best) best = t.deadline;
    return best;
}

int Timers::fireDue(double now, std::uint64_t pass) {
    now_ = now;
    currentPass_ = pass;
    // Collect first: callbacks may add or cancel timers.
    std::vector<std::pair<double, TimerId>> due;
    for (const auto& [id, t] : timers_)
        if (t.deadline <= now && t.createdPass < pass) due.emplace_back(t.deadline, id);
    // Earliest deadline first; equal deadlines run in order of id, which is order of creation.
    std::sort(due.begin(), due.end());
    int ran = 0;
    for (const auto& [deadline, id] : due) {
        auto it = timers_.find(id);
        if (it == timers_.end()) continue;  // cancelled by an earlier callback
        Timer& t = it->second;
        if (t.bound && !engine::exists(t.owner)) {
            timers_.erase(it);
            continue;
        }
        // The callback runs from a copy because the stored one may be erased, here or by the
        // callback cancelling its own timer.
        std::function<void()> fn = t.fn;
        // The last run removes the timer before its callback, so active(id) is already false
        // inside it. A count of 3 goes to 2, then 1, then the timer is erased; 0 is never counted
        // down.
        if (t.remaining == 1) {
            timers_.erase(it);
        } else {
            if (t.remaining > 1) --t.remaining;
            // Counted from the old deadline, not from now, so late passes cause no drift: a 100 ms
            // timer due at 100 but run at 130 is next due at 200. A timer runs at most once per
            // pass, however late it is.
            t.deadline += t.delay > 0 ? t.delay : 1;
        }
        ++ran;
        if (fn) fn();
    }
    return ran;
}

}  // namespace engine
