// Release gate for the shipped data: riddle lists and entries, and the text
// tables. The game does not validate content at run time, so every rule the
// screens rely on is enforced here. Each breach is reported on its own line,
// naming the language and the key.

#include <gtest/gtest.h>
#include <utf8proc.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iomanip>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using nlohmann::json;

const std::string kContentDir = std::string(RIDDLE_SOURCE_DIR) + "/content/";

// Characters of an answer that are pre-filled on the question screen instead of
// being typed, so they neither count towards the length nor need a tile.
const std::u32string kRemovable = U" !?,-'.";
// Counted in code points after the kRemovable characters are taken out, so "ice cream" uses 8 of
// the 14.
constexpr size_t kMaxAnswerLetters = 14;  // keyboard size
constexpr size_t kFillerLetters = 20;
// Applies to each language on its own and counts distinct keys.
constexpr size_t kMinRiddles = 300;

// Letters beyond a-z, per content language.
const std::map<std::string, std::u32string> kExtraLetters = {
    {"en", U""},
    {"da", U"\u00e6\u00f8\u00e5"},  // æ ø å
    {"sv", U"\u00e5\u00e4\u00f6"},  // å ä ö
};

// Reports its own failure before returning nullopt, so callers only need to stop or skip. With
// exceptions off, a syntax error arrives as a discarded document rather than a throw.
std::optional<json> loadJson(const std::string& name) {
    const std::string path = kContentDir + name;
    std::ifstream in(path);
    if (!in) {
        ADD_FAILURE() << "cannot open " << path;
        return std::nullopt;
    }
    json doc = json::parse(in, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        ADD_FAILURE() << path << " is not valid JSON";
        return std::nullopt;
    }
    return doc;
}

// Decodes UTF-8 into code points; nullopt for malformed input.
std::optional<std::u32string> decode(const std::string& s) {
    std::u32string out;
    const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(s.data());
    utf8proc_ssize_t left = static_cast<utf8proc_ssize_t>(s.size());
    while (left > 0) {
        utf8proc_int32_t cp = 0;
        // Returns the number of bytes used, two for "æ" for instance, or a negative error code.
        // Passing what is left keeps it from reading past the end, and leaving on n <= 0 means
        // that each round moves forward.
        const utf8proc_ssize_t n = utf8proc_iterate(p, left, &cp);
        if (n <= 0) return std::nullopt;
        out.push_back(static_cast<char32_t>(cp));
        p += n;
        left -= n;
    }
    return out;
}

// The reverse of decode(), used to put code points back into failure messages. Four bytes are the
// longest UTF-8 form of a code point.
std::string encode(const std::u32string& s) {
    std::string out;
    for (char32_t cp : s) {
        utf8proc_uint8_t buf[4];
        const auto n = utf8proc_encode_char(static_cast<utf8proc_int32_t>(cp), buf);
        out.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
    }
    return out;
}

// Shows both the character and its number, padded to four digits: å gives 'å' (U+00E5). The number
// tells apart characters that look alike on screen.
std::string describe(char32_t cp) {
    std::ostringstream os;
    os << "'" << encode(std::u32string(1, cp)) << "' (U+" << std::hex << std::uppercase << std::setw(4)
       << std::setfill('0') << static_cast<uint32_t>(cp) << ")";
    // A decomposed letter shows up as its base plus a separate combining mark;
    // the game counts code points, so that mark would become a tile of its own.
    if (utf8proc_category(static_cast<utf8proc_int32_t>(cp)) == UTF8PROC_CATEGORY_MN)
        os << " [combining mark: write the letter precomposed]";
    return os.str();
}

// Accepts lower case only, so a capital fails here as well. A language without a row in
// kExtraLetters gets plain a-z.
bool isLetterOf(const std::string& lang, char32_t cp) {
    if (cp >= U'a' && cp <= U'z') return true;
    auto it = kExtraLetters.find(lang);
    return it != kExtraLetters.end() && it->second.find(cp) != std::u32string::npos;
}

