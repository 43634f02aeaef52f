/*
 * Runs the game's social-network operations as chains of callbacks: a login, then a check that a
 * profile is held, then a request or dialog whose answer is turned into one table for the
 * listener. When the session is there but no profile is, internalLogin fetches the profile and
 * starts the same operation again. The shared state on the App (`logged`, the user id, the account
 * values) links these steps, so load has to run before an operation uses the account values.
 * Parameter sets are captured by value because callbacks can outlive the call, while the App is
 * captured by reference and must outlive them all.
 */
#include "social/fbHelper.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/display/images.h"
#include "engine/files/files.h"
#include "engine/files/json.h"
#include "engine/net/http.h"
#include "engine/runtime.h"
#include "engine/services/social.h"
#include "engine/system/system.h"
#include "engine/system/utf8.h"
#include "framework/app.h"
#include "framework/k_general.h"
#include "framework/k_general_ui.h"
#include "social/composePanel.h"

namespace riddle {

using engine::SocialEvent;
using nlohmann::json;

const std::vector<std::string> fbHelper::kPermissions = {
    "publish_actions", "user_games_activity", "friends_about_me", "friends_games_activity", "user_likes"};

namespace {

// The maker's web home page, when the settings name none.
constexpr const char* kHomePage = "https://www.kelvaro.example";
// Entries of a friends' list beyond this are dropped.
constexpr std::size_t kMaxEntries = 500;
constexpr std::size_t kMaxNameBytes = 200;

// Sets the size and depth limits for parsing an answer. Callers treat an empty result as an answer
// that isn't usable JSON and then judge the raw text in `response`.
std::optional<json> decode(const std::string& text) {
    engine::JsonLimits limits;
    limits.maxBytes = engine::GraphSocialNetwork::kMaxAnswerBytes;
    limits.maxDepth = 32;
    return engine::parseJson(text, limits);
}

void track(App& app, const std::string& name) {
    trackEvent(app, name, "fb");
}
void status(App& app, const char* key) {
    showStatus(app, app.lang.get(key));
}
// The listener is optional, and calling an empty std::function would throw, so results go through
// this check.
void tell(const FbParams& p, const json& result) {
    if (p.listener) p.listener(result);
}

// The text can be a raw network answer. It is made valid UTF-8 here because the JSON library
// throws when it has to write out a string that isn't.
json failure(const std::string& text) {
    return {{"isError", true}, {"errorMessage", engine::utf8Sanitize(text)}};
}

// An id of an answer object as text (graph ids come as texts, a few as numbers).
std::string idOf(const json& object, const char* key = "id") {
    // Every unusable case ends in an empty text, so callers need one test only. An id of 42 given
    // as a number becomes "42"; a fraction, a boolean or null counts as no id.
    if (!object.is_object()) return {};
    auto it = object.find(key);
    if (it == object.end()) return {};
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number_integer() || it->is_number_unsigned()) return engine::toJson(*it);
    return {};
}

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

engine::SocialNetwork& network(App& app) {
    return fbHelper::library(app);
}
FbHelperState& helperState(App& app) {
    return fbHelper::state(app);
}

// Operations call this even when a session may already exist. The listener can receive other
// events than the login itself, which is why each caller filters on `type` and `phase` before it
// goes on.
void loginStep(App& app, const std::vector<std::string>& permissions, engine::SocialListener listener) {
    network(app).login(helperState(app).appId, std::move(listener), permissions);
}

// The app access token goes only where nobody can read it on the way.
bool mayCarryAppToken(const std::string& host) {
    return host.rfind("https://", 0) == 0 || host.rfind("http://127.0.0.1", 0) == 0 ||
           host.rfind("http://localhost", 0) == 0;
}

// Undoes both halves of what isLoggedIn tests, the flag and the user id, and also ends the
// network's own session, so the next operation starts from a clear logged-out state.
void failureStep(App& app, const std::string& tag) {
    track(app, "loginFailed_" + tag);
    status(app, "fb_loginFailed");
    app.logged = false;
    helperState(app).userId.clear();
    network(app).logout();
}

// The held profile's id, when the answer is a profile at all.
std::string profileId(const std::optional<json>& j) {
    if (!j || !j->is_object()) return {};
    const std::string id = idOf(*j);
    // The id later becomes part of request paths, and friends' ids pass the same test before they
    // become file names. An id that fails it is returned as empty, which callers read as "not a
    // profile".
    return engine::isSafeSocialId(id) ? id : std::string();
}

using Operation = void (*)(App&, FbParams);

// Logs in without status or events for an operation that found nobody logged in, then runs
// it again with the same parameters.
void internalLogin(App& app, FbParams p, Operation rerun, bool quietOnIos = false) {
    // The callback holds its own copy of the parameters, so the operation can be repeated with
    // exactly what it was first called with.
    loginStep(app, fbHelper::kPermissions, [&app, p, rerun, quietOnIos](const SocialEvent& e) {
        if (e.type != "session") return;
        if (e.phase == "loginFailed") {
            failureStep(app, "general");
            return;
        }
        if (e.phase != "login") return;
        network(app).request("me", "GET", json::object(), [&app, p, rerun, quietOnIos](const SocialEvent& r) {
            const auto j = decode(r.response);
            if (const std::string id = profileId(j); !id.empty()) {
                // The flag and the id must both be set before `rerun`. The operation checks
                // isLoggedIn again, and with either one missing it would come straight back here
                // and log in once more.
                app.logged = true;
                helperState(app).userId = id;
                rerun(app, p);
                app.db.unlock("fb_loggedin");
                return;
            }
            // A decoded answer that is no profile (the network's error object) is a failure too:
            // running the operation again would only log in again.
            if ((j && !contains(r.response, "FACEBOOK_NON_JSON_RESULT")) || contains(r.response, "rror")) {
                // Only postMessage asks for this silence. For other operations, and on other
                // platforms, the listener gets the failure.
                if (quietOnIos && app.system.platformName() == "iPhone OS") return;
                tell(p, failure(r.response));
            }
        });
    });
}

// A friends' list cleaned for the screens: entries with a usable user id and a numeric score,
// names as valid text, at most kMaxEntries.
json cleanScores(const json& answer, const std::string& me) {
    // Copying the whole answer keeps its other keys, and only `data` is replaced at the end. The
    // caller must have checked that `data` is an array, since indexing a missing key of a const
    // object is undefined.
    json out = answer;
    json data = json::array();
    for (const auto& entry : answer["data"]) {
        // The limit counts entries that were kept, so rejected ones don't use up places: with 20
        // bad entries at the front, 500 good ones after them still fit.
        if (data.size() >= kMaxEntries) break;
        if (!entry.is_object() || !entry.contains("user") || !entry["user"].is_object()) continue;
        const json& user = entry["user"];
        const std::string id = idOf(user);
        if (!engine::isSafeSocialId(id)) continue;
        auto score = entry.find("score");
        // Infinite and NaN scores are dropped here because they can't be ordered sensibly or
        // written as JSON numbers. The score is then copied as it came, so a whole number stays a
        // whole number.
        if (score == entry.end() || !score->is_number() || !std::isfinite(score->get<double>())) continue;
        std::string name =
            user.contains("name") && user["name"].is_string() ? user["name"].get<std::string>() : "";
        // A missing or non-text name is kept as an empty one, so the entry itself isn't lost.
        // Sanitising comes before the cut, so the cut works on valid text.
        name = engine::utf8Sub(engine::utf8Sanitize(name), 0, kMaxNameBytes);
        json u = {{"id", id}, {"name", name}};
        // The key exists only on the player's own entry. Without a held user id no entry is
        // marked.
        if (!me.empty() && id == me) u["isTheCurrentUser"] = true;
        data.push_back({{"user", u}, {"score", *score}});
    }
    out["data"] = std::move(data);
    return out;
}

// Works like cleanScores, but in this answer the entry itself is the person, so id and name lie
// one level higher and there is no score to check.
json cleanFriends(const json& answer) {
    json out = answer;
    json data = json::array();
    for (const auto& entry : answer["data"]) {
        if (data.size() >= kMaxEntries) break;
        if (!entry.is_object()) continue;
        const std::string id = idOf(entry);
        if (!engine::isSafeSocialId(id)) continue;
        std::string name =
            entry.contains("name") && entry["name"].is_string() ? entry["name"].get<std::string>() : "";
        data.push_back({{"id", id}, {"name", engine::utf8Sub(engine::utf8Sanitize(name), 0, kMaxNameBytes)}});
    }
    out["data"] = std::move(data);
    return out;
}

// Tests by really opening the file, so one that exists but can't be read counts as missing. The
// descriptor is closed at once; an empty path is never opened.
bool opensForReading(const std::string& path) {
    const int fd = path.empty() ? -1 : engine::openRegularFile(path);
    if (fd >= 0) ::close(fd);
    return fd >= 0;
}

// Fetches the missing pictures of a list side by side and hands the list on once every
// entry is counted, whether its picture came or not. A download that is not a picture is
// thrown away, so the cache holds pictures only.
void withPictures(App& app, json answer, FbListener listener, std::string (*userOf)(const json& entry)) {
    // Shared by the closures of all downloads and freed when the last of them is gone. With three
    // entries of which one is cached, `counted` starts at 1 and the two callbacks raise it to 2
    // and 3; only at 3 does the list go out.
    struct Join {
        std::size_t counted = 0, total = 0;
        bool delivered = false;
        json answer;
        FbListener listener;
    };
    auto join = std::make_shared<Join>();
    join->total = answer["data"].size();
    join->listener = std::move(listener);
    // The ids are collected before the next step moves `answer` into the join, because after that
    // the local value can no longer be read.
    std::vector<std::string> ids;
    for (const auto& entry : answer["data"]) ids.push_back(userOf(entry));
    join->answer = std::move(answer);
    // Called after each download and once at the end of the function. `delivered` makes sure the
    // listener hears of the list once, even if the last callback already ran inside
    // downloadPicture and the final call finds the count complete again.
    auto deliver = [join] {
        if (join->delivered || join->counted < join->total) return;
        join->delivered = true;
        if (join->listener) join->listener(join->answer);
    };
    for (const auto& id : ids) {
        const std::string target = app.files.path(id + ".jpg", engine::BaseDir::Temporary);
        if (opensForReading(target)) {
            // A cached picture is counted without calling `deliver`, since the call after the loop
            // covers it.
            ++join->counted;
            continue;
        }
        // The counter grows with every download, so part names differ even for the same person,
        // for example "42.jpg.7.part" and "42.jpg.8.part". Two lists loading at once therefore
        // can't write into each other's file.
        const std::string part = target + "." + std::to_string(++helperState(app).pictureDownloads) + ".part";
        network(app).downloadPicture(id, part, [&app, join, deliver, part, target](bool ok) {
            std::error_code ec;
            if (ok) {
                auto& images = app.runtime.images();
                // Opening the part as an image is the test of its content. The rename to the final
                // name comes only after it, so a half-written or wrong file doesn't appear under
                // the name the cache check looks for.
                const bool picture = images.open(part, false).has_value();
                images.forget(part);
                if (picture) std::filesystem::rename(part, target, ec);
            }
            // Clears up after a failed download, a file that is no picture or a failed rename.
            // After a good rename there is nothing left under this name, and the error_code form
            // then does nothing instead of throwing.
            std::filesystem::remove(part, ec);
            ++join->counted;
            deliver();
        });
    }
    // Needed for an empty list and for one whose pictures are all cached: in both cases no
    // download callback would hand the list on.
    deliver();
}

// Reads without checks because cleanScores has already made sure that `user` is there with a text
// id. A list that didn't go through it must not be passed here.
std::string scoreUser(const json& entry) {
    return entry["user"]["id"].get<std::string>();
}
std::string friendUser(const json& entry) {
    return entry["id"].get<std::string>();
}

void feedDialog(App& app, FbParams p) {
    loginStep(app, fbHelper::kPermissions, [&app, p](const SocialEvent& e) {
        if (e.type != "session" || e.phase != "login") return;
        if (!fbHelper::isLoggedIn(app)) {
            internalLogin(app, p, &feedDialog);
            return;
        }
        // Message and caption are joined without a separator, and a missing message becomes one
        // space. The picture and link fall back to the app's options and the home page.
        const json params = {{"name", p.name.value_or(fbHelper::kDefaultName)},
                             {"description", p.message.value_or(" ") + p.caption.value_or("")},
                             {"picture", p.picture.value_or(app.options.fbImageUrl)},
                             {"link", p.linkURL.value_or(helperState(app).homePage)}};
        network(app).showDialog("feed", params, {});
    });
}

}  // namespace

