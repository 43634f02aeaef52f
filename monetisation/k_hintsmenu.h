#pragma once

// The hints menu: the modal overlay that offers the free bonus actions for coins. A short
// text says why it opened; below it, one row per action of the list in force. A tap on a
// row performs that action and pays it once (the `getBonusHints` hook). The top bar's close icon
// closes it; it has no close control of its own.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/display_object.h"
#include "framework/k_general_ui.h"

namespace riddle {

class App;

// One row of the menu: a tinted plate with the hint icon, "x", the amount, the label and an arrow.
struct BonusRow : engine::Group {
    std::string action;
    engine::ObjectPtr plate, icon, arrow;
    std::shared_ptr<engine::Text> xtxt, amounttxt, pricetxt;
    int amount = 0;
    std::string price;
    double restY = 0;
    bool shouldHide = false;   // earned when the menu opened: dimmed, no tap handling
    bool canBeClicked = true;  // false: taps are swallowed
    bool releaseBuild = true;
    // Dims the row; in release builds it also stops taking taps.
    void deactivate();
};

struct HintsMenu : ModalPanel {
    engine::ObjectPtr t;               // the touch-cancel plate
    std::shared_ptr<engine::Group> p;  // the plate group, holding text and rows
    engine::ObjectPtr plate;
    std::shared_ptr<TextBlock> txt;
    std::shared_ptr<engine::Group> bonusg;  // the rows, when built
    std::vector<std::string> bonusActions;
    std::vector<std::shared_ptr<BonusRow>> bonusbtns;
    std::string source;
};

// The text key of the menu for the source that opened it.
std::string hintsMenuTextKey(const std::string& source);

// Opens the menu unless it or another modal panel is open; true when it refused.
bool showCoinsAlert(App& app, const std::string& source);

namespace k_hintsmenu {
// Publishes `showCoinsAlert` (a stand-in put there before start-up stays).
void load(App& app);
}  // namespace k_hintsmenu

}  // namespace riddle
