#include "game/content.h"

#include <functional>
#include <map>
#include <type_traits>
#include <vector>

#include "engine/files/files.h"
#include "engine/files/json.h"
#include "framework/app.h"

namespace riddle {

namespace {

// The riddle files grow with the game, so they are read with a streaming parse straight into
// the tables, never as a whole JSON tree. The result is the one a tree would give: the last
// of repeated keys wins, and values of other types are passed over.
class ContentReader : public nlohmann::json::json_sax_t {
  public:
    using Entry = std::function<void(const std::string& key, const nlohmann::json* fields)>;
    // `onEntry` gets each top-level member: its fields when it is an object of strings (only
    // string members kept), or nullptr when it is anything else.
    // With `lists`, top-level arrays of strings are collected instead (key -> strings).
    ContentReader(Entry onEntry, bool lists) : onEntry_(std::move(onEntry)), lists_(lists) {}

    bool null() override { return value(nullptr); }
    bool boolean(bool v) override { return value(v); }
    bool number_integer(number_integer_t v) override { return value(v); }
    bool number_unsigned(number_unsigned_t v) override { return value(v); }
    bool number_float(number_float_t v, const string_t&) override { return value(v); }
    bool string(string_t& v) override { return value(std::move(v)); }
    bool binary(binary_t&) override { return value(nullptr); }
    bool start_object(std::size_t) override { return open(true); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    bool key(string_t& k) override {
        if (depth_ == 1) top_ = std::move(k);
        if (depth_ == 2) field_ = std::move(k);
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }
    bool topIsObject() const { return topIsObject_; }

  private:
    bool open(bool object) {
        if (depth_ == 0) topIsObject_ = object;
        if (depth_ == 2 && collecting_ && !lists_) fields_.erase(field_);  // not a string
        if (depth_ == 1) {
            fields_ = lists_ ? nlohmann::json::array() : nlohmann::json::object();
            collecting_ = lists_ ? !object : object;
        }
        ++depth_;
        return true;
    }
    bool close() {
        --depth_;
        if (depth_ == 1) onEntry_(top_, collecting_ ? &fields_ : nullptr);
        if (depth_ == 1) collecting_ = false;
        return true;
    }
    template <typename V>
    bool value(V&& v) {
        if (depth_ == 1) onEntry_(top_, nullptr);  // a plain value where an entry belongs
        if (depth_ != 2 || !collecting_) return true;
        if constexpr (std::is_same_v<std::decay_t<V>, std::string>) {
            if (lists_)
                fields_.push_back(std::forward<V>(v));
            else
                fields_[field_] = std::forward<V>(v);
        } else if (!lists_) {
            fields_.erase(field_);  // a later non-string value hides an earlier string
        }
        return true;
    }
    Entry onEntry_;
    bool lists_;
    int depth_ = 0;
    bool topIsObject_ = false, collecting_ = false;
    std::string top_, field_;
    nlohmann::json fields_;
};

bool readContent(App& app, const std::string& name, ContentReader& reader) {
    auto text = app.files.readText(name, engine::BaseDir::Resource, 16u * 1024u * 1024u);
    if (!text) {
        app.print("Content file missing: " + name);
        return false;
    }
    bool ok = text->size() <= 16u * 1024u * 1024u && engine::jsonDepth(*text, 8) <= 8;
    if (ok) {
        try {
            ok = nlohmann::json::sax_parse(*text, &reader, nlohmann::json::input_format_t::json, true) &&
                 reader.topIsObject();
        } catch (...) {
            ok = false;
        }
    }
    if (!ok) app.print("Content file unreadable: " + name);
    return ok;
}

}  // namespace

namespace content_master {
bool load(App& app) {
    app.contentMaster.clear();
    app.contentNames.clear();
    std::map<std::string, std::vector<std::string>> master;
    ContentReader reader(
        [&](const std::string& code, const nlohmann::json* list) {
            if (!list) {
                master.erase(code);
                return;
            }
            auto& keys = master[code];
            keys.clear();
            for (const auto& key : *list) keys.push_back(key.get<std::string>());
        },
        true);
    if (!readContent(app, "content/content_master.json", reader)) return false;
    for (auto& [code, keys] : master) app.contentMaster[code] = std::move(keys);
    return true;
}
}  // namespace content_master

namespace content_lang {
bool load(App& app, const std::string& code) {
    auto& table = app.contentNames[code];
    table.clear();
    std::remove_reference_t<decltype(table)> read;
    ContentReader reader(
        [&](const std::string& key, const nlohmann::json* entry) {
            if (!entry) {
                read.erase(key);
                return;
            }
            auto field = [&](const char* name) {
                auto it = entry->find(name);
                return it != entry->end() ? it->get<std::string>() : std::string();
            };
            RiddleEntry e{field("word"), field("riddle"), field("letters")};
            e.hasWord = entry->contains("word");
            e.hasRiddle = entry->contains("riddle");
            read[key] = std::move(e);
        },
        false);
    if (!readContent(app, "content/content_" + code + ".json", reader)) return false;
    table = std::move(read);
    return true;
}

bool ensure(App& app, const std::string& code) {
    if (app.contentNames.count(code)) return true;
    return load(app, code);
}
}  // namespace content_lang

}  // namespace riddle
