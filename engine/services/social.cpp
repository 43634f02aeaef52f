/*
 * Connects the app to a graph-style social network: it holds the login session, shows the
 * network's own panels and sends HTTP requests. Logins and dialogs queue a Panel; a tap or a
 * control command reaches answerFront(), which runs the panel's onAnswer, and that calls send() if
 * the player accepted. Outcomes decided locally reach listeners through later(), on a following
 * tick. Callbacks hold a weak reference to `alive_`, and open requests are listed in `inFlight_`,
 * so that destruction can silence both. Session changes go through saveSession(), which mirrors
 * `session_` to disk.
 */
#include "engine/services/social.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <system_error>
#include <utility>

#include "engine/files/json.h"
#include "engine/loop/control.h"
#include "engine/native/text_box.h"
#include "engine/net/http.h"
#include "engine/runtime.h"
#include "engine/system/utf8.h"

namespace engine {

namespace {

constexpr double kPanelWidth = 280;
constexpr double kHeaderHeight = 36;
constexpr double kButtonHeight = 44;
constexpr double kTextWidth = 248;
constexpr double kMessageSize = 14;
constexpr std::size_t kMaxMessageLines = 14;
const char* const kFont = "system";
const char* const kBoldFont = "systemBold";
constexpr Color kHeader = Color::rgb(59, 89, 152);
constexpr Color kPanelFill = Color::rgb(250, 250, 250);
constexpr Color kInk = Color::rgb(29, 33, 41);
constexpr Color kRule = Color::rgb(206, 208, 212);

constexpr std::size_t kMaxSessionBytes = 16u * 1024u;
constexpr std::size_t kMaxTokenBytes = 2048;

JsonLimits answerLimits() {
    JsonLimits l;
    // The same cap that send() sets on the download, so an answer that arrived is not refused for
    // its size when parsed.
    l.maxBytes = GraphSocialNetwork::kMaxAnswerBytes;
    l.maxDepth = 32;
    return l;
}

// Goes into a request header, so nothing but visible ASCII.
bool isSafeToken(std::string_view t) {
    if (t.empty() || t.size() > kMaxTokenBytes) return false;
    // Bytes from 0x80 up fail whether char is signed or not: as negative values they miss the
    // first test, as large ones the second. Line breaks fail too, so a token cannot start another
    // header.
    return std::all_of(t.begin(), t.end(), [](char c) { return c > 0x20 && c < 0x7f; });
}

// Names are joined with commas into one scope value, so a comma or space inside a name must not
// get through.
bool isSafePermission(std::string_view p) {
    if (p.empty() || p.size() > 64) return false;
    return std::all_of(p.begin(), p.end(), [](char c) { return (c >= 'a' && c <= 'z') || c == '_'; });
}

// Graph paths the app builds: "me", "<id>/scores", "me/photos", "<id>/<namespace>:<action>".
bool isSafePath(std::string_view path) {
    // Query and escape characters such as "?", "#" and "%" are refused below, so a path cannot
    // bring parameters of its own.
    if (path.empty() || path.size() > 256 || path.front() == '/' || path.back() == '/') return false;
    std::size_t start = 0;
    // When no slash is left, `end` becomes the path's size and `start` passes it, which ends the
    // loop. "me/photos" gives the segments 0 to 2 and 3 to 9, then start is 10. "a//b" yields an
    // empty segment and fails.
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view seg = path.substr(start, end - start);
        if (seg.empty() || seg == "." || seg == "..") return false;
        for (char c : seg) {
            const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                            c == '_' || c == '-' || c == '.' || c == ':';
            if (!ok) return false;
        }
        start = end + 1;
    }
    return true;
}

std::string urlEncode(std::string_view s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so that the shift below gives an index from 0 to 15 also for bytes above 0x7f. A
    // space becomes "%20", not "+", and the byte 0xC3 becomes "%C3".
    for (unsigned char c : s) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// A parameter's value as the form carries it; nullopt leaves it out.
std::optional<std::string> formValue(const nlohmann::json& v) {
    if (v.is_null()) return std::nullopt;
    // Texts go out bare, since toJson() would put quotes around them. Numbers, arrays and objects
    // do travel as JSON text.
    if (v.is_string()) return utf8Sanitize(v.get<std::string>());
    if (v.is_boolean()) return v.get<bool>() ? std::string("true") : std::string("false");
    return toJson(v);
}

std::string textParam(const nlohmann::json& params, const char* key) {
    // A missing key, another type and params that are no object all give "", so callers have one
    // case to test.
    if (!params.is_object()) return {};
    auto it = params.find(key);
    if (it == params.end() || !it->is_string()) return {};
    return utf8Sanitize(it->get<std::string>());
}

std::string joined(const std::vector<std::string>& items, const char* sep) {
    std::string out;
    for (const auto& s : items) {
        if (!out.empty()) out += sep;
        out += s;
    }
    return out;
}

// Judged by the leading bytes, so a photo with a misleading file extension still gets the right
// type.
std::string imageContentType(std::string_view data) {
    if (data.size() >= 8 && data.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) return "image/png";
    if (data.size() >= 3 && data.substr(0, 3) == std::string_view("\xff\xd8\xff", 3)) return "image/jpeg";
    if (data.size() >= 4 && data.substr(0, 4) == "GIF8") return "image/gif";
    return "application/octet-stream";
}

// The boundary must not occur inside the photo. The body is not searched for it; 32 random
// characters make a clash practically impossible.
std::string randomBoundary() {
    std::random_device rd;
    std::string b = "----riddle-social-";
    static const char* alphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int i = 0; i < 32; ++i) b += alphabet[rd() % 36];
    return b;
}

// The id of an answer object's field, as text (graph ids come as texts, some as numbers).
std::string idField(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end()) return {};
    if (it->is_string()) return it->get<std::string>();
    // A numeric id such as 123 becomes the text "123". Other types give "", which showDialog()
    // treats as a failed post.
    if (it->is_number_integer() || it->is_number_unsigned()) return toJson(*it);
    return {};
}

}  // namespace

