#pragma once

// The friends' high-score panel: the scores the player and the player's friends posted to
// the social network, each row with profile picture, name, rank title and riddle number, and
// a button that invites more friends. One of the modal panels.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/display/display_object.h"
#include "game/main_topbar.h"

namespace engine {
class ScrollView;
}

namespace riddle {

class App;
struct Button;

struct FriendsPanel : ModalPanel {
    std::vector<engine::ObjectPtr> f;  // the rows, in display order
    engine::ObjectPtr plate;
    std::shared_ptr<engine::ScrollView> scroll;
    engine::ObjectPtr headline, inviteText;
    std::shared_ptr<Button> inviteButton;
};

// Asks for the scores (busy overlay meanwhile) and opens the panel with the answer.
void getUsersFriendsList(App& app, const std::string& source = "general");
// The panel for the `data` list of a scores answer; nullptr while the hints menu or another
// panel is open.
std::shared_ptr<FriendsPanel> createFriendsPanel(App& app, const nlohmann::json& data);
// The rank title's number for a posted score (0 below the first threshold).
int friendRank(App& app, double score);

namespace main_friends {
void load(App& app);
}

}  // namespace riddle
