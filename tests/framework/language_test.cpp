/*
 * Drives the language button the way a player does: put it on the stage, tap its flag to open the
 * picker, then tap a flag or the space beside them. A choice is followed from the App's language
 * through the settings file, the registered callbacks and the button's own function to the
 * analytics events. Picker parts are looked up by object name, so the names "languagePicker",
 * "flagGrid", "highlight" and "flag_" plus the language code are part of what is tested.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/runtime.h"
#include "engine/services/analytics.h"
#include "fixture.h"
#include "framework/k_language.h"

namespace riddle::test {
namespace {

// Holds an unstarted Harness, so a test can pick a device profile first. Each test must call
// h.start() before onStage(), open() or find(), because these use h.app.
struct LanguageTest : ::testing::Test {
    Harness h;

    engine::DisplayObject* find(const std::string& name) { return h.find(name); }
    void tap(engine::DisplayObject& o) { h.tap(o); }
    std::shared_ptr<LanguageButton> onStage(LanguageButtonOptions o = {}) {
        auto b = createLanguageButton(*h.app, std::move(o));
        h.app->runtime.stage().insert(b);
        return b;
    }
    // Opens the picker and lets its fade-in start (a transparent picker takes no touches).
    void open(LanguageButton& b) {
        tap(*b.flag);
        h.app->runtime.advance(250);
    }
    bool sent(const std::string& event) {
        const auto& e = h.app->analytics.events();
        return std::find(e.begin(), e.end(), event) != e.end();
    }
};

TEST_F(LanguageTest, IpadShrinksUnlessTheCallerSaysOtherwise) {
    h.profile = testkit::profile("ipad");
    App& app = h.start();
    ASSERT_TRUE(app.isIpad);
    auto small = onStage();
    EXPECT_EQ(small->flag->contentWidth(), 28);
    EXPECT_EQ(small->flag->contentHeight(), 28);
    // By default an iPad halves both sizes: the drawn flag goes from 56 to 28 and the picker's
    // flag width from 50 to 25. An ipadScale of 1 keeps the full numbers, as the second button
    // shows.
    EXPECT_EQ(small->opts.flagWidth, 25);
    open(*small);
    auto* en = find("flag_en");
    ASSERT_TRUE(en);
    EXPECT_NEAR(en->contentBounds().width(), 25, 4);  // its highlight may stand out a little

    LanguageButtonOptions full;
    full.ipadScale = 1;
    auto big = onStage(full);
    EXPECT_EQ(big->flag->contentWidth(), 56);
    EXPECT_EQ(big->opts.flagWidth, 50);
}

TEST_F(LanguageTest, PickerIsOneRowWithTheCurrentLanguageMarked) {
    App& app = h.start();
    auto b = onStage();
    // The flag stands by its top-right corner at the screen's right edge, 2 points up.
    EXPECT_NEAR(b->flag->contentBounds().xMax, app.screenWidth, 0.01);
    EXPECT_NEAR(b->flag->contentBounds().yMin, -2, 0.01);
    open(*b);
    auto* grid = find("flagGrid");
    ASSERT_TRUE(grid);
    std::vector<double> ys;
    std::vector<std::string> names;
    for (const auto& c : static_cast<engine::Group*>(grid)->children()) {
        names.push_back(c->name);
        ys.push_back(c->contentBounds().centerY());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"flag_en", "flag_da", "flag_sv"}));
    EXPECT_EQ(ys[0], ys[1]);
    EXPECT_EQ(ys[1], ys[2]);
    // Centred on the screen.
    EXPECT_NEAR(grid->contentBounds().centerX(), app.cx, 4);
    EXPECT_TRUE(find("highlight"));
    auto* mark = find("highlight");
    // The highlight is a child of the marked flag, so its parent's name tells which language is
    // marked.
    EXPECT_EQ(mark->parent()->name, "flag_" + app.language);
}

TEST_F(LanguageTest, ATapOutsideTheFlagsChangesNothing) {
    App& app = h.start();
    int calls = 0;
    app.setLanguageChangeFunction("count", [&] { ++calls; });
    auto b = onStage();
    open(*b);
    ASSERT_TRUE(find("languagePicker"));
    h.tapAt(20, 500);
    EXPECT_FALSE(find("languagePicker"));
    EXPECT_EQ(app.language, "en");
    EXPECT_EQ(calls, 0);
}

TEST_F(LanguageTest, ChoosingDanishStoresItThenRunsTheCallbacksThenTheButtonsFunction) {
    App& app = h.start();
    std::vector<std::string> order;
    app.setLanguageChangeFunction("a", [&] { order.push_back("a:" + app.language); });
    app.setLanguageChangeFunction("b", [&] { order.push_back("b"); });
    LanguageButtonOptions o;
    o.func = [&] { order.push_back("func"); };
    auto b = onStage(o);
    open(*b);
    tap(*find("flag_da"));
    EXPECT_EQ(app.language, "da");
    EXPECT_NE(h.file("s.cfg").find("language=da"), std::string::npos);
    // "a:da" proves that the new language is already in force when the first callback runs; the
    // button's own function comes last, after the shared callbacks.
    EXPECT_EQ(order, (std::vector<std::string>{"a:da", "b", "func"}));
    EXPECT_TRUE(sent("language_language changed"));
    EXPECT_TRUE(sent("language_language changed to da"));
    EXPECT_FALSE(find("languagePicker"));
    // The button now shows the Danish flag, and a new start reads Danish back.
    h.restart();
    // Read through h.app because the restart destroyed the App that the local reference names.
    EXPECT_EQ(h.app->language, "da");
}

TEST_F(LanguageTest, ChoosingTheLanguageInForceRunsEverythingAllTheSame) {
    App& app = h.start();
    int calls = 0, funcs = 0;
    app.setLanguageChangeFunction("count", [&] { ++calls; });
    LanguageButtonOptions o;
    o.func = [&] { ++funcs; };
    auto b = onStage(o);
    open(*b);
    tap(*find("flag_en"));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(funcs, 1);
    EXPECT_TRUE(sent("language_language changed to en"));
}

TEST_F(LanguageTest, OneLanguageOnlyHidesTheFlag) {
    App& app = h.start();
    // The list is cut down before the button is built, and the new button then has a fully
    // transparent flag, so the tap in open() brings up no picker.
    app.languageList = {"en"};
    auto b = onStage();
    EXPECT_EQ(b->flag->alpha, 0);
    open(*b);
    EXPECT_FALSE(find("languagePicker"));
}

TEST_F(LanguageTest, ARebuildFromInsideTheCallbacksIsSafe) {
    App& app = h.start();
    std::shared_ptr<LanguageButton> b;
    LanguageButtonOptions o;
    // The caller's function removes the button and builds a new one, as the interface does.
    o.func = [&] {
        b->removeSelf();
        b = onStage();
    };
    // Replaces the callback under its own name while that callback is running, so the change of
    // language must survive its callback list being altered midway.
    app.setLanguageChangeFunction("again", [&] { app.setLanguageChangeFunction("again", [] {}); });
    b = onStage(o);
    // A second owner keeps the old button alive after func puts a new one in b, so that exists()
    // can still be asked of it at the end.
    auto first = b;
    open(*b);
    tap(*find("flag_sv"));
    EXPECT_EQ(app.language, "sv");
    EXPECT_FALSE(first->exists());
    EXPECT_TRUE(b->exists());
}

}  // namespace
}  // namespace riddle::test
