#pragma once

// The settings overlay: the sound switch, the language button, restarting the current
// category after a confirmation, and the logout while logged in to the social network.

#include <memory>
#include <optional>
#include <string>

#include "engine/display/display_object.h"
#include "game/main_topbar.h"

namespace riddle {

class App;
struct Button;
struct LanguageButton;

struct ToggleGroup : engine::Group {
    explicit ToggleGroup(App& app) : app_(app) {}
    std::string type = "sound";
    std::string soundKey = "sound";      // the settings-bag key
    std::string state;                   // "on" or "off"
    std::shared_ptr<engine::Group> btn;  // image and caption, rebuilt on each change
    engine::ObjectPtr hl;                // title
    void toggle();
    void updateState();

  private:
    App& app_;
};

struct SettingsMenu : ModalPanel {
    engine::ObjectPtr t;               // touch-cancel plate
    std::shared_ptr<engine::Group> p;  // plate, headline, restart and logout buttons
    engine::ObjectPtr plate, hl;
    std::shared_ptr<ToggleGroup> soundToggle;
    std::shared_ptr<engine::Group> languageToggle;
    std::shared_ptr<LanguageButton> languageButton;
    std::shared_ptr<engine::Group> restartButton;
    std::shared_ptr<Button> logoutButton;
    std::optional<double> restartRestY;
};

// Opens the overlay unless another panel or the hints menu is open (then nullptr). With
// `noFade` it shows at once.
std::shared_ptr<SettingsMenu> createSettingsMenu(App& app, bool noFade = false);
// Asks for confirmation, then starts the current category again from its first riddle.
void restartCaller(App& app);

}  // namespace riddle