// ------------------------------------------------------------------------------------------

FbParams FbParams::fromJson(const json& t, FbListener listener) {
    // Starts from the defaults of FbParams and overwrites only what the table gives in the right
    // kind. A table that isn't an object still yields a usable set with the listener in it.
    FbParams p;
    p.listener = std::move(listener);
    if (!t.is_object()) return p;
    auto text = [&t](const char* key) -> std::optional<std::string> {
        auto it = t.find(key);
        if (it == t.end() || !it->is_string()) return std::nullopt;
        return it->get<std::string>();
    };
    // Only a real JSON true counts. The number 1 or the text "true" gives false, like a missing
    // key.
    auto flag = [&t](const char* key) {
        auto it = t.find(key);
        return it != t.end() && it->is_boolean() && it->get<bool>();
    };
    // An empty id leaves "general" in place, so the event names built from it keep a suffix.
    if (auto v = text("id"); v && !v->empty()) p.id = *v;
    p.showUI = flag("showUI");
    p.showHardCodedDialog = flag("showHardCodedDialog");
    p.downloadFriendPictures = flag("downloadFriendPictures");
    p.message = text("message");
    p.picture = text("picture");
    p.caption = text("caption");
    p.linkURL = text("linkURL");
    p.name = text("name");
    if (auto v = text("source")) p.source = engine::baseDirNamed(*v);
    // A whole number is required: 12 is taken, while 12.0 is a floating value in JSON and leaves
    // `score` unset, which makes postScore return at once.
    if (auto it = t.find("score"); it != t.end() && it->is_number_integer()) p.score = it->get<long long>();
    return p;
}

