/*
 * Starts the whole game on a temporary documents directory and checks what the start-up, suspend
 * and resume, restarts and damaged stores leave behind. The harness builds an app, swaps some of
 * its hooks for recorders and then runs startMain; tests move time by hand and read the recorded
 * calls, the options and the store. Two clocks matter: runtime.advance counts milliseconds for
 * timers, while the harness's clock counts seconds and decides how long a suspend lasted.
 * Resetting the app and starting again on the same harness acts as quitting and relaunching,
 * because the documents directory stays. The last test skips the start-up and feeds the content
 * loaders hand-written JSON.
 */
#include "game/main.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "engine/native/native_ui.h"
#include "engine/storage/storage.h"
#include "engine/system/system.h"
#include "game/content.h"
#include "tests/framework/fixture.h"

namespace riddle::test {
namespace {

using engine::TouchPhase;

// The game's start-up on a temporary documents directory. Operations of modules that are
// not part of this test are recorded instead.
struct MainHarness : Harness {
    // Entries stand in call order, and the suspend test compares the whole list, so a changed
    // order of the calls fails it too.
    std::vector<std::string> calls;
    // Matches the whole entry, argument included: "fbLogin restartlogin" is counted under that
    // full text and not under "fbLogin".
    int count(const std::string& name) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), name));
    }

    // Has to run between build and startMain, since the start-up itself already calls some of
    // these hooks. The recorders hold a pointer to the harness, so it must outlive the app.
    void record(App& a) {
        auto& h = a.hooks;
        h.displayPromo = [this] { calls.push_back("displayPromo"); };
        h.showPromoAlert = [this] { calls.push_back("showPromoAlert"); };
        h.offerRating = [this](int n) { calls.push_back("offerRating" + std::to_string(n)); };
        h.showInterstitialOnResume = [this] { calls.push_back("showInterstitialOnResume"); };
        // The bonus-file check keeps a resume listener of its own; it is not the main handler's.
        h.checkOnlineBonusCoins = [] {};
        h.setupAds = [this] { calls.push_back("setupAds"); };
        h.fbLogin = [this](const std::string& id) { calls.push_back("fbLogin " + id); };
        h.fbLogOut = [this](const std::string& source, bool silent) {
            calls.push_back("fbLogOut " + source + (silent ? " silent" : ""));
        };
        // The delay becomes part of the entry: 1000 is recorded as "showFacebookStartMenu 1000".
        h.showFacebookStartMenu = [this](double t) {
            calls.push_back("showFacebookStartMenu " + formatNumber(t));
        };
    }
    // The reference points into the harness's app, so it is dead after app.reset(); a test that
    // restarts takes the new reference from the next call.
    App& startGame() {
        build();
        record(*app);
        startMain(*app);
        return *app;
    }
    // Dispatches straight through the runtime, so a test can read what the handlers did on the
    // following line.
    void systemEvent(const std::string& type) { app->runtime.dispatchEvent(engine::Event{"system", type}); }
};

