#pragma once

// The hints of the question screen: the key (solves the riddle, free, once), the reveal (places
// one right letter for coins) and the bomb (removes wrong tiles for coins); the side buttons
// that open the hints menu; the badge with the count of free bonus actions; and the repeating
// hint popper that draws attention to the hint buttons.

#include <map>
#include <memory>
#include <string>

#include "engine/display/display_object.h"
#include "framework/k_general_ui.h"

namespace riddle {

class App;
struct QuestionGroup;

struct HintButton : engine::Group {
    std::string hintType;  // "key", "reveal" or "bomb"
    int currentValue = 0;  // the price shown; 0 for the key
    double restX = 0, restY = 0;
    engine::ObjectPtr img, icon;
    std::shared_ptr<engine::Group> label;
    void updateValue(App& app);
};

struct HintGroup : engine::Group {
    std::map<std::string, std::shared_ptr<HintButton>> hintButtons;
    std::shared_ptr<Button> shopBtn, freeBtn;
    std::shared_ptr<PingCircle> pingCircle;
};

// Builds the hint buttons, the side buttons and the badge of `q`, and starts the hint popper.
std::shared_ptr<HintGroup> createHintButtons(QuestionGroup& q);
std::shared_ptr<HintButton> createHintButton(QuestionGroup& q, const std::string& type);
std::shared_ptr<Button> createHintShaerBtn(QuestionGroup& q, const std::string& service);

bool pressHint(QuestionGroup& q, HintButton& button, const engine::TouchEvent& event);
void useBomb(QuestionGroup& q);
void bombAction(QuestionGroup& q);
void useReveal(QuestionGroup& q);
void revealAction(QuestionGroup& q);
void useKey(QuestionGroup& q);

}  // namespace riddle
