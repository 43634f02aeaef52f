/*
 * Starts a gamification plug-in, passes it the token of a social-network login and posts one
 * "solve" action after a fixed delay. The timer starts regardless of how the login ends, so the
 * action doesn't wait for the token.
 */
#include "social/k_gamify.h"

#include "engine/runtime.h"
#include "engine/services/social.h"
#include "framework/app.h"
#include "social/fbHelper.h"

namespace riddle {

namespace k_gamify {

void load(App& app, engine::GamificationPlugin& plugin, const Setup& setup) {
    plugin.init(app.options.fbAppId, setup.serviceAppId);
    engine::GamificationPlugin* p = &plugin;
    fbHelper::library(app).login(app.options.fbAppId,
                                 [p](const engine::SocialEvent& e) {
                                     if (e.type == "session" && e.phase == "login") p->validateUser(e.token);
                                 },
                                 {"publish_actions"});
    // Copied because `setup` may be a temporary that is gone when the timer fires.
    const std::string objectId = setup.objectId;
    app.time.performWithDelay(kActionDelayMs, [p, objectId] { p->postAction("solve", objectId); });
}

}  // namespace k_gamify

}  // namespace riddle