// Without slash, dot or percent sign, an id remains a single segment when it is put into an
// address.
bool isSafeSocialId(std::string_view id) {
    if (id.empty() || id.size() > 64) return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-';
    });
}

// ------------------------------------------------------------------------------------------
// Set-up and the stored session

GraphSocialNetwork::GraphSocialNetwork(Runtime& runtime, Http& http, const Files& files, std::string host,
                                       std::filesystem::path sessionFile)
    : runtime_(runtime),
      http_(http),
      files_(files),
      host_(std::move(host)),
      sessionFile_(std::move(sessionFile)) {
    while (!host_.empty() && host_.back() == '/') host_.pop_back();
    // Panels live in a group of their own above the app's objects. showFront() makes a new one if
    // the app has removed it.
    layer_ = newGroup(&runtime_.stage());
    layer_->name = "socialUI";
    runtime_.keepOnTop(layer_);
    loadSession();
}

GraphSocialNetwork::~GraphSocialNetwork() {
    // Reset first, so a callback that still runs during the steps below already finds the network
    // gone and leaves `this` alone.
    alive_.reset();
    for (auto id : inFlight_) http_.cancel(id);
    if (layer_) layer_->removeSelf();
}

void GraphSocialNetwork::loadSession() {
    // An empty path means the session is not stored at all; login then lasts as long as this
    // object.
    if (sessionFile_.empty()) return;
    auto text = readFile(sessionFile_, kMaxSessionBytes);
    if (!text) return;
    JsonLimits limits;
    limits.maxBytes = kMaxSessionBytes;
    limits.maxDepth = 4;
    auto j = parseJson(*text, limits);
    if (!j || !j->is_object()) return;
    Session s;
    s.appId = textParam(*j, "appId");
    s.token = textParam(*j, "token");
    // An unusable file counts as being logged out, with no report. The token is checked again
    // because it goes into a request header.
    if (s.appId.empty() || !isSafeToken(s.token)) return;
    if (auto it = j->find("permissions"); it != j->end() && it->is_array()) {
        // A malformed permission is skipped without losing the session, and at most 32 are kept.
        for (const auto& p : *it)
            if (p.is_string() && isSafePermission(p.get<std::string>()) && s.permissions.size() < 32)
                s.permissions.push_back(p.get<std::string>());
    }
    session_ = std::move(s);
}

