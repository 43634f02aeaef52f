/*
 * Keeps a riddle file as text and decodes an entry at its first lookup. `assign` just stores the
 * text; the first lookup or count scans it once for offsets, and `find` then moves a key from
 * `offsets_` to `parsed_`. Const methods change these members without a lock, so concurrent
 * lookups need one outside.
 */
#include "framework/riddle_table.h"

#include <stdexcept>

#include "engine/files/json_reader.h"

namespace riddle {

void RiddleTable::assign(std::string text) {
    text_ = std::move(text);
    offsets_.clear();
    parsed_.clear();
    indexed_ = false;
}

void RiddleTable::index() const {
    if (indexed_) return;
    indexed_ = true;
    // The last of repeated keys counts; one whose value is not an object is no riddle.
    engine::JsonReader r(text_);
    r.object([&](const std::string& key) {
        if (r.peek() == '{')
            offsets_[key] = r.offset();
        else
            offsets_.erase(key);
        return r.skip();
    });
}

RiddleEntry RiddleTable::parse(std::string_view object) {
    RiddleEntry e;
    e.hasWord = e.hasRiddle = false;
    engine::JsonReader r(object);
    r.object([&](const std::string& name) {
        std::string* slot = name == "word"      ? &e.word
                            : name == "riddle"  ? &e.riddle
                            : name == "letters" ? &e.letters
                                                : nullptr;
        bool* given = name == "word" ? &e.hasWord : name == "riddle" ? &e.hasRiddle : nullptr;
        if (!slot) return r.skip();
        const bool text = r.peek() == '"';
        // {"word":"a","word":5} ends with an empty `word` and `hasWord` false.
        if (given) *given = text;
        if (text) return r.string(slot);
        slot->clear();
        return r.skip();
    });
    return e;
}

// The pointer holds until `assign` or `clear`; map nodes do not move.
const RiddleEntry* RiddleTable::find(const std::string& key) const {
    index();
    if (auto it = parsed_.find(key); it != parsed_.end()) return &it->second;
    auto at = offsets_.find(key);
    if (at == offsets_.end()) return nullptr;
    const std::size_t offset = at->second;
    // `count` and `size` add both maps, so a key left here would count twice.
    offsets_.erase(at);
    return &parsed_.emplace(key, parse(std::string_view(text_).substr(offset))).first->second;
}

const RiddleEntry& RiddleTable::at(const std::string& key) const {
    if (const RiddleEntry* e = find(key)) return *e;
    throw std::out_of_range("no riddle " + key);
}

RiddleEntry& RiddleTable::operator[](const std::string& key) {
    // Moves an unread entry over first; otherwise a blank one would appear beside it.
    find(key);
    return parsed_[key];
}

void RiddleTable::clear() {
    indexed_ = true;
    text_.clear();
    text_.shrink_to_fit();
    offsets_.clear();
    parsed_.clear();
}

}  // namespace riddle
