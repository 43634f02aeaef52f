#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace riddle {

class App;

// The riddle content: `contentMaster` (per category, the play order of riddle keys) and
// `contentNames` (per language, key -> word, riddle, filler letters).
namespace content_master {
// Reads content/content_master.json and empties `contentNames`.
bool load(App& app);
// load, and the riddles of the languages `codes` (read side by side with it); false when any
// file is missing or unreadable (each is told, and whatever could be read is kept).
bool loadWithLanguages(App& app, const std::vector<std::string>& codes);
}  // namespace content_master
namespace content_lang {
// Reads content/content_<code>.json into `contentNames[code]`.
bool load(App& app, const std::string& code);
// Loads the language's riddles unless they are loaded: the start reads only the language in
// play, the others come when the player switches.
bool ensure(App& app, const std::string& code);
}  // namespace content_lang
namespace content_en {
inline bool load(App& app) {
    return content_lang::load(app, "en");
}
}  // namespace content_en
namespace content_da {
inline bool load(App& app) {
    return content_lang::load(app, "da");
}
}  // namespace content_da
namespace content_sv {
inline bool load(App& app) {
    return content_lang::load(app, "sv");
}
}  // namespace content_sv

}  // namespace riddle
