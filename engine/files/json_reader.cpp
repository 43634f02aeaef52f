/*
 * Walks one cursor, p_, forward over the text, checking the grammar as it goes. Each reader skips
 * blanks through peek, consumes what it recognises and leaves p_ just past it. The container
 * templates call back into the caller, who must consume exactly one value per call; skip is the
 * ready-made way to do that. Failures go through fail, which records the message and gives false
 * for callers to pass up. After a failure the depth and cursor are not restored, so a reader that
 * has failed is finished.
 */
#include "engine/files/json_reader.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

bool blank(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}
bool digit(char c) {
    return c >= '0' && c <= '9';
}
int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
// Expects a code point up to 0x10FFFF that is no surrogate, which escape has checked by then. For
// 0x20AC the three-byte branch gives E2 82 AC.
void appendUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

// Keeps pointers into the text and no copy, so the text must outlive the reader. Error offsets
// count from begin_, so a skipped byte order mark is included in them.
JsonReader::JsonReader(std::string_view text, int maxDepth)
    : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()), maxDepth_(maxDepth) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") p_ += 3;
}

char JsonReader::peek() {
    while (p_ < end_ && blank(*p_)) ++p_;
    return p_ < end_ ? *p_ : '\0';
}

// The first message wins: when an inner reader has failed, an outer one that fails as well cannot
// replace the more exact position. Always returning false lets callers write "return fail(...)".
bool JsonReader::fail(const char* what) {
    if (error_.empty()) {
        const auto at = p_ < end_ ? p_ : end_;
        error_ = std::string(at == end_ ? "unexpected end, expected " : "expected ") + what + " at byte " +
                 std::to_string(at - begin_);
    }
    return false;
}

// Since peek has already passed the blanks, a failure reports the offset of the unexpected
// character itself.
bool JsonReader::expect(char c, const char* what) {
    if (peek() != c || p_ == end_) return fail(what);
    ++p_;
    return true;
}

// Runs just after the opening bracket was consumed, so stepping back one byte makes the error
// point at that bracket. With a limit of 8, the ninth open container fails. The matching decrement
// is in object and array, on their successful exits.
bool JsonReader::enter() {
    if (++depth_ > maxDepth_) {
        --p_;
        return fail("no deeper nesting");
    }
    return true;
}

bool JsonReader::finish() {
    peek();
    return p_ == end_ || fail("the end of the text");
}

// Plain stretches are found first and copied with one append; the loop stops for each byte that
// needs its own handling. On failure `out` may already hold the part read so far.
bool JsonReader::string(std::string* out) {
    if (!expect('"', "a string")) return false;
    if (out) out->clear();
    for (;;) {
        const char* run = p_;
#if defined(__SSE2__)
        // Sixteen bytes at a time while none needs a look: no quote, backslash, control
        // character or byte of a multi-byte character (negative as a signed byte).
        const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\'),
                      space = _mm_set1_epi8(0x20);
        // The loop needs 16 bytes left so that the load never runs past the end; memcpy allows any
        // alignment.
        while (end_ - p_ >= 16) {
            __m128i v;
            std::memcpy(&v, p_, sizeof v);
            // The signed comparison with 0x20 covers two cases at once: control characters, and
            // bytes such as 0xE9, which reads as -23.
            const __m128i special =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                             _mm_cmplt_epi8(v, space));
            if (_mm_movemask_epi8(special)) break;
            p_ += 16;
        }
#endif
        // Finds the exact stopping byte inside the block that ended the vector loop, and handles
        // the last bytes too short for a block. It must stop on the same byte classes as the test
        // above.
        while (p_ < end_) {
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
            ++p_;
        }
        if (out) out->append(run, p_);
        if (p_ == end_) return fail("'\"'");
        const auto c = static_cast<unsigned char>(*p_);
        if (c == '"') {
            ++p_;
            return true;
        }
        if (c == '\\') {
            if (!escape(out)) return false;
        } else if (c >= 0x80) {
            if (!utf8(out)) return false;
        } else {
            return fail("no control character in a string");
        }
    }
}

