/*
 * Guards the JSON library with limits and turns its exceptions into return values. Text passes a
 * byte count, then the flat bracket scan, and then the parser; the first check that fails ends the
 * call with a message. Writing goes the other way through one guarded dump.
 */
#include "engine/files/json.h"

#include <exception>

namespace engine {

// Brackets are counted without being matched, so "[}" counts as one level and is left for the
// parser to reject. For "[[1],{}]" the result is 2; with limit 1 the second '[' already returns 2.
int jsonDepth(std::string_view text, int limit) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case '[':
            case '{':
                if (++depth > deepest) {
                    deepest = depth;
                    if (deepest > limit) return limit + 1;
                }
                break;
            case ']':
            case '}':
                // A stray closer leaves the depth at 0, so openers after it still count in full.
                if (depth > 0) --depth;
                break;
            default:
                break;
        }
    }
    return deepest;
}

std::optional<nlohmann::json> parseJson(std::string_view text, const JsonLimits& limits, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<nlohmann::json> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (text.size() > limits.maxBytes)
        return fail("JSON text of " + std::to_string(text.size()) + " bytes exceeds the limit of " +
                    std::to_string(limits.maxBytes));
    if (jsonDepth(text, limits.maxDepth) > limits.maxDepth)
        return fail("JSON text nested deeper than " + std::to_string(limits.maxDepth) + " levels");
    try {
        // Initialised with '=' because braces could wrap the parsed value in a one-element array.
        nlohmann::json value =
            nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/true);
        return value;
    } catch (const nlohmann::json::parse_error& e) {
        return fail(std::string("invalid JSON: ") + e.what());
    } catch (const std::exception& e) {
        return fail(std::string("JSON decoding failed: ") + e.what());
    } catch (...) {
        return fail("JSON decoding failed");
    }
}

std::string toJson(const nlohmann::json& value, int indent) {
    try {
        return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
    } catch (...) {
        // An empty string marks failure, since every dumped value has at least one character.
        return {};
    }
}

}  // namespace engine
