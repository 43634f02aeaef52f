/*
 * Exercises local scheduling and the parsing of notification JSON, using a temporary documents
 * folder and a clock that moves only when a test changes it. Objects made within one fixture test
 * share the folder, so letting one go and making another stands for a program restart, with
 * notifications.json carrying the schedule across. The parser tests at the end need no fixture:
 * they pass text or files in and check the parsed result, or the error text when there is none.
 */
#include "engine/services/notifications.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/files/files.h"
#include "support/harness.h"

namespace fs = std::filesystem;
using engine::LocalNotifications;
using engine::NotificationEvent;
using nlohmann::json;

namespace {

class NotificationsTest : public ::testing::Test {
  protected:
    // The clock lambda holds `this` and reads now_ at each call, so objects already made see a
    // later change of now_. They must not outlive the fixture.
    LocalNotifications make() {
        return LocalNotifications(docs_, [this] { return now_; });
    }
    // A refused schedule file is recognised by ".bad-" in its name. The order of a directory
    // listing is unspecified, so callers should rely on the count, not on positions, when there
    // are several.
    std::vector<fs::path> asideFiles() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(docs_))
            if (e.path().filename().string().find(".bad-") != std::string::npos) out.push_back(e.path());
        return out;
    }

    // Must stay declared before docs_: members are initialised in declaration order, and docs_
    // takes its path from this one.
    testkit::TempDir folder_{"notifications"};
    fs::path docs_ = folder_.path();
    // Whole seconds of this size are exact in a double, so sums such as now_ + 86400 can be
    // compared with EXPECT_EQ.
    double now_ = 1'700'000'000;
};

TEST_F(NotificationsTest, ScheduledOnesComeDueInTimeOrder) {
    auto n = make();
    // The later one is scheduled first, so due[0] being "day 1" below proves sorting by time and
    // not by insertion.
    auto late = n.schedule(2 * 86400, "day 2", 1, "sound.mp3", {{"rate", true}, {"coins", 1}});
    auto early = n.schedule(86400, "day 1");
    ASSERT_FALSE(late.empty());
    ASSERT_FALSE(early.empty());
    EXPECT_NE(late, early);
    // value_or(0) turns an empty result into a plain mismatch instead of reading an optional that
    // holds nothing.
    EXPECT_EQ(n.nextFireAt().value_or(0), now_ + 86400);
    // One second short of the first fire time, 86399 against 86400, so nothing may be taken yet.
    EXPECT_TRUE(n.takeDue(now_ + 86399).empty());

    // Day 3 lies past both 86400 and 172800, so a single call must hand over both. The time is
    // passed in; now_ itself stays put.
    auto due = n.takeDue(now_ + 3 * 86400);
    ASSERT_EQ(due.size(), 2u);
    EXPECT_EQ(due[0].id, early);
    EXPECT_EQ(due[1].alert, "day 2");
    EXPECT_EQ(due[1].custom["coins"], 1);
    EXPECT_EQ(due[1].badge, 1);
    EXPECT_TRUE(n.pending().empty());
    EXPECT_FALSE(n.nextFireAt());
    EXPECT_TRUE(n.takeDue(now_ + 4 * 86400).empty()) << "each is delivered once";

    auto event = NotificationEvent::fromLocal(due[1]).toJson();
    EXPECT_EQ(event["name"], "notification");
    EXPECT_EQ(event["type"], "local");
    EXPECT_EQ(event["custom"]["rate"], true);
}

