#pragma once

// The more-apps button and menu: a small plate with the icon of one featured app of the
// maker's under a short caption; a tap opens a full-screen menu that lists the maker's apps
// as rows of icon and name under an optional wide banner, and a tap on a row or the banner
// opens its store link. Everything comes from the more-apps index on the content server,
// downloaded at most once a minute and cached in "m.cfg"; icons and the banner are
// downloaded when first needed and kept in the documents directory.

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/display/scroll_view.h"

namespace riddle {

class App;

namespace k_moreapps {

inline constexpr const char* kIndexIos = "ma.txt";
inline constexpr const char* kIndexAndroid = "ma_android.txt";
inline constexpr const char* kCacheFile = "m.cfg";
inline constexpr const char* kKillSwitchKey = "moreapps";
inline constexpr const char* kLastCheckKey = "laststart";
inline constexpr double kCheckInterval = 60;  // seconds

// Registers the resume listener and publishes `createMoreAppsButton` for the main menu.
void load(App& app);

}  // namespace k_moreapps

// A group whose bounds are a fixed frame, so that a reference point placed on it stays put
// while its content is replaced or slides in.
struct FramedGroup : engine::Group {
    engine::Rect frame;
    engine::Rect localBounds() const override { return frame; }
};

struct MoreAppsButtonOptions {
    std::string image = "k_moreapps/img/moreappsicon.png";
    double xWidth = 70, yHeight = 80;
    std::optional<double> xPos, yPos;  // default: the screen's width − 2, its height
    engine::RefPoint refPoint = engine::RefPoint::BottomRight;
    double ipadScale = 0.5;
    std::string aniType = "y";  // "alpha": fade in only; anything else also slides up
    double aniSpeed = 500, aniDelay = 0;
};

// The container the caller gets; its frame is the button's resting place.
struct MoreAppsButton : FramedGroup {
    MoreAppsButtonOptions opts;
    std::shared_ptr<FramedGroup> button;  // plate, icon group and caption group
    engine::ObjectPtr plate;
    std::shared_ptr<engine::Group> iconGroup, captionGroup;
    std::shared_ptr<engine::Text> caption, captionShadow;
    std::string featured;  // the app whose icon the latest drawing shows
    double restY = 0;
};

struct MoreAppsRow : engine::Group {
    std::string id, link;
    engine::ObjectPtr plate, icon, touchArea;
    std::shared_ptr<engine::Group> title;  // the app's name, when it has one
};

struct MoreAppsMenu : engine::Group {
    engine::ObjectPtr blocker, background, header, headerShadow, logo, closeButton;
    std::shared_ptr<engine::Text> headline;
    std::shared_ptr<engine::ScrollView> scroll;
    std::shared_ptr<engine::Group> banner;
    engine::ObjectPtr bannerPicture;
    std::string bannerLink, bannerFile;
    std::vector<std::shared_ptr<MoreAppsRow>> rows;
    bool closed = false;
    void removeMe(App& app);
};

// Builds a button (invisible until a drawing) and returns its container. The first call of
// the run also checks the list.
std::shared_ptr<MoreAppsButton> createMoreAppsButton(App& app, const MoreAppsButtonOptions& opts = {});
// The options the main menu uses: the bottom-left corner, above the ad plate while ads are on.
MoreAppsButtonOptions mainMenuMoreAppsOptions(App& app);

void checkMoreAppsList(App& app);
// Opens the menu when a usable list is in force.
void openMoreAppsMenu(App& app);
MoreAppsMenu* moreAppsMenuOnShow(App& app);
// The list in force (may be unusable), or nullptr.
const nlohmann::json* moreAppsList(App& app);

// The one-byte text reduction of Android: UTF-8 read a character at a time, each character
// below 255 written as the single byte of its value, the others dropped.
std::string oneByteText(const std::string& text);
// The text as the menu shows it: reduced on Android (as Latin-1, shown as its characters).
std::string moreAppsShownText(App& app, const std::string& text);

}  // namespace riddle
