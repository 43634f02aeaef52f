/*
 * Downloads a promotion index at a limited rate, compares its date with a marker file, and reads
 * names, links and frequencies out of it. fetchIndex hands a good body to its callback, and
 * openIndex takes such a body and reports what is new about it. cachedPromotion needs no network
 * and starts from a cache file instead. Both ways decode under the same limits, and the small
 * readers turn a missing or wrongly typed member into nothing, so callers test results. The time
 * stamps in app.propertyBag and the marker files are the state that lasts between calls.
 */
#include "monetisation/server_files.h"

#include <cmath>

#include "engine/files/files.h"
#include "engine/files/json.h"
#include "engine/net/http.h"
#include "framework/app.h"
#include "framework/json_fields.h"
#include "framework/k_general.h"
#include "framework/property.h"

namespace riddle::server_files {

using nlohmann::json;

std::string fileUrl(App& app, std::string_view name) {
    std::string root = app.options.contentServer;
    if (root.empty()) return {};
    // The root may be configured with or without its closing slash: "a" and "a/" both give
    // "a/b.json" for the name "b.json".
    if (root.back() != '/') root += '/';
    root += name;
    return root;
}

std::string setting(App& app, std::string_view key) {
    auto pick = [&](const char* section) -> std::string {
        auto s = app.settings.find(section);
        if (s == app.settings.end() || !s->is_object()) return {};
        auto v = s->find(std::string(key));
        return v != s->end() && v->is_string() ? v->get<std::string>() : std::string();
    };
    std::string v = pick(app.isAndroid ? "android" : "ios");
    // An empty text under the platform counts as not set, so it cannot be used to blank out a
    // common value.
    return v.empty() ? pick("common") : v;
}

std::optional<json> decode(App& app, std::string_view text) {
    engine::JsonLimits limits;
    limits.maxBytes = kMaxIndexBytes;
    limits.maxDepth = 16;
    auto j = engine::parseJson(text, limits);
    app.print(j ? "Parsed JSON correctly!" : "Error parsing JSON");
    return j;
}

const json* member(const json& obj, std::string_view key) {
    return json_fields::member(obj, key);
}

std::optional<std::string> text(const json* v) {
    return json_fields::text(v, kMaxTextBytes);
}

std::optional<std::string> textField(const json& obj, std::string_view key) {
    return text(member(obj, key));
}

std::optional<std::string> localised(const json& obj, std::string_view field, const std::string& language) {
    const std::string base(field);
    // For the field "link" and the language "de" this reads link_de, then link_en. A link_de that
    // is not a text, or is too long, falls through to English as well.
    if (auto t = textField(obj, base + "_" + language)) return t;
    return textField(obj, base + "_en");
}

std::optional<double> number(const json* v) {
    return json_fields::number(v);
}

bool flagSet(const json& obj, std::string_view key) {
    auto t = textField(obj, key);
    return t && *t == "true";
}

std::string editionKey(App& app) {
    return app.options.kelvaroID + (app.inapp.unlocked ? "_full" : "_free");
}

std::vector<std::string> lookupKeys(App& app) {
    const std::string edition = editionKey(app), product = app.options.kelvaroID;
    // The order runs from the narrowest key to the widest, and lookup() stops at the first one
    // present.
    return {edition + "_" + app.language, edition, product + "_" + app.language, product};
}

std::optional<std::string> lookup(const json& file, std::string_view table,
                                  const std::vector<std::string>& keys) {
    const json* t = member(file, table);
    if (!t || !t->is_object()) return std::nullopt;
    // The first key present decides, even when its value is not a text: the result is then
    // nothing, and the wider keys are not tried.
    for (const auto& k : keys)
        if (const json* v = member(*t, k)) return text(v);
    return std::nullopt;
}

std::string dateText(const json& date) {
    if (date.is_string()) return date.get<std::string>();
    if (date.is_number()) return formatNumber(date.get<double>());
    if (date.is_boolean()) return date.get<bool>() ? "true" : "false";
    // Lists and objects have no text of their own that a marker could repeat.
    return "table:" + engine::toJson(date);
}

bool sameDate(const json& a, const json& b) {
    const bool absentA = a.is_null(), absentB = b.is_null();
    if (absentA || absentB) return absentA && absentB;
    // Both sides must be of one kind: the text "5" does not match the number 5, while the numbers
    // 5 and 5.0 do match.
    if (a.is_string() && b.is_string()) return a == b;
    if (a.is_number() && b.is_number()) return a.get<double>() == b.get<double>();
    if (a.is_boolean() && b.is_boolean()) return a == b;
    return false;
}

double lastCheckFromBag(App& app, const std::string& key, double now) {
    const auto& entries = app.propertyBag.entries();
    auto it = entries.find(key);
    if (it == entries.end()) return 0;
    const double last = it->second.toNumber().value_or(0);
    return last > now ? 0 : last;
}

bool switchedOff(App& app, const std::string& key) {
    const auto& entries = app.propertyBag.entries();
    auto it = entries.find(key);
    if (it == entries.end()) return false;
    // The bag may hold the switch as a boolean or as a text, and both forms count. A missing key
    // leaves the feature on.
    return it->second.isFalse() || (it->second.isString() && it->second.text() == "false");
}

bool isSafeFileId(std::string_view id) {
    if (id.empty() || id.size() > 64 || id.front() == '.') return false;
    for (char c : id) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '-' || c == '.';
        if (!ok) return false;
    }
    // Path separators already fail the character list. A doubled dot is refused anywhere in the
    // id, so "a.b" passes and "a..b" does not.
    return id.find("..") == std::string_view::npos;
}

