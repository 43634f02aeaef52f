#pragma once

// The play controller: runs a category, the player's place in its play-order list. It shows
// the question screen of the stored riddle number or, past the end of the list, the
// category-completed screen, sliding each new screen in from the right.

#include <functional>
#include <memory>
#include <string>

#include "engine/display/display_object.h"
#include "framework/k_general_ui.h"
#include "game/main_slides.h"

namespace riddle {

class App;

struct CategoryGroup : SlideScreen {
    explicit CategoryGroup(App& a) : app(a) {}
    App& app;
    std::string category;
    engine::ObjectPtr q;     // the screen on show
    engine::ObjectPtr prev;  // the screen sliding out
    long long currentWord = 0;
    bool squeezed = false;
    // Shows the screen for the stored riddle number.
    void nextQuestion();
};

// A button of the completed screen; `canClick` false ignores every touch.
struct CompletedButton : engine::Group {
    double restY = 0;
    bool canClick = true;
    engine::ObjectPtr img;
    std::shared_ptr<engine::Group> label;
};

struct CompletedGroup : SlideScreen {
    explicit CompletedGroup(App& a) : app(a) {}
    App& app;
    std::string category;
    std::weak_ptr<engine::Group> parentG;
    engine::ObjectPtr plate;
    std::shared_ptr<engine::Group> headline, text;
    std::shared_ptr<CompletedButton> nextButton, resetButton;
    // Starts the category again at riddle 1.
    void resetCategory();
};

struct ShowCategoryOptions {
    std::string category = "medium";  // the main menu passes options.currentCategory
};

// The controller, already holding its first screen; the caller inserts it (as cat of mg) and
// slides it in. Publishes its nextQuestion as options.nextQuestion.
std::shared_ptr<CategoryGroup> showCategory(App& app, const ShowCategoryOptions& opt = {});

struct CompletedOptions {
    std::string category = "medium";
    std::shared_ptr<engine::Group> parentG;  // the controller
};
std::shared_ptr<CompletedGroup> newCompletedGroup(App& app, const CompletedOptions& opt = {});

namespace main_play {
// The module set-up of the play screens (slides, reward toast); run once at start-up with the
// game's screen functions.
void load(App& app);
}  // namespace main_play

}  // namespace riddle
