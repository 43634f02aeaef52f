/*
 * Drives the info button and the slide screen it opens through simulated touches, then checks the
 * objects on stage, the shown flag in the options and the reported events. Slide texts come from
 * the language table under numbered keys, so the tests change that table before they place the
 * button or open the screen. Time moves only when a test advances it, which lets the checks tell
 * what happens at the touch itself from what follows after a fade.
 */
#include <gtest/gtest.h>

#include "monetisation/k_infoscreen.h"
#include "promo_fixture.h"

namespace riddle::test {
namespace {

using Events = std::vector<std::string>;

// The screen is looked up by name at each call instead of being kept, so a null result means it is
// no longer on stage.
struct Info : PromoHarness {
    engine::ObjectPtr button;
    InfoScreen* screen() { return dynamic_cast<InfoScreen*>(find("infoScreen")); }
    // Gives an empty string when no screen or slide is up, so a comparison fails without following
    // a null pointer.
    std::string slideText() {
        auto* s = screen();
        if (!s || !s->slide) return "";
        std::string out;
        for (const auto& t : texts(s->slide.get())) out = t;  // the dark copy is drawn last
        return out;
    }
    void place(const InfoButtonOptions& o = {}) {
        button = createInfoButton(*app, o);
        app->runtime.stage().insert(button);
    }
};

// Comparisons then ignore padding around the drawn text. A text of one space comes out empty.
std::string trimmed(std::string s) {
    while (!s.empty() && s.front() == ' ') s.erase(s.begin());
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

TEST(InfoScreen, SlidesFollowEachTapUntilTheSingleSpaceText) {
    Info h;
    App& app = h.launch();
    auto& en = app.languages["en"];
    en["infoscreen-1"] = "First";
    en["infoscreen-2"] = "Second";
    en["infoscreen-3"] = "Third";
    // A lone space ends the series: the third tap looks for slide 4, finds this and closes the
    // screen.
    en["infoscreen-4"] = " ";
    h.place();
    h.tap(*h.button);
    EXPECT_TRUE(app.options.infoScreenIsShown);
    ASSERT_TRUE(h.screen());
    EXPECT_EQ(h.screen()->alpha, 0);
    h.advance(200);
    EXPECT_EQ(h.screen()->alpha, 1);
    std::vector<std::string> shown = {trimmed(h.slideText())};
    // Slide 1 is already up, so two taps reach slide 3.
    for (int i = 0; i < 2; ++i) {
        h.tap(*h.screen()->slide);
        shown.push_back(trimmed(h.slideText()));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"First", "Second", "Third"}));
    h.tap(*h.screen()->slide);
    EXPECT_FALSE(app.options.infoScreenIsShown);
    // The flag drops with the tap itself, while the screen object needs another 100 ms to go.
    h.advance(100);
    EXPECT_FALSE(h.screen());
    EXPECT_EQ(h.events("infoscreen"), (Events{"opened", "slide_1", "slide_2", "slide_3"}));
}

TEST(InfoScreen, AMissingTextShowsItsKeyAndATapBesideTheSlidesCloses) {
    Info h;
    App& app = h.launch();
    // With the key gone the lookup yields the key's own name, which is drawn as a slide and does
    // not end the series as a single space would.
    app.languages["en"].erase("infoscreen-2");
    h.place();
    h.tap(*h.button);
    h.advance(200);
    // While the screen is up the button does not take touches, even when it lies on top.
    auto& b = *h.button;
    b.toFront();
    const double restY = b.y;
    const auto at = b.contentBounds();
    EXPECT_TRUE(app.runtime.touch(engine::TouchPhase::Began, at.centerX(), at.centerY()));  // the backdrop's
    EXPECT_EQ(b.y, restY);
    // Cancelling ends the press without a release, since a release outside the slide would close
    // the screen.
    app.runtime.touch(engine::TouchPhase::Cancelled, at.centerX(), at.centerY());
    EXPECT_EQ(h.findAll("infoScreen").size(), 1u);
    h.tap(*h.screen()->slide);
    EXPECT_EQ(trimmed(h.slideText()), "infoscreen-2");
    // A release on the darkened area beside the slide closes the screen.
    h.tapAt(10, 10);
    EXPECT_FALSE(app.options.infoScreenIsShown);
    h.advance(100);
    EXPECT_FALSE(h.screen());
}

TEST(InfoScreen, ASpaceForTheFirstTextHidesTheButtonAndClosesAtOnce) {
    Info h;
    App& app = h.launch();
    app.languages["en"]["infoscreen-1"] = " ";
    h.place();
    EXPECT_EQ(h.button->alpha, 0);
    // Set by hand because the screen is opened directly here; opening must clear it again. No
    // "slide_1" is reported, as no slide was shown.
    app.options.infoScreenIsShown = true;
    auto s = openInfoScreen(app);
    EXPECT_FALSE(app.options.infoScreenIsShown);
    h.advance(100);
    EXPECT_FALSE(s->exists());
    EXPECT_EQ(h.events("infoscreen"), (Events{"opened"}));
}

TEST(InfoScreen, SizesAndLayoutFollowTheDeviceAndTheAds) {
    for (const char* device : {"iphone5", "ipad"}) {
        SCOPED_TRACE(device);
        Info h;
        h.profile = testkit::profile(device);
        h.build();
        // Set between building and loading, so the phone runs with ads and the iPad without.
        h.app->inapp.unlocked = std::string(device) == "ipad";
        k_includes::load(*h.app);
        App& app = *h.app;
        app.options.adHeight = 50;
        InfoButtonOptions o;
        o.xPos = 10;
        o.yPos = 20;
        h.place(o);
        const auto b = h.button->contentBounds();
        const double size = app.isIpad ? 28 : 56;
        EXPECT_NEAR(b.width(), size, 1e-9);
        EXPECT_NEAR(b.xMin, 10, 1e-9);
        EXPECT_NEAR(b.yMin, 18, 1e-9);  // 2 points above its place
        auto s = openInfoScreen(app);
        // The ad height is 50 on both devices, yet it counts only while ads are on: the phone gets
        // 400, an offset of 15 and a scale of 508 / 568, about 0.894, the iPad 360, 0 and 1.
        EXPECT_EQ(s->maxHeight, app.inapp.unlocked ? 360 : 400);
        EXPECT_EQ(s->offset, app.inapp.unlocked ? 0 : 15);
        EXPECT_NEAR(s->yScale, app.inapp.unlocked ? 1 : (568.0 - 60) / 568, 1e-9);
        EXPECT_LE(s->slide->contentHeight() * s->slide->yScale, s->maxHeight + 1e-9);
        // Raised by a quarter of the share bar's height as well.
        ASSERT_GT(s->shareBar->contentHeight(), 0);
        EXPECT_NEAR(s->slide->y, app.cy - s->offset - s->shareBar->contentHeight() / 4, 1e-9);
    }
}

TEST(InfoScreen, TheShareBarIsAPlainTextButtonThatTellsAFriend) {
    Info h;
    App& app = h.launch();
    std::vector<std::string> sms;
    // Stands in for the system's SMS sheet and keeps each message; returning true reports that it
    // was handled.
    app.hooks.postSMS = [&](const std::string& message, std::function<void()>) {
        sms.push_back(message);
        return true;
    };
    h.place();
    h.tap(*h.button);
    h.advance(200);
    auto* b = dynamic_cast<Button*>(h.find("infoShareButton"));
    ASSERT_TRUE(b);
    // As a text button is made: black text in the app font, 20 points, at 0.6 in a group at 0.6.
    ASSERT_TRUE(b->txt);
    EXPECT_EQ(b->txt->text(), app.lang.get("fb_between_shareprogress"));
    EXPECT_EQ(b->txt->font(), app.options.appFont);
    EXPECT_DOUBLE_EQ(b->txt->size(), 20);
    EXPECT_EQ(b->txt->color, engine::kBlack);
    EXPECT_DOUBLE_EQ(b->txt->alpha, 0.6);
    EXPECT_DOUBLE_EQ(b->alpha, 0.6);
    // It presses 2 points down, sends the SMS on release, and can be pressed again; the
    // screen stays on its slide.
    const double rest = b->y;
    const auto at = b->contentBounds();
    app.runtime.touch(engine::TouchPhase::Began, at.centerX(), at.centerY());
    EXPECT_NEAR(b->y, rest + 2, 1e-9);
    app.runtime.touch(engine::TouchPhase::Ended, at.centerX(), at.centerY());
    EXPECT_NEAR(b->y, rest, 1e-9);
    h.tap(*b);
    // One message from the touch traced by hand, one from the second tap.
    ASSERT_EQ(sms.size(), 2u);
    EXPECT_EQ(sms[0], replaceMessage(app, app.lang.get("share_sms_twolinks")));
    EXPECT_TRUE(app.options.infoScreenIsShown);
    EXPECT_EQ(h.screen()->slideNo, 1);
    EXPECT_EQ(h.events("infoscreen"), (Events{"opened", "slide_1", "share", "share"}));
}

}  // namespace
}  // namespace riddle::test
