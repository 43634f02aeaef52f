#pragma once

// Filler letters for riddle entries, drawn from a bag that holds each letter of a language as
// often as its weight.

#include <string>
#include <string_view>
#include <vector>

namespace riddle {

class App;

struct LetterWeight {
    std::string letter;  // one letter, UTF-8
    int weight;
};

// The languages that have letter weights.
const std::vector<std::string>& letterBagLanguages();
// A language's weights in the table's own order; empty for a language without a table.
const std::vector<LetterWeight>& letterWeights(std::string_view language);
// Every letter repeated as often as its weight, in table order.
std::vector<std::string> letterBag(std::string_view language);

// `count` letters of the language's bag, drawn without replacement. A count beyond the bag
// gives the whole bag; a language without weights draws English letters.
std::string getRandomLetters(App& app, int count, std::string_view language);
inline std::string getRandomLetters(App& app, std::string_view language) {
    return getRandomLetters(app, 20, language);
}

}  // namespace riddle
