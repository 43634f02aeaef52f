#pragma once

// The whole game started as the program starts it (the game's start-up on a temporary
// documents directory), with the operations of modules not built yet recorded, and helpers
// to find, read and tap what is on screen.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/native/native_ui.h"
#include "engine/render/screenshot.h"
#include "engine/runtime.h"
#include "engine/services/analytics.h"
#include "engine/system/utf8.h"
#include "framework/app.h"
#include "framework/fixture.h"
#include "framework/k_general.h"
#include "framework/k_sound.h"
#include "game/main.h"
#include "game/main_menu.h"
#include "game/main_play.h"
#include "game/main_question.h"
#include "game/main_settings.h"
#include "game/main_topbar.h"
#include "game/main_win.h"
#include "support/test_app.h"

namespace riddle::test {

struct GameHarness : Harness {
    std::vector<std::pair<std::string, std::string>> calls;  // optional operations called
    // Answers of the social network's message post; empty: no answer at all.
    std::function<void(const nlohmann::json&, std::function<void(const nlohmann::json&)>)> onPost;
    std::function<void(const nlohmann::json&)> pendingPost;  // the listener of the latest post
    std::function<void(const nlohmann::json&)> pendingLogin;
    std::function<void(App&)> beforeStart;
    bool stubHintsMenu = true;  // false: the real hints menu opens from the coin counter
    bool stubSplash = true;     // false: the real connect splash opens on the first start

    int count(const std::string& name) const {
        int n = 0;
        for (const auto& c : calls) n += c.first == name;
        return n;
    }

    void recordHooks(App& a) {
        auto rec = [this](const std::string& name, const std::string& arg = {}) {
            calls.emplace_back(name, arg);
        };
        auto& h = a.hooks;
        h.showAds = [rec] { rec("showAds"); };
        h.hideAds = [rec] { rec("hideAds"); };
        h.rateTheApp = [rec](const std::string& s) { rec("rateTheApp", s); };
        h.showBuyMenu = [rec](const std::string& r) { rec("showBuyMenu", r); };
        if (stubHintsMenu) h.showCoinsAlert = [rec](const std::string& s) { rec("showCoinsAlert", s); };
        // The first-run connect splash is recorded, not shown, so it does not cover the menu.
        if (stubSplash) h.showFacebookStartMenu = [rec](double) { rec("showFacebookStartMenu"); };
        h.getUsersFriendsList = [rec](const std::string& s) { rec("getUsersFriendsList", s); };
        // The start-up's re-login stays off, so the menu is free.
        h.fbLogin = [rec](const std::string& id) { rec("fbRelogin", id); };
        h.fbLogOut = [rec](const std::string& s, bool silent) {
            rec("fbLogOut", s + (silent ? ":silent" : ""));
        };
        h.fbLoginWithListener = [this, rec](const std::string& id,
                                            std::function<void(const nlohmann::json&)> l) {
            rec("fbLogin", id);
            pendingLogin = std::move(l);
        };
        h.postMessage = [this, rec](const nlohmann::json& post,
                                    std::function<void(const nlohmann::json&)> l) {
            rec("postMessage", post.value("id", ""));
            pendingPost = l;
            if (onPost) onPost(post, l);
        };
    }

    // Starts the game as the program does and lets the launch fade end. Unless told, the
    // first-play tutorial counts as seen, so it does not cover the first riddle.
    bool tutorialSeen = true;
    App& startGame() {
        build();
        recordHooks(*app);
        if (beforeStart) beforeStart(*app);
        startMain(*app);
        if (tutorialSeen) app->db.unlock("first_play");
        advance(700);
        return *app;
    }
    App& restartGame() { return startGame(); }

    // Every text shown on screen (visible along its whole chain).
    std::vector<std::string> shownTexts(engine::DisplayObject* under = nullptr) {
        return testkit::texts(under ? *under : app->runtime.stage(), true);
    }
    bool showsText(const std::string& text, engine::DisplayObject* under = nullptr) {
        for (const auto& t : shownTexts(under))
            if (t.find(text) != std::string::npos) return true;
        return false;
    }

    TopBar* bar() { return topBar(*app); }
    MainMenu* menu() { return app->mg ? dynamic_cast<MainMenu*>(app->mg->main.get()) : nullptr; }
    CategoryGroup* category() { return app->mg ? dynamic_cast<CategoryGroup*>(app->mg->cat.get()) : nullptr; }
    QuestionGroup* question() {
        auto* c = category();
        return c ? dynamic_cast<QuestionGroup*>(c->q.get()) : nullptr;
    }
    WinGroup* win() {
        auto* q = question();
        return q ? dynamic_cast<WinGroup*>(q->winGroup.get()) : nullptr;
    }
    SettingsMenu* settings() { return dynamic_cast<SettingsMenu*>(app->options.infoGroup.lock().get()); }
    MenuButton* menuButton(const std::string& type) {
        return dynamic_cast<MenuButton*>(find("menuButton_" + type));
    }

    // Main menu -> the play screen, slide ended.
    void pressPlay() {
        ASSERT_TRUE(menuButton("play"));
        tap(*menuButton("play"));
        advance(600);
    }
    // Taps the answer's tiles (correct ones first); the last tap wins the riddle.
    void tapAnswer() {
        auto* q = question();
        ASSERT_TRUE(q);
        for (const auto& ch : engine::utf8Chars(q->wordNoSpace)) {
            std::shared_ptr<KeyTile> pick;
            for (const auto& t : q->kb->tiles)
                if (t->value == ch && t->isVisible && (!pick || (t->isCorrect && !pick->isCorrect))) pick = t;
            ASSERT_TRUE(pick) << "no tile for " << ch;
            tap(*pick);
        }
    }
    // The answer, then the wait for the win overlay.
    void solve() {
        ASSERT_NO_FATAL_FAILURE(tapAnswer());
        advance(40.0 * static_cast<double>(question()->wordArray.size()) + 900);
    }
    // After a win: "next" once it has come in, and the new screen's slide.
    void next() {
        ASSERT_TRUE(win());
        advance(2500);  // the button comes in 2 s after the overlay
        tap(*win()->nextButton);
        advance(600);
    }
    void back() {
        ASSERT_TRUE(bar());
        tap(*bar()->backIcon);
        advance(600);
    }

    // Equal but for rounding: a build at another optimisation level (the sanitizer build) may
    // sample a scaled picture a shade differently; anything moved or recoloured differs by far more.
    ::testing::AssertionResult matchesGolden(const std::string& name) {
        return testkit::matchesGolden(engine::renderStage(app->runtime), name, 8);
    }

    long long coins() { return app->db.getCoins(); }
    long long riddleNumber() { return app->db.getScore(app->options.currentCategory); }
    const std::deque<std::string>& events() const { return app->analytics.events(); }
    bool sent(const std::string& event) const {
        for (const auto& e : events())
            if (e == event) return true;
        return false;
    }
    int soundCount(const std::string& name) const {
        int n = 0;
        for (const auto& s : app->playedSounds) n += s.name == name;
        return n;
    }
};

}  // namespace riddle::test