void GraphSocialNetwork::saveSession() {
    if (sessionFile_.empty()) return;
    // No session means no file, so a logout also holds after a restart.
    if (!session_) {
        std::error_code ec;
        std::filesystem::remove(sessionFile_, ec);
        return;
    }
    const nlohmann::json j = {
        {"appId", session_->appId}, {"token", session_->token}, {"permissions", session_->permissions}};
    std::error_code ec;
    std::filesystem::create_directories(sessionFile_.parent_path(), ec);
    // The file holds the token, so once it is written, access is narrowed to reading and writing
    // by its owner. A failure here is ignored and the session stays usable in memory.
    if (writeFileAtomic(sessionFile_, toJson(j)))
        std::filesystem::permissions(sessionFile_,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::replace, ec);
}

std::vector<std::string> GraphSocialNetwork::permissions() const {
    return session_ ? session_->permissions : std::vector<std::string>{};
}

// Defers the listener to a timer of zero delay, so it does not run inside the call that caused the
// event. The network may be destroyed before the timer fires, hence the weak reference. An empty
// listener schedules nothing.
void GraphSocialNetwork::later(SocialListener listener, SocialEvent event) {
    if (!listener) return;
    std::weak_ptr<bool> alive = alive_;
    runtime_.performWithDelay(0, [alive, listener = std::move(listener), event = std::move(event)] {
        if (!alive.expired()) listener(event);
    });
}

// Keeps the id of an open request so the destructor can cancel it; the answer handlers take it out
// again through untrack().
void GraphSocialNetwork::track(std::uint64_t id) {
    inFlight_.push_back(id);
}
void GraphSocialNetwork::untrack(std::uint64_t id) {
    inFlight_.erase(std::remove(inFlight_.begin(), inFlight_.end(), id), inFlight_.end());
}

// ------------------------------------------------------------------------------------------
// Login and logout

void GraphSocialNetwork::login(const std::string& appId, SocialListener listener,
                               const std::vector<std::string>& permissions) {
    // Malformed and repeated permission names are dropped silently; the login goes on with the
    // rest.
    std::vector<std::string> wanted;
    for (const auto& p : permissions)
        if (isSafePermission(p) && std::find(wanted.begin(), wanted.end(), p) == wanted.end())
            wanted.push_back(p);

    // The stored session is enough when it belongs to this app and covers all wanted permissions.
    // An empty list is covered by any session of the app, so such a login shows no panel.
    if (session_ && session_->appId == appId &&
        std::all_of(wanted.begin(), wanted.end(), [this](const std::string& p) {
            return std::find(session_->permissions.begin(), session_->permissions.end(), p) !=
                   session_->permissions.end();
        })) {
        SocialEvent e;
        e.type = "session";
        e.phase = "login";
        e.token = session_->token;
        later(std::move(listener), std::move(e));
        return;
    }
    if (pending_) {
        // One login screen at a time: a second login waits for the first one's outcome.
        pending_->listeners.push_back(std::move(listener));
        // Once `asked` is set, the request has left with its scope, so further names cannot join
        // it. The listener added above still hears the outcome.
        if (!pending_->asked)
            for (const auto& p : wanted)
                if (std::find(pending_->permissions.begin(), pending_->permissions.end(), p) ==
                    pending_->permissions.end())
                    pending_->permissions.push_back(p);
        return;
    }

    PendingLogin pending;
    pending.appId = appId;
    // Starts from what this app already has, so a new token does not lose it: with "email" granted
    // and "user_photos" wanted, both are requested.
    if (session_ && session_->appId == appId) pending.permissions = session_->permissions;
    for (const auto& p : wanted)
        if (std::find(pending.permissions.begin(), pending.permissions.end(), p) == pending.permissions.end())
            pending.permissions.push_back(p);
    pending.listeners.push_back(std::move(listener));
    // Must be in place before the panel is built, because the panel's text and parameters are read
    // from it.
    pending_ = std::move(pending);

    Panel panel;
    panel.info.kind = "login";
    panel.info.title = "Log in";
    panel.info.message = "App " + utf8Sanitize(appId) + " would like to use your account to:\n" +
                         joined(pending_->permissions, ", ");
    panel.info.buttons = {"Cancel", "Log In"};
    panel.info.params = {{"appId", utf8Sanitize(appId)}, {"permissions", pending_->permissions}};
    panel.onAnswer = [this](bool accept) {
        if (!pending_) return;
        if (!accept) {
            finishLogin(false);
            return;
        }
        pending_->asked = true;
        // The scope is read from pending_ at this moment, not when the panel was made.
        const nlohmann::json form = {{"client_id", pending_->appId},
                                     {"scope", joined(pending_->permissions, ",")}};
        // Sent with an empty token, so the request carries no Authorization header.
        send("POST", "oauth/access_token", form, {},
             [this](const std::string&, bool isError, const nlohmann::json* object) {
                 std::string token = object && object->is_object() ? textParam(*object, "access_token") : "";
                 // An answer without a usable "access_token" counts as a failed login even when
                 // the HTTP exchange succeeded.
                 if (isError || !pending_ || !isSafeToken(token)) {
                     finishLogin(false);
                     return;
                 }
                 // Set before the two calls below, since one writes session_ to disk and the other
                 // passes its token to the listeners. The recorded permissions are those
                 // requested.
                 session_ = Session{pending_->appId, token, pending_->permissions};
                 saveSession();
                 finishLogin(true);
             });
    };
    enqueue(std::move(panel));
}

