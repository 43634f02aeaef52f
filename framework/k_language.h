#pragma once

// The language button: a flag of the current language that opens a grid of flags, one per
// language. Choosing a flag switches the language and then tells the rest of the app through
// `languageChangeFunctions` and the button's own function.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/display/display_object.h"

namespace riddle {

class App;

struct LanguageButtonOptions {
    double xWidth = 56, yHeight = 56;  // the button's flag
    std::optional<double> xPos;        // default: the screen width
    double yPos = 0;                   // the flag is drawn 2 points above it
    engine::RefPoint refPoint = engine::RefPoint::TopRight;
    double objAlpha = 1;
    double ipadScale = 0.5;      // on an iPad every size is multiplied by it
    std::function<void()> func;  // run after every language change
    int flagsonrow = 4;
    double flagWidth = 50, flagHeight = 50;  // a flag in the picker
    bool useCorner = false;                  // the button shows the corner variant of the flag
};

struct LanguageButton : engine::Group {
    engine::ObjectPtr flag;
    LanguageButtonOptions opts;
    std::optional<double> restY;  // the flag's resting position, taken at the first touch
    void showFlag(App& app);
};

std::shared_ptr<LanguageButton> createLanguageButton(App& app, LanguageButtonOptions opts = {});

// The picker on show (a group at the top of the stage), if any.
struct LanguagePicker : engine::Group {
    std::weak_ptr<LanguageButton> button;
};
std::shared_ptr<LanguagePicker> openLanguagePicker(App& app, const std::shared_ptr<LanguageButton>& button);

// Switches to `code` and runs every change callback, then the button's function. Choosing the
// language already in force runs them all the same.
void chooseLanguage(App& app, const std::string& code, const std::weak_ptr<LanguageButton>& button = {});

namespace k_language {
// The module's set-up in the start-up list.
void load(App& app);
}  // namespace k_language

}  // namespace riddle
