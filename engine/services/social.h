#pragma once

// The social network. This machine reaches no real network, so the library here speaks HTTP
// to a graph host named in the settings (a loopback fake in tests) and draws the network's
// own screens (its login screen and the "apprequests" and "feed" dialogs) as engine panels
// on a layer kept on top, answerable from tests and the control channel.
//
// The library's answers come as events, always on a later tick:
//   type "session", phase "login" (with the access token) or "loginFailed";
//   type "request", the answer text of one graph request in `response`;
//   type "dialog", the dialog's answer text in `response`.
// Every answer reaches the listener given with the call it answers, so operations that
// overlap never hear each other's answers.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/files/files.h"

namespace engine {

class ControlRegistry;
class Files;
class Http;
class Runtime;

struct SocialEvent {
    std::string type;          // "session", "request" or "dialog"
    std::string phase;         // session: "login" or "loginFailed"
    std::string token;         // session "login": the access token
    std::string response;      // request and dialog: the answer text
    bool isError = false;      // the answer is a failure (transport, HTTP status, refused)
    bool didComplete = false;  // dialog: the player sent it
};
using SocialListener = std::function<void(const SocialEvent&)>;

// A user id the library accepts in a path or a file name: 1 to 64 of [A-Za-z0-9_-].
bool isSafeSocialId(std::string_view id);

// What the social-network helper needs of the platform's library.
class SocialNetwork {
  public:
    virtual ~SocialNetwork() = default;
    // Logs in with these permissions, showing the login screen when no session holds them
    // all; then one "session" event. A login asked for while another waits for its answer
    // joins it and hears the same event.
    virtual void login(const std::string& appId, SocialListener listener,
                       const std::vector<std::string>& permissions) = 0;
    // One graph request ("GET" or "POST"); then one "request" event. Parameter values are
    // texts or numbers; "source" may name a photo to upload: {"baseDir", "filename", "type"}.
    virtual void request(const std::string& path, const std::string& method, const nlohmann::json& params,
                         SocialListener listener) = 0;
    // "apprequests" (invite friends) or "feed" (share a post); then one "dialog" event.
    virtual void showDialog(const std::string& name, const nlohmann::json& params,
                            SocialListener listener) = 0;
    virtual void logout() = 0;
    virtual bool hasSession() const = 0;
    // Downloads the user's profile picture into `path` (replaced only by a complete answer);
    // `done` hears whether it came.
    virtual void downloadPicture(const std::string& userId, const std::string& path,
                                 std::function<void(bool ok)> done) = 0;
};

// The desktop library: graph requests over HTTP to `host` ("https://graph.example"), the
// session kept in `sessionFile` (readable by this user only) so a later run is logged in
// without the login screen.
class GraphSocialNetwork final : public SocialNetwork {
  public:
    // Largest answer taken from the graph host, and largest profile picture and photo.
    static constexpr std::size_t kMaxAnswerBytes = 256u * 1024u;
    static constexpr std::size_t kMaxPictureBytes = 1024u * 1024u;
    static constexpr std::size_t kMaxPhotoBytes = 8u * 1024u * 1024u;

    GraphSocialNetwork(Runtime& runtime, Http& http, const Files& files, std::string host,
                       std::filesystem::path sessionFile);
    ~GraphSocialNetwork() override;
    GraphSocialNetwork(const GraphSocialNetwork&) = delete;
    GraphSocialNetwork& operator=(const GraphSocialNetwork&) = delete;

    void login(const std::string& appId, SocialListener listener,
               const std::vector<std::string>& permissions) override;
    void request(const std::string& path, const std::string& method, const nlohmann::json& params,
                 SocialListener listener) override;
    void showDialog(const std::string& name, const nlohmann::json& params, SocialListener listener) override;
    void logout() override;
    bool hasSession() const override { return session_.has_value(); }
    void downloadPicture(const std::string& userId, const std::string& path,
                         std::function<void(bool ok)> done) override;

    const std::string& host() const { return host_; }
    // The permissions the session holds (empty without one).
    std::vector<std::string> permissions() const;

    // The network's screen in front: "login", "apprequests" or "feed".
    struct PanelInfo {
        std::string kind;
        std::string title;
        std::string message;
        std::vector<std::string> buttons;  // 0: cancel, 1: accept
        nlohmann::json params = nlohmann::json::object();
    };
    const PanelInfo* openPanel() const;
    std::size_t queuedPanels() const { return panels_.empty() ? 0 : panels_.size() - 1; }
    // Accepts (log in, send, share) or cancels the screen in front; false when none is open.
    bool answerPanel(bool accept);
    // The on-screen button of the screen in front (0: cancel, 1: accept), for taps.
    ObjectPtr panelButton(int index) const;

  private:
    struct Session {
        std::string appId;
        std::string token;
        std::vector<std::string> permissions;
    };
    struct PendingLogin {
        std::string appId;
        std::vector<std::string> permissions;
        std::vector<SocialListener> listeners;
        bool asked = false;  // the token request went out
    };
    struct Panel {
        PanelInfo info;
        std::function<void(bool accept)> onAnswer;
        std::shared_ptr<Group> view;
        std::vector<ObjectPtr> buttons;
    };

    void loadSession();
    void saveSession();
    void finishLogin(bool ok);
    void later(SocialListener listener, SocialEvent event);
    void enqueue(Panel panel);
    void showFront();
    void buildView(Panel& panel);
    void answerFront(bool accept);
    std::uint64_t send(
        const std::string& method, const std::string& path, const nlohmann::json& params,
        const std::string& token,
        std::function<void(const std::string& text, bool isError, const nlohmann::json* object)> done);
    void track(std::uint64_t id);
    void untrack(std::uint64_t id);

    Runtime& runtime_;
    Http& http_;
    const Files& files_;
    std::string host_;
    std::filesystem::path sessionFile_;
    std::optional<Session> session_;
    std::optional<PendingLogin> pending_;
    std::deque<Panel> panels_;
    std::shared_ptr<Group> layer_;
    std::vector<std::uint64_t> inFlight_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The control channel's commands for the social network:
//   social                     {"session", "permissions", "panel": {kind, title, message, buttons} or null,
//   "queued"} social-answer accept|cancel  answers the screen in front social-logout              ends the
//   session
void addSocialCommands(ControlRegistry& registry, std::weak_ptr<GraphSocialNetwork> network);

// The gamification service's engine plug-in, as the app's glue calls it.
class GamificationPlugin {
  public:
    virtual ~GamificationPlugin() = default;
    virtual void init(const std::string& socialAppId, const std::string& serviceAppId) = 0;
    // Signs the player in with the social network's access token.
    virtual void validateUser(const std::string& socialToken) = 0;
    virtual void postAction(const std::string& action, const std::string& objectId) = 0;
};

}  // namespace engine