namespace fbHelper {

// The state is owned by the App and made once, so references taken from here point to the same
// object as long as the App's pointer isn't replaced.
FbHelperState& state(App& app) {
    if (!app.fbHelperState) app.fbHelperState = std::make_shared<FbHelperState>();
    return *app.fbHelperState;
}

std::string setting(App& app, const char* key) {
    const auto& s = app.settings;
    // The platform's section is asked first. An empty text counts as unset there, so a blank
    // platform value falls through to the common one, and a blank common one gives an empty
    // result.
    for (const char* section : {app.isAndroid ? "android" : "ios", "common"}) {
        if (!s.is_object() || !s.contains(section) || !s[section].is_object()) continue;
        const auto& sec = s[section];
        if (auto it = sec.find(key); it != sec.end() && it->is_string() && !it->get<std::string>().empty())
            return it->get<std::string>();
    }
    return {};
}

// The session file path and the host are read only when the library is made. Changing the host
// setting afterwards has no effect on the object already held by the App.
engine::SocialNetwork& library(App& app) {
    if (!app.socialNetwork) {
        const auto session = app.files.documentsDir() / "social_session.json";
        app.socialNetwork = std::make_shared<engine::GraphSocialNetwork>(
            app.runtime, app.http, app.files, setting(app, "socialGraphHost"), session);
    }
    return *app.socialNetwork;
}

bool isLoggedIn(App& app) {
    return app.logged && !helperState(app).userId.empty();
}

// The public login reports its outcome with status texts, events and a listener table, unlike
// internalLogin, which serves operations already under way. The player counts as logged in only
// once the "me" request brings a profile, not at the login event itself.
void login(App& app, FbParams p) {
    track(app, "login_" + p.id);
    loginStep(app, kPermissions, [&app, p](const SocialEvent& e) {
        if (e.type != "session") return;
        if (e.phase == "loginFailed") {
            failureStep(app, p.id);
            return;
        }
        if (e.phase != "login") return;
        network(app).request("me", "GET", json::object(), [&app, p](const SocialEvent& r) {
            const auto j = decode(r.response);
            if (const std::string id = profileId(j); !id.empty()) {
                app.logged = true;
                app.db.unlock("fb_loggedin");
                helperState(app).userId = id;
                // The listener gets the whole profile as it came from the network, with `success`
                // added to it.
                json profile = *j;
                profile["success"] = true;
                tell(p, profile);
                track(app, "login_success_" + p.id);
                return;
            }
            // Not a profile: the network's error object, or an error text.
            if ((j && !contains(r.response, "FACEBOOK_NON_JSON_RESULT")) || contains(r.response, "Error")) {
                tell(p, failure(r.response));
                track(app, "login_error_" + p.id);
            }
        });
        // Stands outside the request's callback, so showing the status doesn't depend on whether
        // the profile arrives.
        status(app, "fb_loggedIn");
    });
}

void getFriendScores(App& app, FbParams p) {
    track(app, "getScores_" + p.id);
    loginStep(app, kPermissions, [&app, p](const SocialEvent& e) {
        if (e.type != "session") return;
        if (e.phase == "loginFailed") {
            failureStep(app, p.id);
            tell(p, {{"isError", true}});
            return;
        }
        if (e.phase != "login") return;
        // A login event proves a session but not a held profile. In that case internalLogin
        // fetches the profile and calls this function anew, which also sends its first event a
        // second time.
        if (!isLoggedIn(app)) {
            internalLogin(app, p, &getFriendScores);
            return;
        }
        network(app).request(
            helperState(app).appId + "/scores", "GET", json::object(), [&app, p](const SocialEvent& r) {
                const auto j = decode(r.response);
                // cleanScores relies on `data` being an array, so every other answer is turned
                // into an error here.
                if (!j || !j->is_object() || !j->contains("data") || !(*j)["data"].is_array()) {
                    tell(p, {{"isError", true}});
                    track(app, "getScores_notfriends_" + p.id);
                    return;
                }
                track(app, "getScores_gotfriends_" + p.id);
                json answer = cleanScores(*j, helperState(app).userId);
                // Without pictures the list goes out at once; otherwise the listener waits until
                // every picture has been fetched or has failed.
                if (!p.downloadFriendPictures) {
                    tell(p, answer);
                    return;
                }
                withPictures(app, std::move(answer), p.listener, &scoreUser);
            });
    });
}

// Follows the path of getFriendScores, but asks for the player's own friends and sends no events
// of its own.
void getFriends(App& app, FbParams p) {
    loginStep(app, kPermissions, [&app, p](const SocialEvent& e) {
        if (e.type != "session" || e.phase != "login") return;
        if (!isLoggedIn(app)) {
            internalLogin(app, p, &getFriends);
            return;
        }
        network(app).request("me/friends", "GET", json::object(), [&app, p](const SocialEvent& r) {
            const auto j = decode(r.response);
            if (!j || !j->is_object() || !j->contains("data") || !(*j)["data"].is_array()) return;
            json answer = cleanFriends(*j);
            if (!p.downloadFriendPictures) {
                tell(p, answer);
                return;
            }
            // Friend entries carry the id at the top level, hence friendUser here and scoreUser
            // for scores.
            withPictures(app, std::move(answer), p.listener, &friendUser);
        });
    });
}

void postScore(App& app, FbParams p) {
    // The callbacks below read the score without testing it again, which would be undefined for an
    // empty optional.
    if (!p.score) return;
    loginStep(app, {"publish_actions"}, [&app, p](const SocialEvent& e) {
        if (e.type != "session" || e.phase != "login") return;
        if (!isLoggedIn(app)) {
            internalLogin(app, p, &postScore);
            return;
        }
        json params = {{"score", std::to_string(*p.score)}};
        // Only the graph library has a host that can be examined, so the cast gives null for any
        // other and the host test is skipped. When the test fails, the request still goes out, but
        // without the app token.
        if (auto* graph = dynamic_cast<engine::GraphSocialNetwork*>(&network(app));
            !graph || mayCarryAppToken(graph->host()))
            params["access_token"] = helperState(app).appToken;
        network(app).request(helperState(app).userId + "/scores", "POST", params, [p](const SocialEvent& r) {
            const auto j = decode(r.response);
            // Success is recognised by the wrapper key the library puts around an answer that
            // isn't JSON. An ordinary JSON object, such as an error, doesn't have the key and is
            // reported as a failure.
            if (j && j->is_object() && j->contains("FACEBOOK_NON_JSON_RESULT"))
                tell(p, {{"success", true}, {"scorePosted", *p.score}});
            else
                tell(p, {{"error", true}});
        });
    });
}

// Chooses one of three ways to post: the compose panel, the feed dialog or a direct post. `showUI`
// is tested first and wins when both flags are set; with neither, the message is sent without
// asking the player.
void postMessage(App& app, FbParams p) {
    track(app, "postMessage_" + p.id);
    if (!isLoggedIn(app)) {
        track(app, "mustLogin_" + p.id);
        // After the login this function runs again from the top with the same parameters and then
        // passes the check above. The last argument keeps a failed profile request quiet on iOS.
        internalLogin(app, p, &postMessage, true);
        return;
    }
    if (p.showUI) {
        track(app, "showDialog_" + p.id);
        showComposePanel(app, p.message.value_or(""), p.picture, p.source, p.caption, p.linkURL, p.listener,
                         p.id);
    } else if (p.showHardCodedDialog) {
        track(app, "hardCodedDialog_" + p.id);
        feedDialog(app, p);
    } else {
        track(app, "sendMessage_" + p.id);
        sendMessage(app, p);
    }
}

void sendMessage(App& app, FbParams p) {
    loginStep(app, kPermissions, [&app, p](const SocialEvent& e) {
        if (e.type != "session" || e.phase != "login") return;
        // Each login replaces the held token, so the photo post below uses the one that belongs to
        // the current session.
        helperState(app).loginToken = e.token;
        if (!isLoggedIn(app)) return;
        const std::string message = p.message.value_or(" ");
        const std::string caption = p.caption.value_or("");
        json params;
        std::string path;
        // A photo needs both the file name and its directory. With only one of them the post
        // becomes a plain feed message and the picture isn't sent.
        if (p.picture && p.source) {
            path = "me/photos";
            params = {
                {"access_token", helperState(app).loginToken},
                {"message", message + caption},
                {"source",
                 {{"baseDir", engine::baseDirName(*p.source)}, {"filename", *p.picture}, {"type", "image"}}}};
        } else {
            path = "me/feed";
            // "Hi" with the caption "there" gives "Hi there". With neither text given the message
            // is two spaces, so the field isn't empty.
            params = {{"message", message + " " + caption},
                      {"link", p.linkURL.value_or(helperState(app).homePage)}};
        }
        network(app).request(path, "POST", params, [&app, p](const SocialEvent& r) {
            const auto j = decode(r.response);
            if (!j) {
                tell(p, failure(r.response));
                return;
            }
            // Only an object with an id counts as posted. An array, a bare value or an error
            // object gives an empty id and takes the failure branch.
            const std::string id = idOf(*j);
            if (!id.empty()) {
                track(app, "posted_" + p.id);
                status(app, "status_posted");
                tell(p, {{"success", true}, {"id", id}});
            } else {
                track(app, "failed_" + p.id);
                status(app, "statuserror");
                tell(p, failure(r.response));
            }
        });
        status(app, "statusposting");
    });
}

void openFeedDialog(App& app, FbParams p) {
    track(app, "inviteDialogOpen_" + p.id);
    // No user id goes into this dialog, so there is no isLoggedIn check and no repeated login
    // here, only the login step itself.
    loginStep(app, kPermissions, [&app, p](const SocialEvent& e) {
        if (e.type != "session" || e.phase != "login") return;
        json params = {{"message", p.message.value_or(kDefaultInvite)}};
        if (p.linkURL) params["link"] = *p.linkURL;
        network(app).showDialog("apprequests", params, [&app, p](const SocialEvent& d) {
            if (d.type != "dialog") return;
            json result;
            // The answer is judged as raw text: containing the word "request" means the invitation
            // went out, and anything else is handed on as the error message.
            if (contains(d.response, "request")) {
                result = {{"success", true}};
                track(app, "invitePosted_" + p.id);
            } else {
                result = failure(d.response);
                track(app, "inviteError_" + p.id);
            }
            tell(p, result);
            track(app, "invitesDone_" + p.id);
        });
    });
}

void postAchievement(App& app, FbParams p) {
    loginStep(app, kPermissions, [&app, p](const SocialEvent& e) {
        if (e.type != "session" || e.phase != "login") return;
        if (!isLoggedIn(app)) {
            internalLogin(app, p, &postAchievement);
            return;
        }
        // The app token is added below under the same host rule as in postScore.
        json params = {{"achievement", p.achievURL}};
        if (auto* graph = dynamic_cast<engine::GraphSocialNetwork*>(&network(app));
            !graph || mayCarryAppToken(graph->host()))
            params["access_token"] = helperState(app).appToken;
        network(app).request(
            helperState(app).userId + "/achievements", "POST", params, [p](const SocialEvent& r) {
                const auto j = decode(r.response);
                // A plain answer (the library wraps it) that names an ID counts as well.
                const std::string plain = j && j->is_object() && j->contains("FACEBOOK_NON_JSON_RESULT") &&
                                                  (*j)["FACEBOOK_NON_JSON_RESULT"].is_string()
                                              ? (*j)["FACEBOOK_NON_JSON_RESULT"].get<std::string>()
                                              : std::string();
                // The id of a JSON answer is tried first. Failing that, a wrapped plain text
                // containing "ID" counts as success, and the whole text is then passed on as the
                // id.
                if (j && !idOf(*j).empty())
                    tell(p, {{"success", true}, {"id", idOf(*j)}});
                else if (contains(plain, "ID"))
                    tell(p, {{"success", true}, {"id", plain}});
                else
                    tell(p, failure(r.response));
            });
    });
}

void postStory(App& app, FbParams p) {
    loginStep(app, kPermissions, [&app, p](const SocialEvent& e) {
        if (e.type != "session" || e.phase != "login") return;
        if (!isLoggedIn(app)) {
            internalLogin(app, p, &postStory);
            return;
        }
        // With user 42, name space "abc" and action "solve" the path is "42/abc:solve".
        network(app).request(helperState(app).userId + "/" + helperState(app).nameSpace + ":" + p.action,
                             "POST", p.params, [p](const SocialEvent& r) {
                                 const auto j = decode(r.response);
                                 if (j && !idOf(*j).empty())
                                     tell(p, {{"success", true}, {"id", idOf(*j)}});
                                 else
                                     tell(p, failure(r.response));
                             });
    });
}

// Clears the local login state before it calls the network's logout, so anything that asks
// isLoggedIn from then on gets false. `silent` leaves out the status text only; the event is still
// sent.
void logOut(App& app, const std::string& source, bool silent) {
    track(app, "logout_" + (source.empty() ? std::string("general") : source));
    app.logged = false;
    helperState(app).userId.clear();
    network(app).logout();
    if (!silent) status(app, "fb_loggedOut");
}

// Resets the login state even though the library is given a session file: a user id is held again
// only after a profile request. The account values are copied, so later changes to the options
// don't reach this module until the next load.
void load(App& app) {
    auto& s = state(app);
    s.appId = app.options.fbAppID;
    s.appToken = app.options.fbAppToken;
    s.nameSpace = app.options.fbAppNameSpace;
    s.homePage = setting(app, "makerHomePage");
    if (s.homePage.empty()) s.homePage = kHomePage;
    s.userId.clear();
    s.loginToken.clear();
    app.logged = false;
    library(app);

    auto& h = app.hooks;
    // Hooks that are already set are left alone here and below, so whoever fills one earlier keeps
    // it, and a second load changes none of them.
    if (!h.fbLogin)
        h.fbLogin = [&app](const std::string& id) {
            FbParams p;
            p.id = id.empty() ? "general" : id;
            login(app, std::move(p));
        };
    if (!h.fbLoginWithListener)
        h.fbLoginWithListener = [&app](const std::string& id, FbListener listener) {
            FbParams p;
            p.id = id.empty() ? "general" : id;
            p.listener = std::move(listener);
            login(app, std::move(p));
        };
    if (!h.fbLogOut)
        h.fbLogOut = [&app](const std::string& source, bool silent) { logOut(app, source, silent); };
    if (!h.postScore)
        h.postScore = [&app](long long score) {
            FbParams p;
            p.score = score;
            postScore(app, std::move(p));
        };
    if (!h.postMessage)
        h.postMessage = [&app](const json& post, FbListener listener) {
            // The table comes from the screens, so it passes through fromJson, which drops fields
            // of the wrong kind before they reach an operation.
            postMessage(app, FbParams::fromJson(post, std::move(listener)));
        };
    if (!h.openFeedDialog)
        h.openFeedDialog = [&app](const json& params, FbListener listener) {
            openFeedDialog(app, FbParams::fromJson(params, std::move(listener)));
        };
}

}  // namespace fbHelper

}  // namespace riddle
