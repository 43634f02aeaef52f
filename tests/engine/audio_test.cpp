/*
 * Checks sound decoding on bytes in memory, then playback through Audio on SDL's dummy driver,
 * unless the environment names another. The inputs are WAV files built here to a chosen length and
 * one shipped MP3, whole or cut. Completions do not reach the caller directly: they wait in the
 * Dispatcher until drain runs, so the tests drain before they look at what was reported. The
 * Dispatcher belongs to the fixture and outlives the Audio objects, which are local to each test.
 */
#include "engine/audio/audio.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/audio/decode_sound.h"
#include "engine/files/files.h"
#include "engine/system/dispatcher.h"
#include "support/harness.h"

namespace fs = std::filesystem;
using engine::Audio;
using engine::AudioDone;

namespace {

// A mono 16-bit PCM WAV of `ms` milliseconds of a quiet square wave.
std::string wav(int ms) {
    // 100 ms give 2205 samples. The product stays within 32 bits up to about 194 seconds.
    const std::uint32_t rate = 22050, samples = rate * static_cast<std::uint32_t>(ms) / 1000u;
    std::string out;
    // Written byte by byte, lowest first, because WAV is little-endian whatever the host is.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(static_cast<char>(v & 0xff));
        out.push_back(static_cast<char>(v >> 8));
    };
    out += "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 36 more header bytes and 2 bytes a sample,
    // so 4446 for 100 ms.
    u32(36 + samples * 2);
    out += "WAVEfmt ";
    u32(16);
    // Format 1 is plain PCM, and the 1 after it is the channel count. The byte rate and the block
    // size below follow from one channel of 2 bytes and have to change with it.
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(samples * 2);
    // The sign flips every 50 samples, about 220 Hz at this rate; 0xfc00 is -1024 as a signed
    // sample, the mirror of 0x0400.
    for (std::uint32_t i = 0; i < samples; ++i) u16((i / 50) % 2 ? 0x0400 : 0xfc00);
    return out;
}

// Gives an empty string when the file can't be read, so a test that cuts pieces from it should
// check for that first.
std::string shippedMp3() {
    auto bytes = engine::readFile(testkit::sourceDir() + "/assets/sound/pop_effect.mp3");
    return bytes ? *bytes : std::string();
}

