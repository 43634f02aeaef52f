// The friends' scores with their pictures in the temporary directory, hostile score answers,
// and the score post (with its own way of reporting failure).

#include "social/social_fixture.h"

namespace riddle::test {
namespace {

using nlohmann::json;

// Logged in through the network's screen.
App& loggedIn(SocialHarness& h) {
    // The login hook only starts the login; the harness must settle before the panel can be
    // answered, and `logged` turns true only after the panel is accepted.
    auto& app = h.launch();
    app.hooks.fbLoginWithListener("t", {});
    h.settle();
    h.answerPanel(true);
    // EXPECT rather than ASSERT, because a gtest ASSERT needs a function that returns void and
    // this one returns the app.
    EXPECT_TRUE(app.logged);
    return app;
}

std::string scoresPath(App& app) {
    return "/" + app.options.fbAppID + "/scores";
}

json entry(const std::string& id, const std::string& name, const json& score) {
    return {{"user", {{"id", id}, {"name", name}}}, {"score", score}};
}

TEST(FbScores, PicturesAreFetchedSideBySideOnceAndOnlyPicturesAreKept) {
    SocialHarness h;
    auto& app = loggedIn(h);
    // The entries are deliberately in no sorted order: neither ids, names nor scores rise or fall
    // steadily. The order check further down therefore proves that the server's order is kept.
    const json list = {{"data",
                        {entry("1002", "Bo", 40), entry("1001", "Ann Player", 12), entry("1003", "Cy", 9),
                         entry("1004", "Di", 120)}}};
    h.graph.answer("GET", scoresPath(app), list.dump());
    h.graph.answer("GET", "/1002/picture", aPicture(), 200, "image/png");
    // Status 200 with a body that is no picture: a good status alone must not be enough for the
    // answer to be saved as 1004's picture.
    h.graph.answer("GET", "/1004/picture", "<html>not a picture</html>", 200, "text/html");
    // 1003's picture is missing on the server; 1001's is in the cache already.
    std::filesystem::create_directories(h.temporary);
    // The folder has to exist before the copy. Seeding 1001's file under the name the game looks
    // for is what makes its request count zero below.
    std::filesystem::copy_file(std::string(RIDDLE_SOURCE_DIR) + "/assets/images/emptyfb.png",
                               h.picturePath("1001"));

    Heard heard;
    FbParams p;
    p.id = "bar";
    p.downloadFriendPictures = true;
    p.listener = heard.listener();
    fbHelper::getFriendScores(app, p);
    h.settle();

    // One call for the whole list, even though two of the pictures could not be had; a failed
    // picture neither repeats nor holds back the answer.
    ASSERT_EQ(heard.size(), 1u);
    const json& data = heard.last()["data"];
    ASSERT_EQ(data.size(), 4u);
    std::vector<std::string> order;
    for (const auto& e : data) order.push_back(e["user"]["id"]);
    EXPECT_EQ(order, (std::vector<std::string>{"1002", "1001", "1003", "1004"}));
    // Id 1001 is the logged-in player. The mark is added to that entry alone and is absent
    // elsewhere, not set to false, so readers need a default when they ask for it.
    EXPECT_EQ(data[1]["user"].value("isTheCurrentUser", false), true);
    EXPECT_FALSE(data[0]["user"].contains("isTheCurrentUser"));
    EXPECT_EQ(data[0]["score"], 40);

    EXPECT_EQ(h.graph.count("GET", "/1001/picture"), 0);
    EXPECT_TRUE(std::filesystem::exists(h.picturePath("1002")));
    EXPECT_EQ(readAll(h.picturePath("1002")), aPicture());
    EXPECT_FALSE(std::filesystem::exists(h.picturePath("1003")));
    EXPECT_FALSE(std::filesystem::exists(h.picturePath("1004")));
    // Scans the whole folder rather than the known names, so a leftover download under any other
    // extension would be caught too.
    for (const auto& f : std::filesystem::directory_iterator(h.temporary))
        EXPECT_EQ(f.path().extension(), ".jpg") << f.path();
    EXPECT_EQ(h.fbEvents().back(), "getScores_gotfriends_bar");

    // A second look fetches only what is still missing.
    fbHelper::getFriendScores(app, p);
    h.settle();
    ASSERT_EQ(heard.size(), 2u);
    // Counts run over the whole test. 1002 was saved the first time and stays at 1, while 1003 and
    // 1004 left no file, so the second call asks again and takes each from 1 to 2.
    EXPECT_EQ(h.graph.count("GET", "/1002/picture"), 1);
    EXPECT_EQ(h.graph.count("GET", "/1003/picture"), 2);
    EXPECT_EQ(h.graph.count("GET", "/1004/picture"), 2);
}

TEST(FbScores, AHostileScoresAnswerIsAFailedRequestOrLosesOnlyItsBadEntries) {
    struct Case {
        const char* name;
        std::string body;
        int status;
        // True expects the error object and the `notfriends` event; false expects the list with
        // just its usable entries.
        bool failed;
    };
    // The oversized body is well-formed JSON with a list in it, so its 400 KB length is what has
    // to fail it. In the last case the request succeeds and entries are judged one by one: an id
    // with path characters, a missing id, a missing user, plain text, and a numeric name with a
    // text score are each dropped without harming their neighbours.
    const Case cases[] = {
        {"not json", "{\"data\": [", 200, true},
        {"no list", R"({"paging":{}})", 200, true},
        {"list of the wrong kind", R"({"data":{"a":1}})", 200, true},
        {"server error", R"({"error":{"message":"oops"}})", 500, true},
        {"too big", "{\"data\":[\"" + std::string(400 * 1024, 'x') + "\"]}", 200, true},
        {"bad entries",
         R"({"data":[{"user":{"id":"1002","name":"Bo"},"score":40},
                     {"user":{"id":"../x","name":"Evil"},"score":5},
                     {"user":{"name":"No id"},"score":5},
                     {"score":5},
                     "text",
                     {"user":{"id":"1005","name":7},"score":"12"},
                     {"user":{"id":1006,"name":"Number id"},"score":3}]})",
         200, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh game for each case, so the scripted answer, the listener's count and the last
        // event belong to this case alone.
        SocialHarness h;
        auto& app = loggedIn(h);
        h.graph.answer("GET", scoresPath(app), c.body, c.status);
        Heard heard;
        FbParams p;
        p.id = "betweener";
        p.listener = heard.listener();
        fbHelper::getFriendScores(app, p);
        h.settle();
        ASSERT_EQ(heard.size(), 1u);
        if (c.failed) {
            // Compares the whole object: a failed request hands on `isError` and nothing else, so
            // a listener must look for it before reading `data`.
            EXPECT_EQ(heard.last(), json({{"isError", true}}));
            EXPECT_EQ(h.fbEvents().back(), "getScores_notfriends_betweener");
        } else {
            const json& data = heard.last()["data"];
            // Two of the seven entries survive, still in the server's order.
            ASSERT_EQ(data.size(), 2u);
            EXPECT_EQ(data[0]["user"]["id"], "1002");
            // This id was sent as the number 1006 and comes out as text, so later code can treat
            // ids as strings.
            EXPECT_EQ(data[1]["user"]["id"], "1006");
        }
        // Still logged in: a bad answer changes nothing else.
        EXPECT_TRUE(app.logged);
    }
}

