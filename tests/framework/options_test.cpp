/*
 * Checks what the App holds once start-up is over: device flags, platform settings, module order,
 * build type and game tuning. Most tests choose a profile, build type or settings file on a
 * Harness, start it and read app.options; these fields must be set before the start, since
 * config() copies them into the App's configuration. One test instead builds the App and loads the
 * framework in two steps, to put its hooks in between. Another compares the tests' settings file
 * with the shipped one and starts no App.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "tests/framework/fixture.h"

namespace riddle::test {
namespace {

TEST(Options, DeviceFlagsPerProfile) {
    struct Case {
        const char* profile;
        bool isAndroid, isIpad, isTall;
    };
    // Width decides isIpad here: 720, 768 and 1536 count, 640 does not. Of the two 640-wide
    // phones, the one 1136 high is tall and the one 960 high is not.
    const Case cases[] = {
        {"iphone4", false, false, false},      // 640 x 960
        {"iphone5", false, false, true},       // 640 x 1136
        {"ipad", false, true, false},          // 768 wide
        {"ipad-retina", false, true, false},   // 1536 wide
        {"android-phone", true, true, false},  // 720 wide counts as an iPad too
        {"android-tablet", true, true, false},
        {"simulator", true, false, false},  // a Mac takes the Android paths
    };
    for (const auto& c : cases) {
        Harness h;
        h.profile = testkit::profile(c.profile);
        auto& app = h.start();
        EXPECT_EQ(app.isAndroid, c.isAndroid) << c.profile;
        EXPECT_EQ(app.isIpad, c.isIpad) << c.profile;
        EXPECT_EQ(app.isTall, c.isTall) << c.profile;
        // Layout size is the same 320 by 568 on each profile, with its centre at 160 and 284,
        // whatever the pixel size.
        EXPECT_EQ(app.screenWidth, 320);
        EXPECT_EQ(app.sh, 568);
        EXPECT_EQ(app.cx, 160);
        EXPECT_EQ(app.cy, 284);
    }
}

TEST(Options, PlatformSettingsFontsAndLinks) {
    Harness ios;
    auto& i = ios.start();
    EXPECT_EQ(i.options.appFont, "Curse Casual JVE");
    EXPECT_EQ(i.options.moreAppsFont, "Bebas Neue");
    EXPECT_EQ(i.options.moreAppsHeadlineFont, "Honey Script");
    EXPECT_EQ(i.options.textFont, i.options.appFont);
    // Compares from the last slash on, so the address in front of it may differ between settings
    // files.
    EXPECT_EQ(i.options.appUrl.substr(i.options.appUrl.rfind('/')), "/tallowick");
    EXPECT_EQ(i.options.appUrlAndroid.substr(i.options.appUrlAndroid.rfind('/')), "/tallowick-android");
    EXPECT_NE(i.options.moreAppsLink.find("/more-apps/tallowick"), std::string::npos);
    // rfind with position 0 can match only at the very start, so a result of 0 means "begins
    // with".
    EXPECT_EQ(i.options.rateLink.rfind("itms-apps://", 0), 0u);
    EXPECT_NE(
        i.options.rateLink.find(
            "/WebObjects/MZStore.woa/wa/viewContentsUserReviews?type=Purple+Software&id=" + i.options.appId),
        std::string::npos);
    EXPECT_EQ(i.options.analyticsID.size(), 20u);
    EXPECT_EQ(i.options.fbAppId, i.options.fbAppID);
    EXPECT_EQ(i.options.fbAppToken.rfind(i.options.fbAppID + "|", 0), 0u);
    // The token is the app ID, a "|" and 27 more characters, which is the 1 + 27 added here.
    EXPECT_EQ(i.options.fbAppToken.size(), i.options.fbAppID.size() + 1 + 27);
    EXPECT_EQ(i.options.vungleAppId, i.options.appId);
    EXPECT_EQ(i.options.newAdmobID, i.options.newAdmobBannerID);
    EXPECT_FALSE(i.options.newAdmobInterstitialID.empty());
    EXPECT_EQ(i.options.neededSuspensionTime, 10);
    EXPECT_EQ(i.options.showInterstitialOnQuestionNo, 4);
    EXPECT_EQ(i.options.currentQuestionShownAmount, 0);
    EXPECT_EQ(i.options.kelvaroID, "k71");
    EXPECT_TRUE(i.options.isPortraitRotation);
    EXPECT_TRUE(i.options.doesSuspend);

    Harness android;
    android.profile = testkit::profile("android-phone");
    auto& a = android.start();
    EXPECT_EQ(a.options.appFont, "k_appfont");
    EXPECT_EQ(a.options.tileFont, "k_appfont");
    EXPECT_EQ(a.options.moreAppsFont, "k_moreappsfont");
    EXPECT_EQ(a.options.rateLink, "market://details?id=" + a.options.appId);
    EXPECT_EQ(a.options.appBundle, a.options.appId);
    EXPECT_NE(a.options.moreAppsLink.find("/more-apps-android/tallowick"), std::string::npos);
    EXPECT_FALSE(a.options.completedMoreAppsButtonLink.empty());
    EXPECT_NE(a.options.analyticsID, i.options.analyticsID);
    EXPECT_EQ(a.options.fbAppID, i.options.fbAppID);
    EXPECT_EQ(a.options.showInterstitialOnQuestionNo, 4);
}

TEST(Options, AMissingSettingsFileLeavesLinksEmptyAndStartsAnyway) {
    Harness h;
    h.settingsFile = (h.root / "none.json").string();
    auto& app = h.start();
    EXPECT_TRUE(app.options.appUrl.empty());
    // This value and the 100 coins are there without a settings file, so they do not depend on it;
    // the links do and stay empty.
    EXPECT_EQ(app.options.kelvaroID, "k71");
    EXPECT_EQ(app.db.getCoins(), 100);
}

// The tests' settings keep up with the shipped ones, and every address in them is on the
// loopback interface, so no test asks a name server.
TEST(Options, TestSettingsHaveEveryShippedKeyAndOnlyLoopbackAddresses) {
    const auto shipped =
        nlohmann::json::parse(readAll(std::string(RIDDLE_SOURCE_DIR) + "/config/settings.json"));
    const auto test = nlohmann::json::parse(readAll(loopbackSettings()));
    for (const auto& [section, values] : shipped.items()) {
        if (!values.is_object()) continue;
        // Must stop the test here: indexing a const nlohmann::json with a key it lacks is
        // undefined behaviour. The same goes for the key check in the inner loop.
        ASSERT_TRUE(test.contains(section)) << section;
        for (const auto& [key, value] : values.items()) {
            ASSERT_TRUE(test[section].contains(key)) << section << "." << key;
            // Types are compared, not values, since the tests need other addresses. nlohmann::json
            // tells whole numbers from floating ones, so a 4 against a 4.5 fails too.
            EXPECT_EQ(test[section][key].type(), value.type()) << section << "." << key;
        }
    }
    for (const auto& [section, values] : test.items()) {
        if (!values.is_object()) continue;
        for (const auto& [key, value] : values.items()) {
            if (!value.is_string()) continue;
            const std::string v = value.get<std::string>();
            if (v.rfind("http://", 0) != 0 && v.rfind("https://", 0) != 0) continue;
            // Skips past "://" and compares ten characters, the nine of the loopback address and a
            // colon. The colon makes a port compulsory and also rejects a longer host that merely
            // begins with the same characters.
            EXPECT_EQ(v.compare(v.find("://") + 3, 10, "127.0.0.1:"), 0)
                << section << "." << key << " = " << v;
        }
    }
}

TEST(Options, ReleaseAndTestBuilds) {
    Harness release;
    auto& r = release.start();
    EXPECT_TRUE(r.options.releaseBuild);
    EXPECT_FALSE(r.options.testDb);
    EXPECT_TRUE(r.printSilenced);
    release.log.clear();
    // In a release build print() leaves no line in the log, while printNow() still writes; the log
    // was cleared first so that start-up lines cannot blur the check.
    r.print("hello");
    EXPECT_TRUE(release.log.empty());
    r.printNow("kept");
    EXPECT_TRUE(release.logged("kept"));

    Harness test;
    test.releaseBuild = false;
    auto& t = test.start();
    EXPECT_FALSE(t.options.releaseBuild);
    EXPECT_TRUE(t.options.testDb);
    EXPECT_FALSE(t.printSilenced);
    // Nothing secret reaches the log of a test build's start.
    for (const auto& line : test.log) {
        // Searches for the part after the ID and its "|" separator, so a line that shows the app
        // ID by itself does not fail the test.
        EXPECT_EQ(line.find(t.options.fbAppToken.substr(t.options.fbAppID.size() + 1)), std::string::npos)
            << line;
        EXPECT_EQ(line.find(t.options.analyticsID), std::string::npos) << line;
    }
}

TEST(Options, ModulesLoadOnceInTheirOrder) {
    Harness h;
    auto& app = h.start();
    const auto& m = app.loadedModules;
    // Gives a module's position in the load order. An absent name would give the list's size and
    // look like a late module, so the counts are checked before the positions.
    auto at = [&](const char* name) { return std::find(m.begin(), m.end(), name) - m.begin(); };
    for (const char* name : {"property", "k_texts", "k_sound", "k_general", "k_db"})
        EXPECT_EQ(std::count(m.begin(), m.end(), name), 1) << name;
    EXPECT_LT(at("property"), at("k_texts"));
    EXPECT_LT(at("k_texts"), at("k_sound"));
    EXPECT_LT(at("k_sound"), at("k_general"));
    EXPECT_LT(at("k_general"), at("k_db"));
    // The tuning is in before any module: the store's start values come from it.
    EXPECT_EQ(app.options.standardCoins, 100);
    EXPECT_EQ(app.db.getCoins(), 100);
    EXPECT_TRUE(app.audio.ambientMix());
}

TEST(Options, TheOptionalModulesStayOutOfTheStartUp) {
    for (bool release : {true, false}) {
        // Names the build type in a failure message, as both passes run the same checks.
        SCOPED_TRACE(release);
        Harness h;
        h.releaseBuild = release;
        const auto& m = h.start().loadedModules;
        for (const char* name : {"k_ads1", "bannerpool", "bannerpool_admob", "bannerpool_inmobi",
                                 "k_morecarousel", "k_gamify", "langshelf"})
            EXPECT_EQ(std::count(m.begin(), m.end(), name), 0) << name;
        // These two load in both builds, although "k_morecarousel", which differs by one character
        // from the first, must stay out.
        EXPECT_EQ(std::count(m.begin(), m.end(), "k_morecarousel2"), 1);
        EXPECT_EQ(std::count(m.begin(), m.end(), "k_infoscreen"), 1);
    }
}

TEST(Options, TheSimulatorIsSilentAndPlain) {
    int rating = 0, promos = 0, bonus = 0;
    auto run = [&](const char* profile) {
        Harness h;
        h.profile = testkit::profile(profile);
        // build() and not start(): the hooks have to be in place before k_includes::load runs, or
        // calls made during the load would be missed.
        auto& app = h.build();
        // The counters live outside the lambda and are shared by both runs, so the first run's
        // numbers must be cleared.
        rating = promos = bonus = 0;
        app.hooks.displayPromo = [&] { ++promos; };
        app.hooks.showPromoAlert = [&] { ++promos; };
        app.hooks.offerRating = [&](int n) { rating += n; };
        app.hooks.checkOnlineBonusCoins = [&] { ++bonus; };
        k_includes::load(app);
        // Taken before the clock moves, so it counts just the promos shown during the load itself,
        // from both hooks together.
        const int promosAtOnce = promos;
        app.runtime.advance(399);
        EXPECT_EQ(rating, 0);
        // The steps pin two delays to the millisecond. At 399 ms no rating has been offered, and
        // 400 ms is where the phone's offer is read. After 99 more, at 499 ms, the bonus check has
        // not run; at 500 ms it has.
        app.runtime.advance(1);
        const int ratingAt400 = rating;
        app.runtime.advance(99);
        EXPECT_EQ(bonus, 0);
        app.runtime.advance(1);
        // Copies the results out, because the Harness and its App are gone once the lambda
        // returns.
        struct Out {
            int promos, rating, bonus;
            float volume;
            bool elastic;
            std::vector<std::string> bonusActions;
        };
        return Out{promosAtOnce,
                   ratingAt400,
                   bonus,
                   app.audio.volume(),
                   app.easing.outElastic == engine::easing::outElastic,
                   app.options.bonusActions};
    };
    auto sim = run("simulator");
    EXPECT_EQ(sim.promos, 0);
    EXPECT_EQ(sim.rating, 0);
    EXPECT_EQ(sim.bonus, 1);
    EXPECT_EQ(sim.volume, 0.0f);
    EXPECT_FALSE(sim.elastic);
    // The simulator follows the Android list, which has "rate" where the iOS list has "twitter".
    EXPECT_NE(std::find(sim.bonusActions.begin(), sim.bonusActions.end(), "rate"), sim.bonusActions.end());

    auto phone = run("iphone5");
    EXPECT_EQ(phone.promos, 2);
    // The hook adds up the numbers it is given, so 7 is the argument passed to offerRating and not
    // a count of calls.
    EXPECT_EQ(phone.rating, 7);
    EXPECT_EQ(phone.bonus, 1);
    EXPECT_EQ(phone.volume, 1.0f);
    EXPECT_TRUE(phone.elastic);
}

TEST(Options, GameTuning) {
    Harness ios;
    auto& i = ios.start();
    const auto& o = i.options;
    EXPECT_EQ(o.categories, (std::vector<std::string>{"en", "sv", "da"}));
    EXPECT_EQ(o.hintTypes, (std::vector<std::string>{"key", "reveal", "bomb"}));
    EXPECT_EQ(o.hintBombCost, 79);
    EXPECT_EQ(o.hintRevealCost, 69);
    EXPECT_EQ(o.bombRemoveAmount, 3);
    EXPECT_EQ(o.bonusActions, (std::vector<std::string>{"fbinvite", "facebook", "newsletter", "twitter",
                                                        "vungle", "fblike"}));
    EXPECT_EQ(o.bonusActionsValues.at("fbinvite"), 75);
    EXPECT_EQ(o.bonusActionsValues.at("downloadapp"), 10);
    EXPECT_EQ(o.bonusActionsValues.at("url6"), 25);
    // An action may have a colour without having a value: "instagramfollow" is missing here, yet
    // its colour is found below. Calling at() on the values for it would throw.
    EXPECT_EQ(o.bonusActionsValues.count("instagramfollow"), 0u);
    EXPECT_EQ(o.bonusActionsColors.at("instagramfollow"), engine::Color::rgb(160, 80, 20));
    EXPECT_EQ(o.bonusActionsColors.at("url3"), engine::Color::rgb(10, 225, 100));
    EXPECT_EQ(o.levelBonuses, (std::vector<Prize>{{0, 0, 3}}));
    EXPECT_EQ(o.levelBonusStandard, (Prize{0, 0, 3}));
    // Stops here if the size is wrong, because the checks below index up to 20, the last of the 21
    // entries.
    ASSERT_EQ(o.rankLevels.size(), 21u);
    EXPECT_EQ(o.rankLevels[0], 1);
    EXPECT_EQ(o.rankLevels[10], 120);
    EXPECT_EQ(o.rankLevels[20], 1000);

    Harness android;
    android.profile = testkit::profile("android-tablet");
    const auto& acts = android.start().options.bonusActions;
    // Differs from the iOS list in the fourth place alone, "rate" for "twitter"; the order counts
    // in this comparison.
    EXPECT_EQ(acts,
              (std::vector<std::string>{"fbinvite", "facebook", "newsletter", "rate", "vungle", "fblike"}));
}

}  // namespace
}  // namespace riddle::test
