/*
 * Tests the weighted letter bags and the random draws made from them. A bag holds each letter as
 * many times as its weight, and a draw takes letters out without putting them back, so the weights
 * are upper limits for any draw and exact counts for a draw of the whole bag. The tests rely on
 * this to check random output without knowing the order. The seed comes from the harness clock, in
 * seconds, and a call counter varies the draws made within one second.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/system/utf8.h"
#include "tests/devtools/debug_fixture.h"

namespace riddle::test {
namespace {

std::map<std::string, int> tally(const std::string& letters) {
    std::map<std::string, int> n;
    for (const auto& c : engine::utf8Chars(letters)) ++n[c];
    return n;
}

// A letter missing from the table counts as weight 0, so a draw containing it fails any limit
// check.
int weightOf(const std::string& language, const std::string& letter) {
    for (const auto& w : letterWeights(language))
        if (w.letter == letter) return w.weight;
    return 0;
}

TEST(LetterBags, EveryLanguageHoldsTheAlphabetAndItsBagSize) {
    // Each size is the sum of the language's weights.
    const std::map<std::string, int> sizes = {{"en", 100}, {"fr", 103}, {"nl", 101}, {"pt", 102},
                                              {"it", 104}, {"es", 103}, {"de", 104}, {"da", 99},
                                              {"no", 101}, {"sv", 102}};
    ASSERT_EQ(letterBagLanguages().size(), sizes.size());
    for (const auto& lang : letterBagLanguages()) {
        ASSERT_TRUE(sizes.count(lang)) << lang;
        EXPECT_EQ(letterBag(lang).size(), static_cast<std::size_t>(sizes.at(lang))) << lang;
        const auto& table = letterWeights(lang);
        ASSERT_GE(table.size(), 26u) << lang;
        // The first 26 rows must be a to z in order; a language's extra letters come after them.
        // The size check above keeps the index within the table.
        for (int i = 0; i < 26; ++i)
            EXPECT_EQ(table[i].letter, std::string(1, static_cast<char>('a' + i))) << lang;
    }
    EXPECT_EQ(weightOf("en", "t"), 16);
    EXPECT_EQ(weightOf("en", "e"), 2);
    EXPECT_EQ(weightOf("sv", "å"), 2);
    EXPECT_EQ(weightOf("fr", "œ"), 1);
    EXPECT_TRUE(letterWeights("xx").empty());
}

TEST(LetterBags, AWholeBagDrawHoldsEachLetterAsOftenAsItsWeight) {
    DebugHarness h;
    auto& app = h.startWithFixture();
    for (const auto& lang : letterBagLanguages()) {
        const int size = static_cast<int>(letterBag(lang).size());
        // Exactly the bag, and a larger count gives no more than the bag.
        for (int count : {size, size + 50}) {
            const auto got = tally(getRandomLetters(app, count, lang));
            std::map<std::string, int> want;
            for (const auto& w : letterWeights(lang))
                if (w.weight > 0) want[w.letter] = w.weight;
            EXPECT_EQ(got, want) << lang << " " << count;
        }
    }
}

TEST(LetterBags, DrawsKeepToTheirLanguage) {
    DebugHarness h;
    auto& app = h.startWithFixture();
    for (int i = 0; i < 60; ++i) {
        h.clock += 1;  // a new second, so each draw starts from a new seed
        const std::string en = getRandomLetters(app, "en");
        const std::string da = getRandomLetters(app, "da");
        const std::string sv = getRandomLetters(app, "sv");
        EXPECT_EQ(engine::utf8Length(en), 20u);
        EXPECT_EQ(engine::utf8Length(da), 20u);
        EXPECT_EQ(engine::utf8Length(sv), 20u);
        // These letters have no place in the en bag, nor w in the da bag, so they may not turn up
        // in any draw.
        for (const char* never : {"q", "x", "z"}) EXPECT_EQ(en.find(never), std::string::npos) << en;
        EXPECT_EQ(da.find('w'), std::string::npos) << da;
        auto t = tally(sv);
        for (const char* rare : {"å", "ä", "ö"}) EXPECT_LE(t[rare], 2) << sv;
        for (const auto& [letter, n] : tally(da)) EXPECT_LE(n, weightOf("da", letter)) << da;
    }
}

TEST(LetterBags, DrawsWithinOneSecondDifferOnlyByTheirShuffleCount) {
    DebugHarness h;
    auto& app = h.startWithFixture();
    EXPECT_EQ(debugTools(app).callCounter, 1);
    std::set<std::string> seen;
    // The clock stands still here, so all 400 draws share one seed and differ just in how often
    // the bag is shuffled. At most 20 different results come out, while the counter goes up by one
    // per draw, from 1 to 401.
    for (int i = 0; i < 400; ++i) seen.insert(getRandomLetters(app, 20, "en"));
    EXPECT_EQ(debugTools(app).callCounter, 401);
    EXPECT_LE(seen.size(), 20u);
    EXPECT_GT(seen.size(), 1u);
}

TEST(LetterBags, OddRequestsStillGiveLetters) {
    DebugHarness h;
    auto& app = h.startWithFixture();
    EXPECT_EQ(getRandomLetters(app, 0, "en"), "");
    EXPECT_EQ(getRandomLetters(app, -3, "en"), "");
    // A language without weights draws English letters.
    const auto t = tally(getRandomLetters(app, 100, "xx"));
    EXPECT_EQ(t.at("t"), 16);
    EXPECT_EQ(t.count("å"), 0u);
}

}  // namespace
}  // namespace riddle::test
