/*
 * Checks the generators that write content and credit tables as text into the debug report, the
 * built-in lists that feed them, and the invisible screenshot area. The filler letters in
 * generated entries are drawn at random, so withoutLetters first checks each drawn string against
 * its language's bag and then puts a fixed "L" in its place. After that the whole text can be
 * compared exactly. The generator tests start a fixture app, call a generator and read the report,
 * and where it matters the log as well.
 */
#include <gtest/gtest.h>

#include <map>
#include <regex>

#include "engine/render/screenshot.h"
#include "engine/system/utf8.h"
#include "tests/devtools/debug_fixture.h"

namespace riddle::test {
namespace {

// Replaces every drawn filler string by "L" after checking that it is 20 letters of the
// language's bag, so the rest of a generated text can be compared exactly.
std::string withoutLetters(const std::string& text, const std::string& language) {
    // The optional space lets one pattern take both spellings in use, "letters = " in the skeleton
    // entries and "letters= " in the imported ones. Group 1 keeps the spelling found, so the
    // comparison still notices a change of it.
    static const std::regex letters(R"re((letters ?= )"([^"]*)")re");
    std::string out;
    auto begin = std::sregex_iterator(text.begin(), text.end(), letters);
    std::size_t last = 0;
    for (auto it = begin; it != std::sregex_iterator(); ++it) {
        const std::string drawn = (*it)[2];
        EXPECT_EQ(engine::utf8Length(drawn), 20u) << drawn;
        std::map<std::string, int> n;
        // Counted by character and not by byte, so that å or ø is looked up as one letter.
        for (const auto& c : engine::utf8Chars(drawn)) ++n[c];
        for (const auto& [letter, k] : n) {
            int weight = 0;
            for (const auto& w : letterWeights(language))
                if (w.letter == letter) weight = w.weight;
            // Letters are drawn without being put back, so none can come up more often than its
            // weight. A letter foreign to the language keeps weight 0 and fails here.
            EXPECT_LE(k, weight) << letter << " in " << drawn;
        }
        // Copies the text since the last match unchanged, then the marker; last moves to the end
        // of the match. What follows the final match is added on return, and a text without
        // matches comes back whole.
        out += text.substr(last, it->position() - last) + (*it)[1].str() + "\"L\"";
        last = it->position() + it->length();
    }
    return out + text.substr(last);
}

// An entry as the skeleton and parallel-list generators write it, with the drawn letters already
// replaced. Imported lines are laid out differently and spell out their expected text themselves.
std::string entryA(const std::string& key, const std::string& word) {
    return "\t" + key + " = {\n\t\tword = \"" + word + "\",\n\t\tletters = \"L\",\n\t},\n\n";
}

// Looks inside the log lines, because a line with randomly drawn letters cannot be known in full
// beforehand.
bool loggedPart(const Harness& h, const std::string& part) {
    for (const auto& l : h.log)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

TEST(Generators, SkeletonEntriesForEveryCategoryUnderOneHeadingFileOnly) {
    DebugHarness h;
    auto& app = h.startWithFixture();
    // A skeleton entry uses its key as the answer too. The empty da list still gets its comment
    // line, and the language passed in decides the table name and the letters, not which
    // categories are listed.
    app.contentMaster = {{"en", {"no1", "new_2"}}, {"sv", {"no3"}}, {"da", {}}};
    generateContentFile(app, "da");
    EXPECT_EQ(withoutLetters(h.report(), "da"), "\ncontentNames[\"da\"] = {\n\n\t-- EN\n" +
                                                    entryA("no1", "no1") + entryA("new_2", "new_2") +
                                                    "\t-- SV\n" + entryA("no3", "no3") + "\t-- DA\n}\n");
    // The skeleton goes to the file alone; the two list generators below write to the log too.
    EXPECT_FALSE(loggedPart(h, "contentNames"));
}

TEST(Generators, ParallelListsGiveAnEntryWhereBothListsHoldAValue) {
    DebugHarness h;
    auto& app = h.startWithFixture();
    // The third key has no title beside it, so ninewinters gets no entry.
    generateContentFileLang222(app, "en", {"lanternharbour", "thelastferry", "ninewinters"},
                               {"lantern harbour", "the last ferry"});
    const std::string expected = "\ncontentNames[\"en\"] = {\n\n" +
                                 entryA("lanternharbour", "lantern harbour") +
                                 entryA("thelastferry", "the last ferry") + "}\n";
    EXPECT_EQ(withoutLetters(h.report(), "en"), expected);
    EXPECT_TRUE(loggedPart(h, "contentNames[\"en\"]"));

    h.log.clear();
    // Without a language the table name is a placeholder to be filled in by hand, and empty lists
    // leave just the frame.
    generateContentFileLang222(app, std::nullopt, {}, {});
    EXPECT_TRUE(h.logged("\ncontentNames[\"INSERTLANGUAGEHERE\"] = {\n\n}"));
}

// Fields are split at tabs into key, answer and riddle, and further ones follow the riddle as
// extra quoted strings. A missing riddle becomes an empty string, as for new_0. Triple brackets
// are dropped and their contents kept. At most eight tabs split, so the last case has nine fields
// and the ninth is "9", a tab and "10".
TEST(Generators, ImportLinesBecomeEntriesWithTheirFieldsFramed) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::string expected;
    } cases[] = {
        {"no lines", {}, "\ncontentNames[\"sv\"] = {\n\n\n}\n"},
        {"a fourth field and bracketed text",
         {"new_2\tice cream\t[[[I am cold]]] and sweet.\t[[[extra clue]]]"},
         "\ncontentNames[\"sv\"] = {\n\nnew_2 = {\n      word = \"ice cream\",\n"
         "      riddle = \"I am cold and sweet.\", \"extra clue\",\n      letters= \"L\"},\n\n}\n"},
        {"tabs past the eighth stay in the last field",
         {"k\ta\tr\t4\t5\t6\t7\t8\t9\t10"},
         "\ncontentNames[\"sv\"] = {\n\nk = {\n      word = \"a\",\n"
         "      riddle = \"r\", \"4\", \"5\", \"6\", \"7\", \"8\", \"9\t10\",\n      letters= "
         "\"L\"},\n\n}\n"},
        {"two lines, nothing escaped",
         {"new_1\tkey\tI \"open\" doors.", "new_0\tx"},
         "\ncontentNames[\"sv\"] = {\n\nnew_1 = {\n      word = \"key\",\n      riddle = \"I \"open\" "
         "doors.\",\n"
         "      letters= \"L\"},\nnew_0 = {\n      word = \"x\",\n      riddle = \"\",\n      letters= "
         "\"L\"},\n\n}\n"},
    };
    for (const auto& c : cases) {
        DebugHarness h;
        auto& app = h.startWithFixture();
        generateContentFileLang(app, "sv", c.lines);
        EXPECT_EQ(withoutLetters(h.report(), "sv"), c.expected) << c.name;
        // back() on an empty log would be undefined, so the test case stops here if nothing was
        // logged.
        ASSERT_FALSE(h.log.empty());
        // The logged text lacks the file's last line feed, which is added back for the comparison.
        EXPECT_EQ(withoutLetters(h.log.back(), "sv") + "\n", c.expected) << c.name;
    }
}

TEST(Generators, CreditEntriesFromTheModulesOwnCredits) {
    DebugHarness h;
    auto& app = h.startWithFixture();
    generateCreditsFile(app);
    const auto lines = h.reportLines();
    const auto& credits = debug_data::pictureCredits();
    // Empty first line, the frame's three opening lines and blank, the entries, the closing rule.
    ASSERT_EQ(lines.size(), 5 + credits.size() + 1);
    EXPECT_EQ(lines[1], kDashes);
    EXPECT_EQ(lines[2], "CREDITS FILE: ");
    EXPECT_EQ(lines[3], kUnderscores);
    // One line for each key, with its fields after the key taken in pairs of name and site and
    // numbered from 1. Four pairs and the key make the nine fields that the next test asks of each
    // credits line.
    EXPECT_EQ(
        lines[5],
        "lanternharbour = { [1] = { name = 'Mira Holt', site = 'photos.example' },   [2] = { name = 'Jonas "
        "Brink', "
        "site = 'photos.example' },   [3] = { name = 'Ada Lund', site = 'photos.example' },   [4] = { name = "
        "'Pelle Sandberg', site = 'photos.example' },},");
    EXPECT_EQ(lines.back(), kDashes);
}

TEST(Generators, ThePrivateListsHaveTheFormsTheGeneratorsTake) {
    // Splits at each tab and keeps empty fields. The list starts with one field, so f[0] exists
    // even for an empty line.
    auto fields = [](const std::string& line) {
        std::vector<std::string> f(1);
        for (char c : line) {
            if (c == '\t')
                f.emplace_back();
            else
                f.back().push_back(c);
        }
        return f;
    };
    const auto& keys = debug_data::filmKeys();
    const auto& titles = debug_data::filmTitles();
    // The loop below uses one index for all three lists, so their sizes must agree before it runs.
    ASSERT_EQ(keys.size(), titles.size());
    EXPECT_EQ(keys.size(), 150u);
    ASSERT_EQ(debug_data::pictureCredits().size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        std::string bare;
        for (char c : titles[i])
            if (c != ' ') bare += c;
        // A key is its title without the spaces: "lantern harbour" gives "lanternharbour".
        EXPECT_EQ(keys[i], bare);
        const auto f = fields(debug_data::pictureCredits()[i]);
        EXPECT_EQ(f.size(), 9u);
        EXPECT_EQ(f[0], keys[i]);
    }
    const auto& first = debug_data::celebrityLines("en");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.size(), 50u);
    EXPECT_EQ(debug_data::celebrityLanguages().size(), 8u);
    for (const auto& lang : debug_data::celebrityLanguages()) {
        const auto& list = debug_data::celebrityLines(lang);
        ASSERT_EQ(list.size(), first.size()) << lang;
        for (std::size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(fields(list[i]).size(), 4u) << lang << " " << list[i];
            // Lines match by position across the languages: line i has the same key in each, and
            // just the other fields may differ.
            EXPECT_EQ(fields(list[i])[0], fields(first[i])[0]) << lang;
        }
    }
    for (const auto& lang : {"en", "sv", "da"}) {
        const auto& list = debug_data::riddleLines(lang);
        ASSERT_FALSE(list.empty()) << lang;
        int previous = 0;
        for (const auto& line : list) {
            const auto f = fields(line);
            ASSERT_EQ(f.size(), 3u) << line;
            // The number is read from the fifth character on, so the prefix has to be certain
            // first.
            ASSERT_EQ(f[0].rfind("new_", 0), 0u) << line;
            const int n = std::stoi(f[0].substr(4));
            // Zero stands for "no line read yet". From the second line on, each number must be one
            // less than the one before, so a gap, a repeat or a wrong order fails.
            if (previous) {
                EXPECT_EQ(n, previous - 1) << line;
            }
            previous = n;
        }
        // The sv and da lists run all the way down to new_1. Starting from 73 and 70, they
        // therefore hold 73 and 70 lines; where the en list ends is left open.
        if (std::string(lang) != "en") {
            EXPECT_EQ(previous, 1) << lang;
        }
    }
    EXPECT_EQ(fields(debug_data::riddleLines("en").front())[0], "new_397");
    EXPECT_EQ(fields(debug_data::riddleLines("sv").front())[0], "new_73");
    EXPECT_EQ(fields(debug_data::riddleLines("da").front())[0], "new_70");

    // The module's own lists run through the generators they were made for.
    DebugHarness h;
    auto& app = h.startWithFixture();
    generateContentFileLang(app, "da", debug_data::celebrityLines("da"));
    generateContentFileLang(app, "sv", debug_data::riddleLines("sv"));
    generateContentFileLang222(app, "en", keys, titles);
    const std::string text = h.report();
    EXPECT_EQ(text.find("[["), std::string::npos);
    EXPECT_EQ(text.find("]]"), std::string::npos);
    // The opening line of each generated table also ends in " = {", which is why the three calls
    // add 3 to the number of entries.
    int entries = 0;
    for (auto at = text.find(" = {\n"); at != std::string::npos; at = text.find(" = {\n", at + 1)) ++entries;
    EXPECT_EQ(entries, static_cast<int>(3 + debug_data::celebrityLines("da").size() +
                                        debug_data::riddleLines("sv").size() + keys.size()));
}

TEST(Generators, TheScreenshotAreaSavesTheScreenIntoTheDocuments) {
    DebugHarness h;
    auto& app = h.startWithFixture();
    auto area = createScreenShotButton(app);
    ASSERT_TRUE(area);
    // Not drawn, yet still open to touches, which an invisible object needs to be told explicitly.
    EXPECT_FALSE(area->isVisible);
    EXPECT_TRUE(area->isHitTestable);
    const auto b = area->contentBounds();
    EXPECT_DOUBLE_EQ(b.width(), 100);
    EXPECT_DOUBLE_EQ(b.height(), 50);
    EXPECT_DOUBLE_EQ(b.centerX(), 160);
    EXPECT_DOUBLE_EQ(b.yMin, 0);
    const auto onStage = app.runtime.stage().children().size();

    // The area spans x 110 to 210 and y 0 to 50, so this tap falls below it while the touch at y
    // 20 falls inside.
    h.tapAt(160, 100);
    EXPECT_FALSE(h.hasFile("screenshots/screenshot_1.png"));

    app.runtime.touch(engine::TouchPhase::Began, 160, 20);
    EXPECT_FALSE(h.hasFile("screenshots/screenshot_1.png")) << "saved when the touch ends";
    app.runtime.touch(engine::TouchPhase::Ended, 160, 20);
    ASSERT_TRUE(h.hasFile("screenshots/screenshot_1.png"));
    auto picture = engine::loadPicture((h.documents / "screenshots/screenshot_1.png").string());
    ASSERT_TRUE(picture);
    // The saved picture has the width of the device's screen in pixels, not in the content units
    // used for the touches.
    EXPECT_EQ(picture->width, app.runtime.profile().pixelWidth);
    EXPECT_EQ(app.runtime.stage().children().size(), onStage);
}

}  // namespace
}  // namespace riddle::test
