/*
 * Keeps text values in one SQLite file, each under a box name and a key. A Box passes its changes
 * to Storage, which runs them through prepared statements, or holds them in memory when the open
 * file refuses them. Reads look at the held changes first and then at the file, so callers see
 * their latest values either way. Held changes are written before newer ones, which keeps their
 * order. Opening checks the file, moves a damaged one aside and carries its readable rows into a
 * fresh one. Without an open database nothing is changed or held.
 */
#include "engine/storage/storage.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <set>
#include <system_error>

#include "engine/files/files.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// The order must match the Stmt values: open() prepares entry i into stmts_[i], and stmt() looks
// it up by that index.
const char* const kSql[] = {
    ("INSERT INTO kv(box, key, value) VALUES(?1, ?2, ?3) "
     "ON CONFLICT(box, key) DO UPDATE SET value = excluded.value"),
    "INSERT OR IGNORE INTO kv(box, key, value) VALUES(?1, ?2, ?3)",
    "SELECT value FROM kv WHERE box = ?1 AND key = ?2",
    "DELETE FROM kv WHERE box = ?1 AND key = ?2",
    "DELETE FROM kv WHERE box = ?1",
    "SELECT key FROM kv WHERE box = ?1 ORDER BY key",
};

bool isCorruption(int rc) {
    // Extended result codes carry the basic code in their low byte: SQLITE_CORRUPT_INDEX is 779,
    // and 779 & 0xff is 11, SQLITE_CORRUPT.
    rc &= 0xff;
    return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
}

void bindText(sqlite3_stmt* s, int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the text need not outlive this call.
    sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string columnText(sqlite3_stmt* s, int col) {
    // The length comes from SQLite and not from a terminator, so zero bytes inside a value
    // survive. A zero-length value comes back as a null pointer and becomes an empty string.
    const auto* p = static_cast<const char*>(sqlite3_column_blob(s, col));
    int n = sqlite3_column_bytes(s, col);
    return p ? std::string(p, static_cast<std::size_t>(n)) : std::string();
}

// Resets a statement when the scope ends, whatever path leaves it.
struct Reset {
    sqlite3_stmt* s;
    ~Reset() {
        if (s) {
            // The statements are kept and reused. One left unreset after a step can hold its read
            // transaction open.
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
        }
    }
};

}  // namespace

fs::path Storage::defaultPath(const fs::path& documentsDir) {
    return documentsDir / "storage.sqlite";
}

namespace {

// A store file of a format newer than this build writes (header bytes 18 and 19) is kept as
// it is: a newer build can still read it.
enum class Header { None, Ours, NewerWrite, NewerRead, Other };

// Reads the raw header without SQLite, so a newer file is recognised before a connection touches
// it. An absent or empty file gives None, and one with fewer than 100 bytes gives Other.
Header readHeader(const fs::path& file) {
    const int fd = openRegularFile(file);
    if (fd < 0) return Header::None;
    unsigned char h[100] = {};
    const ssize_t n = ::read(fd, h, sizeof h);
    ::close(fd);
    // The 16 bytes compared are the 15 visible characters and the closing zero, which is part of
    // the signature.
    if (n < 100 || std::memcmp(h, "SQLite format 3", 16) != 0) return n <= 0 ? Header::None : Header::Other;
    // Byte 19 is the version needed to read and byte 18 the one needed to write. Reading is tested
    // first because a file that cannot be read cannot be written either.
    if (h[19] > 2) return Header::NewerRead;
    if (h[18] > 2) return Header::NewerWrite;
    return Header::Ours;
}

}  // namespace

Storage::Storage(fs::path file) : file_(std::move(file)) {
    openFile();
}

