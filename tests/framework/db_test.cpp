/*
 * Checks the App's store of counters, scores and flags through its ordinary calls and through the
 * raw text behind them. Numbers are kept as disguised strings and flags as proof strings, both
 * under disguised keys; the tests get a raw key from keyName or languageKey, read it with retrieve
 * and plant damaged text with store. Tests on the DbTest fixture share its setup of one started
 * App, while those needing a test build or a restart drive a Harness of their own.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/storage/storage.h"
#include "tests/framework/fixture.h"

namespace riddle::test {
namespace {

// Members are initialised in declaration order, so h must stay first: start() uses it, and db
// refers into the App that start() returns. GoogleTest makes a new fixture object for each test,
// hence a new folder and store. The App is already running when a test body begins, so
// releaseBuild must be chosen on a separate Harness.
struct DbTest : ::testing::Test {
    Harness h;
    App& app = h.start();
    Db& db = app.db;
};

TEST_F(DbTest, AFirstStartHoldsTheStartValues) {
    EXPECT_EQ(db.getCoins(), 100);
    EXPECT_EQ(db.getBombs(), 2);
    EXPECT_EQ(db.getReveals(), 3);
    EXPECT_EQ(db.getScore("en"), 1);
    EXPECT_EQ(db.getCompletedScore("da"), 1);
    EXPECT_EQ(db.getBonusCompletedScore("sv"), 1);
    EXPECT_EQ(db.getScore(), 1);  // "arcade"
    EXPECT_FALSE(db.isUnlocked("first_play"));
    EXPECT_TRUE(db.retrieve("A1").has_value());
}

TEST_F(DbTest, NothingReadableIsStored) {
    db.updateScore("en", 42);
    db.unlock("first_play");
    auto keys = app.storage->box("snd").keys();
    for (const auto& key : keys) {
        if (key == "A1") continue;
        EXPECT_TRUE(key.size() == 20 || key.size() == 22) << key;
        EXPECT_EQ(key.find("score"), std::string::npos);
        EXPECT_EQ(key.find("coins"), std::string::npos);
        const auto value = *db.retrieve(key);
        EXPECT_NE(value, "42");
        EXPECT_NE(value, "100");
    }
    EXPECT_GE(keys.size(), 6u);  // three counters, the note, one score, one flag and what others set
}

TEST_F(DbTest, ScoresRiseUnlessForced) {
    struct Case {
        long long stored;
        long long value;
        bool force;
        long long expected;
    };
    const Case cases[] = {
        {7, 5, false, 7},                   // lower: unchanged
        {7, 5, true, 5},                    // forced
        {7, 9, false, 9}, {7, 0, true, 1},  // a stored 0 reads as 1
        {1, 1, false, 1},
    };
    for (const auto& c : cases) {
        // Forced, so the starting number does not depend on the case before: after the third case
        // the store holds 9, and an unforced 7 would be ignored.
        db.updateScore("en", c.stored, true);
        db.updateScore("en", c.value, c.force);
        EXPECT_EQ(db.getScore("en"), c.expected) << c.stored << " " << c.value << " " << c.force;
    }
    // With nothing stored the old number counts as 1, so 1 is not stored.
    db.updateCompletedScore("da", 1);
    EXPECT_EQ(db.getCompletedScore("da"), 1);
    EXPECT_FALSE(db.retrieve(*db.languageKey("completedscore_da")).has_value());
}

TEST_F(DbTest, CoinChangesRefreshTheMirrorTheToastAndTheCounter) {
    std::vector<std::pair<std::string, double>> toasts;
    // Four coin changes follow and each one redraws the counter, even the one cut off at 0, while
    // the coin toast comes only from the call that passes true.
    int redraws = 0;
    app.hooks.showPurchasePopup = [&](const std::string& type, double amount) {
        toasts.emplace_back(type, amount);
    };
    app.options.setCoins = [&] { ++redraws; };

    db.changeCoins(-50);
    EXPECT_EQ(db.getCoins(), 50);
    db.changeCoins(-79);  // too little: stored as 0
    EXPECT_EQ(db.getCoins(), 0);
    EXPECT_EQ(app.options.coinsAmount, 0);
    EXPECT_TRUE(toasts.empty());
    db.changeCoins(30);
    db.changeCoins(30, true);
    EXPECT_EQ(app.options.coinsAmount, 60);
    EXPECT_EQ(redraws, 4);
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0], (std::pair<std::string, double>{"coins", 30}));

    // Bombs start at 2 and reveals at 3, so 2 + 2 = 4 and 3 - 5 is held at 0. Unlike coins, a gain
    // of bombs raises its toast without a flag, under the singular type "bomb"; the loss of
    // reveals raises none.
    db.changeBombs(2);
    db.changeReveals(-5);
    EXPECT_EQ(app.options.bombsAmount, 4);
    EXPECT_EQ(app.options.revealAmount, 0);
    ASSERT_EQ(toasts.size(), 2u);
    EXPECT_EQ(toasts[1].first, "bomb");
}

TEST_F(DbTest, HiddenNumbersRoundTripWithFreshDigitsEveryTime) {
    for (long long n : {0LL, 1LL, 2LL, 3LL, 69LL, 79LL, 100LL, 999LL, 123456789LL, 1000000000000LL}) {
        const std::string a = db.hideNum(n), b = db.hideNum(n);
        EXPECT_NE(a, b) << n;
        EXPECT_EQ(db.getNum(a), n);
        EXPECT_EQ(db.getNum(b), n);
        // The bounds fit a body of 100 to 999 characters plus the three trailing characters used
        // by the length check: 100 + 3 = 103 and 999 + 3 = 1002.
        EXPECT_GE(a.size(), 103u);
        EXPECT_LE(a.size(), 1002u);
    }
    // For 0 the hidden value x = D1*0 + 7*D2 - 3*D3 is often negative; every draw must decode.
    int negative = 0;
    // x drops below 0 whenever 3*D3 exceeds 7*D2, so a minus sign in the text is normal. Many
    // draws are made so that such a case turns up, and the count after the loop proves that it
    // did.
    for (int i = 0; i < 400; ++i) {
        const std::string t = db.hideNum(0);
        negative += t.find('-') != std::string::npos;
        ASSERT_EQ(db.getNum(t), 0) << t;
    }
    EXPECT_GT(negative, 0);
    EXPECT_EQ(db.getNum(std::nullopt), 0);
}

TEST(DbTamper, AChangedValueReadsAsZeroAndReportsIt) {
    Harness h;
    h.releaseBuild = false;  // events are printed, so the log shows them
    auto& app = h.start();
    auto& db = app.db;
    const std::string key = *db.keyName("coins");
    const std::string good = *db.retrieve(key);
    ASSERT_EQ(db.getNum(good), 100);

    // Each of the last three characters changed, a character added, one removed.
    std::vector<std::string> bad;
    for (std::size_t pos = good.size() - 3; pos < good.size(); ++pos) {
        std::string t = good;
        // A 9 wraps to 0 so that a digit stays a digit: the text must be refused because its
        // length no longer matches, not because it cannot be read.
        t[pos] = t[pos] == '9' ? '0' : static_cast<char>(t[pos] + 1);
        bad.push_back(t);
    }
    bad.push_back("9" + good);
    bad.push_back(good.substr(1));
    bad.push_back("");
    bad.push_back("abc");
    for (const auto& t : bad) {
        h.log.clear();
        db.store(key, t);
        EXPECT_EQ(db.getCoins(), 0) << t;
        EXPECT_TRUE(h.logged("db_haxxwarning_length")) << t;
        EXPECT_EQ(*db.retrieve(key), t);  // nothing is rewritten by reading
    }

    // The length check passes but a field is not a digit.
    const std::string fields = std::string(good.size() - 3, 'x') + good.substr(good.size() - 3);
    h.log.clear();
    db.store(key, fields);
    EXPECT_EQ(db.getCoins(), 0);
    EXPECT_TRUE(h.logged("db_haxxwarning_fields"));

    // A tampered score means riddle 1; the next change stores a fresh, good value.
    db.store(key, bad[0]);
    db.changeCoins(5);
    EXPECT_EQ(db.getCoins(), 5);
}

TEST(DbFlags, ProofValuesSetFlagsAndOneWrongDigitClearsThem) {
    Harness h;
    h.releaseBuild = false;
    auto& app = h.start();
    auto& db = app.db;
    db.unlock("first_play");
    EXPECT_TRUE(db.isUnlocked("first_play"));
    EXPECT_TRUE(h.logged("db_unlocked_first_play"));
    const std::string key = *db.keyName("first_play");
    std::string proof = *db.retrieve(key);
    EXPECT_EQ(proof.size(), 180u);
    proof[90] = proof[90] == '1' ? '2' : '1';
    db.store(key, proof);
    EXPECT_FALSE(db.isUnlocked("first_play"));
    // Sets the flag again so that lock() has a valid entry to clear; the entry is removed, not
    // overwritten.
    db.unlock("first_play");
    db.lock("first_play");
    EXPECT_FALSE(db.isUnlocked("first_play"));
    EXPECT_FALSE(db.retrieve(key).has_value());
    EXPECT_TRUE(h.logged("db_locked_first_play"));

    // A name without a key name: nothing stored, the event still sent.
    h.log.clear();
    db.unlock("no_such_flag");
    EXPECT_FALSE(db.isUnlocked("no_such_flag"));
    EXPECT_FALSE(db.isUnlocked(""));
    EXPECT_TRUE(h.logged("db_unlocked_no_such_flag"));

    // Every flag of the app has its own key and proof.
    std::set<std::string> keys, proofs;
    for (const char* f : {"first_play",          "ratemainmenu",
                          "fb_loggedin",         "fb_showedbetweenscreen",
                          "fbsplash_shown",      "notifications_scheduled",
                          "completed_en",        "clue_da",
                          "extraclue_sv",        "bonus_facebook",
                          "bonus_fbinvite",      "bonus_vungle",
                          "bonus_twitter",       "bonus_sms",
                          "bonus_downloadapp",   "bonus_rate",
                          "bonus_moreapps",      "bonus_instagramfollow",
                          "bonus_twitterfollow", "bonus_fblike",
                          "bonus_newsletter",    "bonus_url1",
                          "bonus_url6"}) {
        ASSERT_TRUE(db.keyName(f) && db.proofValue(f)) << f;
        keys.insert(*db.keyName(f));
        proofs.insert(*db.proofValue(f));
    }
    // Sets drop duplicates, so two flags sharing a key or a proof would bring a count below the 23
    // names listed.
    EXPECT_EQ(keys.size(), 23u);
    EXPECT_EQ(proofs.size(), 23u);
}

TEST_F(DbTest, EachLanguageKeepsItsOwnScores) {
    app.language = "en";
    db.updateScore("en", 12);
    db.updateBonusCompletedScore("en", 12);
    // The language in force decides which entry "en" refers to: under en it holds 12, under da
    // nothing is stored and it reads 1, and after switching back the 12 is there again. The bonus
    // score ignores the switch.
    app.lang.set("da");
    EXPECT_EQ(db.getScore("da"), 1);
    EXPECT_EQ(db.getScore("en"), 1);                 // the English number under the Danish tag
    EXPECT_EQ(db.getBonusCompletedScore("en"), 12);  // per category only
    db.updateScore("da", 4);
    app.lang.set("en");
    EXPECT_EQ(db.getScore("en"), 12);
    EXPECT_NE(*db.languageKey("score_en"), *db.keyName("score_en"));
}

TEST(DbRestart, ReleaseBuildsKeepTheStoreAndTestBuildsStartEmpty) {
    Harness h;
    {
        // A restart destroys this App before it builds the next, so the reference dies with it;
        // the block keeps it from being used afterwards.
        auto& app = h.start();
        app.db.changeCoins(-21);
        app.db.updateScore("en", 8);
        app.db.unlock("fbsplash_shown");
    }
    {
        auto& app = h.restart();
        EXPECT_EQ(app.db.getCoins(), 79);
        EXPECT_EQ(app.db.getScore("en"), 8);
        EXPECT_TRUE(app.db.isUnlocked("fbsplash_shown"));
    }
    h.releaseBuild = false;
    auto& app = h.restart();
    EXPECT_EQ(app.db.getCoins(), 100);
    EXPECT_EQ(app.db.getScore("en"), 1);
    EXPECT_FALSE(app.db.isUnlocked("fbsplash_shown"));
    EXPECT_TRUE(app.options.testDb);
}

TEST(DbRestart, ACounterChangedByATimerIsNotLost) {
    Harness h;
    auto& app = h.start();
    for (int i = 0; i < 10; ++i)
        app.runtime.performWithDelay(10.0 * i, [&app] { app.db.changeCoins(3, true); });
    // Runs before the timers and leaves 21. Ten timers, due at 0 to 90 ms, then add 3 each within
    // the 200 ms, giving 51, which the next App must read back from the same documents directory.
    app.db.changeCoins(-79);
    app.runtime.advance(200);
    EXPECT_EQ(h.restart().db.getCoins(), 100 - 79 + 30);
}

}  // namespace
}  // namespace riddle::test
