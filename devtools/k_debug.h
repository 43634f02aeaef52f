#pragma once

// Developer tools of test builds: checks of the riddle content and the text tables, written to
// "DEBUG.txt" in the documents directory, and the generators that turn word lists into riddle
// entries (devtools/k_debug_generators.h, devtools/letter_bags.h). Release builds never load
// this module, and nothing on screen leads to it.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devtools/k_debug_generators.h"
#include "devtools/letter_bags.h"

namespace riddle {

class App;

// One picture credit: who took the picture and where it was published.
struct PictureCredit {
    std::optional<std::string> name;
    std::optional<std::string> site;
};

// The module's state for one run.
struct DebugTools {
    // Raised before every letter draw; part of the draw's seed, so draws in one second differ.
    long long callCounter = 1;
    // Picture credits by riddle key. This app ships none; the credit report reads them.
    std::map<std::string, std::vector<PictureCredit>> contentCredits;
    int screenshots = 0;
};

inline constexpr std::string_view kDebugFile = "DEBUG.txt";

// The tools' state, made on first use when the module did not load.
DebugTools& debugTools(App& app);

// Appends `text` and a line feed to "DEBUG.txt" in the documents directory (opened and closed
// on every call).
void printToFile(App& app, std::string_view text);
// The content reports of "en", "da" and "sv", then the text-key report.
void releaseCheck(App& app);
// The content report of one language; without a language only the frame, titled "en".
void checkContent(App& app, const std::optional<std::string>& language);
// English text keys that each language lacks.
void testTextKeys(App& app);
// Riddle pictures under content/<category>/<key>.png. Not part of the release check.
void checkImages(App& app);
// The first picture credit of every riddle key. Not part of the release check.
void checkCredits(App& app);
// Riddle keys listed more than once, across all categories. Not part of the release check.
void checkForDoubles(App& app);

namespace k_debug {
// Starts a fresh report file and runs the release check 500 ms later.
void load(App& app);
}  // namespace k_debug

}  // namespace riddle
