// Posts: the win overlay's share through the compose panel, the panel's picture decision and
// keys, the direct post, and the invite dialog.

#include <tuple>

#include "engine/input/input.h"
#include "engine/native/text_box.h"
#include "social/composePanel.h"
#include "social/k_shareclass.h"
#include "social/social_fixture.h"

namespace riddle::test {
namespace {

using nlohmann::json;

// Takes posts, invites, achievements and stories from the call or tap that starts them to the
// request that goes out and the reply the listener hears. The harness's graph records each request
// and returns the answers set with graph.answer, while Heard collects what listeners are told.
// Requests and replies are checked after settle, because they are not complete when the starting
// call returns. loggedIn launches the app and accepts the login screen, so a device profile or a
// login answer has to be set on the harness before it is called. panel looks the compose panel up
// by name and gives null once it is gone.
App& loggedIn(SocialHarness& h) {
    auto& app = h.launch();
    app.hooks.fbLoginWithListener("t", {});
    h.settle();
    h.answerPanel(true);
    EXPECT_TRUE(app.logged);
    return app;
}

ComposePanel* panel(SocialHarness& h) {
    return dynamic_cast<ComposePanel*>(h.find("composePanel"));
}

TEST(FbPost, TheWinSharePostsTheEditedTextAndPaysAfterTheAnswer) {
    SocialHarness h;
    auto& app = loggedIn(h);
    app.db.unlock("fb_showedbetweenscreen");  // the one-time offer to share scores is behind us
    h.pressPlay();
    h.solve();
    h.advance(3000);
    // Held in a local so that its alpha can still be read after the post has been answered.
    auto share = h.win()->fbBtn;
    ASSERT_TRUE(share);
    h.tap(*share);
    auto* p = panel(h);
    ASSERT_TRUE(p);
    EXPECT_EQ(h.fbEvents().back(), "showDialog_shareprogress");
    ASSERT_TRUE(p->textBox);
    EXPECT_FALSE(p->hasPicture);
    EXPECT_EQ(p->textBox->contentWidth(), 300);
    // The box has the keyboard as soon as the panel opens, so typeText further down needs no tap
    // first.
    EXPECT_EQ(app.nativeUI->keyboardFocus(), p->textBox.get());
    const std::string opened = p->textBox->text();
    EXPECT_NE(opened.find("1"), std::string::npos);

    // It slides in; the player edits the text and posts what the box holds then.
    h.advance(1000);
    ASSERT_TRUE(app.nativeUI->typeText(" Beat that!"));
    // Passes no time, but lets the panel take the typed text over into `message`.
    h.advance(0);
    EXPECT_EQ(p->message, opened + " Beat that!");
    const long long before = h.coins();
    // Only the first tap counts. The second post and the cancel find the panel already closed, so
    // exactly one request goes out and it is not called off.
    h.tap(*p->postButton);
    h.tap(*p->postButton);
    h.tap(*p->cancelButton);
    // Still empty: the posted toast waits for the network's answer, which settle brings.
    EXPECT_EQ(h.toast(), "");
    h.settle();
    const auto posts = h.graph.seen("POST", "/me/feed");
    ASSERT_EQ(posts.size(), 1u);
    // The feed message is the box's text, a space, and the caption after replaceMessage has filled
    // it in.
    EXPECT_EQ(posts[0].param("message"),
              opened + " Beat that! " + replaceMessage(app, h.text("fb_between_share_fbcaption")));
    EXPECT_EQ(posts[0].param("link"), app.options.fbUrl + "/en");
    EXPECT_EQ(posts[0].auth, "Bearer user-token-1");
    EXPECT_EQ(h.toast(), h.toastText("status_posted"));
    EXPECT_EQ(h.fbEvents().back(), "posted_shareprogress");

    h.advance(600);
    // The coins and the hiding of the share button follow a successful answer, not the tap.
    EXPECT_EQ(h.coins(), before + app.options.fbShareLevelCoinsAmount);
    EXPECT_EQ(share->alpha, 0);
    EXPECT_FALSE(h.find("composePanel"));
}

TEST(FbPost, ACancelledPanelPostsNothingAndTellsNothing) {
    SocialHarness h;
    auto& app = loggedIn(h);
    Heard heard;
    // `showUI` opens the compose panel; without it the same hook posts directly, as the direct
    // post test does.
    app.hooks.postMessage({{"showUI", true}, {"id", "x"}, {"message", "Hi"}}, heard.listener());
    auto* p = panel(h);
    ASSERT_TRUE(p);
    // The plate takes every touch meant for what lies beneath.
    EXPECT_TRUE(h.tapAt(160, 500));
    h.tap(*p->cancelButton);
    // A tap on post during the slide-out must do nothing, or a cancelled message would still be
    // sent.
    h.tap(*p->postButton);
    EXPECT_EQ(app.nativeUI->keyboardFocus(), nullptr);
    // The native text box is hidden at once, while the panel itself is gone only after the 300 ms
    // that follow.
    EXPECT_EQ(p->textBox->alpha, 0);
    h.advance(300);
    h.settle();
    EXPECT_FALSE(h.find("composePanel"));
    EXPECT_EQ(h.graph.count("POST", "/me/feed"), 0);
    EXPECT_EQ(heard.size(), 0u);
}

TEST(FbPost, APictureWithoutADirectoryIsAResourceAndAndroidPostsWithoutIt) {
    for (const bool android : {false, true}) {
        SCOPED_TRACE(android ? "Android" : "iOS");
        SocialHarness h;
        // Has to come before loggedIn, which launches the app with whatever profile is set.
        if (android) h.profile = testkit::profile("android-phone");
        auto& app = loggedIn(h);
        Heard heard;
        // The picture comes with no base directory, which makes it a bundled resource, and "!" is
        // the caption.
        showComposePanel(app, "Look", std::string("Default.png"), std::nullopt, std::string("!"),
                         std::nullopt, heard.listener(), "pic");
        auto* p = panel(h);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->hasPicture, !android);
        // The thumbnail takes 100 units of the text's width: 200 with a picture, 300 without.
        EXPECT_EQ(p->textBox->contentWidth(), android ? 300 : 200);
        EXPECT_EQ(static_cast<bool>(h.find("composeThumbnail")), !android);
        h.tap(*p->postButton);
        h.settle();
        if (android) {
            const auto posts = h.graph.seen("POST", "/me/feed");
            ASSERT_EQ(posts.size(), 1u);
            // The two routes join text and caption differently: the feed post puts a space between
            // them and gives "Look !", the photo post below gives "Look!".
            EXPECT_EQ(posts[0].param("message"), "Look !");
            EXPECT_EQ(posts[0].param("link"), "http://127.0.0.1:9/www");  // the maker's home page
        } else {
            const auto posts = h.graph.seen("POST", "/me/photos");
            ASSERT_EQ(posts.size(), 1u);
            EXPECT_EQ(posts[0].param("message"), "Look!");
            // The uploaded part has to match the bundled file byte for byte.
            EXPECT_EQ(posts[0].parts.at("source"),
                      readAll(std::string(RIDDLE_SOURCE_DIR) + "/assets/Default.png"));
            EXPECT_NE(posts[0].contentType.find("multipart/form-data"), std::string::npos);
        }
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard.last().value("success", false), true);
    }
}