// Leaves one of three states: db_ set and problem_ empty (usable), db_ set with a problem_
// (readable, changes held in memory), or db_ null with a problem_ (changes refused).
void Storage::openFile() {
    // Only a plain file is opened: a link would have the store written elsewhere, and a pipe
    // would block the first read for ever.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const fs::path side = file_.string() + suffix;
        if (!isRegularOrAbsent(side)) {
            lastError_ = problem_ = "not a plain file: " + side.string();
            std::fprintf(stderr, "storage: %s; left as it is\n", lastError_.c_str());
            return;
        }
    }
    const Header header = readHeader(file_);
    if (header == Header::NewerRead) {
        lastError_ = problem_ = file_.string() + " is of a newer format; left as it is";
        std::fprintf(stderr, "storage: %s\n", lastError_.c_str());
        return;
    }
    std::string why;
    bool corrupt = false;
    if (open(&why, &corrupt)) {
        if (header == Header::NewerWrite || sqlite3_db_readonly(db_, "main") == 1)
            problem_ = file_.string() + " can be read but not written";
        return;
    }
    // SQLite can hand out a connection even when opening fails, so it is released here, before the
    // file may be renamed.
    close();
    // Only damage justifies replacing the file. One that is locked or not permitted may be
    // healthy, so it stays where it is.
    if (!corrupt) {
        lastError_ = problem_ = "cannot open " + file_.string() + ": " + why;
        std::fprintf(stderr, "storage: %s\n", lastError_.c_str());
        return;
    }
    moveAside(why);
    if (!open(&why, &corrupt)) {
        close();
        lastError_ = problem_ = "cannot start a fresh " + file_.string() + ": " + why;
        std::fprintf(stderr, "storage: %s\n", lastError_.c_str());
        return;
    }
    // What the damaged file still gives up is carried over, so progress survives where it can.
    auto rows = salvage(movedAside_);
    if (rows.empty()) return;
    // The rows go in as one transaction: if one fails, the fresh store stays empty and salvaged_
    // is not set.
    if (!begin()) return;
    for (const auto& r : rows)
        if (!apply(r[0], r[1], Op::Put, r[2])) {
            rollback();
            return;
        }
    if (commit()) salvaged_ = rows.size();
}

// Returns {box, key, value} triples, at most 100000 of them, and an empty list when the old file
// cannot be opened or queried.
std::vector<std::array<std::string, 3>> Storage::salvage(const std::string& path) {
    std::vector<std::array<std::string, 3>> rows;
    if (path.empty()) return rows;
    sqlite3* old = nullptr;
    if (sqlite3_open_v2(path.c_str(), &old, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(old, "SELECT box, key, value FROM kv", -1, &s, nullptr) == SQLITE_OK) {
            // A scan walks the pages as they lie, so it reads rows a key lookup would miss;
            // it stops at the first page it cannot read. The first row of a key wins.
            std::set<std::pair<std::string, std::string>> seen;
            while (sqlite3_step(s) == SQLITE_ROW && rows.size() < 100000) {
                std::array<std::string, 3> r{columnText(s, 0), columnText(s, 1), columnText(s, 2)};
                if (seen.emplace(r[0], r[1]).second) rows.push_back(std::move(r));
            }
        }
        sqlite3_finalize(s);
    }
    sqlite3_close_v2(old);
    return rows;
}

Storage::~Storage() {
    close();
}

bool Storage::open(std::string* why, bool* corrupt) {
    *corrupt = false;
    // NOMUTEX turns off SQLite's own locking of the connection, so two threads must not use this
    // object at the same time.
    int rc = sqlite3_open_v2(
        file_.c_str(), &db_,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW, nullptr);
    auto failed = [&](int code) {
        *why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        *corrupt = isCorruption(code);
        return false;
    };
    if (rc != SQLITE_OK) return failed(rc);
    sqlite3_extended_result_codes(db_, 1);
    // Waits up to five seconds for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(db_, 5000);
    auto readOnly = [](int code) { return (code & 0xff) == SQLITE_READONLY; };
    // A file that can only be read is still read; its changes wait in memory.
    rc = sqlite3_exec(db_, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK && !readOnly(rc)) return failed(rc);
    // In WAL mode FULL syncs the journal at each commit, so a change reported as saved should
    // survive a power cut.
    rc = sqlite3_exec(db_, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failed(rc);
    rc = sqlite3_exec(
        db_,
        "CREATE TABLE IF NOT EXISTS kv(box TEXT NOT NULL, key TEXT NOT NULL, value TEXT NOT NULL,"
        " PRIMARY KEY(box, key)) WITHOUT ROWID;",
        nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK && !readOnly(rc)) return failed(rc);

    // The full check: rows out of key order pass the quick one, and then a lookup finds
    // another key's row.
    std::string report;
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &check, nullptr);
    if (rc != SQLITE_OK) return failed(rc);
    // The check yields the single row "ok" for a sound file, or one row for each problem found,
    // joined here into one text.
    while ((rc = sqlite3_step(check)) == SQLITE_ROW) {
        if (!report.empty()) report += "; ";
        report += columnText(check, 0);
    }
    sqlite3_finalize(check);
    if (rc != SQLITE_DONE) return failed(rc);
    if (report != "ok") {
        *why = "damaged: " + report.substr(0, 500);
        *corrupt = true;
        return false;
    }
    for (int i = 0; i < StmtCount; ++i) {
        rc = sqlite3_prepare_v3(db_, kSql[i], -1, SQLITE_PREPARE_PERSISTENT, &stmts_[i], nullptr);
        if (rc != SQLITE_OK) return failed(rc);
    }
    return true;
}

