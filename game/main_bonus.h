#pragma once

// The free bonus actions: post, invite, video, share, follow, rate or open a link, each
// paying its coins once; and `showBuyMenu`, the hints menu under the name the game's
// screens call it by.

#include <memory>
#include <string>

namespace riddle {

class App;
struct BonusRow;

// Performs `action` and pays it: at once for links and the rating, from the completion of
// the post, invite, tweet or video otherwise. `button` is the hints-menu row tapped (may be
// empty); it is dimmed when the action pays. `source` is for the caller's records only.
void getBonusHints(App& app, const std::string& action, const std::string& source,
                   const std::shared_ptr<BonusRow>& button);

// Opens the hints menu for `reason` ("bombhint", "revealhint", "ads", "mainmenubutton").
void showBuyMenu(App& app, const std::string& reason);

namespace main_bonus {
// Publishes `showBuyMenu` (a stand-in put there before start-up stays).
void load(App& app);
}  // namespace main_bonus

}  // namespace riddle
