#pragma once

// Texts and the choice of language: `lang` looks keys up in the current `language`, switches
// language (storing the choice in the settings bag) and picks the start language.

#include <string>
#include <string_view>
#include <vector>

namespace riddle {

class App;

class Lang {
  public:
    explicit Lang(App& app) : app_(app) {}

    // The text of `key` in the current language, else the key itself; "No input" for no key.
    std::string get(std::string_view key) const;
    // Switches to `code` when it has a table and differs from the current language.
    void set(const std::string& code);
    const std::vector<std::string>& getList() const;
    // The stored choice, else the device's language, else English.
    void initiate();

  private:
    App& app_;
};

namespace k_texts {
// Loads the text tables from content/content_textkeys.json and picks the start language.
void load(App& app);
// Reads the tables of `text` into the app; false (and the tables left as they were) when
// the text is not a valid table file.
bool readTextTables(App& app, std::string_view text);
}  // namespace k_texts

}  // namespace riddle
