#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/scroll_view.h"
#include "engine/loop/control.h"
#include "engine/native/native_control.h"
#include "engine/native/native_ui.h"
#include "engine/runtime.h"
#include "engine/system/system.h"
#include "support/harness.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// A stage, the system services on a throw-away documents folder, and the native UI.
struct NativeFixture {
    // The UI keeps to this order because it is made from the other two. The profile decides which
    // services exist and how the back key behaves, so some tests pass their own.
    explicit NativeFixture(DeviceProfile profile = testkit::profile("iphone5")) {
        runtime = std::make_unique<Runtime>(profile, RIDDLE_SOURCE_DIR);
        system = std::make_unique<SystemServices>(profile, docs);
        ui = std::make_unique<NativeUI>(*runtime, *system);
    }
    // Takes things down in the reverse order of building. A test may have reset the UI already, in
    // which case the first step does nothing.
    ~NativeFixture() {
        ui.reset();
        system.reset();
        runtime.reset();
    }
    // A tap as a finger makes it: began and ended at the centre of the object.
    void tap(const DisplayObject& o) { testkit::tap(*runtime, o); }
    void tapAt(double x, double y) { testkit::tap(*runtime, x, y); }
    // Runs one command line as a control client would send it. The arguments keep the space that
    // follows the name, and a name the native commands don't know comes back as {"unknown": name},
    // so a mistyped command doesn't pass for an answer.
    nlohmann::json control(const std::string& line) {
        const auto sp = line.find(' ');
        const std::string name = line.substr(0, sp);
        const std::string args = sp == std::string::npos ? "" : line.substr(sp);
        auto answer = runNativeControl(*ui, name, args);
        return answer ? *answer : nlohmann::json{{"unknown", name}};
    }
    // Finding the text isn't enough, since an object can be on the stage and hidden.
    bool onStage(const std::string& text) {
        const auto* t = testkit::findText(runtime->stage(), text, true);
        return t && t->isShown();
    }

    // Declared first because the documents path below is taken from it, and so the folder is
    // removed last, after the services that work in it.
    testkit::TempDir folder{"native"};
    fs::path docs = folder.path();
    std::unique_ptr<Runtime> runtime;
    std::unique_ptr<SystemServices> system;
    std::unique_ptr<NativeUI> ui;
};

}  // namespace

TEST(NativeAlert, AnswersTheButtonPressedLaterAndRemovesThePanel) {
    struct Case {
        const char* how;
        int button;
    };
    // Every way of answering is followed through the same checks, each on a fresh fixture, so the
    // ways can't drift apart in when they report.
    for (const Case c : {Case{"tap", 0}, Case{"tap", 1}, Case{"call", 1}, Case{"control", 0}}) {
        SCOPED_TRACE(std::string(c.how) + " " + std::to_string(c.button));
        NativeFixture f;
        std::vector<AlertResult> results;
        f.ui->showAlert("Restart?", "All progress in this category is reset.", {"OK", "Cancel"},
                        [&](const AlertResult& r) { results.push_back(r); });
        f.runtime->advance(0);
        ASSERT_NE(f.ui->openAlert(), nullptr);
        EXPECT_TRUE(f.onStage("Restart?"));
        EXPECT_TRUE(f.onStage("Cancel"));

        if (std::string(c.how) == "tap") {
            f.tap(*f.ui->panelButton(c.button));
        } else if (std::string(c.how) == "call") {
            EXPECT_TRUE(f.ui->answerAlert(c.button));
        } else {
            auto a = f.control("alert-answer " + std::to_string(c.button));
            // The control answer names the button by its label; this branch runs only with button
            // 0, which is "OK".
            EXPECT_EQ(a.value("button", ""), "OK");
        }
        // The panel goes at once; the answer comes on the next tick, not inside the tap.
        EXPECT_EQ(f.ui->openAlert(), nullptr);
        EXPECT_FALSE(f.onStage("Restart?"));
        // An empty layer shows that the panel's objects were removed and not just hidden.
        EXPECT_EQ(f.ui->layer().numChildren(), 0u);
        EXPECT_TRUE(results.empty());
        f.runtime->advance(0);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_FALSE(results[0].cancelled);
        EXPECT_EQ(results[0].index, c.button);
        // Further taps where the button was do nothing more.
        f.tapAt(160, 300);
        f.runtime->advance(100);
        EXPECT_EQ(results.size(), 1u);
    }
}

