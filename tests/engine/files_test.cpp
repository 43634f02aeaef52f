/*
 * Exercises the file layer against real files in a throwaway folder: which names are accepted,
 * whole-file replacement, size and file-type limits, removal of leftover temporaries, and the lock
 * that admits one process per documents folder. The fixture lays down a small resource tree, and
 * make() builds a Files object over the res, docs and tmp folders under the same root. Several
 * tests also use the free read and write functions or std::filesystem directly, so what is on disk
 * is checked apart from the name rules. Two tests fork, because they need a dead pid and a second
 * process competing for the lock.
 */
#include "engine/files/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "support/harness.h"

namespace fs = std::filesystem;
using engine::BaseDir;
using engine::Files;

namespace {

class FilesTest : public ::testing::Test {
  protected:
    // The two resource files lie in different folders, so finding both means looking in assets as
    // well as content. A failed ASSERT here makes GoogleTest skip the test body.
    void SetUp() override {
        fs::create_directories(root_ / "res" / "assets" / "sound");
        fs::create_directories(root_ / "res" / "content");
        ASSERT_TRUE(engine::writeFileAtomic(root_ / "res" / "assets" / "sound" / "pop.mp3", "mp3"));
        ASSERT_TRUE(engine::writeFileAtomic(root_ / "res" / "content" / "content_en.json", "{}"));
    }
    // SetUp creates neither docs nor tmp; building the Files object does. A test that puts
    // something straight into docs must therefore call make() first.
    Files make() { return Files(root_ / "res", root_ / "docs", root_ / "tmp"); }
    testkit::TempDir folder_{"files"};
    // Initialised from folder_, so it has to stay declared below it.
    fs::path root_ = folder_.path();
};

TEST_F(FilesTest, CreatesItsWritableDirectories) {
    auto files = make();
    EXPECT_TRUE(fs::is_directory(root_ / "docs"));
    EXPECT_TRUE(fs::is_directory(root_ / "tmp"));
}

TEST_F(FilesTest, ResourcesAreFoundInAssetsAndContent) {
    auto files = make();
    // The name carries no assets prefix: sound/pop.mp3 resolves to res/assets/sound/pop.mp3, while
    // content_en.json below is found in res/content.
    EXPECT_EQ(files.path("sound/pop.mp3", BaseDir::Resource), (root_ / "res/assets/sound/pop.mp3").string());
    EXPECT_EQ(files.readText("content_en.json", BaseDir::Resource).value_or(""), "{}");
    EXPECT_TRUE(files.exists("sound/pop.mp3", BaseDir::Resource));
    EXPECT_FALSE(files.exists("sound/none.mp3", BaseDir::Resource));
    // Resources are read-only through this interface, even for a file that exists.
    EXPECT_FALSE(files.writeText("sound/pop.mp3", "x", BaseDir::Resource));
}

TEST_F(FilesTest, WriteReadRemoveInDocumentsAndTemporary) {
    auto files = make();
    for (BaseDir base : {BaseDir::Documents, BaseDir::Temporary}) {
        EXPECT_FALSE(files.readText("s.cfg", base));
        EXPECT_TRUE(files.writeText("s.cfg", "sound=true\n", base));
        EXPECT_TRUE(files.writeText("s.cfg", "sound=false\n", base));  // replaces
        EXPECT_EQ(files.readText("s.cfg", base).value_or(""), "sound=false\n");
        // Unsynced, it is still a whole replace.
        EXPECT_TRUE(files.writeText("s.cfg", "sound=off\n", base, engine::Durability::CrashSafe));
        EXPECT_EQ(files.readText("s.cfg", base).value_or(""), "sound=off\n");
        // The icons folder outlives the loop and is the one entry counted in docs at the end; the
        // iterator does not descend into it.
        EXPECT_TRUE(files.writeText("icons/app.png", "png", base));  // makes the sub-folder
        EXPECT_TRUE(files.exists("icons/app.png", base));
        EXPECT_TRUE(files.remove("s.cfg", base));
        EXPECT_FALSE(files.exists("s.cfg", base));
        // Removing a file that is already gone reports false.
        EXPECT_FALSE(files.remove("s.cfg", base));
    }
    // An atomic replace leaves no temporary file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "docs"), fs::directory_iterator()), 1);
}

TEST_F(FilesTest, NamesThatLeaveTheirDirectoryAreRefused) {
    auto files = make();
    // After a/.. cancels out, the third relative step in a/../../outside.txt still climbs above
    // the base; icons/.. lands on the base itself, which is no file name either.
    for (const char* name : {"", "/etc/passwd", "../outside.txt", "a/../../outside.txt", "..", "icons/.."}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(files.path(name, BaseDir::Documents), "");
        EXPECT_FALSE(files.writeText(name, "x", BaseDir::Documents));
        EXPECT_FALSE(files.readText(name, BaseDir::Resource));
    }
    EXPECT_FALSE(fs::exists(root_ / "outside.txt"));
    // Two dots count only as a whole path component, not as part of a longer name.
    EXPECT_TRUE(Files::isSafeName("..hidden/ok..txt"));
}

TEST_F(FilesTest, ReadingStopsAtTheSizeCapAndAtFolders) {
    auto files = make();
    ASSERT_TRUE(files.writeText("big.txt", std::string(1000, 'b'), BaseDir::Documents));
    // The cap is inclusive, and a file above it yields no value instead of its first 999 bytes.
    EXPECT_FALSE(files.readText("big.txt", BaseDir::Documents, 999));
    EXPECT_TRUE(files.readText("big.txt", BaseDir::Documents, 1000));
    EXPECT_FALSE(engine::readFile(root_ / "docs"));
}

TEST_F(FilesTest, DefaultDocumentsDirFollowsXdgDataHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // Copied before setenv, which may invalidate the pointer getenv returned. Afterwards oldXdg is
    // only tested for null.
    std::string saved = oldXdg ? oldXdg : "";
    ::setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(engine::defaultDocumentsDir("riddle"), fs::path("/data/home/riddle"));
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    // A relative XDG_DATA_HOME is ignored in favour of the home folder. Without an absolute HOME
    // there is no expected path to compare, so the check is skipped.
    const char* home = std::getenv("HOME");
    if (home && *home == '/') {
        EXPECT_EQ(engine::defaultDocumentsDir("riddle"), fs::path(home) / ".local/share/riddle");
    }
    // The environment belongs to the whole process, so later tests would see a leftover value.
    // Unset and empty are restored as different states.
    if (oldXdg) {
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
}

}  // namespace

namespace {

TEST_F(FilesTest, OnlyPlainFilesAreReadAndNoLinkIsFollowed) {
    auto files = make();
    const fs::path docs = root_ / "docs";
    ASSERT_TRUE(engine::writeFileAtomic(root_ / "outside.txt", "secret"));
    fs::create_symlink(root_ / "outside.txt", docs / "m.cfg");
    // Opening a pipe for reading normally blocks until a writer appears, and none ever does here.
    ASSERT_EQ(::mkfifo((docs / "mc.cfg").c_str(), 0600), 0);
    fs::create_directories(docs / "p.cfg");
    // Each refuses at once: a pipe is never waited on.
    for (const char* name : {"m.cfg", "mc.cfg", "p.cfg"}) {
        // Reset for each name, so a nonzero value must come from this read. The missing file below
        // shows that it holds an errno code.
        int why = 0;
        EXPECT_FALSE(engine::readFile(docs / name, 1000, &why)) << name;
        EXPECT_NE(why, 0) << name;
        EXPECT_FALSE(files.readText(name, BaseDir::Documents)) << name;
        EXPECT_FALSE(files.exists(name, BaseDir::Documents)) << name;
    }
    // A rewrite replaces the link itself; the file it pointed at stays as it was.
    ASSERT_TRUE(files.writeText("m.cfg", "new", BaseDir::Documents));
    EXPECT_EQ(engine::readFile(root_ / "outside.txt").value_or(""), "secret");
    EXPECT_EQ(files.readText("m.cfg", BaseDir::Documents).value_or(""), "new");
    // A pipe or folder in the target's place is not replaced.
    EXPECT_FALSE(files.writeText("mc.cfg", "x", BaseDir::Documents));
    EXPECT_TRUE(fs::is_fifo(docs / "mc.cfg"));
    int why = 0;
    EXPECT_FALSE(engine::readFile(docs / "none", 1000, &why));
    EXPECT_EQ(why, ENOENT);
}

TEST_F(FilesTest, LeftoversOfInterruptedWritesGoOnlyWhenTheirWriterIsGone) {
    const fs::path docs = root_ / "docs", tmp = root_ / "tmp";
    auto files = make();
    // A pid that is surely gone: a child that has been waited for.
    const pid_t gone = ::fork();
    // _exit keeps the child from running GoogleTest's exit work or flushing buffers copied from
    // the parent.
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string g = std::to_string(gone), mine = std::to_string(::getpid());
    // The first two names carry the dead pid and must go. The third carries this process's own
    // pid, and the last two have no number where the pid belongs, so these three stay.
    for (const auto& name : {"s.cfg.tmp-" + g + "-3", "k72.png.part-" + g + "-12", "s.cfg.tmp-" + mine + "-1",
                             std::string("s.cfg.tmp-x-1"), std::string("notes.part-time")})
        ASSERT_TRUE(engine::writeFileAtomic(docs / name, "x"));
    ASSERT_TRUE(engine::writeFileAtomic(tmp / ("12.jpg.part-" + g + "-1"), "x"));
    // Two from docs and one from tmp.
    EXPECT_EQ(files.removeLeftoverTemporaries(), 3);
    EXPECT_FALSE(fs::exists(docs / ("s.cfg.tmp-" + g + "-3")));
    EXPECT_FALSE(fs::exists(docs / ("k72.png.part-" + g + "-12")));
    EXPECT_FALSE(fs::exists(tmp / ("12.jpg.part-" + g + "-1")));
    EXPECT_TRUE(fs::exists(docs / ("s.cfg.tmp-" + mine + "-1")));
    EXPECT_TRUE(fs::exists(docs / "s.cfg.tmp-x-1"));
    EXPECT_TRUE(fs::exists(docs / "notes.part-time"));
}

TEST_F(FilesTest, OneInstanceLockPerDocumentsFolder) {
    const fs::path docs = root_ / "fresh" / "docs";
    // Neither fresh nor docs exists yet, so taking the lock includes creating the folders. The
    // lock stays held to the end of the test, past the child's attempt.
    engine::InstanceLock first(docs);
    ASSERT_TRUE(first.held()) << first.why();
    // Another process cannot take it, and says why.
    const pid_t child = ::fork();
    // A failed EXPECT in the child would not reach the parent, so the result travels as the exit
    // code. _exit also skips the destructors of the copied fixture and of the first lock.
    if (child == 0) {
        engine::InstanceLock second(docs);
        ::_exit(!second.held() && second.busy() && second.why().find("already running") != std::string::npos
                    ? 0
                    : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // A link in the lock file's place is not followed.
    const fs::path other = root_ / "other";
    fs::create_directories(other);
    // The link dangles on purpose: opening it with creation allowed would make elsewhere.lock,
    // which the last check looks for.
    fs::create_symlink(root_ / "elsewhere.lock", other / ".lock");
    engine::InstanceLock linked(other);
    EXPECT_FALSE(linked.held());
    EXPECT_FALSE(fs::exists(root_ / "elsewhere.lock"));
}

}  // namespace