TEST(Main, AStartBuildsTheLayersTheStateAndTheLevelTable) {
    MainHarness h;
    // Set before the start, because the caption checked at the end belongs to a build that is not
    // a release.
    h.releaseBuild = false;
    auto& app = h.startGame();
    auto& stage = app.runtime.stage();

    // Bottom to top: background, sg, pg, tg, launch fade, caption.
    std::vector<std::string> order;
    for (const auto& c : stage.children()) order.push_back(c->name);
    // Children are kept bottom to top, so a smaller index means further back. A name that is not
    // found gives order.size().
    auto pos = [&](const std::string& n) { return std::find(order.begin(), order.end(), n) - order.begin(); };
    EXPECT_LT(pos("images/bgr.png"), pos("sg"));
    EXPECT_LT(pos("sg"), pos("pg"));
    EXPECT_LT(pos("pg"), pos("tg"));
    EXPECT_LT(pos("tg"), pos("launchFade"));
    EXPECT_EQ(order.back(), "testVersion");
    ASSERT_TRUE(app.mg);
    EXPECT_EQ(app.mg->parent(), app.sg.get());

    const auto& o = app.options;
    EXPECT_FALSE(app.inapp.unlocked);
    EXPECT_EQ(o.letterKeyboardAmount, 14);
    EXPECT_EQ(o.coinsAmount, 100);
    EXPECT_EQ(o.adHeight, 50);
    // The same ratio, about 1.1833, that MainRebuildsTheWholeInterface expects as the top bar's
    // yScale on the short iPhone.
    EXPECT_DOUBLE_EQ(o.regularIphoneScale, 71.0 / 60.0);
    EXPECT_EQ(o.currentCategory, app.language);
    EXPECT_EQ(o.currentSlideType, "mainmenu");
    EXPECT_FALSE(app.system.statusBarVisible());
    EXPECT_FALSE(app.system.idleTimer());
    EXPECT_EQ(app.system.badge(), 0);
    EXPECT_EQ(h.count("setupAds"), 1);

    // Every riddle number of every category pays a level bonus.
    for (const auto& cat : o.categories) {
        // With a bonus on every riddle the level table is 1, 2, ... n: its size is n, its front 1
        // and its back n. A category without a list makes at() throw, which fails the test.
        const auto n = app.contentMaster.at(cat).size();
        ASSERT_GT(n, 0u) << cat;
        ASSERT_EQ(o.levels.at(cat).size(), n) << cat;
        EXPECT_EQ(o.levels.at(cat).front(), 1);
        EXPECT_EQ(o.levels.at(cat).back(), static_cast<int>(n));
        // Follows the link between the two tables: the master list gives the riddle's name, and
        // contentNames holds its text under that name.
        const auto& first = app.contentNames.at(cat).at(app.contentMaster.at(cat).front());
        EXPECT_FALSE(first.word.empty()) << cat;
        EXPECT_FALSE(first.riddle.empty()) << cat;
    }

    auto caption = std::find_if(stage.children().begin(), stage.children().end(),
                                [](const auto& c) { return c->name == "testVersion"; });
    auto* text = dynamic_cast<engine::Text*>(caption->get());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "TEST VERSION");
    EXPECT_DOUBLE_EQ(text->alpha, 0.4);
    EXPECT_NEAR(text->contentBounds().yMin, 0, 1e-9);
}

TEST(Main, LevelStepsPickEveryNthRiddle) {
    MainHarness h;
    auto& app = h.startGame();
    // With steps of 3 over ten riddles the levels are 3, 6 and 9; riddle 10 is no multiple of 3
    // and gets none. The table was already filled by the start, so setupLevels has to run again
    // after these changes.
    app.options.levelBonusSteps = 3;
    app.contentMaster = {{"en", std::vector<std::string>(10, "no1")}, {"da", {}}};
    setupLevels(app);
    EXPECT_EQ(app.options.levels.at("en"), (std::vector<int>{3, 6, 9}));
    // Both an empty list and a missing one must still leave an entry in levels, or at() would
    // throw here.
    EXPECT_TRUE(app.options.levels.at("da").empty());
    EXPECT_TRUE(app.options.levels.at("sv").empty());  // a category without a list
}

TEST(Main, AdsAreOffOnlyOnAnIpadUnderIos) {
    struct Case {
        const char* profile;
        bool unlocked;
    };
    // Each profile gets a harness of its own, since the profile has to be set before the start and
    // the counts must begin at zero.
    for (const auto& c :
         {Case{"ipad", true}, Case{"ipad-retina", true}, Case{"iphone5", false},
          Case{"android-tablet", false}, Case{"android-phone", false}, Case{"simulator", false}}) {
        MainHarness h;
        h.profile = testkit::profile(c.profile);
        auto& app = h.startGame();
        EXPECT_EQ(app.inapp.unlocked, c.unlocked) << c.profile;
        EXPECT_EQ(h.count("setupAds"), c.unlocked ? 0 : 1) << c.profile;
        // With ads off a long resume shows no interstitial.
        h.systemEvent("applicationSuspend");
        // 60 seconds is well past the 10 that still count as a short absence, so the ad state
        // alone decides whether the interstitial is asked for.
        h.clock += 60;
        h.systemEvent("applicationResume");
        EXPECT_EQ(h.count("showInterstitialOnResume"), c.unlocked ? 0 : 1) << c.profile;
    }
}