// Gives the form in which answers are measured and compared: "snow-man" and "snowman" both become
// "snowman".
std::u32string withoutRemovable(const std::u32string& word) {
    std::u32string out;
    for (char32_t cp : word)
        if (kRemovable.find(cp) == std::u32string::npos) out.push_back(cp);
    return out;
}

// An empty string counts as blank too, because all_of is true for an empty range. The lambda takes
// unsigned char since isspace is undefined for negative values, which the bytes of non-ASCII
// letters can be.
bool isBlank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}

std::string tag(const std::string& lang, const std::string& key) {
    return "[" + lang + "] " + key + ": ";
}

// A placeholder is a run of capitals with an X at each end, such as XNAMEX. Collecting them in a
// set means that a translation may reorder or repeat them without failing the comparison.
std::set<std::string> placeholders(const std::string& text) {
    static const std::regex word("X[A-Z]+X");
    std::set<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), word); it != std::sregex_iterator(); ++it)
        found.insert(it->str());
    return found;
}

std::string join(const std::set<std::string>& items) {
    std::string out;
    for (const auto& s : items) out += (out.empty() ? "" : ", ") + s;
    return out.empty() ? "(none)" : out;
}

// The play-order lists and each language's entries, as shipped.
struct RiddleContent {
    json master;                          // language -> ordered key list
    std::map<std::string, json> entries;  // language -> key -> entry
};

// Returns nullopt only when the master list itself is unusable. A language file that fails to load
// is reported and left out of entries, so entries may hold fewer languages than master, and the
// tests that loop over entries still check the others.
std::optional<RiddleContent> loadRiddles() {
    auto master = loadJson("content_master.json");
    if (!master) return std::nullopt;
    if (!master->is_object() || master->empty()) {
        ADD_FAILURE() << "content_master.json must be an object from language to key list";
        return std::nullopt;
    }
    RiddleContent rc{*master, {}};
    for (const auto& [lang, list] : master->items()) {
        auto names = loadJson("content_" + lang + ".json");
        if (!names) continue;
        if (!names->is_object()) {
            ADD_FAILURE() << "content_" << lang << ".json must be an object from key to entry";
            continue;
        }
        rc.entries[lang] = std::move(*names);
    }
    return rc;
}

// Fetches a string field of an entry, reporting a missing or mistyped one.
std::optional<std::string> field(const std::string& lang, const std::string& key, const json& entry,
                                 const char* name) {
    // The order matters: the type and the presence of the key must be settled before entry[name],
    // since indexing a const object with an absent key is not allowed.
    if (!entry.is_object() || !entry.contains(name) || !entry[name].is_string()) {
        ADD_FAILURE() << tag(lang, key) << "entry has no text field \"" << name << "\"";
        return std::nullopt;
    }
    return entry[name].get<std::string>();
}

TEST(ContentMaster, ListsHoldValidUniqueKeysThatMatchTheEntries) {
    auto rc = loadRiddles();
    ASSERT_TRUE(rc);
    for (const char* lang : {"en", "da", "sv"})
        EXPECT_TRUE(rc->master.contains(lang)) << "content_master.json has no list for " << lang;

    static const std::regex keyForm("(no|new_)[0-9]+");
    for (const auto& [lang, list] : rc->master.items()) {
        if (!kExtraLetters.count(lang)) ADD_FAILURE() << "[" << lang << "] unknown content language";
        if (!list.is_array()) {
            ADD_FAILURE() << "[" << lang << "] play order is not a list";
            continue;
        }
        // Serves four checks: repeated keys, the number of riddles, listed keys without an entry,
        // and entries that are not listed.
        std::set<std::string> seen;
        for (const auto& k : list) {
            if (!k.is_string()) {
                ADD_FAILURE() << "[" << lang << "] list holds a non-text key: " << k.dump();
                continue;
            }
            const std::string key = k.get<std::string>();
            // regex_match has to cover the whole key, so "no12" and "new_3" pass while "no12a"
            // does not.
            if (!std::regex_match(key, keyForm))
                ADD_FAILURE() << tag(lang, key) << "key is not \"no\" or \"new_\" followed by digits";
            if (!seen.insert(key).second) ADD_FAILURE() << tag(lang, key) << "key listed twice";
        }
        // Repeated keys collapse in the set, so they cannot help a list reach the minimum.
        EXPECT_GE(seen.size(), kMinRiddles) << "[" << lang << "] too few riddles";

        auto names = rc->entries.find(lang);
        if (names == rc->entries.end()) continue;  // load failure already reported
        for (const auto& key : seen)
            if (!names->second.contains(key))
                ADD_FAILURE() << tag(lang, key) << "listed but has no entry in content_" << lang << ".json";
        for (const auto& [key, entry] : names->second.items())
            if (!seen.count(key))
                ADD_FAILURE() << tag(lang, key) << "has an entry but is not in the play order";
    }
}