void GraphSocialNetwork::finishLogin(bool ok) {
    if (!pending_) return;
    auto listeners = std::move(pending_->listeners);
    // Cleared on failure as well, because login() would otherwise queue later attempts behind one
    // that is already over.
    pending_.reset();
    for (auto& l : listeners) {
        SocialEvent e;
        e.type = "session";
        e.phase = ok ? "login" : "loginFailed";
        e.isError = !ok;
        if (ok && session_) e.token = session_->token;
        later(std::move(l), std::move(e));
    }
}

void GraphSocialNetwork::logout() {
    // Requests under way carry on with the token they were sent with, while a dialog still open
    // finds no session when it is accepted and reports an error.
    session_.reset();
    saveSession();
}

// ------------------------------------------------------------------------------------------
// Graph requests

std::uint64_t GraphSocialNetwork::send(
    const std::string& method, const std::string& path, const nlohmann::json& params,
    const std::string& token,
    std::function<void(const std::string& text, bool isError, const nlohmann::json* object)> done) {
    // GET puts the parameters into the query, a POST with a photo sends multipart, and another
    // POST sends a plain form. `done` gets the answer as text, an error flag and the parsed value
    // or null; that pointer holds only during the call. The result is the request id, or 0 when
    // nothing was sent.
    Http::Request req;
    req.method = method;
    req.maxBytes = kMaxAnswerBytes;
    req.connectTimeoutMs = 10000;
    req.timeoutMs = 30000;
    req.maxRedirects = 2;
    req.url = host_ + "/" + path;
    // The token travels in a header only, never in an address or a form that may be logged.
    if (!token.empty()) req.headers.emplace_back("Authorization", "Bearer " + token);

    std::vector<std::pair<std::string, std::string>> fields;
    const nlohmann::json* photo = nullptr;
    if (params.is_object()) {
        for (auto it = params.begin(); it != params.end(); ++it) {
            // The caller has already picked the token and passes it separately, so the copy among
            // the parameters is dropped.
            if (it.key() == "access_token") continue;
            // A "source" that is an object names a photo file. As a plain text it is an ordinary
            // field.
            if (it.key() == "source" && it->is_object()) {
                photo = &*it;
                continue;
            }
            if (auto v = formValue(*it)) fields.emplace_back(utf8Sanitize(it.key()), *v);
        }
    }
    // Reads `fields` by reference, so it has to be called after they are filled and within this
    // function. {"a": 1, "b": "x y"} gives "a=1&b=x%20y".
    auto encoded = [&fields] {
        std::string q;
        for (const auto& [k, v] : fields) q += (q.empty() ? "" : "&") + urlEncode(k) + "=" + urlEncode(v);
        return q;
    };
    if (method == "GET") {
        if (!fields.empty()) req.url += "?" + encoded();
    } else if (photo) {
        const std::string name = textParam(*photo, "filename");
        const BaseDir dir = baseDirNamed(textParam(*photo, "baseDir"));
        // A refused name becomes an empty path and ends in the same error as a file that cannot be
        // read.
        const std::string file = Files::isSafeName(name) ? files_.path(name, dir) : std::string();
        auto data = file.empty() ? std::nullopt : readFile(file, kMaxPhotoBytes);
        if (!data) {
            std::weak_ptr<bool> alive = alive_;
            // Deferred, so that `done` does not run before send() has returned, just as with a
            // real answer.
            runtime_.performWithDelay(0, [alive, done] {
                if (!alive.expired()) done("Error: the photo cannot be read", true, nullptr);
            });
            return 0;
        }
        const std::string boundary = randomBoundary();
        std::string body;
        // Values go in raw, as the boundary delimits them. Field and file names are encoded
        // instead, since a quote or line break in them would end the part's header early.
        for (const auto& [k, v] : fields)
            body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + urlEncode(k) +
                    "\"\r\n\r\n" + v + "\r\n";
        // Only the last component of the name is sent, not the folders. Each part starts with "--"
        // and the boundary, and the closing line adds another "--" at its end.
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"source\"; filename=\"" +
                urlEncode(std::filesystem::path(name).filename().string()) +
                "\"\r\nContent-Type: " + imageContentType(*data) + "\r\n\r\n" + *data + "\r\n--" + boundary +
                "--\r\n";
        req.body = std::move(body);
        req.headers.emplace_back("Content-Type", "multipart/form-data; boundary=" + boundary);
    } else {
        req.body = encoded();
        req.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    }

    std::weak_ptr<bool> alive = alive_;
    // Filled in after request() returns, as the handler needs the id to untrack itself. This
    // relies on the answer arriving later and not within request().
    auto slot = std::make_shared<std::uint64_t>(0);
    const auto id = http_.request(std::move(req), [this, alive, slot, done](const Http::Response& r) {
        // Has to precede any use of `this`, which may be gone by now.
        if (alive.expired()) return;
        untrack(*slot);
        if (r.isError) {
            done("Error: " + (r.errorMessage.empty() ? std::string("no answer") : r.errorMessage), true,
                 nullptr);
            return;
        }
        // Parsed before the status is looked at, because an error status can come with an object
        // that explains it.
        auto decoded = parseJson(r.body, answerLimits());
        // A bare `true` or a number is valid JSON but no object or array. Such a body, like one
        // that does not parse, is wrapped below when the status is 2xx.
        const bool structured = decoded && (decoded->is_object() || decoded->is_array());
        if (r.status < 200 || r.status >= 300) {
            // The server's own error object is passed on with the error flag set. Without one, the
            // text names just the status, such as "Error: HTTP 404".
            if (structured)
                done(r.body, true, &*decoded);
            else
                done("Error: HTTP " + std::to_string(r.status), true, nullptr);
            return;
        }
        if (structured) {
            done(r.body, false, &*decoded);
            return;
        }
        // A plain answer ("true", a bare id) is handed on wrapped, as the network's library does.
        const nlohmann::json wrapped = {{"FACEBOOK_NON_JSON_RESULT", utf8Sanitize(r.body)}};
        done(toJson(wrapped), false, &wrapped);
    });
    *slot = id;
    track(id);
    return id;
}

