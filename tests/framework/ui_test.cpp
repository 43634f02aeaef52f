/*
 * Drives the shared interface helpers on a running app: text wrapping and boxing, scaling, toast,
 * loader, buttons, touch plates and message placeholders. A test on touch puts its object on the
 * stage, where touches reach it, sends a tap or single touch phases, and reads position, counters
 * and texts back. Fades, delays and automatic hiding are followed by moving the clock with
 * rt.advance() in milliseconds. Expected widths come from the runtime's own text measuring, so the
 * wrapping tests do not rest on fixed pixel widths of a font.
 */
#include <gtest/gtest.h>

#include "engine/system/utf8.h"
#include "framework/k_general_ui.h"
#include "framework/k_sound.h"
#include "tests/framework/fixture.h"

namespace riddle::test {
namespace {

using engine::TouchPhase;

struct UiTest : ::testing::Test {
    // gtest makes a new fixture for each test, and members are built in the order they stand: h
    // has to come before app, and app before rt.
    Harness h;
    App& app = h.start();
    engine::Runtime& rt = app.runtime;

    double width(const std::string& s, double size = 16) { return rt.measureText("system", size, s).x; }
    std::vector<std::string> wrap(const std::string& s, double maxWidth, int* measured = nullptr) {
        return wrapLines(app, s, "system", 16, maxWidth, measured);
    }
    void tap(double x, double y) { h.tapAt(x, y); }
    std::vector<std::string> texts(engine::DisplayObject& root) { return testkit::texts(root); }
};

TEST_F(UiTest, WrapKeepsRowsWithinTheWidthAndMeasuresRarely) {
    const std::string text =
        "What has keys but opens no locks, has space but no room, and lets you enter but never leave? "
        "Think about it for a while before you spend your coins on a hint.";
    int measured = 0;
    const auto rows = wrap(text, 140, &measured);
    ASSERT_GT(rows.size(), 3u);
    std::string joined;
    // A row keeps the space it was broken at, so its width includes that space and the rows joined
    // give back the text.
    for (const auto& r : rows) {
        EXPECT_LE(width(r), 140) << r;
        joined += r;
    }
    EXPECT_EQ(joined, text);  // nothing lost, nothing added
    // Counts the spaces. A wrapper that measured again for each added word would reach about this
    // number, so the limit rules that approach out.
    int words = 0;
    for (char c : text) words += c == ' ';
    EXPECT_LT(measured, words);
}

TEST_F(UiTest, WrapParagraphsLongWordsAndHyphens) {
    EXPECT_EQ(wrap("First line\n\n\nSecond line", 300),
              (std::vector<std::string>{"First line", "Second line"}));
    EXPECT_EQ(wrap("  - indented", 300), (std::vector<std::string>{"indented"}));

    const std::string longWord = "Supercalifragilisticexpialidocious";
    // Makes sure the word really exceeds the limit. It then gets a row of its own and is not cut.
    ASSERT_GT(width(longWord), 120);
    const auto rows = wrap("a " + longWord + " b", 120);
    EXPECT_EQ(rows, (std::vector<std::string>{"a ", longWord + " ", "b"}));

    // Wraps after the hyphen, which stays at the end of the upper row.
    const double w = width("well-known") - 1;
    ASSERT_GT(w, width("well-"));
    EXPECT_EQ(wrap("well-known", w), (std::vector<std::string>{"well-", "known"}));
}

TEST_F(UiTest, AutoWrappedTextBuildsPaddedRowsLineHeightApart) {
    EXPECT_EQ(autoWrappedText(app, ""), nullptr);
    WrapOptions opt;
    opt.size = 16;
    opt.maxWidth = 120;
    auto g = autoWrappedText(app, "one two three four five six seven eight nine", opt);
    ASSERT_TRUE(g);
    ASSERT_GE(g->numChildren(), 3u);
    auto* first = dynamic_cast<engine::Text*>(g->child(0).get());
    auto* second = dynamic_cast<engine::Text*>(g->child(1).get());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->text().substr(0, 2), "  ");
    EXPECT_EQ(first->text().substr(first->text().size() - 2), "  ");
    // Without a lineHeight the step is 1.3 times the font size, 20.8 here. The 30 set further down
    // is taken as a distance, not as a factor.
    EXPECT_DOUBLE_EQ(second->y - first->y, 1.3 * 16);
    EXPECT_DOUBLE_EQ(first->x, app.cx);
    EXPECT_EQ(g->referencePoint(), engine::RefPoint::Center);

