/*
 * Exercises the general helper functions: event tracking, JSON reading, upper-casing, shuffling,
 * file checks and the debug alert. The helpers that take an App are judged by their return value
 * together with the trace they leave, be it the Harness log, the analytics file or the open native
 * alert. Several tests clear the log after start-up, because the exact lines are compared and
 * start-up may add its own.
 */
#include <gtest/gtest.h>

#include "engine/native/native_ui.h"
#include "framework/k_general.h"
#include "tests/framework/fixture.h"

namespace riddle::test {
namespace {

TEST(General, EventsArePrintedInTestBuildsAndSentInReleaseBuilds) {
    Harness test;
    test.releaseBuild = false;
    auto& t = test.start();
    test.log.clear();
    EXPECT_FALSE(trackEvent(t, "", "game"));
    EXPECT_TRUE(test.log.empty());
    EXPECT_TRUE(trackEvent(t, "wonWord", "game"));
    EXPECT_TRUE(trackEvent(t, "language changed to da", "language"));
    EXPECT_TRUE(trackEvent(t, "opened"));
    // An event is written as category, underscore, name, which is why "language" shows up twice in
    // the second line; without a category the prefix is "misc". The empty name before them left no
    // line.
    EXPECT_EQ(test.log,
              (std::vector<std::string>{"game_wonWord", "language_language changed to da", "misc_opened"}));
    // hasFile() comes first so that the file is not read when a test build has made none.
    EXPECT_FALSE(test.hasFile("analytics.log") &&
                 test.file("analytics.log").find("game_wonWord") != std::string::npos);

    Harness release;
    auto& r = release.start();
    EXPECT_TRUE(trackEvent(r, "wonWord", "game"));
    EXPECT_FALSE(release.logged("game_wonWord"));
    EXPECT_NE(release.file("analytics.log").find("\tgame_wonWord\n"), std::string::npos);
    EXPECT_EQ(release.file("analytics.log").find(r.options.analyticsID), std::string::npos);
}

TEST(General, JsonFromTextAndFiles) {
    Harness h;
    h.releaseBuild = false;
    auto& app = h.start();
    h.log.clear();
    auto empty = getJson(app, "{}", true);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->is_object() && empty->empty());
    EXPECT_TRUE(h.logged("Parsed JSON correctly!"));
    h.log.clear();
    EXPECT_FALSE(getJson(app, "{", true));
    EXPECT_FALSE(getJson(app, "", true));
    // The brackets balance, so this is well-formed JSON, but it is nested 100000 levels deep; it
    // must come back as an ordinary failure and not exhaust the stack.
    EXPECT_FALSE(getJson(app, std::string(100000, '[') + std::string(100000, ']'), true));
    EXPECT_FALSE(getJson(app, "no/such/file.json"));
    EXPECT_EQ(h.countLogged("Error parsing JSON"), 4);

    auto master = getJson(app, "config/settings.json");
    ASSERT_TRUE(master);
    EXPECT_TRUE(master->contains("ios"));
    EXPECT_FALSE(jsonFile(app, "missing.txt", engine::BaseDir::Documents));
    writeAll(h.documents / "cache.cfg", "[1,2]");
    EXPECT_EQ(jsonFile(app, "cache.cfg", engine::BaseDir::Documents), "[1,2]");
    EXPECT_FALSE(jsonFile(app, "../escape", engine::BaseDir::Documents));
}

TEST(General, UpperCaseCoversDanishAndSwedishLetters) {
    EXPECT_EQ(makeUppercase("blåbærgrød"), "BLÅBÆRGRØD");
    EXPECT_EQ(makeUppercase("smörgåsbord äpple"), "SMÖRGÅSBORD ÄPPLE");
    EXPECT_EQ(makeUppercase("it's 3 o'clock!"), "IT'S 3 O'CLOCK!");
}

TEST(General, ShuffleReseedsFromTheClockSecond) {
    Harness h;
    auto& app = h.start();
    std::vector<int> none, one{7};
    shuffle(app, none);
    shuffle(app, one);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(one, std::vector<int>{7});

    std::vector<int> base(30);
    for (int i = 0; i < 30; ++i) base[i] = i;
    auto a = base, b = base;
    shuffle(app, a);
    // The draw after the shuffle is kept as well, because equal seeds must leave the generator in
    // the same state, not merely give the same order.
    const auto nextA = app.random();
    shuffle(app, b);  // same second: the same order and the same draws after it
    EXPECT_EQ(a, b);
    EXPECT_EQ(app.random(), nextA);
    // Sorting a copy back to base shows that the shuffle neither lost nor repeated an element.
    auto sorted = a;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, base);
    EXPECT_NE(a, base);
    h.clock += 1;
    auto c = base;
    shuffle(app, c);
    EXPECT_NE(c, a);
}

TEST(General, FileChecksReportTheirAnswer) {
    Harness h;
    h.releaseBuild = false;
    auto& app = h.start();
    h.log.clear();
    EXPECT_TRUE(checkIfFileExists(app, "config/settings.json"));
    EXPECT_FALSE(checkIfFileExists(app, "nothing.png"));
    // The path climbs out of the documents directory, and the answer is a plain "does not exist",
    // with the same event as for a missing file.
    EXPECT_FALSE(checkIfFileExists(app, "s.cfg/../../x", engine::BaseDir::Documents));
    EXPECT_EQ(h.log, (std::vector<std::string>{"filehandling_FileExists", "filehandling_FileDoesNOTExist",
                                               "filehandling_FileDoesNOTExist"}));
}

}  // namespace
}  // namespace riddle::test

namespace riddle::test {
namespace {

TEST(General, DebugAlertHasOneOkButton) {
    Harness h;
    auto& app = h.start();
    debugAlert(app, "state dumped");
    const auto* alert = app.nativeUI->openAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "Debug");
    EXPECT_EQ(alert->message, "state dumped");
    EXPECT_EQ(alert->buttons, std::vector<std::string>{"OK"});
    // Buttons are numbered from 0, so this presses the single OK.
    EXPECT_TRUE(app.nativeUI->answerAlert(0));
}

}  // namespace
}  // namespace riddle::test
