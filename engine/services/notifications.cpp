/*
 * Checks notification payloads, turns JSON from outside into events and keeps the schedule of
 * local notifications in one JSON file. The schedule lives in `pending_`, sorted by time, and each
 * change to it ends in save(), which writes the whole list together with the id counter.
 * Construction loads the file first and then takes out what has come due, so later calls work on
 * future entries. Payload rules sit in one function shared by scheduling, loading and parsing, so
 * what one accepts the others accept too.
 */
#include "engine/services/notifications.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <system_error>

#include "engine/files/files.h"
#include "engine/files/json.h"
#include "engine/system/utf8.h"

namespace engine {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Gives false so that a caller can return the failure in one statement; those returning an
// optional add `, std::nullopt` through the comma operator. `error` may be null, and then the
// reason is dropped.
bool failWith(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

// `max` counts bytes, not characters. The is_string test has to come first, because get_ref throws
// on any other JSON type.
bool boundedText(const json& v, std::size_t max) {
    return v.is_string() && v.get_ref<const std::string&>().size() <= max &&
           utf8Valid(v.get_ref<const std::string&>());
}

bool validToken(const std::string& t) {
    return !t.empty() && t.size() <= NotificationLimits::kMaxTokenBytes &&
           std::all_of(t.begin(), t.end(), [](unsigned char c) {
               return std::isalnum(c) || c == '-' || c == '_' || c == ':' || c == '.';
           });
}

// A number written as 3.0 is stored as floating point and refused. An unsigned value too big for
// long long turns negative in the conversion and fails the lower bound.
bool validBadge(const json& v) {
    return v.is_number_integer() && v.get<long long>() >= 0 && v.get<long long>() <= 99999;
}

// Valid UTF-8 of at most `max` bytes, cut at a character boundary.
std::string clip(const std::string& s, std::size_t max) {
    std::string out = utf8Sanitize(s);
    if (out.size() <= max) return out;
    // `end` points at the first byte to drop. If that is a continuation byte, the cut would split
    // a character, so it moves back to the lead byte: "abcé" is five bytes, and with max 4 the cut
    // moves from 4 to 3 and leaves "abc".
    std::size_t end = max;
    while (end > 0 && (static_cast<unsigned char>(out[end]) & 0xC0) == 0x80) --end;
    out.resize(end);
    return out;
}

// Stable, so entries with the same time keep the order in which they were scheduled.
void sortByTime(std::vector<Notification>& list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const Notification& a, const Notification& b) { return a.fireAt < b.fireAt; });
}

// fromStored() requires all six of these keys; a key renamed or dropped here makes the next load
// reject the whole file.
json toStored(const Notification& n) {
    return {{"id", n.id},       {"fireAt", n.fireAt}, {"alert", n.alert},
            {"badge", n.badge}, {"sound", n.sound},   {"custom", n.custom}};
}

// Nothing falls back to a default: a missing or malformed field gives nullopt, and load() then
// refuses the complete schedule, not just this entry.
std::optional<Notification> fromStored(const json& e, std::string* error) {
    if (!e.is_object()) return failWith(error, "an entry is not an object"), std::nullopt;
    Notification n;
    if (!e.contains("id") || !boundedText(e["id"], 64))
        return failWith(error, "an entry has no valid id"), std::nullopt;
    // The time must be finite because sorting needs a strict order, which a NaN would break.
    if (!e.contains("fireAt") || !e["fireAt"].is_number() || !std::isfinite(e["fireAt"].get<double>()))
        return failWith(error, "an entry has no valid time"), std::nullopt;
    if (!e.contains("alert") || !boundedText(e["alert"], NotificationLimits::kMaxAlertBytes))
        return failWith(error, "an entry has no valid alert"), std::nullopt;
    if (!e.contains("badge") || !validBadge(e["badge"]))
        return failWith(error, "an entry has a bad badge"), std::nullopt;
    if (!e.contains("sound") || !boundedText(e["sound"], 256))
        return failWith(error, "an entry has a bad sound"), std::nullopt;
    if (!e.contains("custom") || !validNotificationPayload(e["custom"], error)) return std::nullopt;
    // These implicit conversions throw on a wrong type, so they stand after all the checks.
    n.id = e["id"];
    n.fireAt = e["fireAt"];
    n.alert = e["alert"];
    n.badge = e["badge"];
    n.sound = e["sound"];
    n.custom = e["custom"];
    return n;
}

}  // namespace

