#include <gtest/gtest.h>

#include <set>

#include "tests/framework/fixture.h"

namespace riddle::test {
namespace {

// The set of lines of a settings file, whatever their order.
std::multiset<std::string> linesOf(const std::string& text) {
    std::multiset<std::string> out;
    std::stringstream ss(text);
    std::string line;
    while (std::getline(ss, line)) out.insert(line);
    return out;
}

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
    const PropValue stamp = app.propertyBag.getProperty("laststartpromo");
    EXPECT_EQ(stamp, PropValue("1700000123"));  // text after a restart
    EXPECT_EQ(stamp.toNumber(), 1700000123.0);
    EXPECT_TRUE(app.propertyBag.getProperty("gone").isNil());
}

TEST(PropertyBag, ValuesTheLineFormatCannotCarryAreNotWritten) {
    Harness h;
    auto& app = h.build();
    app.propertyBag.init();
    app.propertyBag.setProperty("a=b", "1");
    app.propertyBag.setProperty("multi", "one\ntwo");
    app.propertyBag.setProperty("fine", "ok=still");
    EXPECT_EQ(h.file("s.cfg"), "fine=ok=still\n");
    // The value with "=" loses its tail when it is read back, as the format has it.
    app.propertyBag.init();
    EXPECT_EQ(app.propertyBag.getProperty("fine"), PropValue("ok"));
}

TEST(PropertyBag, RewritesLeaveNoTemporaryFilesAndAWriteFailureKeepsTheMap) {
    Harness h;
    auto& app = h.build();
    app.propertyBag.init();
    for (int i = 0; i < 20; ++i) app.propertyBag.setProperty("k" + std::to_string(i), i);
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(h.documents))
        files += e.path().filename() != ".device_id";
    EXPECT_EQ(files, 1);

    // The documents folder turns read-only... or, as root can write anywhere, the file's
    // name is taken by a folder.
    app.propertyBag.setFilenameTo("blocked");
    std::filesystem::remove(h.documents / "blocked");
    std::filesystem::create_directories(h.documents / "blocked" / "inside");
    h.log.clear();
    app.propertyBag.setProperty("sound", true);
    EXPECT_TRUE(h.logged("Error occurred"));
    EXPECT_EQ(app.propertyBag.getProperty("sound"), PropValue(true));
}

TEST(PropertyBag, AnOversizedFileIsNotReadAndNotReplaced) {
    Harness h;
    const std::string huge(PropertyBag::kMaxFileBytes + 10, 'a');
    writeAll(h.documents / "s.cfg", "language=sv\n" + huge);
    auto& app = h.build();
    app.propertyBag.init();
    EXPECT_TRUE(app.propertyBag.entries().empty());
    EXPECT_EQ(h.file("s.cfg").size(), huge.size() + 12);
}

TEST(PropertyBag, SplitDropsEmptyFields) {
    EXPECT_EQ(split("a::b:c:"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(split("x,y", ','), (std::vector<std::string>{"x", "y"}));
    EXPECT_TRUE(split("").empty());
}

}  // namespace
}  // namespace riddle::test
