#pragma once

// The free bonus actions: post, invite, video, share, follow, rate or open a link, each
// paying its coins once; and `showBuyMenu`, the hints menu under the name the game's
// screens call it by.

#include <functional>
#include <string>

namespace riddle {

class App;

// Performs `action` and pays it: at once for links and the rating, from the completion of
// the post, invite, tweet or video otherwise. `done` (may be empty) tells the trigger, such
// as the hints-menu row tapped, true when the action pays (it dims) and false when the post
// failed (it takes taps again). `source` is for the caller's records only.
void getBonusHints(App& app, const std::string& action, const std::string& source,
                   std::function<void(bool paid)> done);

// Opens the hints menu for `reason` ("bombhint", "revealhint", "ads", "mainmenubutton").
void showBuyMenu(App& app, const std::string& reason);

namespace main_bonus {
// Publishes `showBuyMenu` and `getBonusHints` (stand-ins put there before start-up stay).
void load(App& app);
}  // namespace main_bonus

}  // namespace riddle
