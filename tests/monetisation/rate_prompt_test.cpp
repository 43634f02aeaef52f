/*
 * Checks the counter that decides when the player is asked to rate, the prompt it opens and the
 * link that follows. The count lives as text in r.cfg: calls that do not ask store the new number,
 * a call that asks leaves the file alone until a button is pressed, and -1 ends the asking. Most
 * tests prepare that file before start-up, call offerRating with an interval and read the file,
 * the event log and the prompt back. The last test launches the full app and follows the rating
 * link itself.
 */
#include <gtest/gtest.h>

#include "promo_fixture.h"

namespace riddle::test {
namespace {

using Events = std::vector<std::string>;

// The framework with the rating prompt real and the rating link recorded; the start-up's own
// rating offer is left out so that every call is the test's.
struct Rating : PromoHarness {
    std::vector<std::string> rated;
    // The hooks are replaced between build, which creates the app, and load, so a rating offer
    // made while loading meets the empty one and leaves r.cfg untouched. The second hook captures
    // this, so the harness has to stay where it is while the app can still call it.
    App& launchQuiet() {
        build();
        app->hooks.offerRating = [](int) {};
        app->hooks.rateTheApp = [this](const std::string& s) { rated.push_back(s); };
        k_includes::load(*app);
        settleAll();
        return *app;
    }
    RatePrompt* prompt() { return ratePromptOnShow(*app); }
    int prompts() { return static_cast<int>(findAll("ratePrompt").size()); }
    // The wait of 800 outlasts the entrance, which comes to rest at 775, so the tap lands on a
    // button that has stopped moving. ASSERT_TRUE leaves only this function, so the calling test
    // carries on after a missing button.
    void press(const std::shared_ptr<Button>& b) {
        advance(800);  // the panel has dropped in
        ASSERT_TRUE(b);
        tap(*b);
        advance(0);
    }
};

TEST(RatePrompt, EverySeventhCallAsksAndNotNowKeepsTheCount) {
    Rating h;
    App& app = h.launchQuiet();
    EXPECT_FALSE(h.hasFile("r.cfg"));
    for (int i = 1; i <= 6; ++i) {
        offerRating(app, 7);
        EXPECT_EQ(h.file("r.cfg"), std::to_string(i));
        EXPECT_FALSE(h.prompt());
    }
    offerRating(app, 7);
    ASSERT_TRUE(h.prompt());
    EXPECT_EQ(h.file("r.cfg"), "6");  // written only when the player answers
    EXPECT_EQ(h.events("promo"), (Events{"rate_display"}));
    // A call while it is up shows no second prompt.
    offerRating(app, 7);
    EXPECT_EQ(h.prompts(), 1);

    h.press(h.prompt()->noBtn);
    EXPECT_FALSE(h.prompt());
    // Seven and not eight: the extra call made while the prompt was up did not count.
    EXPECT_EQ(h.file("r.cfg"), "7");
    EXPECT_TRUE(h.rated.empty());
    EXPECT_EQ(h.events("promo").back(), "rate_no");
    // Six calls take the stored count from 7 to 13 without asking; the next would make 14, the
    // second multiple of seven, and asks again.
    for (int i = 8; i <= 13; ++i) offerRating(app, 7);
    EXPECT_FALSE(h.prompt());
    EXPECT_EQ(h.file("r.cfg"), "13");
    offerRating(app, 7);
    EXPECT_TRUE(h.prompt());
}

TEST(RatePrompt, RateAndNeverStopEveryLaterPrompt) {
    for (const char* choice : {"rate", "never"}) {
        SCOPED_TRACE(choice);
        Rating h;
        writeAll(h.documents / "r.cfg", "6");
        App& app = h.launchQuiet();
        offerRating(app, 7);
        ASSERT_TRUE(h.prompt());
        // Both answers end the asking for good, but only the rate button also follows the link,
        // with "popup" as its source.
        h.press(std::string(choice) == "rate" ? h.prompt()->rateBtn : h.prompt()->neverBtn);
        EXPECT_FALSE(h.prompt());
        EXPECT_EQ(h.file("r.cfg"), "-1");
        EXPECT_EQ(h.rated, std::string(choice) == "rate" ? std::vector<std::string>{"popup"}
                                                         : std::vector<std::string>{});
        EXPECT_EQ(h.events("promo").back(), std::string("rate_") + choice);
        std::filesystem::remove(h.documents / "r.cfg");
        writeAll(h.documents / "r.cfg", "-1");
        // Comparing the write time as well as the text catches a call that writes the same -1
        // again. Twenty calls at an interval of seven would pass at least two asking points if
        // counting went on.
        const auto stamp = std::filesystem::last_write_time(h.documents / "r.cfg");
        for (int i = 0; i < 20; ++i) offerRating(app, 7);
        EXPECT_FALSE(h.prompt());
        EXPECT_EQ(h.file("r.cfg"), "-1");
        EXPECT_EQ(std::filesystem::last_write_time(h.documents / "r.cfg"), stamp);
    }
}

TEST(RatePrompt, TheDefaultAsksEveryTenthCallAndAnUnreadableCounterCountsFromZero) {
    struct Case {
        const char* stored;
        const char* after;  // the file after one call without an argument
        bool prompt;
    };
    // A stored 9 makes this the tenth call, so the prompt opens and the file keeps 9; a stored 8
    // becomes 9 quietly. Text, an empty file, a fraction, a negative number other than -1 and a
    // number too large for 64 bits all count as zero, so the first call stores 1.
    const std::vector<Case> cases = {
        {"9", "9", true},
        {"8", "9", false},
        {"abc", "1", false},
        {"", "1", false},
        {"3.5", "1", false},
        {"-7", "1", false},
        {"99999999999999999999", "1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Rating h;
        writeAll(h.documents / "r.cfg", c.stored);
        App& app = h.launchQuiet();
        offerRating(app);
        EXPECT_EQ(h.file("r.cfg"), c.after);
        EXPECT_EQ(h.prompt() != nullptr, c.prompt);
    }
}

TEST(RatePrompt, ThePromptDropsInAndNamesTheBuiltInAmount) {
    for (const char* device : {"iphone5", "ipad"}) {
        SCOPED_TRACE(device);
        Rating h;
        h.profile = testkit::profile(device);
        writeAll(h.documents / "r.cfg", "6");
        h.build();
        h.app->hooks.offerRating = [](int) {};
        // Only the tablet run has the game unlocked, so the loop covers both outcomes of the scale
        // check below: 1 when unlocked, and (568 - 150) / 568, about 0.74, when ads are on.
        h.app->inapp.unlocked = std::string(device) == "ipad";
        k_includes::load(*h.app);
        App& app = *h.app;
        app.options.adHeight = 50;
        // The bonus-actions file pays another amount; the prompt names the built-in one.
        app.bonusCoinsOnline = {{"bonusActions", {"rate"}}, {"bonusActionsValues", {{"rate", 99}}}};
        offerRating(app, 7);
        auto* p = h.prompt();
        ASSERT_TRUE(p);
        std::string message;
        // The message may be spread over several text objects, so they are joined before searching
        // for the amount.
        for (const auto& t : h.texts(p->text.get())) message += t;
        EXPECT_NE(message.find("25"), std::string::npos) << message;
        EXPECT_EQ(message.find("99"), std::string::npos);
        EXPECT_EQ(p->headLine->text(), makeUppercase(app.lang.get("rateHeadline")));
        // Falls from twice its height above the screen, tilted, bounces once.
        EXPECT_LT(p->r->y, -568);
        // The starting tilt is checked as a range from -39 to 40, not as one value.
        EXPECT_GE(p->r->rotation, -39);
        EXPECT_LE(p->r->rotation, 40);
        // The fall takes 600 and ends upright at 0. The bounce peaks at -20 after another 100 and
        // is back at 0 after 75 more, so the steps must run in this order, each adding to the
        // last.
        h.advance(600);
        EXPECT_NEAR(p->r->y, 0, 0.01);
        EXPECT_NEAR(p->r->rotation, 0, 0.01);
        h.advance(100);
        EXPECT_NEAR(p->r->y, -20, 0.01);
        h.advance(75);
        EXPECT_NEAR(p->r->y, 0, 0.01);
        // With ads on and the banner up, the whole prompt makes room for it.
        EXPECT_NEAR(p->yScale, app.inapp.unlocked ? 1 : (568.0 - 150) / 568, 1e-9);
        // The backdrop swallows taps beside the panel.
        EXPECT_TRUE(h.tapAt(5, 5));
        EXPECT_TRUE(h.prompt());
    }
}

TEST(RateLink, OpensTheStoresPopupOrItsReviewPage) {
    struct Case {
        const char* device;
        bool popup;
        const char* source;
        const char* event;
    };
    const std::vector<Case> cases = {
        {"iphone5", true, "mainmenu", "rateOpened_mainmenu"},
        {"iphone5", false, "", "rateOpened_general"},
        {"android-phone", false, "push", "rateOpened_push"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device + std::string(c.popup ? " with" : " without") + " the popup");
        PromoHarness h;
        h.profile = testkit::profile(c.device);
        h.profile.hasRatingPopup = c.popup;
        App& app = h.launch();
        // An empty source stands for calling without the argument, which has to be logged as
        // "general".
        if (*c.source)
            rateTheApp(app, c.source);
        else
            rateTheApp(app);
        EXPECT_EQ(h.events("rate"), (Events{"rateOpened", c.event}));
        auto* panel = app.nativeUI->openPanel();
        // The null check comes first because no panel may be open; that counts as no rating popup,
        // and the store link must then have been opened instead.
        EXPECT_EQ(panel && panel->kind == engine::PanelKind::Rating, c.popup);
        if (c.popup)
            EXPECT_TRUE(h.urls().empty());
        else
            EXPECT_EQ(h.urls(), (std::vector<std::string>{app.options.rateLink}));
    }
    // The hook the other screens call is this one.
    PromoHarness h;
    App& app = h.launch();
    ASSERT_TRUE(app.hooks.rateTheApp);
    app.hooks.rateTheApp("hintmenu");
    EXPECT_EQ(h.events("rate"), (Events{"rateOpened", "rateOpened_hintmenu"}));
}

}  // namespace
}  // namespace riddle::test