TEST(Main, TheLaunchImageSwallowsTouchesUntilItHasFaded) {
    MainHarness h;
    auto& app = h.startGame();
    int reached = 0;
    // Placed in sg, which lies below the launch fade, at the screen's centre: a tap there arrives
    // only when the fade lets it through.
    auto target = engine::newRect(app.sg.get(), app.cx, app.cy, 100, 100);
    // The comma expression adds one on the Ended phase and then returns true to claim the touch,
    // so a whole tap counts once.
    target->addTouchListener(
        [&](const engine::TouchEvent& e) { return reached += e.phase == TouchPhase::Ended, true; });
    auto tap = [&] { h.tapAt(app.cx, app.cy); };
    app.runtime.advance(599);
    tap();
    EXPECT_EQ(reached, 0);
    // 599 + 1 = 600 ms is the first moment at which the tap gets through.
    app.runtime.advance(1);
    tap();
    EXPECT_EQ(reached, 1);
    // The fade has to be gone from the stage, not just transparent.
    for (const auto& c : app.runtime.stage().children()) EXPECT_NE(c->name, "launchFade");
}

TEST(Main, StartSoundAndReloginAfterTheirDelays) {
    MainHarness h;
    // This first run exists to put the logged-in flag into the store; the reset then closes the
    // app so that the next start reads the flag back.
    h.startGame().db.unlock("fb_loggedin");
    h.app.reset();
    // The same documents directory, logged in last time: one login 1000 ms after start.
    h.calls.clear();
    auto& a = h.startGame();
    // The steps add up to exact edges: 99 + 1 = 100 ms for the sound, then 899 + 1 more = 1000 ms
    // for the login. Each edge is checked one millisecond before and right on it.
    a.runtime.advance(99);
    EXPECT_TRUE(a.playedSounds.empty() || a.playedSounds.back().name != "correct_screen");
    a.runtime.advance(1);
    ASSERT_FALSE(a.playedSounds.empty());
    EXPECT_EQ(a.playedSounds.back().name, "correct_screen");
    a.runtime.advance(899);
    EXPECT_EQ(h.count("fbLogin restartlogin"), 0);
    a.runtime.advance(1);
    EXPECT_EQ(h.count("fbLogin restartlogin"), 1);

    // Not on the desktop simulator.
    MainHarness sim;
    sim.profile = testkit::profile("simulator");
    auto& s = sim.startGame();
    // Runs past both delays, so the sound's absence is not a matter of timing.
    s.runtime.advance(2000);
    for (const auto& p : s.playedSounds) EXPECT_NE(p.name, "correct_screen");
}

TEST(Main, TheFirstRunOpensTheConnectSplashOnce) {
    MainHarness h;
    auto& app = h.startGame();
    // Already recorded when startMain returns: the 1000 is handed to the hook as an argument, not
    // waited for first.
    EXPECT_EQ(h.count("showFacebookStartMenu 1000"), 1);
    app.runtime.advance(999);
    EXPECT_EQ(h.count("fbLogOut forcestart silent"), 0);
    app.runtime.advance(1);
    EXPECT_EQ(h.count("fbLogOut forcestart silent"), 1);

    // The splash marks itself shown; a rebuild in the same run does not open it again.
    app.options.firstFbMenuHasBeenShown = true;
    // The recording hook opens no splash and sets no flag, so the test set it by hand. The count
    // staying at 1 shows that the rebuild respects it.
    main(app);
    EXPECT_EQ(h.count("showFacebookStartMenu 1000"), 1);
    // Nor does a later start once the store flag is set.
    app.db.unlock("fbsplash_shown");
    // The reset drops the in-memory option, which leaves the stored flag to keep the splash closed
    // at the next start.
    h.app.reset();
    h.calls.clear();
    h.startGame();
    EXPECT_EQ(h.count("showFacebookStartMenu 1000"), 0);
}

