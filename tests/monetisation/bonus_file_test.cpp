/*
 * Checks how the list of bonus actions is downloaded, cached and read. After a launch or a resume
 * the game fetches the file from a test server, compares it with the copy in bc.cfg, stores it if
 * it is usable and its date differs, and then sets up the list from the cache. Storing also resets
 * flags and sets the badge. A log of event names shows which path was taken and in what order. The
 * first check runs within 500 ms of the launch, so tests change flags or the server before they
 * advance the time.
 */
#include <gtest/gtest.h>

#include "bonus_fixture.h"

namespace riddle::test {
namespace {

using nlohmann::json;
using Events = std::vector<std::string>;

// The order counts, because the tests compare this as a whole list with the one in force when no
// file is.
const std::vector<std::string> kBuiltInIos = {"fbinvite", "facebook", "newsletter",
                                              "twitter",  "vungle",   "fblike"};

// Gives the compact text that is served or cached. The keys of an object come out sorted, so a
// test that needs other spacing or order has to build its text by hand.
std::string file(json j) {
    return j.dump();
}

TEST(BonusFile, ABadOrMissingDownloadLeavesTheLastGoodFileInForce) {
    const std::string good = file({{"date", "g"}, {"bonusActions", {"facebook", "url1"}}});
    struct Case {
        const char* what;
        std::function<void(BonusFileHarness&)> serve;
        Events events;  // up to the set-up from the cache
    };
    // A download fails in three ways: nothing usable arrives, which includes a 500 answer and an
    // oversized body; it parses but has no proper bonusActions list; or it does not parse. Each
    // way then turns to the cache.
    const Events offline = {"rechecking", "offlinefile"};
    const Events refused = {"rechecking", "onlinefile", "error_noCorrectNewFile", "offlinefile"};
    const Events unreadable = {"rechecking", "onlinefile", "jsonparserror", "error_noCorrectNewFile",
                               "offlinefile"};
    const std::vector<Case> cases = {
        {"no file on the server", [](BonusFileHarness&) {}, offline},
        {"server down",
         [](BonusFileHarness& h) {
             h.app->options.contentServer = "http://127.0.0.1:" + std::to_string(closedPort()) + "/";
         },
         offline},
        {"an error page that is valid JSON",
         [](BonusFileHarness& h) {
             h.server.put(h.fileName(), file({{"bonusActions", {"sms"}}}), 500);
         },
         offline},
        {"too large",
         [](BonusFileHarness& h) {
             // The JSON itself is valid; 300 KiB of padding makes it too large, and it then counts
             // as no download at all.
             h.server.put(h.fileName(),
                          file({{"bonusActions", {"sms"}}, {"pad", std::string(300 * 1024, 'x')}}));
         },
         offline},
        {"not JSON", [](BonusFileHarness& h) { h.server.put(h.fileName(), "<html>gateway</html>"); },
         unreadable},
        {"nested too deep",
         [](BonusFileHarness& h) {
             // Forty nested lists are valid JSON, but the game limits the depth and treats this
             // like text that does not parse.
             h.server.put(h.fileName(), R"({"bonusActions":["sms"],"x":)" + std::string(40, '[') +
                                            std::string(40, ']') + "}");
         },
         unreadable},
        {"only a product-and-language list",
         [](BonusFileHarness& h) {
             // The general bonusActions list is required even if a more specific one is present.
             h.server.put(h.fileName(), file({{"bonusActions_k71_en", {"sms"}}}));
         },
         refused},
        {"bonusActions not a list",
         [](BonusFileHarness& h) {
             h.server.put(h.fileName(), file({{"bonusActions", "sms"}}));
         },
         refused},
        {"a list, not an object", [](BonusFileHarness& h) { h.server.put(h.fileName(), R"(["sms"])"); },
         refused},
    };
    for (const auto& c : cases) {
        for (bool cached : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (cached ? ", with a cache" : ", first launch"));
            BonusFileHarness h;
            if (cached) writeAll(h.documents / "bc.cfg", good);
            h.launch();
            // The case is set up between the launch and the check, because one of them changes the
            // app's options, which exist only after the launch.
            c.serve(h);
            h.app->runtime.advance(500);
            h.settle(*h.app);
            App& app = *h.app;

            // All cases share their events up to the cache. With a good cache one more follows,
            // without one the log ends there.
            Events want = c.events;
            if (cached) want.push_back("loadedCorrectly");
            EXPECT_EQ(h.events(), want);
            // The time of the check is stored even when the download fails, so a failure does not
            // lead to an immediate retry.
            EXPECT_EQ(h.file("s.cfg").find("laststartxcns=1700000000") != std::string::npos, true);
            EXPECT_FALSE(app.options.bonusActionsAvailable);
            if (cached) {
                // A failed download must leave the cache as it was, byte for byte, and its list in
                // force.
                EXPECT_EQ(h.file("bc.cfg"), good);
                EXPECT_EQ(bonusActionsInForce(app), (std::vector<std::string>{"facebook", "url1"}));
            } else {
                EXPECT_FALSE(h.hasFile("bc.cfg"));
                EXPECT_TRUE(app.bonusCoinsOnline.empty());
                EXPECT_EQ(bonusActionsInForce(app), kBuiltInIos);
            }
        }
    }
}

TEST(BonusFile, AFirstDownloadIsStoredByteForByteAndSetsTheBadge) {
    struct Case {
        const char* what;
        json extra;
        std::vector<std::string> earned;
        // Empty means that the badge stays unset, which is not the same as a count of 0.
        std::optional<int> badge;
    };
    // A given iconInfo replaces the count, as a number or as text. One that is no number leaves
    // the badge unset and does not fall back to 6. With dontUpdateIconInfo true, even a good
    // iconInfo is ignored.
    const std::vector<Case> cases = {
        // The count is of the built-in list, since no file was in force yet.
        {"nothing earned", json::object(), {}, 6},
        {"two earned", json::object(), {"facebook", "vungle"}, 4},
        {"all earned", json::object(), kBuiltInIos, 0},
        {"iconInfo", {{"iconInfo", 3}}, {}, 3},
        {"iconInfo as text", {{"iconInfo", "2"}}, {}, 2},
        {"iconInfo that is no number", {{"iconInfo", "NEW"}}, {}, std::nullopt},
        {"dontUpdateIconInfo", {{"dontUpdateIconInfo", true}, {"iconInfo", 3}}, {}, std::nullopt},
        {"dontUpdateIconInfo false", {{"dontUpdateIconInfo", false}, {"iconInfo", 3}}, {}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BonusFileHarness h;
        json f = {{"date", 1}, {"bonusActions", {"sms", "url2", "url3"}}};
        f.update(c.extra);
        // Spacing and key order as the server has them, kept in the cache.
        const std::string raw = "{ \"bonusActions\" : [\"sms\",\"url2\",\"url3\"],\n" + f.dump().substr(1);
        h.server.put("/xtra_ios.txt", raw);
        h.launch();
        // The flags must be set before the check, because the count is made when the file is
        // stored: 6 built-in actions less 2 earned gives 4.
        for (const auto& name : c.earned) h.app->db.unlock("bonus_" + name);
        h.app->runtime.advance(500);
        h.settle(*h.app);

        EXPECT_EQ(h.events(), (Events{"rechecking", "onlinefile", "noFileGetNewOne", "loadedCorrectly"}));
        EXPECT_EQ(h.file("bc.cfg"), raw);
        EXPECT_EQ(h.app->options.bonusActionsAvailable, c.badge);
        EXPECT_EQ(bonusActionsInForce(*h.app), (std::vector<std::string>{"sms", "url2", "url3"}));
        EXPECT_EQ(h.server.hits("/xtra_ios.txt"), 1);
    }
}

TEST(BonusFile, ChecksAreTenSecondsApartStrictlyAndAcrossLaunches) {
    BonusFileHarness h;
    h.server.put("/xtra_ios.txt", file({{"date", 1}, {"bonusActions", {"sms"}}}));
    h.launchAndCheck();
    ASSERT_EQ(h.server.hits("/xtra_ios.txt"), 1);
    ASSERT_EQ(h.app->options.bonusActionsAvailable, 6);

    // A restart 10 s later (not more) only sets up the cache, and the badge stays unset.
    h.clock += 10;
    h.restart();
    h.app->runtime.advance(500);
    h.settle(*h.app);
    EXPECT_EQ(h.server.hits("/xtra_ios.txt"), 1);
    EXPECT_EQ(h.events(), (Events{"notrechecking", "offlinefile", "loadedCorrectly"}));
    EXPECT_FALSE(h.app->options.bonusActionsAvailable);
    EXPECT_EQ(bonusActionsInForce(*h.app), std::vector<std::string>{"sms"});

    // Every resume checks again once the 10 s have passed.
    h.resume();
    EXPECT_EQ(h.server.hits("/xtra_ios.txt"), 1);
    // This makes 11 s since the first check. The check skipped at 10 s must not have renewed the
    // stamp, or only 1 s would have passed here.
    h.clock += 1;
    h.resume();
    EXPECT_EQ(h.server.hits("/xtra_ios.txt"), 2);
    EXPECT_EQ(h.events().back(), "loadedCorrectly");
    EXPECT_NE(h.file("s.cfg").find("laststartxcns=1700000011"), std::string::npos);

    // A stamp from the future (the clock was set back since) does not block checks.
    h.app->propertyBag.setProperty("laststartxcns", 1900000000);
    h.clock += 1;
    h.resume();
    EXPECT_EQ(h.server.hits("/xtra_ios.txt"), 3);
}

TEST(BonusFile, TheKillSwitchStopsTheCheckForTheWholeRun) {
    BonusFileHarness h;
    // Both files have to be in place before the launch. The old stamp is far enough back that only
    // the switch can stop the check.
    writeAll(h.documents / "s.cfg", "xcns=false\nlaststartxcns=1600000000\n");
    writeAll(h.documents / "bc.cfg", file({{"bonusActions", {"sms"}}}));
    h.server.put("/xtra_ios.txt", file({{"bonusActions", {"sms"}}}));
    h.launchAndCheck();
    h.clock += 100;
    h.resume();

    EXPECT_EQ(h.server.hits("/xtra_ios.txt"), 0);
    EXPECT_TRUE(h.events().empty());
    // The switch also keeps the cache from being set up: the list in bc.cfg is ignored and the
    // built-in one stays in force.
    EXPECT_TRUE(h.app->bonusCoinsOnline.empty());
    EXPECT_EQ(bonusActionsInForce(*h.app), kBuiltInIos);
    // The old stamp is overwritten with 0, and the resume 100 s later does not put a time there
    // either.
    EXPECT_NE(h.file("s.cfg").find("laststartxcns=0\n"), std::string::npos);
}

TEST(BonusFile, ANewFileIsStoredOnlyWhenItsDateDiffers) {
    struct Case {
        const char* what;
        json oldDate, newDate;  // null: no date at all
        bool stored;
    };
    // A date is any JSON value and is compared for equality including its type, not for which is
    // later. Two files without a date count as the same, so an undated cache is not replaced by
    // another undated file.
    const std::vector<Case> cases = {
        {"the number 5 and the text \"5\"", 5, "5", true},
        {"two texts", "a", "b", true},
        {"one without a date", "a", nullptr, true},
        {"equal numbers", 5, 5, false},
        {"equal texts", "5", "5", false},
        {"equal lists", json::array({1, 2}), json::array({1, 2}), false},
        {"neither has one", nullptr, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BonusFileHarness h;
        json old = {{"bonusActions", {"sms"}}};
        if (!c.oldDate.is_null()) old["date"] = c.oldDate;
        // Each effect of storing leaves its own mark: another list, a reset of facebook and a
        // badge of 7.
        json fresh = {{"bonusActions", {"facebook"}}, {"resetBonusActions", {"facebook"}}, {"iconInfo", 7}};
        if (!c.newDate.is_null()) fresh["date"] = c.newDate;
        writeAll(h.documents / "bc.cfg", old.dump());
        h.server.put("/xtra_ios.txt", fresh.dump());
        h.launch();
        // Set before the check, so that the reset has a flag to take away.
        h.app->db.unlock("bonus_facebook");
        h.app->runtime.advance(500);
        h.settle(*h.app);

        // The verdict on the dates comes third, after rechecking and onlinefile.
        EXPECT_EQ(h.events()[2], c.stored ? "notSameValueInFiles" : "sameValues");
        EXPECT_EQ(h.events().back(), "loadedCorrectly");
        EXPECT_EQ(h.file("bc.cfg"), c.stored ? fresh.dump() : old.dump());
        // The resets and the badge come only with a stored file.
        EXPECT_EQ(h.app->db.isUnlocked("bonus_facebook"), !c.stored);
        EXPECT_EQ(h.app->options.bonusActionsAvailable, c.stored ? std::optional<int>(7) : std::nullopt);
        EXPECT_EQ(bonusActionsInForce(*h.app), std::vector<std::string>{c.stored ? "facebook" : "sms"});
    }
}

TEST(BonusFile, StoringResetsFlagsThenCountsTheListInForceBeforeTheNewFile) {
    BonusFileHarness h;
    h.server.put("/xtra_ios.txt", file({{"date", 1}, {"bonusActions", {"sms", "rate"}}}));
    h.launchAndCheck();
    ASSERT_EQ(bonusActionsInForce(*h.app), (std::vector<std::string>{"sms", "rate"}));
    h.app->db.unlock("bonus_sms");
    h.app->db.unlock("bonus_rate");

    // The count is of the old file's list (sms, rate, both earned), after the reset of rate;
    // an entry listed twice counts twice.
    h.server.put("/xtra_ios.txt", file({{"date", 2},
                                        {"bonusActions", {"facebook", "fbinvite", "twitter", "vungle"}},
                                        {"resetBonusActions", {"rate", "nosuchaction"}}}));
    h.clock += 11;
    h.resume();
    // After the reset rate is open again and sms is still earned, which gives 1. Counting before
    // the reset would give 0, and counting the new file's list would give 4.
    EXPECT_EQ(h.app->options.bonusActionsAvailable, 1);
    // The unknown name nosuchaction in the same reset list does not stop the reset of rate.
    EXPECT_FALSE(h.app->db.isUnlocked("bonus_rate"));
    EXPECT_TRUE(h.app->db.isUnlocked("bonus_sms"));

    h.server.put("/xtra_ios.txt", file({{"date", 3}, {"bonusActions", {"sms"}}}));
    // Changes the list in memory only, so the count has to come from there and not from the cache:
    // facebook twice makes 2, and sms is already earned.
    h.app->bonusCoinsOnline = json{{"bonusActions", {"facebook", "facebook", "sms"}}};
    h.clock += 11;
    h.resume();
    EXPECT_EQ(h.app->options.bonusActionsAvailable, 2);
}

TEST(BonusFile, ACacheThatCannotBeWrittenKeepsTheFileInForceButNotTheFlags) {
    BonusFileHarness h;
    // A folder where the cache belongs cannot be replaced by a file.
    std::filesystem::create_directories(h.documents / "bc.cfg");
    h.server.put("/xtra_ios.txt",
                 file({{"date", 1}, {"bonusActions", {"sms"}}, {"resetBonusActions", {"facebook"}}}));
    h.launch();
    h.app->db.unlock("bonus_facebook");
    // Stands for a file already in force, so the end of the test can show which list survived.
    h.app->bonusCoinsOnline = json{{"bonusActions", {"rate"}}};
    h.app->runtime.advance(500);
    h.settle(*h.app);

    // The log ends with the failed write and has no loadedCorrectly, so the new list is not taken
    // over. The reset and the badge still happen; the badge of 1 is the unearned rate.
    EXPECT_EQ(h.events(), (Events{"rechecking", "onlinefile", "noFileGetNewOne", "errorhandlingfile"}));
    EXPECT_FALSE(h.app->db.isUnlocked("bonus_facebook"));
    EXPECT_EQ(h.app->options.bonusActionsAvailable, 1);
    EXPECT_EQ(bonusActionsInForce(*h.app), std::vector<std::string>{"rate"});
}

TEST(BonusFile, AnUnusableCacheIsReplacedByAGoodDownloadAndNeverSetUp) {
    struct Case {
        const char* what;
        std::string cache;
        Events online;   // with a new file on the server
        Events offline;  // without one
    };
    // A cache that does not parse is replaced without comparing dates. One that parses but lacks
    // bonusActions is still compared, and is replaced here because date 2 differs from 1.
    const std::vector<Case> cases = {
        {"not JSON",
         "{broken",
         {"rechecking", "onlinefile", "jsonparserror", "noOldbutNewFile", "loadedCorrectly"},
         {"rechecking", "offlinefile", "jsonparserror", "arrayerror_setUpBonusCoinsOnline"}},
        {"without bonusActions",
         file({{"date", 1}, {"bonusActions_en", {"sms"}}}),
         {"rechecking", "onlinefile", "notSameValueInFiles", "loadedCorrectly"},
         {"rechecking", "offlinefile", "arrayerror_setUpBonusCoinsOnline"}},
    };
    for (const auto& c : cases) {
        for (bool online : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (online ? ", online" : ", offline"));
            BonusFileHarness h;
            writeAll(h.documents / "bc.cfg", c.cache);
            const std::string fresh = file({{"date", 2}, {"bonusActions", {"rate"}}});
            if (online) h.server.put("/xtra_ios.txt", fresh);
            h.launchAndCheck();
            EXPECT_EQ(h.events(), online ? c.online : c.offline);
            // Without a new file the unusable cache stays on disk unchanged, and the built-in list
            // is in force.
            EXPECT_EQ(h.file("bc.cfg"), online ? fresh : c.cache);
            EXPECT_EQ(bonusActionsInForce(*h.app), online ? std::vector<std::string>{"rate"} : kBuiltInIos);
        }
    }
}

TEST(BonusFile, AndroidFetchesItsOwnFileAndListsRateForTwitter) {
    BonusFileHarness h;
    h.profile = testkit::profile("android-phone");
    h.server.put("/xtra_android.txt", file({{"bonusActions", {"sms"}}}));
    h.launch();
    // This is read before the check has run, so it is still the built-in list; the served one
    // replaces it below.
    EXPECT_EQ(bonusActionsInForce(*h.app),
              (std::vector<std::string>{"fbinvite", "facebook", "newsletter", "rate", "vungle", "fblike"}));
    h.app->runtime.advance(500);
    h.settle(*h.app);
    EXPECT_EQ(h.server.hits("/xtra_android.txt"), 1);
    EXPECT_EQ(h.server.hits("/xtra_ios.txt"), 0);
    EXPECT_EQ(bonusActionsInForce(*h.app), std::vector<std::string>{"sms"});
}

TEST(BonusFile, TheFileInForceAnswersLookupsWithTheBuiltInsBehind) {
    BonusFileHarness h;
    App& app = h.launch();
    // Puts a file in force directly, past the download and its checks, so that the lookups are
    // tested alone.
    auto use = [&](json f) { app.bonusCoinsOnline = std::move(f); };

    // The first present of product-and-language, product, language and general list.
    const json lists = {{"bonusActions", {"a"}},
                        {"bonusActions_da", {"b"}},
                        {"bonusActions_k71", {"c"}},
                        {"bonusActions_k71_da", {"d"}},
                        {"bonusActions_k71_sv", {"e"}}};
    struct ListCase {
        // Each case removes one more list, from the most specific to the most general. The sv list
        // stays in each time and must not be picked while the language is da.
        std::vector<std::string> drop;
        std::string expected;
    };
    app.language = "da";
    for (const auto& c :
         std::vector<ListCase>{{{}, "d"},
                               {{"bonusActions_k71_da"}, "c"},
                               {{"bonusActions_k71_da", "bonusActions_k71"}, "b"},
                               {{"bonusActions_k71_da", "bonusActions_k71", "bonusActions_da"}, "a"}}) {
        json f = lists;
        for (const auto& k : c.drop) f.erase(k);
        use(f);
        EXPECT_EQ(bonusActionsInForce(app), std::vector<std::string>{c.expected});
    }
    app.language = "en";
    // Entries that are no names are left out; a huge list is cut.
    use({{"bonusActions", json::array({"sms", 5, nullptr, "rate"})}});
    EXPECT_EQ(bonusActionsInForce(app), (std::vector<std::string>{"sms", "rate"}));
    // Of 5000 entries 64 are kept. Repeated names are not merged, or a single one would be left.
    use({{"bonusActions", std::vector<std::string>(5000, "sms")}});
    EXPECT_EQ(bonusActionsInForce(app).size(), 64u);

    // Good and bad entries stand side by side, since a bad one must fall back by itself without
    // spoiling its neighbours.
    use({{"bonusActions", {"sms"}},
         {"bonusActionsValues", {{"sms", 40}, {"rate", -100}, {"fblike", "50"}, {"url1", 1e12}}},
         {"bonusActionsColors",
          {{"sms", {1, 2, 3}}, {"rate", {300, -5, 10}}, {"fblike", {1, 2}}, {"vungle", {"r", "g", "b"}}}},
         {"bonusActionsText_en", {{"sms", "Text a friend"}, {"rate", 5}}},
         {"bonusActionsText_da", {{"sms", "Send en sms"}}},
         {"bonusActionsLinks_en", {{"url1", "https://one.example/"}}},
         {"bonusActionsLinks_da", {{"url2", "https://to.example/"}}}});
    EXPECT_EQ(bonusActionValue(app, "sms", 5), 40);
    // Amounts that are negative, no number or absurd fall back to the built-in ones.
    EXPECT_EQ(bonusActionValue(app, "rate", 5), 25);
    // An amount written as text is refused, unlike iconInfo: "50" gives 5.
    EXPECT_EQ(bonusActionValue(app, "fblike", 5), 5);
    EXPECT_EQ(bonusActionValue(app, "url1", 5), 25);
    // The last argument is the amount for an action that neither the file nor the built-in table
    // prices, so the same name gives 5 and then 10. For rate and url1 above, the built-in 25 wins
    // over it.
    EXPECT_EQ(bonusActionValue(app, "instagramfollow", 5), 5);
    EXPECT_EQ(bonusActionValue(app, "instagramfollow", 10), 10);

    EXPECT_EQ(bonusActionColor(app, "sms"), engine::Color::rgb(1, 2, 3));
    // Colour parts are clamped to 0 to 255: 300 becomes 255 and -5 becomes 0.
    EXPECT_EQ(bonusActionColor(app, "rate"), engine::Color::rgb(255, 0, 10));
    // Two parts, or parts that are text, make no colour; the built-in one is then used as a whole.
    EXPECT_EQ(bonusActionColor(app, "fblike"), app.options.bonusActionsColors.at("fblike"));
    EXPECT_EQ(bonusActionColor(app, "vungle"), app.options.bonusActionsColors.at("vungle"));
    EXPECT_EQ(bonusActionColor(app, "nosuchaction"), std::nullopt);

    EXPECT_EQ(bonusActionText(app, "sms"), "Text a friend");
    // A text that is a number counts as none, and the caller gets an empty result.
    EXPECT_EQ(bonusActionText(app, "rate"), std::nullopt);
    app.language = "da";
    EXPECT_EQ(bonusActionText(app, "sms"), "Send en sms");
    // The language is da by now, but url1 has a link only in the English table, so links fall back
    // to English. In neither table, as with url3, the result is empty.
    EXPECT_EQ(bonusActionLink(app, "url1"), "https://one.example/");
    EXPECT_EQ(bonusActionLink(app, "url2"), "https://to.example/");
    EXPECT_EQ(bonusActionLink(app, "url3"), std::nullopt);
}

}  // namespace
}  // namespace riddle::test
