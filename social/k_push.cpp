/*
 * Receives push events and launch notifications, checks their payload and carries out what it asks
 * for: open a link, ask for a rating, offer a video or pay coins. Registration events go to the
 * push service, while messages go through triggerPush, which either acts at once or first shows an
 * alert, depending on `pushItWasSuspended`. The work is spread over timers and alert answers, so
 * payloads are copied into the callbacks and the App must outlive them. k_push::load connects all
 * this and handles a notification that started the app.
 */
#include "social/k_push.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/native/native_ui.h"
#include "engine/services/notifications.h"
#include "engine/services/push.h"
#include "engine/system/system.h"
#include "engine/system/utf8.h"
#include "framework/app.h"
#include "framework/k_general.h"
#include "framework/k_sound.h"

namespace riddle {

namespace {

using nlohmann::json;
using Limits = engine::NotificationLimits;

// The push service reports every device as this zone and platform.
constexpr int kReportedTimezone = 3600;
constexpr int kReportedDeviceType = 1;

void track(App& app, const std::string& name) {
    trackEvent(app, name, "push");
}

// Valid UTF-8 of at most `max` bytes, cut at a character boundary.
std::string clipText(const std::string& s, std::size_t max) {
    std::string out = engine::utf8Sanitize(s);
    if (out.size() <= max) return out;
    // Steps back while the first byte to be cut off is a continuation byte, so no character is
    // split. For "aé" (bytes 61 C3 A9) and a limit of 2, byte 2 is A9, so the end moves to 1 and
    // "a" remains.
    std::size_t end = max;
    while (end > 0 && (static_cast<unsigned char>(out[end]) & 0xC0) == 0x80) --end;
    out.resize(end);
    return out;
}

bool validToken(const std::string& t) {
    // The characters are taken as unsigned because isalnum is undefined for negative values, which
    // bytes above 127 would be as plain char.
    return !t.empty() && t.size() <= Limits::kMaxTokenBytes &&
           std::all_of(t.begin(), t.end(), [](unsigned char c) {
               return std::isalnum(c) || c == '-' || c == '_' || c == ':' || c == '.';
           });
}

// A setting of the platform's section, else of the common one.
std::string setting(const App& app, const char* key) {
    for (const char* section : {app.isAndroid ? "android" : "ios", "common"}) {
        auto s = app.settings.find(section);
        if (s == app.settings.end() || !s->is_object()) continue;
        auto v = s->find(key);
        if (v != s->end() && v->is_string() && !v->get_ref<const std::string&>().empty()) return *v;
    }
    return {};
}

void payCoins(App& app, long long coins) {
    playFX(app, "ka_ching");
    app.db.changeCoins(coins);
}

// Link, rating and reward are independent, so one payload can trigger several. Video and direct
// coins exclude each other: with `vungle` set, the coins are paid only through the video's
// callback.
void runActions(App& app, const PushPayload& p, const std::string& source) {
    auto& o = app.options;
    track(app, "pushaction_" + source);
    if (p.url) {
        track(app, "url_" + source);
        track(app, "openUrl");
        // The latest notification's link wins, also for an older alert answered now.
        app.system.openUrl(o.theCurrentPushUrl.value_or(o.pushUrl));
        // The link is used once. If another alert with a link is answered before a new
        // notification arrives, the general `pushUrl` is opened instead.
        o.theCurrentPushUrl.reset();
    }
    if (p.rate) {
        track(app, "rate_" + source);
        if (app.hooks.rateTheApp) app.hooks.rateTheApp("push");
    }
    if (p.vungle) {
        const long long coins = p.coins;
        app.time.performWithDelay(1000, [&app, coins] {
            // The coins come only with the video's reward.
            app.options.vungleCallbackFunc = [&app, coins](const json&) {
                if (coins > 0) payCoins(app, coins);
            };
            if (app.hooks.triggerVungle) app.hooks.triggerVungle();
        });
    } else if (p.coins > 0) {
        track(app, "coins_" + source);
        // Copied out because `p` is a reference and may be gone when the timer fires three seconds
        // later.
        const long long coins = p.coins;
        app.time.performWithDelay(3000, [&app, coins] { payCoins(app, coins); });
    }
}

void registerDevice(App& app, const json& data) {
    const auto token = data.find("token");
    // Checked before the event and the request, so an unusable token is neither counted nor sent.
    if (token == data.end() || !token->is_string() || !validToken(*token)) {
        app.print("push: a device registration without a usable token was ignored");
        return;
    }
    track(app, "remoteRegistration");
    if (!app.pushService) return;
    engine::PushRegistration r;
    r.application = app.options.pushAppId;
    r.pushToken = *token;
    r.language = app.system.interfaceLanguage();
    r.hwid = app.system.deviceId();
    r.timezone = kReportedTimezone;
    r.deviceType = kReportedDeviceType;
    // Neither the status nor the body of the answer matters, and nothing is retried: the
    // platform hands out the token again at a later start.
    app.pushService->registerDevice(
        r, [&app](bool isError) { track(app, isError ? "errorRegistration" : "succesfulRegistration"); });
}

}  // namespace

// Judges each key on its own: a bad one is named in `ignored`, if the caller passed a list, and
// leaves its default, while the others still count. Keys not read here are passed over without a
// note.
PushPayload readPushPayload(const json& custom, std::vector<std::string>* ignored) {
    PushPayload p;
    if (!custom.is_object()) return p;
    auto skip = [&](const std::string& why) {
        if (ignored) ignored->push_back(why);
    };
    if (auto it = custom.find("url"); it != custom.end()) {
        if (it->is_string() && it->get_ref<const std::string&>().size() <= Limits::kMaxUrlBytes &&
            engine::utf8Valid(it->get_ref<const std::string&>())) {
            // An empty text is accepted but means no link, so it adds no note to `ignored`.
            if (!it->get_ref<const std::string&>().empty()) p.url = it->get<std::string>();
        } else {
            skip("\"url\" is not a text of at most " + std::to_string(Limits::kMaxUrlBytes) + " bytes");
        }
    }
    for (const char* key : {"rate", "vungle"}) {
        auto it = custom.find(key);
        if (it == custom.end()) continue;
        if (!it->is_boolean()) {
            skip(std::string("\"") + key + "\" is not true or false");
            continue;
        }
        (std::string(key) == "rate" ? p.rate : p.vungle) = it->get<bool>();
    }
    if (auto it = custom.find("coins"); it != custom.end()) {
        // Anything that isn't a number becomes NAN, so the finite test below rejects it together
        // with the rest. 3.0 is taken as 3 and 2.5 is refused. A negative whole number passes, but
        // runActions pays only amounts above zero.
        const double v = it->is_number() ? it->get<double>() : NAN;
        if (!std::isfinite(v) || std::floor(v) != v ||
            std::fabs(v) > static_cast<double>(PushPayload::kMaxCoins))
            skip("\"coins\" is not a whole number of at most " + std::to_string(PushPayload::kMaxCoins));
        else
            p.coins = static_cast<long long>(v);
    }
    return p;
}

void triggerPush(App& app, const json& notification) {
    auto& o = app.options;
    const json none = json::object();
    // Points at the payload without copying it, or at the empty object when there is none, so the
    // reading below needs no special case.
    const json* custom = &none;
    std::string alert;
    if (notification.is_object()) {
        if (auto it = notification.find("custom"); it != notification.end() && it->is_object()) custom = &*it;
        if (auto it = notification.find("alert"); it != notification.end() && it->is_string())
            alert = clipText(*it, Limits::kMaxAlertBytes);
    }
    std::vector<std::string> ignored;
    const PushPayload payload = readPushPayload(*custom, &ignored);
    for (const auto& why : ignored) app.print("push: payload key ignored: " + why);

    // Must come before runActions, which opens the link from the options and not from the payload.
    // A notification without a link also clears the one held before.
    o.theCurrentPushUrl = payload.url;
    if (o.pushItWasSuspended) {
        runActions(app, payload, "regular");
        return;
    }
    playFX(app, "pushsound");
    track(app, "showAlert");
    if (!app.nativeUI) return;
    app.nativeUI->showAlert(app.lang.get("title"), alert,
                            {app.lang.get("cancel_btn"), app.lang.get("ok_btn")},
                            [&app, payload](const engine::AlertResult& r) {
                                // The index follows the order of the button texts above: 0 is
                                // cancel, 1 is OK. Only OK runs the actions.
                                if (r.cancelled) return;
                                if (r.index == 0)
                                    track(app, "cancelPressedAlert");
                                else if (r.index == 1)
                                    runActions(app, payload, "alert");
                            });
}

void onRemoteNotification(App& app, const engine::Event& event) {
    if (event.type == "remoteRegistration") {
        registerDevice(app, event.data);
    } else if (event.type == "remote") {
        track(app, "remoteDataReceived");
        // The event's data is copied into the timer, since the event is only a reference here.
        app.time.performWithDelay(200, [&app, data = event.data] { triggerPush(app, data); });
    }
}

namespace k_push {

void load(App& app) {
    // A service set on the App beforehand is kept.
    if (!app.pushService)
        app.pushService = std::make_shared<engine::HttpPushService>(app.http, setting(app, "pushHost"));
    app.hooks.triggerPush = [&app](const json& n) { triggerPush(app, n); };
    app.listeners.push_back(app.runtime.addEventListener("notification", [&app](const engine::Event& e) {
        onRemoteNotification(app, e);
        return false;
    }));

    const json& args = app.launchArgs.empty() ? app.system.launchArgs() : app.launchArgs;
    auto launch = args.is_object() ? args.find("notification") : args.end();
    // The type is tested again first, because the iterator may be used only if `args` is an
    // object.
    if (!args.is_object() || launch == args.end() || !launch->is_object()) return;
    track(app, "launchArgs");
    auto& o = app.options;
    // Set before the timers start, so the notification handled after 800 ms finds the flag and
    // runs its actions without an alert. After 10000 ms the flag is dropped, and later messages
    // show the alert again.
    o.pushItWasSuspended = true;
    // A suspend in the meantime keeps the flag: the resume decides then.
    app.time.performWithDelay(10000, [&app, suspendedAtLoad = o.suspendedTime] {
        if (app.options.suspendedTime == suspendedAtLoad) app.options.pushItWasSuspended = false;
    });
    app.time.performWithDelay(800, [&app, notification = *launch] { triggerPush(app, notification); });
}

}  // namespace k_push

}  // namespace riddle
