/*
 * Delivers stored local notifications when they fall due, using one timer that rearm() sets for
 * the next one. While the app runs, due notifications leave the store and are dispatched as
 * events. While it is suspended they stay in the store and only the badge changes. On resume, the
 * latest due one is dispatched and the timer starts again.
 */
#include "engine/services/notification_delivery.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace engine {

LocalNotificationDelivery::LocalNotificationDelivery(Runtime& runtime, LocalNotifications& store,
                                                     std::function<double()> epochNow,
                                                     std::function<void(int)> setBadge)
    : runtime_(runtime), store_(store), now_(std::move(epochNow)), setBadge_(std::move(setBadge)) {
    systemListener_ = runtime_.addEventListener("system", [this](const Event& e) {
        onSystem(e);
        return false;
    });
    rearm();
}

LocalNotificationDelivery::~LocalNotificationDelivery() {
    *alive_ = false;
    cancelTimer();
    runtime_.removeEventListener(systemListener_);
}

Event LocalNotificationDelivery::eventFor(const Notification& n) {
    const NotificationEvent e = NotificationEvent::fromLocal(n);
    return Event{"notification", e.type, e.toJson()};
}

void LocalNotificationDelivery::cancelTimer() {
    if (timer_) runtime_.timers().cancel(timer_);
    timer_ = 0;
}

// Call this after anything that changes the next due time; it replaces the current timer.
void LocalNotificationDelivery::rearm() {
    cancelTimer();
    std::optional<double> next;
    if (!suspended_) {
        next = store_.nextFireAt();
    } else {
        // Only the badge is left to show, of those not shown yet.
        for (const auto& n : store_.pending())
            if (n.fireAt > shownUpTo_) {
                // Stopping at the first match relies on pending() being in order of fireAt.
                next = n.fireAt;
                break;
            }
    }
    if (!next) return;
    // A fireAt of 100.5 at time 98 gives 2500 ms; one already past gives 0. Longer waits are
    // capped, and a wake-up that finds nothing due simply rearms.
    double ms = (*next - now_()) * 1000.0;
    if (!std::isfinite(ms) || ms < 0) ms = 0;
    ms = std::min(ms, kMaxSleepMs);
    timer_ = runtime_.performWithDelay(ms, [this, alive = std::weak_ptr<bool>(alive_)] {
        if (alive.expired()) return;
        // Cleared first, so that rearm() doesn't cancel a timer that has already fired.
        timer_ = 0;
        if (suspended_)
            showDue();
        else
            deliverDue();
        if (!alive.expired()) rearm();
    });
}

// Shows the badge of the last notification in the span after shownUpTo_ up to now. The mark only
// moves forward, so a clock set back shows nothing twice.
void LocalNotificationDelivery::showDue() {
    const double now = now_();
    const Notification* latest = nullptr;
    for (const auto& n : store_.pending())
        if (n.fireAt > shownUpTo_ && n.fireAt <= now) latest = &n;
    if (now > shownUpTo_) shownUpTo_ = now;
    if (latest && setBadge_) setBadge_(latest->badge);
}

std::size_t LocalNotificationDelivery::deliverDue() {
    if (suspended_) return 0;
    // Taken out of the store before any listener runs; due is a local copy, still readable if a
    // listener destroys this object.
    const auto due = store_.takeDue(now_());
    std::weak_ptr<bool> alive = alive_;
    for (const auto& n : due) {
        if (setBadge_) setBadge_(n.badge);
        runtime_.dispatchEvent(eventFor(n));
        if (alive.expired()) break;  // a listener ended the app
    }
    return due.size();
}

void LocalNotificationDelivery::onSystem(const Event& e) {
    if (e.type == "applicationSuspend") {
        suspended_ = true;
        shownUpTo_ = now_();
        rearm();
    } else if (e.type == "applicationResume" && suspended_) {
        // Those that came due unseen (a moved clock) were shown before the app came back.
        showDue();
        // Must follow showDue(), and precede the rearm() below, which picks its branch by this
        // flag.
        suspended_ = false;
        cancelTimer();
        timer_ = runtime_.performWithDelay(0, [this, alive = std::weak_ptr<bool>(alive_)] {
            if (alive.expired()) return;
            timer_ = 0;
            // Takes everything due but dispatches only the last: with 105, 110 and 115 stored and
            // a resume at 112, 110 is dispatched, 105 is dropped and 115 waits for rearm().
            auto due = store_.takeDue(now_());
            if (!due.empty()) runtime_.dispatchEvent(eventFor(due.back()));
            if (alive.expired()) return;
            rearm();
        });
    }
}

}  // namespace engine
