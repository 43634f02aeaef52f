/*
 * Runs the key=value settings bag against a real s.cfg on disk and checks both sides: what
 * getProperty returns and what the file then holds. A test seeds or spoils the file before init(),
 * which reads it, and then works through the app's bag. A second build() on one harness stands for
 * a restart, and a second harness pointed at the same folder for another owner of the file. The
 * order of lines is left open by comparing sorted sets, so a test may name its keys in whatever
 * order reads best.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <set>

#include "engine/files/files.h"
#include "tests/framework/fixture.h"

namespace riddle::test {
namespace {

// The set of lines of a settings file, whatever their order.
std::multiset<std::string> linesOf(const std::string& text) {
    // A multiset, so a key written twice gives two equal lines and fails the comparison.
    std::multiset<std::string> out;
    std::stringstream ss(text);
    std::string line;
    while (std::getline(ss, line)) out.insert(line);
    return out;
}

// Nine lines go in and six entries come out. No setProperty is called, so loading and reading
// alone have to leave the cleaned file.
TEST(PropertyBag, ReadsLinesByTheirRulesAndRewritesTheFileCanonically) {
    Harness h;
    writeAll(h.documents / "s.cfg",
             "sound=false\n"
             "language=da\n"
             "x\n"                 // one character: stores nothing
             "noequals\n"          // no "=": stores nothing
             "two=first=second\n"  // only the text between the first and the second "="
             "empty=\n"            // the empty text
             "\n"
             "crlf=yes\r\n"
             "last=no line feed");
    auto& app = h.build();
    app.propertyBag.init();

    EXPECT_EQ(app.propertyBag.getProperty("sound"), PropValue(false));
    EXPECT_EQ(app.propertyBag.getProperty("language"), PropValue("da"));
    EXPECT_EQ(app.propertyBag.getProperty("two"), PropValue("first"));
    EXPECT_EQ(app.propertyBag.getProperty("empty"), PropValue(""));
    EXPECT_EQ(app.propertyBag.getProperty("crlf"), PropValue("yes"));
    EXPECT_EQ(app.propertyBag.getProperty("last"), PropValue("no line feed"));
    // Asks entries() and not getProperty, because reading an absent key writes the file and would
    // blur the check of its rewriting below.
    EXPECT_EQ(app.propertyBag.entries().count("x"), 0u);
    EXPECT_EQ(app.propertyBag.entries().count("noequals"), 0u);

    EXPECT_EQ(linesOf(h.file("s.cfg")),
              (std::multiset<std::string>{"sound=false", "language=da", "two=first", "empty=", "crlf=yes",
                                          "last=no line feed"}));
}

TEST(PropertyBag, AbsentKeysAreStoredWithTheirDefaultAndTheFileIsRewritten) {
    Harness h;
    auto& app = h.build();
    app.propertyBag.init();
    EXPECT_FALSE(h.hasFile("s.cfg"));  // a first start has no file yet

    // A read of an absent key is also a write. The default here is nil, which has no line form, so
    // the file appears but stays empty.
    EXPECT_TRUE(app.propertyBag.getProperty("moreapps").isNil());
    ASSERT_TRUE(h.hasFile("s.cfg"));
    EXPECT_EQ(h.file("s.cfg"), "");

    EXPECT_EQ(app.propertyBag.getProperty("laststart", 0), PropValue(0));
    EXPECT_EQ(h.file("s.cfg"), "laststart=0\n");
}

TEST(PropertyBag, ValuesSurviveARestartAsText) {
    Harness h;
    {
        auto& app = h.build();
        app.propertyBag.init();
        app.propertyBag.setProperty("sound", false);
        app.propertyBag.setProperty("laststartpromo", 1700000123);
        app.propertyBag.setProperty("ratio", 2.5);
        EXPECT_EQ(app.propertyBag.getProperty("laststartpromo"), PropValue(1700000123));  // a number this run
        app.propertyBag.setProperty("gone", "x");
        app.propertyBag.setProperty("gone", PropValue());  // nothing removes it
    }
    EXPECT_EQ(linesOf(h.file("s.cfg")),
              (std::multiset<std::string>{"sound=false", "laststartpromo=1700000123", "ratio=2.5"}));
    auto& app = h.build();
    app.propertyBag.init();
    EXPECT_EQ(app.propertyBag.getProperty("sound"), PropValue(false));
    // The file holds no types: the number written above comes back as text, and a caller that
    // wants to calculate with it goes through toNumber().
    const PropValue stamp = app.propertyBag.getProperty("laststartpromo");
    EXPECT_EQ(stamp, PropValue("1700000123"));  // text after a restart
    EXPECT_EQ(stamp.toNumber(), 1700000123.0);
    EXPECT_TRUE(app.propertyBag.getProperty("gone").isNil());
}

TEST(PropertyBag, ValuesTheLineFormatCannotCarryAreNotWritten) {
    Harness h;
    auto& app = h.build();
    app.propertyBag.init();
    // Written out, this would be "a=b=1" and load as key a with value b, so a key holding "=" is
    // kept out of the file. The line feed in the next value would split it into "multi=one" and a
    // stray "two".
    app.propertyBag.setProperty("a=b", "1");
    app.propertyBag.setProperty("multi", "one\ntwo");
    app.propertyBag.setProperty("fine", "ok=still");
    EXPECT_EQ(h.file("s.cfg"), "fine=ok=still\n");
    // The value with "=" loses its tail when it is read back, as the format has it.
    app.propertyBag.init();
    EXPECT_EQ(app.propertyBag.getProperty("fine"), PropValue("ok"));
}

// The files of the documents folder that are not the bag's lock or the device id.
std::vector<std::string> settingsFiles(const std::filesystem::path& dir) {
    std::vector<std::string> out;
    for (auto& e : std::filesystem::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name != ".device_id" && name != "s.cfg.lock") out.push_back(name);
    }
    // directory_iterator gives no fixed order. Sorting puts "s.cfg" before the longer
    // "s.cfg.unreadable-..." names, which lets a test find the kept file at index 1.
    std::sort(out.begin(), out.end());
    return out;
}

TEST(PropertyBag, RewritesLeaveNoTemporaryFilesAndAFailedWriteIsReportedAndUndone) {
    Harness h;
    auto& app = h.build();
    app.propertyBag.init();
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(app.propertyBag.setProperty("k" + std::to_string(i), i));
    EXPECT_EQ(settingsFiles(h.documents), (std::vector<std::string>{"s.cfg"}));

    // A full disk: the caller hears of it and the bag keeps what the file holds.
    EXPECT_TRUE(app.propertyBag.setProperty("sound", false));
    // The hook returns the error number a write is to fail with, which runs the disk-full path
    // without filling a disk.
    app.files.writeFault = [](const std::string&) { return ENOSPC; };
    h.log.clear();
    EXPECT_FALSE(app.propertyBag.setProperty("sound", true));
    EXPECT_TRUE(h.logged("Error occurred"));
    EXPECT_EQ(app.propertyBag.getProperty("sound"), PropValue(false));
    EXPECT_FALSE(app.propertyBag.setProperty("language", "da"));
    EXPECT_TRUE(app.propertyBag.getProperty("language").isNil());
    app.files.writeFault = nullptr;
    EXPECT_EQ(linesOf(h.file("s.cfg")).count("sound=false"), 1u);
    EXPECT_EQ(settingsFiles(h.documents), (std::vector<std::string>{"s.cfg"}));
}

TEST(PropertyBag, AFileThatCannotBeReadIsKeptAsideBeforeDefaultsAreWritten) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> make;
        std::string kept;  // what the kept file holds ("" for a folder)
    };
    // A valid line followed by filler, 12 + 10 = 22 bytes over the limit. Were the head parsed all
    // the same, language=sv would turn up in entries().
    const std::string huge = "language=sv\n" + std::string(PropertyBag::kMaxFileBytes + 10, 'a');
    const std::vector<Case> cases = {
        {"too large", [&](const std::filesystem::path& f) { writeAll(f, huge); }, huge},
        {"a folder",
         [](const std::filesystem::path& f) { std::filesystem::create_directories(f / "inside"); }, ""},
        {"a pipe", [](const std::filesystem::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        std::filesystem::create_directories(h.documents);
        c.make(h.documents / "s.cfg");
        auto& app = h.build();
        app.propertyBag.init();
        EXPECT_TRUE(app.propertyBag.entries().empty());
        EXPECT_TRUE(app.propertyBag.setProperty("sound", false));
        EXPECT_EQ(h.file("s.cfg"), "sound=false\n");
        auto names = settingsFiles(h.documents);
        ASSERT_EQ(names.size(), 2u);
        EXPECT_EQ(names[1].rfind("s.cfg.unreadable-", 0), 0u) << names[1];
        if (!c.kept.empty()) {
            EXPECT_EQ(h.file(names[1]), c.kept);
        }
    }
}

TEST(PropertyBag, TwoBagsOnOneFileKeepEachOthersChanges) {
    Harness h;
    auto& a = h.build();
    a.propertyBag.init();
    Harness other;
    other.documents = h.documents;
    auto& b = other.build();
    // Both bags have loaded before either writes. When b stores language, its memory knows nothing
    // of a's sound=false, so the write has to take in the file's present content or that line is
    // lost.
    b.propertyBag.init();
    EXPECT_TRUE(a.propertyBag.setProperty("sound", false));
    EXPECT_TRUE(b.propertyBag.setProperty("language", "da"));
    EXPECT_TRUE(a.propertyBag.setProperty("laststart", 1700000000));
    EXPECT_TRUE(b.propertyBag.setProperty("laststartpromo", 1700000001));
    EXPECT_EQ(linesOf(h.file("s.cfg")),
              (std::multiset<std::string>{"language=da", "laststart=1700000000", "laststartpromo=1700000001",
                                          "sound=false"}));
    // Each sees the other's entries after its next write.
    EXPECT_EQ(a.propertyBag.getProperty("language"), PropValue("da"));
    EXPECT_EQ(b.propertyBag.getProperty("sound"), PropValue(false));
    // Its own number stays a number while the file agrees.
    EXPECT_TRUE(a.propertyBag.getProperty("laststart").isNumber());
}

TEST(PropertyBag, SplitDropsEmptyFields) {
    // The separator defaults to ":". The gap between the two colons and the end after the last one
    // both yield nothing.
    EXPECT_EQ(split("a::b:c:"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(split("x,y", ','), (std::vector<std::string>{"x", "y"}));
    EXPECT_TRUE(split("").empty());
}

}  // namespace
}  // namespace riddle::test