engine::Samples decode(const std::string& bytes) {
    return engine::decodeSound(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

TEST(DecodeSound, GivesTheMixersRateAndChannelsWhateverTheFileHas) {
    // The decoder has to be loaded before the first decode.
    ASSERT_TRUE(engine::loadSoundDecoder());
    const engine::Samples wave = decode(wav(100));  // 22050 Hz mono
    // The samples are interleaved stereo, so half the count is the number of frames, a tenth of a
    // second of them. The tolerance of 8 leaves room for resampling at the ends.
    EXPECT_NEAR(static_cast<double>(wave.size()) / 2, engine::kMixRate / 10, 8);
    for (std::size_t i = 0; i + 1 < wave.size(); i += 2) ASSERT_EQ(wave[i], wave[i + 1]) << "frame " << i / 2;
    // The shipped effect: five MPEG frames of 1152 samples at 44.1 kHz.
    const engine::Samples mp3 = decode(shippedMp3());
    // One MPEG frame either way is allowed for what a decoder adds or trims at the ends.
    EXPECT_NEAR(static_cast<double>(mp3.size()) / 2, 5 * 1152, 1152);
    EXPECT_EQ(mp3.size() % 2, 0u);
}

TEST(DecodeSound, WhatHoldsNoSoundGivesNothingAndACutFileWhatPrecedesTheCut) {
    ASSERT_TRUE(engine::loadSoundDecoder());
    const std::string mp3 = shippedMp3();
    ASSERT_FALSE(mp3.empty());
    // The explicit length keeps the zero bytes inside the literal. The last header byte, 0x10,
    // announces the 16 bytes of tag that follow, so the file is a complete tag with nothing after
    // it.
    const std::string id3Only = std::string("ID3\x04\x00\x00\x00\x00\x00\x10", 10) + std::string(16, '\0');
    // The two formats differ when cut: a WAV of 200 bytes still holds 156 of its 4410 sample bytes
    // and gives nothing, while an MP3 keeps the frames before the cut, as checked below.
    const std::pair<const char*, std::string> nothing[] = {
        {"empty", ""},
        {"text", "not a sound at all"},
        {"zeros", std::string(4096, '\0')},
        {"a tag and no audio", id3Only},
        {"an MP3 cut inside its first frame", mp3.substr(0, 100)},
        {"a WAV cut inside its header", wav(100).substr(0, 30)},
        {"a WAV cut inside its samples", wav(100).substr(0, 200)},
    };
    for (const auto& [what, bytes] : nothing) EXPECT_TRUE(decode(bytes).empty()) << what;
    const std::size_t whole = decode(mp3).size(), half = decode(mp3.substr(0, mp3.size() / 2)).size();
    EXPECT_GT(half, 0u);
    EXPECT_LT(half, whole);
}

class AudioTest : public ::testing::Test {
  protected:
    // The driver has to be named before a test opens Audio; the final 0 leaves a value already in
    // the environment alone.
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        ASSERT_TRUE(engine::writeFileAtomic(dir_ / "short.wav", wav(20)));
        ASSERT_TRUE(engine::writeFileAtomic(dir_ / "medium.wav", wav(60)));
        ASSERT_TRUE(engine::writeFileAtomic(dir_ / "long.wav", wav(2000)));
        ASSERT_TRUE(engine::writeFileAtomic(dir_ / "broken.mp3", "not a sound at all"));
        ASSERT_TRUE(engine::writeFileAtomic(dir_ / "empty.mp3", ""));
        ASSERT_TRUE(engine::writeFileAtomic(dir_ / "cut.mp3", shippedMp3().substr(0, 100)));
        ASSERT_TRUE(engine::writeFileAtomic(dir_ / "effect.mp3", shippedMp3()));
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
    // 0 is what a failed load returns, and playing it gives -1 for the channel. The callback is
    // still owed, with completed false.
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
    // The same path gives the same id again, while a file that can't be read or decoded gives 0.
    EXPECT_EQ(audio.loadSound(file("short.wav")), id);
    EXPECT_EQ(audio.loadSound(file("missing.mp3")), 0);
    EXPECT_EQ(audio.loadSound(file("broken.mp3")), 0);
    EXPECT_EQ(audio.loadSound(file("empty.mp3")), 0);
    EXPECT_EQ(audio.loadSound(file("cut.mp3")), 0);
    EXPECT_GT(audio.loadSound(file("effect.mp3")), id);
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
    // With no channel named, a free one is picked; it can't be 5, where b is still playing.
    int free = audio.play(sound, {.onComplete = note('c')});
    EXPECT_GE(free, 0);
    EXPECT_NE(free, 5);
    audio.stop(5);
    dispatcher_.drain();
    ASSERT_EQ(done.size(), 2u);
    // One drain delivers both in the order they ended: a when b replaced it, b when channel 5 was
    // stopped. The play on the other channel goes on.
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
        // The rounds are limited, so a lost end event fails the size check below instead of
        // hanging the test.
        dispatcher_.waitFor(100);
        dispatcher_.drain();
    }
    ASSERT_EQ(done.size(), 1u);
    EXPECT_TRUE(done[0].completed);
    EXPECT_EQ(done[0].channel, ch);
}

TEST_F(AudioTest, LoopsPlayTheSoundAgainBeforeItCompletes) {
    Audio audio(dispatcher_);
    ASSERT_TRUE(audio.open());
    const auto shortSound = audio.loadSound(file("short.wav")), medium = audio.loadSound(file("medium.wav"));
    std::vector<std::pair<char, AudioDone>> done;
    auto note = [&](char which) {
        return [&done, which](const AudioDone& d) { done.emplace_back(which, d); };
    };
    // Orders of the sound consumed, not of wall time: 100 ms, 60 ms, 20 ms and forever, started
    // within one buffer (~12 ms) of each other.
    ASSERT_EQ(audio.play(shortSound, {.channel = 1, .loops = 4, .onComplete = note('l')}), 1);
    ASSERT_EQ(audio.play(medium, {.channel = 2, .onComplete = note('m')}), 2);
    ASSERT_EQ(audio.play(shortSound, {.channel = 3, .onComplete = note('s')}), 3);
    ASSERT_EQ(audio.play(shortSound, {.channel = 4, .loops = -1, .onComplete = note('f')}), 4);
    // Waits for three only, since the endless play on channel 4 reports nothing until it is
    // stopped.
    for (int i = 0; i < 100 && done.size() < 3; ++i) {
        dispatcher_.waitFor(100);
        dispatcher_.drain();
    }
    ASSERT_EQ(done.size(), 3u);
    // loops counts the repeats after the first play: 4 make five plays of 20 ms, 100 ms in all,
    // which end after the single plays of 20 and 60 ms.
    EXPECT_EQ(std::string({done[0].first, done[1].first, done[2].first}), "sml");
    for (const auto& [which, d] : done) EXPECT_TRUE(d.completed) << which;
    EXPECT_EQ(done[2].second.channel, 1);
    EXPECT_FALSE(audio.isPlaying(1));
    EXPECT_TRUE(audio.isPlaying(4));

    audio.stop(4);
    dispatcher_.drain();
    ASSERT_EQ(done.size(), 4u);
    EXPECT_EQ(done[3].first, 'f');
    EXPECT_FALSE(done[3].second.completed);
    EXPECT_FALSE(audio.isPlaying(4));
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
    // Closing hands the device back, so the second instance can open it now.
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
        // The stop leaves a completion waiting in the dispatcher. It is drained only after audio
        // is destroyed, and by then it must not reach the caller.
        audio.stop();
    }
    dispatcher_.drain();
    EXPECT_FALSE(called);
}

}  // namespace
