#pragma once

// The whole game against a fake graph host on the loopback interface: the social-network
// helper, compose panel, share channels, friends' panel and connect splash are real; the
// graph server answers what a test puts under a path and keeps every request it saw.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/files/json.h"
#include "engine/native/native_ui.h"
#include "engine/net/http.h"
#include "engine/services/social.h"
#include "framework/app.h"
#include "framework/k_general.h"
#include "game/around_fixture.h"
#include "social/fbHelper.h"
#include "support/loopback.h"

namespace riddle::test {

class FakeGraph {
  public:
    struct Seen {
        std::string method, path, body, auth, contentType;
        std::multimap<std::string, std::string> params;  // query and form fields
        std::map<std::string, std::string> parts;        // multipart fields, by name
        std::string param(const std::string& key) const {
            auto it = params.find(key);
            if (it != params.end()) return it->second;
            auto p = parts.find(key);
            return p == parts.end() ? std::string() : p->second;
        }
    };
    struct Answer {
        int status = 200;
        std::string body;
        std::string type = "application/json";
    };

    FakeGraph()
        : server_([this](httplib::Server& s) {
              auto handler = [this](const httplib::Request& req, httplib::Response& res) { serve(req, res); };
              s.Get(R"(/(.*))", handler);
              s.Post(R"(/(.*))", handler);
              // One request per connection, so stopping never waits for an idle keep-alive.
              s.set_keep_alive_max_count(1);
          }) {
        answer("POST", "/oauth/access_token", R"({"access_token":"user-token-1","token_type":"bearer"})");
        answer("GET", "/me", R"({"id":"1001","name":"Ann Player"})");
        answer("POST", "/1001/scores", "true", 200, "text/plain");
        answer("POST", "/me/feed", R"({"id":"1001_55"})");
        answer("POST", "/me/photos", R"({"id":"photo_9","post_id":"1001_56"})");
        answer("POST", "/me/apprequests", R"({"request":"7001","to":["1002"]})");
    }
    std::string root() const { return server_.url(); }

    void answer(const std::string& method, const std::string& path, const std::string& body, int status = 200,
                const std::string& type = "application/json") {
        std::lock_guard<std::mutex> lock(mutex_);
        answers_[method + " " + path] = {status, body, type};
    }
    void drop(const std::string& method, const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        answers_.erase(method + " " + path);
    }
    std::vector<Seen> seen() {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }
    std::vector<Seen> seen(const std::string& method, const std::string& path) {
        std::vector<Seen> out;
        for (const auto& s : seen())
            if (s.method == method && s.path == path) out.push_back(s);
        return out;
    }
    int count(const std::string& method, const std::string& path) {
        return static_cast<int>(seen(method, path).size());
    }

  private:
    void serve(const httplib::Request& req, httplib::Response& res) {
        std::lock_guard<std::mutex> lock(mutex_);
        Seen s{req.method,
               req.path,
               req.body,
               req.get_header_value("Authorization"),
               req.get_header_value("Content-Type"),
               {},
               {}};
        for (const auto& [k, v] : req.params) s.params.emplace(k, v);
        for (const auto& [k, f] : req.files) s.parts[k] = f.content;
        seen_.push_back(s);
        auto it = answers_.find(req.method + " " + req.path);
        if (it == answers_.end()) {
            res.status = 404;
            res.set_content(R"({"error":{"message":"Unknown path","code":803}})", "application/json");
            return;
        }
        res.status = it->second.status;
        res.set_content(it->second.body, it->second.type);
    }

    std::mutex mutex_;
    std::map<std::string, Answer> answers_;
    std::vector<Seen> seen_;
    testkit::LoopbackServer server_;  // last: stopped before what its handler uses goes
};

// A small real picture to serve as a profile picture.
inline std::string aPicture() {
    return readAll(std::string(RIDDLE_SOURCE_DIR) + "/assets/images/emptyfb.png");
}

struct SocialHarness : GameHarness {
    FakeGraph graph;
    bool splash = false;  // the first run's connect splash (off unless a test wants it)
    std::function<void(App&)> before;

    SocialHarness() {
        writeSettings();
        beforeStart = [this](App& a) {
            // The social operations the game harness records are the real ones here.
            auto& h = a.hooks;
            h.fbLogOut = nullptr;
            h.fbLoginWithListener = nullptr;
            h.fbLogin = nullptr;
            h.postMessage = nullptr;
            h.getUsersFriendsList = nullptr;
            if (splash) h.showFacebookStartMenu = nullptr;
            if (before) before(a);
        };
    }

    // The App (and its open connections) goes before the server it talks to.
    ~SocialHarness() { app.reset(); }

    void writeSettings(const std::string& host = {}) {
        // What the other modules fetch at start goes to the loopback server too (and finds
        // nothing there), so no test waits for a name lookup.
        settingsFile = testkit::loopbackSettingsWith(root / "config/settings.json",
                                                     {{"socialGraphHost", host.empty() ? graph.root() : host},
                                                      {"contentServer", graph.root() + "/content/"},
                                                      {"pushHost", graph.root()}});
    }

    // The game started; the first run's silent logout (1000 ms) has passed.
    App& launch() {
        startGame();
        advance(400);
        settle();
        return *app;
    }

    // Lets every request end and every answer reach its listener.
    void settle() {
        for (int i = 0; i < 12; ++i) {
            ASSERT_TRUE(app->http.waitIdle(20000));
            app->runtime.advance(0);
        }
    }

    engine::GraphSocialNetwork& net() {
        return dynamic_cast<engine::GraphSocialNetwork&>(*app->socialNetwork);
    }
    std::string panelKind() {
        const auto* p = net().openPanel();
        return p ? p->kind : std::string();
    }
    // Answers the network's screen in front, by tapping its button, and lets it all settle.
    void answerPanel(bool accept) {
        ASSERT_FALSE(panelKind().empty()) << "no social screen is open";
        auto button = net().panelButton(accept ? 1 : 0);
        ASSERT_TRUE(button);
        tap(*button);
        settle();
    }

    // The text of the latest status toast (whatever its fade), its rows in order.
    std::string toast() {
        auto t = std::dynamic_pointer_cast<TextBlock>(app->options.status.lock());
        if (!t || !t->exists()) return {};
        std::string out;
        for (const auto& line : t->lines) {
            const auto said = testkit::texts(*line);
            const std::string row = said.empty() ? std::string() : said.front();
            const auto first = row.find_first_not_of(' ');
            if (first == std::string::npos) continue;
            if (!out.empty()) out += " ";
            out += row.substr(first, row.find_last_not_of(' ') - first + 1);
        }
        return out;
    }
    std::string text(const char* key) { return app->lang.get(key); }
    // A text as the status toast shows it (upper case).
    std::string toastText(const char* key) { return makeUppercase(app->lang.get(key)); }

    std::string picturePath(const std::string& id) { return (temporary / (id + ".jpg")).string(); }
    std::vector<std::string> fbEvents() {
        std::vector<std::string> out;
        for (const auto& e : events())
            if (e.rfind("fb_", 0) == 0) out.push_back(e.substr(3));
        return out;
    }
};

// Records what an operation's listener heard.
struct Heard {
    std::vector<nlohmann::json> results;
    FbListener listener() {
        return [this](const nlohmann::json& r) { results.push_back(r); };
    }
    std::size_t size() const { return results.size(); }
    const nlohmann::json& last() const { return results.back(); }
};

}  // namespace riddle::test
