/*
 * Logs two analytics events, then asks for the native rating popup and opens `rateLink` if there
 * is no native interface or it reports no popup. `load` puts the same function behind a hook that
 * callers can use.
 */
#include "monetisation/k_rate.h"

#include "engine/native/native_ui.h"
#include "engine/system/system.h"
#include "framework/app.h"
#include "framework/k_general.h"

namespace riddle {

void rateTheApp(App& app, const std::string& source) {
    const std::string from = source.empty() ? "general" : source;
    trackEvent(app, "rateOpened", "rate");
    trackEvent(app, "rateOpened_" + from, "rate");
    const bool popup = app.nativeUI && app.nativeUI->showRatingPopup(app.options.appId);
    if (!popup) app.system.openUrl(app.options.rateLink);
}

namespace k_rate {

void load(App& app) {
    if (!app.hooks.rateTheApp)
        app.hooks.rateTheApp = [&app](const std::string& source) { rateTheApp(app, source); };
}

}  // namespace k_rate

}  // namespace riddle
