/*
 * Decodes UTF-8 text through utf8proc and builds checks, counts, slices and case changes on it.
 * The functions here all run through forEachChar, which hands a callback each codepoint, its
 * source bytes and whether they were valid, until the callback returns false. Rewriting functions
 * encode codepoints again through append; slicing and splitting copy valid bytes as they are.
 */
#include "engine/system/utf8.h"

#include <utf8proc.h>

namespace engine {
namespace {

constexpr utf8proc_int32_t kReplacement = 0xFFFD;

// Walks `s` one character at a time; fn(codepoint, bytes, valid).
template <typename Fn>
void forEachChar(std::string_view s, Fn&& fn) {
    const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(s.data());
    utf8proc_ssize_t left = static_cast<utf8proc_ssize_t>(s.size());
    while (left > 0) {
        utf8proc_int32_t cp = 0;
        utf8proc_ssize_t n = utf8proc_iterate(p, left, &cp);
        bool valid = n > 0;
        // utf8proc_iterate returns a negative number on bad input. Stepping a single byte then
        // keeps the loop moving and lets decoding pick up at the next good byte: "a", 0xFF, "b"
        // gives three characters, the middle one U+FFFD.
        if (!valid) {
            n = 1;
            cp = kReplacement;
        }
        if (!fn(cp, std::string_view(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n)), valid))
            return;
        p += n;
        left -= n;
    }
}

void append(std::string& out, utf8proc_int32_t cp) {
    // Four bytes is the longest UTF-8 encoding of a codepoint.
    utf8proc_uint8_t buf[4];
    utf8proc_ssize_t n = utf8proc_encode_char(cp, buf);
    out.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n));
}

template <typename Map>
std::string mapChars(std::string_view s, Map&& map) {
    std::string out;
    // Only a first guess: one invalid byte grows to the three bytes of U+FFFD, so the string may
    // still reallocate.
    out.reserve(s.size());
    forEachChar(s, [&](utf8proc_int32_t cp, std::string_view, bool) {
        append(out, map(cp));
        return true;
    });
    return out;
}

}  // namespace

bool utf8Valid(std::string_view s) {
    bool ok = true;
    // The assignment is also the return value, so the walk stops at the first invalid byte. Empty
    // text never calls back and counts as valid.
    forEachChar(s, [&](utf8proc_int32_t, std::string_view, bool valid) { return ok = valid; });
    return ok;
}

std::string utf8Sanitize(std::string_view s) {
    return mapChars(s, [](utf8proc_int32_t cp) { return cp; });
}

std::size_t utf8Length(std::string_view s) {
    std::size_t n = 0;
    forEachChar(s, [&](utf8proc_int32_t, std::string_view, bool) {
        ++n;
        return true;
    });
    return n;
}

std::string utf8Sub(std::string_view s, std::size_t first, std::size_t count) {
    std::string out;
    std::size_t index = 0;
    forEachChar(s, [&](utf8proc_int32_t cp, std::string_view bytes, bool valid) {
        if (index >= first) {
            // Subtracting after the check above avoids the overflow that first + count could have.
            // With first 2 and count 3, indexes 2, 3 and 4 are copied and index 5 ends the walk.
            if (count != std::string::npos && index - first >= count) return false;
            if (valid)
                out.append(bytes);
            else
                append(out, kReplacement);
        }
        ++index;
        return true;
    });
    return out;
}

std::vector<std::string> utf8Chars(std::string_view s) {
    std::vector<std::string> out;
    forEachChar(s, [&](utf8proc_int32_t cp, std::string_view bytes, bool valid) {
        if (valid)
            out.emplace_back(bytes);
        else {
            out.emplace_back();
            append(out.back(), kReplacement);
        }
        return true;
    });
    return out;
}

std::string utf8Upper(std::string_view s) {
    return mapChars(s, utf8proc_toupper);
}
std::string utf8Lower(std::string_view s) {
    return mapChars(s, utf8proc_tolower);
}

}  // namespace engine
