/*
 * Schedules the configured reminders a single time and passes arriving local notifications to the
 * `triggerPush` hook. `load` creates the delivery object, then adds the listener and schedules
 * last, because scheduling ends by re-arming that delivery. The ids of accepted reminders are kept
 * in `options`, and a database flag turns later calls into no-ops.
 */
#include "social/k_schedulednotifications.h"

#include "engine/services/notification_delivery.h"
#include "engine/services/notifications.h"
#include "engine/system/system.h"
#include "framework/app.h"
#include "framework/k_general.h"

namespace riddle {

void scheduleNotifications(App& app) {
    if (app.db.isUnlocked("notifications_scheduled")) return;
    auto& store = app.notifications;
    store.cancelAll();
    auto& o = app.options;
    // The texts are those of the language in force now; a later change leaves them.
    std::vector<engine::LocalNotifications::Request> requests;
    for (const auto& e : o.localNotifications)
        requests.push_back({e.time, app.lang.get(e.message), e.badge.value_or(1),
                            e.sound.value_or("sound.mp3"),
                            e.custom.is_object() ? e.custom : nlohmann::json::object()});
    const auto ids = store.scheduleAll(requests);
    // `ids` has to match `localNotifications` index by index, since an empty id is how a refusal
    // shows. With three reminders and the second id empty, the first and third are stored and the
    // second one's message is printed.
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (ids[i].empty()) {
            app.print("notifications: the reminder \"" + o.localNotifications[i].message + "\" was refused");
            continue;
        }
        o.scheduledNotifications.push_back(ids[i]);
    }
    // Set even after refusals, so a refused reminder is not tried again later.
    app.db.unlock("notifications_scheduled");
    if (app.localNotificationDelivery) app.localNotificationDelivery->rearm();
}

void onLocalNotification(App& app, const engine::Event& event) {
    if (event.type == "remoteRegistration" || event.type == "remote") return;
    trackEvent(app, "triggeredLocal", "notification");
    if (app.hooks.triggerPush) app.hooks.triggerPush(event.data);
}

namespace k_schedulednotifications {

void load(App& app) {
    if (!app.localNotificationDelivery)
        app.localNotificationDelivery = std::make_shared<engine::LocalNotificationDelivery>(
            app.runtime, app.notifications, [&app] { return app.epochNow(); },
            [&app](int badge) { app.system.setBadge(badge); });
    app.listeners.push_back(app.runtime.addEventListener("notification", [&app](const engine::Event& e) {
        onLocalNotification(app, e);
        return false;
    }));
    scheduleNotifications(app);
}

}  // namespace k_schedulednotifications

}  // namespace riddle
