// The gamification glue (loaded by nothing at start-up) and the social network's commands on
// the control channel.

#include "engine/loop/control.h"
#include "social/k_gamify.h"
#include "social/social_fixture.h"

namespace riddle::test {
namespace {

// Records the calls the gamification glue makes on its plugin as plain strings, so a test can
// compare their order and arguments, and drives the social commands of the control channel. Both
// tests launch the full game against the fake graph host and need settle() after a login request
// before the login screen can be read or answered.
struct RecordingPlugin : engine::GamificationPlugin {
    std::vector<std::string> calls;
    void init(const std::string& socialAppId, const std::string& serviceAppId) override {
        calls.push_back("init " + socialAppId + " " + serviceAppId);
    }
    void validateUser(const std::string& token) override { calls.push_back("validate " + token); }
    void postAction(const std::string& action, const std::string& objectId) override {
        calls.push_back("action " + action + " " + objectId);
    }
};

TEST(GamifyGlue, SignsInWithTheSocialLoginAndPostsOneActionTwoSecondsLater) {
    SocialHarness h;
    auto& app = h.launch();
    EXPECT_FALSE(app.moduleLoaded("k_gamify"));
    RecordingPlugin plugin;
    // The first id goes to init next to the social app id; the second comes back as the object of
    // the posted action.
    k_gamify::load(app, plugin, {"svc-7", "riddle-42"});
    EXPECT_EQ(plugin.calls, (std::vector<std::string>{"init " + app.options.fbAppId + " svc-7"}));
    h.settle();
    ASSERT_EQ(h.panelKind(), "login");
    EXPECT_EQ(h.net().openPanel()->params["permissions"], nlohmann::json::array({"publish_actions"}));
    h.answerPanel(true);
    EXPECT_EQ(plugin.calls.back(), "validate user-token-1");
    h.advance(1999);
    // Still just init and validate at 1999 ms; the action follows at 2000 ms.
    EXPECT_EQ(plugin.calls.size(), 2u);
    h.advance(1);
    EXPECT_EQ(plugin.calls.back(), "action solve riddle-42");
    // The one entry comes from the logout at the first start, so the glue's login adds no event of
    // its own.
    EXPECT_EQ(h.fbEvents(), std::vector<std::string>{"logout_forcestart"});  // it reports nothing
}

TEST(SocialControl, TheNetworksScreensAnswerOnTheControlChannel) {
    SocialHarness h;
    auto& app = h.launch();
    engine::ControlRegistry controls;
    engine::addSocialCommands(controls,
                              std::dynamic_pointer_cast<engine::GraphSocialNetwork>(app.socialNetwork));

    auto state = controls.handle("social");
    EXPECT_EQ(state["session"], false);
    EXPECT_TRUE(state["panel"].is_null());
    // With no screen open there is nothing to answer, so the command returns an error.
    EXPECT_TRUE(controls.handle("social-answer accept").contains("error"));

    Heard heard;
    app.hooks.fbLoginWithListener("control", heard.listener());
    h.settle();
    state = controls.handle("social");
    EXPECT_EQ(state["panel"]["kind"], "login");
    EXPECT_EQ(state["panel"]["buttons"], nlohmann::json::array({"Cancel", "Log In"}));
    // An unknown answer is refused and leaves the screen open, which is why the accept after it
    // still works.
    EXPECT_TRUE(controls.handle("social-answer maybe").contains("error"));
    EXPECT_EQ(controls.handle("social-answer accept")["ok"], true);
    h.settle();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard.last().value("success", false), true);
    EXPECT_EQ(controls.handle("social")["session"], true);

    EXPECT_EQ(controls.handle("social-logout")["ok"], true);
    EXPECT_EQ(controls.handle("social")["session"], false);
    // Logging out has to remove the stored session as well as the one in memory.
    EXPECT_FALSE(std::filesystem::exists(h.documents / "social_session.json"));
}

}  // namespace
}  // namespace riddle::test
