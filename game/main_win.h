#pragma once

// The win overlay laid over a solved question screen (praise or a new rank, the level bonus
// paid once per riddle number, one share-for-coins button, friends' scores and "next"), and
// the five-slide tutorial over the first question screen an install ever builds.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/timers.h"
#include "engine/display/color.h"
#include "engine/display/display_object.h"
#include "framework/options.h"

namespace riddle {

class App;
struct QuestionGroup;

// What the scan of a category's bonus levels found for one riddle number.
struct BonusScan {
    bool found = false;  // some entry equals or exceeds the number
    bool isLevelBonus = false;
    int levelBonusStep = 0;  // 1-based index of the entry found
    int nextLevel = 0;       // the entry above the number, when it is no bonus level
};
BonusScan scanLevels(const std::vector<int>& levels, int number);
// The prize the win overlay shows for solving riddle `number` of `category` (none when it pays
// no level bonus: solved before, a rank-up, or no bonus level).
std::optional<Prize> levelPrize(App& app, const std::string& category, int number, bool solvedBefore,
                                bool rankUp);
// Credits a prize silently (the counters redraw with their pop).
void creditPrize(App& app, const Prize& prize);

// The overlay's wide button; `canClick` false swallows and ignores every touch.
struct WinButton : engine::Group {
    bool canClick = true;
    double restY = 0;
    std::string kind;  // share buttons: "rank" or "score"
    engine::ObjectPtr plate, arrow, icon;
    std::function<void()> action;
};

struct WinGroup : engine::Group {
    explicit WinGroup(App& a) : app(a) {}
    App& app;
    std::weak_ptr<QuestionGroup> q;
    double aniTime = 400;
    engine::ObjectPtr plate;
    engine::ObjectPtr headline, rankedUp, yourNewRank, sparkles;
    std::vector<engine::ObjectPtr> tiles;
    std::shared_ptr<engine::Group> tileG;
    std::shared_ptr<WinButton> nextButton, hiScoreButton, fbBtn;
    engine::ObjectPtr fbTextLong;
    std::shared_ptr<engine::Group> cbg;  // the bonus section
    engine::ObjectPtr noBonusText;
    Prize thePrices;
    std::vector<engine::ObjectPtr> bonusGroups;

    // icon: "coins" (the coin icon, "x" and `amount`) or an image path.
    std::shared_ptr<WinButton> createNextButton(const std::string& caption, engine::Color color,
                                                std::function<void()> action, const std::string& icon,
                                                int amount = -1);
    // Pays a share reward: "rank" or "score" ("general" pays the progress amount).
    void triggerLock(const std::string& kind = "general");
    engine::ObjectPtr createBonusGroup(const std::string& kind, int amount);
};

// The tutorial laid over the first question screen.
struct Tutorial : engine::Group {
    int current = 0;
    bool done = false;
    int closingTouch = -1;
    engine::ObjectPtr plate;
    engine::ObjectPtr slide;
};

// Builds and shows the overlay on `q` and pays the level bonus; nothing once the player has
// gone back to the main menu.
void showWinGroup(App& app, QuestionGroup& q);
void showTutorial(App& app, QuestionGroup& q);

namespace main_win {
// Gives every new question screen its overlay, its fade-out and (once per install) the tutorial.
void load(App& app);
}  // namespace main_win

}  // namespace riddle
