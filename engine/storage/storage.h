#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Storage;

// One named box of text values. Every change is committed, and on disk, when the call
// returns (there is nothing to save later).
class Box {
  public:
    const std::string& name() const { return name_; }

    // Each operation answers true only once the change is on disk. A change the file would
    // not take (read-only, full disk) is kept in memory, read back from there and retried
    // with the next change or `Storage::retry()`; the call then answers false.

    [[nodiscard]] bool store(std::string_view key, std::string_view value);
    [[nodiscard]] std::optional<std::string> retrieve(std::string_view key) const;
    // Stores only when the key is absent; true when it stored.
    [[nodiscard]] bool storeIfNew(std::string_view key, std::string_view value);
    bool remove(std::string_view key);
    bool clear();
    std::vector<std::string> keys() const;

  private:
    friend class Storage;
    Box(Storage& storage, std::string name) : storage_(storage), name_(std::move(name)) {}
    Storage& storage_;
    std::string name_;
};

// The key-value storage package: named boxes in one SQLite file (WAL, synchronous=FULL,
// one transaction per change), so whatever moment the process dies, every change that
// returned is there at the next open. Main thread only.
class Storage {
  public:
    // Opens or creates the file. A file that fails the full integrity check, or is not a
    // database at all, is moved aside (kept beside it with a ".corrupt-<time>" suffix) and a
    // fresh one is started with every row that could still be read from it. Anything but a
    // plain file in its place (a link, folder, pipe) and a file of a newer format are left
    // alone: the storage then stays closed (`ok()` false) or read-only.
    explicit Storage(std::filesystem::path file);
    ~Storage();
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;

    static std::filesystem::path defaultPath(const std::filesystem::path& documentsDir);

    Box& box(const std::string& name);

    // False when the file could not be opened at all (every operation then fails softly).
    bool ok() const { return db_ != nullptr; }
    // Changes held in memory because the file would not take them.
    bool hasPending() const { return !pending_.empty() || !pendingClears_.empty(); }
    // Why changes cannot be saved (empty while everything is on disk).
    const std::string& problem() const { return problem_; }
    // Opens the file again when it could not be opened, then writes what is pending; true
    // when nothing is left unsaved and the file takes changes again.
    bool retry();

    // Runs `body` as one transaction (BEGIN IMMEDIATE, so another process's read-modify-write
    // waits for it): every change in it lands together or, when the file will not take them,
    // all go to memory together. Nested calls join the outer one. True when on disk.
    bool transaction(const std::function<void()>& body);
    // Rows that could be read from a damaged file found at open and carried into the fresh one.
    std::size_t salvaged() const { return salvaged_; }
    const std::string& lastError() const { return lastError_; }
    // Where an unreadable file found at open was moved to; empty when none was.
    const std::string& movedAside() const { return movedAside_; }
    // Full structural check of the file ("ok" in `report` when sound).
    bool integrityCheck(std::string* report = nullptr);
    const std::filesystem::path& file() const { return file_; }

  private:
    friend class Box;
    enum Stmt { Upsert, InsertIfNew, Select, Delete, DeleteBox, Keys, StmtCount };
    enum class Op { Put, PutIfNew, Remove };
    struct Pending {
        Op op;
        std::string value;
    };
    using Slot = std::pair<std::string, std::string>;  // box, key

    void openFile();
    bool open(std::string* why, bool* corrupt);
    void close();
    void moveAside(const std::string& why);
    std::vector<std::array<std::string, 3>> salvage(const std::string& path);
    sqlite3_stmt* stmt(Stmt which);
    void fail(const char* what);
    bool exec(const char* sql);
    bool begin();
    bool commit();
    void rollback();
    bool flushPending();
    // Applies one change to the file (inside the open transaction, or on its own).
    bool apply(const std::string& box, const std::string& key, Op op, const std::string& value);
    bool applyClear(const std::string& box);
    // One change from a box: straight to the file, or to memory when it will not take it.
    bool change(const std::string& box, const std::string& key, Op op, const std::string& value);
    bool changeClear(const std::string& box);
    std::optional<std::optional<std::string>> pendingValue(const std::string& box,
                                                           std::string_view key) const;

    int depth_ = 0;          // nesting of `transaction`
    bool inMemory_ = false;  // the open transaction goes to memory
    bool txFailed_ = false;
    std::map<Slot, Pending> pending_;
    std::set<std::string> pendingClears_;
    std::string problem_;
    std::size_t salvaged_ = 0;

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmts_[StmtCount] = {};
    std::map<std::string, std::unique_ptr<Box>, std::less<>> boxes_;
    std::string lastError_;
    std::string movedAside_;
};

}  // namespace engine