NotificationEvent NotificationEvent::fromLocal(const Notification& n) {
    NotificationEvent e;
    e.type = "local";
    e.alert = n.alert;
    e.custom = n.custom;
    e.badge = n.badge;
    e.sound = n.sound;
    e.id = n.id;
    return e;
}

json NotificationEvent::toJson() const {
    json j = {{"name", "notification"}, {"type", type}};
    // A registration carries its token and nothing else; alert, badge and custom are left out, not
    // sent empty.
    if (type == "remoteRegistration") {
        j["token"] = token;
        return j;
    }
    j["alert"] = alert;
    // Listeners get a table under "custom" whatever the field holds, so they can index it without
    // a test. An empty sound or id, by contrast, leaves its key out.
    j["custom"] = custom.is_object() ? custom : json::object();
    j["badge"] = badge;
    if (!sound.empty()) j["sound"] = sound;
    if (!id.empty()) j["id"] = id;
    return j;
}

NotificationEvent DeviceTokenRegistration::event() const {
    NotificationEvent e;
    e.type = "remoteRegistration";
    e.token = token;
    return e;
}

bool validNotificationPayload(const json& custom, std::string* error) {
    if (!custom.is_object()) return failWith(error, "\"custom\" is not an object");
    if (custom.contains("url") && !boundedText(custom["url"], NotificationLimits::kMaxUrlBytes))
        return failWith(error, "\"url\" is not a text of at most " +
                                   std::to_string(NotificationLimits::kMaxUrlBytes) + " bytes");
    for (const char* key : {"rate", "vungle"})
        if (custom.contains(key) && !custom[key].is_boolean())
            return failWith(error, std::string("\"") + key + "\" is not true or false");
    if (custom.contains("coins")) {
        const json& c = custom["coins"];
        if (!c.is_number()) return failWith(error, "\"coins\" is not a number");
        double v = c.get<double>();
        // Whole numbers count even when written as 5.0, while 2.5 fails because its floor is 2.
        // The bound works on the absolute value, so negative amounts down to -1000000 pass.
        if (!std::isfinite(v) || std::floor(v) != v || std::fabs(v) > NotificationLimits::kMaxCoins)
            return failWith(error, "\"coins\" is not a whole number within bounds");
    }
    return true;
}

std::optional<NotificationEvent> parseNotificationJson(std::string_view text, std::string* error) {
    JsonLimits limits;
    limits.maxBytes = NotificationLimits::kMaxFileBytes;
    limits.maxDepth = NotificationLimits::kMaxDepth;
    // Collects the reason from the JSON parser and from the payload check, so both can be passed
    // on with the same "notification: " prefix.
    std::string why;
    auto parsed = parseJson(text, limits, &why);
    if (!parsed) return failWith(error, "notification: " + why), std::nullopt;
    const json& j = *parsed;
    if (!j.is_object()) return failWith(error, "notification: not a JSON object"), std::nullopt;
    if (!j.contains("type") || !j["type"].is_string())
        return failWith(error, "notification: \"type\" is missing"), std::nullopt;

    NotificationEvent e;
    e.type = j["type"];
    // Returns early: an alert, badge or payload next to a registration is neither checked nor
    // kept.
    if (e.type == "remoteRegistration") {
        if (!j.contains("token") || !j["token"].is_string() || !validToken(j["token"]))
            return failWith(error, "notification: \"token\" is missing or not a device token"), std::nullopt;
        e.token = j["token"];
        return e;
    }
    if (e.type != "remote" && e.type != "local")
        return failWith(error, "notification: unknown type \"" + utf8Sanitize(e.type).substr(0, 40) + "\""),
               std::nullopt;
    // From here on each key is optional. An absent one leaves the event's default (badge 0, empty
    // texts), but one that is present and malformed refuses the whole notification.
    if (j.contains("alert")) {
        if (!boundedText(j["alert"], NotificationLimits::kMaxAlertBytes))
            return failWith(error, "notification: \"alert\" is not a valid text of at most " +
                                       std::to_string(NotificationLimits::kMaxAlertBytes) + " bytes"),
                   std::nullopt;
        e.alert = j["alert"];
    }
    if (j.contains("custom")) {
        if (!validNotificationPayload(j["custom"], &why))
            return failWith(error, "notification: " + why), std::nullopt;
        e.custom = j["custom"];
    }
    if (j.contains("badge")) {
        if (!validBadge(j["badge"]))
            return failWith(error, "notification: \"badge\" is not a small whole number"), std::nullopt;
        e.badge = j["badge"];
    }
    if (j.contains("sound")) {
        if (!boundedText(j["sound"], 256))
            return failWith(error, "notification: \"sound\" is not a short text"), std::nullopt;
        e.sound = j["sound"];
    }
    return e;
}

