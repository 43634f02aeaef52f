#pragma once

// The top bar across every screen: logo, the left icon (back, trophy or close), the coin
// counter, and the rank bar hanging below it while a riddle is played. Also the rank rule
// that turns the stored riddle number into rank, level and progress.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/timers.h"
#include "engine/anim/transitions.h"
#include "engine/display/color.h"
#include "engine/display/display_object.h"
#include "framework/k_general_ui.h"
#include "framework/options.h"

namespace riddle {

class App;

RankValues rankValuesFor(const std::vector<int>& thresholds, int riddleNumber, int totalObjects);
// The rule for the current category's stored riddle number, written to `options`.
void getRankValues(App& app);

struct ProgressBar : engine::Group {
    engine::ObjectPtr plate;
    std::shared_ptr<engine::Group> bar;  // the fill with its caps
    engine::ObjectPtr fill, leftend, rightend;
    double fillLeft = -45, fillWidth = 90;
};

struct StatusBox : engine::Group {
    engine::TimerId hideTimer = 0;
    bool hiding = false;
};

struct RankBar : engine::Group {
    engine::ObjectPtr plate;
    std::shared_ptr<ProgressBar> bar;
    engine::ObjectPtr rankIcon, lvlIcon;
    std::shared_ptr<engine::Group> lvltxt, ranktxt, lvlNoTxt;
    engine::ObjectPtr lvlListenerPlate;
    double hiddenY = 6, shownY = 44;
    bool statusIsShown = false;
    std::shared_ptr<StatusBox> status;
    engine::ObjectPtr sparks;
};

struct CoinGroup : engine::Group {
    engine::ObjectPtr plate, icon;
    std::shared_ptr<engine::Group> coinText;
    std::shared_ptr<engine::Group> popG;
};

class TopBar : public engine::Group {
  public:
    explicit TopBar(App& app) : app_(app) {}

    std::shared_ptr<engine::Group> rankbarG;
    engine::ObjectPtr barImg, touchPlate, logo;
    std::shared_ptr<engine::Group> backIcon, cb, ib;
    std::shared_ptr<CoinGroup> coinGroup;
    std::shared_ptr<RankBar> rb;
    std::string currentMode;
    double coinTextY = 24;
    bool closeShown = false;
    engine::TimerId refreshTimers[4] = {0, 0, 0, 0};
    engine::TransitionId rankTransition = 0, rankFade = 0;

    void setMode(const std::string& mode);
    void showCloseButton(const std::string& reason = {});
    void hideCloseButton();
    void updateRankBar();
    void setCoins();
    void createLogo();
    void goBack();
    void showStatusBox();
    void hideStatusBox(double time);
    void showRankBar();
    void hideRankBar();
    void scaleBar(double percent);

    // Internal builders, public for the module's own set-up.
    void build();

  private:
    std::shared_ptr<engine::Group> createBarText(const std::string& text, double size);
    void createLvlTxt();
    void createRankTxt();
    void createLvlNoTxt();
    void createRankBar();
    void refreshLeftSlot();
    App& app_;
};

std::shared_ptr<TopBar> createTopBar(App& app);
// The top bar of the current interface, if there is one.
TopBar* topBar(App& app);
// Where the rank bar ends on screen, with a little room below it.
double rankBarBottom(const App& app);

namespace main_topbar {
// Publishes the builder and the bar's operations for the start-up and the other screens.
void load(App& app);
}  // namespace main_topbar

}  // namespace riddle