// Cancelling goes through the id that showAlert() returned and works whether the alert is open or
// still waiting. It gives the listener cancelled with index -1, so code that reads the index alone
// can't take it for the first button.
TEST(NativeAlert, CancelReportsCancelledForOpenAndQueuedAlerts) {
    NativeFixture f;
    std::vector<std::pair<int, AlertResult>> results;
    auto first = f.ui->showAlert("One", "", {"A"}, [&](const AlertResult& r) { results.push_back({1, r}); });
    auto second = f.ui->showAlert("Two", "", {"B"}, [&](const AlertResult& r) { results.push_back({2, r}); });
    auto third = f.ui->showAlert("Three", "", {"C"}, [&](const AlertResult& r) {
        results.push_back({3, r});
    });

    // Second is taken out of the queue before its turn, so cancelling First brings up Third
    // directly.
    EXPECT_TRUE(f.ui->cancelAlert(second));  // still queued
    EXPECT_TRUE(f.ui->cancelAlert(first));   // open
    EXPECT_FALSE(f.ui->cancelAlert(first));  // already gone
    EXPECT_EQ(f.ui->openAlert()->title, "Three");
    // Both cancellations were only noted so far; this tick delivers them, which is why two results
    // appear together.
    f.runtime->advance(0);
    ASSERT_EQ(results.size(), 2u);
    for (const auto& [which, r] : results) {
        EXPECT_TRUE(r.cancelled) << which;
        EXPECT_EQ(r.index, -1) << which;
    }
    // The control command cancels the open alert, here Third. The next line finds none left and
    // gets an error.
    EXPECT_EQ(f.control("alert-cancel").value("ok", false), true);
    EXPECT_TRUE(f.control("alert-cancel").contains("error"));
    f.runtime->advance(0);
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[2].first, 3);
    EXPECT_TRUE(results[2].second.cancelled);
    (void)third;
}

TEST(NativeAlert, ASecondAlertWaitsForTheFirst) {
    NativeFixture f;
    std::vector<std::string> order;
    f.ui->showAlert("First", "", {"OK"}, [&](const AlertResult&) {
        order.push_back("first answered");
        // An alert opened from a listener queues behind those already waiting.
        f.ui->showAlert("Third", "", {"OK"}, [&](const AlertResult&) { order.push_back("third answered"); });
    });
    f.ui->showAlert("Second", "", {"OK", "Later"}, [&](const AlertResult& r) {
        order.push_back("second answered " + std::to_string(r.index));
    });
    EXPECT_EQ(f.ui->openAlert()->title, "First");
    // The open alert isn't counted, only those behind it.
    EXPECT_EQ(f.ui->queuedPanels(), 1u);
    EXPECT_FALSE(f.onStage("Second"));
    EXPECT_EQ(f.control("alert")["queued"], 1);

    f.tap(*f.ui->panelButton(0));
    EXPECT_EQ(f.ui->openAlert()->title, "Second");
    EXPECT_TRUE(f.onStage("Second"));
    EXPECT_FALSE(f.onStage("First"));
    // First's listener runs in this tick, when Second is already on screen, so the alert it asks
    // for has to wait. Opening it at once would put two modal panels up together.
    f.runtime->advance(0);
    f.tap(*f.ui->panelButton(1));
    f.runtime->advance(0);
    EXPECT_EQ(f.ui->openAlert()->title, "Third");
    f.ui->answerAlert(0);
    f.runtime->advance(0);
    EXPECT_EQ(order, (std::vector<std::string>{"first answered", "second answered 1", "third answered"}));
    EXPECT_EQ(f.ui->openPanel(), nullptr);
    EXPECT_EQ(f.control("alert")["open"], false);
}