TEST(RiddleEntries, AnswersFitTheKeyboardAndAreUnique) {
    auto rc = loadRiddles();
    ASSERT_TRUE(rc);
    for (const auto& [lang, names] : rc->entries) {
        // Created anew for each language, so the same answer may appear in two languages but not
        // twice in one.
        std::map<std::u32string, std::string> firstKeyOfAnswer;
        for (const auto& [key, entry] : names.items()) {
            if (auto riddle = field(lang, key, entry, "riddle"); riddle && isBlank(*riddle))
                ADD_FAILURE() << tag(lang, key) << "riddle is empty";

            auto word = field(lang, key, entry, "word");
            if (!word) continue;
            auto cps = decode(*word);
            if (!cps) {
                ADD_FAILURE() << tag(lang, key) << "answer is not valid UTF-8";
                continue;
            }
            // A character without a lower-case form maps to itself, so spaces, digits and
            // punctuation pass this step and are judged further down.
            for (char32_t cp : *cps)
                if (utf8proc_tolower(static_cast<utf8proc_int32_t>(cp)) != static_cast<utf8proc_int32_t>(cp))
                    ADD_FAILURE() << tag(lang, key) << "answer \"" << *word << "\" is not lower case at "
                                  << describe(cp);

            const std::u32string letters = withoutRemovable(*cps);
            if (letters.empty() || letters.size() > kMaxAnswerLetters)
                ADD_FAILURE() << tag(lang, key) << "answer \"" << *word << "\" has " << letters.size()
                              << " letters without spaces and punctuation (1 to " << kMaxAnswerLetters
                              << " fit the keyboard)";
            // The second condition leaves out capitals, which the loop above has already reported;
            // each bad character thus gives one message. An "é" in an English answer is reported
            // here, an "S" only above.
            for (char32_t cp : letters)
                if (!isLetterOf(lang, cp) &&
                    utf8proc_tolower(static_cast<utf8proc_int32_t>(cp)) == static_cast<utf8proc_int32_t>(cp))
                    ADD_FAILURE() << tag(lang, key) << "answer \"" << *word << "\" holds " << describe(cp)
                                  << ", not a letter of the " << lang << " alphabet";

            // emplace() keeps the earlier key when the answer is already there, so the message can
            // name it. The comparison uses the stripped letters, so answers that differ only in
            // spaces or punctuation clash.
            auto [it, fresh] = firstKeyOfAnswer.emplace(letters, key);
            // Answers with no letters were reported above; without this test, two of them would
            // also be called duplicates of each other.
            if (!fresh && !letters.empty())
                ADD_FAILURE() << tag(lang, key) << "answer \"" << *word << "\" is also the answer of "
                              << it->second;
        }
    }
}

