/*
 * Runs the key/value store against real files in a temporary folder: ordinary box calls first,
 * then files that are damaged, of the wrong kind or of a newer format, and last several processes
 * at once. Most tests follow one path: a Storage in an inner scope writes and is destroyed, the
 * closed file is changed from outside, and a second Storage opens it and is asked what it kept.
 * The scopes matter, because a second open is what shows that a value came from the file and not
 * from memory.
 */
#include "engine/storage/storage.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/files/files.h"
#include "support/harness.h"

namespace fs = std::filesystem;
using engine::Storage;

namespace {

class StorageTest : public ::testing::Test {
  protected:
    // A database set aside may bring its journal files along under the same name, so those ending
    // in -wal and -shm are left out and each database counts once.
    std::vector<fs::path> asideFiles() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir_))
            if (const std::string n = e.path().filename().string();
                n.find(".corrupt-") != std::string::npos && !n.ends_with("-wal") && !n.ends_with("-shm"))
                out.push_back(e.path());
        return out;
    }

    // The order of these three is needed: members are initialised as declared, and each of the
    // later two is built from the one before.
    testkit::TempDir folder_{"storage"};
    fs::path dir_ = folder_.path();
    fs::path file_ = Storage::defaultPath(dir_);
};

TEST_F(StorageTest, BoxOperations) {
    Storage storage(file_);
    ASSERT_TRUE(storage.ok()) << storage.lastError();
    auto& box = storage.box("snd");
    // Asking for the same name again gives the same object, so a reference to a box can be kept
    // while the Storage lives.
    EXPECT_EQ(&box, &storage.box("snd"));

    EXPECT_FALSE(box.retrieve("coins"));
    EXPECT_TRUE(box.store("coins", "100"));
    EXPECT_TRUE(box.store("coins", "120"));
    EXPECT_EQ(box.retrieve("coins").value_or(""), "120");

    // A refused storeIfNew returns false and leaves the 120 alone; the result tells whether this
    // call wrote the value.
    EXPECT_FALSE(box.storeIfNew("coins", "5"));
    EXPECT_EQ(box.retrieve("coins").value_or(""), "120");
    EXPECT_TRUE(box.storeIfNew("bombs", "2"));
    EXPECT_EQ(box.retrieve("bombs").value_or(""), "2");

    EXPECT_TRUE(box.remove("bombs"));
    EXPECT_FALSE(box.retrieve("bombs"));
    // Removing a key that does not exist counts as success, so false is left to mean that the
    // change failed.
    EXPECT_TRUE(box.remove("never there"));

    // Boxes are separate, and clear touches only its own.
    EXPECT_TRUE(storage.box("other").store("coins", "7"));
    EXPECT_TRUE(box.clear());
    EXPECT_FALSE(box.retrieve("coins"));
    EXPECT_EQ(storage.box("other").retrieve("coins").value_or(""), "7");
    EXPECT_TRUE(box.keys().empty());
}

TEST_F(StorageTest, HostileKeysAndValuesAreOnlyData) {
    // The text with a nul needs its length of 10 given (3 + 1 + 6), since a string built from the
    // bare literal would end at the nul.
    const std::string texts[] = {
        "'; DROP TABLE kv; --",
        "\" OR 1=1 --",
        std::string("nul\0inside", 10),
        "æøå ÆØÅ",
        "",
        "%s%n",
        "\xff\xfe",
    };
    {
        Storage storage(file_);
        auto& box = storage.box("x'); DELETE FROM kv; --");
        // Each value is its own key plus a suffix, so a key that was cut short or mixed up with
        // another would bring back the wrong text.
        for (const auto& t : texts) EXPECT_TRUE(box.store(t, t + "|v"));
    }
    Storage storage(file_);
    auto& box = storage.box("x'); DELETE FROM kv; --");
    for (const auto& t : texts) EXPECT_EQ(box.retrieve(t).value_or("?"), t + "|v");
    EXPECT_EQ(box.keys().size(), std::size(texts));
    EXPECT_TRUE(storage.integrityCheck());
}