TEST(Main, MainRebuildsTheWholeInterface) {
    MainHarness h;
    auto& app = h.startGame();
    int bars = 0, menus = 0, rebuilt = 0;
    // Set after the start, so the interface built by startMain is not in these counts. The hooks
    // capture the counters by reference and have to be used within this test.
    app.hooks.createTopBar = [&] {
        ++bars;
        auto g = engine::newGroup();
        g->name = "bar" + std::to_string(bars);
        return std::static_pointer_cast<engine::DisplayObject>(g);
    };
    app.hooks.createMainMenu = [&](bool rebuild) {
        ++menus;
        rebuilt += rebuild;
        return std::static_pointer_cast<engine::DisplayObject>(engine::newGroup());
    };
    main(app);
    // Holding the old group and bar keeps the objects alive after the second main, so they can
    // still be asked whether they exist on screen.
    auto firstMg = app.mg;
    auto firstBar = app.mg->bar;
    ASSERT_TRUE(firstBar);
    EXPECT_EQ(firstBar->parent(), app.tg.get());
    EXPECT_DOUBLE_EQ(firstBar->yScale, 1);  // a tall iPhone keeps the bar's scale
    main(app);
    EXPECT_FALSE(firstMg->exists());
    EXPECT_FALSE(firstBar->exists());
    // One child means that the old bar left tg before or as the new one came in.
    EXPECT_EQ(app.tg->numChildren(), 1u);
    EXPECT_EQ(app.mg->main->parent(), app.mg.get());

    auto menu = app.mg->main;
    // Replaces the menu and leaves the bar standing. It also passes rebuild as true: rebuilt is 1
    // while menus reaches 3, two from main and one from here.
    reCreateMainMenu(app);
    EXPECT_FALSE(menu->exists());
    EXPECT_TRUE(app.mg->bar->exists());
    EXPECT_EQ(rebuilt, 1);
    EXPECT_EQ(menus, 3);

    MainHarness small;
    small.profile = testkit::profile("iphone4");
    auto& s = small.startGame();
    // Borrows the first app's bar hook, so both apps go through the same plain group and differ in
    // the screen's shape.
    s.hooks.createTopBar = app.hooks.createTopBar;
    main(s);
    EXPECT_DOUBLE_EQ(s.mg->bar->yScale, 1.1833333333333333);
}

