// Login through the network's own screen, its failures, the stored session that logs a later
// start in without a screen, and logout.

#include <sys/stat.h>

#include "social/social_fixture.h"

namespace riddle::test {
namespace {

using nlohmann::json;

TEST(FbLogin, TheMenuButtonLogsInThroughTheNetworksScreenAndTheMenuDropsIt) {
    SocialHarness h;
    auto& app = h.launch();
    ASSERT_TRUE(h.find("menuButton_facebook"));
    h.tap(*h.find("menuButton_facebook"));
    h.settle();

    // The network asks for the whole list, in order, before anything is sent.
    ASSERT_EQ(h.panelKind(), "login");
    EXPECT_EQ(h.net().openPanel()->params["permissions"],
              json({"publish_actions", "user_games_activity", "friends_about_me", "friends_games_activity",
                    "user_likes"}));
    EXPECT_EQ(h.graph.count("POST", "/oauth/access_token"), 0);
    EXPECT_FALSE(app.logged);

    h.answerPanel(true);
    const auto token = h.graph.seen("POST", "/oauth/access_token");
    ASSERT_EQ(token.size(), 1u);
    EXPECT_EQ(token[0].param("client_id"), app.options.fbAppID);
    EXPECT_EQ(token[0].param("scope"),
              "publish_actions,user_games_activity,friends_about_me,friends_games_activity,user_likes");
    const auto me = h.graph.seen("GET", "/me");
    ASSERT_EQ(me.size(), 1u);
    EXPECT_EQ(me[0].auth, "Bearer user-token-1");

    EXPECT_TRUE(app.logged);
    EXPECT_EQ(fbHelper::state(app).userId, "1001");
    EXPECT_TRUE(app.db.isUnlocked("fb_loggedin"));
    EXPECT_EQ(h.toast(), h.toastText("fb_loggedIn"));
    EXPECT_EQ(h.fbEvents(),
              (std::vector<std::string>{"logout_forcestart", "login_mainmenu", "login_success_mainmenu"}));
    // The menu was rebuilt without its connect button.
    EXPECT_FALSE(h.find("menuButton_facebook"));

    // The session is kept for this user alone; neither token reaches the log.
    const auto session = h.documents / "social_session.json";
    ASSERT_TRUE(std::filesystem::exists(session));
    struct stat st {};
    ASSERT_EQ(::stat(session.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string secret = app.options.fbAppToken.substr(app.options.fbAppToken.find('|') + 1);
    for (const auto& line : h.log) {
        EXPECT_EQ(line.find("user-token-1"), std::string::npos) << line;
        EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
}

// What a login that does not come through does. `toast` is the last status shown; a profile
// answer that is not a profile reaches the listener as an error once the login toast showed.
struct LoginCase {
    const char* name;
    bool cancel;                 // the player cancels the network's screen
    int tokenStatus;             // the token request's status
    std::string meBody, meType;  // the profile's answer
    int meStatus;
    bool heardError;
    const char* toastKey;
    const char* lastEvent;
};

TEST(FbLogin, AFailedLoginLeavesThePlayerLoggedOut) {
    const std::string huge(300 * 1024, 'x');
    const LoginCase cases[] = {
        {"cancelled", true, 200, "", "", 200, false, "fb_loginFailed", "loginFailed_t"},
        {"refused", false, 400, "", "", 200, false, "fb_loginFailed", "loginFailed_t"},
        {"error object", false, 200, R"({"error":{"message":"Session expired"}})", "application/json", 400,
         true, "fb_loggedIn", "login_error_t"},
        {"error text", false, 200, "Internal Error", "text/plain", 200, true, "fb_loggedIn", "login_error_t"},
        {"plain text", false, 200, "hello", "text/plain", 200, false, "fb_loggedIn", "login_t"},
        {"broken json", false, 200, R"({"id": "1001", )", "application/json", 200, false, "fb_loggedIn",
         "login_t"},
        {"no id", false, 200, R"({"name":"Nobody"})", "application/json", 200, true, "fb_loggedIn",
         "login_error_t"},
        {"unsafe id", false, 200, R"({"id":"../../etc/passwd"})", "application/json", 200, true,
         "fb_loggedIn", "login_error_t"},
        {"huge", false, 200, "", "application/json", 200, true, "fb_loggedIn", "login_error_t"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SocialHarness h;
        if (c.tokenStatus != 200)
            h.graph.answer("POST", "/oauth/access_token", R"({"error":"denied"})", c.tokenStatus);
        if (!c.meBody.empty() || std::string(c.name) == "huge")
            h.graph.answer("GET", "/me", std::string(c.name) == "huge" ? huge : c.meBody, c.meStatus,
                           c.meType);
        auto& app = h.launch();
        Heard heard;
        FbParams p;
        p.id = "t";
        p.listener = heard.listener();
        fbHelper::login(app, p);
        h.settle();
        h.answerPanel(!c.cancel);

        EXPECT_FALSE(app.logged);
        EXPECT_TRUE(fbHelper::state(app).userId.empty());
        EXPECT_FALSE(app.db.isUnlocked("fb_loggedin"));
        EXPECT_EQ(h.toast(), h.toastText(c.toastKey));
        EXPECT_EQ(h.fbEvents().back(), c.lastEvent);
        if (c.heardError) {
            ASSERT_EQ(heard.size(), 1u);
            EXPECT_EQ(heard.last().value("isError", false), true);
            EXPECT_FALSE(heard.last().value("errorMessage", std::string()).empty());
        } else {
            EXPECT_EQ(heard.size(), 0u);
        }
        // The menu keeps its connect button.
        EXPECT_TRUE(h.find("menuButton_facebook"));
    }
}

TEST(FbLogin, ALaterStartLogsInAgainWithoutTheScreen) {
    SocialHarness h;
    auto& first = h.launch();
    Heard heard;
    first.hooks.fbLoginWithListener("mainmenu", heard.listener());
    h.settle();
    h.answerPanel(true);
    ASSERT_TRUE(first.logged);
    first.db.unlock("fbsplash_shown");  // what the connect splash of the first run leaves

    auto& app = h.restartGame();
    EXPECT_FALSE(app.logged);
    EXPECT_FALSE(h.find("menuButton_facebook"));  // the stored flag keeps it out already
    h.advance(400);
    h.settle();
    EXPECT_EQ(h.panelKind(), "");
    EXPECT_EQ(h.graph.count("POST", "/oauth/access_token"), 1);  // the first run's only
    EXPECT_EQ(h.graph.count("GET", "/me"), 2);
    EXPECT_TRUE(app.logged);
    EXPECT_EQ(h.toast(), h.toastText("fb_loggedIn"));
    EXPECT_EQ(h.fbEvents(), (std::vector<std::string>{"login_restartlogin", "login_success_restartlogin"}));
}

TEST(FbLogin, TheSettingsLogoutEndsTheSessionAndBringsTheButtonBack) {
    SocialHarness h;
    auto& app = h.launch();
    // The first run's logout was silent.
    EXPECT_EQ(h.fbEvents(), (std::vector<std::string>{"logout_forcestart"}));
    EXPECT_EQ(h.toast(), "");

    app.hooks.fbLoginWithListener("mainmenu", {});
    h.settle();
    h.answerPanel(true);
    ASSERT_TRUE(app.logged);

    h.tap(*h.menu()->settingsBtn);
    ASSERT_TRUE(h.settings());
    h.advance(300);
    auto logout = h.settings()->logoutButton;
    ASSERT_GT(logout->alpha, 0);
    h.tap(*logout);
    h.settle();
    EXPECT_FALSE(app.logged);
    EXPECT_FALSE(app.db.isUnlocked("fb_loggedin"));
    EXPECT_FALSE(std::filesystem::exists(h.documents / "social_session.json"));
    EXPECT_EQ(h.toast(), h.toastText("fb_loggedOut"));
    EXPECT_EQ(h.fbEvents().back(), "logout_settings");
    EXPECT_TRUE(h.find("menuButton_facebook"));

    // A silent logout shows nothing and leaves the stored flag as it is.
    app.db.unlock("fb_loggedin");
    app.options.status.reset();
    fbHelper::logOut(app, "forcestart", true);
    EXPECT_EQ(h.toast(), "");
    EXPECT_TRUE(app.db.isUnlocked("fb_loggedin"));

    // The next login needs the network's screen again.
    app.hooks.fbLoginWithListener("mainmenu", {});
    h.settle();
    EXPECT_EQ(h.panelKind(), "login");
}

TEST(FbLogin, ASecondLoginWhileTheScreenIsOpenHearsTheSameOutcome) {
    SocialHarness h;
    auto& app = h.launch();
    Heard a, b;
    app.hooks.fbLoginWithListener("one", a.listener());
    app.hooks.fbLoginWithListener("two", b.listener());
    h.settle();
    EXPECT_EQ(h.net().queuedPanels(), 0u);
    h.answerPanel(true);
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(a.last().value("success", false), true);
    EXPECT_EQ(b.last().value("id", ""), "1001");
    EXPECT_EQ(h.graph.count("POST", "/oauth/access_token"), 1);
}

}  // namespace
}  // namespace riddle::test