    opt.leftAlign = true;
    opt.lineHeight = 30;
    auto left = autoWrappedText(app, "one two three four five six seven eight nine", opt);
    // Rows differ in width, so the left edges are compared and not x.
    const auto b0 = left->child(0)->contentBounds(), b1 = left->child(1)->contentBounds();
    EXPECT_NEAR(b0.xMin, b1.xMin, 1e-9);
    EXPECT_NEAR(left->child(1)->y - left->child(0)->y, 30, 1e-9);
}

TEST_F(UiTest, BoxedLinesAreUpperCaseAndAnEmptyMidParagraphLineTakesNoRow) {
    WrapOptions opt;
    opt.font = "system";
    opt.size = 16;
    opt.maxWidth = 60;
    auto g = wrappedBoxedText(app, "Extraordinarily blåbær", opt, engine::kBlack);
    ASSERT_TRUE(g);
    // Rows: "" (emitted before the too-wide first word), the word, "blåbær".
    ASSERT_EQ(g->lines.size(), 3u);
    // The empty row stays in lines, so indexes match the wrapped rows, but it is hidden and takes
    // no height: it shares its y with the next row.
    EXPECT_FALSE(g->lines[0]->isVisible);
    EXPECT_TRUE(g->lines[1]->isVisible);
    EXPECT_NEAR(g->lines[2]->y - g->lines[1]->y, 1.3 * 16, 1e-9);
    EXPECT_NEAR(g->lines[0]->y, g->lines[1]->y, 1e-9);
    // Earlier lines are drawn over later ones.
    EXPECT_GT(g->indexOf(g->lines[1].get()), g->indexOf(g->lines[2].get()));
    // Å and Æ take two bytes each in UTF-8, so upper-casing byte by byte would miss them.
    EXPECT_EQ(texts(*g->lines[2]), std::vector<std::string>{"BLÅBÆR"});

    BoxOptions box;
    box.font = "system";
    box.size = 20;
    box.padY = 10;
    box.padX = 30;
    auto b = boxedText(app, "hi", box);
    ASSERT_EQ(b->numChildren(), 3u);  // shadow, box, text
    auto* shadow = dynamic_cast<engine::RectShape*>(b->child(0).get());
    auto* plate = dynamic_cast<engine::RectShape*>(b->child(1).get());
    ASSERT_TRUE(shadow && plate);
    // padX and padY are totals for both sides together: 30 adds 15 left and 15 right of a centred
    // text.
    EXPECT_NEAR(plate->width, b->child(2)->contentWidth() + 30, 1e-9);
    EXPECT_NEAR(plate->height, b->child(2)->contentHeight() + 10, 1e-9);
    EXPECT_EQ(shadow->fill, engine::Color::rgb(0, 0, 0, 50));
    EXPECT_EQ(shadow->x, 2);
}

TEST_F(UiTest, ScaleToBoxOnlyShrinks) {
    auto r = engine::newRect(nullptr, 0, 0, 300, 40);
    // Each axis has its own factor, so proportions are not kept: 240 / 300 = 0.8 across and 40 /
    // 40 = 1 down. Below, 400 / 100 is held at 1 since nothing is enlarged.
    EXPECT_TRUE(scaleToBox(r.get(), 240, 40));
    EXPECT_DOUBLE_EQ(r->xScale, 0.8);
    EXPECT_DOUBLE_EQ(r->yScale, 1);
    auto s = engine::newRect(nullptr, 0, 0, 100, 100);
    scaleToBox(s.get(), 400, 50);
    EXPECT_DOUBLE_EQ(s->xScale, 1);
    EXPECT_DOUBLE_EQ(s->yScale, 0.5);
    EXPECT_FALSE(scaleToBox(nullptr, 10, 10));
}

TEST_F(UiTest, StatusToastTimelineReplacementAndTap) {
    EXPECT_FALSE(showStatus(app, ""));
    ASSERT_TRUE(showStatus(app, "Posted!"));
    // options.status is a weak pointer; the lock keeps the object alive, so exists() can still be
    // asked after the toast has left the stage.
    auto toast = app.options.status.lock();
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->parent(), &rt.stage());
    EXPECT_DOUBLE_EQ(toast->alpha, 0);
    EXPECT_NEAR(toast->contentBounds().centerX(), app.cx, 1e-6);
    EXPECT_EQ(texts(*toast), std::vector<std::string>{"POSTED! "});
    // The toast is fully shown at 500 ms, still full at 3000, partly faded at 3250 and gone by
    // 3550.
    rt.advance(500);
    EXPECT_DOUBLE_EQ(toast->alpha, 1);
    rt.advance(2500);
    EXPECT_DOUBLE_EQ(toast->alpha, 1);
    rt.advance(250);
    EXPECT_GT(toast->alpha, 0);
    EXPECT_LT(toast->alpha, 1);
    rt.advance(300);
    EXPECT_FALSE(toast->exists());

