#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// UTF-8 helpers. Invalid input never fails: every byte that does not start a valid
// sequence counts as one character and comes out as U+FFFD.

bool utf8Valid(std::string_view s);
// `s` with every invalid byte replaced by U+FFFD.
std::string utf8Sanitize(std::string_view s);
std::size_t utf8Length(std::string_view s);
// Characters [first, first + count), 0-based; clipped to the text.
std::string utf8Sub(std::string_view s, std::size_t first, std::size_t count = std::string::npos);
// One entry per character.
std::vector<std::string> utf8Chars(std::string_view s);
// Upper/lower case by the Unicode simple case mapping ("æøåäöé" -> "ÆØÅÄÖÉ").
std::string utf8Upper(std::string_view s);
std::string utf8Lower(std::string_view s);

}  // namespace engine