void GraphSocialNetwork::request(const std::string& path, const std::string& method,
                                 const nlohmann::json& params, SocialListener listener) {
    // Takes the listener by reference and moves it out, so it can be used once; each call below
    // therefore returns at once.
    auto fail = [this, &listener](std::string why) {
        SocialEvent e;
        e.type = "request";
        e.response = std::move(why);
        e.isError = true;
        later(std::move(listener), std::move(e));
    };
    if (!isSafePath(path)) return fail("Error: bad request path");
    if (method != "GET" && method != "POST") return fail("Error: unsupported method");
    std::string token = params.is_object() ? textParam(params, "access_token") : "";
    // A token among the parameters wins over the session's. With neither, the empty text fails the
    // next check and the call ends as "not logged in".
    if (token.empty() && session_) token = session_->token;
    if (!isSafeToken(token)) return fail("Error: not logged in");
    send(method, path, params, token,
         [listener = std::move(listener)](const std::string& text, bool isError, const nlohmann::json*) {
             if (!listener) return;
             SocialEvent e;
             e.type = "request";
             e.response = text;
             e.isError = isError;
             // Called directly, as the answer already arrives outside the app's own call.
             listener(e);
         });
}

void GraphSocialNetwork::downloadPicture(const std::string& userId, const std::string& path,
                                         std::function<void(bool ok)> done) {
    std::weak_ptr<bool> alive = alive_;
    // Even a refusal known at once is reported on a later tick, so callers meet one order of
    // events.
    if (!isSafeSocialId(userId) || path.empty()) {
        runtime_.performWithDelay(0, [alive, done] {
            if (!alive.expired() && done) done(false);
        });
        return;
    }
    Http::Request req;
    // Unlike request(), this sends no token, so it works without a session. The body goes to the
    // file at `path`, not into memory for the caller.
    req.url = host_ + "/" + userId + "/picture";
    req.downloadPath = path;
    req.maxBytes = kMaxPictureBytes;
    req.connectTimeoutMs = 10000;
    req.timeoutMs = 30000;
    req.maxRedirects = 3;
    auto slot = std::make_shared<std::uint64_t>(0);
    const auto id = http_.request(std::move(req), [this, alive, slot, done](const Http::Response& r) {
        if (alive.expired()) return;
        untrack(*slot);
        // isError does not cover an HTTP error status, so a 404 has to be ruled out by its code.
        if (done) done(!r.isError && r.status >= 200 && r.status < 300);
    });
    *slot = id;
    track(id);
}

