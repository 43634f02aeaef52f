/*
 * Drives one Analytics object over a temporary docs folder, with a clock the tests set by hand,
 * and reads the log file back as text. Events are refused until start is given a key; after that
 * an accepted event goes both to events() and to analytics.log. The fixture shares the folder, the
 * clock and the object, and log() gives "" when there is no file to read.
 */
#include "engine/services/analytics.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "engine/files/files.h"
#include "support/harness.h"

namespace fs = std::filesystem;
using engine::Analytics;

namespace {

class AnalyticsTest : public ::testing::Test {
  protected:
    std::string log() const { return engine::readFile(docs_ / "analytics.log").value_or(""); }

    // The order of these members matters: docs_ is built from folder_, and analytics_ from docs_
    // and a clock that reads now_ through this at call time, so a later change of now_ shows in
    // the next line logged.
    testkit::TempDir folder_{"analytics"};
    fs::path docs_ = fs::path(folder_.path()) / "docs";
    // The fraction is there to be dropped: the lines expected below start with 1700000000, in
    // whole seconds.
    double now_ = 1700000000.75;
    Analytics analytics_{docs_, [this] { return now_; }};
};

TEST_F(AnalyticsTest, EventsAreLinesWithTheirTime) {
    EXPECT_FALSE(analytics_.logEvent("game_wonWord")) << "nothing is sent before the service starts";
    analytics_.start("ABCDEFGHIJ0123456789");
    EXPECT_TRUE(analytics_.logEvent("game_wonWord"));
    now_ += 60;
    EXPECT_TRUE(analytics_.logEvent("language_language changed to da"));
    EXPECT_FALSE(analytics_.logEvent(""));
    // The two refused events are absent, and so is the session line, which goes to the log alone.
    EXPECT_EQ(analytics_.events(),
              (std::deque<std::string>{"game_wonWord", "language_language changed to da"}));
    EXPECT_EQ(log(), "1700000000\tsession started, key " + Analytics::keyFingerprint("ABCDEFGHIJ0123456789") +
                         "\n1700000000\tgame_wonWord\n1700000060\tlanguage_language changed to da\n");
}

TEST_F(AnalyticsTest, TheKeyIsNeverWrittenInTheClear) {
    analytics_.start("ABCDEFGHIJ0123456789");
    EXPECT_EQ(log().find("ABCDEFGHIJ"), std::string::npos);
    EXPECT_NE(Analytics::keyFingerprint("ABCDEFGHIJ0123456789"),
              Analytics::keyFingerprint("ABCDEFGHIJ0123456780"));
}

TEST_F(AnalyticsTest, OneEventIsAlwaysOneSafeLine) {
    analytics_.start("K");
    // The newline, tab and carriage return each become a space, and the lone 0xff, which is not
    // valid UTF-8, becomes the three bytes of U+FFFD.
    analytics_.logEvent("a\nforged\tline\r\xff");
    analytics_.logEvent(std::string(5000, 'x'));
    std::string text = log();
    EXPECT_NE(text.find("\ta forged line \xEF\xBF\xBD\n"), std::string::npos);
    // A full run ending in a newline and no longer run anywhere pin the cut at exactly
    // kMaxEventBytes.
    EXPECT_NE(text.find(std::string(Analytics::kMaxEventBytes, 'x') + "\n"), std::string::npos);
    EXPECT_EQ(text.find(std::string(Analytics::kMaxEventBytes + 1, 'x')), std::string::npos);
    // One session line and two events; a newline let through would make it four.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
}

TEST_F(AnalyticsTest, AFullLogIsRotated) {
    analytics_.start("K");
    // start has to come first, because resize_file needs an existing file. One byte over the limit
    // makes the next event move the old log to analytics.log.1 and begin a new one.
    fs::resize_file(docs_ / "analytics.log", Analytics::kMaxLogBytes + 1);
    analytics_.logEvent("fresh");
    EXPECT_EQ(log(), "1700000000\tfresh\n");
    EXPECT_EQ(fs::file_size(docs_ / "analytics.log.1"), Analytics::kMaxLogBytes + 1);
}

}  // namespace

namespace {

TEST_F(AnalyticsTest, ALinkOrPipeInTheLogsPlaceTakesNothingAndNeverBlocks) {
    const fs::path outside = docs_.parent_path() / (docs_.filename().string() + "_outside.txt");
    ASSERT_TRUE(engine::writeFileAtomic(outside, "mine\n"));
    fs::create_directories(docs_);
    fs::create_symlink(outside, docs_ / "analytics.log");
    analytics_.logEvent("game_wonWord");
    EXPECT_EQ(engine::readFile(outside).value_or(""), "mine\n");
    fs::remove(outside);
    analytics_.logEvent("game_wonWord");  // a dangling link creates nothing outside either
    EXPECT_FALSE(fs::exists(outside));
    // remove deletes the link itself, and mkfifo would fail with the name still taken.
    fs::remove(docs_ / "analytics.log");
    ASSERT_EQ(::mkfifo((docs_ / "analytics.log").c_str(), 0600), 0);
    analytics_.logEvent("game_wonWord");  // returns at once
    EXPECT_TRUE(fs::is_fifo(docs_ / "analytics.log"));
}

}  // namespace
