/*
 * Plays a rewarded video by switching the shared ad library to the video network and reacting to
 * its events. triggerVungle puts up the overlay and cancel button, initialises the network and
 * asks for a video; from then on functionAdListener drives the flow, retrying while the start
 * fails, clearing the overlay when the video shows, and paying at its end. Cancelling, ending and
 * failing each hand the library back to the banner network. The `vungleWasCancelled` mark in
 * `options` links the cancel button to a retry that is still pending.
 */
#include "monetisation/k_vungle.h"

#include "engine/services/ads.h"
#include "framework/app.h"
#include "framework/k_general.h"
#include "framework/k_general_ui.h"
#include "monetisation/ads_state.h"

namespace riddle {

namespace {

// Between two tries while the video is still downloading.
constexpr double kRetryMs = 1000;

void hideOverlay(App& app) {
    app.loader.hide(app);
    hideVungleCancelButton(app);
}

// Back to the banner network, so that the next banner comes from it.
void restoreBannerNetwork(App& app) {
    if (adsAreOn(app) && bannerModuleLoaded(app)) adState(app).loadAds();
}

const char* typeName(const nlohmann::json& v) {
    switch (v.type()) {
        case nlohmann::json::value_t::object:
            return "table";
        case nlohmann::json::value_t::array:
            return "table";
        case nlohmann::json::value_t::string:
            return "string";
        case nlohmann::json::value_t::boolean:
            return "boolean";
        case nlohmann::json::value_t::null:
            return "nil";
        default:
            return "number";
    }
}

// Writes one line per entry and recurses into objects and arrays with a deeper indent. Array keys
// count from 1, so ["a"] gives "[1] string a"; strings appear without quotes, other plain values
// as JSON text. The last branch serves a top-level value that is no container.
void dumpInto(std::string& out, const nlohmann::json& value, int depth) {
    const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    auto entry = [&](const std::string& key, const nlohmann::json& v) {
        out += indent + "[" + key + "] " + typeName(v);
        if (v.is_structured()) {
            out += "\n";
            dumpInto(out, v, depth + 1);
        } else {
            out += " " + (v.is_string() ? v.get<std::string>() : v.dump()) + "\n";
        }
    };
    if (value.is_object()) {
        for (const auto& [k, v] : value.items()) entry(k, v);
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i) entry(std::to_string(i + 1), value[i]);
    } else {
        out += indent + typeName(value) + " " +
               (value.is_string() ? value.get<std::string>() : value.dump()) + "\n";
    }
}

}  // namespace

std::string vardump(const nlohmann::json& value) {
    std::string out;
    dumpInto(out, value, 0);
    return out;
}

void triggerVungle(App& app) {
    LoaderOptions lo;
    lo.showText = true;
    lo.text = app.lang.get("loading_video");
    lo.hideOnTap = false;
    lo.noAutoHide = true;
    app.loader.show(app, lo);
    showVungleCancelButton(app);
    auto& lib = adLibrary(app);
    // The plate stays where it is.
    if (adsAreOn(app) && bannerModuleLoaded(app) && lib.canHide()) lib.hide();
    // The order matters: the network is initialised with its listener and made current before the
    // show call, which names only the kind of ad and so goes to the current provider.
    lib.init("vungle", app.options.vungleAppId,
             [&app](const engine::AdEvent& e) { functionAdListener(app, e); });
    lib.setCurrentProvider("vungle");
    showVungleAd(app);
}

void showVungleAd(App& app) {
    adLibrary(app).show("interstitial");
}

void showVungleCancelButton(App& app) {
    // A second video asked for while one loads: one cancel button, the latest.
    hideVungleCancelButton(app);
    ButtonOptions bo;
    bo.txt = makeUppercase(app.lang.get("cancel_video_load"));
    bo.txtSize = 52;
    bo.color = engine::kWhite;
    bo.bgcolor = engine::Color::rgb(255, 150, 0);
    bo.rePressable = false;
    bo.xWholeScaler = 0.4;
    bo.yWholeScaler = 0.4;
    bo.func = [&app] { cancelVungleVideoLoad(app); };
    auto button = createButton(app, bo);
    button->name = "vungleCancelButton";
    button->x = app.cx;
    button->y = app.cy + 120;
    app.runtime.stage().insert(button);
    // Kept as a weak reference: the stage owns the button, and hideVungleCancelButton does nothing
    // to one that is already gone.
    app.options.vungleCancelButton = button;
}

void hideVungleCancelButton(App& app) {
    if (auto b = app.options.vungleCancelButton.lock()) b->removeSelf();
    app.options.vungleCancelButton.reset();
}

void cancelVungleVideoLoad(App& app) {
    app.options.vungleWasCancelled = true;
    hideOverlay(app);
    restoreBannerNetwork(app);
}

void functionAdListener(App& app, const engine::AdEvent& event) {
    auto& o = app.options;
    app.print("video event " + event.toJson().dump() + " available " +
              (adLibrary(app).isAdAvailable() ? "true" : "false"));
    // Tested before the general error branch below, because a failed start means waiting here, not
    // giving up. Each failure schedules one new try, so a video that fails three times starts
    // about three seconds late, with the overlay up throughout.
    if (event.type == "adStart" && event.isError) {
        // Still downloading: try again, unless the player gave up.
        if (o.vungleWasCancelled) {
            o.vungleWasCancelled = false;
            return;
        }
        app.time.performWithDelay(kRetryMs, [&app] {
            // Cancelled meanwhile: the banner network is current again, and asking it to show
            // would bring up one of its interstitials. The mark ends here instead.
            if (app.options.vungleWasCancelled) {
                app.options.vungleWasCancelled = false;
                return;
            }
            showVungleAd(app);
        });
    } else if (event.type == "adView") {
        hideOverlay(app);
    } else if (event.type == "adEnd") {
        hideOverlay(app);
        if (o.vungleCallbackFunc) {
            // Called through a copy, so the callback may replace or clear `vungleCallbackFunc`
            // while it runs.
            const auto pay = o.vungleCallbackFunc;
            pay(event.toJson());
        }
        restoreBannerNetwork(app);
    } else if (event.isError) {
        hideOverlay(app);
        restoreBannerNetwork(app);
    } else {
        app.print(vardump(event.toJson()));
    }
}

namespace k_vungle {

void load(App& app) {
    ads(app);
    if (!app.hooks.triggerVungle) app.hooks.triggerVungle = [&app] { triggerVungle(app); };
}

}  // namespace k_vungle

}  // namespace riddle