// Stricter than the answer check: nothing is stripped first, so a space, a hyphen or a capital in
// the filler is a breach. Repeated letters are allowed.
TEST(RiddleEntries, FillerIsTwentyLettersOfTheAlphabet) {
    auto rc = loadRiddles();
    ASSERT_TRUE(rc);
    for (const auto& [lang, names] : rc->entries) {
        for (const auto& [key, entry] : names.items()) {
            auto letters = field(lang, key, entry, "letters");
            if (!letters) continue;
            auto cps = decode(*letters);
            if (!cps) {
                ADD_FAILURE() << tag(lang, key) << "filler letters are not valid UTF-8";
                continue;
            }
            // The size is taken from the decoded text, because æ, ø, å, ä and ö each take two
            // bytes in UTF-8 and would make a byte count too high.
            if (cps->size() != kFillerLetters)
                ADD_FAILURE() << tag(lang, key) << "filler \"" << *letters << "\" has " << cps->size()
                              << " characters, not " << kFillerLetters;
            for (char32_t cp : *cps)
                if (!isLetterOf(lang, cp))
                    ADD_FAILURE() << tag(lang, key) << "filler \"" << *letters << "\" holds " << describe(cp)
                                  << ", not a lower-case letter of the " << lang << " alphabet";
        }
    }
}

// --- Fairness rules that a program can check -------------------------------

// Riddles still waiting for a native reader's rewrite. The fairness checks below
// skip them; the list only ever shrinks, and an entry that no longer breaks a
// rule is itself reported so that it gets removed.
const std::set<std::pair<std::string, std::string>> kAwaitingRewrite = {};

// Language and key must both match, since the same key may name a riddle in more than one
// language.
bool awaitingRewrite(const std::string& lang, const std::string& key) {
    return kAwaitingRewrite.count({lang, key}) > 0;
}

// Goes by Unicode category, so letters of any script count, unlike isLetterOf(), which knows one
// language's alphabet. Combining marks are not letters here, so a decomposed letter ends the word
// at its mark.
bool isLetter(char32_t cp) {
    switch (utf8proc_category(static_cast<utf8proc_int32_t>(cp))) {
        case UTF8PROC_CATEGORY_LU:
        case UTF8PROC_CATEGORY_LL:
        case UTF8PROC_CATEGORY_LT:
        case UTF8PROC_CATEGORY_LM:
        case UTF8PROC_CATEGORY_LO:
            return true;
        default:
            return false;
    }
}

// Maps one code point to one code point, so the length of a word never changes and the prefix
// arithmetic on it stays valid.
std::u32string lower(std::u32string s) {
    for (char32_t& cp : s) cp = static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(cp)));
    return s;
}

// The text keeps its capitals, which the proper-noun check needs; callers that compare words
// without regard to case lower it themselves.
struct Token {
    std::u32string text;
    bool sentenceStart = false;
};

// Runs of letters; an apostrophe ends a word ("I'm" gives "I" and "m"). A word
// starts a sentence when only spaces, quotes or brackets stand between it and
// the start of the text or a full stop, question or exclamation mark.
std::vector<Token> tokens(const std::u32string& text) {
    // These characters leave atStart as it is. Anything else that is not a letter or a sentence
    // end clears it: in "3 Apples" the digit does so, and "Apples" counts as standing inside a
    // sentence.
    static const std::u32string kOpeners =
        U" \t\n\"'(\u00ab\u00bb\u201c\u201d\u201e\u2018\u2019-\u2013\u2014";
    std::vector<Token> out;
    bool atStart = true;
    // The header has no increment because each branch moves i itself, by one character or by a
    // whole word.
    for (size_t i = 0; i < text.size();) {
        if (!isLetter(text[i])) {
            const char32_t c = text[i];
            if (c == U'.' || c == U'?' || c == U'!' || c == U'\u2026')
                atStart = true;
            else if (kOpeners.find(c) == std::u32string::npos)
                atStart = false;
            ++i;
            continue;
        }
        size_t j = i;
        while (j < text.size() && isLetter(text[j])) ++j;
        out.push_back({text.substr(i, j - i), atStart});
        atStart = false;
        i = j;
    }
    return out;
}

// Splits at anything that is not a letter, so "snow-man" gives "snow" and "man". Case is kept, so
// callers pass text that is already in lower case.
std::vector<std::u32string> answerWords(const std::u32string& word) {
    std::vector<std::u32string> out;
    for (const auto& t : tokens(word)) out.push_back(t.text);
    return out;
}