// The layer has to cover the whole stage and stay its last child, because touches go to the
// topmost object first. The test adds app objects before and during the alert to try to get in
// front of it.
TEST(NativeAlert, SwallowsTouchesMeantForTheAppAndStaysOnTop) {
    NativeFixture f;
    int appTouches = 0;
    auto appButton = newRect(&f.runtime->stage(), 160, 100, 320, 200);
    appButton->addTouchListener([&](const TouchEvent& e) {
        // Counting ended phases alone makes one tap count once.
        if (e.phase == TouchPhase::Ended) ++appTouches;
        return true;
    });
    // Drawn by the app after the native layer was made: an alert still opens above it.
    f.ui->showAlert("Hello", "", {"OK"});
    EXPECT_EQ(f.runtime->stage().children().back(), f.ui->layerPtr());
    f.tapAt(160, 40);   // over the app's button, outside the panel
    f.tapAt(160, 284);  // on the panel, between its texts
    EXPECT_EQ(appTouches, 0);

    // Something the app puts on the stage while the alert is open, from a timer or straight
    // away, still lies beneath the alert when the next touch comes.
    int lateTouches = 0;
    auto late = newRect(&f.runtime->stage(), 160, 284, 320, 568);
    // The expression is true from the first call on, so this full-screen object would take every
    // touch it was offered.
    late->addTouchListener([&](const TouchEvent&) { return ++lateTouches > 0; });
    f.tapAt(160, 40);
    f.runtime->performWithDelay(10, [&] { newGroup(&f.runtime->stage())->name = "later"; });
    f.runtime->advance(20);
    // The group added by the timer would now be the last child if the layer had not moved back to
    // the top during the tick.
    EXPECT_EQ(f.runtime->stage().children().back(), f.ui->layerPtr());
    f.tapAt(160, 40);
    EXPECT_EQ(lateTouches, 0);
    EXPECT_EQ(appTouches, 0);
    f.ui->answerAlert(0);
    f.runtime->advance(0);
    // With the covering object gone, the final tap proves that the app's button works and that the
    // alert was what kept it silent before.
    late->removeSelf();
    f.tapAt(160, 40);
    EXPECT_EQ(appTouches, 1);
}

// A list starts scrolling on a drag, which is a different path from a tap, so swallowing taps
// alone would not be enough.
TEST(NativeAlert, ADragOnThePlateDoesNotScrollAListBeneath) {
    NativeFixture f;
    ScrollViewOptions o;
    auto list = newScrollView(*f.runtime, &f.runtime->stage(), o);
    // At 1200 points the content is taller than the 568-point screen, so there is something to
    // scroll.
    newRect(list.get(), 160, 600, 300, 1200);
    std::optional<AlertResult> answer;
    f.ui->showAlert("Hold on", "", {"OK"}, [&](const AlertResult& r) { answer = r; });
    auto drag = [&] {
        // From the plate below the panel, upwards across it.
        f.runtime->touch(TouchPhase::Began, 160, 540);
        for (double y : {500.0, 450.0, 400.0}) f.runtime->touch(TouchPhase::Moved, 160, y);
        f.runtime->touch(TouchPhase::Ended, 160, 400);
        // A second of run time lets any movement that goes on after the finger lifts show itself
        // before the position is read.
        f.runtime->advance(1000);
    };
    drag();
    // Also checks that a drag ending on the panel doesn't answer the alert.
    EXPECT_EQ(list->scrollPosition().y, 0);
    EXPECT_FALSE(answer);
    // With the alert gone the same drag scrolls it.
    f.ui->answerAlert(0);
    f.runtime->advance(0);
    drag();
    // Dragging up moves the content up, which makes the position negative.
    EXPECT_LT(list->scrollPosition().y, 0);
}