TEST_F(NotificationsTest, TheScheduleSurvivesARestartAndMissedOnesAreLaunchNotifications) {
    {
        // The inner scope ends this object before the next is made, so the second can know the
        // schedule only from the stored file.
        auto n = make();
        n.schedule(60, "soon", 1, "sound.mp3", {{"coins", 3}});
        n.schedule(3600, "later");
        n.schedule(30, "sooner");
    }
    now_ += 120;  // the program was not running meanwhile
    auto n = make();
    // At 120 seconds the ones set for 30 and 60 have passed and the one for 3600 has not. The two
    // missed ones come by fire time, although "soon" was scheduled before "sooner".
    ASSERT_EQ(n.launchNotifications().size(), 2u);
    EXPECT_EQ(n.launchNotifications()[0].alert, "sooner");
    EXPECT_EQ(n.launchNotifications()[1].custom["coins"], 3);
    ASSERT_EQ(n.pending().size(), 1u);
    EXPECT_EQ(n.pending()[0].alert, "later");
    // Holds only if the load above already wrote the shortened schedule back to the folder.
    EXPECT_TRUE(make().launchNotifications().empty()) << "a launch notification is offered once";

    // Ids stay unique across restarts.
    auto again = make();
    const std::string kept = again.pending()[0].id;
    EXPECT_NE(again.schedule(10, "x"), kept);
}

TEST_F(NotificationsTest, CancelAllEmptiesTheStoredScheduleToo) {
    {
        auto n = make();
        n.schedule(10, "a");
        n.schedule(20, "b");
        n.cancelAll();
        EXPECT_TRUE(n.pending().empty());
    }
    // Past both fire times, 10 and 20, so an entry left in the file would show up as a launch
    // notification.
    now_ += 100;
    EXPECT_TRUE(make().launchNotifications().empty());
}

TEST_F(NotificationsTest, BadRequestsAreRefused) {
    auto n = make();
    EXPECT_EQ(n.schedule(-1, "past"), "");
    // NaN compares false with every number, so a check for negative delays alone would let it
    // through.
    EXPECT_EQ(n.schedule(std::nan(""), "nan"), "");
    EXPECT_EQ(n.schedule(10, "x", 1, "s", json::array()), "");
    EXPECT_EQ(n.schedule(10, "x", 1, "s", {{"coins", "lots"}}), "");
    EXPECT_EQ(n.schedule(10, "x", -3), "");
    // All kMaxPending requests must succeed here, which also shows that the refused ones above
    // took up no room.
    for (std::size_t i = 0; i < engine::NotificationLimits::kMaxPending; ++i)
        ASSERT_NE(n.schedule(10, "x"), "");
    EXPECT_EQ(n.schedule(10, "one too many"), "");
}

TEST_F(NotificationsTest, ADamagedScheduleFileIsKeptAsideAndTheListStartsEmpty) {
    // The second and third are valid JSON with one value of the wrong type, "soon" for a time and
    // "x" for coins; one such entry discards the whole list. The last nests 100000 deep, where a
    // parser recursing per bracket could run out of stack.
    const std::string bad[] = {
        "{not json",
        R"({"nextId": 3, "pending": [{"id": "local-1", "fireAt": "soon"}]})",
        R"({"nextId": 3, "pending": [{"id": "local-1", "fireAt": 1, "alert": "a", "badge": 1, "sound": "s", "custom": {"coins": "x"}}]})",
        R"([1, 2, 3])",
        std::string(100000, '['),
    };
    for (const auto& text : bad) {
        // Cut short so that the 100000-character case does not flood a failure message.
        SCOPED_TRACE(text.substr(0, 60));
        ASSERT_TRUE(engine::writeFileAtomic(docs_ / "notifications.json", text));
        auto n = make();
        EXPECT_TRUE(n.pending().empty());
        EXPECT_TRUE(n.launchNotifications().empty());
        EXPECT_FALSE(n.loadProblem().empty());
        auto aside = asideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(engine::readFile(aside[0]).value_or(""), text);
        // Removed so that the next round again finds exactly one file set aside.
        fs::remove(aside[0]);
        EXPECT_NE(n.schedule(10, "fresh start"), "");
    }
}

TEST_F(NotificationsTest, AnAlertThatGrowsWhenCleanedStillReloads) {
    {
        auto n = make();
        // The byte 0xff never occurs in UTF-8. Replaced by U+FFFD, which takes three bytes, 3000
        // of them would become 9000, so the size limit has to hold for the cleaned text or the
        // loader could refuse what schedule() wrote.
        n.schedule(10, std::string(3000, '\xff'));
    }
    auto n = make();
    EXPECT_TRUE(n.loadProblem().empty()) << n.loadProblem();
    ASSERT_EQ(n.pending().size(), 1u);
    EXPECT_LE(n.pending()[0].alert.size(), engine::NotificationLimits::kMaxAlertBytes);
}