TEST(Main, SuspendAndResume) {
    struct Case {
        double away;  // seconds between suspend and resume
        bool suspensionAds;
        bool longResume;
    };
    // An absence has to exceed 10 seconds to be long: 10 is short and 11 is long. With the
    // suspension flag set, even 11 counts as short.
    const Case cases[] = {
        {10, false, false},  // exactly the needed time: short
        {11, false, true},
        {3600, false, true},
        {11, true, false},  // the app's own full-screen ad caused it
    };
    for (const auto& c : cases) {
        MainHarness h;
        auto& app = h.startGame();
        // Lets the start's own timers run out, among them the silent log-out at 1000 ms, before
        // the list is cleared. Otherwise they would land in the exact comparison below.
        app.runtime.advance(1000);
        h.calls.clear();
        app.options.isSuspensionAds = c.suspensionAds;
        app.system.setBadge(5);
        h.systemEvent("applicationSuspend");
        EXPECT_EQ(app.system.badge(), 0);
        EXPECT_TRUE(app.options.pushItWasSuspended);
        // The suspend time is kept in whole seconds, rounded down.
        EXPECT_EQ(app.options.suspendedTime, std::floor(h.clock));
        h.clock += c.away;
        // Set again so that the resume has a badge of its own to clear, separate from the one the
        // suspend cleared.
        app.system.setBadge(3);
        h.systemEvent("applicationResume");
        EXPECT_EQ(app.system.badge(), 0);
        EXPECT_DOUBLE_EQ(app.options.wasSuspendedTime, c.away);
        const std::string what = "away " + formatNumber(c.away);
        if (!c.longResume) {
            // Longer than the 100 ms and 2000 ms delays of a long resume, so a late call would
            // show up. The suspended flag stays set after a short one.
            app.runtime.advance(5000);
            EXPECT_TRUE(h.calls.empty()) << what;
            EXPECT_TRUE(app.options.pushItWasSuspended) << what;
            continue;
        }
        EXPECT_EQ(h.calls,
                  (std::vector<std::string>{"displayPromo", "showPromoAlert", "showInterstitialOnResume"}))
            << what;
        // Counted from the resume: the rating offer comes at 99 + 1 = 100 ms, and the suspended
        // flag drops at 100 + 1899 + 1 = 2000 ms.
        app.runtime.advance(99);
        EXPECT_EQ(h.count("offerRating7"), 0);
        app.runtime.advance(1);
        EXPECT_EQ(h.count("offerRating7"), 1);
        app.runtime.advance(1899);
        EXPECT_TRUE(app.options.pushItWasSuspended);
        app.runtime.advance(1);
        EXPECT_FALSE(app.options.pushItWasSuspended);
    }

    // A resume without a suspend before it counts as short; any system event clears the badge.
    MainHarness h;
    auto& app = h.startGame();
    h.calls.clear();
    app.system.setBadge(2);
    h.systemEvent("applicationResume");
    EXPECT_TRUE(h.calls.empty());
    app.system.setBadge(2);
    h.systemEvent("applicationStart");
    EXPECT_EQ(app.system.badge(), 0);
}

TEST(Main, TheCategoryFollowsTheLanguage) {
    MainHarness h;
    auto& app = h.startGame();
    ASSERT_FALSE(app.languageChangeFunctions.empty());
    app.lang.set("sv");
    // The test runs the registered function itself, picked by its key, so the check covers the
    // category listener without the others.
    for (auto& [key, fn] : app.languageChangeFunctions)
        if (key == "onLanguageChangeCategory") fn();
    EXPECT_EQ(app.options.currentCategory, "sv");
}

