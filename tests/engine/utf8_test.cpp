/*
 * Checks that the text helpers count, cut and change case by whole characters instead of bytes,
 * and that malformed input always leaves them as valid UTF-8.
 */
#include "engine/system/utf8.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

const std::string kReplacement = "\xEF\xBF\xBD";

TEST(Utf8Test, UpperCaseCoversTheNordicLetters) {
    EXPECT_EQ(utf8Upper("æøåäöé"), "ÆØÅÄÖÉ");
    EXPECT_EQ(utf8Upper("blåbærgrød"), "BLÅBÆRGRØD");
    EXPECT_EQ(utf8Lower("ÆØÅ"), "æøå");
    EXPECT_EQ(utf8Upper(""), "");
}

TEST(Utf8Test, CountsAndCutsByCharacters) {
    EXPECT_EQ(utf8Length("smørrebrød"), 10u);
    EXPECT_EQ(utf8Sub("smørrebrød", 2, 3), "ørr");
    // Positions count from 0, and without a length the cut runs to the end: character 7 is the
    // second-last r.
    EXPECT_EQ(utf8Sub("smørrebrød", 7), "rød");
    EXPECT_EQ(utf8Sub("æ", 5, 2), "");
    EXPECT_EQ(utf8Chars("hæj"), (std::vector<std::string>{"h", "æ", "j"}));
}

TEST(Utf8Test, InvalidInputIsReplacedNeverTrusted) {
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"stray continuation",
         "a\x80"
         "b"},
        {"truncated sequence", "a\xc3"},
        {"overlong slash", "\xc0\xaf"},
        {"surrogate", "\xed\xa0\x80"},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(utf8Valid(c.text));
        std::string clean = utf8Sanitize(c.text);
        EXPECT_TRUE(utf8Valid(clean));
        EXPECT_NE(clean.find(kReplacement), std::string::npos);
        // Counting and splitting must agree on broken text too, or a loop up to the length would
        // overrun the pieces.
        EXPECT_EQ(utf8Length(c.text), utf8Chars(c.text).size());
        EXPECT_TRUE(utf8Valid(utf8Upper(c.text)));
        EXPECT_TRUE(utf8Valid(utf8Sub(c.text, 0, 2)));
    }
    // The literal is split because \x80b would be read as one hex escape.
    EXPECT_EQ(utf8Sanitize("a\x80"
                           "b"),
              "a" + kReplacement + "b");
    EXPECT_EQ(utf8Length("a\xc3"), 2u);
    EXPECT_TRUE(utf8Valid("plain ascii and æøå"));
}

}  // namespace
