// The reminder series: scheduled once per install, delivered while the game runs, after a
// suspension, and at the next start.

#include <gtest/gtest.h>

#include "engine/services/notification_delivery.h"
#include "social/k_schedulednotifications.h"
#include "tests/social/notify_fixture.h"

namespace riddle::test {
namespace {

using nlohmann::json;

// Drives the whole game through NotifyHarness, whose calendar clock (seconds) and loop time
// (milliseconds) the tests move by hand. A first start fills the pending list; the tests then
// bring a reminder to its due time in a running, suspended or closed game and read the pending
// count, icon badge, reported events and coins. A running or resumed game gets the reminder
// through the loop, a new start gets it as a launch argument. Setting h.clock alone runs nothing,
// so h.advance or a start has to follow before an outcome can be checked.
constexpr double kDay = 86400;

struct Reminder {
    int day;
    json custom;
};
// Kept in ascending day order, because the tests compare entry i with pending()[i]. Adding or
// dropping a day also changes the literal counts in the tests: 20 in all, 13 left after day 14.
const std::vector<Reminder>& series() {
    static const std::vector<Reminder> s = {
        {1, json::object()},
        {2, {{"rate", true}, {"coins", 1}}},
        {4, json::object()},
        {7, json::object()},
        {9, {{"rate", true}, {"coins", 1}}},
        {12, json::object()},
        {14, {{"coins", 1}}},
        {18, json::object()},
        {21, json::object()},
        {25, {{"coins", 3}}},
        {30, json::object()},
        {35, json::object()},
        {40, {{"coins", 3}}},
        {45, json::object()},
        {52, json::object()},
        {60, json::object()},
        {67, {{"coins", 4}}},
        {75, json::object()},
        {83, json::object()},
        {91, {{"coins", 5}}},
    };
    return s;
}

TEST(Reminders, TheFirstStartSchedulesTheSeriesOnceAndTheNextStartsLeaveIt) {
    NotifyHarness h;
    h.profile = testkit::profile("iphone5", "sv");
    auto& app = h.start();
    // Read after the start but compared exactly below: fire times count from the calendar clock,
    // which stands still until a test moves it.
    const double t0 = h.clock;
    ASSERT_EQ(app.language, "sv");

    const auto& pending = app.notifications.pending();
    ASSERT_EQ(pending.size(), 20u);
    ASSERT_EQ(app.options.scheduledNotifications.size(), 20u);
    for (std::size_t i = 0; i < 20; ++i) {
        const auto& r = series()[i];
        const std::string key = "noti_" + std::to_string(r.day) + "day";
        EXPECT_EQ(pending[i].fireAt, t0 + r.day * kDay) << key;
        EXPECT_EQ(pending[i].alert, app.lang.get(key)) << key;
        // The comparison with lang.get above would also hold if a missing text came back as its
        // key; this rules that out.
        EXPECT_NE(pending[i].alert, key) << "a text of its own";
        EXPECT_EQ(pending[i].badge, 1) << key;
        EXPECT_EQ(pending[i].sound, "sound.mp3") << key;
        EXPECT_EQ(pending[i].custom, r.custom) << key;
        EXPECT_EQ(pending[i].id, app.options.scheduledNotifications[i]) << key;
    }
    EXPECT_TRUE(app.db.isUnlocked("notifications_scheduled"));

    // A start a little later, in another language: nothing cancelled, nothing added.
    const auto ids = app.options.scheduledNotifications;
    // The ids were copied because the restart replaces the App; from here the game is reached
    // through h.app, not through the older references.
    h.clock += 3600;
    h.profile = testkit::profile("iphone5", "en");
    h.restartGame();
    ASSERT_EQ(h.app->notifications.pending().size(), 20u);
    for (std::size_t i = 0; i < 20; ++i) {
        EXPECT_EQ(h.app->notifications.pending()[i].id, ids[i]);
        EXPECT_EQ(h.app->notifications.pending()[i].fireAt, t0 + series()[i].day * kDay);
    }
    // The pending list outlives the restart, but this list of ids is filled just by the start that
    // does the scheduling.
    EXPECT_TRUE(h.app->options.scheduledNotifications.empty());
}

TEST(Reminders, ATestBuildCancelsWhateverWasPendingAndSchedulesNone) {
    NotifyHarness h;
    h.start();
    ASSERT_EQ(h.app->notifications.pending().size(), 20u);
    h.releaseBuild = false;
    h.restartGame();
    EXPECT_TRUE(h.app->options.localNotifications.empty());
    EXPECT_TRUE(h.app->notifications.pending().empty());
    // A second start of the test build, now with nothing left to cancel, must not bring the series
    // back either.
    h.restartGame();
    EXPECT_TRUE(h.app->notifications.pending().empty());
}

TEST(Reminders, OneComingDueWhileTheGameRunsAsksWithItsText) {
    NotifyHarness h;
    auto& app = h.start();
    ASSERT_TRUE(app.localNotificationDelivery);
    EXPECT_TRUE(app.localNotificationDelivery->armed()) << "the loop wakes for the next one";

    // The calendar clock and the loop's time move on together, an hour at a time.
    auto hour = [&] {
        // The calendar moves first, so that whatever the loop wakes already reads the later time.
        h.clock += 3600;
        h.advance(3600 * 1000);
    };
    // 23 steps reach 82800 s, one hour short of the day-1 reminder at 86400 s; the next step lands
    // exactly on it.
    for (int i = 0; i < 23; ++i) hour();
    EXPECT_FALSE(h.alert());
    EXPECT_EQ(app.notifications.pending().size(), 20u);
    EXPECT_EQ(app.system.badge(), 0);
    hour();
    ASSERT_TRUE(h.alert());
    // It sets the icon badge to its own number, 1, until the next system event clears it.
    EXPECT_EQ(app.system.badge(), 1);
    EXPECT_EQ(h.alert()->message, app.lang.get("noti_1day"));
    EXPECT_EQ(h.sentCount("notification_triggeredLocal"), 1);
    EXPECT_EQ(app.notifications.pending().size(), 19u);
    h.answer(1);
    EXPECT_TRUE(h.sent("push_pushaction_alert"));
    // Delivering one reminder must arm the wake-up for the next, or the other 19 would go
    // unnoticed in a running game.
    EXPECT_TRUE(app.localNotificationDelivery->armed());
    EXPECT_EQ(app.system.badge(), 1);
    h.systemEvent("applicationSuspend");
    EXPECT_EQ(app.system.badge(), 0);
}

TEST(Reminders, OneComingDueWhileSuspendedShowsOnTheIconUntilTheResume) {
    NotifyHarness h;
    auto& app = h.start();
    h.systemEvent("applicationSuspend");
    // The badge is read before each step, so the last reading inside the loop is at 23 hours and
    // the one after it at 24.
    for (int i = 0; i < 24; ++i) {
        EXPECT_EQ(app.system.badge(), 0);
        h.clock += 3600;
        h.advance(3600 * 1000);
    }
    EXPECT_EQ(app.system.badge(), 1);
    EXPECT_EQ(app.notifications.pending().size(), 20u);
    EXPECT_FALSE(h.alert());
    h.systemEvent("applicationResume");
    EXPECT_EQ(app.system.badge(), 0);
    // The resume event clears the badge but does not itself hand anything over; that takes a pass
    // of the loop, here without moving time.
    h.advance(0);
    // Opened from it: handed over now.
    EXPECT_EQ(h.sentCount("notification_triggeredLocal"), 1);
    EXPECT_EQ(app.notifications.pending().size(), 19u);
    EXPECT_EQ(app.system.badge(), 0);
}

TEST(Reminders, OpeningTheDayTwoReminderFromTheBackgroundRatesAndPays) {
    NotifyHarness h;
    auto& app = h.start();
    const long long before = h.coins();
    h.systemEvent("applicationSuspend");
    // One minute past day 2, so two reminders are due at once: day 1 with no payload and day 2
    // with a rating request and one coin.
    h.clock += 2 * kDay + 60;
    h.advance(10000);  // nothing is handed over while suspended
    EXPECT_EQ(app.notifications.pending().size(), 20u);
    h.systemEvent("applicationResume");
    EXPECT_EQ(app.system.badge(), 0);  // they showed on the icon, and the game's resume cleared it
    h.advance(0);
    EXPECT_EQ(app.system.badge(), 0);  // the one opened does not set it again
    // The latest that came due is the one opened; the day-1 one was only shown.
    EXPECT_EQ(app.notifications.pending().size(), 18u);
    // Two left the pending list (20 - 2 = 18) but one event is reported, so the day-1 reminder is
    // dropped without being handled.
    EXPECT_EQ(h.sentCount("notification_triggeredLocal"), 1);
    EXPECT_FALSE(h.alert());
    EXPECT_EQ(h.rated(), 1);
    h.advance(3000);
    EXPECT_EQ(h.coins(), before + 1);
    EXPECT_EQ(h.toasts(), 1);
}

TEST(Reminders, TheNextStartIsOpenedFromTheLatestDueOne) {
    NotifyHarness h;
    h.start();
    const long long before = h.coins();
    // Ending the game first lets the two weeks pass with no App alive, so the reminders can be
    // noticed only by the next start.
    h.app.reset();
    h.clock += 14 * kDay + 5;
    auto& app = h.start();  // 700 ms in
    // Days 1, 2, 4, 7, 9, 12 and 14 are due, seven of them, which leaves 20 - 7 = 13.
    EXPECT_EQ(app.notifications.pending().size(), 13u);
    const auto& launch = app.system.launchArgs().at("notification");
    EXPECT_EQ(launch.at("type"), "local");
    EXPECT_EQ(launch.at("custom"), json({{"coins", 1}}));
    EXPECT_EQ(launch.at("alert"), app.lang.get("noti_14day"));
    EXPECT_TRUE(app.options.pushItWasSuspended);
    // The start stops at 700 ms, so these two steps pin the handling of the launch notification to
    // 800 ms: not at 799, but at 800.
    h.advance(99);
    EXPECT_FALSE(h.sent("push_coins_regular"));
    h.advance(1);
    EXPECT_TRUE(h.sent("push_coins_regular"));
    EXPECT_FALSE(h.alert());
    h.advance(3000);
    EXPECT_EQ(h.coins(), before + 1);

    // Given launch arguments win over a due reminder.
    h.app.reset();
    // Now 34 days on, days 18, 21, 25 and 30 are due too. The total below is 1 coin from before
    // plus the 7 given here, so none of them pays.
    h.clock += 20 * kDay;
    h.launchArgs = {{"notification", NotifyHarness::event("remote", {{"coins", 7}}).toJson()}};
    h.start();
    h.advance(3200);
    EXPECT_EQ(h.coins(), before + 8);
}

TEST(Reminders, TheListenerHandsEveryLocalTypeToTheHandler) {
    NotifyHarness h;
    auto& app = h.start();
    std::vector<json> handed;
    app.hooks.triggerPush = [&](const json& n) { handed.push_back(n); };
    h.local({{"coins", 2}}, "Hello");
    // An unknown type counts as local: it is handed over and reported like the first one, which
    // makes two.
    app.runtime.dispatchEvent(engine::Event{"notification", "somethingElse", {{"custom", json::object()}}});
    h.remote({{"coins", 2}});
    h.advance(300);
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_EQ(handed[0].at("alert"), "Hello");
    EXPECT_EQ(handed[0].at("custom"), json({{"coins", 2}}));
    EXPECT_EQ(h.sentCount("notification_triggeredLocal"), 2);
    EXPECT_EQ(handed.size(), 2u) << "the remote one went through the push module's own path only";
}

}  // namespace
}  // namespace riddle::test