// Start on a fresh documents directory, play a little, suspend, come back after more than
// 10 s, quit; the next start reads everything back.
TEST(Main, ARunLeavesTheSettingsFileAndTheStoreForTheNextStart) {
    MainHarness h;
    h.profile = testkit::profile("iphone5", "da");
    {
        auto& app = h.startGame();
        app.runtime.advance(1000);
        EXPECT_EQ(app.language, "da");
        // 100 start coins - 79 = 21, the balance the next start has to show.
        app.db.changeCoins(-79);
        app.db.updateScore("da", 6);
        app.db.unlock("first_play");
        app.options.soundStatus = false;
        // The option rules this run; the property is what reaches the settings file as
        // "sound=false" and comes back at the next start.
        app.propertyBag.setProperty("sound", false);
        h.systemEvent("applicationSuspend");
        h.clock += 11;
        h.systemEvent("applicationResume");
        // Past the 2000 ms after which a long resume clears the suspended flag.
        app.runtime.advance(3000);
        EXPECT_FALSE(app.options.pushItWasSuspended);
        h.app.reset();  // quit
    }
    std::set<std::string> lines;
    std::stringstream ss(h.file("s.cfg"));
    for (std::string l; std::getline(ss, l);) {
        EXPECT_NE(l.find('='), std::string::npos) << l;
        lines.insert(l);
    }
    EXPECT_TRUE(lines.count("language=da"));
    EXPECT_TRUE(lines.count("sound=false"));
    {
        // Opened directly, after the app has quit, to see what is really on disk.
        engine::Storage store(engine::Storage::defaultPath(h.documents));
        auto keys = store.box("snd").keys();
        std::set<std::string> keySet(keys.begin(), keys.end());
        // Built but not started, so the language that the start-up would choose is set by hand.
        auto& probe = h.build();  // the key names, without opening the store
        probe.language = "da";
        for (const char* item : {"coins", "bombs", "reveals", "first_play"})
            EXPECT_TRUE(keySet.count(*probe.db.keyName(item))) << item;
        EXPECT_TRUE(keySet.count(*probe.db.languageKey("score_da")));
        EXPECT_TRUE(keySet.count("A1"));
        // Apart from "A1", each key is 20 or 22 characters long and each value consists of digits
        // and minus signs, so no readable item name may turn up among the keys.
        for (const auto& k : keys) {
            if (k == "A1") continue;
            EXPECT_TRUE(k.size() == 20 || k.size() == 22) << k;  // opaque names only
            const auto v = *store.box("snd").retrieve(k);
            EXPECT_TRUE(v.find_first_not_of("-0123456789") == std::string::npos) << k;
        }
        EXPECT_TRUE(store.integrityCheck());
        h.app.reset();
    }

    h.profile = testkit::profile("iphone5", "en");  // the stored choice wins over the device
    h.calls.clear();
    auto& app = h.startGame();
    EXPECT_EQ(app.language, "da");
    EXPECT_EQ(app.options.currentCategory, "da");
    EXPECT_FALSE(app.options.soundStatus);
    EXPECT_EQ(app.options.coinsAmount, 21);
    EXPECT_EQ(app.db.getScore("da"), 6);
    EXPECT_TRUE(app.db.isUnlocked("first_play"));
    // The sound would be due at 100 ms; with the stored setting off it must stay silent.
    app.runtime.advance(1000);
    for (const auto& p : app.playedSounds) EXPECT_NE(p.name, "correct_screen");
}

TEST(Main, AStoreThatCannotBeReadIsShownAndNoMadeUpNumbersAre) {
    MainHarness h;
    h.profile = testkit::profile("iphone5", "da");
    const auto store = engine::Storage::defaultPath(h.documents);
    // A directory at the store's path cannot be opened as a database file. The child inside keeps
    // it from being empty, so a plain remove would not clear it away either.
    std::filesystem::create_directories(store / "in the way");
    auto& app = h.startGame();
    app.runtime.advance(1000);
    // Told in the player's language; no interface, so no coins or riddle number to show.
    const auto* alert = app.nativeUI->openAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, app.lang.get("store_problem_title"));
    EXPECT_EQ(alert->message, app.lang.get("store_cannotread_text"));
    // The title has to differ from its key, which shows that a real text was found for it.
    EXPECT_NE(alert->title, "store_problem_title");
    EXPECT_FALSE(app.mg);
    EXPECT_TRUE(std::filesystem::is_directory(store));
    // Trying again while it is still in the way asks again.
    ASSERT_TRUE(app.nativeUI->answerAlert(0));
    // The answer to the alert is acted on within these 100 ms; a failed attempt brings up a new
    // alert.
    app.runtime.advance(100);
    ASSERT_TRUE(app.nativeUI->openAlert());
    // Once the way is clear the game starts with the start values.
    std::filesystem::remove_all(store);
    ASSERT_TRUE(app.nativeUI->answerAlert(0));
    app.runtime.advance(100);
    EXPECT_FALSE(app.nativeUI->openAlert());
    ASSERT_TRUE(app.mg);
    EXPECT_EQ(app.options.coinsAmount, 100);
    EXPECT_EQ(app.db.getCoins(), 100);
}

