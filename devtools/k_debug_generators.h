#pragma once

// Generators for riddle content: each builds the text of content entries (or credit entries)
// with filler letters from the letter bag and appends it to "DEBUG.txt". They are called by
// hand while content is prepared; the game never calls them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display/display_object.h"

namespace riddle {

class App;

// A skeleton entry for every key of every category, the key standing in for the answer.
// File only.
void generateContentFile(App& app, const std::optional<std::string>& language);
// An entry per key and answer at the same position of the two lists.
void generateContentFileLang222(App& app, const std::optional<std::string>& language,
                                const std::vector<std::string>& keys,
                                const std::vector<std::string>& answers);
// An entry per import line: tab-separated key, answer, riddle and further fields; square
// brackets are dropped.
void generateContentFileLang(App& app, const std::optional<std::string>& language,
                             const std::vector<std::string>& lines);
// A credit entry per line of the module's picture credits.
void generateCreditsFile(App& app);
// An invisible touch area at the top edge of the screen that saves a screenshot into the
// documents directory's "screenshots" folder (this desktop's photo library) when a touch ends.
engine::ObjectPtr createScreenShotButton(App& app);

// The private lists the generators were made for (forms as the generators take them).
namespace debug_data {
const std::vector<std::string>& filmKeys();
const std::vector<std::string>& filmTitles();
// Lines of nine tab-separated fields: the film key, then four pairs of a name and a site.
const std::vector<std::string>& pictureCredits();
// Import lines of four fields (key, name, clue, extra clue), one list per language: "en", "da",
// "de", "es", "fr", "nl", "no", "sv"; the same person or character on the same line of each.
const std::vector<std::string>& celebrityLines(std::string_view language);
const std::vector<std::string>& celebrityLanguages();
// Import lines of three fields (key, answer, riddle) for "en", "sv" and "da".
const std::vector<std::string>& riddleLines(std::string_view language);
}  // namespace debug_data

}  // namespace riddle
