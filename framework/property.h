#pragma once

// The settings bag: a small string-keyed store of settings and time stamps, kept as plain
// "key=value" lines in "s.cfg" in the documents directory.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace riddle {

class App;

// A value of the bag: nothing, text, a boolean or a number. Values read from the file are
// text; a boolean or number put in during a run stays one until the next start.
class PropValue {
  public:
    PropValue() = default;
    PropValue(std::string s) : v_(std::move(s)) {}
    PropValue(const char* s) : v_(std::string(s)) {}
    PropValue(bool b) : v_(b) {}
    PropValue(double d) : v_(d) {}
    PropValue(int i) : v_(static_cast<double>(i)) {}
    PropValue(long long i) : v_(static_cast<double>(i)) {}

    bool isNil() const { return std::holds_alternative<std::monostate>(v_); }
    bool isString() const { return std::holds_alternative<std::string>(v_); }
    bool isBool() const { return std::holds_alternative<bool>(v_); }
    bool isNumber() const { return std::holds_alternative<double>(v_); }
    // The text form written to the file ("true"/"false", decimal numbers, text unchanged).
    std::string text() const;
    bool isTrue() const { return isBool() && std::get<bool>(v_); }
    bool isFalse() const { return isBool() && !std::get<bool>(v_); }
    // A number, or text that reads wholly as one; nothing otherwise.
    std::optional<double> toNumber() const;
    friend bool operator==(const PropValue&, const PropValue&) = default;

  private:
    std::variant<std::monostate, std::string, bool, double> v_;
};

// Formats a number as the bag writes it: whole numbers without a fraction.
std::string formatNumber(double d);

class PropertyBag {
  public:
    static constexpr std::string_view kDefaultFile = "s.cfg";
    // Largest settings file read; a bigger one is treated as unreadable.
    static constexpr std::size_t kMaxFileBytes = 256 * 1024;

    explicit PropertyBag(App& app) : app_(app) {}

    // Points the bag at "s.cfg" in the documents directory and reads it when it exists.
    PropertyBag& init();

    // Sets the entry (nothing removes it) and rewrites the file at once. False when the file
    // could not be written: the entry then keeps its stored value.
    bool setProperty(const std::string& key, const PropValue& value);
    // An absent key is first set to `def` (which rewrites the file even for nothing); then
    // "true"/"false" come back as booleans and anything else as it is.
    PropValue getProperty(const std::string& key, const PropValue& def = {});
    // Drops the entry from memory only.
    void removeProperty(const std::string& key);
    // Merges what the file holds now (another writer's entries) with this bag's own changes
    // and rewrites it; false when it could not be written.
    bool SaveToFile();
    bool GetFromFile();
    void setFilenameTo(const std::string& name = std::string(kDefaultFile));
    void printTable() const;

    const std::string& filename() const { return filename_; }
    const std::map<std::string, PropValue>& entries() const { return map_; }

  private:
    void readLine(std::string_view line, std::map<std::string, PropValue>& into);
    void parse(const std::string& text, std::map<std::string, PropValue>& into);
    void keepAside(const std::string& path, const char* why);
    App& app_;
    std::string filename_ = std::string(kDefaultFile);
    std::map<std::string, PropValue> map_;
    std::set<std::string> changed_;  // keys set or dropped here since the last write
};

// The non-empty runs of `text` between `separator` characters.
std::vector<std::string> split(std::string_view text, char separator = ':');

}  // namespace riddle
