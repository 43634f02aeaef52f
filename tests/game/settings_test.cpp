/*
 * Drives the settings overlay with simulated taps and checks the state it shares with the rest of
 * the game: the panel flags in app.options, the layer app.sg, the top bar's icons, the database
 * and the stored s.cfg. A test builds its own GameHarness, starts the game and goes through
 * openSettings. Time moves only through the harness, so a step whose effect is delayed is followed
 * by h.advance before the checks. Language changes and restarts replace the panel, so pointers
 * into it are fetched again afterwards. The last test chains these steps and restarts the game to
 * see what was kept.
 */
#include <gtest/gtest.h>

#include "around_fixture.h"
#include "framework/k_language.h"

namespace riddle::test {
namespace {

// The main menu must be showing, since the button tapped belongs to it. ASSERT leaves only this
// helper: after a failure the test is marked failed, but its caller still runs on.
void openSettings(GameHarness& h) {
    ASSERT_TRUE(h.menu());
    h.tap(*h.menu()->settingsBtn);
    h.advance(300);
    ASSERT_TRUE(h.settings());
}

TEST(Settings, OnePanelAtATime) {
    GameHarness h;
    App& app = h.startGame();
    openSettings(h);
    // infoGroup does not own the panel. The locked pointer does, so exists() can still be asked of
    // it after the panel has been closed.
    auto first = app.options.infoGroup.lock();
    EXPECT_TRUE(app.options.infoShown);
    EXPECT_EQ(app.sg->info, first);
    // The last child is drawn in front, so the panel must be at the end of its layer.
    EXPECT_EQ(app.sg->children().back(), first);
    EXPECT_EQ(h.bar()->cb->alpha, 1);
    EXPECT_EQ(h.bar()->ib->alpha, 0);
    // Refused while open, and while the hints menu is open.
    EXPECT_FALSE(createSettingsMenu(app));
    EXPECT_EQ(app.options.infoGroup.lock(), first);
    h.tap(*h.bar()->cb);
    EXPECT_FALSE(app.options.infoShown);
    EXPECT_FALSE(first->exists());
    EXPECT_FALSE(app.sg->info);
    EXPECT_EQ(h.bar()->ib->alpha, 1);
    // Only the flag is set and no hints menu is built, which shows that the flag alone is enough
    // for a refusal.
    app.options.coinsAlertShown = true;
    EXPECT_FALSE(createSettingsMenu(app));
    EXPECT_FALSE(app.options.infoShown);
}

// The settings overlay and the hints menu: one at a time, and the top bar's close icon closes
// whichever is open.
TEST(Settings, ModalRulesHoldWithTheHintsMenu) {
    GameHarness h;
    h.stubHintsMenu = false;
    App& app = h.startGame();
    ASSERT_TRUE(app.hooks.showCoinsAlert);
    // The coin counter opens the hints menu, which takes over the left slot of the bar just as the
    // settings do: close icon in, trophy out.
    h.tap(*h.bar()->coinGroup->plate);
    h.advance(500);
    ASSERT_TRUE(app.options.coinsAlertShown);
    EXPECT_EQ(h.bar()->cb->alpha, 1);
    EXPECT_EQ(h.bar()->ib->alpha, 0);
    EXPECT_FALSE(createSettingsMenu(app));
    h.tap(*h.bar()->cb);
    h.advance(500);
    EXPECT_FALSE(app.options.coinsAlertShown);
    EXPECT_EQ(h.bar()->ib->alpha, 1);

    openSettings(h);
    // The same tap and the same 500 ms that opened the hints menu above must now leave it closed,
    // with the settings still up.
    h.tap(*h.bar()->coinGroup->plate);
    h.advance(500);
    EXPECT_FALSE(app.options.coinsAlertShown);
    EXPECT_TRUE(app.options.infoShown);
    h.tap(*h.bar()->cb);
    EXPECT_FALSE(app.options.infoShown);
    EXPECT_FALSE(app.options.coinsAlertShown);
    EXPECT_EQ(h.bar()->cb->alpha, 0);
    EXPECT_EQ(h.bar()->ib->alpha, 1);
}

// A newcomer's first start opens the connect splash over the menu: it counts as the open panel.
TEST(Settings, TheFirstStartSplashIsOneOfThePanels) {
    GameHarness h;
    h.stubSplash = false;
    App& app = h.startGame();
    // The hook is empty in a build without the splash; the test then counts as skipped, not
    // failed.
    if (!app.hooks.showFacebookStartMenu) GTEST_SKIP() << "no connect splash in this build";
    h.advance(2000);
    auto* splash = h.find("facebookSplash");
    ASSERT_TRUE(splash);
    EXPECT_TRUE(app.options.infoShown);
    EXPECT_FALSE(createSettingsMenu(app));
    h.tap(*h.find("splashCancelButton", splash));
    h.advance(10);
    // Cancelling leads to a native alert, and the splash is checked only once its first button,
    // index 0, has been answered.
    ASSERT_TRUE(app.nativeUI->openAlert());
    app.nativeUI->answerAlert(0);
    h.advance(50);
    EXPECT_FALSE(h.find("facebookSplash"));
    EXPECT_FALSE(app.options.infoShown);
    // Opening the settings now proves that the splash gave up its place as the open panel.
    openSettings(h);
    // A later rebuild in the same run does not bring the splash back.
    h.tap(*h.bar()->cb);
    main(app);
    h.advance(2000);
    EXPECT_FALSE(h.find("facebookSplash"));
}

TEST(Settings, SoundSwitchIsStoredAndSilences) {
    GameHarness h;
    App& app = h.startGame();
    openSettings(h);
    auto* toggle = h.settings()->soundToggle.get();
    EXPECT_EQ(toggle->state, "on");
    // Captures by reference, so it follows both the switch's state and the later reassignment of
    // toggle: it looks for soundImage_on first and for soundImage_off after the tap.
    auto image = [&] { return h.find("soundImage_" + toggle->state, toggle); };
    ASSERT_TRUE(image());
    h.tap(*image());
    EXPECT_FALSE(app.options.soundStatus);
    EXPECT_EQ(toggle->state, "off");
    EXPECT_TRUE(h.find("soundImage_off", toggle));
    EXPECT_TRUE(h.showsText(app.lang.get("settings_off_sound"), toggle));
    // The file is read right after the tap: the choice is written at once and does not wait for
    // the game to quit.
    EXPECT_NE(h.file("s.cfg").find("sound=false"), std::string::npos);
    // Counted after the tap, so a sound made by the tap itself cannot blur the result. The two
    // calls below must add nothing.
    const auto played = app.playedSounds.size();
    playFX(app, "correct_word");
    playButtonSound(app);
    EXPECT_EQ(app.playedSounds.size(), played);

    // Reopened, it shows the stored state; switched on, it plays the pop.
    h.tap(*h.bar()->cb);
    openSettings(h);
    // The old pointer belonged to the closed panel, so the switch is fetched from the new one.
    toggle = h.settings()->soundToggle.get();
    EXPECT_EQ(toggle->state, "off");
    const int pops = h.soundCount("pop_effect");
    h.tap(*image());
    EXPECT_TRUE(app.options.soundStatus);
    EXPECT_EQ(h.soundCount("pop_effect"), pops + 1);
    EXPECT_NE(h.file("s.cfg").find("sound=true"), std::string::npos);
}

TEST(Settings, TheFlagStandsWhereTheSoundImageStandsTwoPointsHigher) {
    GameHarness h;
    h.startGame();
    openSettings(h);
    h.advance(300);
    auto* menu = h.settings();
    auto* sound = h.find("soundImage_on", menu->soundToggle.get());
    ASSERT_TRUE(sound && menu->languageButton && menu->languageButton->flag);
    const auto s = sound->contentBounds(), f = menu->languageButton->flag->contentBounds();
    // y grows downwards, so two points higher means a yMin smaller by 2.
    EXPECT_NEAR(f.yMin, s.yMin - 2, 1e-9);
    EXPECT_NEAR(f.height(), s.height(), 1e-9);
    // By its top-right corner at (50, 48) in its group, the two toggles 120 points apart.
    EXPECT_NEAR(f.xMax - s.xMax, 120, 1e-9);
}

TEST(Settings, AnOddStoredSoundValueReadsAsOn) {
    GameHarness h;
    App& app = h.startGame();
    // Neither "true" nor "false". Such a value must not mute the game: the switch and the options
    // flag both read it as on.
    app.propertyBag.setProperty("sound", "maybe");
    openSettings(h);
    EXPECT_EQ(h.settings()->soundToggle->state, "on");
    EXPECT_TRUE(app.options.soundStatus);
}

TEST(Settings, RestartConfirmedStartsTheCategoryAgain) {
    GameHarness h;
    App& app = h.startGame();
    const std::string cat = app.options.currentCategory;
    // The three scores are stored separately. The restart must take the riddle number from 57 back
    // to 1 and leave the bonus score at 57, so riddles solved before pay no second reward.
    app.db.updateScore(cat, 57, true);
    app.db.updateCompletedScore(cat, 57);
    app.db.updateBonusCompletedScore(cat, 57);
    // The scores were written straight to the database, so the interface is rebuilt on top of them
    // before the settings are opened.
    main(app);
    h.advance(700);
    openSettings(h);
    auto before = app.options.infoGroup.lock();
    const long long coins = h.coins();
    h.tap(*h.settings()->restartButton);
    h.advance(10);
    const auto* alert = app.nativeUI->openAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, app.lang.get("restart_warning_headline"));
    ASSERT_EQ(alert->buttons.size(), 2u);
    EXPECT_EQ(alert->buttons[0], app.lang.get("restart_warning_ok"));
    ASSERT_TRUE(app.nativeUI->answerAlert(0));
    h.advance(50);
    EXPECT_EQ(h.riddleNumber(), 1);
    EXPECT_EQ(h.coins(), coins);
    EXPECT_EQ(app.db.getBonusCompletedScore(cat), 57);
    EXPECT_EQ(h.menuButton("play")->theLevel->text(), "1");
    // Ranks count from 0, and riddle 1 belongs to the first.
    EXPECT_EQ(app.options.currentRank, 0);
    EXPECT_GE(h.soundCount("photo_flick"), 1);
    // Reopened at once, in front of the new interface.
    auto after = app.options.infoGroup.lock();
    ASSERT_TRUE(after);
    EXPECT_NE(after, before);
    EXPECT_EQ(after->alpha, 1);
    EXPECT_TRUE(app.options.infoShown);
    EXPECT_EQ(app.sg->children().back(), after);
    EXPECT_EQ(h.bar()->cb->alpha, 1);
    EXPECT_EQ(h.bar()->ib->alpha, 0);
}

TEST(Settings, RestartDeclinedChangesNothing) {
    GameHarness h;
    App& app = h.startGame();
    app.db.updateScore(app.options.currentCategory, 12, true);
    openSettings(h);
    auto panel = app.options.infoGroup.lock();
    h.tap(*h.settings()->restartButton);
    h.advance(10);
    // Index 1 is the second button, the one that declines.
    ASSERT_TRUE(app.nativeUI->answerAlert(1));
    h.advance(50);
    EXPECT_EQ(h.riddleNumber(), 12);
    EXPECT_EQ(app.options.infoGroup.lock(), panel);
    h.tap(*h.settings()->restartButton);
    h.advance(10);
    // The alert can also go away with no button chosen, and that must count as declining too.
    ASSERT_TRUE(app.nativeUI->cancelOpenAlert());
    h.advance(50);
    EXPECT_EQ(h.riddleNumber(), 12);
}

TEST(Settings, LogoutBringsTheConnectButtonBack) {
    GameHarness h;
    App& app = h.startGame();
    app.db.unlock("fb_loggedin");
    app.db.unlock("fb_showedbetweenscreen");
    // The flags were set behind the menu's back, so it has to be built again to drop its connect
    // button.
    reCreateMainMenu(app);
    EXPECT_FALSE(h.find("menuButton_facebook"));
    openSettings(h);
    auto logout = h.settings()->logoutButton;
    EXPECT_EQ(logout->alpha, 1);
    h.tap(*logout);
    EXPECT_FALSE(app.db.isUnlocked("fb_loggedin"));
    EXPECT_FALSE(app.db.isUnlocked("fb_showedbetweenscreen"));
    // The harness records outside calls as pairs of name and argument; this one must name the
    // settings as the place the logout came from.
    EXPECT_NE(std::find(h.calls.begin(), h.calls.end(),
                        std::pair<std::string, std::string>{"fbLogOut", "settings"}),
              h.calls.end());
    EXPECT_TRUE(h.find("menuButton_facebook"));
    // The panel stays open through the logout and hides its own button. The reopened panel below
    // must start with it hidden.
    EXPECT_EQ(logout->alpha, 0);
    h.tap(*h.bar()->cb);
    openSettings(h);
    EXPECT_EQ(h.settings()->logoutButton->alpha, 0);
}

TEST(Settings, LanguageChangeRebuildsBehindAndReopensInFront) {
    GameHarness h;
    App& app = h.startGame();
    openSettings(h);
    auto before = app.options.infoGroup.lock();
    // Held so that the old menu can still be asked whether it exists after the rebuild.
    auto oldMenu = app.mg->main;
    h.tap(*h.settings()->languageButton->flag);
    h.advance(300);
    auto* swedish = h.find("flag_sv");
    ASSERT_TRUE(swedish);
    h.tap(*swedish);
    // No time is advanced after the tap: the language change, the rebuild and the reopened panel
    // must all be complete when the tap returns.
    EXPECT_EQ(app.language, "sv");
    EXPECT_FALSE(h.find("languagePicker"));
    EXPECT_FALSE(oldMenu->exists());
    EXPECT_FALSE(before->exists());
    auto after = app.options.infoGroup.lock();
    ASSERT_TRUE(after);
    EXPECT_EQ(app.sg->children().back(), after);
    EXPECT_EQ(after->alpha, 1);
    EXPECT_TRUE(h.showsText(app.languages["sv"]["settings_headline"], after.get()));
    EXPECT_EQ(h.bar()->cb->alpha, 1);
    EXPECT_NE(h.file("s.cfg").find("language=sv"), std::string::npos);
}

// The whole road: a new player plays, changes language and sound, restarts a category, quits
// and comes back to everything as left.
TEST(Settings, AStartOnTheSameDocumentsFindsEverythingAsLeft) {
    GameHarness h;
    h.tutorialSeen = false;
    // A pointer, where the other tests use a reference, because the restart below hands back
    // another App to point at.
    App* app = &h.startGame();
    h.pressPlay();
    // The comma keeps the tap and the wait together in the loop body: five taps, 300 ms apart, for
    // the tutorial that this player has not seen.
    for (int i = 0; i < 5; ++i) h.tapAt(160, 300), h.advance(300);
    h.advance(500);
    for (int i = 1; i <= 10; ++i) {
        h.solve();
        h.next();
    }
    EXPECT_EQ(h.riddleNumber(), 11);
    // Ten wins lead from riddle 1 to 11, and the second rank, index 1, starts at riddle 10.
    EXPECT_EQ(app->options.currentRank, 1);
    h.back();
    const long long coins = h.coins();
    // 100 coins at the start and nine rewards of 3 for the ten riddles make 127.
    EXPECT_EQ(coins, 100 + 9 * 3);

    // Danish from the settings, sound off, and a restart of the Danish category.
    openSettings(h);
    h.tap(*h.settings()->languageButton->flag);
    h.advance(300);
    h.tap(*h.find("flag_da"));
    // Fetched after the flag was tapped, because the language change has replaced the panel and
    // its switch.
    auto* toggle = h.settings()->soundToggle.get();
    h.tap(*h.find("soundImage_on", toggle));
    h.tap(*h.bar()->cb);
    h.pressPlay();
    h.solve();
    h.next();
    h.back();
    // Each language is a category with its own score, so Danish starts at 1 and one win makes it
    // 2, whatever English has reached.
    EXPECT_EQ(app->db.getScore("da"), 2);
    openSettings(h);
    h.tap(*h.settings()->restartButton);
    h.advance(10);
    app->nativeUI->answerAlert(0);
    h.advance(50);
    EXPECT_EQ(app->db.getScore("da"), 1);
    const long long coinsLeft = h.coins();
    // The Danish win paid 3, from 127 to 130, and the restart took nothing back.
    EXPECT_EQ(coinsLeft, coins + 3);

    // Quit and start again.
    app = &h.restartGame();
    EXPECT_EQ(app->language, "da");
    EXPECT_EQ(app->options.currentCategory, "da");
    EXPECT_FALSE(app->options.soundStatus);
    EXPECT_EQ(h.coins(), coinsLeft);
    EXPECT_EQ(app->db.getScore("da"), 1);
    EXPECT_EQ(h.bar()->coinGroup->coinText->name, "coinText");
    EXPECT_TRUE(h.showsText(std::to_string(coinsLeft), h.bar()));
    EXPECT_EQ(h.menuButton("play")->theLevel->text(), "1");
    // With the stored setting off, even the start itself must play nothing.
    EXPECT_TRUE(app->playedSounds.empty());
    // Riddle 1 of Danish again: solved before, so no bonus; no tutorial either.
    h.pressPlay();
    EXPECT_FALSE(h.question()->tut);
    h.solve();
    EXPECT_EQ(h.coins(), coinsLeft);
    // English is where it was left.
    h.back();
    app->lang.set("en");
    EXPECT_EQ(app->db.getScore("en"), 11);
}

}  // namespace
}  // namespace riddle::test