TEST(Main, AStoreThatCannotBeWrittenIsShownKeepsTheNumbersAndIsRetried) {
    MainHarness h;
    const auto store = engine::Storage::defaultPath(h.documents);
    {
        auto& app = h.startGame();
        app.db.changeCoins(50, true);
        // Closes the store before its bytes are edited below.
        h.app.reset();
    }
    // A newer write format: the file can be read, not written.
    auto setWriteVersion = [&](char v) {
        // Byte 18 of an SQLite file's header is the write version. The read version in the next
        // byte stays as it was, so the file still opens for reading.
        std::fstream f(store, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(18);
        f.put(v);
    };
    setWriteVersion(3);
    auto& app = h.startGame();
    app.runtime.advance(1000);
    EXPECT_EQ(app.options.coinsAmount, 150);
    app.db.changeCoins(-79);
    const auto* alert = app.nativeUI->openAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, app.lang.get("store_cannotsave_text"));
    app.nativeUI->answerAlert(0);
    // 150 - 79 = 71: the game goes on with the new balance although the file has not taken it.
    EXPECT_EQ(app.db.getCoins(), 71);
    app.db.updateScore("en", 4);
    EXPECT_EQ(app.db.getScore("en"), 4);
    // Leaves time for retries while the file still refuses writes, and a second change is waiting
    // by now; neither may bring up another alert.
    app.runtime.advance(6000);
    EXPECT_FALSE(app.nativeUI->openAlert());  // told once
    // Once the file takes writes again, the retry stores what waited.
    setWriteVersion(2);
    app.runtime.advance(6000);
    EXPECT_FALSE(app.storage->hasPending());
    // A fresh start has to read the numbers from the file, which proves that they were stored and
    // not just remembered.
    h.app.reset();
    auto& again = h.startGame();
    EXPECT_EQ(again.db.getCoins(), 71);
    EXPECT_EQ(again.db.getScore("en"), 4);
}

// Rows that lie out of key order pass SQLite's quick check, and a lookup would then find
// another key's row. Caught at open: the player is told, every row is carried into a fresh
// store and what is paid afterwards stays.
TEST(Main, AStoreWithRowsOutOfOrderIsRepairedTheNumbersKeptAndThePlayerTold) {
    MainHarness h;
    const auto store = engine::Storage::defaultPath(h.documents);
    long long bombs = 0;
    {
        auto& app = h.startGame();
        app.db.changeCoins(50, true);
        app.db.changeBombs(4, true);
        app.db.updateScore("en", 7);
        // Read back instead of written out, so the later checks hold whatever number of bombs the
        // game starts with.
        bombs = app.db.getBombs();
        h.app.reset();
    }
    // A fresh file of the same rows, the coins' and the bombs' values trading places, then
    // their key names traded in the file's bytes: each key holds its own value again, but its
    // row lies where the other key's belongs.
    const std::string coins = "wblDNdmXi1zVq22f027f", bombsKey = "JXlHUhWQKRtnxV9coivL";
    const auto copy = store.string() + ".copy";
    {
        // Both stores live in this block, so they are closed before the copy is read as raw bytes.
        engine::Storage from(store), to(copy);
        auto& a = from.box("snd");
        auto& b = to.box("snd");
        for (const auto& k : a.keys()) {
            // Crosses the two values: the row named coins gets the bomb count, and the row named
            // bombsKey gets 150. Trading the names afterwards puts 150 under coins again, but in
            // the place where bombsKey sorts.
            const std::string other = k == coins ? bombsKey : k == bombsKey ? coins : k;
            ASSERT_TRUE(b.store(k, a.retrieve(other).value_or("")));
        }
    }
    std::string bytes = engine::readFile(copy).value_or("");
    // Both positions are taken before either name is overwritten; a search after the first
    // replacement could hit the name just written.
    const auto pc = bytes.find(coins), pb = bytes.find(bombsKey);
    ASSERT_NE(pc, std::string::npos);
    ASSERT_NE(pb, std::string::npos);
    // Both names are 20 characters long, so the file keeps its length and everything else in it
    // stays at its offset.
    bytes.replace(pc, coins.size(), bombsKey);
    bytes.replace(pb, bombsKey.size(), coins);
    std::filesystem::remove(store);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // game opens it.
    std::ofstream(store, std::ios::binary) << bytes;

    auto& app = h.startGame();
    app.runtime.advance(1000);
    const auto* alert = app.nativeUI->openAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, app.lang.get("store_repaired_title"));
    EXPECT_EQ(alert->message, app.lang.get("store_repaired_text"));
    EXPECT_FALSE(app.storage->movedAside().empty());
    // The old file is kept under another path and not deleted by the repair.
    EXPECT_TRUE(std::filesystem::exists(app.storage->movedAside()));
    EXPECT_EQ(app.db.getCoins(), 150);
    EXPECT_EQ(app.db.getBombs(), bombs);
    EXPECT_EQ(app.db.getScore("en"), 7);
    app.nativeUI->answerAlert(0);
    // 150 + 10 = 160: a change made after the repair has to survive the next start, which also
    // must not report a repair again.
    app.db.changeCoins(10, true);
    EXPECT_TRUE(app.storage->integrityCheck());
    h.app.reset();
    auto& again = h.startGame();
    again.runtime.advance(1000);
    EXPECT_FALSE(again.nativeUI->openAlert());
    EXPECT_EQ(again.db.getCoins(), 160);
    EXPECT_EQ(again.db.getBombs(), bombs);
    EXPECT_EQ(again.db.getScore("en"), 7);
}

