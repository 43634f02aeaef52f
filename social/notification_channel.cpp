/*
 * Turns notification files and control commands into the "notification" runtime events the app's
 * listeners react to. Input from either source passes the engine's notification parser before it
 * is dispatched, so malformed data is turned away before it reaches a listener. A file given at
 * start goes into the launch arguments or, for a device registration, is held back for later. The
 * commands keep a weak pointer to the game and lock it on each call.
 */
#include "social/notification_channel.h"

#include <cmath>
#include <stdexcept>

#include "engine/files/json.h"
#include "engine/loop/control.h"
#include "engine/services/notification_delivery.h"
#include "framework/app.h"

namespace riddle {

namespace {

using nlohmann::json;

// The weak pointer keeps the registry from prolonging the game's life. The returned shared pointer
// holds the game until the command ends, so callers should keep it in a local variable.
std::shared_ptr<App> running(const std::weak_ptr<App>& weak) {
    auto app = weak.lock();
    if (!app) throw std::runtime_error("the game is not running");
    return app;
}

// "coins=3" -> {"coins": 3}; a value that is no JSON scalar stays a text ("url=https://...").
json payloadOf(const engine::ControlRegistry::Args& args, std::size_t from) {
    json custom = json::object();
    for (std::size_t i = from; i < args.size(); ++i) {
        // The first '=' splits the word, so a value may contain more of them: "url=a?b=c" gives
        // the key "url" and the value "a?b=c". A word without '=' or with an empty key throws; a
        // repeated key keeps its last value.
        const auto eq = args[i].find('=');
        if (eq == std::string::npos || eq == 0) throw std::invalid_argument("not KEY=VALUE: " + args[i]);
        const std::string key = args[i].substr(0, eq), text = args[i].substr(eq + 1);
        engine::JsonLimits limits;
        limits.maxBytes = 4096;
        limits.maxDepth = 2;
        auto v = engine::parseJson(text, limits);
        // Booleans and numbers alone are taken as JSON. null, arrays, objects and quoted strings
        // stay the text as typed, quotes included.
        custom[key] = v && (v->is_boolean() || v->is_number()) ? *v : json(text);
    }
    return custom;
}

// Through the same checks as a notification file.
engine::NotificationEvent parsed(const json& j) {
    std::string error;
    // With the default error handler `dump` throws on invalid UTF-8; `replace` puts the
    // replacement character there, so odd bytes in a typed alert still reach the parser.
    auto e = engine::parseNotificationJson(j.dump(-1, ' ', false, json::error_handler_t::replace), &error);
    if (!e) throw std::invalid_argument(error);
    return *e;
}

json delivered(const engine::NotificationEvent& e) {
    return {{"ok", true}, {"delivered", e.toJson()}};
}

}  // namespace

engine::Event runtimeEvent(const engine::NotificationEvent& e) {
    return engine::Event{"notification", e.type, e.toJson()};
}

void injectNotification(App& app, const engine::NotificationEvent& e) {
    app.runtime.dispatchEvent(runtimeEvent(e));
}

bool applyNotificationFile(const std::string& file, json& launchArgs,
                           std::optional<engine::NotificationEvent>& afterStart, std::string* error) {
    auto e = engine::parseNotificationFile(file, error);
    if (!e) return false;
    if (e->type == "remoteRegistration") {
        afterStart = std::move(*e);
        return true;
    }
    // Indexing a JSON array or scalar with a text key throws, so anything but an object is
    // replaced first. An existing object keeps its other keys.
    if (!launchArgs.is_object()) launchArgs = json::object();
    launchArgs["notification"] = e->toJson();
    return true;
}

void addNotificationCommands(engine::ControlRegistry& registry, std::weak_ptr<App> weak) {
    using Args = engine::ControlRegistry::Args;
    registry.add(
        "notification",
        [weak](const Args& a) -> json {
            const std::string& file = engine::ControlRegistry::word(a, 0, "FILE");
            auto app = running(weak);
            std::string error;
            auto e = engine::parseNotificationFile(file, &error);
            // A bad file is answered with an "error" reply, whereas bad input to the two commands
            // below throws from `parsed` or `payloadOf`.
            if (!e) return {{"error", error}};
            injectNotification(*app, *e);
            return delivered(*e);
        },
        "notification FILE: hands over the notification in FILE (remote, local or remoteRegistration)");
    registry.add(
        "remote-notification",
        [weak](const Args& a) -> json {
            const std::string& alert = engine::ControlRegistry::word(a, 0, "ALERT");
            const json j = {{"type", "remote"}, {"alert", alert}, {"custom", payloadOf(a, 1)}};
            // Checked before the game is looked up, so wrong arguments are reported even when no
            // game is running.
            const auto e = parsed(j);
            auto app = running(weak);
            injectNotification(*app, e);
            return delivered(e);
        },
        "remote-notification ALERT [url=URL] [rate=true] [coins=N] [vungle=true]");
    registry.add(
        "device-token",
        [weak](const Args& a) -> json {
            const std::string& token = engine::ControlRegistry::word(a, 0, "TOKEN");
            const auto e = parsed({{"type", "remoteRegistration"}, {"token", token}});
            auto app = running(weak);
            injectNotification(*app, e);
            return delivered(e);
        },
        "device-token TOKEN: the platform hands out this device token");
    registry.add(
        "local-notifications",
        [weak](const Args&) -> json {
            auto app = running(weak);
            // Read once, so that `inSeconds` of all entries and the reported `now` share one
            // moment. An overdue entry shows a negative number: fireAt 1000 at now 1010 gives -10.
            const double now = app->epochNow();
            json list = json::array();
            for (const auto& n : app->notifications.pending()) {
                list.push_back({{"id", n.id},
                                {"fireAt", n.fireAt},
                                {"inSeconds", std::round(n.fireAt - now)},
                                {"alert", n.alert},
                                {"badge", n.badge},
                                {"sound", n.sound},
                                {"custom", n.custom}});
            }
            // `isOpen` comes first, so the flag is not asked of a closed database; "scheduledOnce"
            // is then false.
            return {{"ok", true},
                    {"now", now},
                    {"scheduledOnce", app->db.isOpen() && app->db.isUnlocked("notifications_scheduled")},
                    {"pending", std::move(list)}};
        },
        "local-notifications: the pending local notifications, earliest first");
    registry.add(
        "local-notifications-due",
        [weak](const Args&) -> json {
            auto app = running(weak);
            std::size_t n = 0;
            // Without a delivery object the reply is still ok, with 0 delivered.
            if (app->localNotificationDelivery) {
                n = app->localNotificationDelivery->deliverDue();
                app->localNotificationDelivery->rearm();
            }
            return {{"ok", true}, {"delivered", n}};
        },
        "local-notifications-due: delivers the local notifications due now (after moving the clock)");
}

}  // namespace riddle