// ------------------------------------------------------------------------------------------
// Dialogs

void GraphSocialNetwork::showDialog(const std::string& name, const nlohmann::json& params,
                                    SocialListener listener) {
    // Copied into the handlers below, which run after showDialog() has returned; it therefore
    // captures nothing but `this`.
    auto answer = [this](const SocialListener& l, std::string text, bool isError, bool completed) {
        SocialEvent e;
        e.type = "dialog";
        e.response = std::move(text);
        e.isError = isError;
        e.didComplete = completed;
        later(l, std::move(e));
    };
    if (!session_) return answer(listener, "Error: not logged in", true, false);
    if (name != "apprequests" && name != "feed")
        return answer(listener, "Error: unknown dialog", true, false);

    Panel panel;
    panel.info.kind = name;
    panel.info.params = nlohmann::json::object();
    // Only these five texts are taken over; other keys, other types and empty texts are left out.
    if (params.is_object())
        for (const char* key : {"message", "link", "name", "description", "picture"})
            if (auto v = textParam(params, key); !v.empty()) panel.info.params[key] = v;
    // A copy, because the panel is moved into the queue while its answer handler still needs these
    // values.
    const nlohmann::json shown = panel.info.params;
    if (name == "apprequests") {
        panel.info.title = "Invite friends";
        panel.info.message = textParam(shown, "message");
        panel.info.buttons = {"Cancel", "Send"};
    } else {
        panel.info.title = "Share";
        std::vector<std::string> lines;
        for (const char* key : {"name", "description", "link"})
            if (auto v = textParam(shown, key); !v.empty()) lines.push_back(v);
        panel.info.message = joined(lines, "\n");
        panel.info.buttons = {"Cancel", "Share"};
    }
    panel.onAnswer = [this, name, shown, listener, answer](bool accept) {
        // Declining is no error: isError stays false, and didComplete tells it apart from a
        // finished dialog.
        if (!accept) return answer(listener, "fbconnect://cancel", false, false);
        const bool invite = name == "apprequests";
        nlohmann::json form = nlohmann::json::object();
        if (invite) {
            for (const char* key : {"message", "link"})
                if (shown.contains(key)) form[key] = shown[key];
        } else {
            // A shared post sends its description under the name "message". A "message" given by
            // the app for a feed dialog is not sent.
            if (shown.contains("description")) form["message"] = shown["description"];
            for (const char* key : {"name", "picture", "link"})
                if (shown.contains(key)) form[key] = shown[key];
        }
        // Tested again, since a logout can happen while the panel waits for its answer.
        if (!session_) return answer(listener, "Error: not logged in", true, false);
        send("POST", invite ? "me/apprequests" : "me/feed", form, session_->token,
             [listener, answer, invite](const std::string&, bool isError, const nlohmann::json* object) {
                 // Success needs an id in the answer: "request" for an invitation, "id" for a
                 // post. A 2xx answer without one is reported as an error.
                 const std::string id = !isError && object && object->is_object()
                                            ? idField(*object, invite ? "request" : "id")
                                            : std::string();
                 if (id.empty() || id.size() > 128) {
                     // A fixed text: the server's own words must not pass the helper's tests.
                     answer(listener,
                            invite ? "Error: the invitation was not sent" : "Error: the post was not shared",
                            true, false);
                     return;
                 }
                 answer(
                     listener,
                     std::string("fbconnect://success?") + (invite ? "request=" : "post_id=") + urlEncode(id),
                     false, true);
             });
    };
    enqueue(std::move(panel));
}