// Words of a riddle that only look like a form of its answer word: the stem
// check below would take them for a give-away.
const std::set<std::tuple<std::string, std::u32string, std::u32string>> kLookalikes = {
    // language, riddle word, answer word
    {"en", U"sharp", U"shark"},
    {"sv", U"kortare", U"kort"},
};

// The part of an answer word that gives it away: a short word must not stand
// as a word of its own, a longer one must not begin any word of the riddle with
// its first letters (at least four, all but the last three). A riddle word that
// makes up the first half or more of an answer word gives it away too
// ("snow" for "snowman").
std::u32string stemOf(const std::u32string& w) {
    if (w.size() < 4) return w;
    return w.substr(0, std::max<size_t>(4, w.size() - 3));
}

// The first argument is the riddle's word, the second the answer's, and swapping them changes the
// result. Both must be in lower case.
bool givesAway(const std::u32string& rw, const std::u32string& w) {
    if (w.size() < 4) return rw == w;
    const auto stem = stemOf(w);
    // When rw is shorter than the stem, the comparison is between unequal lengths and fails, which
    // leaves the case to the next rule.
    if (rw.compare(0, stem.size(), stem) == 0) return true;
    // Catches a riddle word shorter than the stem. For "handbook" the stem is "handb", which
    // "hand" does not reach, yet 2 * 4 >= 8 makes it a give-away. For "handwriting" it is not one,
    // as 8 < 11.
    return rw.size() >= 4 && 2 * rw.size() >= w.size() && w.compare(0, rw.size(), rw) == 0;
}

// Expects the answer in lower case already but lowers the riddle's words itself. Returns the text
// of the first breach found, or nullopt when there is none.
std::optional<std::string> answerGivenAway(const std::string& lang, const std::u32string& answer,
                                           const std::u32string& riddle) {
    const auto words = answerWords(answer);
    std::vector<std::u32string> riddleWords;
    for (const auto& t : tokens(riddle)) riddleWords.push_back(lower(t.text));
    for (const auto& w : words) {
        // Inside a longer answer, short words ("and", "of") carry no clue.
        if (w.size() < 4 && words.size() > 1) continue;
        // An exception in kLookalikes excuses one exact pair in one language: "sharp" begins with
        // "shar", the stem of "shark", and passes only because that pair is listed.
        for (const auto& rw : riddleWords)
            if (givesAway(rw, w) && !kLookalikes.count({lang, rw, w}))
                return "\"" + encode(rw) + "\" gives away \"" + encode(w) + "\"";
    }
    return std::nullopt;
}

TEST(RiddleFairness, NoAnswerOrItsStemStandsInItsRiddle) {
    auto rc = loadRiddles();
    ASSERT_TRUE(rc);
    for (const auto& [lang, names] : rc->entries) {
        for (const auto& [key, entry] : names.items()) {
            auto word = field(lang, key, entry, "word");
            auto riddle = field(lang, key, entry, "riddle");
            if (!word || !riddle) continue;
            auto a = decode(*word);
            auto r = decode(*riddle);
            if (!a || !r) continue;  // reported by the shape checks
            const auto breach = answerGivenAway(lang, lower(*a), *r);
            if (awaitingRewrite(lang, key)) continue;
            if (breach) ADD_FAILURE() << tag(lang, key) << "riddle " << *breach;
        }
    }
}

