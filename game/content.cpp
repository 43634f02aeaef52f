#include "game/content.h"

#include <future>
#include <map>
#include <system_error>
#include <utility>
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
// top object's members. Only reads files, so it may run on any thread; `problem` is what to
// tell when it fails.
struct Read {
    bool ok = false;
    std::string text;  // the file
    std::string problem;
};

template <typename F>
Read readChecked(const engine::Files& files, const std::string& name, F&& members) {
    Read out;
    auto read = files.readText(name, engine::BaseDir::Resource, kMaxContentBytes);
    if (!read) {
        out.problem = "Content file missing: " + name;
        return out;
    }
    out.text = std::move(*read);
    engine::JsonReader reader(out.text);
    out.ok = out.text.size() <= kMaxContentBytes && reader.peek() == '{' &&
             reader.object([&](const std::string& key) { return members(reader, key); }) && reader.finish();
    if (!out.ok)
        out.problem =
            "Content file unreadable: " + name +
            (reader.error().empty() ? std::string(" (not an object)") : " (" + reader.error() + ")");
    return out;
}

Read readLanguage(const engine::Files& files, const std::string& code) {
    return readChecked(files, "content/content_" + code + ".json",
                       [](engine::JsonReader& r, const std::string&) { return r.skip(); });
}

bool keepLanguage(App& app, const std::string& code, Read read) {
    auto& table = app.contentNames[code];
    table.clear();
    if (!read.ok) {
        app.print(read.problem);
        return false;
    }
    table.assign(std::move(read.text));
    return true;
}

}  // namespace

namespace content_master {
bool load(App& app) {
    app.contentMaster.clear();
    app.contentNames.clear();
    std::map<std::string, std::vector<std::string>> master;
    const Read read = readChecked(app.files, "content/content_master.json",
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
    if (!read.ok) {
        app.print(read.problem);
        return false;
    }
    for (auto& [code, keys] : master) app.contentMaster[code] = std::move(keys);
    return true;
}

bool loadWithLanguages(App& app, const std::vector<std::string>& codes) {
    // Each language's file is checked on a thread of its own while this one reads the play
    // order: with a big game the two take about as long.
    std::vector<std::pair<std::string, std::future<Read>>> languages;
    for (const std::string& code : codes) {
        try {
            languages.emplace_back(code, std::async(std::launch::async, [&files = app.files, code] {
                                       return readLanguage(files, code);
                                   }));
        } catch (const std::system_error&) {
            std::promise<Read> here;  // no thread to be had: read here
            here.set_value(readLanguage(app.files, code));
            languages.emplace_back(code, here.get_future());
        }
    }
    bool ok = load(app);
    for (auto& [code, read] : languages) ok = keepLanguage(app, code, read.get()) && ok;
    return ok;
}
}  // namespace content_master

namespace content_lang {
bool load(App& app, const std::string& code) {
    return keepLanguage(app, code, readLanguage(app.files, code));
}

bool ensure(App& app, const std::string& code) {
    if (app.contentNames.count(code)) return true;
    return load(app, code);
}
}  // namespace content_lang

}  // namespace riddle
