#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// A strict JSON reader for big files read into tables (the riddle files): one pass over the
// text, values read straight into the caller's tables, no tree and no allocation per value.
// It accepts exactly what nlohmann::json accepts (RFC 8259, UTF-8 checked inside strings, a
// leading byte order mark, no trailing text, finite numbers) and never nests deeper than
// `maxDepth` containers. Every function returns false at the first error, after which
// `error()` says what and where.
class JsonReader {
  public:
    explicit JsonReader(std::string_view text, int maxDepth = 8);

    // The first non-blank character ahead ('\0' at the end of the text).
    char peek();
    // Where the next value starts, blanks passed over.
    std::size_t offset() {
        peek();
        return static_cast<std::size_t>(p_ - begin_);
    }
    // Reads a string into `out` (replacing it), or passes over one when `out` is null.
    bool string(std::string* out);
    // Passes over any value.
    bool skip();
    // Reads an object; `member(const std::string& key)` must read the member's value.
    template <typename F>
    bool object(F&& member);
    // Reads an array; `element()` must read each element.
    template <typename F>
    bool array(F&& element);
    // True when only blanks are left.
    bool finish();

    const std::string& error() const { return error_; }

  private:
    bool fail(const char* what);
    bool expect(char c, const char* what);
    bool enter();
    bool number();
    bool literal(std::string_view word);
    bool escape(std::string* out);
    bool utf8(std::string* out);

    const char* begin_;
    const char* p_;
    const char* end_;
    int depth_ = 0, maxDepth_;
    std::string error_;
};

template <typename F>
bool JsonReader::object(F&& member) {
    if (!expect('{', "an object") || !enter()) return false;
    if (peek() == '}') {
        ++p_;
        --depth_;
        return true;
    }
    for (;;) {
        if (peek() != '"') return fail("a member name");
        std::string key;
        if (!string(&key) || !expect(':', "':'") || !member(static_cast<const std::string&>(key)))
            return false;
        const char c = peek();
        ++p_;
        if (c == '}') break;
        if (c != ',') {
            --p_;
            return fail("',' or '}'");
        }
    }
    --depth_;
    return true;
}

template <typename F>
bool JsonReader::array(F&& element) {
    if (!expect('[', "an array") || !enter()) return false;
    if (peek() == ']') {
        ++p_;
        --depth_;
        return true;
    }
    for (;;) {
        if (!element()) return false;
        const char c = peek();
        ++p_;
        if (c == ']') break;
        if (c != ',') {
            --p_;
            return fail("',' or ']'");
        }
    }
    --depth_;
    return true;
}

}  // namespace engine
