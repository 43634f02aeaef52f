#include "framework/property.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/files/files.h"
#include "framework/app.h"

namespace riddle {

std::string formatNumber(double d) {
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14g", d);
    return buf;
}

std::string PropValue::text() const {
    if (auto s = std::get_if<std::string>(&v_)) return *s;
    if (auto b = std::get_if<bool>(&v_)) return *b ? "true" : "false";
    if (auto d = std::get_if<double>(&v_)) return formatNumber(*d);
    return {};
}

std::optional<double> PropValue::toNumber() const {
    if (auto d = std::get_if<double>(&v_)) return *d;
    if (auto s = std::get_if<std::string>(&v_)) {
        std::string_view t = *s;
        while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
        while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
        if (t.empty()) return std::nullopt;
        double v = 0;
        auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        if (ec == std::errc() && p == t.data() + t.size() && std::isfinite(v)) return v;
    }
    return std::nullopt;
}

PropertyBag& PropertyBag::init() {
    filename_ = std::string(kDefaultFile);
    map_.clear();
    lastWritten_.reset();
    if (app_.files.exists(filename_, engine::BaseDir::Documents)) GetFromFile();
    return *this;
}

void PropertyBag::setProperty(const std::string& key, const PropValue& value) {
    if (value.isNil())
        map_.erase(key);
    else
        map_[key] = value;
    SaveToFile();
}

PropValue PropertyBag::getProperty(const std::string& key, const PropValue& def) {
    auto it = map_.find(key);
    if (it == map_.end()) {
        setProperty(key, def);
        it = map_.find(key);
        if (it == map_.end()) return {};
    }
    const PropValue& v = it->second;
    if (v.isString()) {
        const std::string t = v.text();
        if (t == "true") return PropValue(true);
        if (t == "false") return PropValue(false);
    }
    return v;
}

void PropertyBag::removeProperty(const std::string& key) {
    map_.erase(key);
}

// An entry the line format cannot carry would corrupt the file (a "=" in a key, a line feed
// anywhere); such entries stay in memory but are not written.
static bool writable(const std::string& key, const std::string& value) {
    if (key.empty()) return false;
    if (key.find_first_of("=\n\r") != std::string::npos) return false;
    return value.find_first_of("\n\r") == std::string::npos;
}

bool PropertyBag::SaveToFile() {
    std::string out;
    for (const auto& [key, value] : map_) {
        std::string v = value.text();
        if (!writable(key, v)) {
            app_.print("Skipped unwritable setting " + key);
            continue;
        }
        out += key;
        out += '=';
        out += v;
        out += '\n';
    }
    // A rewrite that would change nothing on disk is skipped: each write waits for the disk.
    if (lastWritten_ == out && app_.files.exists(filename_, engine::BaseDir::Documents)) return true;
    // Atomic replace: a crash mid-write leaves the old file, never an empty one.
    if (!app_.files.writeText(filename_, out, engine::BaseDir::Documents)) {
        lastWritten_.reset();
        app_.print("Error occurred");
        return false;
    }
    lastWritten_ = out;
    return true;
}

void PropertyBag::readLine(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() <= 1) return;
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) return;
    std::string key(line.substr(0, eq));
    std::string_view rest = line.substr(eq + 1);
    const auto eq2 = rest.find('=');
    std::string value(eq2 == std::string_view::npos ? rest : rest.substr(0, eq2));
    map_[key] = PropValue(std::move(value));
}

bool PropertyBag::GetFromFile() {
    const std::string path = app_.files.path(filename_, engine::BaseDir::Documents);
    std::FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
    if (!f) {
        app_.print(std::string("err ") + (path.empty() ? "bad file name" : std::strerror(errno)));
        return false;
    }
    std::string text;
    char buf[8192];
    bool tooLarge = false;
    for (;;) {
        std::size_t n = std::fread(buf, 1, sizeof buf, f);
        if (n == 0) break;
        if (text.size() + n > kMaxFileBytes) {
            tooLarge = true;
            break;
        }
        text.append(buf, n);
    }
    std::fclose(f);
    if (tooLarge) {
        app_.print("err settings file too large");
        return false;
    }
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t nl = text.find('\n', start);
        if (nl == std::string::npos) {
            if (start < text.size()) readLine(std::string_view(text).substr(start));
            break;
        }
        readLine(std::string_view(text).substr(start, nl - start));
        start = nl + 1;
    }
    lastWritten_ = text;  // a file already in the canonical form is not written again
    SaveToFile();
    return true;
}

void PropertyBag::setFilenameTo(const std::string& name) {
    SaveToFile();
    map_.clear();
    lastWritten_.reset();
    filename_ = name.empty() ? std::string(kDefaultFile) : name;
    if (app_.files.exists(filename_, engine::BaseDir::Documents)) GetFromFile();
}

void PropertyBag::printTable() const {
    for (const auto& [key, value] : map_) app_.print(" --> " + key + " = " + value.text());
}

std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == separator) ++i;
        std::size_t j = i;
        while (j < text.size() && text[j] != separator) ++j;
        if (j > i) out.emplace_back(text.substr(i, j - i));
        i = j;
    }
    return out;
}

}  // namespace riddle