TEST(FbPost, AMissingPictureShowsTheDefaultThumbnailAndThePostFails) {
    SocialHarness h;
    auto& app = loggedIn(h);
    Heard heard;
    // The documents directory of this fresh harness holds no shot.png, so the thumbnail and the
    // upload both have to cope with a missing file.
    showComposePanel(app, "Look", std::string("shot.png"), engine::BaseDir::Documents, std::nullopt,
                     std::nullopt, heard.listener(), "pic");
    auto* thumb = dynamic_cast<engine::Image*>(h.find("composeThumbnail"));
    ASSERT_TRUE(thumb);
    EXPECT_NE(thumb->path.find("Default.png"), std::string::npos);
    h.tap(*panel(h)->postButton);
    h.settle();
    // The post fails before any request is made, yet the listener still hears exactly one error.
    EXPECT_EQ(h.graph.count("POST", "/me/photos"), 0);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard.last().value("isError", false), true);
    EXPECT_EQ(h.toast(), h.toastText("statusposting"));  // no error toast for an answer that is no answer
}

TEST(FbPost, OnAndroidTheBackKeyCancelsAndThenReachesTheAppAgain) {
    for (const char* key : {"back", "menu"}) {
        SCOPED_TRACE(key);
        SocialHarness h;
        h.profile = testkit::profile("android-phone");
        auto& app = loggedIn(h);
        app.hooks.postMessage({{"showUI", true}, {"message", "Hi"}}, {});
        ASSERT_TRUE(panel(h));
        EXPECT_TRUE(engine::sendKey(app.runtime, "volumeUp", "down"));  // every key is the panel's
        // Pressing the key is swallowed but closes nothing; the panel closes on release. If it
        // closed on the press, the release would reach the app as a key of its own.
        EXPECT_TRUE(engine::sendKey(app.runtime, key, "down"));
        EXPECT_FALSE(panel(h)->closed);
        EXPECT_TRUE(engine::sendKey(app.runtime, key, "up"));
        EXPECT_TRUE(panel(h)->closed);
        h.advance(300);
        EXPECT_FALSE(h.find("composePanel"));
        // With the panel gone nobody takes the key, so sendKey reports it as unhandled.
        EXPECT_FALSE(engine::sendKey(app.runtime, key, "up"));
        h.settle();
        EXPECT_EQ(h.graph.count("POST", "/me/feed"), 0);
    }
}

