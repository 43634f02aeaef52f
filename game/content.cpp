#include "game/content.h"

#include <map>
#include <vector>

#include "engine/files/files.h"
#include "engine/files/json_reader.h"
#include "framework/app.h"

namespace riddle {

namespace {

constexpr std::size_t kMaxContentBytes = 16u * 1024u * 1024u;

// The riddle files grow with the game, so they are checked and read in one pass
// (`engine::JsonReader`), never as a JSON tree. The result is the one a tree would give: the
// last of repeated keys wins, and values of other types are passed over. `members` reads the
// top object's members; `text` keeps the file.
template <typename F>
bool readContent(App& app, const std::string& name, std::string& text, F&& members) {
    auto read = app.files.readText(name, engine::BaseDir::Resource, kMaxContentBytes);
    if (!read) {
        app.print("Content file missing: " + name);
        return false;
    }
    text = std::move(*read);
    engine::JsonReader reader(text);
    const bool ok = text.size() <= kMaxContentBytes && reader.peek() == '{' &&
                    reader.object([&](const std::string& key) { return members(reader, key); }) &&
                    reader.finish();
    if (!ok) {
        app.print("Content file unreadable: " + name +
                  (reader.error().empty() ? std::string(" (not an object)") : " (" + reader.error() + ")"));
    }
    return ok;
}

}  // namespace

namespace content_master {
bool load(App& app) {
    app.contentMaster.clear();
    app.contentNames.clear();
    std::map<std::string, std::vector<std::string>> master;
    std::string text;
    const bool ok = readContent(app, "content/content_master.json", text,
                                [&](engine::JsonReader& r, const std::string& code) {
                                    if (r.peek() != '[') {
                                        master.erase(code);
                                        return r.skip();
                                    }
                                    auto& keys = master[code];
                                    keys.clear();
                                    std::string key;
                                    return r.array([&] {
                                        if (r.peek() != '"') return r.skip();
                                        if (!r.string(&key)) return false;
                                        keys.push_back(key);
                                        return true;
                                    });
                                });
    if (!ok) return false;
    for (auto& [code, keys] : master) app.contentMaster[code] = std::move(keys);
    return true;
}
}  // namespace content_master

namespace content_lang {
bool load(App& app, const std::string& code) {
    auto& table = app.contentNames[code];
    table.clear();
    std::string text;
    const bool ok = readContent(app, "content/content_" + code + ".json", text,
                                [](engine::JsonReader& r, const std::string&) { return r.skip(); });
    if (!ok) return false;
    table.assign(std::move(text));
    return true;
}

bool ensure(App& app, const std::string& code) {
    if (app.contentNames.count(code)) return true;
    return load(app, code);
}
}  // namespace content_lang

}  // namespace riddle