// Can be called repeatedly, since the pointers are nulled. Held changes are not touched, so they
// outlive a reopening.
void Storage::close() {
    for (auto*& s : stmts_) {
        if (s) sqlite3_finalize(s);
        s = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void Storage::moveAside(const std::string& why) {
    std::string aside =
        file_.string() + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::error_code ec;
    // Finds an unused name, so an earlier damaged file is not overwritten: "….corrupt-1700000000"
    // is followed by "….corrupt-1700000000-1".
    for (int n = 1; fs::exists(aside, ec); ++n)
        aside = file_.string() + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr))) +
                "-" + std::to_string(n);
    fs::rename(file_, aside, ec);
    // The journal belongs to the damaged file; keep it with it.
    for (const char* suffix : {"-wal", "-shm"}) {
        fs::path side = file_.string() + suffix;
        // SQLite finds a journal by adding "-wal" to the database name, so with matching names
        // salvage() also sees changes that were still in the journal.
        if (fs::exists(side, ec)) fs::rename(side, aside + suffix, ec);
    }
    movedAside_ = aside;
    lastError_ = file_.string() + " was not a readable database (" + why + "); kept as " + aside;
    std::fprintf(stderr, "storage: %s; starting afresh\n", lastError_.c_str());
}

sqlite3_stmt* Storage::stmt(Stmt which) {
    return db_ ? stmts_[which] : nullptr;
}

// Call this straight after the failing step: the next SQLite call can replace the message. It sets
// lastError_ only, and callers decide whether it becomes problem_.
void Storage::fail(const char* what) {
    lastError_ = std::string(what) + ": " + (db_ ? sqlite3_errmsg(db_) : "no database");
    std::fprintf(stderr, "storage: %s\n", lastError_.c_str());
}

bool Storage::integrityCheck(std::string* report) {
    if (!db_) {
        if (report) *report = "no database";
        return false;
    }
    std::string text;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &s, nullptr) != SQLITE_OK) {
        if (report) *report = sqlite3_errmsg(db_);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        if (!text.empty()) text += "; ";
        text += columnText(s, 0);
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) text = sqlite3_errmsg(db_);
    if (report) *report = text;
    return rc == SQLITE_DONE && text == "ok";
}

Box& Storage::box(const std::string& name) {
    auto it = boxes_.find(name);
    // The Box lives on the heap, so the returned reference stays valid when more boxes are added.
    // The same name gives the same Box.
    if (it == boxes_.end()) it = boxes_.emplace(name, std::unique_ptr<Box>(new Box(*this, name))).first;
    return *it->second;
}

