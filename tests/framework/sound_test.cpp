/*
 * Checks that sounds asked for through the framework's helpers reach the audio layer with the
 * right path, channel and loop count, and that the sound switch can hold them back. The evidence
 * is kept in two lists: app.playedSounds with names and times, and the audio layer's requests,
 * from which plays() picks the play requests. Requests stay in the list, so a test compares counts
 * before and after a step. Time is moved by rt.advance() in milliseconds, so delays and gaps are
 * hit exactly.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/audio/audio.h"
#include "framework/k_sound.h"
#include "tests/framework/fixture.h"

namespace riddle::test {
namespace {

std::vector<std::string> names(const App& app) {
    std::vector<std::string> out;
    for (const auto& s : app.playedSounds) out.push_back(s.name);
    return out;
}

using Kind = engine::AudioRequest::Kind;

// Returns a copy, so a list taken earlier keeps its length while the app plays on and can serve as
// the mark to compare with.
std::vector<engine::AudioRequest> plays(const App& app) {
    std::vector<engine::AudioRequest> out;
    for (const auto& r : app.audio.requests())
        if (r.kind == Kind::Play) out.push_back(r);
    return out;
}

std::string soundPath(const App& app, const std::string& name) {
    return app.runtime.resourcePath("sound/" + name + ".mp3");
}

TEST(Sound, TheStoredSwitchGatesTheFirstSound) {
    Harness h;
    // The switch is read during start(), so the file has to be in place before it.
    writeAll(h.documents / "s.cfg", "sound=false\n");
    auto& off = h.start();
    EXPECT_FALSE(off.options.soundStatus);
    playButtonSound(off);
    playFX(off, "correct_screen");
    EXPECT_TRUE(off.playedSounds.empty());

    // A file without the switch counts as sound on.
    writeAll(h.documents / "s.cfg", "");
    auto& on = h.restart();
    EXPECT_TRUE(on.options.soundStatus);
    playButtonSound(on);
    // An empty name asks for no sound: the button's effect remains the only entry.
    playFX(on, "");
    EXPECT_EQ(names(on), std::vector<std::string>{"pop_effect"});
    ASSERT_EQ(plays(on).size(), 1u);
    EXPECT_EQ(plays(on)[0].path, soundPath(on, "pop_effect"));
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
    // Stops one millisecond short of the delay; the next step lands on 1000 exactly, the time the
    // entry must carry.
    rt.advance(999);
    EXPECT_TRUE(app.playedSounds.empty());
    rt.advance(1);
    ASSERT_EQ(names(app), std::vector<std::string>{"win_screen"});
    EXPECT_DOUBLE_EQ(app.playedSounds[0].at, 1000);
    ASSERT_EQ(plays(app).size(), 1u);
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

TEST(Sound, PathLoopsAndChannelReachTheAudio) {
    Harness h;
    auto& app = h.start();
    EXPECT_EQ(app.audio.reservedChannels(), kFixedChannels);
    SoundOptions looped;
    looped.loops = 2;
    looped.channel = 7;
    playFX(app, "win_screen", 0, looped);
    playButtonSound(app, 0, looped);
    playFX(app, "tileback");
    const auto p = plays(app);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].path, soundPath(app, "win_screen"));
    EXPECT_EQ(p[1].path, soundPath(app, "pop_effect"));
    EXPECT_EQ(p[2].path, soundPath(app, "tileback"));
    for (int i : {0, 1}) {
        EXPECT_EQ(p[i].loops, 2);
        EXPECT_EQ(p[i].channel, 7);
    }
    EXPECT_EQ(p[2].loops, 0);     // once
    EXPECT_EQ(p[2].channel, -1);  // the first free channel
}

TEST(Sound, MusicAndHumLoopOnTheirOwnChannelsUnderTheGate) {
    Harness h;
    auto& app = h.start();
    playMusic(app, "theme");
    // Takes its own loop count of 3, while the music above is called without one and runs with -1.
    playBackgroundHum(app, "hum", 3);
    auto p = plays(app);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].path, soundPath(app, "theme"));
    EXPECT_EQ(p[0].channel, kMusicChannel);
    EXPECT_EQ(p[0].loops, -1);  // for ever
    EXPECT_EQ(p[1].path, soundPath(app, "hum"));
    EXPECT_EQ(p[1].channel, kHumChannel);
    EXPECT_EQ(p[1].loops, 3);
    app.options.soundStatus = false;
    playMusic(app, "theme");
    playBackgroundHum(app, "hum");
    playMusic(app, "");
    EXPECT_EQ(plays(app).size(), 2u);
}

TEST(Sound, RandomEffectsComeEveryFewSecondsUntilCancelled) {
    Harness h;
    auto& app = h.start();
    auto& rt = app.runtime;
    app.random.seed(7);  // an unseeded run may pick one of two sounds a dozen times running
    playRandomSoundEffect(app, {"tile_pressed", "tileback"}, 1000, 2000);
    rt.advance(999);
    EXPECT_TRUE(plays(app).empty());
    rt.advance(1001);
    ASSERT_EQ(plays(app).size(), 1u);
    // The clock now stands at 22000 ms. Gaps of 2000 ms give 11 plays in that time and gaps of
    // 1000 ms give 22, hence the bounds.
    rt.advance(20000);
    const auto p = plays(app);
    // One play per gap of 1 to 2 s.
    EXPECT_GE(p.size(), 11u);
    EXPECT_LE(p.size(), 22u);
    std::set<std::string> heard;
    for (const auto& r : p) {
        EXPECT_EQ(r.channel, kRandomEffectChannel);
        EXPECT_EQ(r.loops, 0);
        heard.insert(r.path);
    }
    EXPECT_EQ(heard, (std::set<std::string>{soundPath(app, "tile_pressed"), soundPath(app, "tileback")}));

    // Closed gate: the series goes on silently and is heard again once it opens.
    app.options.soundStatus = false;
    rt.advance(5000);
    EXPECT_EQ(plays(app).size(), p.size());
    app.options.soundStatus = true;
    // As long as the longest gap, so at least one effect has to fall due in it.
    rt.advance(2000);
    EXPECT_GT(plays(app).size(), p.size());

    // The timer package's cancel-all ends it, as it ends every delayed sound.
    rt.timers().cancelPackage();
    const auto n = plays(app).size();
    rt.advance(10000);
    EXPECT_EQ(plays(app).size(), n);
    // An empty list has nothing to pick from and starts no series.
    playRandomSoundEffect(app, {});
    rt.advance(10000);
    EXPECT_EQ(plays(app).size(), n);
}

TEST(Sound, CancelSoundsStopsEveryChannelButTheKeptOnes) {
    Harness h;
    auto& app = h.start();
    auto stops = [&] {
        std::set<int> out;
        for (const auto& r : app.audio.requests())
            if (r.kind == Kind::Stop) out.insert(r.channel);
        return out;
    };
    // Equal bounds make the gap a fixed 1000 ms, so the advance below brings exactly one play.
    playRandomSoundEffect(app, {"tileback"}, 1000, 1000);
    cancelSounds(app, {kMusicChannel, kRandomEffectChannel});
    std::set<int> expected;
    for (int c = 0; c < engine::Audio::kChannels; ++c)
        if (c != kMusicChannel && c != kRandomEffectChannel) expected.insert(c);
    EXPECT_EQ(stops(), expected);
    app.runtime.advance(1000);
    EXPECT_EQ(plays(app).size(), 1u);  // its channel was kept, so the series goes on

    cancelSounds(app);
    // With nothing to keep, one stop for channel -1 stands for all channels, and the series ends
    // as well because its channel is no longer kept.
    EXPECT_TRUE(stops().count(-1));
    app.runtime.advance(5000);
    EXPECT_EQ(plays(app).size(), 1u);
}

TEST(Sound, TheSoundButtonFlipsAndStoresTheSwitch) {
    Harness h;
    auto& app = h.start();
    auto& rt = app.runtime;
    std::vector<bool> changes;
    SoundButtonOptions opt;
    opt.onChange = [&](bool on) { changes.push_back(on); };
    auto b = createSoundButton(app, opt);
    rt.stage().insert(b);
    b->x = 160;
    b->y = 300;
    ASSERT_TRUE(b->img);
    EXPECT_EQ(b->img->name, "soundButton_on");
    // The button sinks by 2 while held and returns on release, so each tap ends where the next one
    // begins.
    auto tap = [&] {
        rt.touch(engine::TouchPhase::Began, 160, 300);
        EXPECT_NEAR(b->y, 302, 1e-9);
        rt.touch(engine::TouchPhase::Ended, 160, 300);
        EXPECT_NEAR(b->y, 300, 1e-9);
    };
    tap();
    EXPECT_FALSE(app.options.soundStatus);
    EXPECT_EQ(b->img->name, "soundButton_off");
    EXPECT_NE(h.file("s.cfg").find("sound=false"), std::string::npos);
    EXPECT_TRUE(plays(app).empty());  // switched off: the click is not heard
    tap();
    EXPECT_TRUE(app.options.soundStatus);
    EXPECT_EQ(b->img->name, "soundButton_on");
    EXPECT_NE(h.file("s.cfg").find("sound=true"), std::string::npos);
    // The flip comes before the click, so switching on is heard, and of the two taps just this one
    // left a sound.
    EXPECT_EQ(names(app), std::vector<std::string>{"pop_effect"});
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
    // The next start reads what the button stored.
    tap();
    // The third tap has left the switch off. The button belongs to the running app, so it leaves
    // the stage and b lets go of it before restart() replaces that app.
    b->removeSelf();
    b.reset();
    EXPECT_FALSE(h.restart().options.soundStatus);
}

}  // namespace
}  // namespace riddle::test
