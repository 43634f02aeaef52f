#pragma once

// A text service whose languages live in JSON files among the resources: "language.txt"
// names the languages and the default, "languages/<code>.txt" maps text keys to texts. The
// game takes its texts from `lang`; this is the framework's alternative for apps that ship
// their texts as files. Like `lang`, it keeps the choice under "language" in the settings bag.

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace riddle {

class App;

class Langshelf {
  public:
    using Table = std::map<std::string, std::string>;

    // Largest settings or language file read; a bigger one counts as missing.
    static constexpr std::size_t kMaxFileBytes = 1024 * 1024;

    // No settings and no languages until `initiate`.
    explicit Langshelf(App& app) : app_(app) {}
    Langshelf(const Langshelf&) = delete;  // the current table points into `languages`
    Langshelf& operator=(const Langshelf&) = delete;

    // Reads the settings and every language file, then picks the start language: the stored
    // choice, else the device's language.
    void initiate();
    // A loaded language becomes current and is stored; any other name puts the default in
    // force and stores nothing.
    void setCurrentLanguage(const std::string& name);
    // The text of `key` in `languageName` (default: the current language); " " for a key the
    // table lacks; nothing for a language that is not loaded or when none is current.
    std::optional<std::string> getString(const std::string& key,
                                         const std::optional<std::string>& languageName = std::nullopt) const;

    const std::vector<std::string>& getSupportedLanguageNames() const { return supportedLanguages; }
    // Every code the settings list, loaded or not.
    std::vector<std::string> getAllLanguages() const;
    const Table* getLanguage(const std::string& name) const;
    const Table* getCurrentLanguage() const { return currentLanguage; }
    const std::string& getCurrentLanguageName() const { return currentLanguageName; }

    nlohmann::json settings;  // the decoded "language.txt"; null when missing or unreadable
    std::map<std::string, Table> languages;
    std::vector<std::string> supportedLanguages;
    const Table* currentLanguage = nullptr;
    std::string currentLanguageName;

  private:
    std::string defaultName() const;
    App& app_;
};

}  // namespace riddle