bool Storage::exec(const char* sql) {
    return db_ && sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool Storage::begin() {
    // IMMEDIATE takes the write lock now, so a locked or read-only file fails here and not halfway
    // through the changes.
    if (!exec("BEGIN IMMEDIATE")) {
        fail("cannot start a change");
        return false;
    }
    return true;
}

bool Storage::commit() {
    if (exec("COMMIT")) return true;
    fail("cannot save a change");
    rollback();
    return false;
}

void Storage::rollback() {
    // Some errors, such as a full disk, make SQLite roll back by itself. Autocommit is then on
    // again and a second ROLLBACK would be an error.
    if (db_ && !sqlite3_get_autocommit(db_)) exec("ROLLBACK");
}

// For PutIfNew true also covers a key that already exists, because INSERT OR IGNORE then finishes
// without changing the row.
bool Storage::apply(const std::string& box, const std::string& key, Op op, const std::string& value) {
    sqlite3_stmt* s = stmt(op == Op::Put ? Upsert : op == Op::PutIfNew ? InsertIfNew : Delete);
    if (!s) return false;
    Reset reset{s};
    bindText(s, 1, box);
    bindText(s, 2, key);
    if (op != Op::Remove) bindText(s, 3, value);
    if (sqlite3_step(s) != SQLITE_DONE) {
        fail("change failed");
        return false;
    }
    return true;
}

bool Storage::applyClear(const std::string& box) {
    sqlite3_stmt* s = stmt(DeleteBox);
    if (!s) return false;
    Reset reset{s};
    bindText(s, 1, box);
    if (sqlite3_step(s) != SQLITE_DONE) {
        fail("clear failed");
        return false;
    }
    return true;
}

bool Storage::flushPending() {
    if (!hasPending()) return true;
    if (!db_ || !begin()) return false;
    bool ok = true;
    // Clears go before single changes, because changeClear() drops what was held for its box:
    // whatever is still held came later. Store a, clear, store b is written as a delete of the box
    // and then b.
    for (const auto& box : pendingClears_) ok = ok && applyClear(box);
    for (const auto& [slot, p] : pending_) ok = ok && apply(slot.first, slot.second, p.op, p.value);
    if (!ok) {
        rollback();
        return false;
    }
    if (!commit()) return false;
    // Memory is emptied only after the commit, so a failed flush loses nothing and can be tried
    // again.
    pending_.clear();
    pendingClears_.clear();
    problem_.clear();
    return true;
}

bool Storage::retry() {
    // A connection keeps what it found at open (a read-only file, say): start afresh.
    if (!db_ || !problem_.empty()) {
        close();
        lastError_.clear();
        problem_.clear();
        openFile();
        if (!db_) return false;
    }
    // With nothing waiting, a file that still will not take changes is no success either.
    return flushPending() && problem_.empty();
}

// The outer optional says whether memory knows about the key, the inner one whether it has a
// value. Outer empty means ask the file; inner empty means removed or cleared, whatever the file
// still holds.
std::optional<std::optional<std::string>> Storage::pendingValue(const std::string& box,
                                                                std::string_view key) const {
    auto it = pending_.find(Slot{box, std::string(key)});
    if (it != pending_.end()) {
        if (it->second.op == Op::Remove) return std::optional<std::string>();
        return std::optional<std::string>(it->second.value);
    }
    if (pendingClears_.count(box)) return std::optional<std::string>();
    return std::nullopt;
}

bool Storage::change(const std::string& box, const std::string& key, Op op, const std::string& value) {
    if (!db_) return false;  // nothing was read, so nothing may be changed on top of it
    auto toMemory = [&] {
        Slot slot{box, key};
        if (op == Op::PutIfNew) {
            // Only when absent as far as anyone can see.
            auto seen = pendingValue(box, key);
            if (seen && *seen) return;
            // A held removal must become a plain Put. With a=1 in the file and a held removal of
            // a, storing 2 as PutIfNew would replace the removal and then be ignored, leaving 1.
            pending_[slot] = Pending{seen ? Op::Put : Op::PutIfNew, value};
            return;
        }
        pending_[slot] = Pending{op, value};
    };
    if (depth_ > 0) {
        if (inMemory_) {
            toMemory();
            return false;
        }
        // One failure marks the whole transaction, and transaction() then rolls it back and runs
        // the body again into memory.
        if (!apply(box, key, op, value)) txFailed_ = true;
        return !txFailed_;
    }
    if (!problem_.empty() || hasPending()) {
        // Older held changes must reach the file first. If they cannot, this one joins them, or a
        // later flush would overwrite it with an older value.
        if (!flushPending()) {
            toMemory();
            if (problem_.empty()) problem_ = lastError_;
            return false;
        }
    }
    if (apply(box, key, op, value)) return true;
    toMemory();
    problem_ = lastError_;
    return false;
}

bool Storage::changeClear(const std::string& box) {
    if (!db_) return false;
    auto toMemory = [&] {
        // Changes held from before the clear must go, since flushPending() would write them after
        // the delete and bring them back.
        for (auto it = pending_.begin(); it != pending_.end();)
            it = it->first.first == box ? pending_.erase(it) : std::next(it);
        pendingClears_.insert(box);
    };
    if (depth_ > 0) {
        if (inMemory_) {
            toMemory();
            return false;
        }
        if (!applyClear(box)) txFailed_ = true;
        return !txFailed_;
    }
    if ((!problem_.empty() || hasPending()) && !flushPending()) {
        toMemory();
        return false;
    }
    if (applyClear(box)) return true;
    toMemory();
    problem_ = lastError_;
    return false;
}

// The body may run twice, first against the file and then into memory, so its effects outside the
// store must bear repeating. False with an open database means the changes are held, not on disk;
// without one the body does not run.
bool Storage::transaction(const std::function<void()>& body) {
    if (depth_ > 0) {
        // An inner transaction joins the outer one. Its result covers only what has happened so
        // far, as the outermost call does the commit.
        body();
        return !inMemory_ && !txFailed_;
    }
    if (!db_) return false;
    // Held changes go first, in their own transaction, so this one stays all-or-nothing.
    bool onDisk = flushPending() && begin();
    depth_ = 1;
    inMemory_ = !onDisk;
    txFailed_ = false;
    body();
    if (!inMemory_) {
        if (txFailed_ || !commit()) {
            rollback();
            // Run again into memory: the reads inside see the values from before.
            inMemory_ = true;
            txFailed_ = false;
            body();
            onDisk = false;
        }
    }
    depth_ = 0;
    inMemory_ = false;
    if (!onDisk && problem_.empty()) problem_ = lastError_.empty() ? "changes cannot be saved" : lastError_;
    return onDisk;
}

bool Box::store(std::string_view key, std::string_view value) {
    return storage_.change(name_, std::string(key), Storage::Op::Put, std::string(value));
}

// A failed read is recorded in lastError_ but returns nothing, just like an absent key.
std::optional<std::string> Box::retrieve(std::string_view key) const {
    if (auto held = storage_.pendingValue(name_, key)) return *held;
    sqlite3_stmt* s = storage_.stmt(Storage::Select);
    if (!s) return std::nullopt;
    Reset reset{s};
    bindText(s, 1, name_);
    bindText(s, 2, key);
    int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) return columnText(s, 0);
    if (rc != SQLITE_DONE) storage_.fail("retrieve failed");
    return std::nullopt;
}

