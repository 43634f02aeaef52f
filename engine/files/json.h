#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Bounds for text that comes from outside (server files, caches, payloads).
struct JsonLimits {
    std::size_t maxBytes = 8u * 1024u * 1024u;
    int maxDepth = 64;
};

// Never throws. Refuses text over the limits before the parser sees it (the depth is
// counted by a flat scan, so a very deep text costs no recursion), and any invalid text,
// including invalid UTF-8 inside strings. On failure `error`, when given, says why.
[[nodiscard]] std::optional<nlohmann::json> parseJson(std::string_view text, const JsonLimits& limits = {},
                                                      std::string* error = nullptr);

// Never throws; invalid UTF-8 in strings is written as U+FFFD. indent < 0: compact.
std::string toJson(const nlohmann::json& value, int indent = -1);

// Greatest nesting of arrays and objects in `text`, strings skipped; stops counting as
// soon as `limit` is passed and returns limit + 1.
int jsonDepth(std::string_view text, int limit);

}  // namespace engine