// Runs the same steps on two profiles. On the Android one both phases of the back key are taken by
// the alert; on the other both are left to the app and the alert stays open.
TEST(NativeAlert, AlertWithoutButtonsGetsOneOkAndAndroidBackCancels) {
    for (const char* name : {"android-phone", "iphone5"}) {
        SCOPED_TRACE(name);
        NativeFixture f(testkit::profile(name));
        std::optional<AlertResult> result;
        f.ui->showAlert("Debug", "text", {}, [&](const AlertResult& r) { result = r; });
        EXPECT_EQ(f.ui->openAlert()->buttons, std::vector<std::string>{"OK"});
        const bool android = std::string(name) == "android-phone";
        Event down{"key", "down", {{"keyName", "back"}, {"phase", "down"}}};
        Event up{"key", "up", {{"keyName", "back"}, {"phase", "up"}}};
        // dispatchEvent() returns whether somebody took the event. The down phase has to be taken
        // as well, or the app would see half a key press.
        EXPECT_EQ(f.runtime->dispatchEvent(down), android);
        EXPECT_EQ(f.runtime->dispatchEvent(up), android);
        f.runtime->advance(0);
        if (android) {
            ASSERT_TRUE(result);
            EXPECT_TRUE(result->cancelled);
            // With nothing open the key belongs to the app again.
            EXPECT_FALSE(f.runtime->dispatchEvent(up));
        } else {
            EXPECT_FALSE(result);
            EXPECT_NE(f.ui->openAlert(), nullptr);
        }
    }
}

TEST(NativeComposer, RefusedWhenTheProfileLacksTheService) {
    // Pairs a kind of panel with the profile flag that allows it, as a pointer to member, so the
    // loop can switch one flag and leave the rest of the profile alone.
    struct Case {
        PanelKind kind;
        bool DeviceProfile::*flag;
    };
    const Case cases[] = {{PanelKind::Mail, &DeviceProfile::hasMail},
                          {PanelKind::Sms, &DeviceProfile::hasSms},
                          {PanelKind::Tweet, &DeviceProfile::hasTwitter},
                          {PanelKind::Rating, &DeviceProfile::hasRatingPopup}};
    // Hides the different option types behind one call so the loop can treat the kinds alike. The
    // values are only filler that lets a panel open.
    auto show = [](NativeUI& ui, PanelKind kind, ComposerListener fn) {
        switch (kind) {
            case PanelKind::Mail:
                return ui.showMailComposer({{""}, "Check it out!", "<b>Hi</b>", true, {}}, fn);
            case PanelKind::Sms:
                return ui.showSmsComposer({{}, "Get the app"}, fn);
            case PanelKind::Tweet:
                return ui.showTweetComposer({"Tweet text", {"https://example.org/t"}, ""}, fn);
            case PanelKind::Rating:
                return ui.showRatingPopup("123456", fn);
            default:
                return false;
        }
    };
    for (const auto& c : cases) {
        for (bool available : {false, true}) {
            SCOPED_TRACE(std::string(toString(c.kind)) + (available ? " available" : " missing"));
            DeviceProfile p = testkit::profile("iphone5");
            p.*c.flag = available;
            NativeFixture f(p);
            int calls = 0;
            // The return value alone tells the caller about a missing service; the listener isn't
            // called for it, as the count at the end shows.
            EXPECT_EQ(show(*f.ui, c.kind, [&](const ComposerResult&) { ++calls; }), available);
            EXPECT_EQ(f.ui->isAvailable(c.kind), available);
            auto answer = f.control("composer");
            EXPECT_EQ(answer["open"], available);
            if (available) {
                EXPECT_EQ(answer["kind"], toString(c.kind));
            } else {
                EXPECT_EQ(f.ui->layer().numChildren(), 0u);
            }
            f.runtime->advance(0);
            // This holds for the available case too, because an opened composer reports nothing
            // until it is finished.
            EXPECT_EQ(calls, 0);
        }
    }
}