TEST(FbPost, APostNotLoggedInLogsInFirstAndAnErrorIsQuietOnIosOnly) {
    {
        SocialHarness h;
        auto& app = h.launch();
        app.hooks.postMessage({{"showUI", true}, {"id", "sharerank"}, {"message", "Hi"}}, {});
        h.settle();
        // The post is held back until the login is through; after the player accepts, the panel
        // opens by itself without a second call.
        EXPECT_EQ(h.fbEvents().back(), "mustLogin_sharerank");
        h.answerPanel(true);
        EXPECT_TRUE(panel(h));
        EXPECT_TRUE(app.logged);
    }
    for (const bool android : {false, true}) {
        SCOPED_TRACE(android ? "Android" : "iOS");
        SocialHarness h;
        if (android) h.profile = testkit::profile("android-phone");
        // The token request still succeeds here, but the profile request fails with plain text, so
        // the login breaks off after the player has accepted the screen.
        h.graph.answer("GET", "/me", "Server Error", 503, "text/plain");
        auto& app = h.launch();
        Heard heard;
        app.hooks.postMessage({{"message", "Hi"}}, heard.listener());
        h.settle();
        h.answerPanel(true);
        // On Android the post's listener hears the login error; on iOS it hears nothing, so a
        // caller there cannot count on a reply.
        EXPECT_EQ(heard.size(), android ? 1u : 0u);
        if (android) {
            EXPECT_EQ(heard.last().value("isError", false), true);
        }
        EXPECT_FALSE(app.logged);
    }
}

TEST(FbPost, TheDirectPostReportsWhatTheAnswerSays) {
    SocialHarness h;
    auto& app = loggedIn(h);
    Heard heard;
    // No id in the answer: a failed post with its toast.
    h.graph.answer("POST", "/me/feed", R"({"error":{"message":"Duplicate status"}})", 400);
    app.hooks.postMessage({{"id", "bonuscoinsstatus"}, {"message", "I won"}, {"caption", "coins"}},
                          heard.listener());
    h.settle();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard.last().value("isError", false), true);
    // The network's own error text is passed on to the listener.
    EXPECT_NE(heard.last().value("errorMessage", "").find("Duplicate"), std::string::npos);
    EXPECT_EQ(h.toast(), h.toastText("statuserror"));
    EXPECT_EQ(h.fbEvents().back(), "failed_bonuscoinsstatus");
    EXPECT_EQ(h.graph.seen("POST", "/me/feed")[0].param("message"), "I won coins");

    // With an id: posted.
    h.graph.answer("POST", "/me/feed", R"({"id":"1001_77"})");
    // The answer set just above replaces the earlier 400, and the same listener is used again, so
    // last() is the reply to this second post.
    app.hooks.postMessage({{"id", "bonuscoinsstatus"}}, heard.listener());
    h.settle();
    EXPECT_EQ(heard.last(), json({{"success", true}, {"id", "1001_77"}}));
    EXPECT_EQ(h.graph.seen("POST", "/me/feed")[1].param("message"), "  ");  // " " + " " + ""
}

