/*
 * Checks the pull-style JSON reader against nlohmann::json, which serves as the reference for what
 * counts as valid text. The helper walks a document of unknown shape by peeking at the next
 * character and calling the matching read function, going down into objects and arrays through
 * callbacks. One test compares the verdicts over a long list of good and broken texts; the other
 * checks decoded strings and the exact error messages with their byte positions.
 */
#include "engine/files/json_reader.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine::test {
namespace {

using namespace std::string_literals;

// Reads any text with the reader, keeping every string it meets, and says whether it was
// accepted.
bool readsAll(const std::string& text, std::vector<std::string>* strings = nullptr, int depth = 8) {
    JsonReader r(text, depth);
    std::string s;
    // A lambda can't name itself, so it takes itself as an argument to recurse. A false from any
    // level is passed up through the enclosing callbacks and ends the walk.
    auto value = [&](auto& self) -> bool {
        switch (r.peek()) {
            case '"':
                if (!r.string(&s)) return false;
                // One buffer serves every nesting level, so the string is copied out before the
                // next read overwrites it.
                if (strings) strings->push_back(s);
                return true;
            case '{':
                return r.object([&](const std::string& key) {
                    if (strings) strings->push_back(key);
                    return self(self);
                });
            case '[':
                return r.array([&] { return self(self); });
            default:
                return r.skip();
        }
    };
    // finish() is what refuses text left over after a complete value, as in {"a": 1}{}; it is
    // skipped when the value itself failed.
    const bool ok = value(value) && r.finish();
    // An error message must be there exactly when the text was refused, for each text that passes
    // through here.
    EXPECT_EQ(ok, r.error().empty()) << text;
    return ok;
}

TEST(JsonReader, AcceptsExactlyWhatTheJsonLibraryAccepts) {
    const std::vector<std::string> texts = {
        R"({})",
        R"({"a": {"b": "c", "d": [1, -2.5e3, true, false, null]}})",
        " \t\r\n{ } \n",
        "\xEF\xBB\xBF{\"a\": 1}",
        "\xEF\xBB{}",
        R"({"a": 1,})",
        R"({"a" 1})",
        R"({a: 1})",
        R"({"a": 1} x)",
        R"({"a": 1}{})",
        R"({"a": [1,]})",
        R"([1, 2])",
        R"("text")",
        "",
        "   ",
        R"({"a": )",
        R"({"a": "b)",
        "{\"a\": \"tab\there\"}",
        "{\"a\": \"nul\0\"}"s,
        R"({"a": "\u00e6\u2603\ud83d\ude00"})",
        R"({"a": "\ud83d"})",
        R"({"a": "\ud83dx"})",
        R"({"a": "\ude00"})",
        R"({"a": "\ud83d\u0041"})",
        R"({"a": "\u12G4"})",
        R"({"a": "\x"})",
        R"({"a": "\'"})",
        R"({"a": "\/\b\f\n\r\t\"\\"})",
        "{\"a\": \"\xC3\xA6\xE2\x98\x83\xF0\x9F\x98\x80\"}",
        "{\"a\": \"\xC0\xAF\"}",
        "{\"a\": \"\xE0\x80\xAF\"}",
        "{\"a\": \"\xED\xA0\x80\"}",
        "{\"a\": \"\xF4\x90\x80\x80\"}",
        "{\"a\": \"\xF5\x80\x80\x80\"}",
        "{\"a\": \"\xC3\"}",
        "{\"a\": \"\xE2\x98\"}",
        "{\"a\": \"\x80\"}",
        "{\"a\": \"\xFF\"}",
        R"({"a": 01})",
        R"({"a": -})",
        R"({"a": 1.})",
        R"({"a": .5})",
        R"({"a": 1e})",
        R"({"a": 1e+})",
        R"({"a": +1})",
        R"({"a": 1E-5})",
        R"({"a": 1e400})",
        R"({"a": -1e400})",
        R"({"a": 1e-400})",
        R"({"a": 123456789012345678901234567890})",
        "{\"a\": " + std::string(400, '9') + "}",
        R"({"a": tru})",
        R"({"a": nulls})",
        R"({"a": NaN})",
        R"({"a": Infinity})",
        "{\"a\": [[[[[[[1]]]]]]]}",
        "{\"a\": [[[[[[[[1]]]]]]]]}",
    };
    // The last two texts sit on either side of the default bound of 8: an object around seven
    // arrays is 8 levels and passes, around eight arrays it is 9 and is refused.
    for (const auto& text : texts) {
        // Deeper than the reader's bound is refused even where the library takes it.
        const bool tooDeep = text.find("[[[[[[[[") != std::string::npos;
        EXPECT_EQ(readsAll(text), nlohmann::json::accept(text) && !tooDeep) << text;
    }
}

TEST(JsonReader, DecodesEscapesAndSaysWhereATextBreaks) {
    std::vector<std::string> strings;
    ASSERT_TRUE(readsAll(R"({"w\u006frd": "a\"b\\c\/\n\u00e6\ud83d\ude00 ", "x": ["\u2603"]})", &strings));
    EXPECT_EQ(strings,
              (std::vector<std::string>{"word", "a\"b\\c/\n\xC3\xA6\xF0\x9F\x98\x80 ", "x", "\xE2\x98\x83"}));

    // The text is 20 bytes long, counted from 0, so byte 20 is the position just past its end,
    // where the closing quote was due.
    JsonReader truncated(R"({"no1": {"word": "pi)");
    EXPECT_FALSE(truncated.skip());
    EXPECT_EQ(truncated.error(), "unexpected end, expected '\"' at byte 20");
    // With a bound of 2 the third bracket, at offset 2, is the one refused.
    JsonReader deep("[[[1]]]", 2);
    EXPECT_FALSE(deep.skip());
    EXPECT_EQ(deep.error(), "expected no deeper nesting at byte 2");
}

}  // namespace
}  // namespace engine::test