TEST_F(StorageTest, ChangesSurviveAReopen) {
    {
        Storage storage(file_);
        EXPECT_TRUE(storage.box("snd").store("coins", "42"));
        EXPECT_TRUE(storage.box("snd").store("flag", "1"));
        // The removal has to reach the file as well: a reopen that brought the flag back would
        // fail below.
        storage.box("snd").remove("flag");
    }
    Storage storage(file_);
    EXPECT_EQ(storage.box("snd").retrieve("coins").value_or(""), "42");
    EXPECT_FALSE(storage.box("snd").retrieve("flag"));
    EXPECT_TRUE(storage.movedAside().empty());
}

TEST_F(StorageTest, AFileThatIsNoDatabaseIsKeptAsideAndAFreshOneStarts) {
    ASSERT_TRUE(engine::writeFileAtomic(file_, std::string(5000, 'g')));
    Storage storage(file_);
    ASSERT_TRUE(storage.ok()) << storage.lastError();
    EXPECT_FALSE(storage.movedAside().empty());
    // lastError also carries this notice when the open succeeded, so it is ok() that tells whether
    // the store can be used.
    EXPECT_NE(storage.lastError().find("kept as"), std::string::npos);
    auto aside = asideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(engine::readFile(aside[0]).value_or(""), std::string(5000, 'g'));
    EXPECT_TRUE(storage.box("snd").store("coins", "1"));
    EXPECT_TRUE(storage.integrityCheck());
}