// ------------------------------------------------------------------------------------------
// The network's screens

const GraphSocialNetwork::PanelInfo* GraphSocialNetwork::openPanel() const {
    // Points into the queue, so it must not be kept beyond the answer to this panel.
    return panels_.empty() ? nullptr : &panels_.front().info;
}

bool GraphSocialNetwork::answerPanel(bool accept) {
    // answerFront() needs a panel in the queue and does not test for one itself.
    if (panels_.empty()) return false;
    answerFront(accept);
    return true;
}

ObjectPtr GraphSocialNetwork::panelButton(int index) const {
    // Index 0 is the cancelling button and 1 the accepting one; anything else gives null.
    if (panels_.empty() || index < 0 || static_cast<std::size_t>(index) >= panels_.front().buttons.size())
        return nullptr;
    return panels_.front().buttons[static_cast<std::size_t>(index)];
}

void GraphSocialNetwork::enqueue(Panel panel) {
    panels_.push_back(std::move(panel));
    // Shows the new panel at once if it is alone. Otherwise it waits, and answerFront() brings it
    // up in turn.
    showFront();
}

void GraphSocialNetwork::showFront() {
    if (!layer_->exists()) {
        // Someone cleared the stage: a fresh layer for what comes next.
        layer_ = newGroup(&runtime_.stage());
        layer_->name = "socialUI";
        runtime_.keepOnTop(layer_);
    }
    // A front panel with a view is already up and must not be built a second time.
    if (panels_.empty() || panels_.front().view) return;
    layer_->toFront();
    buildView(panels_.front());
    runtime_.markDirty();
}

void GraphSocialNetwork::answerFront(bool accept) {
    // Taken out of the queue before its handler runs, since the handler may queue another panel.
    // The local also keeps the handler alive during its own call.
    Panel front = std::move(panels_.front());
    panels_.pop_front();
    if (front.view) front.view->removeSelf();
    runtime_.markDirty();
    // The next waiting panel comes up before the handler runs, so one queued by the handler lines
    // up behind it.
    showFront();
    if (front.onAnswer) front.onAnswer(accept);
}