TEST(FbInvite, TheDialogAnswersOnceWithWhatThePlayerDid) {
    struct Case {
        const char* name;
        bool send;
        int status;
        std::string body;
        bool success;
    };
    // Success hangs on the "request" field and not on the status alone: the last row answers 200
    // without one and counts as a failure. A closed dialog is reported as an error too.
    const Case cases[] = {
        {"sent", true, 200, R"({"request":"7001","to":["1002"]})", true},
        {"closed", false, 200, "", false},
        {"refused", true, 400, R"({"error":{"message":"Invalid request"}})", false},
        {"no request id", true, 200, R"({"to":["1002"]})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SocialHarness h;
        auto& app = loggedIn(h);
        // An empty body leaves the harness's own answer in place; the closed row never sends a
        // request that would need one.
        if (!c.body.empty()) h.graph.answer("POST", "/me/apprequests", c.body, c.status);
        Heard heard;
        app.hooks.openFeedDialog(
            {{"message", "Play with me"}, {"linkURL", "https://x.example/en"}, {"id", "bonuscoins"}},
            heard.listener());
        h.settle();
        ASSERT_EQ(h.panelKind(), "apprequests");
        EXPECT_EQ(h.net().openPanel()->message, "Play with me");
        h.answerPanel(c.send);
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard.last().value("success", false), c.success);
        EXPECT_EQ(heard.last().value("isError", false), !c.success);
        const auto ev = h.fbEvents();
        // Guards the index below: size() is unsigned, so size() - 2 on a shorter list would wrap
        // round to a huge number.
        ASSERT_GE(ev.size(), 2u);
        // Two events end every case, in this order: first the outcome, then invitesDone, which is
        // sent after failures as well.
        EXPECT_EQ(ev[ev.size() - 2],
                  std::string(c.success ? "invitePosted_" : "inviteError_") + "bonuscoins");
        EXPECT_EQ(ev.back(), "invitesDone_bonuscoins");
        if (c.send) {
            const auto sent = h.graph.seen("POST", "/me/apprequests");
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].param("message"), "Play with me");
            EXPECT_EQ(sent[0].param("link"), "https://x.example/en");
        }
    }
}

TEST(FbInvite, WithoutAMessageTheDialogAsksWithTheDefaultOne) {
    SocialHarness h;
    auto& app = loggedIn(h);
    Heard heard;
    FbParams p;
    p.listener = heard.listener();
    // Calls the helper directly, with nothing but the listener set in its parameters.
    fbHelper::openFeedDialog(app, p);  // no message: the default one
    h.settle();
    EXPECT_EQ(h.net().openPanel()->message, fbHelper::kDefaultInvite);
    h.answerPanel(true);
    EXPECT_EQ(heard.last().value("success", false), true);
    // The default text has to appear both in the dialog and in the request that is sent.
    EXPECT_EQ(h.graph.seen("POST", "/me/apprequests")[0].param("message"), fbHelper::kDefaultInvite);
}

}  // namespace
}  // namespace riddle::test

namespace riddle::test {
namespace {

// Reached by no screen of this app, but part of the helper.
TEST(FbUnreached, AchievementsAndStoriesReportWhatTheirAnswersSay) {
    SocialHarness h;
    auto& app = loggedIn(h);
    Heard heard;
    FbParams p;
    p.achievURL = "https://www.kelvaro.example/achievements/first";
    p.listener = heard.listener();
    // 1001 is the user id the login's profile answer gave; achievements and stories are posted
    // under it and not under /me.
    const std::string achievements = "/1001/achievements";
    // An answer can be JSON with an id or plain text: "ID 77" is itself taken as the id, while a
    // bare "true" is not enough and becomes an error.
    for (const auto& [body, type, expected] : std::vector<std::tuple<std::string, std::string, json>>{
             {R"({"id":"ach_1"})", "application/json", json({{"success", true}, {"id", "ach_1"}})},
             {"ID 77", "text/plain", json({{"success", true}, {"id", "ID 77"}})},
             {"true", "text/plain", json()},
         }) {
        SCOPED_TRACE(body);
        h.graph.answer("POST", achievements, body, 200, type);
        fbHelper::postAchievement(app, p);
        h.settle();
        // A null `expected` stands for an error reply, where only the flag is compared and not the
        // wording.
        if (expected.is_null())
            EXPECT_EQ(heard.last().value("isError", false), true);
        else
            EXPECT_EQ(heard.last(), expected);
    }
    const auto sent = h.graph.seen("POST", achievements);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].param("achievement"), p.achievURL);
    // Achievements are sent with the app's token, unlike the feed posts, which carry the user's.
    EXPECT_EQ(sent[0].auth, "Bearer " + app.options.fbAppToken);

