#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <unordered_map>

namespace riddle {

// One riddle of the content: answer, question and filler letters (UTF-8).
struct RiddleEntry {
    std::string word;
    std::string riddle;
    std::string letters;
    // False when the content file gives no such field (an empty text still counts as given).
    bool hasWord = true;
    bool hasRiddle = true;
};

// One language's riddles, key -> entry. A loaded file is kept as its checked text; the first
// question finds where each riddle's object starts, and an entry is read out when first asked
// for: a game start needs the riddle in play (often none yet), not the thousands after it.
class RiddleTable {
  public:
    // `text` is a whole riddle file already checked as JSON with an object at the top.
    void assign(std::string text);

    const RiddleEntry* find(const std::string& key) const;
    const RiddleEntry& at(const std::string& key) const;  // throws std::out_of_range
    std::size_t count(const std::string& key) const {
        index();
        return parsed_.count(key) + offsets_.count(key);
    }
    std::size_t size() const {
        index();
        return parsed_.size() + offsets_.size();
    }
    bool empty() const { return size() == 0; }
    RiddleEntry& operator[](const std::string& key);
    void clear();

    // Reads one riddle's object: string fields only; a later value that is not a string
    // hides an earlier string of the same name.
    static RiddleEntry parse(std::string_view object);

  private:
    void index() const;

    std::string text_;
    mutable bool indexed_ = true;
    // Keys not read yet, and those read (or set); never both.
    mutable std::unordered_map<std::string, std::size_t> offsets_;
    mutable std::map<std::string, RiddleEntry> parsed_;
};

}  // namespace riddle