std::optional<NotificationEvent> parseNotificationFile(const fs::path& path, std::string* error) {
    std::error_code ec;
    // Asked first to give an oversized file its own message. When the size cannot be had, the
    // decision falls to readFile, which gets the same cap.
    auto size = fs::file_size(path, ec);
    if (!ec && size > NotificationLimits::kMaxFileBytes)
        return failWith(error, "notification: " + path.string() + " is larger than " +
                                   std::to_string(NotificationLimits::kMaxFileBytes) + " bytes"),
               std::nullopt;
    auto text = readFile(path, NotificationLimits::kMaxFileBytes);
    if (!text) return failWith(error, "notification: cannot read " + path.string()), std::nullopt;
    return parseNotificationJson(*text, error);
}

LocalNotifications::LocalNotifications(fs::path documentsDir, std::function<double()> nowEpoch)
    : file_(std::move(documentsDir) / "notifications.json"), now_(std::move(nowEpoch)) {
    // Without a clock from the caller, the system clock in whole seconds is used.
    if (!now_) now_ = [] { return static_cast<double>(std::time(nullptr)); };
    load();
    // Must follow load(), as it works on the loaded list. Whatever is taken is also removed from
    // the file, so the next start does not report it again.
    launch_ = takeDue(now_());
}

void LocalNotifications::load() {
    std::error_code ec;
    // No file is the ordinary first start: the schedule stays empty and loadProblem_ too.
    if (!fs::exists(file_, ec)) return;
    std::string why;
    auto text = readFile(file_, NotificationLimits::kMaxStoreBytes);
    // Entries are gathered in locals, so a bad entry late in the file leaves pending_ and nextId_
    // at their defaults and not half filled.
    std::vector<Notification> list;
    long long nextId = 1;
    bool good = false;
    if (!text) {
        why = "unreadable or larger than " + std::to_string(NotificationLimits::kMaxStoreBytes) + " bytes";
    } else if (auto j = parseJson(
                   *text, {NotificationLimits::kMaxStoreBytes, NotificationLimits::kMaxDepth + 3}, &why)) {
        if (!j->is_object() || !j->contains("pending") || !(*j)["pending"].is_array() ||
            !j->contains("nextId") || !(*j)["nextId"].is_number_integer()) {
            why = "not a notification schedule";
        } else if ((*j)["pending"].size() > NotificationLimits::kMaxPending) {
            why = "too many entries";
        } else {
            good = true;
            nextId = std::max<long long>(1, (*j)["nextId"].get<long long>());
            for (const auto& e : (*j)["pending"]) {
                auto n = fromStored(e, &why);
                if (!n) {
                    good = false;
                    break;
                }
                list.push_back(std::move(*n));
            }
        }
    }
    if (good) {
        pending_ = std::move(list);
        nextId_ = nextId;
        // nextFireAt() reads the front entry, so the order is restored here and not taken from the
        // file.
        sortByTime(pending_);
        return;
    }
    const std::string stamp =
        file_.string() + ".bad-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string aside = stamp;
    // Two failures within one second would share a name, so a number is added until it is free:
    // ".bad-<time>", then ".bad-<time>-1", then "-2". The move matters because the next save()
    // writes to the original path.
    for (int n = 1; fs::exists(aside, ec); ++n) aside = stamp + "-" + std::to_string(n);
    fs::rename(file_, aside, ec);
    loadProblem_ = file_.string() + ": " + why + "; kept as " + aside;
    std::fprintf(stderr, "notifications: %s\n", loadProblem_.c_str());
}