TEST(RiddleFairness, AnswersDifferByMoreThanWordOrder) {
    auto rc = loadRiddles();
    ASSERT_TRUE(rc);
    for (const auto& [lang, names] : rc->entries) {
        // Keyed by the sorted words, so "salt and pepper" and "pepper and salt" land on the same
        // key.
        std::map<std::vector<std::u32string>, std::string> firstKey;
        for (const auto& [key, entry] : names.items()) {
            auto word = field(lang, key, entry, "word");
            if (!word) continue;
            auto a = decode(*word);
            if (!a) continue;
            auto words = answerWords(lower(*a));
            if (words.size() < 2) continue;  // equal single words: the uniqueness check
            // Must come before the emplace, because vectors with the same words in a different
            // order are different keys.
            std::sort(words.begin(), words.end());
            auto [it, fresh] = firstKey.emplace(words, key);
            if (!fresh)
                ADD_FAILURE() << tag(lang, key) << "answer \"" << *word
                              << "\" has the words of the answer of " << it->second;
        }
    }
}

struct ProperNouns {
    std::set<std::u32string> words;    // every word of every listed name, as written
    std::set<std::u32string> answers;  // the listed names in lower case
};

// A file of the wrong shape gives nullopt, while a bad list or name is reported and skipped so
// that the remaining names still load.
std::optional<std::map<std::string, ProperNouns>> loadProperNouns() {
    auto doc = loadJson("proper_nouns.json");
    if (!doc) return std::nullopt;
    if (!doc->is_object()) {
        ADD_FAILURE() << "proper_nouns.json must be an object from language to a list of names";
        return std::nullopt;
    }
    std::map<std::string, ProperNouns> out;
    for (const auto& [lang, list] : doc->items()) {
        ProperNouns& pn = out[lang];
        if (!list.is_array()) {
            ADD_FAILURE() << "proper_nouns.json: [" << lang << "] is not a list";
            continue;
        }
        for (const auto& name : list) {
            auto cps = name.is_string() ? decode(name.get<std::string>()) : std::nullopt;
            // The emptiness test has to stand before the look at the first character. A value that
            // is not text arrives here as nullopt and is rejected by the same message.
            if (!cps || cps->empty() || !utf8proc_isupper(static_cast<utf8proc_int32_t>((*cps)[0]))) {
                ADD_FAILURE() << "proper_nouns.json: [" << lang << "] " << name.dump()
                              << " is not a capitalised name";
                continue;
            }
            // "New York" adds "New" and "York" to words but only "new york" to answers. A riddle
            // may therefore use either word alone, while an answer counts as a proper noun only as
            // the full name.
            for (const auto& t : tokens(*cps)) pn.words.insert(t.text);
            pn.answers.insert(lower(*cps));
        }
    }
    return out;
}

// A listed name also covers its genitive without an apostrophe ("Danmarks").
bool listedName(const ProperNouns& pn, const std::u32string& w) {
    // The exact form is tried first, so a listed name that itself ends in s is found without
    // losing that letter.
    if (pn.words.count(w)) return true;
    return w.size() > 2 && w.back() == U's' && pn.words.count(w.substr(0, w.size() - 1));
}

// Looks at the whole word, so a capital in the middle counts as well as one at the front.
bool hasCapital(const std::u32string& w) {
    return std::any_of(w.begin(), w.end(),
                       [](char32_t cp) { return utf8proc_isupper(static_cast<utf8proc_int32_t>(cp)); });
}

