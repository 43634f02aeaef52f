/*
 * Drives the alert promotion from the server's index file to the native alert and checks what an
 * answer to it leaves behind. An index goes on the loopback server, start-up or showPromoAlert()
 * asks for it, settleAll() delivers the reply, and the test reads the open alert, the logged
 * events and the opened URLs. Two files carry state from one check or run to the next: "pa.cfg"
 * holds the date of the last index taken, "pac.cfg" the index whose frequency keeps running.
 * Checks closer together than 6 seconds stop before any request.
 */
#include <gtest/gtest.h>

#include "monetisation/ads_state.h"
#include "promo_fixture.h"

namespace riddle::test {
namespace {

using nlohmann::json;
using Events = std::vector<std::string>;

// The same name stands in the pair and as the key of the entry, so the free edition's lookup
// resolves. A check compares the date with "pa.cfg", so a second index in one test needs a date of
// its own.
json alertIndex(const std::string& date, json entry = json::object(), const std::string& name = "t") {
    return {{"date", date}, {"promopairs", {{"k71_free", name}}}, {"promotions", {{name, entry}}}};
}

// Writes a date marker that differs from the dates served here, so the start-up check takes the
// index as new. Without "pa.cfg" that check would only write "first" and show nothing.
struct Alert : PromoHarness {
    explicit Alert(const json& index) {
        server.put("/pa_ios.txt", index.dump());
        writeAll(documents / "pa.cfg", "older");
    }
    void serve(const json& index) { server.put("/pa_ios.txt", index.dump()); }
    const engine::NativeUI::PanelInfo* alert() { return app->nativeUI->openAlert(); }
    // One counted check 6 seconds after the previous one; the title of the alert it opened
    // (answered with the dismiss button), or "" when none opened.
    std::string check() {
        later(6);
        showPromoAlert(*app);
        settleAll();
        return answer(0);
    }
    // An empty result means that no alert was open. That works because an entry without a headline
    // still gets a default title.
    std::string answer(int button) {
        auto* a = alert();
        if (!a) return "";
        std::string title = a->title;
        app->nativeUI->answerAlert(button);
        // Two empty steps let the callbacks behind the button run, so events, URLs and flags are
        // settled for the caller.
        advance(0);
        advance(0);
        return title;
    }
};

TEST(PromoAlert, TheFirstCheckOnlyMarksTheInstallAndTheNextShowsTheDefaults) {
    PromoHarness h;
    h.server.put("/pa_ios.txt", alertIndex("d1").dump());
    App& app = h.launch();
    EXPECT_EQ(h.file("pa.cfg"), "first");
    EXPECT_FALSE(app.nativeUI->openAlert());
    h.later(5);
    // Refused at 5 s. The refusal does not restart the wait: one more second makes 6 since the
    // launch, and the next check goes through.
    showPromoAlert(app);
    h.settleAll();
    EXPECT_EQ(h.events("promoalertdebug").back(), "stoppedBecausepalert_lastStartWasToSoon");
    EXPECT_EQ(h.server.hits("/pa_ios.txt"), 1);
    h.later(1);
    showPromoAlert(app);
    h.settleAll();
    auto* a = app.nativeUI->openAlert();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->title, "Check it out!");
    EXPECT_EQ(a->message, "Check out more cool apps by Kelvaro!");
    EXPECT_EQ(a->buttons, (std::vector<std::string>{"Cancel", "OK"}));
    EXPECT_EQ(h.file("pa.cfg"), "d1");
    EXPECT_EQ(h.events("alertpromo"), (Events{"show"}));
    // Without a link the action button opens the maker's default page.
    app.nativeUI->answerAlert(1);
    h.advance(0);
    h.advance(0);
    EXPECT_EQ(h.urls().back(), "http://127.0.0.1:9/www/alertlink");
    EXPECT_EQ(h.events("alertpromo"), (Events{"show", "link"}));
}

TEST(PromoAlert, TheActionButtonOpensRatesOrDoesNothingAndTheFirstButtonDismisses) {
    struct Case {
        const char* link;
        int button;
        const char* event;
        const char* url;  // nullptr: nothing opened
        bool rated;
    };
    // The last row has a usable link but presses button 0, so it shows that dismissing never
    // follows the link.
    const std::vector<Case> cases = {
        {"https://tilequest.example/", 1, "link", "https://tilequest.example/", false},
        {"rate", 1, "rate", nullptr, true},
        {"none", 1, "noaction", nullptr, false},
        {"https://tilequest.example/", 0, "closed", nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.link) + " button " + std::to_string(c.button));
        Alert h(alertIndex("d1", {{"link_en", c.link}, {"headline_en", "New!"}}));
        std::vector<std::string> rated;
        // build() and load() are called separately so that the rating hook is in place before the
        // start-up checks run.
        h.build();
        h.app->hooks.rateTheApp = [&](const std::string& s) { rated.push_back(s); };
        k_includes::load(*h.app);
        h.settleAll();
        EXPECT_EQ(h.answer(c.button), "New!");
        EXPECT_EQ(h.events("alertpromo"), (Events{"show", c.event}));
        if (c.url)
            EXPECT_EQ(h.urls(), (std::vector<std::string>{c.url}));
        else
            EXPECT_TRUE(h.urls().empty());
        EXPECT_EQ(rated, c.rated ? std::vector<std::string>{"alertpromo"} : std::vector<std::string>{});
    }