    showStatus(app, "first");
    auto first = app.options.status.lock();
    showStatus(app, "a second, much longer message that has to wrap over several boxed lines");
    auto second = app.options.status.lock();
    EXPECT_FALSE(first->exists());
    EXPECT_LE(second->contentBounds().width(), std::floor(0.9 * app.screenWidth) + 1e-6);
    rt.advance(100);
    const auto line = static_cast<TextBlock&>(*second).lines.front()->contentBounds();
    tap(line.centerX(), line.centerY());
    EXPECT_FALSE(second->exists());
    rt.advance(5000);  // the cancelled fades do nothing more
}

TEST_F(UiTest, LoaderCaptionAutoHideAndTap) {
    app.loader.show(app);
    auto g = app.loader.group;
    ASSERT_TRUE(g);
    EXPECT_EQ(g->parent(), &rt.stage());
    ASSERT_TRUE(app.loader.txt);
    EXPECT_EQ(app.loader.txt->text(), " " + app.lang.get("loading") + " ");
    // One millisecond short of the automatic hide at 20000; the next step crosses it and adds 100
    // ms for the hide to finish.
    rt.advance(19999);
    EXPECT_TRUE(g->exists());
    rt.advance(1 + 100);
    EXPECT_FALSE(g->exists());
    EXPECT_FALSE(app.loader.group);
    EXPECT_FALSE(app.loader.isHiding);

    LoaderOptions stay;
    stay.noAutoHide = true;
    stay.text = "Waiting";
    app.loader.show(app, stay);
    rt.advance(60000);
    ASSERT_TRUE(app.loader.group);
    EXPECT_EQ(app.loader.txt->text(), " Waiting ");
    int taps = 0;
    LoaderOptions tapToHide;
    tapToHide.hideOnTap = true;
    tapToHide.onTap = [&] { ++taps; };
    tapToHide.showText = false;
    app.loader.show(app, tapToHide);
    EXPECT_FALSE(app.loader.txt);
    tap(10, 10);  // the plate covers the screen
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(app.loader.isHiding);
    rt.advance(100);
    EXPECT_FALSE(app.loader.group);
    app.loader.hide(app);  // nothing up: no hide under way afterwards
    EXPECT_FALSE(app.loader.isHiding);
}

TEST_F(UiTest, AnEarlierLoaderTimerDoesNotHideALaterOverlay) {
    app.loader.show(app);  // auto-hide due at 20 s
    rt.advance(1000);
    app.loader.hide(app);
    rt.advance(200);
    LoaderOptions stay;
    stay.noAutoHide = true;
    app.loader.show(app, stay);
    // The second overlay goes up at 1200 ms and the clock runs to 31200, well past the 20000 at
    // which the first timer was due.
    rt.advance(30000);
    EXPECT_TRUE(app.loader.group);
}

TEST_F(UiTest, ButtonsFireOnceUnlessRePressable) {
    int once = 0, again = 0;
    ButtonOptions a;
    a.txt = "play";
    a.func = [&] { ++once; };
    auto one = createButton(app, a);
    rt.stage().insert(one);
    one->x = 160;
    one->y = 150;
    ButtonOptions b = a;
    b.func = [&] { ++again; };
    b.rePressable = true;
    auto re = createButton(app, b);
    rt.stage().insert(re);
    re->x = 160;
    re->y = 400;

    rt.touch(TouchPhase::Began, 160, 150);
    EXPECT_DOUBLE_EQ(one->y, 152);
    rt.touch(TouchPhase::Ended, 160, 152);
    EXPECT_DOUBLE_EQ(one->y, 150);
    tap(160, 150);
    EXPECT_EQ(once, 1);
    EXPECT_TRUE(one->pressed);

    for (int i = 0; i < 3; ++i) tap(160, 400);
    EXPECT_EQ(again, 3);
    rt.touch(TouchPhase::Began, 160, 400);
    // A cancelled touch lifts the button again without running its action.
    rt.touch(TouchPhase::Cancelled, 160, 400);
    EXPECT_DOUBLE_EQ(re->y, 400);
    EXPECT_EQ(again, 3);
}

TEST_F(UiTest, FacebookButtonHonoursCanClickAndClicks) {
    int pressed = 0;
    auto fb = createFacebookButton(app, std::nullopt, [&] { ++pressed; });
    rt.stage().insert(fb);
    fb->x = 160;
    fb->y = 300;
    EXPECT_EQ(fb->txt->text(), app.lang.get("fb_login"));
    EXPECT_LE(fb->txt->contentBounds().width(), 180 + 1e-6);
    fb->canClick = false;
    tap(160, 300);
    EXPECT_EQ(pressed, 0);
    fb->canClick = true;
    rt.touch(TouchPhase::Began, 160, 300);
    EXPECT_DOUBLE_EQ(fb->y, 304);
    rt.touch(TouchPhase::Ended, 160, 304);
    tap(160, 300);
    EXPECT_EQ(pressed, 2);
    EXPECT_DOUBLE_EQ(fb->y, 300);
    ASSERT_FALSE(app.playedSounds.empty());
    EXPECT_EQ(app.playedSounds.back().name, "pop_effect");
}

