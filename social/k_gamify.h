#pragma once

// Glue to an outside gamification service through its engine plug-in: the player is signed
// in to the service with the social network's login, and one action is posted. The start-up
// does not load it; nothing reports back.

#include <string>

namespace engine {
class GamificationPlugin;
}

namespace riddle {

class App;

namespace k_gamify {

struct Setup {
    std::string serviceAppId;         // the service's own app id (no setting of this app names it)
    std::string objectId = "riddle";  // the object of the posted action
};

inline constexpr double kActionDelayMs = 2000;

// Initialises the plug-in, logs in to the social network and hands the login token to the
// plug-in, and posts "solve" 2000 ms later. The plug-in must outlive the App's runtime.
void load(App& app, engine::GamificationPlugin& plugin, const Setup& setup = {});

}  // namespace k_gamify

}  // namespace riddle
