/*
 * Reads the languages offered from language.txt, loads one flat text table for each from the
 * languages folder, and looks strings up in the current table or a named one. initiate empties the
 * object, loads the tables and ends in setCurrentLanguage, which also updates app.language and,
 * for a language that was found, the "language" setting. currentLanguage points into the languages
 * map, so the two must be reset together.
 */
#include "framework/langshelf.h"

#include <cctype>

#include "engine/files/files.h"
#include "engine/files/json.h"
#include "engine/system/system.h"
#include "framework/app.h"

namespace riddle {

namespace {

// A missing file, malformed JSON and a top level that is not an object all come back as nullopt,
// so callers have one failure to test.
std::optional<nlohmann::json> readObject(App& app, const std::string& name) {
    auto text = app.files.readText(name, engine::BaseDir::Resource, Langshelf::kMaxFileBytes);
    if (!text) return std::nullopt;
    engine::JsonLimits limits;
    limits.maxBytes = Langshelf::kMaxFileBytes;
    limits.maxDepth = 4;
    auto j = engine::parseJson(*text, limits);
    if (!j || !j->is_object()) return std::nullopt;
    return j;
}

// "da", "da-DK" or "da_DK.UTF-8" -> "da".
std::string twoLetters(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out.size() >= 2 ? out.substr(0, 2) : std::string();
}

}  // namespace

// Gives the codes as listed, duplicates included and whether or not their tables loaded;
// supportedLanguages holds those that did.
std::vector<std::string> Langshelf::getAllLanguages() const {
    std::vector<std::string> out;
    if (!settings.is_object()) return out;
    auto it = settings.find("languages");
    if (it == settings.end() || !it->is_array()) return out;
    for (const auto& code : *it)
        if (code.is_string()) out.push_back(code.get<std::string>());
    return out;
}

// The name is not checked against the loaded tables. An absent, empty or non-string default gives
// "en".
std::string Langshelf::defaultName() const {
    if (settings.is_object())
        if (auto it = settings.find("default");
            it != settings.end() && it->is_string() && !it->get<std::string>().empty())
            return it->get<std::string>();
    return "en";
}

void Langshelf::initiate() {
    settings = nullptr;
    languages.clear();
    supportedLanguages.clear();
    currentLanguage = nullptr;
    currentLanguageName.clear();

    // Without a readable settings file there is nothing to choose from; the object stays empty.
    auto s = readObject(app_, "language.txt");
    if (!s) {
        app_.print("Langshelf: language.txt missing or unreadable");
        return;
    }
    settings = std::move(*s);
    for (const auto& code : getAllLanguages()) {
        // The code becomes part of a file path, so a slash or a name that isSafeName refuses is
        // skipped. A repeated code is skipped as well, so its file is read once.
        if (!engine::Files::isSafeName(code) || code.find('/') != std::string::npos || languages.count(code))
            continue;
        auto table = readObject(app_, "languages/" + code + ".txt");
        if (!table) continue;
        // The entry is made only after the file has been read, so a language without a readable
        // table never counts as supported.
        Table& t = languages[code];
        for (const auto& [key, text] : table->items())
            if (text.is_string()) t[key] = text.get<std::string>();
        supportedLanguages.push_back(code);
    }

    const PropValue stored = app_.propertyBag.getProperty("language");
    std::string start;
    if (!stored.isNil() && !stored.isFalse() && !stored.text().empty()) {
        start = stored.text();
    } else {
        start = twoLetters(app_.isAndroid ? app_.system.localeLanguage() : app_.system.interfaceLanguage());
        if (start.empty()) start = "en";
    }
    // When a table is found this also stores the language, so one taken from the device at the
    // first start is the stored choice at the next.
    setCurrentLanguage(start);
}

void Langshelf::setCurrentLanguage(const std::string& name) {
    if (auto it = languages.find(name); it != languages.end()) {
        currentLanguage = &it->second;
        currentLanguageName = name;
        app_.language = name;
        app_.propertyBag.setProperty("language", name);
        return;
    }
    // The fallback is put in force but not stored, so the setting keeps its earlier value. For
    // example, asking for "fr" without a table when the default is "da" selects "da". With neither
    // the default nor "en" loaded the pointer is null and getString has no current table.
    const std::string fallback = defaultName();
    auto it = languages.find(fallback);
    if (it == languages.end()) it = languages.find("en");
    currentLanguage = it == languages.end() ? nullptr : &it->second;
    currentLanguageName = fallback;
    app_.language = fallback;
    app_.print("Langshelf: Language not found: " + name);
}

// An unknown language and an unknown key are told apart: the first gives nullopt and a message,
// the second a single space. Naming a language does not change the current one.
std::optional<std::string> Langshelf::getString(const std::string& key,
                                                const std::optional<std::string>& languageName) const {
    const Table* table = nullptr;
    if (languageName) {
        table = getLanguage(*languageName);
        if (!table) {
            app_.print("Langshelf: Language not supported: " + *languageName);
            return std::nullopt;
        }
    } else {
        table = currentLanguage;
        if (!table) {
            app_.print("Langshelf: Current language not set via langshelf:setCurrentLanguage(name)");
            return std::nullopt;
        }
    }
    auto it = table->find(key);
    return it == table->end() ? std::string(" ") : it->second;
}

// The pointer leads into the languages map, which initiate clears, so it must not be kept across a
// new initiate.
const Langshelf::Table* Langshelf::getLanguage(const std::string& name) const {
    auto it = languages.find(name);
    return it == languages.end() ? nullptr : &it->second;
}

}  // namespace riddle