TEST(FbScores, AnEmptyListIsHandedOnAtOnceAndARefusedLoginReportsAnError) {
    SocialHarness h;
    auto& app = h.launch();
    h.graph.answer("GET", scoresPath(app), R"({"data":[]})");
    Heard heard;
    FbParams p;
    // Pictures are asked for although the list is empty, so the answer must not wait for a
    // download that will never finish.
    p.downloadFriendPictures = true;
    p.listener = heard.listener();

    // Nobody logged in: the network's screen, cancelled.
    fbHelper::getFriendScores(app, p);
    h.settle();
    h.answerPanel(false);
    EXPECT_EQ(h.toast(), h.toastText("fb_loginFailed"));
    // The refusal itself answers the listener, so a caller is not left waiting after the player
    // cancels.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard.last(), json({{"isError", true}}));

    // Accepted this time: the internal login, then the scores (asked for twice in the events).
    fbHelper::getFriendScores(app, p);
    h.settle();
    h.answerPanel(true);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard.last()["data"], json::array());
    // Only the accepted attempt reached the server; the cancelled one stopped at the login.
    EXPECT_EQ(h.graph.count("GET", scoresPath(app)), 1);
    int asked = 0;
    for (const auto& e : h.fbEvents()) asked += e == "getScores_general";
    // The cancelled attempt adds one event and the accepted one two, before and after its login: 1
    // + 2 = 3. With no id in the parameters the event ends in `general`.
    EXPECT_EQ(asked, 3);
    EXPECT_TRUE(app.logged);
    EXPECT_TRUE(app.db.isUnlocked("fb_loggedin"));
}

