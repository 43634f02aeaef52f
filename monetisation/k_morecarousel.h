#pragma once

// The older, auto-rotating form of the more-apps carousel: one app row at a time, fading to
// the next every 4 seconds. It reads the same carousel index, cache and settings as the
// strip carousel (k_morecarousel2) and shares its icons. The app's start-up loads the strip
// carousel instead; `k_morecarousel::load` puts this one in its place.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/runtime.h"

namespace riddle {

class App;

namespace k_morecarousel {

inline constexpr double kFadeTime = 300;  // ms
inline constexpr double kRowTime = 4000;  // ms between two steps

// Registers the resume listener and publishes `createCarousel` in place of the strip carousel.
void load(App& app);

}  // namespace k_morecarousel

struct RotatingCarouselOptions {
    std::optional<double> xPos;  // default: the screen's centre
    double yPos = 400;
    double aniSpeed = k_morecarousel::kFadeTime;
    double carouselTime = k_morecarousel::kRowTime;
};

struct RotatingRow : engine::Group {
    std::string id, link;
    double restY = 0;
    engine::ObjectPtr plate, iconPlate, badge;
    std::shared_ptr<engine::Group> icon, title, badgeText;
};

// The drawn carousel: its rows in row order and the rotation's position.
struct RotatingCarousel : engine::Group {
    std::vector<std::shared_ptr<RotatingRow>> rows;
    int currentApp = 1;  // the row on show, from 1
    bool isFirst = true;
    engine::WeakObject fadedOut, fadedIn;  // the rows of the latest step
    double aniSpeed = k_morecarousel::kFadeTime;
    double carouselTime = k_morecarousel::kRowTime;
};

struct RotatingCarouselContainer : engine::Group {
    RotatingCarouselOptions opts;
    std::shared_ptr<RotatingCarousel> carousel;
};

std::shared_ptr<RotatingCarouselContainer> createRotatingCarousel(App& app,
                                                                  const RotatingCarouselOptions& opts = {});
void checkRotatingCarouselList(App& app);
// One rotation step of the drawn carousel; does nothing once it is gone.
void showApp(App& app, const std::weak_ptr<RotatingCarousel>& carousel);

}  // namespace riddle
