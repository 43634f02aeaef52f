#pragma once

// The store's rating for this app: the platform's rating popup, or the store's review page
// (`rateLink` of `options`) where the popup is not available. Used by the rating prompt, the
// main menu's rate button, the "rate" bonus action, the alert promotion and notifications.

#include <string>

namespace riddle {

class App;

// `source` names the caller in the analytics ("popup", "mainmenu", "hintmenu", "alertpromo",
// "push"); "general" when none is given.
void rateTheApp(App& app, const std::string& source = "general");

namespace k_rate {
// Publishes `rateTheApp` (a stand-in put there before start-up stays).
void load(App& app);
}  // namespace k_rate

}  // namespace riddle
