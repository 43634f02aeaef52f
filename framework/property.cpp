/*
 * Holds the settings in a sorted map and mirrors them to a text file with one entry per line. A
 * save takes a lock, reads the file again, merges it with the map and replaces the file only if
 * the text differs. `changed_` settles each conflict in that merge: a key in it keeps this bag's
 * state, any other key follows the disk. Loading runs from `GetFromFile` through `parse` to
 * `readLine` and ends in a save. A file that exists but cannot be read is renamed, so later
 * defaults do not replace it.
 */
#include "framework/property.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/files/files.h"
#include "framework/app.h"

namespace riddle {

// Fourteen significant digits: 3.0 gives "3", 0.1 gives "0.1" and 1e15 gives "1e+15"; digits past
// the fourteenth are lost. NaN and the infinities get fixed spellings, which `toNumber` refuses
// when they come back as text.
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
        // `from_chars` skips no blanks, so they are trimmed here. " 12 " gives 12; "12a" gives
        // nothing, because parsing stops before the end; "inf" parses but fails the finite test.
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

// Forgets the entries in memory without saving them, unlike `setFilenameTo`.
PropertyBag& PropertyBag::init() {
    filename_ = std::string(kDefaultFile);
    map_.clear();
    changed_.clear();
    const std::string path = app_.files.path(filename_, engine::BaseDir::Documents);
    if (!path.empty() && !engine::isRegularOrAbsent(path))
        keepAside(path, "not a plain file");
    else if (app_.files.exists(filename_, engine::BaseDir::Documents))
        GetFromFile();
    return *this;
}

bool PropertyBag::setProperty(const std::string& key, const PropValue& value) {
    auto it = map_.find(key);
    // A copy, since the slot itself is overwritten or erased before the save can fail.
    const std::optional<PropValue> before =
        it == map_.end() ? std::nullopt : std::optional<PropValue>(it->second);
    const bool wasChanged = changed_.count(key) > 0;
    if (value.isNil())
        map_.erase(key);
    else
        map_[key] = value;
    changed_.insert(key);
    if (SaveToFile()) return true;
    // Not stored: the entry stays as the file has it.
    if (before)
        map_[key] = *before;
    else
        map_.erase(key);
    // A key that was already waiting to be written keeps its mark. After `removeProperty("a")` and
    // a failed set of "a", the next save still drops "a" from the file.
    if (!wasChanged) changed_.erase(key);
    return false;
}

PropValue PropertyBag::getProperty(const std::string& key, const PropValue& def) {
    auto it = map_.find(key);
    if (it == map_.end()) {
        setProperty(key, def);
        // The default may be missing even now: a nil `def` erases the key, and a failed write
        // takes the new entry out again. Both give a nil result.
        it = map_.find(key);
        if (it == map_.end()) return {};
    }
    const PropValue& v = it->second;
    if (v.isString()) {
        // After a restart a stored boolean is text, so it is turned back here for `isTrue` and
        // `isFalse` to work. Numbers stay text; `toNumber` reads them.
        const std::string t = v.text();
        if (t == "true") return PropValue(true);
        if (t == "false") return PropValue(false);
    }
    return v;
}

void PropertyBag::removeProperty(const std::string& key) {
    map_.erase(key);
    // The mark keeps the next save from taking the entry back in from the file.
    changed_.insert(key);
}

// An entry the line format cannot carry would corrupt the file (a "=" in a key, a line feed
// anywhere); such entries stay in memory but are not written.
static bool writable(const std::string& key, const std::string& value) {
    if (key.empty()) return false;
    if (key.find_first_of("=\n\r") != std::string::npos) return false;
    return value.find_first_of("\n\r") == std::string::npos;
}

namespace {

// Holds an advisory lock on "<file>.lock" while the file is read, merged and rewritten, so
// two processes writing the bag at once take turns.
struct FileTurn {
    // Stays -1 when the lock file cannot be opened or is not a regular file; the save then goes on
    // without a lock.
    int fd = -1;
    explicit FileTurn(const std::string& path) {
        // The lock sits on a separate file because each write replaces the settings file, and a
        // lock on the replaced one would hold nobody back. O_CLOEXEC keeps a program started
        // meanwhile from inheriting the descriptor and with it the lock.
        fd = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
        struct stat st {};
        if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
            ::close(fd);
            fd = -1;
        }
        if (fd >= 0)
            while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~FileTurn() {
        // Closing the descriptor releases the lock; the ".lock" file itself stays.
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

void PropertyBag::keepAside(const std::string& path, const char* why) {
    std::string aside = path + ".unreadable-" + std::to_string(static_cast<long long>(app_.epochNow()));
    std::error_code ec;
    // `rename` would replace an existing target, so "-1", "-2" and so on are tried until a name is
    // free. `symlink_status` makes a dangling link count as taken.
    for (int n = 1; std::filesystem::exists(std::filesystem::symlink_status(aside, ec)); ++n)
        aside = path + ".unreadable-" + std::to_string(static_cast<long long>(app_.epochNow())) + "-" +
                std::to_string(n);
    if (::rename(path.c_str(), aside.c_str()) == 0)
        app_.printNow("Settings file " + path + " could not be read (" + why + "); kept as " + aside);
}

bool PropertyBag::SaveToFile() {
    const std::string path = app_.files.path(filename_, engine::BaseDir::Documents);
    if (path.empty()) {
        app_.print("Error occurred");
        return false;
    }
    // Must come before the read and live until the return: an entry written by another process
    // between our read and our write would be lost.
    FileTurn turn(path);
    // What the file holds now: another writer's entries are taken in, ours win.
    int why = 0;
    auto current = engine::readFile(path, kMaxFileBytes, &why);
    if (!current && why != ENOENT) {
        // Never overwrite what could not be read: it is kept beside for whoever can.
        keepAside(path, why == EFBIG ? "too large" : std::strerror(why));
    }
    if (current) {
        std::map<std::string, PropValue> onDisk;
        parse(*current, onDisk);
        // An entry not changed here and gone from the file was removed by another writer, so it
        // goes here too.
        for (auto it = map_.begin(); it != map_.end();) {
            if (!changed_.count(it->first) && !onDisk.count(it->first))
                it = map_.erase(it);
            else
                ++it;
        }
        for (auto& [key, value] : onDisk) {
            // Covers dropped keys as well as set ones: without this, a removed entry would return
            // from the file.
            if (changed_.count(key)) continue;
            auto mine = map_.find(key);
            // A value put in as a number or boolean stays one while the file agrees with it.
            if (mine == map_.end() || mine->second.text() != value.text()) map_[key] = std::move(value);
        }
    }
    // The map yields its keys in order, so equal entries give equal bytes, which the comparison
    // with `current` relies on.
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
    if (current && *current == out) {
        changed_.clear();
        return true;
    }
    // Atomic replace: a crash mid-write leaves the old file, never an empty one.
    if (!app_.files.writeText(filename_, out, engine::BaseDir::Documents)) {
        app_.print("Error occurred");
        // `changed_` is left as it is, so a later save tries the same keys again.
        return false;
    }
    changed_.clear();
    return true;
}

void PropertyBag::readLine(std::string_view line, std::map<std::string, PropValue>& into) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A lone character cannot be an entry, and a line without "=" is skipped below.
    if (line.size() <= 1) return;
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) return;
    std::string key(line.substr(0, eq));
    std::string_view rest = line.substr(eq + 1);
    const auto eq2 = rest.find('=');
    // The value ends at a second "=": "a=b=c" gives key "a" and value "b".
    std::string value(eq2 == std::string_view::npos ? rest : rest.substr(0, eq2));
    // With repeated keys the last line wins.
    into[key] = PropValue(std::move(value));
}

void PropertyBag::parse(const std::string& text, std::map<std::string, PropValue>& into) {
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t nl = text.find('\n', start);
        if (nl == std::string::npos) {
            // A last line without a line feed still counts.
            if (start < text.size()) readLine(std::string_view(text).substr(start), into);
            break;
        }
        readLine(std::string_view(text).substr(start, nl - start), into);
        start = nl + 1;
    }
}

bool PropertyBag::GetFromFile() {
    const std::string path = app_.files.path(filename_, engine::BaseDir::Documents);
    int why = 0;
    auto text = path.empty() ? std::nullopt : engine::readFile(path, kMaxFileBytes, &why);
    if (!text) {
        app_.print(std::string("err ") + (path.empty()   ? "bad file name"
                                          : why == EFBIG ? "settings file too large"
                                                         : std::strerror(why)));
        // Kept aside now, so the defaults written later never replace it.
        if (!path.empty() && why != ENOENT) keepAside(path, why == EFBIG ? "too large" : std::strerror(why));
        return false;
    }
    std::map<std::string, PropValue> read;
    parse(*text, read);
    for (auto& [key, value] : read) {
        map_[key] = std::move(value);
        // The file's value has just replaced the one in memory, so no change of this key is
        // pending.
        changed_.erase(key);
    }
    // Brings the file into the form `SaveToFile` writes: sorted, without malformed or repeated
    // lines. A file already in that form is left alone.
    SaveToFile();
    return true;
}

void PropertyBag::setFilenameTo(const std::string& name) {
    // Has to run before `filename_` changes, so that pending changes go to the old file.
    SaveToFile();
    map_.clear();
    changed_.clear();
    filename_ = name.empty() ? std::string(kDefaultFile) : name;
    if (app_.files.exists(filename_, engine::BaseDir::Documents)) GetFromFile();
}

void PropertyBag::printTable() const {
    for (const auto& [key, value] : map_) app_.print(" --> " + key + " = " + value.text());
}

std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> out;
    std::size_t i = 0;
    // Leading, trailing and doubled separators give no empty parts: "::a::b:" yields "a" and "b".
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
