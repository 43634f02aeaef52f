#include "engine/storage/storage.h"

#include <sqlite3.h>

#include <cstdio>
#include <ctime>
#include <system_error>

namespace engine {
namespace fs = std::filesystem;

namespace {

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
    rc &= 0xff;
    return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
}

void bindText(sqlite3_stmt* s, int index, std::string_view text) {
    sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string columnText(sqlite3_stmt* s, int col) {
    const auto* p = static_cast<const char*>(sqlite3_column_blob(s, col));
    int n = sqlite3_column_bytes(s, col);
    return p ? std::string(p, static_cast<std::size_t>(n)) : std::string();
}

// Resets a statement when the scope ends, whatever path leaves it.
struct Reset {
    sqlite3_stmt* s;
    ~Reset() {
        if (s) {
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
        }
    }
};

}  // namespace

fs::path Storage::defaultPath(const fs::path& documentsDir) {
    return documentsDir / "storage.sqlite";
}

Storage::Storage(fs::path file) : file_(std::move(file)) {
    std::string why;
    bool corrupt = false;
    if (open(&why, &corrupt)) return;
    close();
    if (!corrupt) {
        lastError_ = "cannot open " + file_.string() + ": " + why;
        std::fprintf(stderr, "storage: %s\n", lastError_.c_str());
        return;
    }
    moveAside(why);
    if (!open(&why, &corrupt)) {
        close();
        lastError_ = "cannot start a fresh " + file_.string() + ": " + why;
        std::fprintf(stderr, "storage: %s\n", lastError_.c_str());
    }
}

Storage::~Storage() {
    close();
}

bool Storage::open(std::string* why, bool* corrupt) {
    *corrupt = false;
    int rc = sqlite3_open_v2(file_.c_str(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    auto failed = [&](int code) {
        *why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        *corrupt = isCorruption(code);
        return false;
    };
    if (rc != SQLITE_OK) return failed(rc);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 5000);
    const char* setup =
        "PRAGMA journal_mode = WAL;"
        "PRAGMA synchronous = FULL;"
        "CREATE TABLE IF NOT EXISTS kv(box TEXT NOT NULL, key TEXT NOT NULL, value TEXT NOT NULL,"
        " PRIMARY KEY(box, key)) WITHOUT ROWID;";
    rc = sqlite3_exec(db_, setup, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failed(rc);

    std::string report;
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc != SQLITE_OK) return failed(rc);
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
    for (int n = 1; fs::exists(aside, ec); ++n)
        aside = file_.string() + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr))) +
                "-" + std::to_string(n);
    fs::rename(file_, aside, ec);
    // The journal belongs to the damaged file; keep it with it.
    for (const char* suffix : {"-wal", "-shm"}) {
        fs::path side = file_.string() + suffix;
        if (fs::exists(side, ec)) fs::rename(side, aside + suffix, ec);
    }
    movedAside_ = aside;
    lastError_ = file_.string() + " was not a readable database (" + why + "); kept as " + aside;
    std::fprintf(stderr, "storage: %s; starting afresh\n", lastError_.c_str());
}

sqlite3_stmt* Storage::stmt(Stmt which) {
    return db_ ? stmts_[which] : nullptr;
}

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
    if (it == boxes_.end()) it = boxes_.emplace(name, std::unique_ptr<Box>(new Box(*this, name))).first;
    return *it->second;
}

bool Box::store(std::string_view key, std::string_view value) {
    sqlite3_stmt* s = storage_.stmt(Storage::Upsert);
    if (!s) return false;
    Reset reset{s};
    bindText(s, 1, name_);
    bindText(s, 2, key);
    bindText(s, 3, value);
    if (sqlite3_step(s) != SQLITE_DONE) {
        storage_.fail("store failed");
        return false;
    }
    return true;
}

std::optional<std::string> Box::retrieve(std::string_view key) const {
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
    sqlite3_stmt* s = storage_.stmt(Storage::InsertIfNew);
    if (!s) return false;
    Reset reset{s};
    bindText(s, 1, name_);
    bindText(s, 2, key);
    bindText(s, 3, value);
    if (sqlite3_step(s) != SQLITE_DONE) {
        storage_.fail("store failed");
        return false;
    }
    return sqlite3_changes(storage_.db_) > 0;
}

bool Box::remove(std::string_view key) {
    sqlite3_stmt* s = storage_.stmt(Storage::Delete);
    if (!s) return false;
    Reset reset{s};
    bindText(s, 1, name_);
    bindText(s, 2, key);
    if (sqlite3_step(s) != SQLITE_DONE) {
        storage_.fail("remove failed");
        return false;
    }
    return true;
}

bool Box::clear() {
    sqlite3_stmt* s = storage_.stmt(Storage::DeleteBox);
    if (!s) return false;
    Reset reset{s};
    bindText(s, 1, name_);
    if (sqlite3_step(s) != SQLITE_DONE) {
        storage_.fail("clear failed");
        return false;
    }
    return true;
}

std::vector<std::string> Box::keys() const {
    std::vector<std::string> out;
    sqlite3_stmt* s = storage_.stmt(Storage::Keys);
    if (!s) return out;
    Reset reset{s};
    bindText(s, 1, name_);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) out.push_back(columnText(s, 0));
    if (rc != SQLITE_DONE) storage_.fail("listing keys failed");
    return out;
}

}  // namespace engine
