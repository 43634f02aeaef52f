#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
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

    bool store(std::string_view key, std::string_view value);
    std::optional<std::string> retrieve(std::string_view key) const;
    // Stores only when the key is absent; true when it stored.
    bool storeIfNew(std::string_view key, std::string_view value);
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
    // Opens or creates the file. A file that is not a readable database is moved aside
    // (kept beside it with a ".corrupt-<time>" suffix) and a fresh one is started.
    explicit Storage(std::filesystem::path file);
    ~Storage();
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;

    static std::filesystem::path defaultPath(const std::filesystem::path& documentsDir);

    Box& box(const std::string& name);

    // False when the file could not be opened at all (every operation then fails softly).
    bool ok() const { return db_ != nullptr; }
    const std::string& lastError() const { return lastError_; }
    // Where an unreadable file found at open was moved to; empty when none was.
    const std::string& movedAside() const { return movedAside_; }
    // Full structural check of the file ("ok" in `report` when sound).
    bool integrityCheck(std::string* report = nullptr);
    const std::filesystem::path& file() const { return file_; }

  private:
    friend class Box;
    enum Stmt { Upsert, InsertIfNew, Select, Delete, DeleteBox, Keys, StmtCount };

    bool open(std::string* why, bool* corrupt);
    void close();
    void moveAside(const std::string& why);
    sqlite3_stmt* stmt(Stmt which);
    void fail(const char* what);

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmts_[StmtCount] = {};
    std::map<std::string, std::unique_ptr<Box>, std::less<>> boxes_;
    std::string lastError_;
    std::string movedAside_;
};

}  // namespace engine