    FbParams story;
    story.action = "solve";
    story.params = {{"riddle", "https://www.kelvaro.example/riddles/1"}};
    story.listener = heard.listener();
    // The action's name becomes part of the request path, after the app's namespace and a colon.
    const std::string path = "/1001/" + app.options.fbAppNameSpace + ":solve";
    h.graph.answer("POST", path, R"({"id":"story_5"})");
    fbHelper::postStory(app, story);
    h.settle();
    EXPECT_EQ(heard.last(), json({{"success", true}, {"id", "story_5"}}));
    EXPECT_EQ(h.graph.seen("POST", path)[0].param("riddle"), "https://www.kelvaro.example/riddles/1");
    // An action that would leave its path is refused before anything is sent.
    story.action = "solve/../../me";
    fbHelper::postStory(app, story);
    h.settle();
    EXPECT_EQ(heard.last().value("isError", false), true);
    // The count stays at the one story posted before, so the refused action sent nothing to this
    // path.
    EXPECT_EQ(h.graph.count("POST", path), 1);
}

}  // namespace
}  // namespace riddle::test

namespace riddle::test {
namespace {

TEST(FbPost, TheFeedDialogSharesWithItsDefaults) {
    SocialHarness h;
    auto& app = loggedIn(h);
    Heard heard;
    // This flag picks the network's own feed dialog in place of the app's compose panel.
    app.hooks.postMessage({{"showHardCodedDialog", true}, {"message", "Solved"}, {"caption", "!"}},
                          heard.listener());
    h.settle();
    ASSERT_EQ(h.panelKind(), "feed");
    const json params = h.net().openPanel()->params;
    EXPECT_EQ(params["name"], "Kelvaro");
    // Message and caption are joined without a space here, unlike in the direct post: "Solved" and
    // "!" give "Solved!".
    EXPECT_EQ(params["description"], "Solved!");
    EXPECT_EQ(params["picture"], app.options.fbImageUrl);
    EXPECT_EQ(params["link"], fbHelper::setting(app, "makerHomePage"));  // the maker's home page
    EXPECT_EQ(h.fbEvents().back(), "hardCodedDialog_general");
    h.answerPanel(true);
    const auto sent = h.graph.seen("POST", "/me/feed");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param("message"), "Solved!");
    EXPECT_EQ(sent[0].param("name"), "Kelvaro");
    EXPECT_EQ(heard.size(), 0u);  // its outcome is not reported

    // The share channels' dialog post tells its outcome with a toast.
    int done = 0;
    // `done` is not reset between the passes, so the order matters: sharing raises it to 1, and
    // the cancelled pass must leave it there. That shows the callback runs only after a successful
    // share.
    for (const bool share : {true, false}) {
        SCOPED_TRACE(share ? "shared" : "cancelled");
        // All four optional values are left out, so the description and link checked below are the
        // dialog's defaults.
        k_shareclass::postToFacebookDialog(app, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                           [&done] { ++done; });
        h.settle();
        ASSERT_EQ(h.panelKind(), "feed");
        EXPECT_EQ(h.net().openPanel()->params["description"], "Check out this cool app!");
        EXPECT_EQ(h.net().openPanel()->params["link"], app.options.fbUrl);
        h.answerPanel(share);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(h.toast(), h.toastText(share ? "status_posted" : "statuserror"));
        EXPECT_TRUE(h.sent(share ? "share_facebookdialog_posted" : "share_facebookdialog_error"));
    }
}

}  // namespace
}  // namespace riddle::test
