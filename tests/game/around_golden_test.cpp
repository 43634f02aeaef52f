#include <gtest/gtest.h>

#include "around_fixture.h"
#include "support/window_input.h"

namespace riddle::test {
namespace {

// Stored pictures of the main menu, the settings overlay and a rank-up, on three screen shapes.
// Regenerate on purpose only (RIDDLE_UPDATE_GOLDEN=1), after looking at the new pictures.

TEST(AroundGolden, MainMenuOnATallIphone) {
    GameHarness h;
    h.startGame();
    h.advance(2000);
    EXPECT_TRUE(h.matchesGolden("menu_en_iphone5"));
}

TEST(AroundGolden, SettingsInDanishOnAShortIphone) {
    GameHarness h;
    h.profile = testkit::profile("iphone4", "da");
    App& app = h.startGame();
    ASSERT_EQ(app.language, "da");
    h.tap(*h.menu()->settingsBtn);
    h.advance(1000);
    EXPECT_TRUE(h.matchesGolden("settings_da_iphone4"));
}

TEST(AroundGolden, RankUpOnAnIpad) {
    GameHarness h;
    h.profile = testkit::profile("ipad");
    App& app = h.startGame();
    // Played with the mouse in the desktop program's scaled window.
    testkit::WindowInput window(app.runtime);
    ASSERT_TRUE(window.ok());
    h.window = &window;
    app.db.updateScore(app.options.currentCategory, 9, true);
    h.bar()->updateRankBar();
    h.pressPlay();
    h.solve();
    h.advance(4000);
    // The sparkles blink at random places, and the question screen beneath has pictures of its
    // own: this one shows the overlay alone.
    ASSERT_TRUE(h.win()->sparkles);
    h.win()->sparkles->removeSelf();
    for (const auto& part : h.question()->children())
        if (part.get() != h.win()) part->isVisible = false;
    EXPECT_TRUE(h.matchesGolden("win_rankup_en_ipad"));
}

}  // namespace
}  // namespace riddle::test
