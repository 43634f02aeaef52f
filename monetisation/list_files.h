#pragma once

// The dated list files of the more-apps button and menu and of the carousels: a rate-limited
// download with a kill switch, the raw text cached byte for byte, a date comparison with the
// cache, and a set-up that falls back to the cache whenever the download fails, is skipped
// or brings an unusable file. Also the app icons that these features share: shipped ones
// first, then the documents directory, where downloads keep them as the app id + ".png".

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/display_object.h"

namespace riddle {

class App;
struct ListState;

namespace list_files {

// Rows beyond this many are not built: a hostile list could ask for thousands of downloads.
inline constexpr int kMaxRows = 100;
// Entries of a list looked at, whatever they hold: a long list of ids that make no row must
// not stall the main thread either.
inline constexpr int kMaxEntriesExamined = 1000;

struct Config {
    const char* indexIos;
    const char* indexAndroid;
    const char* cacheFile;
    const char* killSwitchKey;
    const char* lastCheckKey;
    const char* category;         // of the debug events
    const char* arrayErrorEvent;  // a set-up from the cache finds no usable list
    double interval;              // seconds between downloads
    bool noCacheHeader;           // the request asks caches not to answer
    bool testActivatedAtSetUp;    // a cache that switches the feature off draws nothing
    bool updatesBanner;           // storing honours `shouldupdatebanner`
    bool verbose;                 // writes the log lines of the older carousel
    ListState& (*state)(App&);
    void (*draw)(App&);
};

// A list is usable when it is an object with `order`.
bool usable(const std::optional<nlohmann::json>& list);
// `activated` present and its entry for the product code not the text "true".
bool deactivated(App& app, const nlohmann::json& list);

// The list check: kill switch, rate limit, download, comparison with the cache, store, set-up.
void check(App& app, const Config& c);
// Sets up `given` when usable, else the cache.
void setUp(App& app, const Config& c, std::optional<nlohmann::json> given);

// The entry of `id` under the list's `apps`, when it is an object.
const nlohmann::json* appEntry(const nlohmann::json& list, const std::string& id);

// The ids of a list of ids that may name files; other entries are left out.
std::vector<std::string> idList(const nlohmann::json* v);

// The app's icon at w x h: the shipped "k_moreapps/<id>.png", else "<id>.png" in the
// documents directory; nullptr when neither loads.
engine::ObjectPtr loadIcon(App& app, const std::string& id, double w, double h);
// Downloads `url` to "<id>.png" in the documents directory; `done` hears whether it worked.
void downloadIcon(App& app, const std::string& id, const std::string& url, std::function<void(bool)> done);
// Downloads a picture to `name` in the documents directory.
void downloadPicture(App& app, const std::string& name, const std::string& url,
                     std::function<void(bool)> done);

}  // namespace list_files

}  // namespace riddle
