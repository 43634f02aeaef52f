#pragma once

// The social-connect splash of the first run: a full-screen offer to connect to the social
// network for a coin bonus, with a second chance (a bigger bonus) in a native alert when the
// player declines. One of the modal panels; the top bar's close icon stays hidden meanwhile.

#include <memory>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/native/native_ui.h"
#include "game/main_topbar.h"

namespace riddle {

class App;
struct Button;

struct FacebookSplash : ModalPanel {
    double time = 600;         // entrance time; the buttons are live after it
    bool didUsePopup = false;  // the second-chance alert's login was chosen
    int coinsToGive = 0;
    std::function<void()> restartCaller;  // opens the second-chance alert
    std::shared_ptr<Button> loginButton, cancelButton;
    std::vector<engine::ObjectPtr> thingsToAnimate;
    double transTime = 0;
    engine::PanelId alert = 0;
    bool closed = false;
};

std::shared_ptr<FacebookSplash> showFacebookStartMenu(App& app, double time = 600);

namespace main_splash {
void load(App& app);
}

}  // namespace riddle