    // "revmob" asks the full-screen network's popup ad instead of an alert.
    Alert h(alertIndex("d1", {{"link_en", "revmob"}}));
    int popups = 0;
    h.start();
    // Setting the hook after start() is early enough, because settleAll() is what hands over the
    // reply.
    h.app->hooks.showRevMobPopup = [&] { ++popups; };
    h.settleAll();
    EXPECT_EQ(popups, 1);
    EXPECT_FALSE(h.alert());
    EXPECT_EQ(h.events("alertpromo"), (Events{"show"}));

    // Nothing else starts the full-screen network's client in this app: the popup starts it,
    // and it shows.
    Alert r(alertIndex("d1", {{"link_en", "revmob"}}));
    r.start();
    r.settleAll();
    r.advance(3000);
    EXPECT_TRUE(ads(*r.app).fullScreen().started());
    auto front = ads(*r.app).front();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->kind, "popup");
}

TEST(PromoAlert, TextsAreLocalisedWithAnEnglishFallback) {
    // The fallback works field by field: in Danish only the headline is translated, so "Nyt!"
    // appears with English text and buttons. button1 is the action at index 1, button2 the dismiss
    // at index 0. androidLink_da beats link_en on a Danish Android phone and is ignored on an
    // iPhone.
    const json entry = {{"headline_en", "New!"},    {"headline_da", "Nyt!"},
                        {"textcontent_en", "Look"}, {"button1_en", "Show me"},
                        {"button1_sv", "Visa mig"}, {"button2_en", "Not now"},
                        {"link_en", "https://en/"}, {"androidLink_da", "https://da-android/"}};
    struct Case {
        const char* device;
        const char* language;
        std::vector<std::string> shown;  // title, message, dismiss, action
        const char* url;
    };
    const std::vector<Case> cases = {
        {"iphone5", "da", {"Nyt!", "Look", "Not now", "Show me"}, "https://en/"},
        {"iphone5", "sv", {"New!", "Look", "Not now", "Visa mig"}, "https://en/"},
        {"android-phone", "da", {"Nyt!", "Look", "Not now", "Show me"}, "https://da-android/"},
        {"android-phone", "en", {"New!", "Look", "Not now", "Show me"}, "https://en/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.device) + " " + c.language);
        Alert h(alertIndex("d1", entry));
        if (std::string(c.device) == "android-phone")
            h.server.put("/pa_android.txt", alertIndex("d1", entry).dump());
        h.profile = testkit::profile(c.device, c.language);
        h.launch();
        auto* a = h.alert();
        ASSERT_TRUE(a);
        EXPECT_EQ((std::vector<std::string>{a->title, a->message, a->buttons.at(0), a->buttons.at(1)}),
                  c.shown);
        h.answer(1);
        EXPECT_EQ(h.urls(), (std::vector<std::string>{c.url}));
    }
}

TEST(PromoAlert, TheCapCountsShowsPerRunAndAFrequencyComesBack) {
    struct Case {
        json entry;
        std::vector<bool> shown;  // the arrival, then checks 1 to 5
        const char* why;
    };
    // With frequency 1 and totaltimes 2, the arrival and check 1 use up both shows. The string "2"
    // works like a number and shows at the arrival and at checks 2 and 4. A totaltimes of 0 blocks
    // even the arrival, and without a frequency the arrival is the only show.
    const std::vector<Case> cases = {
        {{{"frequency", 1}, {"totaltimes", 2}}, {true, true, false, false, false, false}, "two per run"},
        {{{"frequency", "2"}}, {true, false, true, false, true, false}, "every second check"},
        {{{"frequency", 3}, {"totaltimes", 0}}, {false, false, false, false, false, false}, "never"},
        {json::object(), {true, false, false, false, false, false}, "once"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Alert h(alertIndex("d1", c.entry));
        h.launch();
        std::vector<bool> shown = {!h.answer(0).empty()};
        for (int i = 0; i < 5; ++i) shown.push_back(!h.check().empty());
        EXPECT_EQ(shown, c.shown);
    }

    // A new run starts the count again from "pac.cfg": shown at its first counted check.
    Alert h(alertIndex("d1", {{"frequency", 1}, {"totaltimes", 2}}));
    h.launch();
    h.answer(0);
    h.check();
    EXPECT_EQ(h.check(), "");
    EXPECT_TRUE(h.sent("promoalertdebug", "toomanytimesshown"));
    h.later(6);
    h.launch();
    // The date is already in "pa.cfg", so the saved frequency and not a new index brings this
    // alert. It shows twice again before the cap, which means the count is not carried over from
    // the earlier run.
    EXPECT_NE(h.answer(0), "");
    EXPECT_NE(h.check(), "");
    EXPECT_EQ(h.check(), "");
}

TEST(PromoAlert, NewIndexesReplaceOrEndOlderFrequencies) {
    // An older alert on a frequency, then a one-time alert: the one-time one shows, and the
    // next counted check brings the older one back from "pac.cfg".
    Alert h(alertIndex("d1", {{"frequency", 1}, {"headline_en", "Old"}}, "old"));
    h.launch();
    EXPECT_EQ(h.answer(0), "Old");
    // This index has no frequency, so it is shown without replacing the older one in "pac.cfg".
    h.serve(alertIndex("d2", {{"headline_en", "Once"}}, "once"));
    EXPECT_EQ(h.check(), "Once");
    EXPECT_EQ(h.check(), "Old");

    // "hide" for the free edition: no further alerts, also after a restart.
    json hide = alertIndex("d3");
    hide["promopairs"]["k71_free"] = "hide";
    h.serve(hide);
    EXPECT_EQ(h.check(), "");
    EXPECT_TRUE(h.sent("promoalertdebug", "cancel_currentisHide"));
    // The hiding index overwrites "Old" in "pac.cfg". That leaves no frequency to resume, so the
    // restart stays silent too.
    EXPECT_EQ(h.file("pac.cfg"), hide.dump());
    EXPECT_EQ(h.check(), "");
    h.later(6);
    h.launch();
    EXPECT_EQ(h.answer(0), "");
    EXPECT_EQ(h.check(), "");
}

// The displayfor filter applies to the arrival only; the frequency step shows the alert
// regardless. Checks 1 and 3 show it, one check earlier than the 2 and 4 of an alert that was
// shown on arrival with the same frequency.
TEST(PromoAlert, APaidOnlyAlertOnAPhoneWaitsForItsFrequency) {
    Alert h(alertIndex("d1", {{"displayfor", "paid"}, {"frequency", 2}}));
    h.launch();
    EXPECT_EQ(h.answer(0), "");
    EXPECT_TRUE(h.sent("promoalertdebug", "cancel_onlyForPaidAndAppIsLocked"));
    EXPECT_NE(h.check(), "");
    EXPECT_EQ(h.check(), "");
    EXPECT_NE(h.check(), "");
}

TEST(PromoAlert, BadAnswersShowNothingAndOnlyAReadableOneRunsTheFrequencyStep) {
    // A saved frequency is due at the first counted check of a run, so one launch tells whether
    // the frequency step was reached.
    const json cached = alertIndex("old", {{"frequency", 4}, {"headline_en", "Cached"}});
    struct Case {
        const char* what;
        const char* body;  // nullptr: nothing on the server
        Events events;
        bool frequencyStep;
    };
    const std::vector<Case> cases = {
        {"no file", nullptr, {"rechecking", "connectionerror"}, false},
        {"not JSON", "{\"date\":", {"rechecking", "online", "nocorrectnewfile"}, true},
        {"no date", "{\"promopairs\":{}}", {"rechecking", "online", "nodate"}, true},
        {"same date", "{\"date\":\"older\"}", {"rechecking", "online", "samedate"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PromoHarness h;
        writeAll(h.documents / "pa.cfg", "older");
        writeAll(h.documents / "pac.cfg", cached.dump());
        if (c.body) h.server.put("/pa_ios.txt", c.body);
        App& app = h.launch();
        EXPECT_EQ(h.events("promoalertdebug"), c.events);
        auto* a = app.nativeUI->openAlert();
        EXPECT_EQ(a != nullptr, c.frequencyStep);
        if (a) {
            EXPECT_EQ(a->title, "Cached");
        }
        EXPECT_EQ(h.file("pa.cfg"), "older");
    }
}

}  // namespace
}  // namespace riddle::test

namespace riddle::test {
namespace {

TEST(PromoAlert, NeverOpensOverAnImagePromotionOnShow) {
    Alert h(alertIndex("d1", {{"headline_en", "New!"}}));
    h.build();
    k_includes::load(*h.app);
    // An image promotion is on screen when the alert's check answers.
    h.app->options.promoImageIsShown = true;
    // The flag goes up after the request has started and before its reply is handled, so the
    // module has to look at it when it is about to open the alert.
    h.settleAll();
    EXPECT_FALSE(h.alert());
    EXPECT_FALSE(h.app->options.promoAlertIsShown);

    // Once it opens, the alert marks itself shown until it is answered.
    Alert a(alertIndex("d1", {{"headline_en", "New!"}}));
    a.launch();
    ASSERT_TRUE(a.alert());
    EXPECT_TRUE(a.app->options.promoAlertIsShown);
    a.answer(0);
    EXPECT_FALSE(a.app->options.promoAlertIsShown);
}

}  // namespace
}  // namespace riddle::test
