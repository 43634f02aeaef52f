/*
 * Draws random filler letters from a weighted bag. The weights are written as one row per letter
 * and turned, on first use, into one table per language; a bag is a table with each letter
 * repeated by its weight. getRandomLetters seeds the app's generator, builds the bag, shuffles it
 * and joins its first letters. It changes state outside this code: the call counter kept with the
 * debug tools and the app's random generator.
 */
#include "devtools/letter_bags.h"

#include <array>
#include <cmath>
#include <map>

#include "devtools/k_debug.h"
#include "framework/app.h"
#include "framework/k_general.h"

namespace riddle {

namespace {

// Column order of the weight rows.
constexpr std::array<const char*, 10> kLanguages = {"en", "fr", "nl", "pt", "it",
                                                    "es", "de", "da", "no", "sv"};

// One letter with its weight in each language. The position in weight is the position in
// kLanguages, so a language added or moved there needs the same change in every row below.
struct Row {
    const char* letter;
    std::array<int, 10> weight;
};

// Differs from a weight of 0: a letter with 0 still appears in letterWeights but adds nothing to
// the bag ("x" in every language), while N keeps the letter out of that language's table
// altogether.
constexpr int N = -1;  // not in the table
// clang-format off
constexpr Row kRows[] = {
    //        en  fr  nl  pt  it  es  de  da  no  sv
    {"a",   {11,  7,  7, 14, 12, 12,  7,  6,  6, 10}},
    {"b",   { 5,  1,  2,  1,  1,  1,  2,  1,  1,  1}},
    {"c",   { 4,  3,  1,  3,  5,  5,  3,  1,  1,  2}},
    {"d",   { 3,  3,  6,  5,  4,  6,  5,  7,  5,  5}},
    {"e",   { 2, 14, 18, 12, 12, 14, 17, 16, 16, 10}},
    {"f",   { 3,  1,  1,  1,  1,  1,  2,  2,  2,  2}},
    {"g",   { 2,  1,  3,  1,  2,  1,  3,  5,  4,  4}},
    {"h",   { 7,  1,  3,  1,  2,  1,  5,  3,  2,  3}},
    {"i",   { 6,  7,  7,  6, 11,  6,  8,  6,  6,  5}},
    {"j",   { 1,  1,  2,  1,  0,  1,  0,  1,  1,  1}},
    {"k",   { 1,  1,  2,  0,  0,  0,  1,  3,  4,  3}},
    {"l",   { 3,  5,  4,  3,  7,  5,  4,  5,  5,  5}},
    {"m",   { 4,  3,  2,  5,  3,  3,  3,  3,  3,  4}},
    {"n",   { 2,  7, 10,  5,  6,  7,  9,  7,  8,  8}},
    {"o",   { 6,  5,  6, 10,  9,  9,  3,  4,  5,  4}},
    {"p",   { 3,  3,  2,  3,  3,  3,  1,  1,  2,  2}},
    {"q",   { 0,  1,  0,  1,  0,  1,  0,  0,  0,  0}},
    {"r",   { 2,  7,  6,  6,  6,  7,  7,  8,  8,  8}},
    {"s",   { 8,  8,  4,  8,  5,  8,  7,  5,  5,  5}},
    {"t",   {16,  7,  7,  5,  6,  5,  6,  7,  8,  9}},
    {"u",   { 2,  6,  2,  5,  3,  4,  4,  2,  2,  2}},
    {"v",   { 1,  2,  3,  2,  2,  1,  1,  3,  3,  3}},
    {"w",   { 6,  0,  2,  0,  0,  0,  2,  0,  0,  0}},
    {"x",   { 0,  0,  0,  0,  0,  0,  0,  0,  0,  0}},
    {"y",   { 2,  1,  0,  0,  0,  1,  0,  0,  1,  0}},
    {"z",   { 0,  0,  1,  1,  1,  0,  1,  0,  0,  0}},
    {"à",   { N,  1,  N,  1,  2,  N,  N,  N,  N,  N}},
    {"œ",   { N,  1,  N,  N,  N,  N,  N,  N,  N,  N}},
    {"ç",   { N,  1,  N,  N,  N,  N,  N,  N,  N,  N}},
    {"è",   { N,  2,  N,  N,  1,  N,  N,  N,  N,  N}},
    {"é",   { N,  2,  N,  N,  N,  N,  N,  N,  N,  N}},
    {"ê",   { N,  1,  N,  1,  N,  N,  N,  N,  N,  N}},
    {"ó",   { N,  N,  N,  1,  N,  N,  N,  N,  N,  N}},
    {"ñ",   { N,  N,  N,  N,  N,  1,  N,  N,  N,  N}},
    {"ö",   { N,  N,  N,  N,  N,  N,  1,  N,  N,  2}},
    {"ä",   { N,  N,  N,  N,  N,  N,  1,  N,  N,  2}},
    {"ü",   { N,  N,  N,  N,  N,  N,  1,  N,  N,  N}},
    {"å",   { N,  N,  N,  N,  N,  N,  N,  1,  1,  2}},
    {"æ",   { N,  N,  N,  N,  N,  N,  N,  1,  1,  N}},
    {"ø",   { N,  N,  N,  N,  N,  N,  N,  1,  1,  N}},
};
// clang-format on

const std::map<std::string, std::vector<LetterWeight>, std::less<>>& tables() {
    // Built once, on the first call, and kept for the life of the process, so references handed
    // out by letterWeights stay valid. The transparent comparator lets find take a string_view
    // without making a string.
    static const auto all = [] {
        std::map<std::string, std::vector<LetterWeight>, std::less<>> t;
        for (std::size_t col = 0; col < kLanguages.size(); ++col) {
            auto& table = t[kLanguages[col]];
            for (const auto& row : kRows)
                if (row.weight[col] >= 0) table.push_back({row.letter, row.weight[col]});
        }
        return t;
    }();
    return all;
}

}  // namespace

const std::vector<std::string>& letterBagLanguages() {
    static const std::vector<std::string> list(kLanguages.begin(), kLanguages.end());
    return list;
}

const std::vector<LetterWeight>& letterWeights(std::string_view language) {
    // The function returns a reference, so the empty answer for an unknown language needs an
    // object that outlives the call.
    static const std::vector<LetterWeight> none;
    auto it = tables().find(language);
    return it == tables().end() ? none : it->second;
}

std::vector<std::string> letterBag(std::string_view language) {
    std::vector<std::string> bag;
    // An unknown language has no weights, so the loop does not run and the bag is empty.
    for (const auto& [letter, weight] : letterWeights(language))
        for (int i = 0; i < weight; ++i) bag.push_back(letter);
    return bag;
}

std::string getRandomLetters(App& app, int count, std::string_view language) {
    auto& state = debugTools(app);
    ++state.callCounter;
    // Seconds times the call counter: draws within one second still start from different seeds.
    const auto seconds = static_cast<long long>(std::floor(app.epochNow()));
    // A seed set in the config turns this re-seeding off, so the generator goes on from its
    // present state and a run can be repeated. Otherwise second 1000 with counter 3 seeds 3000,
    // and the next call in that second seeds 4000.
    if (!app.config().seed)
        app.random.seed(static_cast<std::mt19937::result_type>(seconds * state.callCounter));

    // Must come before the bag is built: from here on the language is "en", so the bag cannot be
    // empty.
    if (letterWeights(language).empty()) {
        app.print("No letter weights for \"" + std::string(language) + "\": English letters drawn");
        language = "en";
    }
    std::vector<std::string> bag = letterBag(language);
    // Each shuffle re-seeds from the clock, so within a second only this number of shuffles
    // tells two draws apart.
    const int shuffles = std::uniform_int_distribution<int>(1, 20)(app.random);
    for (int i = 0; i < shuffles; ++i) shuffle(app, bag);

    std::string out;
    // A zero or negative count gives an empty string. The English weights add up to 100, so a
    // count of 20 takes 20 letters and 150 takes all 100. This counts letters, not bytes: "å" is
    // one entry but two bytes in UTF-8.
    const std::size_t n = count > 0 ? std::min<std::size_t>(static_cast<std::size_t>(count), bag.size()) : 0;
    for (std::size_t i = 0; i < n; ++i) out += bag[i];
    return out;
}

}  // namespace riddle
