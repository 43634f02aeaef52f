/*
 * Checks the wrapper that parses and writes JSON: bad input gives an empty result with a reason,
 * the caller sets limits on depth and size, and writing copes with strings that aren't valid
 * UTF-8.
 */
#include "engine/files/json.h"

#include <gtest/gtest.h>

using engine::JsonLimits;
using engine::parseJson;

namespace {

TEST(JsonTest, DecodesValidText) {
    auto v = parseJson(R"({"a": [1, 2, {"b": "æø"}], "c": true})");
    ASSERT_TRUE(v);
    EXPECT_EQ((*v)["a"][2]["b"], "æø");
    EXPECT_TRUE(parseJson("{}")->is_object());
}

TEST(JsonTest, RefusesBadTextWithAReason) {
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"empty", ""},
        {"unterminated", "{"},
        {"trailing junk", "{} x"},
        {"invalid UTF-8 in a string", "\"\xc3\x28\""},
        {"raw surrogate bytes", "[\"\xed\xa0\x80\"]"},
        {"100 000 levels deep", std::string(100000, '[') + std::string(100000, ']')},
        {"deep objects",
         [] {
             // These objects are opened and never closed. Nesting this deep could exhaust the
             // stack of a parser that recurses without a bound, so a crash here is the failure to
             // look for.
             std::string s;
             for (int i = 0; i < 100000; ++i) s += "{\"a\":";
             return s;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(parseJson(c.text, {}, &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(JsonTest, LimitsAreTheCallers) {
    JsonLimits limits;
    limits.maxDepth = 2;
    // Two levels are exactly the limit and pass; the third is refused.
    EXPECT_TRUE(parseJson("[[1]]", limits));
    EXPECT_FALSE(parseJson("[[[1]]]", limits));
    EXPECT_TRUE(parseJson(R"(["[[[[[[", "{{{{"])", limits)) << "brackets inside strings do not count";
    EXPECT_TRUE(parseJson(R"(["\"[[["])", limits)) << "escaped quotes do not end a string";

    limits = {};
    limits.maxBytes = 10;
    std::string error;
    // Twelve bytes against a limit of ten. The text would otherwise be valid JSON, so only its
    // size can be the reason.
    EXPECT_FALSE(parseJson(std::string(11, ' ') + "1", limits, &error));
    EXPECT_NE(error.find("exceeds"), std::string::npos);
}

TEST(JsonTest, EncodesAndNeverThrowsOnBadUtf8) {
    nlohmann::json v = {{"k", "v"}, {"n", 3}};
    EXPECT_EQ(engine::toJson(v), R"({"k":"v","n":3})");
    // The stray byte is replaced by U+FFFD, which is EF BF BD in UTF-8.
    EXPECT_EQ(engine::toJson(nlohmann::json("bad\xff")), "\"bad\xEF\xBF\xBD\"");
    EXPECT_EQ(*parseJson(engine::toJson(v, 2)), v);
}

}  // namespace
