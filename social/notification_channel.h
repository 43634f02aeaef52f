#pragma once

// Notifications given to the program from outside: a notification file on the command line
// (`--notification FILE`) and the control channel's commands, which stand in for the
// platform's push service and notification centre on the desktop.

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/runtime.h"
#include "engine/services/notifications.h"

namespace engine {
class ControlRegistry;
}

namespace riddle {

class App;

// The runtime event a notification reaches the app as: name "notification", its type, and
// the table of NotificationEvent::toJson as data.
engine::Event runtimeEvent(const engine::NotificationEvent& e);
// Hands a notification to the app now, as the platform would.
void injectNotification(App& app, const engine::NotificationEvent& e);

// `--notification FILE`, read before the game starts. A remote or local notification becomes
// "notification" of `launchArgs`: the program counts as started from it. A device token is
// kept in `afterStart`, to be handed over once the game listens. A bad file changes nothing
// and says why in `error`.
bool applyNotificationFile(const std::string& file, nlohmann::json& launchArgs,
                           std::optional<engine::NotificationEvent>& afterStart, std::string* error);

// The control channel's commands:
//   notification FILE                 hands over the notification in FILE (any type)
//   remote-notification ALERT [K=V]…  a remote notification; K is url, rate, coins or vungle,
//                                     V a JSON value or a plain text (rate=true coins=3)
//   device-token TOKEN                the platform's device registration with TOKEN
//   local-notifications               the pending local notifications and the flag
//   local-notifications-due           delivers those due now (after "clock")
void addNotificationCommands(engine::ControlRegistry& registry, std::weak_ptr<App> app);

}  // namespace riddle