TEST(FbScores, AScorePostEarlyInARunLogsInQuietlyAndPostsOnce) {
    SocialHarness h;
    auto& first = loggedIn(h);
    first.db.unlock("fbsplash_shown");
    auto& app = h.restartGame();  // the stored session and flag, nobody logged in yet
    // Without this the test could pass on a session that was already logged in and never try the
    // quiet login.
    ASSERT_FALSE(app.logged);

    Heard heard;
    FbParams p;
    p.score = 12;
    p.listener = heard.listener();
    fbHelper::postScore(app, p);
    h.settle();
    // No panel is open, so the login was made from the stored session without asking the player.
    EXPECT_EQ(h.panelKind(), "");
    const auto posts = h.graph.seen("POST", "/1001/scores");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].param("score"), "12");
    // The app token goes in the header, never in the form.
    EXPECT_EQ(posts[0].auth, "Bearer " + app.options.fbAppToken);
    EXPECT_EQ(posts[0].param("access_token"), "");
    ASSERT_EQ(heard.size(), 1u);
    // The form carries the score as text, but the listener gets the number 12 back; JSON
    // comparison tells the two apart.
    EXPECT_EQ(heard.last(), json({{"success", true}, {"scorePosted", 12}}));
    EXPECT_EQ(h.toast(), "");  // the score post shows nothing

    // Anything but the network's plain answer is a failure, reported as `error`.
    for (const auto& [body, status] : std::vector<std::pair<std::string, int>>{
             {R"({"success":true})", 200}, {R"({"error":{"message":"no"}})", 403}, {"", 502}}) {
        SCOPED_TRACE(body);
        // The first of these has status 200 and says success, yet still counts as a failure, so
        // the body is checked as well as the status. Note the key: `error` here, while fetching
        // scores reports `isError`.
        h.graph.answer("POST", "/1001/scores", body, status);
        fbHelper::postScore(app, p);
        h.settle();
        EXPECT_EQ(heard.last(), json({{"error", true}}));
    }
}

TEST(FbScores, AWinPostsTheNextRiddleNumberWhileLoggedIn) {
    SocialHarness h;
    auto& app = loggedIn(h);
    app.db.unlock("fb_showedbetweenscreen");
    // Read before playing, because solving moves the game on. The post carries this number plus
    // one, so a win on riddle 7 would send 8.
    const long long number = h.riddleNumber();
    h.pressPlay();
    h.solve();
    h.settle();
    const auto posts = h.graph.seen("POST", "/1001/scores");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].param("score"), std::to_string(number + 1));
}

}  // namespace
}  // namespace riddle::test

namespace riddle::test {
namespace {

// The friends' list without scores: pictures named by each entry's own id, no mark.
TEST(FbFriends, TheFriendsListFetchesPicturesByTheEntriesOwnIds) {
    SocialHarness h;
    auto& app = h.launch();
    app.hooks.fbLoginWithListener("t", {});
    h.settle();
    h.answerPanel(true);
    // Here the id sits at the top of each entry, not under `user` as in the scores, so the picture
    // code has to find it in both places.
    h.graph.answer("GET", "/me/friends", R"({"data":[{"id":"1002","name":"Bo"},{"id":"1001","name":"Me"}]})");
    h.graph.answer("GET", "/1002/picture", aPicture(), 200, "image/png");
    Heard heard;
    FbParams p;
    p.downloadFriendPictures = true;
    p.listener = heard.listener();
    fbHelper::getFriends(app, p);
    h.settle();
    ASSERT_EQ(heard.size(), 1u);
    // The entries come through unchanged, with no mark on 1001 even though that is the player. No
    // picture is scripted for 1001, and the list still arrives.
    EXPECT_EQ(heard.last()["data"], json::parse(R"([{"id":"1002","name":"Bo"},{"id":"1001","name":"Me"}])"));
    EXPECT_TRUE(std::filesystem::exists(h.picturePath("1002")));

    // An answer that does not decode gives nothing at all.
    h.graph.answer("GET", "/me/friends", "{broken", 200, "text/plain");
    fbHelper::getFriends(app, p);
    h.settle();
    // Unlike the scores, where a broken answer gives `isError`, the listener is not called at all
    // here; a caller must not rely on hearing back.
    EXPECT_EQ(heard.size(), 1u);
}

}  // namespace
}  // namespace riddle::test