TEST(NativeComposer, FinishesSentOrCancelledByTapOrControl) {
    struct Case {
        const char* how;
        const char* action;
    };
    // The Android profile is used because the back key is one of the ways out. Back can only
    // cancel, so it has no "sent" case.
    for (const Case c : {Case{"tap", "sent"}, Case{"tap", "cancelled"}, Case{"control", "sent"},
                         Case{"control", "cancelled"}, Case{"back", "cancelled"}}) {
        SCOPED_TRACE(std::string(c.how) + " " + c.action);
        NativeFixture f(testkit::profile("android-phone"));
        std::vector<std::string> actions;
        ASSERT_TRUE(f.ui->showTweetComposer({"Check out this cool app", {"https://example.org/t"}, ""},
                                            [&](const ComposerResult& r) { actions.push_back(r.action); }));
        auto open = f.control("composer");
        EXPECT_EQ(open["content"]["url"][0], "https://example.org/t");
        EXPECT_TRUE(f.onStage("https://example.org/t"));
        const std::string how = c.how;
        if (how == "tap") {
            // The composer's buttons run the other way round from the order of the cases: 0
            // cancels and 1 sends.
            f.tap(*f.ui->panelButton(std::string(c.action) == "sent" ? 1 : 0));
        } else if (how == "control") {
            EXPECT_EQ(f.control(std::string("composer-finish ") + c.action)["action"], c.action);
        } else {
            f.runtime->dispatchEvent(Event{"key", "up", {{"keyName", "back"}, {"phase", "up"}}});
        }
        EXPECT_EQ(f.ui->openComposer(), nullptr);
        EXPECT_FALSE(f.onStage("https://example.org/t"));
        // The panel is already gone but the listener hasn't been called, the same delay as for
        // alerts.
        EXPECT_TRUE(actions.empty());
        f.runtime->advance(0);
        EXPECT_EQ(actions, std::vector<std::string>{c.action});
        // A second finish finds no composer and must answer an error, not report the old one
        // again.
        EXPECT_TRUE(f.control("composer-finish sent").contains("error"));
    }
}

TEST(NativeComposer, MailKeepsItsFieldsAndShowsAPlainPreview) {
    NativeFixture f;
    MailOptions mail;
    mail.to = {""};
    mail.subject = "Check it out!";
    mail.body = "<p>Play <a href=\"https://example.org\">https://example.org</a> &amp; win</p>";
    mail.isHtml = true;
    mail.attachments = {{BaseDir::Documents, "shot.png", "image"}};
    ASSERT_TRUE(f.ui->showMailComposer(mail));
    auto c = f.control("composer")["content"];
    // The content given to a control client is the body as the app passed it, tags included; only
    // the preview on the panel is turned into plain text.
    EXPECT_EQ(c["body"], mail.body);
    EXPECT_EQ(c["isHtml"], true);
    EXPECT_EQ(c["attachments"][0]["filename"], "shot.png");
    EXPECT_EQ(c["attachments"][0]["baseDir"], "documents");
    // The link's tags are dropped, leaving its text, and &amp; is decoded to a plain ampersand.
    EXPECT_NE(f.ui->openComposer()->message.find("Play https://example.org & win"), std::string::npos);
    // An alert asked for meanwhile waits for the composer.
    f.ui->showAlert("Later", "", {"OK"});
    // Alerts and composers share one queue, so the alert counts as waiting and the answer names
    // the panel it waits behind.
    EXPECT_EQ(f.ui->openAlert(), nullptr);
    EXPECT_EQ(f.control("alert")["queued"], 1);
    EXPECT_EQ(f.control("alert")["behind"], "mail");
    f.ui->finishComposer(false);
    // Finishing the composer brings the alert up without waiting for a tick.
    EXPECT_EQ(f.ui->openAlert()->title, "Later");
}