TEST(Content, LoadersTakeWhatIsWellFormedAndSurviveBadFiles) {
    Harness h;
    const auto res = h.root / "res";
    // The number 7 is dropped from the list and its neighbours stay. "da" is no list and gets no
    // entry, while the empty "sv" list keeps one.
    writeAll(res / "content" / "content_master.json",
             R"({"en": ["no1", 7, "new_2"], "da": "not a list", "sv": []})");
    // A word that is not a string loads as an empty word, and an entry that is not an object is
    // left out. "no4" and "no5" repeat a key: the later riddle is an object, so no riddle is set,
    // and the later "no5" is a number, so the whole entry goes.
    writeAll(res / "content" / "content_en.json",
             R"({"no1": {"word": "piano", "riddle": "Keys but no locks?", "letters": "abcdefghijklmnopqrst"},
                 "new_2": {"word": 3}, "no3": "oops",
                 "no4": {"word": "kept", "riddle": "hidden", "riddle": {"deep": ["x"]}},
                 "no5": {"word": "gone"}, "no5": 1})");
    // Cut off in the middle, so it does not parse: the loader returns false, yet an empty "da"
    // table has to be there afterwards.
    writeAll(res / "content" / "content_da.json", "{\"no1\": ");
    h.resourceDir = res.string();
    // Built without startMain, so the loaders called below are what fills the tables.
    auto& app = h.build();
    EXPECT_TRUE(content_master::load(app));
    EXPECT_EQ(app.contentMaster.at("en"), (std::vector<std::string>{"no1", "new_2"}));
    EXPECT_EQ(app.contentMaster.count("da"), 0u);
    EXPECT_TRUE(app.contentMaster.at("sv").empty());
    EXPECT_TRUE(content_en::load(app));
    EXPECT_EQ(app.contentNames.at("en").at("no1").word, "piano");
    EXPECT_EQ(app.contentNames.at("en").at("no1").letters.size(), 20u);
    EXPECT_EQ(app.contentNames.at("en").at("new_2").word, "");
    EXPECT_EQ(app.contentNames.at("en").count("no3"), 0u);
    // Repeated keys: the last one counts, as in the file's JSON meaning.
    EXPECT_EQ(app.contentNames.at("en").at("no4").word, "kept");
    EXPECT_FALSE(app.contentNames.at("en").at("no4").hasRiddle);
    EXPECT_EQ(app.contentNames.at("en").count("no5"), 0u);
    EXPECT_FALSE(content_da::load(app));
    EXPECT_FALSE(content_sv::load(app));  // missing
    EXPECT_TRUE(app.contentNames.at("da").empty());
}

}  // namespace
}  // namespace riddle::test
