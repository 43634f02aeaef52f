#pragma once

// What the promotion, more-apps and carousel modules share about the maker's server files:
// where they lie, how their answers are decoded (bounded: every answer may be hostile), the
// product and edition lookup keys, localised fields, numbers given as text, the rate-limit
// time stamps in the settings bag and the names of cached pictures. Also the index pipeline
// of the image and alert promotions: the rate-limited download, the dated opening, the
// entries, their links and edition gate, and the resume from the cached index; each module
// keeps its own frequency and campaign rules.

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace riddle {

class App;

namespace server_files {

// Larger index answers or caches are refused: the real ones are a few kilobytes.
inline constexpr std::size_t kMaxIndexBytes = 256 * 1024;
// Larger pictures are refused (a download that is cut off replaces nothing).
inline constexpr std::size_t kMaxPictureBytes = 4 * 1024 * 1024;
// Longer texts in an index count as absent (names, links, labels).
inline constexpr std::size_t kMaxTextBytes = 4096;
inline constexpr long kTimeoutMs = 20000;

// The content server's root followed by `name`; empty when no root is set.
std::string fileUrl(App& app, std::string_view name);
// A setting of config/settings.json: the platform's value, else the common one.
std::string setting(App& app, std::string_view key);

// Decodes an answer or a cache under the size and depth limits; nothing on failure. Logs as
// the JSON reader does.
std::optional<nlohmann::json> decode(App& app, std::string_view text);

// The member `key` of `obj` when `obj` is an object and the member is not null.
const nlohmann::json* member(const nlohmann::json& obj, std::string_view key);
// A text value (not over kMaxTextBytes); nothing for anything else.
std::optional<std::string> text(const nlohmann::json* v);
std::optional<std::string> textField(const nlohmann::json& obj, std::string_view key);
// `field` + "_" + language, else `field` + "_en".
std::optional<std::string> localised(const nlohmann::json& obj, std::string_view field,
                                     const std::string& language);
// A finite number, or a text that reads wholly as one (surrounding blanks allowed).
std::optional<double> number(const nlohmann::json* v);
// Flags of the files are the text "true"; a JSON boolean never counts.
bool flagSet(const nlohmann::json& obj, std::string_view key);

// The edition key: the product code and "_full" while ads are off, else "_free".
std::string editionKey(App& app);
// Edition key + "_" + language, edition key, product code + "_" + language, product code.
std::vector<std::string> lookupKeys(App& app);
// The value of the first of `keys` present in the object `table` of `file`, when it is a text.
std::optional<std::string> lookup(const nlohmann::json& file, std::string_view table,
                                  const std::vector<std::string>& keys);

// The index's `date` as the date marker files hold it.
std::string dateText(const nlohmann::json& date);
// Dates of two list files compared as decoded values: equal texts, equal numbers or equal
// booleans match, and so do two absent dates; objects and lists never match.
bool sameDate(const nlohmann::json& a, const nlohmann::json& b);

// Epoch seconds stored under `key` in the settings bag; absent, empty or not a number counts
// as 0, and so does a time after `now` (a clock set back since would block every check).
double lastCheckFromBag(App& app, const std::string& key, double now);
// The kill switch: `key` stored as "false".
bool switchedOff(App& app, const std::string& key);

// True for an id that may name a file of its own: letters, digits, "_", "-" and ".", at most
// 64 characters, not starting with a dot. Ids from a server file name cached pictures.
bool isSafeFileId(std::string_view id);

// Whether a % b is 0 with the remainder of floating-point numbers (a − floor(a / b) × b):
// a divisor of 0 never matches.
bool remainderIsZero(double a, double b);

// Where a promotion index lies and how often it is fetched; `category` names its debug events.
struct IndexSource {
    const char* indexIos;
    const char* indexAndroid;
    const char* lastCheckKey;
    double interval;  // seconds between downloads
    const char* category;
    const char* tooSoonEvent;  // a check within the interval
};
// The rate limit (the time stamp `lastCheck` and the bag's copy), then the index download;
// `onBody` hears the body of a 2xx answer only (an error page is no index).
void fetchIndex(App& app, const IndexSource& source, double& lastCheck,
                std::function<void(const std::string&)> onBody);

// How a downloaded index compares with the date marker on disk.
enum class IndexNews {
    Unusable,   // no object, or no date: the module goes on from what it has
    SameDate,   // the marker holds its date: likewise
    Unwritten,  // the marker could not be written: nothing more happens
    First,      // the very first check after installation: marked "first", nothing is shown
    New,        // a new date, now in the marker
};
struct OpenedIndex {
    IndexNews news = IndexNews::Unusable;
    bool hadMarker = false;
    nlohmann::json index;  // set for First and New
};
OpenedIndex openIndex(App& app, const std::string& body, const char* dateMarker, const char* category);

// The object `promotions`.`name` of an index.
const nlohmann::json* promotionEntry(const nlohmann::json& index, const std::string& name);
// The entry's link: on Android the first of androidLink_<language>, androidLink_en,
// androidLink and link_en; elsewhere the localised `link`.
std::optional<std::string> promotionLink(App& app, const nlohmann::json& entry);
// The `displayfor` rule ("free" or "paid" only): the debug event that cancels the entry in
// this edition, or null when it may show.
const char* displayForCancel(App& app, const nlohmann::json& entry);

// The promotion on a frequency that the cached index names for this edition.
struct CachedPromotion {
    nlohmann::json index;
    std::string name;
    nlohmann::json entry;
    double frequency = 0;
};
std::optional<CachedPromotion> cachedPromotion(App& app, const char* cacheFile);

}  // namespace server_files

}  // namespace riddle
