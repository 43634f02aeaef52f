#include "engine/audio/audio.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/files/files.h"
#include "engine/system/dispatcher.h"
#include "support/harness.h"

namespace fs = std::filesystem;
using engine::Audio;
using engine::AudioDone;

namespace {

// A mono 16-bit PCM WAV of `ms` milliseconds of a quiet square wave.
std::string wav(int ms) {
    const std::uint32_t rate = 22050, samples = rate * static_cast<std::uint32_t>(ms) / 1000u;
    std::string out;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(static_cast<char>(v & 0xff));
        out.push_back(static_cast<char>(v >> 8));
    };
    out += "RIFF";
    u32(36 + samples * 2);
    out += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(samples * 2);
    for (std::uint32_t i = 0; i < samples; ++i) u16((i / 50) % 2 ? 0x0400 : 0xfc00);
    return out;
}

class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        ASSERT_TRUE(engine::writeFileAtomic(dir_ / "short.wav", wav(20)));
        ASSERT_TRUE(engine::writeFileAtomic(dir_ / "long.wav", wav(2000)));
        ASSERT_TRUE(engine::writeFileAtomic(dir_ / "broken.mp3", "not a sound at all"));
    }
    std::string file(const char* name) const { return (dir_ / name).string(); }

    engine::Dispatcher dispatcher_;
    testkit::TempDir folder_{"audio"};
    fs::path dir_ = folder_.path();
};

TEST_F(AudioTest, WithoutADeviceEverythingIsSilentAndCallersStillHearBack) {
    Audio audio(dispatcher_);  // never opened
    EXPECT_EQ(audio.loadSound(file("short.wav")), 0);
    std::vector<AudioDone> done;
    EXPECT_EQ(audio.play(0, {.onComplete = [&](const AudioDone& d) { done.push_back(d); }}), -1);
    audio.stop();
    audio.setVolume(0.5f);
    dispatcher_.drain();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_FALSE(done[0].completed);
}

TEST_F(AudioTest, LoadsAreCachedAndBadFilesAreSilent) {
    Audio audio(dispatcher_);
    ASSERT_TRUE(audio.open());
    auto id = audio.loadSound(file("short.wav"));
    EXPECT_GT(id, 0);
    EXPECT_EQ(audio.loadSound(file("short.wav")), id);
    EXPECT_EQ(audio.loadSound(file("missing.mp3")), 0);
    EXPECT_EQ(audio.loadSound(file("broken.mp3")), 0);
    EXPECT_EQ(audio.play(audio.loadSound(file("missing.mp3"))), -1);
}

TEST_F(AudioTest, StoppingOrReplacingAPlayReportsItAsNotCompleted) {
    Audio audio(dispatcher_);
    ASSERT_TRUE(audio.open());
    auto sound = audio.loadSound(file("long.wav"));
    std::vector<std::pair<char, AudioDone>> done;
    auto note = [&](char which) {
        return [&done, which](const AudioDone& d) { done.emplace_back(which, d); };
    };

    EXPECT_EQ(audio.play(sound, {.channel = 5, .loops = -1, .onComplete = note('a')}), 5);
    EXPECT_TRUE(audio.isPlaying(5));
    EXPECT_EQ(audio.play(sound, {.channel = 5, .onComplete = note('b')}), 5);  // replaces a
    int free = audio.play(sound, {.onComplete = note('c')});
    EXPECT_GE(free, 0);
    EXPECT_NE(free, 5);
    audio.stop(5);
    dispatcher_.drain();
    ASSERT_EQ(done.size(), 2u);
    EXPECT_EQ(done[0].first, 'a');
    EXPECT_EQ(done[1].first, 'b');
    EXPECT_EQ(done[1].second.channel, 5);
    EXPECT_FALSE(done[0].second.completed);
    EXPECT_FALSE(done[1].second.completed);
    EXPECT_TRUE(audio.isPlaying(free));

    audio.stop();
    dispatcher_.drain();
    ASSERT_EQ(done.size(), 3u);
    EXPECT_EQ(done[2].first, 'c');
}

TEST_F(AudioTest, ASoundThatRunsToItsEndReportsCompleted) {
    Audio audio(dispatcher_);
    ASSERT_TRUE(audio.open());
    std::vector<AudioDone> done;
    int ch = audio.play(audio.loadSound(file("short.wav")),
                        {.onComplete = [&](const AudioDone& d) { done.push_back(d); }});
    ASSERT_GE(ch, 0);
    // The dummy device consumes sound at its own pace; wait for its end event.
    for (int i = 0; i < 100 && done.empty(); ++i) {
        dispatcher_.waitFor(100);
        dispatcher_.drain();
    }
    ASSERT_EQ(done.size(), 1u);
    EXPECT_TRUE(done[0].completed);
    EXPECT_EQ(done[0].channel, ch);
}

TEST_F(AudioTest, VolumeIsClampedAndOnlyOneInstanceHoldsTheDevice) {
    Audio audio(dispatcher_);
    ASSERT_TRUE(audio.open());
    audio.setVolume(3.0f);
    EXPECT_EQ(audio.volume(), 1.0f);
    audio.setVolume(-1.0f);
    EXPECT_EQ(audio.volume(), 0.0f);
    audio.setAmbientMix();
    EXPECT_TRUE(audio.ambientMix());

    Audio second(dispatcher_);
    EXPECT_FALSE(second.open());
    EXPECT_EQ(second.play(second.loadSound(file("short.wav"))), -1);
    audio.close();
    EXPECT_TRUE(second.open());
}

TEST_F(AudioTest, NoCompletionRunsAfterTheAudioIsGone) {
    bool called = false;
    {
        Audio audio(dispatcher_);
        ASSERT_TRUE(audio.open());
        audio.play(audio.loadSound(file("long.wav")),
                   {.onComplete = [&](const AudioDone&) { called = true; }});
        audio.stop();
    }
    dispatcher_.drain();
    EXPECT_FALSE(called);
}

}  // namespace
