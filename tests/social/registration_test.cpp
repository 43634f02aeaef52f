// The device token's registration: a real JSON POST to a loopback push service.

#include <gtest/gtest.h>

#include <mutex>

#include "engine/net/http.h"
#include "support/loopback.h"
#include "tests/social/notify_fixture.h"

namespace riddle::test {
namespace {

using nlohmann::json;

// A push service on a random loopback port that keeps what it was sent and answers with
// `status`.
class PushServer {
  public:
    explicit PushServer(int status = 200)
        : server_([this, status](httplib::Server& s) {
              // Accepts a POST to any path, so a wrong address is recorded and fails the path
              // check instead of vanishing as a 404.
              s.Post(".*", [this, status](const httplib::Request& req, httplib::Response& res) {
                  // The handler runs on the server's own thread while the test reads the list,
                  // hence the lock here and the copy returned by `seen`.
                  std::lock_guard<std::mutex> lock(mutex_);
                  seen_.push_back(req);
                  res.status = status;
                  // The body reports an error even when the status is 200, which lets the tests
                  // show that the client does not judge by it.
                  res.set_content(R"({"status_code":210,"status_message":"Argument error"})",
                                  "application/json");
              });
          }) {}
    std::string host() const { return server_.url(); }
    std::vector<httplib::Request> seen() {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }

  private:
    std::mutex mutex_;
    std::vector<httplib::Request> seen_;
    // Being last also means it is built last, so the mutex and the list exist before the first
    // request can arrive.
    testkit::LoopbackServer server_;  // last: stopped before what its handler uses goes
};

using testkit::closedPort;

// The game with the real push client, its settings pointing at `host`.
struct RegistrationHarness : NotifyHarness {
    explicit RegistrationHarness(const std::string& host) {
        // Read when the game starts, not when the harness is built, so setting it here is early
        // enough to keep the real client.
        scriptedPush = false;
        // The host ends in a slash on purpose; the path seen by the server must still begin with a
        // single one.
        settingsFile = testkit::loopbackSettingsWith(root / "settings.json", {{"pushHost", host + "/"}});
    }
    void token(const std::string& t) {
        engine::DeviceTokenRegistration r{t};
        injectNotification(*app, r.event());
    }
    // Lets the answer come back to the main thread.
    void settle() {
        // The request runs off the main thread. Waiting for it to finish is not enough: the
        // following step of the clock delivers its answer to the game.
        ASSERT_TRUE(app->http.waitIdle(20000));
        advance(0);
    }
};

TEST(Registration, TheTokenIsPostedAsTheServiceExpectsIt) {
    PushServer server;
    RegistrationHarness h(server.host());
    h.profile = testkit::profile("iphone5", "da");
    auto& app = h.start();
    h.token("a1b2c3d4e5f6");
    EXPECT_TRUE(h.sent("push_remoteRegistration"));
    h.settle();

    const auto seen = server.seen();
    ASSERT_EQ(seen.size(), 1u);
    const auto& req = seen[0];
    EXPECT_EQ(req.method, "POST");
    EXPECT_EQ(req.path, "/json/1.3/registerDevice");
    EXPECT_EQ(req.get_header_value("Content-Type"), "application/json");
    // Fixed, whatever the player's language: the profile here is Danish, and that goes into the
    // body's `language` field instead.
    EXPECT_EQ(req.get_header_value("Accept-Language"), "en-US");
    const json body = json::parse(req.body);
    ASSERT_EQ(body.size(), 1u);
    const json& r = body.at("request");
    // All six fields are checked below, so a field added to the request fails here first.
    EXPECT_EQ(r.size(), 6u);
    EXPECT_EQ(r.at("application"), app.options.pushAppId);
    EXPECT_EQ(r.at("application"), "K71AB-CD0EF");
    EXPECT_EQ(r.at("push_token"), "a1b2c3d4e5f6");
    EXPECT_EQ(r.at("language"), "da");
    EXPECT_EQ(r.at("hwid"), app.system.deviceId());
    // Two empty ids would pass the comparison above, so the id must also hold something.
    EXPECT_FALSE(r.at("hwid").get<std::string>().empty());
    EXPECT_TRUE(r.at("timezone").is_number());
    EXPECT_EQ(r.at("timezone"), 3600);
    EXPECT_TRUE(r.at("device_type").is_number());
    EXPECT_EQ(r.at("device_type"), 1);
    // Sent although the body says `Argument error`: an answer that arrives counts as done.
    EXPECT_TRUE(h.sent("push_succesfulRegistration"));
    EXPECT_FALSE(h.sent("push_errorRegistration"));
}

TEST(Registration, AnErrorStatusStillCountsAsDoneAndAnUnreachableServiceAsAnError) {
    {
        PushServer server(500);
        RegistrationHarness h(server.host());
        h.start();
        h.token("tok-1");
        h.settle();
        EXPECT_EQ(server.seen().size(), 1u);
        EXPECT_TRUE(h.sent("push_succesfulRegistration"));
    }
    // Nothing listens on this port, so the connection itself fails and no status ever comes back.
    RegistrationHarness h("http://127.0.0.1:" + std::to_string(closedPort()));
    h.start();
    h.token("tok-2");
    h.settle();
    EXPECT_TRUE(h.sent("push_errorRegistration"));
    EXPECT_FALSE(h.sent("push_succesfulRegistration"));
    // Nothing is retried; the next token tries again.
    h.token("tok-3");
    h.settle();
    // One error for each of the two tokens; a hidden retry would make it more.
    EXPECT_EQ(h.sentCount("push_errorRegistration"), 2);
}

TEST(Registration, AnUnusableTokenIsNotSent) {
    NotifyHarness h;
    h.start();
    // An empty token, one with a space and a quote, and one of 600 characters.
    for (const std::string& bad : {std::string(), std::string("a b\"c"), std::string(600, 'a')}) {
        engine::NotificationEvent e;
        e.type = "remoteRegistration";
        e.token = bad;
        injectNotification(*h.app, e);
    }
    // The event struct holds its token as a string, so a numeric one has to be sent as a raw
    // event.
    h.app->runtime.dispatchEvent(engine::Event{"notification", "remoteRegistration", {{"token", 42}}});
    EXPECT_TRUE(h.push->calls().empty());
    // The token is checked before anything is reported, so a refused one leaves no registration
    // event.
    EXPECT_FALSE(h.sent("push_remoteRegistration"));

    // The scripted service shows the same body and answers when told.
    injectNotification(*h.app, engine::DeviceTokenRegistration{"ok-token"}.event());
    ASSERT_EQ(h.push->calls().size(), 1u);
    EXPECT_EQ(h.push->calls()[0].body["request"]["push_token"], "ok-token");
    // The second argument says whether the request failed: true leads to the error event below.
    EXPECT_TRUE(h.push->answer(0, true));
    EXPECT_FALSE(h.push->answer(0, false)) << "answered once";
    EXPECT_TRUE(h.sent("push_errorRegistration"));
}

}  // namespace
}  // namespace riddle::test
