#pragma once

// The run-time state of the cross-promotion modules (image and alert promotions, rating
// prompt, more-apps button and menu, carousels, info screen). The App holds one of these;
// each module keeps its part here, so a fresh App starts with all of it empty.

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/timers.h"
#include "engine/display/display_object.h"

namespace riddle {

class App;

// `promo_opt` of the image promotion.
struct PromoState {
    // The index in force for repeat shows, with the chosen campaign and promotion name
    // kept beside it (not written into the server's own object).
    std::optional<nlohmann::json> array;
    std::optional<std::string> campaign;
    std::optional<std::string> current;
    std::optional<double> frequency;
    double currentRound = 0;
    std::optional<int> currentCampaignRound;
    std::optional<std::vector<std::string>> theCampaign;
    double lastCheck = 0;  // epoch seconds
};

// `palert_opt` of the alert promotion.
struct AlertPromoState {
    std::optional<nlohmann::json> array;
    std::optional<std::string> current;
    std::optional<double> frequency;
    double currentRound = 0;
    std::optional<double> currentTotalTimesShown;
    std::optional<double> currentTotalTimeToShow;
    double lastCheck = 0;
    void clear() {
        const double last = lastCheck;
        *this = AlertPromoState{};
        lastCheck = last;
    }
};

struct RatePromptState {
    bool shown = false;  // a prompt is on screen
    engine::WeakObject prompt;
};

// A list file (more-apps index or carousel index) as a module holds it.
struct ListState {
    bool firstCall = true;
    bool made = false;                   // a button or container was made in this run
    std::optional<nlohmann::json> list;  // the decoded index in force, usable or not
    double lastCheck = 0;
};

struct MoreAppsState : ListState {
    engine::WeakObject container;  // the latest button's container (`maButtonContainer`)
    engine::WeakObject menu;       // the open menu
};

struct CarouselState : ListState {
    engine::WeakObject container;  // the latest container (`carouselContainer`)
};

struct PromoModules {
    PromoState promo;
    AlertPromoState alert;
    RatePromptState rate;
    MoreAppsState moreApps;
    CarouselState carousel;
    CarouselState rotatingCarousel;
    // Picture downloads in flight, by documents file and address: a second asker (the
    // carousel and the more-apps button want the same icon at start) waits for the first.
    std::map<std::pair<std::string, std::string>, std::vector<std::function<void(bool)>>> downloads;
};

// The App's cross-promotion state, made on first use.
PromoModules& promoModules(App& app);

}  // namespace riddle