TEST_F(UiTest, PopEffectOnlyWhileTheObjectExists) {
    auto r = engine::newRect(&rt.stage(), 100, 100, 20, 20);
    popEffect(app, r);
    EXPECT_DOUBLE_EQ(r->xScale, 0.2);
    rt.advance(800);
    EXPECT_DOUBLE_EQ(r->xScale, 1);

    auto later = engine::newRect(&rt.stage(), 100, 100, 20, 20);
    auto gone = engine::newRect(&rt.stage(), 100, 100, 20, 20);
    auto dropped = engine::newRect(&rt.stage(), 100, 100, 20, 20);
    // With a delay the call returns a timer id that is not 0, and the object keeps its scale until
    // the timer fires.
    EXPECT_NE(popEffect(app, later, 300), 0u);
    popEffect(app, gone, 300);
    gone->removeSelf();
    rt.advance(300);
    EXPECT_DOUBLE_EQ(later->xScale, 0.2);
    EXPECT_DOUBLE_EQ(gone->xScale, 1);
    popEffect(app, dropped, 300);
    // Cancels before the pop begins, so the object stays at full scale and is not left at 0.2.
    rt.timers().cancelPackage();
    rt.advance(1000);
    EXPECT_DOUBLE_EQ(dropped->xScale, 1);
}

TEST_F(UiTest, PlatesSwallowTouches) {
    int beneath = 0;
    auto under = engine::newRect(&rt.stage(), app.cx, app.cy, 50, 50);
    // Counts each touch event, and a tap is two of them, Began and Ended: the final 2 is one tap
    // that got through.
    under->addTouchListener([&](const engine::TouchEvent&) { return ++beneath, true; });
    auto plate = createTouchCancelPlate(app);
    rt.stage().insert(plate);
    // Invisible, yet it still takes touches.
    EXPECT_DOUBLE_EQ(plate->alpha, 0);
    tap(app.cx, app.cy);
    EXPECT_EQ(beneath, 0);
    plate->removeSelf();
    touchActivate(app);
    tap(app.cx, app.cy);
    EXPECT_EQ(beneath, 0);
    touchDeactivate(app);
    tap(app.cx, app.cy);
    EXPECT_EQ(beneath, 2);

    auto info = createInfoPlate(app, 200, 100);
    EXPECT_NEAR(info->contentWidth(), 220, 1e-9);
    EXPECT_DOUBLE_EQ(info->alpha, 0.8);
}

TEST_F(UiTest, LinkPlaceholders) {
    const auto& o = app.options;
    EXPECT_EQ(replaceMessage(app, "iOS XFBLINKIOSX, page XFBLINKX, XTITLEX XTITLEX"),
              "iOS " + o.appUrliOS + ", page " + o.fbUrl + ", " + app.lang.get("title") + " " +
                  app.lang.get("title"));
    // An unknown token such as XNUMBERX is left in the text as it stands.
    EXPECT_EQ(
        replaceMessage(app, "XSMSLINKIOSX XSMSLINKANDROIDX XITUNESLINKX XGENERALLINKX XTWITTERINKX XNUMBERX"),
        o.smsAppUrliOS + " " + o.smsAppUrlAndroid + " " + o.appUrliOS + " " + o.appUrl + " " + o.twitterUrl +
            " XNUMBERX");
    const std::string def = replaceMessage(app);
    EXPECT_EQ(def.find("XTITLEX"), std::string::npos);
    EXPECT_EQ(def.find("XGENERALLINKX"), std::string::npos);
    // Of the two tokens here only the general link is turned into an anchor; the other passes
    // through unchanged.
    EXPECT_EQ(replaceMessageAHref(app, "Get it: XGENERALLINKX (XSMSLINKIOSX)"),
              "Get it: <a href=\"" + o.appUrl + "\">" + o.appUrl + "</a> (XSMSLINKIOSX)");
}

TEST_F(UiTest, PingCircleShowsItsNumber) {
    auto c = createPingCirlce(app, 3);
    EXPECT_EQ(c->amount, 3);
    EXPECT_EQ(c->txt->text(), "3");
    // Without an amount the circle shows 1.
    EXPECT_EQ(createPingCirlce(app)->txt->text(), "1");
}

}  // namespace
}  // namespace riddle::test