void GraphSocialNetwork::buildView(Panel& panel) {
    const double cx = Runtime::kContentWidth / 2;
    const double cy = Runtime::kContentHeight / 2;
    auto view = newGroup(layer_.get());
    view->name = "socialPanel_" + panel.info.kind;
    panel.view = view;
    panel.buttons.clear();

    // Twice the content size, so it reaches beyond the content area on all sides. Its listener
    // consumes touches that miss the panel, which keeps them from the app below.
    auto plate = newRect(view.get(), cx, cy, Runtime::kContentWidth * 2, Runtime::kContentHeight * 2);
    plate->name = "socialPlate";
    plate->fill = kBlack;
    plate->alpha = 0.45;
    plate->addTouchListener([](const TouchEvent&) { return true; });

    auto lines = wrapText(runtime_, kFont, kMessageSize, panel.info.message, kTextWidth);
    // Bounds the panel's height for a long message. With a line height of 17, fourteen lines make
    // 36 + 16 + 238 + 16 + 44 = 350.
    if (lines.size() > kMaxMessageLines) {
        lines.resize(kMaxMessageLines);
        lines.back() += "…";
    }
    // A capital and a letter with a descender give one height for all lines, whatever they
    // contain.
    const double lineH = runtime_.measureText(kFont, kMessageSize, "Ag").y;
    const double height = kHeaderHeight + 16 + lineH * static_cast<double>(lines.size()) + 16 + kButtonHeight;
    const double top = cy - height / 2;

    auto box = newRect(view.get(), cx, cy, kPanelWidth, height);
    box->name = "socialBox";
    box->fill = kPanelFill;
    box->addTouchListener([](const TouchEvent&) { return true; });
    auto header = newRect(view.get(), cx, top + kHeaderHeight / 2, kPanelWidth, kHeaderHeight);
    header->fill = kHeader;
    auto title = runtime_.newText(view.get(), panel.info.title, cx, top + kHeaderHeight / 2, kBoldFont, 16);
    title->color = kWhite;

    double y = top + kHeaderHeight + 16;
    for (const auto& line : lines) {
        // An empty line gets no text object but still advances `y`, so paragraph gaps remain.
        if (!line.empty()) {
            auto t = runtime_.newText(view.get(), line, cx, y + lineH / 2, kFont, kMessageSize);
            t->color = kInk;
        }
        y += lineH;
    }

    const double by = top + height - kButtonHeight / 2;
    auto rule = newRect(view.get(), cx, by - kButtonHeight / 2, kPanelWidth, 0.5);
    rule->fill = kRule;
    auto split = newRect(view.get(), cx, by, 0.5, kButtonHeight);
    split->fill = kRule;
    std::weak_ptr<bool> alive = alive_;
    for (std::size_t i = 0; i < panel.info.buttons.size() && i < 2; ++i) {
        // Each button covers half the panel and is placed by its centre, 70 to the left of the
        // middle for the first and 70 to the right for the second.
        const double bx = cx - kPanelWidth / 4 + kPanelWidth / 2 * static_cast<double>(i);
        auto pad = newRect(view.get(), bx, by, kPanelWidth / 2, kButtonHeight);
        pad->name = "socialButton" + std::to_string(i);
        pad->fill = kHeader;
        pad->alpha = 0;
        // The pad is invisible until pressed, so it has to be marked explicitly to receive touches
        // at alpha 0.
        pad->isHitTestable = true;
        auto label =
            runtime_.newText(view.get(), panel.info.buttons[i], bx, by, i == 1 ? kBoldFont : kFont, 16);
        label->color = i == 1 ? kHeader : kInk;
        // The listener is stored in the pad, which the view holds. Strong references here would
        // form a cycle and keep both alive after removal.
        std::weak_ptr<Group> wview = view;
        WeakObject wpad = pad;
        const bool accept = i == 1;
        pad->addTouchListener([this, alive, wview, wpad, accept](const TouchEvent& ev) {
            if (alive.expired()) return true;
            auto p = wpad.lock();
            if (ev.phase == TouchPhase::Began) {
                if (p) p->alpha = 0.12;
                return true;
            }
            if (p) p->alpha = 0;
            // Only the screen in front answers, and only once.
            auto v = wview.lock();
            // Holding `v` also keeps the view alive until this handler ends, although
            // answerFront() removes it from the stage.
            if (ev.phase == TouchPhase::Ended && v && !panels_.empty() && panels_.front().view == v)
                answerFront(accept);
            return true;
        });
        // Stored in label order, which panelButton() relies on for its index.
        panel.buttons.push_back(pad);
    }
}

// ------------------------------------------------------------------------------------------
// Control channel

void addSocialCommands(ControlRegistry& registry, std::weak_ptr<GraphSocialNetwork> network) {
    // The commands can outlive the network, so each holds a weak reference and locks it for the
    // length of its run. Failures go back as an "error" entry.
    auto failure = [](const std::string& why) { return nlohmann::json{{"error", why}}; };
    registry.add(
        "social",
        [network, failure](const ControlRegistry::Args&) -> nlohmann::json {
            auto n = network.lock();
            if (!n) return failure("the social network is not running");
            // Stays null when no screen is open, so the key is present in either case.
            nlohmann::json panel = nullptr;
            if (const auto* p = n->openPanel())
                panel = {
                    {"kind", p->kind}, {"title", p->title}, {"message", p->message}, {"buttons", p->buttons}};
            return {{"session", n->hasSession()},
                    {"permissions", n->permissions()},
                    {"panel", panel},
                    {"queued", n->queuedPanels()}};
        },
        "social: the session and the network's screen in front");
    registry.add(
        "social-answer",
        [network, failure](const ControlRegistry::Args& args) -> nlohmann::json {
            auto n = network.lock();
            if (!n) return failure("the social network is not running");
            const std::string& how = ControlRegistry::word(args, 0, "accept|cancel");
            if (how != "accept" && how != "cancel") return failure("accept or cancel");
            // Takes the same route as a tap, so the panel's handler and the next panel in the
            // queue behave alike.
            if (!n->answerPanel(how == "accept")) return failure("no social screen is open");
            return {{"ok", true}};
        },
        "social-answer accept|cancel: answers the social network's screen in front");
    registry.add(
        "social-logout",
        [network, failure](const ControlRegistry::Args&) -> nlohmann::json {
            auto n = network.lock();
            if (!n) return failure("the social network is not running");
            // Removes the stored session file too, not just the session in memory.
            n->logout();
            return {{"ok", true}};
        },
        "social-logout: ends the social network's session");
}

}  // namespace engine