TEST(NotificationFile, RemoteNotificationsAndRegistrationsFromOutside) {
    std::string error;
    auto remote = engine::parseNotificationJson(
        R"({"type": "remote", "alert": "Free coins!", "custom": {"coins": 3, "vungle": true, "url": "https://x.y/"}})",
        &error);
    ASSERT_TRUE(remote) << error;
    EXPECT_EQ(remote->type, "remote");
    EXPECT_EQ(remote->alert, "Free coins!");
    EXPECT_EQ(remote->custom["coins"], 3);
    auto j = remote->toJson();
    EXPECT_EQ(j["name"], "notification");
    EXPECT_EQ(j["custom"]["url"], "https://x.y/");

    auto bare = engine::parseNotificationJson(R"({"type": "remote"})");
    ASSERT_TRUE(bare);
    // A missing "custom" becomes an empty object, not null.
    EXPECT_TRUE(bare->custom.is_object() && bare->custom.empty());

    auto reg = engine::parseNotificationJson(R"({"type": "remoteRegistration", "token": "a1b2c3"})");
    ASSERT_TRUE(reg);
    EXPECT_EQ(reg->token, "a1b2c3");
    // Compares the whole object, so an extra key such as an empty alert would fail too.
    EXPECT_EQ(engine::DeviceTokenRegistration{"a1b2c3"}.event().toJson(),
              json({{"name", "notification"}, {"type", "remoteRegistration"}, {"token", "a1b2c3"}}));
}

TEST(NotificationFile, HostilePayloadsGiveAClearError) {
    // Among the less obvious cases, 2.5 is no whole number of coins, \xc3 opens a two-byte UTF-8
    // sequence that \x28 does not continue, and the last is valid JSON after 70 KiB of spaces, so
    // only its length can be the reason to refuse it.
    const std::string cases[] = {
        "",
        "[]",
        R"({"alert": "no type"})",
        R"({"type": "weird"})",
        R"({"type": "remote", "alert": 5})",
        R"({"type": "remote", "alert": ")" + std::string(5000, 'a') + R"("})",
        R"({"type": "remote", "custom": "coins"})",
        R"({"type": "remote", "custom": {"coins": 1e300}})",
        R"({"type": "remote", "custom": {"coins": 2.5}})",
        R"({"type": "remote", "custom": {"rate": "yes"}})",
        R"({"type": "remote", "custom": {"url": 12}})",
        R"({"type": "remoteRegistration"})",
        R"({"type": "remoteRegistration", "token": "a b; rm -rf /"})",
        "{\"type\": \"remote\", \"alert\": \"\xc3\x28\"}",
        R"({"type": "remote", "custom": )" + std::string(100000, '[') + "}",
        std::string(70 * 1024, ' ') + R"({"type": "remote"})",
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(text.substr(0, 80));
        // Fresh for each case, so a message from an earlier one cannot satisfy the check below.
        std::string error;
        EXPECT_FALSE(engine::parseNotificationJson(text, &error));
        EXPECT_NE(error.find("notification"), std::string::npos) << error;
    }
}

TEST(NotificationFile, ReadsAFileAndRefusesAHugeOne) {
    testkit::TempDir folder("notification-file");
    const fs::path dir = folder.path();
    ASSERT_TRUE(engine::writeFileAtomic(dir / "n.json", R"({"type": "remote", "alert": "hi"})"));
    ASSERT_TRUE(engine::writeFileAtomic(dir / "big.json", std::string(50u * 1024u * 1024u, ' ')));
    std::string error;
    EXPECT_TRUE(engine::parseNotificationFile(dir / "n.json", &error)) << error;
    EXPECT_FALSE(engine::parseNotificationFile(dir / "big.json", &error));
    // Spaces alone would fail as JSON as well; this wording shows that the size was the reason.
    EXPECT_NE(error.find("larger than"), std::string::npos);
    EXPECT_FALSE(engine::parseNotificationFile(dir / "none.json", &error));
}

}  // namespace