bool LocalNotifications::save() {
    // Reports success without writing; scheduleAll() does the one write after its loop.
    if (batching_) return true;
    json list = json::array();
    for (const auto& n : pending_) list.push_back(toStored(n));
    json j = {{"nextId", nextId_}, {"pending", std::move(list)}};
    std::string error;
    std::error_code ec;
    fs::create_directories(file_.parent_path(), ec);
    // A failed write is logged and the entries stay in memory. As the full list is written each
    // time, the next successful save catches up.
    if (!writeFileAtomic(file_, toJson(j, 1) + "\n", &error)) {
        std::fprintf(stderr, "notifications: cannot save the schedule: %s\n", error.c_str());
        return false;
    }
    return true;
}

std::string LocalNotifications::schedule(double seconds, std::string alert, int badge, std::string sound,
                                         json custom) {
    // The finite test is needed because a NaN would pass both comparisons. The upper bound is 100
    // years of 365 days, 3153600000 seconds. Zero is accepted and is due at once.
    if (!std::isfinite(seconds) || seconds < 0 || seconds > 100.0 * 365 * 86400) return {};
    if (pending_.size() >= NotificationLimits::kMaxPending) return {};
    if (!validNotificationPayload(custom)) return {};
    if (badge < 0 || badge > 99999) return {};
    Notification n;
    // The counter moves after all refusals, so a refused request uses up no number. It is stored
    // with the list and cancelAll() leaves it alone, so an id held by the app does not come to
    // mean a later notification.
    n.id = "local-" + std::to_string(nextId_++);
    n.fireAt = now_() + seconds;
    // Overlong texts are shortened here, to the same 2000 and 256 bytes that fromStored()
    // enforces; otherwise one long alert would make the saved file unloadable.
    n.alert = clip(alert, NotificationLimits::kMaxAlertBytes);
    n.badge = badge;
    n.sound = clip(sound, 256);
    n.custom = std::move(custom);
    // Copied, not moved, since n.id is still returned below.
    pending_.push_back(n);
    sortByTime(pending_);
    save();
    return n.id;
}

std::vector<std::string> LocalNotifications::scheduleAll(const std::vector<Request>& list) {
    std::vector<std::string> ids;
    // Each entry goes through the same checks as a single one, including the cap: with 255 pending
    // and two requests, the first gets an id and the second "".
    batching_ = true;
    for (const auto& r : list) ids.push_back(schedule(r.seconds, r.alert, r.badge, r.sound, r.custom));
    batching_ = false;
    save();
    return ids;
}

void LocalNotifications::cancelAll() {
    pending_.clear();
    save();
}

bool LocalNotifications::cancel(const std::string& id) {
    auto it =
        std::find_if(pending_.begin(), pending_.end(), [&](const Notification& n) { return n.id == id; });
    // An unknown id, such as one already delivered, changes nothing and causes no write.
    if (it == pending_.end()) return false;
    pending_.erase(it);
    save();
    return true;
}

std::vector<Notification> LocalNotifications::takeDue(double now) {
    std::vector<Notification> due;
    // Entries still in the future move to the front and keep their order, so pending_ stays
    // sorted. With now = 100 and times 90, 100 and 130, the entry at 130 stays and the other two
    // are taken: a time equal to now is due.
    auto split = std::stable_partition(pending_.begin(), pending_.end(),
                                       [now](const Notification& n) { return n.fireAt > now; });
    if (split == pending_.end()) return due;
    due.assign(std::make_move_iterator(split), std::make_move_iterator(pending_.end()));
    pending_.erase(split, pending_.end());
    sortByTime(due);
    // Written before the caller sees the entries, so a restart does not deliver them twice. When
    // nothing is due, the return above avoids the write.
    save();
    return due;
}

}  // namespace engine
