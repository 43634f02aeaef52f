#pragma once

#include <cstddef>
#include <functional>

#include "engine/anim/timers.h"
#include "engine/runtime.h"
#include "engine/services/notifications.h"

namespace engine {

// Hands local notifications to the app as "notification" events of type "local" (data: the
// event table of NotificationEvent::toJson) when they come due.
//
// While the app runs, each one is delivered when its time comes: a one-shot timer sleeps
// until the earliest pending one, so the loop wakes for it like for any other timer and an
// idle app costs nothing in between. Sleeps are capped at an hour so a moved calendar clock
// is noticed. While suspended nothing is delivered; a resume stands for the player opening
// the app from the latest notification that came due meanwhile, which alone is delivered
// (on the next tick, after the app's own resume handling); the others were only shown.
//
// Showing a notification sets the app icon badge to its `badge` (through `setBadge`): while
// the app runs, when it is delivered; while suspended, when it comes due, so the app's resume
// (which clears the badge) finds it set, as it would on a phone.
class LocalNotificationDelivery {
  public:
    static constexpr double kMaxSleepMs = 3600.0 * 1000.0;

    LocalNotificationDelivery(Runtime& runtime, LocalNotifications& store, std::function<double()> epochNow,
                              std::function<void(int badge)> setBadge = {});
    ~LocalNotificationDelivery();
    LocalNotificationDelivery(const LocalNotificationDelivery&) = delete;
    LocalNotificationDelivery& operator=(const LocalNotificationDelivery&) = delete;

    // Sleeps until the earliest pending one again; call after the schedule has changed.
    void rearm();
    // Delivers every pending one that is due now, earliest first; returns how many.
    std::size_t deliverDue();
    // The event a notification is delivered as.
    static Event eventFor(const Notification& n);

    bool armed() const { return timer_ != 0; }

  private:
    void cancelTimer();
    void onSystem(const Event& e);
    // While suspended: the badge of those that came due since the last look.
    void showDue();

    Runtime& runtime_;
    LocalNotifications& store_;
    std::function<double()> now_;
    std::function<void(int)> setBadge_;
    double shownUpTo_ = 0;  // epoch seconds up to which pending ones were shown while suspended
    TimerId timer_ = 0;
    ListenerId systemListener_ = 0;
    bool suspended_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace engine
