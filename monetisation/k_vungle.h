#pragma once

// The rewarded video of the video network ("vungle"). A caller sets `vungleCallbackFunc` of
// `options` and calls `triggerVungle`; a busy overlay with a cancel button covers the screen
// while the video loads, and the callback pays once for every "adEnd". The banner is hidden
// for the video and the banner network made current again afterwards (ads on only).

#include <nlohmann/json.hpp>
#include <string>

namespace engine {
struct AdEvent;
}

namespace riddle {

class App;

void triggerVungle(App& app);
void showVungleAd(App& app);
void showVungleCancelButton(App& app);
void hideVungleCancelButton(App& app);
void cancelVungleVideoLoad(App& app);
void functionAdListener(App& app, const engine::AdEvent& event);
// A nested dump of a value for the log: two spaces per level, "[key] type value" per entry.
std::string vardump(const nlohmann::json& value);

namespace k_vungle {
// Reads the video network's app id and publishes `triggerVungle`.
void load(App& app);
}  // namespace k_vungle

}  // namespace riddle
