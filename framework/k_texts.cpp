/*
 * Loads the text tables from a JSON resource into the App and serves lookups and language changes
 * from them. The tables, the language list and the current language belong to the App; Lang only
 * refers to them. load sets built-in defaults, reads the file over them, puts the default language
 * in force and then lets initiate replace it with the stored or device language.
 */
#include "framework/k_texts.h"

#include <cctype>

#include "engine/files/files.h"
#include "engine/files/json.h"
#include "engine/system/system.h"
#include "framework/app.h"

namespace riddle {

std::string Lang::get(std::string_view key) const {
    if (key.empty()) return "No input";
    auto table = app_.languages.find(app_.language);
    if (table != app_.languages.end()) {
        auto it = table->second.find(std::string(key));
        if (it != table->second.end()) return it->second;
    }
    return std::string(key);
}

void Lang::set(const std::string& code) {
    // An unknown code changes nothing and is not stored, so the previous language stays in force.
    // Choosing the current one writes nothing either.
    if (code.empty() || !app_.languages.count(code) || code == app_.language) return;
    app_.language = code;
    app_.print("Language set to " + code);
    app_.propertyBag.setProperty("language", code);
}

const std::vector<std::string>& Lang::getList() const {
    return app_.languageList;
}

// A platform's language may come as "da", "da-DK" or "da_DK.UTF-8": the two-letter code.
static std::string twoLetters(const std::string& s) {
    // Stops at the first character that is not a letter: "da_DK" gives "da", while "C" is too
    // short and gives an empty string.
    std::string out;
    for (char c : s) {
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out.size() >= 2 ? out.substr(0, 2) : std::string();
}

void Lang::initiate() {
    const PropValue stored = app_.propertyBag.getProperty("language");
    if (!stored.isNil() && !stored.isFalse() && !stored.text().empty()) {
        set(stored.text());
        // A stored choice ends the search even when it has no table; the default language that
        // load put in force then remains, and the device is not asked.
        return;
    }
    std::string device = app_.isAndroid ? app_.system.localeLanguage() : app_.system.interfaceLanguage();
    device = twoLetters(device);
    set(device.empty() ? "en" : device);
}

namespace k_texts {

bool readTextTables(App& app, std::string_view text) {
    engine::JsonLimits limits;
    limits.maxBytes = 4u * 1024u * 1024u;
    limits.maxDepth = 8;
    auto j = engine::parseJson(text, limits);
    if (!j || !j->is_object()) return false;
    const auto langs = j->find("languages");
    if (langs == j->end() || !langs->is_object()) return false;

    // Everything is gathered in locals and moved into the app at the end, past the last failing
    // return, so a rejected text leaves the app untouched.
    std::vector<std::string> list;
    if (auto l = j->find("languageList"); l != j->end() && l->is_array())
        for (const auto& code : *l)
            if (code.is_string()) list.push_back(code.get<std::string>());
    std::map<std::string, std::map<std::string, std::string>> tables;
    for (const auto& [code, table] : langs->items()) {
        // A language whose table is not an object gets no entry and cannot be chosen; one with an
        // empty object can, and its keys then show as themselves.
        if (!table.is_object()) continue;
        auto& t = tables[code];
        for (const auto& [key, value] : table.items())
            if (value.is_string()) t[key] = value.get<std::string>();
    }
    // A file without a usable list keeps the list already in the app.
    if (!list.empty()) app.languageList = std::move(list);
    if (auto d = j->find("defaultLanguage"); d != j->end() && d->is_string())
        app.defaultLanguage = d->get<std::string>();
    app.languages = std::move(tables);
    return true;
}

void load(App& app) {
    app.languages.clear();
    app.languageList = {"en", "da", "sv"};
    app.defaultLanguage = "en";
    auto text = app.files.readText("content/content_textkeys.json", engine::BaseDir::Resource);
    if (!text || !readTextTables(app, *text)) app.print("Text tables missing or unreadable");
    // Must come before initiate, because Lang::set leaves the language alone when the code is
    // unknown.
    app.language = app.defaultLanguage;
    app.lang.initiate();
}

}  // namespace k_texts

}  // namespace riddle