// Goes through one editing session from focus to loss of focus, with control commands mixed with
// direct calls, and compares the listener's reports with the steps taken.
TEST(NativeTextBox, ReportsInputPhasesInOrder) {
    NativeFixture f;
    std::vector<std::string> seen;
    auto box =
        f.ui->newTextBox(&f.runtime->stage(), 160, 100, 300, 130, {true, "Hello", "system", 16, false});
    box->setListener([&](const TextInputEvent& e) {
        std::string line = toString(e.phase);
        if (e.phase == TextInputPhase::Editing) line += " " + e.text;
        seen.push_back(line);
        // The game drops the focus on "submitted"; the box then ends.
        if (e.phase == TextInputPhase::Submitted) f.ui->setKeyboardFocus(nullptr);
    });
    EXPECT_TRUE(f.control("type x").contains("error"));  // no focus yet

    f.ui->setKeyboardFocus(box.get());
    EXPECT_TRUE(box->hasFocus());
    EXPECT_TRUE(seen.empty());  // reported on the next tick
    f.runtime->advance(0);
    // One space ends the command name and the second is typed, so "Hello" becomes "Hello world".
    // The backslash and n in the command turn into a line break.
    EXPECT_EQ(f.control("type  world\\nagain")["text"], "Hello world\nagain");
    EXPECT_TRUE(f.ui->deleteBackward(5));
    // Deleting five characters removes "again" but leaves the line break, so there is an empty
    // second line. The next command deletes that one character.
    EXPECT_EQ(box->lines(), (std::vector<std::string>{"Hello world", ""}));
    EXPECT_EQ(f.control("keyboard-delete")["text"], "Hello world");
    EXPECT_EQ(f.control("textbox")["text"], "Hello world");
    EXPECT_EQ(f.control("keyboard-submit")["ok"], true);
    f.runtime->advance(0);
    // The first tick delivers "submitted", and its listener drops the focus. That puts "ended" in
    // line, and it has to have arrived by this second tick.
    f.runtime->advance(0);
    EXPECT_EQ(seen, (std::vector<std::string>{"began", "editing Hello world\nagain", "editing Hello world\n",
                                              "editing Hello world", "submitted", "ended"}));
    EXPECT_EQ(f.ui->keyboardFocus(), nullptr);
    EXPECT_FALSE(box->hasFocus());
}

TEST(NativeTextBox, TapFocusesAndFocusMovesBetweenBoxes) {
    NativeFixture f;
    std::vector<std::string> seen;
    auto a = f.ui->newTextBox(&f.runtime->stage(), 160, 100, 200, 40, {false, "a"});
    auto b = f.ui->newTextBox(&f.runtime->stage(), 160, 300, 200, 40, {false, "b"});
    a->setListener([&](const TextInputEvent& e) { seen.push_back(std::string("a ") + toString(e.phase)); });
    b->setListener([&](const TextInputEvent& e) { seen.push_back(std::string("b ") + toString(e.phase)); });
    f.tap(*a);
    f.runtime->advance(0);
    f.tap(*b);
    f.runtime->advance(0);
    // The box losing focus is told before the box gaining it, so an app that handles one at a time
    // never sees two active boxes.
    EXPECT_EQ(seen, (std::vector<std::string>{"a began", "a ended", "b began"}));
    // A single-line box takes no line breaks.
    f.ui->typeText("1\n2");
    EXPECT_EQ(b->text(), "b12");

    // Removed while focused: the focus goes, and nothing more is reported from it.
    f.ui->typeText("3");
    // No tick has run since the typing above, so its edit reports are still waiting. Removing the
    // box drops them, which is why the count of reports below stays at three.
    b->removeSelf();
    f.runtime->advance(0);
    EXPECT_EQ(f.ui->keyboardFocus(), nullptr);
    EXPECT_FALSE(f.ui->typeText("4"));
    EXPECT_EQ(seen.size(), 3u);
}

TEST(NativeTextBox, WindowKeysGoToTheFocusedBoxOnly) {
    NativeFixture f;
    auto box = f.ui->newTextBox(&f.runtime->stage(), 160, 100, 200, 130, {true, ""});
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // Two characters of two bytes each: the backspace further down has to remove both bytes of the
    // last one to leave a valid "æ".
    SDL_strlcpy(text.text.text, "æø", sizeof text.text.text);
    SDL_Event backspace{};
    backspace.type = SDL_KEYDOWN;
    backspace.key.keysym.sym = SDLK_BACKSPACE;
    SDL_Event backspaceUp = backspace;
    backspaceUp.type = SDL_KEYUP;
    SDL_Event escape{};
    escape.type = SDL_KEYUP;
    escape.key.keysym.sym = SDLK_ESCAPE;

    // With no focus the events are declined, so the caller can pass them to the app.
    EXPECT_FALSE(f.ui->handleSdlEvent(text));  // nothing focused: the app's keys
    EXPECT_FALSE(f.ui->handleSdlEvent(backspace));
    f.ui->setKeyboardFocus(box.get());
    EXPECT_TRUE(f.ui->handleSdlEvent(text));
    EXPECT_TRUE(f.ui->handleSdlEvent(backspace));
    // The release belongs to a press the box took. If it were let through, the app would get a
    // key-up without its key-down.
    EXPECT_TRUE(f.ui->handleSdlEvent(backspaceUp));  // never seen as the back key
    // Escape is left alone even while a box has focus, so it still reaches the app as a key.
    EXPECT_FALSE(f.ui->handleSdlEvent(escape));
    EXPECT_EQ(box->text(), "æ");
    // A modal panel holds typing back.
    f.ui->showAlert("Wait", "", {"OK"});
    // The box keeps its text while the panel is up, and the false return tells the caller that
    // nothing was typed.
    EXPECT_FALSE(f.ui->typeText("x"));
    EXPECT_EQ(box->text(), "æ");
}

