#pragma once

// The one way the game talks to the social network: login, the friends' scores (with their
// profile pictures cached in the temporary directory), the score post, message posts (through
// the compose panel or directly), the invite dialog and logout. Each operation takes one
// parameter set and answers later through its listener with one table: `success` with data,
// or `isError` with `errorMessage` (the score post alone reports `error`).

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/files/files.h"

namespace engine {
class SocialNetwork;
}

namespace riddle {

class App;

using FbListener = std::function<void(const nlohmann::json&)>;

struct FbParams {
    std::string id = "general";  // analytics tag
    FbListener listener;
    bool downloadFriendPictures = false;
    std::optional<long long> score;
    bool showUI = false;
    bool showHardCodedDialog = false;
    std::optional<std::string> message, picture, caption, linkURL, name;
    std::optional<engine::BaseDir> source;  // the picture's directory
    std::string achievURL;
    std::string action;
    nlohmann::json params = nlohmann::json::object();  // a story's own parameters

    // From a table as the screens hand it over: id, showUI, showHardCodedDialog, message,
    // picture, source ("resource", "documents", "temporary"), caption, linkURL, name,
    // downloadFriendPictures, score. Fields of the wrong kind are left out.
    static FbParams fromJson(const nlohmann::json& table, FbListener listener = {});
};

// The helper's run state; nothing of it is stored.
struct FbHelperState {
    // Account values, read once when the module loads.
    std::string appId, appToken, nameSpace;
    // The maker's web home page: the default link of posts.
    std::string homePage;
    // The latest profile's id and the latest login token that a direct post received.
    std::string userId, loginToken;
    // Numbers the picture downloads' part files, so two lists fetching one picture never share one.
    std::uint64_t pictureDownloads = 0;
};

namespace fbHelper {

// Asked by every login but the score post's, in this order.
extern const std::vector<std::string> kPermissions;
inline constexpr const char* kDefaultName = "Kelvaro";
inline constexpr const char* kDefaultInvite = "You should download this game!";

void login(App& app, FbParams params);
void getFriendScores(App& app, FbParams params);
void postScore(App& app, FbParams params);
void postMessage(App& app, FbParams params);
// The direct post, also run by the compose panel's post button.
void sendMessage(App& app, FbParams params);
void openFeedDialog(App& app, FbParams params);
void logOut(App& app, const std::string& source = "general", bool silent = false);
// Reached by no screen of this app.
void getFriends(App& app, FbParams params);
void postAchievement(App& app, FbParams params);
void postStory(App& app, FbParams params);

// `logged` is true and a user id is held.
bool isLoggedIn(App& app);
// The platform's social-network library, made from the settings on first use (unless one
// was set on the App before).
engine::SocialNetwork& library(App& app);
// The module's state, made on first use.
FbHelperState& state(App& app);
// A value of config/settings.json for this platform, else its common one.
std::string setting(App& app, const char* key);

// Reads the account values, makes the library and publishes the hooks that are still empty.
void load(App& app);

}  // namespace fbHelper

}  // namespace riddle
