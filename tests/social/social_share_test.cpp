// The share channels: which composers a device offers, what each carries, and the toasts of
// a missing service or a cancelled composer; the bonus actions that pay through them.

#include "engine/native/native_ui.h"
#include "game/main_bonus.h"
#include "social/k_shareclass.h"
#include "social/social_fixture.h"

namespace riddle::test {
namespace {

using nlohmann::json;

// Opens the mail, tweet and SMS composers through the share functions and checks their content,
// return values, toasts and events, then the bonuses that depend on them. The device profile
// decides which services exist and has to be set before launch(). No message leaves the game:
// finishComposer(true) stands for sent and false for cancelled, and h.advance(0) lets the outcome
// reach the game's listener. The getBonusHints test ties this to rewards by checking when each
// bonus is unlocked.
const engine::NativeUI::PanelInfo* composer(App& app) {
    return app.nativeUI->openComposer();
}

TEST(ShareChannels, EachChannelOpensWhereTheDeviceHasItAndSaysSoWhereNot) {
    for (const bool available : {true, false}) {
        SCOPED_TRACE(available ? "available" : "not available");
        SocialHarness h;
        h.profile.hasMail = h.profile.hasSms = h.profile.hasTwitter = available;
        auto& app = h.launch();

        // Mail: an HTML body to one empty recipient.
        EXPECT_EQ(k_shareclass::sendEmail(app), std::nullopt);
        // The mail call returns nullopt with or without a mail service, so the difference has to
        // be read from the composer, the toast and the event.
        if (available) {
            ASSERT_TRUE(composer(app));
            EXPECT_EQ(composer(app)->kind, engine::PanelKind::Mail);
            EXPECT_EQ(composer(app)->content["to"], json::array({""}));
            EXPECT_EQ(composer(app)->content["subject"], "Check it out!");
            EXPECT_EQ(composer(app)->content["body"], "Check this out!");
            EXPECT_EQ(composer(app)->content["isHtml"], true);
            EXPECT_TRUE(h.sent("share_email"));
            // Closes this composer so that the next channel's checks cannot be met by the mail
            // still being open.
            app.nativeUI->finishComposer(false);
            h.advance(0);
        } else {
            EXPECT_FALSE(composer(app));
            EXPECT_EQ(h.toast(), h.toastText("noemail"));
            EXPECT_TRUE(h.sent("share_noemail"));
        }

        // Twitter: the app's link goes with every tweet, also one that holds links itself.
        k_shareclass::postToTwitter(app, std::string("See https://a.example and https://b.example"));
        // Reported on a device without Twitter too, unlike share_sms below, which is sent just
        // when the composer opens.
        EXPECT_TRUE(h.sent("share_twitter"));
        if (available) {
            ASSERT_TRUE(composer(app));
            EXPECT_EQ(composer(app)->kind, engine::PanelKind::Tweet);
            EXPECT_EQ(composer(app)->content["url"], json::array({app.options.twitterUrl}));
            app.nativeUI->finishComposer(false);
            h.advance(0);
        } else {
            EXPECT_EQ(h.toast(), h.toastText("notwitterfound"));
        }

        // SMS: the answer says whether it opened.
        EXPECT_EQ(k_shareclass::postSMS(app), available);
        EXPECT_EQ(h.sent("share_sms"), available);
        if (available) {
            ASSERT_TRUE(composer(app));
            EXPECT_EQ(composer(app)->content["body"],
                      "Check out this cool app from Kelvaro - http://127.0.0.1:9/www");
        } else {
            EXPECT_EQ(h.toast(), h.toastText("nosmsfound"));
        }
    }
}

// The callback runs only for a sent message; a cancelled one shows the channel's own error toast
// instead.
TEST(ShareChannels, ACancelledComposerSaysSoAndRunsNothing) {
    struct Case {
        const char* name;
        bool sms;
        bool sent;
    };
    for (const Case c : {Case{"tweet sent", false, true}, Case{"tweet cancelled", false, false},
                         Case{"sms sent", true, true}, Case{"sms cancelled", true, false}}) {
        SCOPED_TRACE(c.name);
        SocialHarness h;
        auto& app = h.launch();
        int done = 0;
        if (c.sms)
            k_shareclass::postSMS(app, std::string("hi"), [&done] { ++done; });
        else
            k_shareclass::postToTwitter(app, std::string("hi"), std::nullopt, engine::BaseDir::Resource,
                                        [&done] { ++done; });
        ASSERT_TRUE(app.nativeUI->finishComposer(c.sent));
        h.advance(0);
        h.advance(0);
        // Counts the calls and does not just note that one happened, so a callback that ran twice
        // for one message would fail here.
        EXPECT_EQ(done, c.sent ? 1 : 0);
        EXPECT_EQ(h.toast(), c.sent ? "" : h.toastText(c.sms ? "smserror" : "tweeterror"));
    }
}

// A named file that is missing makes both calls return false before anything opens or is reported;
// nullopt is the answer when the composer was requested.
TEST(ShareChannels, ANamedFileMustBeThereForMailAndTwitter) {
    SocialHarness h;
    auto& app = h.launch();
    EXPECT_EQ(k_shareclass::postToTwitter(app, std::string("x"), std::string("missing.png")), false);
    EXPECT_EQ(k_shareclass::sendEmail(app, std::string("x"), std::nullopt, std::string("missing.png")),
              false);
    EXPECT_FALSE(composer(app));
    EXPECT_FALSE(h.sent("share_twitter"));

    EXPECT_EQ(
        k_shareclass::sendEmail(app, std::string("<b>Hi</b>"), std::string("S"), std::string("Default.png")),
        std::nullopt);
    ASSERT_TRUE(composer(app));
    // A name without a base directory is looked up among the game's resources, and the attachment
    // is passed on as an image.
    EXPECT_EQ(composer(app)->content["attachments"],
              json::array({{{"baseDir", "resource"}, {"filename", "Default.png"}, {"type", "image"}}}));
    app.nativeUI->finishComposer(false);
    h.advance(0);
    // A tweet only checks its file; it attaches nothing.
    EXPECT_EQ(k_shareclass::postToTwitter(app, std::string("x"), std::string("Default.png")), std::nullopt);
    // Opening at all proves the file was found, since the same call with a missing name returned
    // false above.
    ASSERT_TRUE(composer(app));
    EXPECT_EQ(composer(app)->kind, engine::PanelKind::Tweet);
}

// The two bonuses unlock at different moments: SMS as soon as the composer is open, whatever the
// player does next, and Twitter after the tweet is sent.
TEST(ShareChannels, TheSmsBonusPaysWhenTheComposerOpensAndTheTweetBonusWhenSent) {
    SocialHarness h;
    auto& app = h.launch();
    getBonusHints(app, "sms", "test", nullptr);
    EXPECT_TRUE(app.db.isUnlocked("bonus_sms"));
    app.nativeUI->finishComposer(false);  // cancelled after it opened: paid all the same
    h.advance(0);
    h.advance(0);
    EXPECT_EQ(h.toast(), h.toastText("smserror"));
    EXPECT_TRUE(app.db.isUnlocked("bonus_sms"));

    getBonusHints(app, "twitter", "test", nullptr);
    // The composer is open at this point, but the tweet bonus has to wait for the outcome.
    EXPECT_FALSE(app.db.isUnlocked("bonus_twitter"));
    app.nativeUI->finishComposer(true);
    h.advance(0);
    h.advance(0);
    EXPECT_TRUE(app.db.isUnlocked("bonus_twitter"));

    // A device without SMS pays nothing.
    SocialHarness none;
    // Uses a second harness because the first install already has its SMS bonus and its profile
    // was read at launch.
    none.profile.hasSms = false;
    auto& other = none.launch();
    getBonusHints(other, "sms", "test", nullptr);
    EXPECT_FALSE(other.db.isUnlocked("bonus_sms"));
    EXPECT_EQ(none.toast(), none.toastText("nosmsfound"));
}

TEST(ShareChannels, TheUnusedShareIconMailsOrPostsOnRelease) {
    SocialHarness h;
    auto& app = h.launch();
    auto icon = k_shareclass::createShareImage(app, "email", 50, std::nullopt, "menu");
    // The icon has to be on the stage and in a visible place, or the simulated tap would not reach
    // it.
    app.runtime.stage().insert(icon);
    icon->x = 160;
    icon->y = 300;
    h.tap(*icon);
    EXPECT_TRUE(h.sent("share_share"));
    // The event name joins the channel and the last argument given above: "email" and "menu"
    // become share_emailmenu.
    EXPECT_TRUE(h.sent("share_emailmenu"));
    ASSERT_TRUE(composer(app));
    EXPECT_EQ(composer(app)->kind, engine::PanelKind::Mail);
    app.nativeUI->finishComposer(false);
    h.advance(0);

    // On Android it is hidden.
    SocialHarness android;
    android.profile = testkit::profile("android-phone");
    auto& a = android.launch();
    // The function still returns an icon on Android, so callers get an object they can place; it
    // is merely invisible.
    EXPECT_FALSE(k_shareclass::createShareImage(a)->isVisible);
}

}  // namespace
}  // namespace riddle::test
