/*
 * Wraps the App's file, print, analytics and random services in free functions. Reading goes from
 * a name to text to parsed JSON, with an empty optional standing for failure. A file check also
 * reports its outcome through trackEvent. The generator belongs to the App, so reseeding it
 * changes what every later user of it draws.
 */
#include "framework/k_general.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/files/files.h"
#include "engine/files/json.h"
#include "engine/native/native_ui.h"
#include "engine/services/analytics.h"
#include "engine/system/utf8.h"
#include "framework/app.h"

namespace riddle {

std::optional<std::string> jsonFile(App& app, std::string_view name, engine::BaseDir baseDir) {
    if (name.empty()) return std::nullopt;
    return app.files.readText(name, baseDir);
}

std::optional<nlohmann::json> getJson(App& app, std::string_view source, bool asText) {
    std::optional<std::string> text;
    if (asText)
        text = std::string(source);
    else
        text = jsonFile(app, source);
    std::optional<nlohmann::json> value;
    if (text) value = engine::parseJson(*text);
    if (!value) {
        app.print("Error parsing JSON");
        return std::nullopt;
    }
    app.print("Parsed JSON correctly!");
    return value;
}

bool trackEvent(App& app, std::string_view name, std::string_view category) {
    if (name.empty()) return false;
    if (category.empty()) category = "misc";
    std::string text(category);
    text += '_';
    text += name;
    // Analytics needs both a release build and a started service; otherwise the event is printed.
    // Name "FileExists" in category "filehandling" becomes "filehandling_FileExists".
    if (!app.options.releaseBuild || !app.analyticsStarted)
        app.print(text);
    else
        app.analytics.logEvent(text);
    return true;
}

std::string makeUppercase(std::string_view text) {
    return engine::utf8Upper(text);
}

bool checkIfFileExists(App& app, std::string_view name, engine::BaseDir baseDir) {
    bool found = false;
    if (!name.empty()) {
        const std::string path = app.files.path(name, baseDir);
        // Existence is tested by opening, so a file that is there but cannot be opened counts as
        // not found.
        const int fd = path.empty() ? -1 : engine::openRegularFile(path);
        found = fd >= 0;
        if (fd >= 0) ::close(fd);
    }
    trackEvent(app, found ? "FileExists" : "FileDoesNOTExist", "filehandling");
    return found;
}

void debugAlert(App& app, const std::string& text) {
    if (app.nativeUI) app.nativeUI->showAlert("Debug", text, {"OK"});
}

std::mt19937& sharedRandom(App& app) {
    return app.random;
}

void reseedFromClock(App& app) {
    if (app.config().seed) return;  // a seeded run stays on its own sequence
    // The step through long long keeps the conversion defined: an integer wraps into the unsigned
    // seed type, an out-of-range double would not.
    app.random.seed(
        static_cast<std::mt19937::result_type>(static_cast<long long>(std::floor(app.epochNow()))));
}

namespace k_general {
void load(App& app) {
    // Nothing to set up: the functions are ready once the module is linked in. The loader and
    // toast state live in the App.
    (void)app;
}
}  // namespace k_general

}  // namespace riddle
