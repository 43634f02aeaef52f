#pragma once

// The persistent store `db`: coins, hint counters, riddle numbers per category and named
// flags, in the storage package's box "snd". Nothing in it is readable: keys are opaque
// names, numbers are hidden numbers with a length check, set flags hold long proof values.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace engine {
class Box;
}

namespace riddle {

class App;

class Db {
  public:
    explicit Db(App& app) : app_(app) {}
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    // Opens the box, empties it in test builds and writes the start values. When the store
    // cannot be read at all the player is told, and nothing is written until it can.
    void open();
    bool isOpen() const { return box_ != nullptr; }
    // True when the store could be read (its numbers are the player's, not made up).
    bool readable() const;
    // Runs `body` as one store transaction: its changes land together or not at all (then
    // they wait in memory and are retried). True when on disk.
    bool transaction(const std::function<void()>& body);
    // Tries again to open the store / write what waits; true when all is saved.
    bool retrySaving();

    // Counters.
    long long getCoins();
    long long getBombs();
    long long getReveals();
    void changeCoins(long long delta, bool silent = false);
    void changeBombs(long long delta, bool silent = false);
    void changeReveals(long long delta, bool silent = false);

    // Scores: riddle numbers, 1 when nothing (or 0) is stored.
    long long getScore(const std::string& category = "arcade");
    long long getCompletedScore(const std::string& category = "arcade");
    long long getBonusCompletedScore(const std::string& category = "arcade");
    void updateScore(const std::string& category = "arcade", long long value = 0, bool force = false);
    void updateCompletedScore(const std::string& category = "arcade", long long value = 0,
                              bool force = false);
    void updateBonusCompletedScore(const std::string& category = "arcade", long long value = 0,
                                   bool force = false);

    // Flags.
    bool isUnlocked(const std::string& name);
    void unlock(const std::string& name);
    void lock(const std::string& name);

    // Hidden numbers.
    std::string hideNum(long long number);
    long long getNum(const std::optional<std::string>& text);
    void changeNum(const std::optional<std::string>& key, std::optional<long long> delta);
    void updateNum(const std::optional<std::string>& key, std::optional<long long> number);
    void initializeDb();

    // The opaque key name of an item ("coins", "score_en", "first_play" ...), if it has one.
    // "bonus_" + any plain action name has one: a fixed one, or one derived from the name.
    std::optional<std::string> keyName(const std::string& item) const;
    // The store key of a per-language score item in the language now in force.
    std::optional<std::string> languageKey(const std::string& item) const;
    std::optional<std::string> proofValue(const std::string& flag) const;

    // The storage operations of the box itself.
    void store(const std::string& key, const std::string& value);
    std::optional<std::string> retrieve(const std::string& key);
    void storeIfNew(const std::string& key, const std::string& value);
    void remove(const std::string& key);
    void clear();

    static constexpr std::string_view kNoteKey = "A1";
    // A bonus action name the store can keep a flag for: 1 to 40 of [a-z0-9_].
    static bool isPlainBonusActionName(std::string_view name);

  private:
    // After a change: when the store did not take it, tell the player once and keep retrying.
    void checkSaved();
    void showProblem(bool unreadable);
    // A damaged store was moved aside at open and its readable rows carried over.
    void showRepaired();
    void armRetry();
    bool problemShown_ = false;
    std::uint64_t retryTimer_ = 0;
    long long decodeOr1(const std::optional<std::string>& key);
    void update(const std::optional<std::string>& key, long long old, long long value, bool force);
    App& app_;
    engine::Box* box_ = nullptr;
};

// The hidden-number scheme on its own, shared by the store and its tests.
namespace hidden {
enum class Decode { Ok, Absent, BadLength, BadFields };
struct Decoded {
    long long value = 0;
    Decode status = Decode::Absent;
};
// Draws fresh random digits from `rng` on every call.
std::string encode(long long n, std::mt19937& rng);
Decoded decode(const std::optional<std::string>& text);
}  // namespace hidden

}  // namespace riddle