bool Box::storeIfNew(std::string_view key, std::string_view value) {
    if (retrieve(key)) return false;
    // A value that is only held in memory also counts as stored, so false means the key already
    // had a value or no database is open.
    return storage_.change(name_, std::string(key), Storage::Op::PutIfNew, std::string(value)) ||
           storage_.pendingValue(name_, key).has_value();
}

bool Box::remove(std::string_view key) {
    return storage_.change(name_, std::string(key), Storage::Op::Remove, {});
}

bool Box::clear() {
    return storage_.changeClear(name_);
}

// Merges file and memory into one sorted list without duplicates: a and b in the file, with a
// removal of a and a new c held, give b and c.
std::vector<std::string> Box::keys() const {
    std::set<std::string> out;
    // With a clear waiting, the rows still in the file no longer count.
    if (!storage_.pendingClears_.count(name_)) {
        if (sqlite3_stmt* s = storage_.stmt(Storage::Keys)) {
            Reset reset{s};
            bindText(s, 1, name_);
            int rc;
            while ((rc = sqlite3_step(s)) == SQLITE_ROW) out.insert(columnText(s, 0));
            if (rc != SQLITE_DONE) storage_.fail("listing keys failed");
        }
    }
    for (const auto& [slot, p] : storage_.pending_) {
        if (slot.first != name_) continue;
        if (p.op == Storage::Op::Remove)
            out.erase(slot.second);
        else
            out.insert(slot.second);
    }
    return {out.begin(), out.end()};
}

}  // namespace engine
