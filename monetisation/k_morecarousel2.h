#pragma once

// The more-apps carousel of the main menu: under a small headline, a masked strip of rows
// (icon, name, description, button label, optional "new" badge) that scrolls vertically; a
// tap on a row opens that app's store link. The rows come from the carousel index on the
// content server, downloaded at most every 10 seconds and cached in "mc.cfg"; icons are
// shared with the more-apps menu.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/display/scroll_view.h"
#include "engine/runtime.h"

namespace riddle {

class App;

namespace k_morecarousel2 {

inline constexpr const char* kIndexIos = "mc.txt";
inline constexpr const char* kIndexAndroid = "mc_android.txt";
inline constexpr const char* kCacheFile = "mc.cfg";
inline constexpr const char* kKillSwitchKey = "morecarousel";
inline constexpr const char* kLastCheckKey = "laststartmorecarousel";
inline constexpr double kCheckInterval = 10;  // seconds

// Registers the resume listener and publishes `createCarousel` for the main menu.
void load(App& app);

}  // namespace k_morecarousel2

struct CarouselOptions {
    std::optional<double> wWidth;  // default: the screen width − 10
    double hHeight = 170;
    std::optional<double> xPos;  // default: centres the strip
    double yyPos = 390;
};

// One app row; its origin is the centre of its plate.
struct CarouselRow : engine::Group {
    std::string id, link;
    double offset = 4;
    double restY = 0;
    engine::ObjectPtr plate, iconPlate, buttonPicture, badge;
    std::shared_ptr<engine::Group> icon;  // the icon's place
    std::shared_ptr<engine::Group> title, desc, label, badgeText;
};

// What `createCarousel` returns; the latest drawing lives inside it.
struct CarouselContainer : engine::Group {
    CarouselOptions opts;
    std::shared_ptr<engine::ScrollView> strip;
    engine::ObjectPtr background, headlinePlate;
    std::shared_ptr<engine::Group> headline;
    std::vector<std::shared_ptr<CarouselRow>> rows;
};

std::shared_ptr<CarouselContainer> createCarousel(App& app, const CarouselOptions& opts = {});
void checkCarouselList(App& app);
void onCarouselSystemEvent(App& app, const engine::Event& event);

}  // namespace riddle
