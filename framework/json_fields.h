#pragma once

// The one set of readers for loose JSON fields (settings, server files, ad configs, payloads).
// They never throw. A number given as text means the same everywhere: the whole text, blanks
// around it allowed, reads as one finite decimal number (a leading '+' allowed).

#include <cstddef>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace riddle::json_fields {

// The member `key` of `obj`; nothing when `obj` is no object, or the member is absent or null.
const nlohmann::json* member(const nlohmann::json& obj, std::string_view key);

// A string value not over `maxBytes`; nothing for anything else.
std::optional<std::string> text(const nlohmann::json* v,
                                std::size_t maxBytes = std::numeric_limits<std::size_t>::max());
// The string member, or "" (a number is no text).
std::string textOr(const nlohmann::json& obj, std::string_view key);
// The string member, or a number member written as JSON writes it ("5", "2.5"); "" otherwise.
std::string textOrNumber(const nlohmann::json& obj, std::string_view key);

// A finite number, or a text that reads wholly as one; nothing otherwise.
std::optional<double> number(const nlohmann::json* v);
inline std::optional<double> number(const nlohmann::json& obj, std::string_view key) {
    return number(member(obj, key));
}

// The member is the boolean true.
bool isTrue(const nlohmann::json& obj, std::string_view key);
// The member is present and neither false nor null.
bool isSet(const nlohmann::json& obj, std::string_view key);

}  // namespace riddle::json_fields