TEST(RiddleFairness, CapitalisedWordsAreListedProperNouns) {
    auto rc = loadRiddles();
    ASSERT_TRUE(rc);
    auto nouns = loadProperNouns();
    ASSERT_TRUE(nouns);
    for (const auto& [lang, names] : rc->entries) {
        // A language without a list gets an empty one here, and then every capitalised word of two
        // letters or more inside its sentences is reported.
        const ProperNouns& pn = (*nouns)[lang];
        // Gathers the listed words met in riddles and answers, for the check for unused names
        // after the loop.
        std::set<std::u32string> used;
        for (const auto& [key, entry] : names.items()) {
            auto riddle = field(lang, key, entry, "riddle");
            if (!riddle) continue;
            auto r = decode(*riddle);
            if (!r) continue;
            // A set, so a word that occurs several times in one riddle is named once in the
            // message.
            std::set<std::string> unlisted;
            for (const auto& t : tokens(*r)) {
                // Comes before the sentence-start test, because a name that only ever opens a
                // sentence is still in use. A genitive is credited to its base name: "Danmarks"
                // marks "Danmark".
                if (listedName(pn, t.text))
                    used.insert(pn.words.count(t.text) ? t.text : t.text.substr(0, t.text.size() - 1));
                // Single letters are letters named by letter puzzles (and English "I").
                if (t.sentenceStart || t.text.size() == 1 || !hasCapital(t.text)) continue;
                if (!listedName(pn, t.text)) unlisted.insert(encode(t.text));
            }
            // Answers are written in lower case, so these words enter used in that form; this is
            // why the final check also looks up lower(w).
            if (auto w = field(lang, key, entry, "word")) {
                if (auto a = decode(*w); a && pn.answers.count(*a))
                    for (const auto& t : tokens(*a)) used.insert(t.text);
            }
            // Placed after the bookkeeping, so names in a riddle that awaits its rewrite still
            // count as used.
            if (awaitingRewrite(lang, key)) continue;
            if (!unlisted.empty())
                ADD_FAILURE() << tag(lang, key)
                              << "capitalised inside a sentence but not a listed proper noun: "
                              << join(unlisted);
        }
        // A name nobody uses any more only widens what the check lets through.
        for (const auto& w : pn.words)
            if (!used.count(w) && !used.count(lower(w)))
                ADD_FAILURE() << "[" << lang << "] proper_nouns.json lists \"" << encode(w)
                              << "\", which no riddle uses";
    }
}

TEST(RiddleFairness, ProperNounAnswersStayRare) {
    auto rc = loadRiddles();
    ASSERT_TRUE(rc);
    auto nouns = loadProperNouns();
    ASSERT_TRUE(nouns);
    for (const auto& [lang, names] : rc->entries) {
        const ProperNouns& pn = (*nouns)[lang];
        std::set<std::string> found;
        for (const auto& [key, entry] : names.items()) {
            auto word = field(lang, key, entry, "word");
            if (!word) continue;
            // Only an answer equal to a full listed name counts; one that merely contains such a
            // name does not.
            if (auto a = decode(*word); a && pn.answers.count(*a)) found.insert(*word);
        }
        // Three per cent, rounded down by the integer division: 300 riddles allow 9, and 350 allow
        // 10.
        const size_t allowed = names.size() * 3 / 100;
        EXPECT_LE(found.size(), allowed) << "[" << lang << "] " << found.size() << " of " << names.size()
                                         << " answers are proper nouns (" << join(found) << ")";
    }
}

TEST(RiddleFairness, RiddlesAwaitingARewriteStillBreakARule) {
    auto rc = loadRiddles();
    ASSERT_TRUE(rc);
    auto nouns = loadProperNouns();
    ASSERT_TRUE(nouns);
    for (const auto& [lang, key] : kAwaitingRewrite) {
        auto names = rc->entries.find(lang);
        if (names == rc->entries.end() || !names->second.contains(key)) {
            ADD_FAILURE() << tag(lang, key) << "listed as awaiting a rewrite but has no entry";
            continue;
        }
        const json& entry = names->second[key];
        // A missing field reads as an empty text, which breaks no rule.
        auto a = decode(entry.value("word", ""));
        auto r = decode(entry.value("riddle", ""));
        if (!a || !r) continue;
        // Applies the same rules as the two tests that skip these riddles: the stem check here and
        // the capitals check below. The capitals condition is written out a second time, so a
        // change to it in CapitalisedWordsAreListedProperNouns must be made here too.
        bool breaks = answerGivenAway(lang, lower(*a), *r).has_value();
        const ProperNouns& pn = (*nouns)[lang];
        for (const auto& t : tokens(*r))
            if (!t.sentenceStart && t.text.size() > 1 && hasCapital(t.text) && !listedName(pn, t.text))
                breaks = true;
        EXPECT_TRUE(breaks) << tag(lang, key) << "passes the fairness checks now: take it off the list";
    }
}

// The whole document is kept beside the tables because the language list and the default language
// stand outside the "languages" object.
struct TextTables {
    json doc;
    json tables;  // language -> key -> text
};

