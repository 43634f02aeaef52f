/*
 * Checks how a bonus action turns into coins. A call of getBonusHints, or a tap on a menu row,
 * opens a link or runs a hook; the payment then sets the flag "bonus_" plus the action's name and
 * raises the balance. Links and the rating pay within that call, while posts, invites, tweets and
 * videos pay from a callback that the tests fire by hand. Tests let a second pass before they
 * judge a balance or a sound, since part of a payment's effect comes late.
 */
#include <gtest/gtest.h>

#include "bonus_fixture.h"
#include "engine/storage/storage.h"
#include "game/main_bonus.h"

namespace riddle::test {
namespace {

using nlohmann::json;
using Strings = std::vector<std::string>;

// Counts the entries with this name in the app's list of played sounds, so a sound played twice
// counts as two.
int soundsNamed(const App& app, const std::string& name) {
    int n = 0;
    for (const auto& s : app.playedSounds) n += s.name == name;
    return n;
}

TEST(BonusActions, LinksAndTheRatingPayAtOnceWithTheCoinsASecondLater) {
    // The expected URLs are a function of the options because the links are known only once the
    // case's own game has launched.
    struct Case {
        std::string action;
        std::function<Strings(const Options&)> urls;  // asked of the URL opener, in order
        int amount;
    };
    // Of the two numbered links, url1 has its address in the served file, while url3 has none
    // there and opens tryNewAppLink instead; both pay 25. An empty list means that the action
    // opens no URL.
    const std::vector<Case> cases = {
        {"downloadapp", [](const Options& o) { return Strings{o.tryNewAppLink}; }, 10},
        {"moreapps", [](const Options& o) { return Strings{o.moreAppsLink}; }, 5},
        {"twitterfollow", [](const Options& o) { return Strings{o.twitterFollowLink}; }, 5},
        {"newsletter", [](const Options& o) { return Strings{o.newsLetterLink}; }, 5},
        // The other app's address is refused on this machine; its web page opens instead.
        {"instagramfollow",
         [](const Options& o) {
             return Strings{"instagram://user?username=" + o.instagramUsername, o.instagramFollowLink};
         },
         5},
        {"fblike",
         [](const Options& o) {
             return Strings{"fb://profile/" + o.fbPageId, o.fbLikeLink};
         },
         5},
        {"url1", [](const Options&) { return Strings{"https://one.example/k71"}; }, 25},
        {"url3", [](const Options& o) { return Strings{o.tryNewAppLink}; }, 25},
        {"rate", [](const Options&) { return Strings{}; }, 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        // A harness for each case keeps the flags and coins of one action out of the next.
        BonusGameHarness h;
        h.server.put("/xtra_ios.txt", json{{"bonusActions", {"url1"}},
                                           {"bonusActionsLinks_en", {{"url1", "https://one.example/k71"}}}}
                                          .dump());
        App& app = h.launch();
        const long long before = app.db.getCoins();
        // URLs opened before the action are skipped by this offset, so only the action's own are
        // compared.
        const auto urlsBefore = h.urls().size();

        getBonusHints(app, c.action, "hintmenu", nullptr);
        EXPECT_TRUE(app.db.isUnlocked("bonus_" + c.action));
        EXPECT_EQ(Strings(h.urls().begin() + long(urlsBefore), h.urls().end()), c.urls(app.options));
        // The named log holds paid actions. The log read without a name holds the actions asked
        // for, and it also grows when nothing is paid.
        EXPECT_EQ(h.bonusEvents("bonushints_unlocked"), Strings{c.action});
        EXPECT_EQ(h.bonusEvents(), Strings{c.action});
        if (c.action == "rate") {
            EXPECT_EQ(h.opened, Strings{"rateTheApp hintmenu"});
        }

        // The coins are stored with the flag; the sound and the toast follow a second later.
        EXPECT_EQ(app.db.getCoins(), before + c.amount);
        {  // on disk already, as a second reader (a restart after a kill) sees it
            // A second Storage on the same folder reads the disk and not the running game's
            // memory. The coins lie in the box "snd" under a derived key and in encoded form,
            // hence keyName and decode.
            engine::Storage disk(engine::Storage::defaultPath(h.documents));
            EXPECT_EQ(hidden::decode(disk.box("snd").retrieve(*app.db.keyName("coins"))).value,
                      before + c.amount);
        }
        // After 999 ms there is still no sound; the next millisecond plays it. The balance must
        // not move again at that moment, or the amount would have been added twice.
        h.advance(999);
        EXPECT_EQ(soundsNamed(app, "ka_ching"), 0);
        h.advance(1);
        EXPECT_EQ(app.db.getCoins(), before + c.amount);
        EXPECT_EQ(soundsNamed(app, "ka_ching"), 1);
    }
}

TEST(BonusActions, AStatusPostPaysOnlyWhenItSucceeds) {
    BonusGameHarness h;
    App& app = h.launch();
    const long long before = app.db.getCoins();
    h.openMenu();
    h.tapRow("facebook");
    ASSERT_EQ(h.opened.size(), 1u);
    // The harness records the hook's name, a space and the JSON passed to it, so cutting off the
    // name leaves text that parses.
    const json post = json::parse(h.opened[0].substr(std::string("postMessage ").size()));
    EXPECT_EQ(post["showUI"], false);
    EXPECT_EQ(post["id"], "bonuscoinsstatus");
    EXPECT_EQ(post["linkURL"], app.options.fbUrl + "/en");
    EXPECT_EQ(post["message"], replaceMessage(app, app.lang.get("fb_between_share_fbcaption")));

    // Failures (also odd answers) pay nothing and leave the row tappable.
    auto* row = h.row("facebook");
    // Success counts only as the boolean true: an error, the text "true" and a bare string all
    // fail. The row is locked by hand before each answer to prove that the failure itself releases
    // it.
    for (const json& failure : {json{{"isError", true}}, json{{"success", "true"}}, json("success")}) {
        row->canBeClicked = false;
        h.postListener(failure);
        EXPECT_TRUE(row->canBeClicked);
    }
    // A full second passes before the balance is read, so a late payment would show up too.
    h.advance(1000);
    EXPECT_EQ(app.db.getCoins(), before);
    EXPECT_FALSE(app.db.isUnlocked("bonus_facebook"));
    EXPECT_DOUBLE_EQ(row->alpha, 1);

    h.postListener(json{{"success", true}, {"id", "1_2"}});
    EXPECT_TRUE(app.db.isUnlocked("bonus_facebook"));
    // The open row dims to 0.4 with the payment itself, without the menu being built again.
    EXPECT_DOUBLE_EQ(row->alpha, 0.4);
    h.advance(1000);
    EXPECT_EQ(app.db.getCoins(), before + 25);
}

TEST(BonusActions, AnInviteDialogPaysOnceHoweverOftenItSucceeds) {
    BonusGameHarness h;
    App& app = h.launch();
    const long long before = app.db.getCoins();
    getBonusHints(app, "fbinvite", "hintmenu", nullptr);
    ASSERT_EQ(h.opened.size(), 1u);
    const json params = json::parse(h.opened[0].substr(std::string("openFeedDialog ").size()));
    EXPECT_EQ(params["id"], "bonuscoins");
    EXPECT_EQ(params["message"], replaceMessage(app, app.lang.get("fb_invitemessage")));
    EXPECT_EQ(params["linkURL"], app.options.fbUrl + "/en");

    h.inviteListener(json{{"isError", true}});
    h.advance(1000);
    EXPECT_EQ(app.db.getCoins(), before);
    // Two successes from one dialog bring 75 coins, not 150, and a single unlock event. The
    // failure before them did not use up the action.
    h.inviteListener(json{{"success", true}});
    h.inviteListener(json{{"success", true}});
    h.advance(1000);
    EXPECT_EQ(app.db.getCoins(), before + 75);
    EXPECT_EQ(h.bonusEvents("bonushints_unlocked"), Strings{"fbinvite"});
}

TEST(BonusActions, ComposersAndTheVideoPayFromTheirCompletion) {
    BonusGameHarness h;
    App& app = h.launch();
    long long coins = app.db.getCoins();
    // Gives the coins gained since the previous call and moves the baseline on, so each step below
    // is judged alone. It waits a second first to let a delayed payment arrive.
    auto credited = [&] {
        h.advance(1000);
        const long long gained = app.db.getCoins() - coins;
        coins = app.db.getCoins();
        return gained;
    };

    getBonusHints(app, "twitter", "hintmenu", nullptr);
    EXPECT_EQ(h.opened.back(), "postToTwitter " + replaceMessage(app, app.lang.get("share_twitter")));
    EXPECT_EQ(credited(), 0);  // cancelled or not finished yet
    h.tweetDone();
    EXPECT_EQ(credited(), 25);

    // The SMS pays as soon as the composer opens, sent or not; without a composer it does not.
    h.smsAvailable = false;
    getBonusHints(app, "sms", "hintmenu", nullptr);
    EXPECT_EQ(credited(), 0);
    EXPECT_FALSE(app.db.isUnlocked("bonus_sms"));
    h.smsAvailable = true;
    // The failed attempt set no flag, so the same action can be tried again and now pays its 5
    // coins.
    getBonusHints(app, "sms", "hintmenu", nullptr);
    EXPECT_EQ(h.opened.back(), "postSMS " + replaceMessage(app, app.lang.get("share_sms_twolinks")));
    EXPECT_EQ(credited(), 5);

    getBonusHints(app, "vungle", "hintmenu", nullptr);
    // Asking for the video pays nothing yet. The coins hang on vungleCallbackFunc, which the
    // action sets and the test calls in place of a video's end.
    EXPECT_EQ(h.videos, 1);
    EXPECT_EQ(credited(), 0);
    ASSERT_TRUE(app.options.vungleCallbackFunc);
    app.options.vungleCallbackFunc(json::object());
    EXPECT_EQ(credited(), 5);
    // It stays set: another video ending before anything replaces it pays again.
    app.options.vungleCallbackFunc(json::object());
    EXPECT_EQ(credited(), 5);

    // The name sms stands here twice because the attempt without a composer is logged as well. The
    // name vungle stands once although it paid twice, since the second callback came without a new
    // request.
    EXPECT_EQ(h.bonusEvents(), (Strings{"twitter", "sms", "sms", "vungle"}));
}

TEST(BonusActions, WithoutTheSocialNetworkOrComposersNothingIsPaid) {
    BonusGameHarness h;
    App& app = h.launch();
    auto& hk = app.hooks;
    // With these hooks empty the actions have nothing to call, and they must end without a crash,
    // a flag or coins.
    hk.postMessage = nullptr;
    hk.openFeedDialog = nullptr;
    hk.postToTwitter = nullptr;
    hk.postSMS = nullptr;
    hk.triggerVungle = nullptr;
    const long long before = app.db.getCoins();
    for (const char* action : {"facebook", "fbinvite", "twitter", "sms", "vungle"})
        getBonusHints(app, action, "x", nullptr);
    h.advance(1000);
    EXPECT_EQ(app.db.getCoins(), before);
    EXPECT_TRUE(h.bonusEvents("bonushints_unlocked").empty());
    // All five requests are logged though none was paid, so this log cannot serve as a list of
    // payments.
    EXPECT_EQ(h.bonusEvents().size(), 5u);
    // Without the rating module the store's rating page opens.
    hk.rateTheApp = nullptr;
    getBonusHints(app, "rate", "x", nullptr);
    EXPECT_EQ(h.urls().back(), app.options.rateLink);
}

TEST(BonusActions, EveryPaymentTakesTheBadgeOffTheFreeCoinsButton) {
    BonusGameHarness h;
    h.server.put("/xtra_ios.txt", json{{"date", 1}, {"bonusActions", {"moreapps"}}}.dump());
    App& app = h.launch();
    // The served file lists one action, yet the badge says 6: at a first download the count is of
    // the built-in list, which was in force until then.
    ASSERT_EQ(app.options.bonusActionsAvailable, 6);
    h.pressPlay();
    auto* q = h.question();
    ASSERT_TRUE(q && q->hg && q->hg->pingCircle);
    EXPECT_EQ(q->hg->pingCircle->txt->text(), "6");

    h.openMenu("gamescreen_free");
    h.tapRow("moreapps");
    // The optional becomes empty; it does not drop from 6 to 5. One payment clears the whole
    // badge.
    EXPECT_FALSE(app.options.bonusActionsAvailable);
    EXPECT_FALSE(engine::exists(app.options.bonusActionsAvailableCircle));
    EXPECT_FALSE(q->hg->pingCircle->exists());
}

TEST(BonusActions, AnActionPaysOnceUntilTheFileResetsIt) {
    BonusGameHarness h;
    App& app = h.launch();
    const long long start = app.db.getCoins();

    h.openMenu();
    h.tapRow("newsletter");
    // A menu built within the second before the credit already shows the row as earned.
    h.closeMenu();
    h.openMenu();
    EXPECT_TRUE(h.row("newsletter")->shouldHide);
    h.tapRow("newsletter");
    h.advance(1000);
    // The sum is 5 and not 10, because the tap on the row already earned pays nothing.
    EXPECT_EQ(app.db.getCoins(), start + 5);
    EXPECT_EQ(h.bonusEvents("bonushints_unlocked"), Strings{"newsletter"});

    // A new file that resets it: the next opening offers it again, and it pays again.
    json f = {{"date", 2}, {"bonusActions", app.options.bonusActions}, {"resetBonusActions", {"newsletter"}}};
    h.server.put("/xtra_ios.txt", f.dump());
    // Checks must lie more than 10 s apart, so 11 is the smallest whole step that lets the resume
    // download again.
    h.clock += 11;
    app.runtime.dispatchEvent(engine::Event{"system", "applicationResume"});
    h.settle(app);
    EXPECT_FALSE(app.db.isUnlocked("bonus_newsletter"));
    EXPECT_TRUE(h.row("newsletter")->shouldHide) << "the open menu is not rebuilt";
    h.closeMenu();
    h.openMenu();
    EXPECT_FALSE(h.row("newsletter")->shouldHide);
    h.tapRow("newsletter");
    h.advance(1000);
    EXPECT_EQ(app.db.getCoins(), start + 10);
}

TEST(BonusActions, ANameTheTablesDoNotKnowIsALinkActionThatPaysOnceAcrossRestarts) {
    BonusGameHarness h;
    h.server.put("/xtra_ios.txt", json{{"bonusActions", {"blog", "url7", "fbinvite"}},
                                       {"bonusActionsValues", {{"blog", 12}}},
                                       {"bonusActionsLinks_en", {{"blog", "https://blog.example/"}}}}
                                      .dump());
    App& app = h.launch();
    const long long start = app.db.getCoins();
    h.openMenu();
    h.tapRow("blog");
    h.tapRow("url7");
    // The file has a link for blog, which is opened; url7 has none there and falls back to
    // tryNewAppLink.
    EXPECT_EQ(Strings(h.urls().end() - 2, h.urls().end()),
              (Strings{"https://blog.example/", app.options.tryNewAppLink}));
    h.advance(1000);
    // The file sets 12 for blog. It gives url7 no amount, so that one pays 5.
    EXPECT_EQ(app.db.getCoins(), start + 12 + 5);
    EXPECT_TRUE(app.db.isUnlocked("bonus_blog"));
    EXPECT_TRUE(app.db.isUnlocked("bonus_url7"));
    EXPECT_FALSE(app.db.isUnlocked("bonus_url8"));

    // The flags keep opaque keys and proof values of their own, so a new start shows both earned.
    const auto key = app.db.keyName("bonus_blog");
    ASSERT_TRUE(key);
    EXPECT_EQ(key->size(), 20u);
    EXPECT_NE(key, app.db.keyName("bonus_url7"));
    EXPECT_EQ(app.db.proofValue("bonus_blog")->size(), 180u);
    // Unlocking stores the proof value under the key, and both are derived from the flag's name.
    // The key must not show that name in readable form.
    EXPECT_EQ(app.db.retrieve(*key), app.db.proofValue("bonus_blog"));
    EXPECT_EQ(key->find("blog"), std::string::npos);
    h.closeMenu();
    App& again = h.launch();
    // The key has to come out the same after a restart. If it changed, the stored flag would not
    // be found and the action could pay a second time.
    EXPECT_EQ(again.db.keyName("bonus_blog"), key);
    h.openMenu();
    EXPECT_TRUE(h.row("blog")->shouldHide);
    EXPECT_TRUE(h.row("url7")->shouldHide);
    EXPECT_FALSE(h.row("fbinvite")->shouldHide);
}

TEST(BonusActions, ANameThatIsNotPlainGetsNoFlag) {
    BonusGameHarness h;
    App& app = h.launch();
    // Each entry breaks the rule for plain names in one way: empty, a capital, a hyphen, a space,
    // a letter outside ASCII, a path, and 41 characters. The limit itself, 40, is still accepted
    // below.
    const std::vector<std::string> refused = {
        "", "Blog", "a-b", "a b", "caf\xc3\xa9", "../x", std::string(41, 'a')};
    for (const auto& name : refused) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(app.db.keyName("bonus_" + name));
        EXPECT_FALSE(app.db.proofValue("bonus_" + name));
        // Unlocking a refused name must do nothing, since there is no key to store a flag under.
        app.db.unlock("bonus_" + name);
        EXPECT_FALSE(app.db.isUnlocked("bonus_" + name));
    }
    EXPECT_TRUE(app.db.keyName("bonus_" + std::string(40, 'a')));
    // Only bonus flags are derived: other unknown items stay without a key.
    EXPECT_FALSE(app.db.keyName("blog"));
    EXPECT_FALSE(app.db.keyName("score_xx"));
}

TEST(BonusActions, ShowBuyMenuOpensTheHintsMenuFromTheGamesScreens) {
    BonusGameHarness h;
    App& app = h.launch();
    // The main menu's shop button.
    ASSERT_TRUE(h.menuButton("shop"));
    h.tap(*h.menuButton("shop"));
    h.advance(500);
    ASSERT_TRUE(h.hintsMenu());
    EXPECT_EQ(h.hintsMenu()->source, "mainmenubutton");
    h.closeMenu();

    // A bomb without the coins for it.
    h.pressPlay();
    // Leaves exactly 10 coins whatever the balance was: with 500 the change is -500 + 10 = -490.
    app.db.changeCoins(-app.db.getCoins() + 10, true);
    auto* q = h.question();
    ASSERT_TRUE(q);
    h.tap(*q->hg->hintButtons.at("bomb"));
    ASSERT_TRUE(h.hintsMenu());
    EXPECT_EQ(h.hintsMenu()->source, "bombhint");
    // The hint that could not be afforded took nothing from the balance.
    EXPECT_EQ(app.db.getCoins(), 10);
}

}  // namespace
}  // namespace riddle::test
