#include "monetisation/server_files.h"

#include <cmath>

#include "engine/files/json.h"
#include "framework/app.h"
#include "framework/json_fields.h"
#include "framework/property.h"

namespace riddle::server_files {

using nlohmann::json;

std::string fileUrl(App& app, std::string_view name) {
    std::string root = app.options.contentServer;
    if (root.empty()) return {};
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

const json* member(const json& obj, std::string_view key) { return json_fields::member(obj, key); }

std::optional<std::string> text(const json* v) { return json_fields::text(v, kMaxTextBytes); }

std::optional<std::string> textField(const json& obj, std::string_view key) {
    return text(member(obj, key));
}

std::optional<std::string> localised(const json& obj, std::string_view field, const std::string& language) {
    const std::string base(field);
    if (auto t = textField(obj, base + "_" + language)) return t;
    return textField(obj, base + "_en");
}

std::optional<double> number(const json* v) { return json_fields::number(v); }

bool flagSet(const json& obj, std::string_view key) {
    auto t = textField(obj, key);
    return t && *t == "true";
}

std::string editionKey(App& app) {
    return app.options.kelvaroID + (app.inapp.unlocked ? "_full" : "_free");
}

std::vector<std::string> lookupKeys(App& app) {
    const std::string edition = editionKey(app), product = app.options.kelvaroID;
    return {edition + "_" + app.language, edition, product + "_" + app.language, product};
}

std::optional<std::string> lookup(const json& file, std::string_view table, const std::vector<std::string>& keys) {
    const json* t = member(file, table);
    if (!t || !t->is_object()) return std::nullopt;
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
    return it->second.isFalse() || (it->second.isString() && it->second.text() == "false");
}

bool isSafeFileId(std::string_view id) {
    if (id.empty() || id.size() > 64 || id.front() == '.') return false;
    for (char c : id) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.';
        if (!ok) return false;
    }
    return id.find("..") == std::string_view::npos;
}

bool remainderIsZero(double a, double b) {
    if (b == 0 || !std::isfinite(a) || !std::isfinite(b)) return false;
    return a - std::floor(a / b) * b == 0;
}

}  // namespace riddle::server_files
