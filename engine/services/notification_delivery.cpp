#include "engine/services/notification_delivery.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

LocalNotificationDelivery::LocalNotificationDelivery(Runtime& runtime, LocalNotifications& store,
                                                     std::function<double()> epochNow)
    : runtime_(runtime), store_(store), now_(std::move(epochNow)) {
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

void LocalNotificationDelivery::rearm() {
    cancelTimer();
    if (suspended_) return;
    const auto next = store_.nextFireAt();
    if (!next) return;
    double ms = (*next - now_()) * 1000.0;
    if (!std::isfinite(ms) || ms < 0) ms = 0;
    ms = std::min(ms, kMaxSleepMs);
    timer_ = runtime_.performWithDelay(ms, [this, alive = std::weak_ptr<bool>(alive_)] {
        if (alive.expired()) return;
        timer_ = 0;
        deliverDue();
        if (!alive.expired()) rearm();
    });
}

std::size_t LocalNotificationDelivery::deliverDue() {
    if (suspended_) return 0;
    const auto due = store_.takeDue(now_());
    std::weak_ptr<bool> alive = alive_;
    for (const auto& n : due) {
        runtime_.dispatchEvent(eventFor(n));
        if (alive.expired()) break;  // a listener ended the app
    }
    return due.size();
}

void LocalNotificationDelivery::onSystem(const Event& e) {
    if (e.type == "applicationSuspend") {
        suspended_ = true;
        cancelTimer();
    } else if (e.type == "applicationResume" && suspended_) {
        suspended_ = false;
        cancelTimer();
        timer_ = runtime_.performWithDelay(0, [this, alive = std::weak_ptr<bool>(alive_)] {
            if (alive.expired()) return;
            timer_ = 0;
            auto due = store_.takeDue(now_());
            if (!due.empty()) runtime_.dispatchEvent(eventFor(due.back()));
            if (alive.expired()) return;
            rearm();
        });
    }
}

}  // namespace engine