TEST_F(StorageTest, ADamagedDatabaseIsKeptAsideAndAFreshOneStarts) {
    {
        Storage storage(file_);
        for (int i = 0; i < 500; ++i)
            EXPECT_TRUE(storage.box("snd").store("key" + std::to_string(i),
                                                 std::string(300, static_cast<char>('a' + i % 26))));
    }  // closing the last connection folds the journal into the file
    // Were a journal left, its newer pages could hide the damage done next.
    ASSERT_FALSE(fs::exists(file_.string() + "-wal"));
    {
        std::fstream f(file_, std::ios::in | std::ios::out | std::ios::binary);
        // Overwrites bytes 12288 up to 28672. The 500 values alone take 150000 bytes, so rows are
        // lost while many others stay readable, which the two salvage bounds below rely on.
        f.seekp(4096 * 3);
        std::string junk(4096 * 4, '\x5a');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    Storage storage(file_);
    ASSERT_TRUE(storage.ok()) << storage.lastError();
    EXPECT_FALSE(storage.movedAside().empty());
    EXPECT_EQ(asideFiles().size(), 1u);
    // What could still be read came along, each row with its own value.
    EXPECT_GT(storage.salvaged(), 0u);
    EXPECT_LT(storage.salvaged(), 500u);
    for (const auto& k : storage.box("snd").keys()) {
        // The number after "key" gives the expected letter: key27 gives 27 % 26 = 1, so its value
        // is 300 times 'b'.
        const int i = std::stoi(k.substr(3));
        EXPECT_EQ(storage.box("snd").retrieve(k).value_or(""),
                  std::string(300, static_cast<char>('a' + i % 26)))
            << k;
    }
    EXPECT_TRUE(storage.box("snd").store("coins", "1"));
    EXPECT_TRUE(storage.integrityCheck());
}

// Swaps two equally long runs of bytes in a closed file.
void swapInFile(const fs::path& file, const std::string& a, const std::string& b) {
    std::string bytes = engine::readFile(file).value_or("");
    // Both places are looked up before anything is replaced. The runs are equally long, so the
    // first replacement does not shift the second place.
    const auto pa = bytes.find(a), pb = bytes.find(b);
    ASSERT_NE(pa, std::string::npos);
    ASSERT_NE(pb, std::string::npos);
    bytes.replace(pa, a.size(), b);
    bytes.replace(pb, b.size(), a);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Asks SQLite directly, past Storage, and opens read-only so that the check leaves the file as it
// is. Result rows are joined without a separator, so a check that finds nothing returns exactly
// "ok".
std::string pragma(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::string out;
    sqlite3_exec(
        db, sql,
        [](void* o, int, char** v, char**) {
            *static_cast<std::string*>(o) += v[0] ? v[0] : "";
            return 0;
        },
        &out, nullptr);
    sqlite3_close(db);
    return out;
}

TEST_F(StorageTest, RowsOutOfKeyOrderAreCaughtAtOpenAndCarriedOver) {
    {
        Storage storage(file_);
        static_cast<void>(storage.box("snd").store("aaaa-coins", "100"));
        static_cast<void>(storage.box("snd").store("mmmm-bombs", "2"));
        static_cast<void>(storage.box("snd").store("zzzz-score", "7"));
    }
    // The keys now lie as zzzz-score, mmmm-bombs, aaaa-coins, while the values stay in place as
    // 100, 2, 7.
    swapInFile(file_, "aaaa-coins", "zzzz-score");
    // The quick check sees nothing wrong; a lookup would then miss rows.
    ASSERT_EQ(pragma(file_, "PRAGMA quick_check"), "ok");
    ASSERT_NE(pragma(file_, "PRAGMA integrity_check"), "ok");
    Storage storage(file_);
    ASSERT_TRUE(storage.ok()) << storage.lastError();
    EXPECT_EQ(asideFiles().size(), 1u);
    EXPECT_EQ(storage.salvaged(), 3u);
    auto& box = storage.box("snd");
    EXPECT_EQ(box.keys(), (std::vector<std::string>{"aaaa-coins", "mmmm-bombs", "zzzz-score"}));
    // The rows as they lay: every key finds its own row again.
    EXPECT_EQ(box.retrieve("zzzz-score").value_or(""), "100");
    EXPECT_EQ(box.retrieve("aaaa-coins").value_or(""), "7");
    EXPECT_EQ(box.retrieve("mmmm-bombs").value_or(""), "2");
    EXPECT_TRUE(storage.integrityCheck());
}

TEST_F(StorageTest, WhatIsNoPlainFileIsNeitherFollowedNorReplaced) {
    const fs::path outside = dir_ / "outside.sqlite";
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    // Each entry only describes its setup; it is run in the loop, after the remains of the case
    // before it are cleared.
    const std::vector<Case> cases = {
        {"folder", [&] { fs::create_directories(file_); }},
        {"pipe", [&] { ASSERT_EQ(::mkfifo(file_.c_str(), 0600), 0); }},
        {"link out", [&] { fs::create_symlink(outside, file_); }},
        {"link to a store",
         [&] {
             {
                 Storage s(outside);
                 static_cast<void>(s.box("snd").store("coins", "5"));
             }
             fs::create_symlink(outside, file_);
         }},
        {"journal link", [&] { fs::create_symlink(outside, file_.string() + "-wal"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removing a symbolic link removes the link and not its target, so the outside file needs
        // a removal of its own.
        fs::remove_all(file_);
        fs::remove(file_.string() + "-wal");
        fs::remove(outside);
        c.make();
        // Taken after make, which may itself write the outside file. An absent file gives nullopt,
        // so the comparison below also catches a file newly created through a link.
        const auto before = fs::exists(outside) ? engine::readFile(outside) : std::nullopt;
        Storage storage(file_);
        EXPECT_FALSE(storage.ok());
        EXPECT_FALSE(storage.problem().empty());
        EXPECT_FALSE(storage.box("snd").store("coins", "1"));
        EXPECT_FALSE(storage.box("snd").retrieve("coins"));
        EXPECT_TRUE(storage.movedAside().empty());
        EXPECT_TRUE(asideFiles().empty());
        EXPECT_EQ(fs::exists(outside) ? engine::readFile(outside) : std::nullopt, before);
        EXPECT_FALSE(storage.retry());
    }
}

// Opening for both reading and writing keeps the rest of the file. In an SQLite header byte 18 is
// the write version and byte 19 the read version.
void setHeaderByte(const fs::path& file, int at, char value) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(at);
    f.put(value);
}

TEST_F(StorageTest, ANewerFormatIsReadButNeverReplacedAndChangesWaitInMemory) {
    {
        Storage storage(file_);
        static_cast<void>(storage.box("snd").store("coins", "100"));
    }
    const std::string original = engine::readFile(file_).value_or("");
    // A newer write format: readable, not writable.
    setHeaderByte(file_, 18, 3);
    {
        Storage storage(file_);
        // A store can be ok and still report a problem: reading works, but changes cannot be
        // saved.
        ASSERT_TRUE(storage.ok()) << storage.lastError();
        EXPECT_FALSE(storage.problem().empty());
        EXPECT_FALSE(storage.retry());  // nothing waits, and still the file takes nothing
        EXPECT_FALSE(storage.problem().empty());
        auto& box = storage.box("snd");
        EXPECT_EQ(box.retrieve("coins").value_or(""), "100");
        // False means not yet on disk; the value is kept in memory, and the next retrieve already
        // sees 110 in place of 100.
        EXPECT_FALSE(box.store("coins", "110"));
        EXPECT_TRUE(storage.hasPending());
        EXPECT_EQ(box.retrieve("coins").value_or(""), "110");
        EXPECT_FALSE(storage.transaction([&] { static_cast<void>(box.store("bombs", "3")); }));
        EXPECT_EQ(box.retrieve("bombs").value_or(""), "3");
        EXPECT_FALSE(storage.retry());
        // The first 100 bytes are the SQLite header, where this test changed a byte itself, so
        // only what follows is compared.
        EXPECT_EQ(engine::readFile(file_).value_or("").substr(100), original.substr(100));
        // Once the file takes writes again, what waited is written.
        setHeaderByte(file_, 18, 2);
        EXPECT_TRUE(storage.retry());
        EXPECT_FALSE(storage.hasPending());
        EXPECT_TRUE(storage.problem().empty());
    }
    Storage again(file_);
    EXPECT_EQ(again.box("snd").retrieve("coins").value_or(""), "110");
    EXPECT_EQ(again.box("snd").retrieve("bombs").value_or(""), "3");

    // A newer read format is not opened at all, and left exactly as it is.
    fs::remove(file_);
    ASSERT_TRUE(engine::writeFileAtomic(file_, original));
    setHeaderByte(file_, 19, 3);
    const std::string newer = engine::readFile(file_).value_or("");
    Storage unreadable(file_);
    EXPECT_FALSE(unreadable.ok());
    EXPECT_TRUE(asideFiles().empty());
    EXPECT_EQ(engine::readFile(file_).value_or(""), newer);
}

TEST_F(StorageTest, ReadModifyWriteTransactionsOfFourProcessesLoseNothing) {
    {
        // This Storage must be closed before the forks, because an SQLite connection may not be
        // carried into a child process.
        Storage storage(file_);
        static_cast<void>(storage.box("snd").store("coins", "0"));
    }
    constexpr int kProcesses = 4, kSteps = 150;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            Storage storage(file_);
            auto& box = storage.box("snd");
            // Counts the successful transactions. A failed expectation in a child would not reach
            // the parent's test result, so the child reports through its exit status, and _exit
            // keeps it from returning into the test runner.
            int ok = 0;
            for (int i = 0; i < kSteps; ++i)
                ok += storage.transaction([&] {
                    // The read belongs inside the transaction. Outside it, two processes could
                    // both read 5 and both write 6, and one step would be lost.
                    const long n = std::stol(box.retrieve("coins").value_or("0"));
                    static_cast<void>(box.store("coins", std::to_string(n + 1)));
                });
            ::_exit(ok == kSteps ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    Storage storage(file_);
    // 4 processes with 150 steps each must give exactly 600.
    EXPECT_EQ(storage.box("snd").retrieve("coins").value_or(""), std::to_string(kProcesses * kSteps));
}

TEST_F(StorageTest, AnUnopenableFileFailsSoftlyAndMovesNothing) {
    // The parent folders do not exist, so no file can be created here; there is nothing to set
    // aside either.
    Storage storage(dir_ / "no" / "such" / "dir" / "db.sqlite");
    EXPECT_FALSE(storage.ok());
    EXPECT_FALSE(storage.lastError().empty());
    EXPECT_FALSE(storage.box("snd").store("coins", "1"));
    EXPECT_FALSE(storage.box("snd").retrieve("coins"));
    EXPECT_TRUE(storage.movedAside().empty());
}

}  // namespace
