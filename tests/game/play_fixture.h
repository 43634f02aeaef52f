#pragma once

// An App with the framework loaded, the display layers of the game and the riddle screens'
// module, without the other screens, so the play screens can be driven on their own: start a
// category, read the question screen, tap tiles and buttons, advance virtual time.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/screenshot.h"
#include "engine/runtime.h"
#include "engine/services/analytics.h"
#include "engine/system/utf8.h"
#include "framework/app.h"
#include "framework/fixture.h"
#include "framework/k_includes.h"
#include "game/content.h"
#include "game/main.h"
#include "game/main_hints.h"
#include "game/main_play.h"
#include "game/main_question.h"
#include "game/main_slides.h"
#include "support/test_app.h"

namespace riddle::test {

// Calls of the optional operations, by name, with their argument.
struct HookLog {
    std::vector<std::pair<std::string, std::string>> calls;
    std::map<std::string, std::vector<double>> at;  // name -> virtual ms of each call
    int count(const std::string& name) const {
        return static_cast<int>(
            std::count_if(calls.begin(), calls.end(), [&](auto& c) { return c.first == name; }));
    }
    std::string last(const std::string& name) const {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->first == name) return it->second;
        return {};
    }
};

struct PlayHarness : Harness {
    HookLog hooks;

    // The framework, layers, content and the play module, with every optional operation
    // recorded. `ads` false turns the banner off (as on an iPad).
    App& startGame(bool ads = true) {
        App& a = start();
        auto& rt = a.runtime;
        if (auto bg = rt.newImage(&rt.stage(), "images/bgr.png", 320, 568)) {
            bg->x = 160;
            bg->y = 284;
        }
        a.sg = std::make_shared<ScreenLayer>();
        rt.stage().insert(a.sg);
        a.pg = engine::newGroup(&rt.stage());
        a.tg = engine::newGroup(&rt.stage());
        a.mg = std::make_shared<MainGroup>();
        a.sg->insert(a.mg);
        a.inapp.unlocked = !ads;
        auto& o = a.options;
        o.letterKeyboardAmount = 14;
        o.coinsAmount = static_cast<int>(a.db.getCoins());
        o.adHeight = 50;
        o.regularIphoneScale = 1.1833333333333333;
        o.currentCategory = a.language;
        content_master::load(a);
        content_en::load(a);
        content_da::load(a);
        content_sv::load(a);
        setupLevels(a);
        main_play::load(a);
        recordHooks(a);
        return a;
    }

    void recordHooks(App& a) {
        auto rec = [this, &a](const std::string& name, const std::string& arg = {}) {
            hooks.calls.emplace_back(name, arg);
            hooks.at[name].push_back(a.runtime.now());
        };
        auto& h = a.hooks;
        h.setMode = [rec](const std::string& m) { rec("setMode", m); };
        h.updateRankBar = [rec] { rec("updateRankBar"); };
        h.preLoadInterstitial = [rec] { rec("preLoadInterstitial"); };
        h.showInterstitial = [rec] { rec("showInterstitial"); };
        h.displayPromo = [rec] { rec("displayPromo"); };
        h.showBuyMenu = [rec](const std::string& r) { rec("showBuyMenu", r); };
        h.showCoinsAlert = [rec](const std::string& s) { rec("showCoinsAlert", s); };
        h.postScore = [rec](long long s) { rec("postScore", std::to_string(s)); };
        h.defineWinGroup = [rec](QuestionGroup& q) { q.showWinGroup = [rec] { rec("showWinGroup"); }; };
    }

    // Puts one riddle list of fixture entries in place of the category's content.
    void useRiddles(const std::string& category, const std::vector<RiddleEntry>& entries) {
        auto& list = app->contentMaster[category];
        list.clear();
        auto& names = app->contentNames[category];
        names.clear();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const std::string key = "fx" + std::to_string(i + 1);
            list.push_back(key);
            names[key] = entries[i];
        }
        setupLevels(*app);
    }

    // Starts the category as the main menu's Play does, and lets the slide end.
    std::shared_ptr<CategoryGroup> play(const std::string& category = {}) {
        App& a = *app;
        ShowCategoryOptions opt;
        opt.category = category.empty() ? a.options.currentCategory : category;
        auto cat = showCategory(a, opt);
        a.mg->cat = cat;
        a.mg->insert(cat);
        a.options.currentSlideType = "quiz";
        animateSlides(a, nullptr, cat, "left");
        advance(600);
        return cat;
    }

    CategoryGroup* category() const {
        return app && app->mg ? dynamic_cast<CategoryGroup*>(app->mg->cat.get()) : nullptr;
    }
    QuestionGroup* question() const {
        auto* c = category();
        return c ? dynamic_cast<QuestionGroup*>(c->q.get()) : nullptr;
    }

    // The visible keyboard tiles holding `ch`, in keyboard order.
    std::vector<std::shared_ptr<KeyTile>> keys(const std::string& ch) const {
        std::vector<std::shared_ptr<KeyTile>> out;
        for (const auto& t : question()->kb->tiles)
            if (t->value == ch && t->isVisible) out.push_back(t);
        return out;
    }
    // Taps a visible keyboard tile of each character of `text` in turn (correct ones first).
    void spell(const std::string& text) {
        for (const auto& ch : engine::utf8Chars(text)) {
            auto q = question();
            std::shared_ptr<KeyTile> pick;
            for (const auto& t : q->kb->tiles)
                if (t->value == ch && t->isVisible && (!pick || (t->isCorrect && !pick->isCorrect))) pick = t;
            ASSERT_TRUE(pick) << "no tile for " << ch;
            tap(*pick);
        }
    }
    // Spells the whole answer (its letters, without the pre-filled characters).
    void solve() { spell(question()->wordNoSpace); }

    std::string row() const {
        std::string s;
        for (const auto& slot : question()->wc->letters) s += slot->isEmpty ? "_" : slot->tileValue;
        return s;
    }

    // The stage at content size against tests/golden/<name>.png.
    ::testing::AssertionResult matchesGolden(const std::string& name) {
        return testkit::matchesGolden(engine::renderStage(app->runtime, 320, 568), name);
    }

    const std::deque<std::string>& events() const { return app->analytics.events(); }
    bool sent(const std::string& event) const {
        return std::find(events().begin(), events().end(), event) != events().end();
    }
    int soundCount(const std::string& name) const {
        int n = 0;
        for (const auto& s : app->playedSounds) n += s.name == name;
        return n;
    }
};

}  // namespace riddle::test
