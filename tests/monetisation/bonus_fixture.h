#pragma once

// The bonus-actions file served from a loopback content server, and Apps started against it:
// the framework alone (the file's check and cache) or the whole game (the hints menu and the
// bonus actions), with the social network, share channels, video and rating recorded.

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/files/json.h"
#include "engine/net/http.h"
#include "engine/system/system.h"
#include "framework/app.h"
#include "framework/fixture.h"
#include "game/around_fixture.h"
#include "game/main_hints.h"
#include "monetisation/k_bonuscoins.h"
#include "monetisation/k_hintsmenu.h"
#include "support/loopback.h"

namespace riddle::test {

// Serves whatever a test puts under a path; anything else is a 404. Counts the requests.
class ContentServer {
  public:
    ContentServer()
        : server_([this](httplib::Server& s) {
              s.Get(R"(/(.*))",
                    [this](const httplib::Request& req, httplib::Response& res) { serve(req, res); });
          }) {}
    std::string root() const { return server_.url("/"); }
    void put(const std::string& path, const std::string& body, int status = 200) {
        std::lock_guard<std::mutex> lock(mutex_);
        files_[path] = {status, body};
    }
    void drop(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        files_.erase(path);
    }
    int hits(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        return hits_[path];
    }

  private:
    void serve(const httplib::Request& req, httplib::Response& res) {
        std::lock_guard<std::mutex> lock(mutex_);
        ++hits_[req.path];
        auto it = files_.find(req.path);
        if (it == files_.end()) {
            res.status = 404;
            res.set_content("not here", "text/plain");
            return;
        }
        res.status = it->second.first;
        res.set_content(it->second.second, "text/plain");
    }

    std::mutex mutex_;
    std::map<std::string, std::pair<int, std::string>> files_;
    std::map<std::string, int> hits_;
    testkit::LoopbackServer server_;  // last: stopped before what its handler uses goes
};

// A copy of the test settings whose content server is `root`.
inline std::string settingsPointingAt(const std::filesystem::path& dir, const std::string& root) {
    return testkit::loopbackSettingsWith(dir / "settings.json", {{"contentServer", root}});
}

using testkit::closedPort;

// What the shared pieces of both harnesses need: the server, the wait for its answers and
// the events of the file's check.
struct ServerSide {
    ContentServer server;

    // Lets every request end and hands its answer to the App.
    static void settle(App& app) {
        ASSERT_TRUE(app.http.waitIdle(20000));
        app.runtime.advance(0);
    }
    static std::vector<std::string> eventsIn(const App& app, const std::string& category) {
        std::vector<std::string> out;
        const std::string prefix = category + "_";
        for (const auto& e : app.analytics.events())
            if (e.rfind(prefix, 0) == 0) out.push_back(e.substr(prefix.size()));
        return out;
    }
};

// The framework's start-up against the loopback server; the check runs 500 ms later.
struct BonusFileHarness : ServerSide, Harness {
    BonusFileHarness() { settingsFile = settingsPointingAt(root / "config", server.root()); }

    App& launch() {
        start();
        return *app;
    }
    // Start-up and the first check, answered.
    App& launchAndCheck() {
        launch();
        app->runtime.advance(500);
        settle(*app);
        return *app;
    }
    void resume() {
        app->runtime.dispatchEvent(engine::Event{"system", "applicationResume"});
        settle(*app);
    }
    std::vector<std::string> events() const { return eventsIn(*app, "xcnsdebug"); }
    std::string fileName() const { return app && app->isAndroid ? "/xtra_android.txt" : "/xtra_ios.txt"; }
};

// The whole game against the loopback server, with the hints menu and bonus actions real and
// the operations of other subsystems recorded (set after the start-up, so they win).
struct BonusGameHarness : ServerSide, GameHarness {
    std::vector<std::string> opened;  // the social and share operations, in call order
    std::function<void(const nlohmann::json&)> postListener, inviteListener;
    std::function<void()> tweetDone;
    bool smsAvailable = true;
    int videos = 0, ratings = 0;

    BonusGameHarness() { settingsFile = settingsPointingAt(root / "config", server.root()); }

    App& launch() {
        build();
        // The first run's connect splash would cover the menu.
        app->hooks.showFacebookStartMenu = [](double) {};
        if (beforeStart) beforeStart(*app);
        startMain(*app);
        app->db.unlock("first_play");
        standIns(*app);
        advance(700);
        settle(*app);
        return *app;
    }

    void standIns(App& a) {
        auto& h = a.hooks;
        h.postMessage = [this](const nlohmann::json& post, std::function<void(const nlohmann::json&)> l) {
            opened.push_back("postMessage " + post.dump());
            postListener = std::move(l);
        };
        h.openFeedDialog = [this](const nlohmann::json& params,
                                  std::function<void(const nlohmann::json&)> l) {
            opened.push_back("openFeedDialog " + params.dump());
            inviteListener = std::move(l);
        };
        h.postToTwitter = [this](const std::string& message, std::function<void()> done) {
            opened.push_back("postToTwitter " + message);
            tweetDone = std::move(done);
        };
        h.postSMS = [this](const std::string& message, std::function<void()>) {
            opened.push_back("postSMS " + message);
            return smsAvailable;
        };
        h.triggerVungle = [this] { ++videos; };
        h.rateTheApp = [this](const std::string& source) {
            ++ratings;
            opened.push_back("rateTheApp " + source);
        };
    }

    HintsMenu* hintsMenu() { return dynamic_cast<HintsMenu*>(app->options.coinsAlert.lock().get()); }
    BonusRow* row(const std::string& action) {
        auto* m = hintsMenu();
        if (!m) return nullptr;
        for (const auto& r : m->bonusbtns)
            if (r->action == action) return r.get();
        return nullptr;
    }
    // Opens the menu as the top bar's coin counter does and lets it come in.
    HintsMenu* openMenu(const std::string& source = "barbutton") {
        app->hooks.showCoinsAlert(source);
        advance(500);
        return hintsMenu();
    }
    void closeMenu() {
        if (auto* m = hintsMenu()) m->close();
    }
    // A tap on a row, as the player makes it.
    void tapRow(const std::string& action) {
        auto* r = row(action);
        ASSERT_TRUE(r) << action;
        tap(*r->plate);
    }
    const std::vector<std::string>& urls() { return app->system.openedUrls(); }
    // The events of one category ("bonushints" leaves out those of "bonushints_unlocked").
    std::vector<std::string> bonusEvents(const std::string& category = "bonushints") const {
        std::vector<std::string> out;
        for (auto& e : eventsIn(*app, category))
            if (category != "bonushints" || e.rfind("unlocked_", 0) != 0) out.push_back(e);
        return out;
    }
};

}  // namespace riddle::test