std::optional<TextTables> loadTexts() {
    auto doc = loadJson("content_textkeys.json");
    if (!doc) return std::nullopt;
    if (!doc->is_object() || !doc->contains("languages") || !(*doc)["languages"].is_object()) {
        ADD_FAILURE() << "content_textkeys.json has no \"languages\" object";
        return std::nullopt;
    }
    return TextTables{*doc, (*doc)["languages"]};
}

TEST(TextTables, ListTheThreeLanguagesWithEnglishAsDefault) {
    auto t = loadTexts();
    ASSERT_TRUE(t);
    // A missing key falls back to a null value, which equals neither expected value, so it shows
    // up as a failed comparison. The order of the languages counts as well.
    EXPECT_EQ(t->doc.value("languageList", json()), json::parse(R"(["en","da","sv"])"));
    EXPECT_EQ(t->doc.value("defaultLanguage", json()), "en");
    for (const char* lang : {"en", "da", "sv"})
        EXPECT_TRUE(t->tables.contains(lang) && t->tables[lang].is_object()) << "no text table for " << lang;
}

TEST(TextTables, EveryRequiredKeyHasATextInEveryLanguage) {
    auto t = loadTexts();
    ASSERT_TRUE(t);
    auto required = loadJson("required_textkeys.json");
    ASSERT_TRUE(required);
    ASSERT_TRUE(required->is_array()) << "required_textkeys.json must be a list of keys";

    // Entries that are not text are reported and left out, so the checks below deal with strings
    // alone.
    std::vector<std::string> keys;
    for (const auto& k : *required) {
        if (k.is_string())
            keys.push_back(k.get<std::string>());
        else
            ADD_FAILURE() << "required_textkeys.json holds a non-text entry: " << k.dump();
    }
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end())) << "required_textkeys.json is not sorted";
    // adjacent_find sees only neighbours, so it relies on the sorted order checked just above. In
    // "a", "b", "a" the repeat would go unnoticed here, but the list would fail as unsorted.
    EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end())
        << "required_textkeys.json lists a key twice";

    for (const auto& [lang, table] : t->tables.items()) {
        // A single space is a real text: the info-screen series ends with one.
        for (const auto& key : keys) {
            // Presence is tested first because the table is const and must not be indexed with an
            // absent key. The text is tested with empty(), not isBlank(), so that a lone space
            // passes.
            if (!table.contains(key))
                ADD_FAILURE() << tag(lang, key) << "no text";
            else if (!table[key].is_string() || table[key].get<std::string>().empty())
                ADD_FAILURE() << tag(lang, key) << "text is empty or not a string";
        }
        // Every language carries the same keys as English, as the developer report expects.
        if (lang != "en" && t->tables.contains("en"))
            for (const auto& [key, text] : t->tables["en"].items())
                if (!table.contains(key))
                    ADD_FAILURE() << tag(lang, key) << "English has it, " << lang << " lacks it";
    }
}

TEST(TextTables, TranslationsCarryTheEnglishPlaceholders) {
    auto t = loadTexts();
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->tables.contains("en"));
    for (const auto& [key, enText] : t->tables["en"].items()) {
        if (!enText.is_string()) continue;
        const auto expected = placeholders(enText.get<std::string>());
        // Keys whose English text has no placeholder are not compared at all.
        if (expected.empty()) continue;
        for (const auto& [lang, table] : t->tables.items()) {
            // A key that a language lacks is reported by EveryRequiredKeyHasATextInEveryLanguage,
            // so it is passed over here.
            if (lang == "en" || !table.contains(key) || !table[key].is_string()) continue;
            const auto got = placeholders(table[key].get<std::string>());
            // Whole sets are compared, so a placeholder that is missing, added or misspelt in the
            // translation fails alike.
            if (got != expected)
                ADD_FAILURE() << tag(lang, key) << "placeholders " << join(got) << ", English has "
                              << join(expected);
        }
    }
}

}  // namespace