// App-specific schemes are refused, as on a device where those apps aren't installed, so the app
// takes its fallback path.
TEST(NativeUrls, OnlyWebAndMailAddressesOpenAndEveryRequestIsListed) {
    NativeFixture f;
    struct Case {
        const char* url;
        bool opens;
    };
    const Case cases[] = {{"fb://profile/1234", false},
                          {"itms-apps://itunes.apple.com/app/id1", false},
                          {"market://details?id=com.example", false},
                          {"instagram://user?username=x", false},
                          {"https://example.org/page", true},
                          {"http://example.org", true},
                          {"mailto:someone@example.org", true}};
    for (const auto& c : cases) {
        EXPECT_EQ(f.ui->canOpenURL(c.url), c.opens) << c.url;
        EXPECT_EQ(f.ui->openURL(c.url), c.opens) << c.url;
    }
    auto urls = f.control("urls")["urls"];
    // Asking canOpenURL() leaves no entry: each address was both asked about and opened, yet the
    // list has one entry per address. Refused ones are listed too, in the order of the calls.
    ASSERT_EQ(urls.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(urls[i]["url"], cases[i].url);
        EXPECT_EQ(urls[i]["canOpen"], cases[i].opens);
    }
}

TEST(NativeControl, BadCommandsAnswerErrors) {
    NativeFixture f;
    // No value means the name isn't a native command at all, which leaves it to others; a known
    // command that can't be carried out answers with an error object instead.
    EXPECT_FALSE(runNativeControl(*f.ui, "tree", "").has_value());
    for (const char* line : {"alert-answer 0", "alert-cancel", "composer-finish sent", "keyboard-submit",
                             "keyboard-delete", "composer-finish maybe"})
        EXPECT_TRUE(f.control(line).contains("error")) << line;
    // Two buttons make 0 and 1 the valid answers, so 2 and -1 test both ends. A missing or
    // unreadable number is refused as well.
    f.ui->showAlert("T", "M", {"Yes", "No"});
    for (const char* line : {"alert-answer", "alert-answer 2", "alert-answer -1", "alert-answer x"})
        EXPECT_TRUE(f.control(line).contains("error")) << line;
    // A refused command must not have closed the alert on the way.
    EXPECT_NE(f.ui->openAlert(), nullptr);
}

// Repeats some commands through the registry, which splits the line and handles quotes before the
// native code sees the arguments.
TEST(NativeControl, CommandsWorkThroughTheProgramsRegistry) {
    NativeFixture f;
    ControlRegistry registry;
    addNativeCommands(registry, *f.ui);
    std::optional<AlertResult> result;
    f.ui->showAlert("Title", "Text", {"Cancel", "OK"}, [&](const AlertResult& r) { result = r; });
    auto open = registry.handle("alert");
    EXPECT_EQ(open["buttons"], (std::vector<std::string>{"Cancel", "OK"}));
    EXPECT_EQ(registry.handle("alert-answer 1")["button"], "OK");
    f.runtime->advance(0);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->index, 1);

    auto box = f.ui->newTextBox(&f.runtime->stage(), 160, 100, 300, 130, {true, ""});
    f.ui->setKeyboardFocus(box.get());
    // Inside the quotes the text holds two backslashes before the n. The quoting uses up one, and
    // the type command turns the remaining backslash and n into a line break. The double space
    // survives because it is quoted.
    EXPECT_EQ(registry.handle(R"(type "two  spaces\\nnext")")["text"], "two  spaces\nnext");
    // Words without quotes are typed as they stand. The space after the command name isn't typed,
    // so "and" joins directly onto "next".
    EXPECT_EQ(registry.handle("type and more")["text"], "two  spaces\nnextand more");
    EXPECT_TRUE(registry.handle("composer-finish").contains("error"));
    EXPECT_EQ(registry.handle("urls")["urls"].size(), 0u);
}

