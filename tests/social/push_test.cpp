// What a notification's payload does: the alert in the foreground, at once when suspended or
// launched from it, links, ratings, videos and coins, and payloads that must do nothing.

#include <gtest/gtest.h>

#include "social/k_push.h"
#include "tests/social/notify_fixture.h"

namespace riddle::test {
namespace {

using nlohmann::json;

// Follows one payload through its three possible ends: accepted, cancelled and dismissed. Nothing
// in it may take effect before the second button is pressed.
TEST(Push, InTheForegroundTheAlertAsksFirstAndItsButtonsDecide) {
    NotifyHarness h;
    auto& app = h.start();
    const long long before = h.coins();

    h.remote({{"rate", true}, {"coins", 1}}, "A free coin is waiting");
    EXPECT_TRUE(h.sent("push_remoteDataReceived"));
    h.advance(199);
    EXPECT_FALSE(h.alert()) << "the notification is acted on 200 ms after it arrives";
    h.advance(1);
    ASSERT_TRUE(h.alert());
    EXPECT_EQ(h.alert()->title, app.lang.get("title"));
    EXPECT_EQ(h.alert()->message, "A free coin is waiting");
    // The order matters: the answer is given by index, so 0 is cancel and 1 is ok throughout these
    // tests.
    EXPECT_EQ(h.alert()->buttons,
              (std::vector<std::string>{app.lang.get("cancel_btn"), app.lang.get("ok_btn")}));
    EXPECT_EQ(h.soundCount("pushsound"), 1);
    EXPECT_TRUE(h.sent("push_showAlert"));
    EXPECT_EQ(h.rated(), 0);

    // The second button: the rating at once, the coin 3000 ms later with the reward toast.
    h.answer(1);
    // The ending of the event name tells the route: `alert` when the player agreed in the alert,
    // `regular` when the actions ran without one.
    EXPECT_TRUE(h.sent("push_pushaction_alert"));
    EXPECT_TRUE(h.sent("push_rate_alert"));
    EXPECT_TRUE(h.sent("push_coins_alert"));
    ASSERT_EQ(h.rated(), 1);
    EXPECT_EQ(h.calls.back(), (std::pair<std::string, std::string>{"rateTheApp", "push"}));
    // Stops at 2990 ms and then at 3010, which brackets the 3000 ms delay without depending on the
    // exact tick.
    h.advance(2990);
    EXPECT_EQ(h.coins(), before);
    EXPECT_EQ(h.toasts(), 0);
    h.advance(20);
    EXPECT_EQ(h.coins(), before + 1);
    // The amount is held in the options as well as in the stored count, and both have to move
    // together.
    EXPECT_EQ(app.options.coinsAmount, before + 1);
    EXPECT_EQ(h.soundCount("ka_ching"), 1);
    EXPECT_EQ(h.toasts(), 1);

    // The first button only says so.
    h.remote({{"rate", true}, {"coins", 1}});
    h.advance(200);
    h.answer(0);
    EXPECT_TRUE(h.sent("push_cancelPressedAlert"));
    // Waits well past the 3000 ms coin delay, so a payment that was wrongly scheduled would have
    // shown up by now.
    h.advance(5000);
    EXPECT_EQ(h.coins(), before + 1);
    EXPECT_EQ(h.rated(), 1);
    // Still the one from the accepted alert; cancelling sends its own event and never reaches the
    // actions.
    EXPECT_EQ(h.sentCount("push_pushaction_alert"), 1);

    // Dismissed without a button: nothing at all.
    const auto events = h.events().size();
    h.remote({{"coins", 1}});
    h.advance(200);
    ASSERT_TRUE(h.alert());
    // Closing the alert this way gives no button index, which is why it must not be counted as a
    // cancel press either.
    ASSERT_TRUE(app.nativeUI->cancelOpenAlert());
    h.advance(5000);
    EXPECT_EQ(h.coins(), before + 1);
    EXPECT_EQ(h.events().size(), events + 2);  // remoteDataReceived and showAlert only
}

TEST(Push, WhileSuspendedTheActionsRunAtOnceWithoutAnAlert) {
    NotifyHarness h;
    h.start();
    const long long before = h.coins();
    h.systemEvent("applicationSuspend");
    h.remote({{"coins", 2}});
    // The 200 ms wait applies here as well; only the question and its sound are left out.
    h.advance(200);
    EXPECT_FALSE(h.alert());
    EXPECT_EQ(h.soundCount("pushsound"), 0);
    EXPECT_TRUE(h.sent("push_pushaction_regular"));
    EXPECT_TRUE(h.sent("push_coins_regular"));
    h.advance(3000);
    EXPECT_EQ(h.coins(), before + 2);

    // Without a payload it is only counted.
    h.remote(json::object());
    h.advance(5000);
    // The empty payload still raises the count from 1 to 2, so this event counts notifications
    // acted on, not rewards given.
    EXPECT_EQ(h.sentCount("push_pushaction_regular"), 2);
    EXPECT_EQ(h.coins(), before + 2);
}

TEST(Push, ALinkOpensAndTheLatestNotificationsLinkWins) {
    NotifyHarness h;
    auto& app = h.start();
    h.systemEvent("applicationSuspend");
    h.remote({{"url", "https://news.kelvaro.example/a"}});
    h.advance(200);
    ASSERT_EQ(h.urls().size(), 1u);
    EXPECT_EQ(h.urls().back(), "https://news.kelvaro.example/a");
    EXPECT_TRUE(h.sent("push_url_regular"));
    EXPECT_TRUE(h.sent("push_openUrl"));
    EXPECT_FALSE(app.options.theCurrentPushUrl) << "cleared once opened";

    // Two alerts waiting: the older one's link is the newer notification's, and the default
    // page when the newer one had none.
    h.systemEvent("applicationResume");
    // While this flag is set a notification acts without asking. The test clears it directly so
    // that the next two open alerts.
    app.options.pushItWasSuspended = false;
    h.remote({{"url", "https://news.kelvaro.example/b"}});
    h.remote({{"url", "https://news.kelvaro.example/c"}});
    // Both 200 ms waits end in this step, so two alerts are queued while there is a single slot
    // for the link, and c has already replaced b in it.
    h.advance(200);
    h.answer(1);
    EXPECT_EQ(h.urls().back(), "https://news.kelvaro.example/c");
    // The first answer opened c and emptied the slot, so this one finds no link and falls back to
    // the default page.
    h.answer(1);
    EXPECT_EQ(h.urls().back(), app.options.pushUrl);
    // Guards the comparison above, which would mean little if the default page were empty.
    EXPECT_FALSE(app.options.pushUrl.empty());
    EXPECT_EQ(h.urls().size(), 3u);
}

TEST(Push, AVideoPaysItsCoinsOnlyThroughTheReward) {
    NotifyHarness h;
    auto& app = h.start();
    const long long before = h.coins();
    h.systemEvent("applicationSuspend");
    h.remote({{"coins", 3}, {"vungle", true}});
    // Two waits add up: 200 ms until the notification is acted on and 1000 ms until the video. At
    // 1199 ms nothing has started; at 1200 it has.
    h.advance(200 + 999);
    EXPECT_EQ(h.videos, 0);
    h.advance(1);
    EXPECT_EQ(h.videos, 1);
    // With a video in the payload the plain coin route is skipped entirely; otherwise the player
    // would be paid twice.
    EXPECT_FALSE(h.sent("push_coins_regular"));
    h.advance(5000);
    EXPECT_EQ(h.coins(), before) << "no coins without the video's reward";
    ASSERT_TRUE(app.options.vungleCallbackFunc);
    // Stands for the video module granting its reward. The coins arrive within this call, without
    // the 3000 ms delay of the plain route.
    app.options.vungleCallbackFunc(json::object());
    EXPECT_EQ(h.coins(), before + 3);
    EXPECT_EQ(h.soundCount("ka_ching"), 1);

    // Without a video module the callback is set and nothing else happens.
    app.hooks.triggerVungle = nullptr;
    app.options.vungleCallbackFunc = nullptr;
    h.remote({{"coins", 4}, {"vungle", true}});
    h.advance(5000);
    // The callback is stored before the video is asked for, so its presence says nothing about
    // whether a video can play.
    EXPECT_TRUE(app.options.vungleCallbackFunc);
    EXPECT_EQ(h.coins(), before + 3);
}

TEST(Push, TheVideoModulesVideoPaysTheNotificationsCoinsOnce) {
    NotifyHarness h;
    // Must be set before the start, which would otherwise replace the module's hook with the
    // harness's counter.
    h.countVideos = false;
    auto& app = h.start();
    ASSERT_TRUE(app.hooks.triggerVungle) << "the video module publishes it";
    const long long before = h.coins();
    h.systemEvent("applicationSuspend");
    h.remote({{"coins", 3}, {"vungle", true}});
    // The notification's wait, the video's wait, and then ample time for the video to run and give
    // its reward.
    h.advance(200 + 1000 + 30000);
    EXPECT_EQ(h.coins(), before + 3);
    EXPECT_EQ(h.soundCount("ka_ching"), 1);
}

TEST(Push, PayloadsOfTheWrongShapeDoNothing) {
    struct Case {
        const char* what;
        json notification;
    };
    // Each entry is a whole notification, with the payload under `custom`. The cap is tested with
    // the first value above it, and the last entries replace the payload or the notification
    // itself with the wrong kind of value.
    const Case cases[] = {
        {"coins as text", {{"custom", {{"coins", "5"}}}}},
        {"coins not whole", {{"custom", {{"coins", 2.5}}}}},
        {"coins huge", {{"custom", {{"coins", 1e12}}}}},
        {"coins past the cap", {{"custom", {{"coins", PushPayload::kMaxCoins + 1}}}}},
        {"coins zero", {{"custom", {{"coins", 0}}}}},
        {"coins negative", {{"custom", {{"coins", -3}}}}},
        {"rate as text", {{"custom", {{"rate", "yes"}}}}},
        {"vungle as number", {{"custom", {{"vungle", 1}}}}},
        {"url as number", {{"custom", {{"url", 5}}}}},
        {"url too long", {{"custom", {{"url", "https://x.example/" + std::string(5000, 'a')}}}}},
        {"custom a list", {{"custom", json::array({1, 2})}}},
        {"no custom", {{"alert", "hi"}}},
        {"not a table", json::array({"coins", 5})},
        {"nothing", json()},
    };
    NotifyHarness h;
    auto& app = h.start();
    const long long before = h.coins();
    // Makes the actions run without an alert. With the alert in the way, a bad payload would do
    // nothing simply because nobody pressed a button.
    app.options.pushItWasSuspended = true;
    for (const auto& c : cases) {
        app.hooks.triggerPush(c.notification);
        // Longer than the coin delay of 3000 ms and the video delay of 1000, so effects show up
        // under the case that caused them.
        h.advance(5000);
        EXPECT_EQ(h.coins(), before) << c.what;
        EXPECT_EQ(h.rated(), 0) << c.what;
        EXPECT_EQ(h.videos, 0) << c.what;
        EXPECT_TRUE(h.urls().empty()) << c.what;
    }
    // Even a list or a null gets as far as the event, once per case; the checks drop the contents,
    // not the notification.
    EXPECT_EQ(h.sentCount("push_pushaction_regular"), static_cast<int>(std::size(cases)));

    // A key of the wrong type leaves the others in force; a huge alert text is cut short.
    app.options.pushItWasSuspended = false;
    app.hooks.triggerPush({{"alert", std::string(100000, 'x')}, {"custom", {{"url", 7}, {"coins", 2}}}});
    // The alert is open without any time passing: the 200 ms wait belongs to the arrival of a
    // notification, not to this hook.
    ASSERT_TRUE(h.alert());
    EXPECT_EQ(h.alert()->message.size(), engine::NotificationLimits::kMaxAlertBytes);
    h.answer(1);
    h.advance(3000);
    EXPECT_EQ(h.coins(), before + 2);
    EXPECT_TRUE(h.urls().empty());
}

TEST(Push, ALaunchByANotificationActsAfter800MsWithoutAsking) {
    NotifyHarness h;
    h.launchArgs = {
        {"notification", NotifyHarness::event("remote", {{"coins", 2}, {"rate", true}}).toJson()}};
    auto& app = h.start();  // 700 ms in
    const long long before = h.coins();
    EXPECT_TRUE(h.sent("push_launchArgs"));
    EXPECT_TRUE(app.options.pushItWasSuspended);
    // The start leaves the clock at 700 ms, so this reaches 799 and the next step 800.
    h.advance(99);
    EXPECT_EQ(h.rated(), 0);
    h.advance(1);
    EXPECT_EQ(h.rated(), 1);
    EXPECT_FALSE(h.alert());
    EXPECT_TRUE(h.sent("push_coins_regular"));
    h.advance(3000);
    EXPECT_EQ(h.coins(), before + 2);

    // 10 s after loading, notifications ask again.
    h.advance(10000 - 3800 - 1);
    EXPECT_TRUE(app.options.pushItWasSuspended);
    h.advance(1);
    EXPECT_FALSE(app.options.pushItWasSuspended);
    h.remote({{"coins", 1}});
    h.advance(200);
    EXPECT_TRUE(h.alert());
}

TEST(Push, ASuspendSoonAfterALaunchKeepsTheFlag) {
    NotifyHarness h;
    h.launchArgs = {{"notification", NotifyHarness::event("remote", json::object()).toJson()}};
    auto& app = h.start();
    h.systemEvent("applicationSuspend");
    // Goes well past the 10 s mark where the flag would be cleared after a launch. The suspend in
    // between has to win, or notifications would ask while the game is in the background.
    h.advance(20000);
    EXPECT_TRUE(app.options.pushItWasSuspended);
}

TEST(Push, AndroidHasNoPushModule) {
    NotifyHarness h;
    h.profile = testkit::profile("android-phone");
    h.launchArgs = {{"notification", NotifyHarness::event("remote", {{"coins", 2}}).toJson()}};
    auto& app = h.start();
    const long long before = h.coins();
    EXPECT_FALSE(app.moduleLoaded("k_push"));
    // The hook stays empty on this platform, so code that calls it has to test it first.
    EXPECT_FALSE(app.hooks.triggerPush);
    EXPECT_TRUE(app.moduleLoaded("k_schedulednotifications"));
    h.remote({{"coins", 2}});
    h.local({{"coins", 2}});
    h.advance(5000);
    EXPECT_EQ(h.coins(), before);
    EXPECT_FALSE(h.alert());
    EXPECT_FALSE(h.sent("push_remoteDataReceived"));
    // Of the two notifications only the local one is counted, by the reminders module; its coins
    // are not paid either.
    EXPECT_EQ(h.sentCount("notification_triggeredLocal"), 1);
    EXPECT_TRUE(h.push->calls().empty());
}

}  // namespace
}  // namespace riddle::test
