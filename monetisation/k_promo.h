#pragma once

// The image promotion and the rating prompt.
//
// `displayPromo` checks the per-platform image promotion index on the content server (at
// most every 5 seconds) and shows its picture over the game: once for each new index, again
// at a fixed frequency of later checks, or in turn from a campaign of several pictures. A tap
// on the picture opens the promotion's link and may pay coins; an entry can also ask for a
// full-screen ad of the full-screen network instead of a picture.
//
// `offerRating(n)` counts its calls across launches in "r.cfg" and asks for a store rating on
// every n-th call, until the player rates or declines for good.

#include <memory>
#include <optional>
#include <string>

#include "engine/display/display_object.h"
#include "framework/k_general_ui.h"

namespace riddle {

class App;

namespace k_promo {

inline constexpr const char* kIndexIos = "pios.txt";
inline constexpr const char* kIndexAndroid = "p_android.txt";
inline constexpr const char* kDateMarker = "p.cfg";
inline constexpr const char* kFrequencyCache = "pc.cfg";
inline constexpr const char* kPicture = "p.png";
inline constexpr const char* kLastCheckKey = "laststartpromo";
inline constexpr double kCheckInterval = 5;  // seconds
inline constexpr const char* kRatingCounter = "r.cfg";
// Rewards above this are not paid from a file (a hostile one could hand out fortunes).
inline constexpr double kMaxCoins = 10000;
// Lock times above this count as this many seconds.
inline constexpr double kMaxLockTime = 600;

// Publishes `displayPromo` and `offerRating` (stand-ins put there before start-up stay).
void load(App& app);

}  // namespace k_promo

// The promotion picture on show: a group above everything, with the picture, the close
// button and, while the close button is locked, the count-down plate.
struct PromoOverlay : engine::Group {
    std::string style, id, link;
    std::optional<int> coins;
    int lockTime = 0;
    engine::ObjectPtr picture, backdrop, closeButton, closePlate;
    std::shared_ptr<engine::Text> countdown;
    // Clears `promoImageIsShown` and removes the overlay.
    void close(App& app);
};

// One check of the image promotion index.
void displayPromo(App& app);

// The rating prompt on show.
struct RatePrompt : engine::Group {
    engine::ObjectPtr fade;
    std::shared_ptr<engine::Group> r;  // the panel
    engine::ObjectPtr plate;
    std::shared_ptr<engine::Text> headLine;
    std::shared_ptr<engine::Group> text;
    std::shared_ptr<Button> rateBtn, noBtn, neverBtn;
    int count = 0;  // the count that brought the prompt up
    // "rate", "no" (not now) or "never".
    void rateTrigger(App& app, const std::string& choice);
};

void offerRating(App& app, int n = 10);
// The prompt on show, if any.
RatePrompt* ratePromptOnShow(App& app);

}  // namespace riddle
