#include <gtest/gtest.h>

#include "framework/k_sound.h"
#include "tests/framework/fixture.h"

namespace riddle::test {
namespace {

std::vector<std::string> names(const App& app) {
    std::vector<std::string> out;
    for (const auto& s : app.playedSounds) out.push_back(s.name);
    return out;
}

TEST(Sound, TheStoredSwitchGatesTheFirstSound) {
    Harness h;
    writeAll(h.documents / "s.cfg", "sound=false\n");
    auto& off = h.start();
    EXPECT_FALSE(off.options.soundStatus);
    playButtonSound(off);
    playFX(off, "correct_screen");
    EXPECT_TRUE(off.playedSounds.empty());

    writeAll(h.documents / "s.cfg", "");
    auto& on = h.restart();
    EXPECT_TRUE(on.options.soundStatus);
    playButtonSound(on);
    playFX(on, "");
    EXPECT_EQ(names(on), std::vector<std::string>{"pop_effect"});
    // Reading the absent switch stores nothing (the start-up's promotion checks stamp their times).
    EXPECT_EQ(h.file("s.cfg").find("sound"), std::string::npos);
}

TEST(Sound, DelayedSoundsRunThroughTheTimerPackage) {
    Harness h;
    auto& app = h.start();
    auto& rt = app.runtime;
    int done = 0;
    SoundOptions opt;
    opt.onComplete = [&] { ++done; };
    playFX(app, "win_screen", 1000, opt);
    rt.advance(999);
    EXPECT_TRUE(app.playedSounds.empty());
    rt.advance(1);
    ASSERT_EQ(names(app), std::vector<std::string>{"win_screen"});
    EXPECT_DOUBLE_EQ(app.playedSounds[0].at, 1000);
    rt.advance(10);
    EXPECT_EQ(done, 1);  // without a device the sound ends at once

    playFX(app, "win_screen", 1000);
    rt.timers().cancelPackage();
    rt.advance(2000);
    EXPECT_EQ(app.playedSounds.size(), 1u);

    // The gate is tested at the call: closing it afterwards does not stop a delayed sound.
    playFX(app, "ka_ching", 500);
    app.options.soundStatus = false;
    rt.advance(500);
    EXPECT_EQ(names(app).back(), "ka_ching");
}

}  // namespace
}  // namespace riddle::test