// Starts with p_ on the backslash. With a null `out` the escape is checked just as strictly but
// nothing is stored.
bool JsonReader::escape(std::string* out) {
    ++p_;
    if (p_ == end_) return fail("an escape");
    const char c = *p_++;
    char plain = 0;
    switch (c) {
        case '"':
            plain = '"';
            break;
        case '\\':
            plain = '\\';
            break;
        case '/':
            plain = '/';
            break;
        case 'b':
            plain = '\b';
            break;
        case 'f':
            plain = '\f';
            break;
        case 'n':
            plain = '\n';
            break;
        case 'r':
            plain = '\r';
            break;
        case 't':
            plain = '\t';
            break;
        case 'u':
            // Leaves `plain` at 0, which sends control on to the hex digits below.
            break;
        default:
            --p_;
            return fail("a valid escape");
    }
    if (plain) {
        if (out) *out += plain;
        return true;
    }
    // Moves p_ only after all four digits have proved good, so an error points at the start of the
    // group.
    auto four = [&](unsigned& cp) {
        if (end_ - p_ < 4) return false;
        cp = 0;
        for (int i = 0; i < 4; ++i) {
            const int h = hex(p_[i]);
            if (h < 0) return false;
            cp = cp * 16 + static_cast<unsigned>(h);
        }
        p_ += 4;
        return true;
    };
    unsigned cp = 0;
    if (!four(cp)) return fail("four hex digits");
    if (cp >= 0xDC00 && cp <= 0xDFFF) return fail("a high surrogate before a low one");
    if (cp >= 0xD800 && cp <= 0xDBFF) {
        unsigned low = 0;
        if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return fail("a low surrogate");
        p_ += 2;
        if (!four(low)) return fail("four hex digits");
        if (low < 0xDC00 || low > 0xDFFF) return fail("a low surrogate");
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
    }
    if (out) appendUtf8(*out, cp);
    return true;
}

// Starts with p_ on a byte of 0x80 or more. `lo` and `hi` bound the second byte only, because that
// is where the special cases show: E0 80 would restate a value below 0x800, and ED A0 would begin
// a surrogate. Later bytes take the full 80 to BF range.
bool JsonReader::utf8(std::string* out) {
    // RFC 3629: no overlong forms, no surrogates, nothing past U+10FFFF.
    const auto b = [&](std::ptrdiff_t i) { return static_cast<unsigned char>(p_[i]); };
    const unsigned lead = b(0);
    int length = 0;
    unsigned lo = 0x80, hi = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) lo = 0xA0;
        if (lead == 0xED) hi = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) lo = 0x90;
        if (lead == 0xF4) hi = 0x8F;
    } else {
        return fail("UTF-8 in a string");
    }
    // Must come before b(1) is read, as the text may end inside the character.
    if (end_ - p_ < length) return fail("UTF-8 in a string");
    if (b(1) < lo || b(1) > hi) return fail("UTF-8 in a string");
    for (int i = 2; i < length; ++i)
        if (b(i) < 0x80 || b(i) > 0xBF) return fail("UTF-8 in a string");
    if (out) out->append(p_, p_ + length);
    p_ += length;
    return true;
}

// Checks a number without handing its value back. After a leading zero no more digits are taken,
// so "01" stops behind the 0 and the caller then fails on the 1.
bool JsonReader::number() {
    const char* start = p_;
    bool whole = true;
    if (p_ < end_ && *p_ == '-') ++p_;
    if (p_ < end_ && *p_ == '0') {
        ++p_;
    } else if (p_ < end_ && *p_ >= '1' && *p_ <= '9') {
        while (p_ < end_ && digit(*p_)) ++p_;
    } else {
        return fail("a value");
    }
    if (p_ < end_ && *p_ == '.') {
        whole = false;
        ++p_;
        if (p_ == end_ || !digit(*p_)) return fail("a digit");
        while (p_ < end_ && digit(*p_)) ++p_;
    }
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
        whole = false;
        ++p_;
        if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
        if (p_ == end_ || !digit(*p_)) return fail("a digit");
        while (p_ < end_ && digit(*p_)) ++p_;
    }
    // Whole numbers past 64 bits become floating point, which must stay finite.
    if (!whole || p_ - start > 18) {
        // strtod needs a terminating zero, which the viewed text need not have. "1e400" becomes
        // infinity and is refused, while "1e-400" becomes a finite tiny value or zero and passes.
        const std::string copy(start, p_);
        if (!std::isfinite(std::strtod(copy.c_str(), nullptr))) {
            p_ = start;
            return fail("a finite number");
        }
    }
    return true;
}

// Does not look at what follows the word: in "truex" the x is left for the next reader to refuse.
bool JsonReader::literal(std::string_view word) {
    if (static_cast<std::size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word)
        return fail("a value");
    p_ += word.size();
    return true;
}

// Skipped values are checked as fully as ones that are read. Nested containers recurse through the
// lambdas, with enter bounding how deep. Anything unrecognised, the end of the text included,
// falls to number, which reports that a value was expected.
bool JsonReader::skip() {
    switch (peek()) {
        case '"':
            return string(nullptr);
        case '{':
            return object([&](const std::string&) { return skip(); });
        case '[':
            return array([&] { return skip(); });
        case 't':
            return literal("true");
        case 'f':
            return literal("false");
        case 'n':
            return literal("null");
        default:
            return number();
    }
}

}  // namespace engine
