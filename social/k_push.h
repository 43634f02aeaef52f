#pragma once

// Push registration and notification handling: the device token goes to the push service,
// and every notification the app receives (remote or local) is turned into what its payload
// asks for: a link, a rating, a rewarded video, coins. Not loaded on Android.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/runtime.h"

namespace riddle {

class App;

// The payload of a notification (its "custom" table), each key only when it has its type:
// `url` a text, `rate` and `vungle` true, `coins` a whole number. Keys of another type, and
// coin amounts beyond kMaxCoins either way, count as absent.
struct PushPayload {
    static constexpr long long kMaxCoins = 10000;

    std::optional<std::string> url;
    bool rate = false;
    long long coins = 0;
    bool vungle = false;
};
// `ignored` collects a line for each key that was left out.
PushPayload readPushPayload(const nlohmann::json& custom, std::vector<std::string>* ignored = nullptr);

// Acts on one notification event: {"custom": {...}, "alert": "..."}. At once while the app
// counts as suspended (`pushItWasSuspended` of `options`), otherwise after the player says
// yes in an alert.
void triggerPush(App& app, const nlohmann::json& notification);
// The module's "notification" listener: device registrations and remote notifications.
void onRemoteNotification(App& app, const engine::Event& event);

namespace k_push {
// Makes the push service (unless one is set), publishes `triggerPush`, listens for
// notifications and acts on a launch by a notification.
void load(App& app);
}  // namespace k_push

}  // namespace riddle
