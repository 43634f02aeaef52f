#pragma once

// The downloaded ad configuration: a per-platform file on the content server names the
// banner's providers in fallback order with their ids, starts the full-screen and the
// interstitial networks and sets the counted full screens and the interstitial rotation.
// It takes the banner module's place (its own `loadAds`; `showAds` and `hideAds` as there).
// The start-up does not load it.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {
struct AdEvent;
}

namespace riddle {

class App;

namespace k_ads1 {

constexpr const char* kLastStartKey = "ads1_lastStart";
constexpr double kMinInterval = 5;                 // seconds between two downloads
constexpr std::size_t kMaxFileBytes = 256 * 1024;  // a bigger answer is refused

std::string fileUrl(App& app);
// Downloads the file and applies it; false when ads are off.
bool loadAds(App& app);
// Applies one container; false for none.
bool triggerAds(App& app, const nlohmann::json& container);
// Makes the i-th provider (1-based) of the order the banner's provider.
void initializeProvider(App& app, std::size_t i);
void adListener(App& app, const engine::AdEvent& event);
void resetAds(App& app);

// Takes the banner module's place: `loadAds`, `showAds`, `hideAds`, and a resume listener.
void load(App& app);

}  // namespace k_ads1

}  // namespace riddle
