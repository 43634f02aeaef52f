/*
 * Reads loosely typed JSON fields without throwing on a missing or mistyped one. member turns
 * absent and null alike into a null pointer, and the typed readers accept that pointer, so a
 * lookup and a conversion chain without checks in between.
 */
#include "framework/json_fields.h"

#include <charconv>
#include <cmath>

#include "engine/files/json.h"

namespace riddle::json_fields {

using nlohmann::json;

const json* member(const json& obj, std::string_view key) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return nullptr;
    // Points into obj, so it is good only while obj lives and the member is not removed or
    // replaced.
    return &*it;
}

std::optional<std::string> text(const json* v, std::size_t maxBytes) {
    if (!v || !v->is_string()) return std::nullopt;
    const auto& s = v->get_ref<const std::string&>();
    // Text over the limit is refused whole, not cut; the limit counts bytes, not characters.
    if (s.size() > maxBytes) return std::nullopt;
    return s;
}

std::string textOr(const json& obj, std::string_view key) {
    return text(member(obj, key)).value_or("");
}

std::string textOrNumber(const json& obj, std::string_view key) {
    const json* v = member(obj, key);
    if (v && v->is_number()) return engine::toJson(*v);
    return text(v).value_or("");
}

std::optional<double> number(const json* v) {
    if (!v) return std::nullopt;
    if (v->is_number()) {
        const double d = v->get<double>();
        return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
    }
    if (!v->is_string()) return std::nullopt;
    std::string_view t = v->get_ref<const std::string&>();
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!t.empty() && blank(t.front())) t.remove_prefix(1);
    while (!t.empty() && blank(t.back())) t.remove_suffix(1);
    // Measured after trimming, so surrounding blanks do not count towards the 64.
    if (t.empty() || t.size() > 64) return std::nullopt;
    // std::from_chars takes a leading '-' but not a '+'. " +2.5 " is trimmed to "+2.5", then read
    // as 2.5.
    if (t.front() == '+') t.remove_prefix(1);
    double d = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), d);
    // Comparing `end` refuses trailing text: "12px" parses as 12 but stops at 'p', so it gives
    // nothing.
    if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(d)) return std::nullopt;
    return d;
}

bool isTrue(const json& obj, std::string_view key) {
    const json* v = member(obj, key);
    return v && v->is_boolean() && v->get<bool>();
}

bool isSet(const json& obj, std::string_view key) {
    const json* v = member(obj, key);
    // Only the type and a false value matter, so 0, "" and an empty object all count as set.
    return v && !(v->is_boolean() && !v->get<bool>());
}

}  // namespace riddle::json_fields
