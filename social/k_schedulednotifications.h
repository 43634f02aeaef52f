#pragma once

// Local reminders: schedules the series once per install and hands every local notification
// the app receives to `triggerPush` (where the push module is loaded).

#include "engine/runtime.h"

namespace riddle {

class App;

// Schedules `localNotifications` of `options` unless the store flag "notifications_scheduled"
// says it was done before; a first run cancels whatever the app had pending.
void scheduleNotifications(App& app);
// The module's "notification" listener: every type but the remote ones.
void onLocalNotification(App& app, const engine::Event& event);

namespace k_schedulednotifications {
void load(App& app);
}  // namespace k_schedulednotifications

}  // namespace riddle
