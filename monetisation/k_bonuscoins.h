#pragma once

// The bonus-actions file: a per-platform JSON file on the content server that decides which
// free bonus actions the hints menu lists, what they pay, how their rows look, which earned
// actions become available again and what the free-coins badge shows. Its raw text is cached
// in "bc.cfg"; the file in force is `bonusCoinsOnline` of the App (empty: the built-in tables
// of `options` apply).

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/color.h"
#include "engine/runtime.h"

namespace riddle {

class App;

namespace k_bonuscoins {

inline constexpr const char* kCacheFile = "bc.cfg";
inline constexpr const char* kLastCheckKey = "laststartxcns";
inline constexpr const char* kKillSwitchKey = "xcns";
inline constexpr double kCheckInterval = 10;  // seconds
// Larger answers or caches are refused: the real file is a few kilobytes.
inline constexpr std::size_t kMaxFileBytes = 256 * 1024;

// Registers the resume listener and publishes `checkOnlineBonusCoins`.
void load(App& app);

// The server file's address: the content server's root and the platform's file name.
std::string fileUrl(App& app);

// A decoded file that may be put in force: an object with a `bonusActions` list.
bool isValidFile(const nlohmann::json& file);

}  // namespace k_bonuscoins

// Downloads the file unless the kill switch or the 10-second limit says no; otherwise (and
// whenever the download brings nothing usable) the cached file is put in force.
void checkOnlineBonusCoins(App& app);
void onBonusCoinsSystemEvent(App& app, const engine::Event& event);
// Puts "bc.cfg" in force when it holds a valid file; true when it did.
bool setUpBonusCoinsOnline(App& app);

// Lookups in the file in force, each falling back to the built-in tables of `options`.
// The list of actions: the product-and-language, product, language or general list.
std::vector<std::string> bonusActionsInForce(App& app);
// Whether an action of the built-in list is still to be earned: the hints menu shows its rows
// only then, whatever list they come from.
bool builtInBonusActionLeft(App& app);
// The rows the hints menu shows, in list order: the actions of that list whose earned flag the
// store can keep (a name that is not plain, 1 to 40 of [a-z0-9_], is refused); none while no
// built-in action is left to earn.
std::vector<std::string> bonusRowsInForce(App& app);
// The badge's count: how many of those rows are not earned yet (a row listed twice counts twice).
int countUnearnedBonusActions(App& app);
// The coin amount of an action: the file's, else the built-in one, else `fallback`.
int bonusActionValue(App& app, const std::string& action, int fallback);
// The tint of an action's row: the file's, else the built-in one; nothing keeps the picture's colours.
std::optional<engine::Color> bonusActionColor(App& app, const std::string& action);
// The file's label of an action, in the current language, else in English.
std::optional<std::string> bonusActionText(App& app, const std::string& action);
// The file's address of a link action, in the current language, else in English.
std::optional<std::string> bonusActionLink(App& app, const std::string& action);

}  // namespace riddle