bool remainderIsZero(double a, double b) {
    if (b == 0 || !std::isfinite(a) || !std::isfinite(b)) return false;
    // With a = 7.5 and b = 2.5 this is 7.5 - 3 * 2.5 = 0, a match; with a = 7 and b = 3 it leaves
    // 1. A count of 0 matches every finite divisor except 0.
    return a - std::floor(a / b) * b == 0;
}

void fetchIndex(App& app, const IndexSource& source, double& lastCheck,
                std::function<void(const std::string&)> onBody) {
    const double now = std::floor(app.epochNow());
    lastCheck = lastCheckFromBag(app, source.lastCheckKey, now);
    // The interval must be exceeded, not just reached: with a last check at 1000 and an interval
    // of 60, 1060 is still too soon and 1061 goes through. The callback is not called on this
    // path.
    if (!(lastCheck + source.interval < now)) {
        trackEvent(app, source.tooSoonEvent, source.category);
        return;
    }
    trackEvent(app, "rechecking", source.category);
    // The stamp is set before the request goes out, so a failed download uses up the interval too,
    // and a second call made while the first is under way is turned back.
    lastCheck = now;
    app.propertyBag.setProperty(source.lastCheckKey, now);

    engine::Http::Request req;
    req.url = fileUrl(app, app.isAndroid ? source.indexAndroid : source.indexIos);
    req.headers = {{"Cache-control", "no-cache"}};
    req.maxBytes = kMaxIndexBytes;
    req.timeoutMs = kTimeoutMs;
    // The answer may arrive after `source` is gone, so the callback takes the pointer instead of
    // the reference. The text it points to must still outlive the request.
    const char* category = source.category;
    app.http.request(std::move(req),
                     [&app, category, onBody = std::move(onBody)](const engine::Http::Response& r) {
                         if (r.isError || r.status < 200 || r.status >= 300) {
                             trackEvent(app, "connectionerror", category);
                             return;
                         }
                         onBody(r.body);
                     });
}

OpenedIndex openIndex(App& app, const std::string& body, const char* dateMarker, const char* category) {
    OpenedIndex out;
    trackEvent(app, "online", category);
    auto index = decode(app, body);
    if (!index || !index->is_object()) {
        trackEvent(app, "nocorrectnewfile", category);
        return out;
    }
    const json* date = member(*index, "date");
    if (!date) {
        trackEvent(app, "nodate", category);
        return out;
    }
    const std::string dated = dateText(*date);
    auto marker = app.files.readText(dateMarker, engine::BaseDir::Documents, kMaxIndexBytes);
    out.hadMarker = marker.has_value();
    if (marker && *marker == dated) {
        trackEvent(app, "samedate", category);
        out.news = IndexNews::SameDate;
        return out;
    }
    // Nothing is shown on the very first check after installation.
    if (!app.files.writeText(dateMarker, marker ? dated : std::string("first"), engine::BaseDir::Documents,
                             engine::Durability::CrashSafe)) {
        trackEvent(app, "errorhandlingfile", category);
        out.news = IndexNews::Unwritten;
        return out;
    }
    // With an index dated "12", the first opening writes "first" and reports First. The second
    // finds "first" different from "12", writes "12" and reports New, even if the index itself has
    // not changed. The third reports SameDate.
    out.news = marker ? IndexNews::New : IndexNews::First;
    // `date` points into the decoded index and must not be used after this move.
    out.index = std::move(*index);
    return out;
}

const json* promotionEntry(const json& index, const std::string& name) {
    const json* all = member(index, "promotions");
    const json* e = all ? member(*all, name) : nullptr;
    // The pointer aims into `index`, so it is valid only while that object lives unchanged.
    return e && e->is_object() ? e : nullptr;
}

std::optional<std::string> promotionLink(App& app, const json& entry) {
    const std::string& lang = app.language;
    if (app.isAndroid) {
        // Android does not read link_<language>: an entry whose only link is link_de has no link
        // there, while link_en still serves as the last resort.
        for (const std::string& key : {"androidLink_" + lang, std::string("androidLink_en"),
                                       std::string("androidLink"), std::string("link_en")})
            if (auto t = textField(entry, key)) return t;
        return std::nullopt;
    }
    return localised(entry, "link", lang);
}

const char* displayForCancel(App& app, const json& entry) {
    const auto displayFor = textField(entry, "displayfor");
    // A missing `displayfor` equals neither text, so such an entry may show in both editions.
    if (displayFor == "free" && app.inapp.unlocked) return "cancel_onlyForFreeAndAppIsUnlocked";
    if (displayFor == "paid" && !app.inapp.unlocked) return "cancel_onlyForPaidAndAppIsLocked";
    return nullptr;
}

std::optional<CachedPromotion> cachedPromotion(App& app, const char* cacheFile) {
    auto raw = app.files.readText(cacheFile, engine::BaseDir::Documents, kMaxIndexBytes);
    if (!raw) return std::nullopt;
    auto cache = decode(app, *raw);
    if (!cache || !cache->is_object()) return std::nullopt;
    auto name = lookup(*cache, "promopairs", lookupKeys(app));
    if (!name) return std::nullopt;
    const json* entry = promotionEntry(*cache, *name);
    if (!entry) return std::nullopt;
    // An entry without a readable frequency is not resumed from the cache.
    auto frequency = number(member(*entry, "frequency"));
    if (!frequency) return std::nullopt;
    CachedPromotion out;
    // The entry is copied before the index is moved, because `entry` points into *cache.
    out.entry = *entry;
    out.index = std::move(*cache);
    out.name = *name;
    out.frequency = *frequency;
    return out;
}

}  // namespace riddle::server_files
