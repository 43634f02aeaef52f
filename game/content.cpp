#include "game/content.h"

#include "engine/files/files.h"
#include "engine/files/json.h"
#include "framework/app.h"

namespace riddle {

namespace {

std::optional<nlohmann::json> readContent(App& app, const std::string& name) {
    auto text = app.files.readText(name, engine::BaseDir::Resource, 16u * 1024u * 1024u);
    if (!text) {
        app.print("Content file missing: " + name);
        return std::nullopt;
    }
    engine::JsonLimits limits;
    limits.maxBytes = 16u * 1024u * 1024u;
    limits.maxDepth = 8;
    auto j = engine::parseJson(*text, limits);
    if (!j || !j->is_object()) {
        app.print("Content file unreadable: " + name);
        return std::nullopt;
    }
    return j;
}

}  // namespace

namespace content_master {
bool load(App& app) {
    app.contentMaster.clear();
    app.contentNames.clear();
    auto j = readContent(app, "content/content_master.json");
    if (!j) return false;
    for (const auto& [code, list] : j->items()) {
        if (!list.is_array()) continue;
        auto& keys = app.contentMaster[code];
        for (const auto& key : list)
            if (key.is_string()) keys.push_back(key.get<std::string>());
    }
    return true;
}
}  // namespace content_master

namespace content_lang {
bool load(App& app, const std::string& code) {
    auto& table = app.contentNames[code];
    table.clear();
    auto j = readContent(app, "content/content_" + code + ".json");
    if (!j) return false;
    for (const auto& item : j->items()) {
        // A plain reference rather than a structured binding, so the lambdas below may capture it.
        const auto& entry = item.value();
        if (!entry.is_object()) continue;
        auto field = [&](const char* name) {
            auto it = entry.find(name);
            return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
        };
        auto has = [&](const char* name) {
            auto it = entry.find(name);
            return it != entry.end() && it->is_string();
        };
        RiddleEntry e{field("word"), field("riddle"), field("letters")};
        e.hasWord = has("word");
        e.hasRiddle = has("riddle");
        table[item.key()] = std::move(e);
    }
    return true;
}

bool ensure(App& app, const std::string& code) {
    if (app.contentNames.count(code)) return true;
    return load(app, code);
}
}  // namespace content_lang

}  // namespace riddle
