#pragma once

// The main menu: the column of big buttons (play, connect, shop, rate) with the riddle number
// on the play button, the more-apps button and carousel, and the language and settings
// buttons in the corners.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/display_object.h"

namespace riddle {

class App;
struct LanguageButton;

struct MenuButton : engine::Group {
    std::string type;  // "play", "facebook", "shop" or "rate"
    engine::ObjectPtr img;
    std::shared_ptr<engine::Group> lvl;  // the play button's level badge
    std::shared_ptr<engine::Text> theLevel;
    std::shared_ptr<engine::Group> tg;  // caption
    std::string theTxt;
    std::optional<double> restY;
};

struct MainMenu : engine::Group {
    std::vector<engine::ObjectPtr> btns;  // in list order
    std::vector<std::string> buttonArray;
    double buttonUpY = 90;
    bool buttonsPressed = false;
    std::shared_ptr<engine::Group> sw;  // the button column with the corner buttons
    engine::ObjectPtr moreBtn, moreCarousel;
    std::shared_ptr<LanguageButton> languageBtn;
    std::shared_ptr<engine::Group> settingsBtn;
};

// Unless `recreate` is true the top bar is first put into its main-menu mode.
std::shared_ptr<MainMenu> createMainMenu(App& app, bool recreate = false);

namespace main_menu {
// Publishes the builder for the start-up and the top bar's back icon.
void load(App& app);
}  // namespace main_menu

}  // namespace riddle
