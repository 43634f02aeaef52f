#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Caps on what a notification may carry; anything beyond is refused, not trimmed.
struct NotificationLimits {
    static constexpr std::size_t kMaxFileBytes = 64u * 1024u;     // a payload file
    static constexpr std::size_t kMaxStoreBytes = 1024u * 1024u;  // the schedule file
    static constexpr std::size_t kMaxAlertBytes = 2000;
    static constexpr std::size_t kMaxUrlBytes = 2048;
    static constexpr std::size_t kMaxTokenBytes = 512;
    static constexpr std::size_t kMaxPending = 256;
    static constexpr int kMaxDepth = 8;
    static constexpr double kMaxCoins = 1000000;
};

// A scheduled local notification.
struct Notification {
    std::string id;
    double fireAt = 0;  // epoch seconds
    std::string alert;
    int badge = 1;
    std::string sound = "sound.mp3";
    nlohmann::json custom = nlohmann::json::object();
};

// The "notification" event the app receives: type "local" or "remote" with an alert and
// the custom payload, or "remoteRegistration" with the device token.
struct NotificationEvent {
    std::string type;
    std::string alert;
    nlohmann::json custom = nlohmann::json::object();
    int badge = 0;
    std::string sound;
    std::string token;  // remoteRegistration only
    std::string id;     // local only

    static NotificationEvent fromLocal(const Notification& n);
    // {"name": "notification", "type": ..., "alert": ..., "custom": {...}, ...}: the table
    // handed to listeners and put under "notification" in the launch arguments.
    nlohmann::json toJson() const;
};

// The registration of this device with the push service, delivered as a
// "remoteRegistration" notification event.
struct DeviceTokenRegistration {
    std::string token;
    NotificationEvent event() const;
};

// Checks a payload table: an object whose `url` (text), `rate`, `vungle` (booleans) and
// `coins` (a whole number) have those types when present; other keys pass.
bool validNotificationPayload(const nlohmann::json& custom, std::string* error = nullptr);

// A notification given from outside (`--notification FILE`): a JSON object with "type"
// ("remote", "local" or "remoteRegistration"), "alert", "custom", "badge", "sound" and, for
// a registration, "token". Bounded and validated; on failure `error` says why.
std::optional<NotificationEvent> parseNotificationJson(std::string_view text, std::string* error = nullptr);
std::optional<NotificationEvent> parseNotificationFile(const std::filesystem::path& path,
                                                       std::string* error = nullptr);

// Local notifications of the desktop build, kept in "notifications.json" in the documents
// directory (rewritten atomically at every change). A damaged file is kept aside as
// "notifications.json.bad-<time>" and the schedule starts empty. Time comes from `nowEpoch`.
class LocalNotifications {
  public:
    LocalNotifications(std::filesystem::path documentsDir, std::function<double()> nowEpoch);

    // Schedules one `seconds` from now; gives its id, or "" when refused (bad payload,
    // bad time, too many pending).
    std::string schedule(double seconds, std::string alert, int badge = 1, std::string sound = "sound.mp3",
                         nlohmann::json custom = nlohmann::json::object());
    // Several at once, with one write of the schedule file; the ids in order ("" for one refused).
    struct Request {
        double seconds = 0;
        std::string alert;
        int badge = 1;
        std::string sound = "sound.mp3";
        nlohmann::json custom = nlohmann::json::object();
    };
    std::vector<std::string> scheduleAll(const std::vector<Request>& list);
    void cancelAll();
    bool cancel(const std::string& id);
    const std::vector<Notification>& pending() const { return pending_; }
    // When the earliest pending one comes due (epoch seconds), so a loop can sleep until then.
    std::optional<double> nextFireAt() const {
        if (pending_.empty()) return std::nullopt;
        return pending_.front().fireAt;
    }

    // Removes and gives those due at `now`, earliest first.
    std::vector<Notification> takeDue(double nowEpochSeconds);
    std::vector<Notification> takeDue() { return takeDue(now_()); }

    // Those that came due while the program was not running, found at construction,
    // earliest first (the last is the most recent).
    const std::vector<Notification>& launchNotifications() const { return launch_; }
    // Why the stored file was set aside at construction ("" when it was fine or absent).
    const std::string& loadProblem() const { return loadProblem_; }

  private:
    void load();
    bool save();

    std::filesystem::path file_;
    std::function<double()> now_;
    std::vector<Notification> pending_;
    std::vector<Notification> launch_;
    long long nextId_ = 1;
    bool batching_ = false;  // scheduleAll writes once at its end
    std::string loadProblem_;
};

}  // namespace engine
