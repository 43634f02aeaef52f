/*
 * Pins down, to the letter, the report that the debug tools append to DEBUG.txt in the documents
 * directory. Three tests start the whole game and let its clock run, so the start-up check writes
 * or withholds the report by itself. The others start a DebugHarness, fill its small riddle and
 * text tables, call a check function directly and compare the text it leaves. The tables must be
 * filled after the start, because startWithFixture clears the content. Reports from several calls
 * follow one another in the file in call order.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "game/main.h"
#include "tests/devtools/debug_fixture.h"

namespace riddle::test {
namespace {

// The search resumes one character after the start of a hit, not after its end, so neighbouring
// hits may share characters. Two "Problems: 0" lines in a row both count even when the part
// searched for begins and ends with a line feed and they share the one between them.
int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The whole game in a test build, as the program starts it.
App& startGame(Harness& h) {
    // The build has to come first, because startMain works on the app found in h.app. A second
    // call on the same harness starts again over the same documents directory, so a file from the
    // earlier run is still there to be dealt with.
    h.build();
    startMain(*h.app);
    return *h.app;
}

TEST(DebugReport, ATestBuildChecksTheShippedContentHalfASecondAfterStart) {
    Harness h;
    h.releaseBuild = false;
    auto& app = startGame(h);

    const auto& mods = app.loadedModules;
    // Gives a module's place in the load order, or the size of the list when it is absent. A
    // missing k_debug would therefore still come "after" k_db, which is why its presence is
    // asserted before the order is compared.
    auto at = [&](const char* m) { return std::find(mods.begin(), mods.end(), m) - mods.begin(); };
    ASSERT_TRUE(app.moduleLoaded("k_debug"));
    EXPECT_LT(at("k_db"), at("k_debug"));
    auto banner = std::find(h.log.begin(), h.log.end(), "DEBUG LOADED");
    ASSERT_NE(banner, h.log.end());
    EXPECT_EQ(*(banner - 1), std::string(42, '-'));
    EXPECT_EQ(*(banner + 1), std::string(42, '-'));
    // Searching backwards from position 0 can match at the start alone, so this is a starts-with
    // test. A first run has no old report to remove, and the log says so right after the banner.
    EXPECT_EQ((banner + 2)->rfind("file does not exist", 0), 0u) << *(banner + 2);

    // The two steps bracket the delay: nothing may be written at 499 ms, and the report must be
    // there at 500 ms.
    h.app->runtime.advance(499);
    EXPECT_FALSE(h.hasFile("DEBUG.txt"));
    h.app->runtime.advance(1);
    const std::string text = h.file("DEBUG.txt");

    // Content of en, da and sv, then the text keys; each report begins with an empty line.
    const std::vector<std::string> titles = {"Debug report: en", "Debug report: da", "Debug report: sv",
                                             "TEXTKEYS: "};
    std::size_t last = 0;
    for (const auto& t : titles) {
        // The match includes the block's own leading line feed, so pos is where the block begins:
        // either the start of the file or just after the line feed that closes the block before
        // it.
        auto pos = text.find("\n" + kDashes + "\n" + t + "\n");
        ASSERT_NE(pos, std::string::npos) << t;
        EXPECT_GE(pos, last) << t;
        EXPECT_TRUE(pos == 0 || text.substr(pos - 1, 1) == "\n") << t;
        last = pos;
    }
    EXPECT_EQ(text.front(), '\n');
    EXPECT_EQ(count(text, "Debug report: "), 3);
    // The shipped content and texts pass their own release check.
    EXPECT_EQ(count(text, "Problems found: 0\n"), 3) << text.substr(0, 2000);
    EXPECT_EQ(count(text, "\nProblems: 0\n"), 3) << text.substr(text.find("TEXTKEYS"));
    EXPECT_EQ(text.find("PROBLEM FOUND"), std::string::npos);
    for (const auto& lang : {"en", "da", "sv"}) {
        // Equal numbers on both sides mean that each key in the category has an answer and enough
        // letters.
        const auto n = std::to_string(app.contentMaster.at(lang).size());
        EXPECT_NE(text.find("Content: " + n + "/" + n + " (Letter combos: " + n + "/" + n + ")"),
                  std::string::npos)
            << lang;
    }
    // Once only.
    h.app->runtime.advance(5000);
    EXPECT_EQ(h.file("DEBUG.txt"), text);
}

TEST(DebugReport, ASecondStartKeepsOnlyItsOwnReports) {
    Harness h;
    h.releaseBuild = false;
    startGame(h);
    h.app->runtime.advance(500);
    // Puts a line into the existing file that no check would write, so its absence later proves
    // that the old file was dropped and not just added to.
    printToFile(*h.app, "left over from the first run");

    // Without an empty log, the "file removed" line could not be pinned on the second start.
    h.log.clear();
    startGame(h);
    EXPECT_TRUE(h.logged("file removed"));
    // The old file goes during the start itself, half a second before the new report is due.
    EXPECT_FALSE(h.hasFile("DEBUG.txt"));
    h.app->runtime.advance(500);
    const std::string text = h.file("DEBUG.txt");
    EXPECT_EQ(text.find("left over"), std::string::npos);
    EXPECT_EQ(count(text, "Debug report: en"), 1);
}

TEST(DebugReport, AReleaseBuildNeverLoadsTheTools) {
    Harness h;
    h.releaseBuild = true;
    auto& app = startGame(h);
    // Four times the delay of a test build, so a check that had been armed by mistake would have
    // run by now.
    h.app->runtime.advance(2000);
    EXPECT_FALSE(app.moduleLoaded("k_debug"));
    EXPECT_FALSE(app.debugTools);
    EXPECT_FALSE(h.hasFile("DEBUG.txt"));
}

TEST(DebugReport, OneOverLongAnswerInAnOtherwiseGoodCategory) {
    DebugHarness h;
    auto& app = h.startWithFixture();
    h.riddle("en", "k1", good("cat"));
    h.riddle("en", "k2", good("jack-in-the-box"));  // 15 with its hyphens
    // An entry of another category, which must leave no trace in the report for en.
    h.riddle("sv", "k3", good("katt"));
    checkContent(app, "en");

    // The flagged answer is printed as it is stored, its key k2 goes under the missing words, and
    // that makes the one problem counted.
    const std::string expected = "\n" + kDashes + "\nDebug report: en\n" + kUnderscores +
                                 "\n\nCATEGORY: en\n\njack-in-the-box\n******* PROBLEM FOUND *******\n\n"
                                 "Missing words:\nk2\n\n"
                                 "Content: 3/2 (Letter combos: 2/2)\nProblems found: 1\n" +
                                 kUnderscores + "\n\n" + kDashes + "\n";
    EXPECT_EQ(h.report(), expected);
    // The console gets the same text, without the file's last line feed.
    EXPECT_TRUE(h.logged(expected.substr(0, expected.size() - 1)));
}

// An answer passes with 1 to 14 characters once its spaces are dropped. "happy birthday to" has 5
// + 8 + 2 = 15 and is flagged, while "rock n roll band" has 4 + 1 + 4 + 4 = 13 and passes.
// Hyphens, apostrophes and marks stay in the count, and a letter such as æ counts once although it
// takes two bytes.
TEST(DebugReport, AnswerLengthCountsCharactersWithoutSpaces) {
    struct Case {
        const char* word;
        bool flagged;
    } cases[] = {
        {"merry-go-round", false},    // 14, the hyphens count
        {"jack-in-the-box", true},    // 15
        {"rock n roll band", false},  // 13 once the spaces are gone
        {"happy birthday to", true},  // 15 without spaces
        {"don't stop now!", false},   // 13 with the apostrophe and the mark
        {"æøåæøåæøåæøåæø", false},    // 14 letters, 28 bytes
        {"æøåæøåæøåæøåæøå", true},    // 15 letters
        {"", true},                   // empty
        {"   ", true},                // only spaces
    };
    for (const auto& c : cases) {
        // A new harness for each case gives an empty report, so the heading found below belongs to
        // this answer.
        DebugHarness h;
        auto& app = h.startWithFixture();
        h.riddle("da", "k", good(c.word));
        checkContent(app, "da");
        const auto lines = h.reportLines();
        auto heading = std::find(lines.begin(), lines.end(), "CATEGORY: da");
        ASSERT_LE(heading + 3, lines.end());
        // A flagged answer stands, as stored, right under the heading, before the banner.
        if (c.flagged) {
            // heading[1] is the blank line after the heading. For the empty answer heading[2] is
            // an empty line too, and the banner still follows it.
            EXPECT_EQ(heading[2], c.word);
            EXPECT_EQ(heading[3], "******* PROBLEM FOUND *******");
            EXPECT_NE(h.report().find(
                          "Missing words:\nk\n\nContent: 2/1 (Letter combos: 1/1)\nProblems found: 1\n"),
                      std::string::npos)
                << '"' << c.word << '"';
        } else {
            EXPECT_EQ(heading[2], "Content: 1/1 (Letter combos: 1/1)") << '"' << c.word << '"';
            EXPECT_EQ(heading[3], "Problems found: 0");
        }
    }
}

// One entry for each kind of gap, plus two that look suspicious but pass. The problems add up as
// noword 1, noriddle 1, short 1, noletters 1 and orphan 3, which makes 7. Answers are there for 8
// - 2 = 6 keys and letters for 8 - 3 = 5. The banner stands once, although five entries have gaps.
TEST(DebugReport, GapsInEntriesAreListedUnderTheirHeadings) {
    DebugHarness h;
    auto& app = h.startWithFixture();
    RiddleEntry noWord = good("");
    noWord.hasWord = false;
    RiddleEntry noRiddle = good("fish");
    noRiddle.hasRiddle = false;
    RiddleEntry emptyRiddle = good("bird");
    emptyRiddle.riddle = "";
    h.riddle("sv", "ok", good("katt"));
    h.riddle("sv", "noword", noWord);                                     // 1 problem, no length line
    h.riddle("sv", "noriddle", noRiddle);                                 // 1
    h.riddle("sv", "emptyriddle", emptyRiddle);                           // an empty riddle is there
    h.riddle("sv", "short", RiddleEntry{"hus", "Vad?", "abcdefghijkl"});  // 12 bytes: 1
    // Passes because the letters are measured in bytes: 14 bytes are enough, whereas the 12 of the
    // entry above are not. Counted as letters, 7 would fall short as well.
    h.riddle("sv", "wide", RiddleEntry{"hus", "Vad?", "åäöåäöå"});        // 7 letters, 14 bytes
    h.riddle("sv", "noletters", RiddleEntry{"hus", "Vad?", ""});          // 1
    // A key in the master list without an entry is missing its answer, its riddle and its letters
    // at once, so it appears under all three headings.
    app.contentMaster["sv"].push_back("orphan");                          // no entry: 3
    checkContent(app, "sv");

    const std::string expected = "\n" + kDashes + "\nDebug report: sv\n" + kUnderscores +
                                 "\n\nCATEGORY: sv\n\n******* PROBLEM FOUND *******\n\n"
                                 "Missing words:\nnoword\norphan\n\n"
                                 "Missing hints:\nnoriddle\norphan\n\n"
                                 "Words with not enough letters:\nshort\nnoletters\norphan\n\n"
                                 "Content: 6/8 (Letter combos: 5/8)\nProblems found: 7\n" +
                                 kUnderscores + "\n\n" + kDashes + "\n";
    EXPECT_EQ(h.report(), expected);
}

TEST(DebugReport, WithoutALanguageOnlyTheFrameIsWritten) {
    DebugHarness h;
    auto& app = h.startWithFixture();
    // An empty answer would be reported if en were checked, so the bare frame shows that a call
    // without a language looks at no category, even though its title says en.
    h.riddle("en", "k1", good(""));
    checkContent(app, std::nullopt);
    checkContent(app, "de");  // no such category
    EXPECT_EQ(h.report(), "\n" + kDashes + "\nDebug report: en\n" + kUnderscores + "\n\n" + kDashes + "\n" +
                              "\n" + kDashes + "\nDebug report: de\n" + kUnderscores + "\n\n" + kDashes +
                              "\n");
}

TEST(DebugReport, TextKeysMissingFromALanguageAreListedOnItsLine) {
    DebugHarness h;
    auto& app = h.startWithFixture();
    // The report follows the order of this list. A language named here without a table of its own,
    // like de, lacks every key that en has.
    app.languageList = {"en", "da", "sv", "de"};
    app.languages = {
        {"en", {{"a", "A"}, {"b", "B"}, {"c", "C"}}},
        {"da", {{"a", "A"}, {"c", ""}}},                                 // an empty text is there
        {"sv", {{"a", "A"}, {"b", "B"}, {"c", "C"}, {"only_sv", "S"}}},  // extra keys are not reported
    };
    testTextKeys(app);
    const std::string expected = "\n" + kDashes + "\nTEXTKEYS: \n" + kUnderscores + "\n\n" +
                                 "en: \nProblems: 0\n\n\n"
                                 "da: \nProblems: 1\nb, \n\n"
                                 "sv: \nProblems: 0\n\n\n"
                                 "de: \nProblems: 3\na, b, c, \n\n" +
                                 kDashes + "\n";
    EXPECT_EQ(h.report(), expected);
}

// Keys seen so far are carried over from one category to the next. The second a in en is a repeat;
// b in sv and a in da repeat keys of en; c is new and goes unmentioned.
TEST(DebugReport, RepeatedKeysAreReportedWhereTheyComeAgain) {
    DebugHarness h;
    auto& app = h.startWithFixture();
    app.contentMaster = {{"en", {"a", "b", "a"}}, {"sv", {"b", "c"}}, {"da", {"a"}}};
    checkForDoubles(app);
    const std::string expected = "\n" + kDashes + "\nDoubles: \n" + kUnderscores + "\n\n" +
                                 "Category: en\nDOUBLE FOUND: a\n\n"
                                 "Category: sv\nDOUBLE FOUND: b\n\n"
                                 "Category: da\nDOUBLE FOUND: a\n\n" +
                                 kDashes + "\n";
    EXPECT_EQ(h.report(), expected);
}

TEST(DebugReport, PicturesAndCreditsAreCountedPerCategory) {
    DebugHarness h;
    // Has to be set before the start, so that the app runs with resources holding a single
    // picture, the one for k1.
    h.resourceDir = (h.root / "resources").string();
    std::filesystem::create_directories(h.resourceDir + "/content/en");
    std::filesystem::copy_file(std::string(RIDDLE_SOURCE_DIR) + "/assets/images/bgr.png",
                               h.resourceDir + "/content/en/k1.png");
    auto& app = h.startWithFixture();
    app.options.categories = {"en", "sv"};
    app.contentMaster = {{"en", {"k1", "k2"}}, {"sv", {"k3"}}};
    auto& credits = debugTools(app).contentCredits;
    // The credits report counts keys, not single credits. k1 is complete; k2 fails because its
    // first credit has no site, and the complete second one does not make up for it; k3 has no
    // credits at all. That gives 1/2 for en and 0/1 for sv.
    credits["k1"] = {PictureCredit{"Mira Holt", "photos.example"}};
    credits["k2"] = {PictureCredit{"Jonas Brink", std::nullopt}, PictureCredit{"Ada Lund", "stills.example"}};

    const auto onStage = app.runtime.stage().children().size();
    checkImages(app);
    EXPECT_TRUE(h.logged("Checking file: k2 - 1"));
    EXPECT_EQ(app.runtime.stage().children().size(), onStage) << "a found picture is removed again";
    checkCredits(app);

    const std::string images = "\n" + kDashes + "\nImage report: \n" + kUnderscores + "\n\n" +
                               "Category: en\n1/2 files found!\nMissing:\nk2_1, \n\n"
                               "Category: sv\n0/1 files found!\nMissing:\nk3_1, \n\n" +
                               kDashes + "\n";
    const std::string creditReport = "\n" + kDashes + "\nCredits: \n" + kUnderscores + "\n\n" +
                                     "Category: en\n1/2 files found!\nMissing:\nk2_1, \n\n"
                                     "Category: sv\n0/1 files found!\nMissing:\nk3_1, \n\n" +
                                     kDashes + "\n";
    EXPECT_EQ(h.report(), images + creditReport);
    // The report belongs in the documents directory, even with a resource directory set by hand.
    EXPECT_FALSE(std::filesystem::exists(h.resourceDir + "/DEBUG.txt"));
}

}  // namespace
}  // namespace riddle::test