// connectNativeUI() replaces the hook with one that tries the focused text box first and hands on
// what it declines to the earlier handler, which is counted here.
TEST(NativeControl, ConnectsTheWindowKeyboardAheadOfTheProgramsOwnHandler) {
    NativeFixture f;
    int passedOn = 0;
    std::function<bool(const SDL_Event&)> hook = [&](const SDL_Event&) { return ++passedOn > 0; };
    ControlRegistry registry;
    connectNativeUI(*f.ui, &registry, &hook);
    EXPECT_TRUE(registry.has("alert-answer"));
    auto box = f.ui->newTextBox(&f.runtime->stage(), 160, 100, 300, 40, {false, ""});
    f.ui->setKeyboardFocus(box.get());
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    SDL_strlcpy(text.text.text, "å", sizeof text.text.text);
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    EXPECT_TRUE(hook(text));
    EXPECT_TRUE(hook(click));
    // Only the click got past the text box; the typed letter was used up by it.
    EXPECT_EQ(passedOn, 1);
    EXPECT_EQ(box->text(), "å");
    // The hook outlives the service. From here on it must go straight to the earlier handler, so
    // the same text event now raises the count to 2.
    f.ui.reset();
    EXPECT_TRUE(hook(text));
    EXPECT_EQ(passedOn, 2);
}

// The answer is already given when the service goes, but its tick hasn't come. The listener must
// then not be called, since it may refer to things that ended with the service.
TEST(NativeUI, PanelsAndListenersEndWithTheService) {
    NativeFixture f;
    int calls = 0;
    f.ui->showAlert("Bye", "", {"OK"}, [&](const AlertResult&) { ++calls; });
    f.ui->answerAlert(0);
    auto box = f.ui->newTextBox(&f.runtime->stage(), 160, 100, 200, 40, {});
    f.ui->setKeyboardFocus(box.get());
    f.ui.reset();
    f.runtime->advance(10);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(box->hasFocus());
    // The tap would normally ask the service for the focus; the box has to cope with there being
    // none.
    f.tap(*box);  // the box outlives the service harmlessly
}

namespace {

// Numbers from a command line are checked before they are converted, because turning a double such
// as 1e300 into an int is undefined in C++. The list tries finger ids, coordinates and times, with
// a fraction and a NaN among them.
TEST(StandardControl, NumbersOutOfRangeGetAnErrorAnswer) {
    NativeFixture f;
    ControlRegistry registry;
    ControlContext ctx;
    ctx.runtime = f.runtime.get();
    addStandardCommands(registry, ctx);
    for (const char* line :
         {"touch began 1 1 1e300", "touch began 1 1 -1", "touch began 1 1 2.5", "touch began 1e300 1",
          "touch ended 1 -1e300", "tap 1e300 1", "tap 1 nan", "advance 1e300", "advance -1"})
        EXPECT_TRUE(registry.handle(line).contains("error")) << line;
    // Plain values in the same places are accepted, so the errors above come from the numbers and
    // not from the commands.
    EXPECT_FALSE(registry.handle("touch began 10 10 3").contains("error"));
    EXPECT_FALSE(registry.handle("touch ended 10 10 3").contains("error"));
    // The clock reads exactly 250, which also shows that the refused advances didn't move it.
    EXPECT_EQ(registry.handle("advance 250")["now"], 250.0);
}

}  // namespace
