/*
 * Plays short sounds by mixing them on SDL's audio thread while callers stay on the main thread.
 * play() puts a voice in a channel under the mixer's lock and files its completion in State under
 * a fresh play number; the device callback then adds the voices together. When a play runs out or
 * is stopped, the mixer posts a task carrying that number, and the task finds the completion and
 * runs it. Voices point straight into the samples Audio owns, so the device must be closed before
 * those are dropped.
 */
#include "engine/audio/audio.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <mutex>

#include "engine/files/files.h"
#include "engine/system/dispatcher.h"

namespace engine {

// Main-thread bookkeeping: the completions still to come, by the play they end.
struct Audio::State {
    std::map<std::uint64_t, std::function<void(const AudioDone&)>> waiting;
    // Raised before use, so the first play is 1 and 0 stays free to mean that nobody waits.
    std::uint64_t lastPlay = 0;

    void ended(std::uint64_t play, int channel, bool completed) {
        auto it = waiting.find(play);
        if (it == waiting.end()) return;
        // Taken out of the map before it runs, as the completion may itself call play() and add to
        // the map.
        auto onComplete = std::move(it->second);
        waiting.erase(it);
        onComplete(AudioDone{channel, completed});
    }
};

namespace {

constexpr int kFullVolume = 128;
std::atomic<bool> gDeviceTaken{false};  // by the one Audio with the device open

int volumeStep(float volume) {
    return static_cast<int>(std::lround(volume * kFullVolume));
}

Samples decodeFile(const std::string& path) {
    auto bytes = readFile(path);
    if (!bytes) return {};
    return decodeSound(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
}

}  // namespace

// The channels as SDL's audio thread plays them. Every end of a play, on either thread, is
// decided under `lock`, so each play ends exactly once and its completion is posted then.
struct Audio::Mixer {
    struct Voice {
        const std::int16_t* samples = nullptr;  // null: the channel is free
        std::size_t frames = 0, at = 0;
        int loops = 0;           // repeats still to come; -1 forever
        std::uint64_t play = 0;  // 0: nobody waits for its end
    };

    Dispatcher* dispatcher = nullptr;
    // Weak, so that a task still queued when close() swaps the state finds nothing and does
    // nothing.
    std::weak_ptr<State> state;
    SDL_AudioDeviceID device = 0;
    std::mutex lock;
    std::array<Voice, kChannels> voices;
    int volume = kFullVolume;
    std::vector<std::int32_t> sum;  // the audio thread's alone

    // With `lock` held.
    void end(int channel, bool completed) {
        Voice& v = voices[static_cast<std::size_t>(channel)];
        if (v.play) {
            // Posted with `lock` held, so post() must only queue the task: a completion run right
            // here that called play() would wait for a lock its own thread holds.
            dispatcher->post([weak = state, play = v.play, channel, completed] {
                if (auto s = weak.lock()) s->ended(play, channel, completed);
            });
        }
        v = Voice{};
    }

    // Sums in 32 bits so that full channels cannot overflow: 32 voices at 32768 make 1048576, and
    // times a volume of 128 that is 134217728.
    void mix(std::int16_t* out, std::size_t frames) {
        sum.assign(frames * 2, 0);
        std::lock_guard<std::mutex> guard(lock);
        for (int c = 0; c < kChannels; ++c) {
            Voice& v = voices[static_cast<std::size_t>(c)];
            std::size_t done = 0;
            // A sound may end or repeat inside one buffer. With 512 frames to fill, a 200-frame
            // sound with loops = 1 adds 200, rewinds, adds 200 more and ends; the last 112 frames
            // get nothing from it. end() clears `samples`, which stops the loop.
            while (v.samples && done < frames) {
                const std::size_t n = std::min(frames - done, v.frames - v.at);
                const std::int16_t* from = v.samples + v.at * 2;
                std::int32_t* to = sum.data() + done * 2;
                for (std::size_t i = 0; i < n * 2; ++i) to[i] += from[i];
                v.at += n;
                done += n;
                if (v.at < v.frames) continue;
                if (v.loops == 0) {
                    end(c, true);
                } else {
                    if (v.loops > 0) --v.loops;
                    v.at = 0;
                }
            }
        }
        // Volume comes before the clamp, so a loud sum can still come out whole: 40000 at volume
        // 64 gives 20000.
        for (std::size_t i = 0; i < sum.size(); ++i)
            out[i] = static_cast<std::int16_t>(std::clamp(sum[i] * volume / kFullVolume, -32768, 32767));
    }

    static void SDLCALL callback(void* self, Uint8* stream, int len) {
        static_cast<Mixer*>(self)->mix(reinterpret_cast<std::int16_t*>(stream),
                                       static_cast<std::size_t>(len) / (2 * sizeof(std::int16_t)));
    }
};

Audio::Audio(Dispatcher& dispatcher) : dispatcher_(dispatcher), state_(std::make_shared<State>()) {}

Audio::~Audio() {
    close();
}

bool Audio::open() {
    if (open_) return true;
    // exchange() claims the device in one step; each failure below must give the claim back, or no
    // Audio could open it again.
    if (gDeviceTaken.exchange(true)) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "audio: no audio subsystem (%s); running silent\n", SDL_GetError());
        gDeviceTaken = false;
        return false;
    }
    // On the heap, because SDL keeps this address for the callback and it must stay the same when
    // the pointer moves into mix_.
    auto mix = std::make_unique<Mixer>();
    mix->dispatcher = &dispatcher_;
    mix->state = state_;
    mix->volume = volumeStep(volume_);
    // A small buffer keeps button clicks prompt, and closing quick (the device thread
    // finishes its current buffer first). SDL converts to whatever the hardware takes.
    SDL_AudioSpec want{};
    want.freq = kMixRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = &Mixer::callback;
    want.userdata = mix.get();
    SDL_AudioSpec have{};
    mix->device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    const char* missing = !mix->device ? "audio device" : !loadSoundDecoder() ? "MP3 decoder" : nullptr;
    if (missing) {
        std::fprintf(stderr, "audio: no %s (%s); running silent\n", missing, SDL_GetError());
        if (mix->device) SDL_CloseAudioDevice(mix->device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        gDeviceTaken = false;
        return false;
    }
    mix->sum.reserve(static_cast<std::size_t>(have.samples) * 2);
    mix_ = std::move(mix);
    open_ = true;
    later_ = false;
    // Sounds asked for before the device opened.
    for (std::size_t i = 0; i < sounds_.size(); ++i)
        if (sounds_[i].empty()) sounds_[i] = decodeFile(paths_[i]);
    // SDL opens a device paused, so the callback first runs after this, with the mixer and samples
    // ready.
    SDL_PauseAudioDevice(mix_->device, 0);
    return true;
}

void Audio::close() {
    if (!open_) return;
    SDL_CloseAudioDevice(mix_->device);  // waits for the mixer: after this no end is in flight
    mix_.reset();
    // Ids given out before are void from here: the lists start empty and the next sound loaded is
    // 1 again.
    sounds_.clear();
    paths_.clear();
    byPath_.clear();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // Completions not yet run are dropped along with the old state.
    state_ = std::make_shared<State>();
    open_ = false;
    gDeviceTaken = false;
}

SoundId Audio::loadSound(const std::string& path) {
    if ((!open_ && !later_) || path.empty()) return 0;
    auto it = byPath_.find(path);
    if (it != byPath_.end()) return it->second;
    Samples samples;
    if (open_) {
        samples = decodeFile(path);
        if (samples.empty()) return 0;  // missing or unreadable: not cached, so a later copy is found
    } else if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        std::fclose(f);  // decoded when the device opens
    } else {
        return 0;
    }
    // Moving the list keeps each sound's samples where they are, so a playing channel's stay valid.
    sounds_.push_back(std::move(samples));
    // Pushed in step with sounds_, since open() pairs the two by index. An id is the index plus
    // one.
    paths_.push_back(path);
    SoundId id = static_cast<SoundId>(sounds_.size());
    byPath_.emplace(path, id);
    return id;
}

void Audio::note(AudioRequest r) {
    if (requests_.size() >= kMaxRequests) requests_.pop_front();
    requests_.push_back(std::move(r));
}

int Audio::playFile(const std::string& path, PlayOptions options) {
    note({AudioRequest::Kind::Play, path, options.channel, options.loops});
    return play(loadSound(path), std::move(options));
}

// Posts even though the answer is known, so onComplete does not run inside play(), before the
// caller has the channel it returns.
void Audio::finishNow(int channel, std::function<void(const AudioDone&)> onComplete) {
    if (!onComplete) return;
    dispatcher_.post([weak = std::weak_ptr<State>(state_), channel, onComplete = std::move(onComplete)] {
        if (weak.lock()) onComplete(AudioDone{channel, false});
    });
}

int Audio::play(SoundId sound, PlayOptions options) {
    const bool validChannel = options.channel >= -1 && options.channel < kChannels;
    if (!open_ || sound <= 0 || sound > static_cast<SoundId>(sounds_.size()) || !validChannel ||
        sounds_[static_cast<std::size_t>(sound) - 1].empty()) {
        finishNow(-1, std::move(options.onComplete));
        return -1;
    }
    const Samples& samples = sounds_[static_cast<std::size_t>(sound) - 1];
    std::lock_guard<std::mutex> guard(mix_->lock);
    int channel = options.channel;
    // A named channel skips this search. Otherwise it starts past the reserved ones: with
    // reserved_ = 4 and channels 4 and 5 busy, it takes 6.
    for (int c = reserved_; channel < 0 && c < kChannels; ++c)
        if (!mix_->voices[static_cast<std::size_t>(c)].samples) channel = c;
    if (channel < 0) {  // no free channel
        finishNow(-1, std::move(options.onComplete));
        return -1;
    }
    // Must come before the voice is overwritten, which would lose the old play number and leave
    // its completion waiting.
    if (mix_->voices[static_cast<std::size_t>(channel)].samples) mix_->end(channel, false);  // replaced
    std::uint64_t play = 0;
    if (options.onComplete) {
        play = ++state_->lastPlay;
        state_->waiting.emplace(play, std::move(options.onComplete));
    }
    mix_->voices[static_cast<std::size_t>(channel)] =
        Mixer::Voice{samples.data(), samples.size() / 2, 0, std::max(options.loops, -1), play};
    return channel;
}

void Audio::stop(int channel) {
    note({AudioRequest::Kind::Stop, {}, channel, 0});
    if (!open_ || channel < -1 || channel >= kChannels) return;
    std::lock_guard<std::mutex> guard(mix_->lock);
    for (int c = 0; c < kChannels; ++c)
        if ((channel == -1 || c == channel) && mix_->voices[static_cast<std::size_t>(c)].samples)
            mix_->end(c, false);
}

// May turn false before onComplete has run: the voice is freed at once, while the completion waits
// its turn in the Dispatcher.
bool Audio::isPlaying(int channel) const {
    if (!open_ || channel < 0 || channel >= kChannels) return false;
    std::lock_guard<std::mutex> guard(mix_->lock);
    return mix_->voices[static_cast<std::size_t>(channel)].samples != nullptr;
}

void Audio::reserveChannels(int n) {
    reserved_ = std::clamp(n, 0, kChannels);
}

void Audio::setVolume(float volume) {
    // std::clamp would let a NaN through, and lround has no defined result for it. Infinity also
    // becomes silence, not full volume.
    if (!std::isfinite(volume)) volume = 0.0f;
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (!open_) return;
    std::lock_guard<std::mutex> guard(mix_->lock);
    mix_->volume = volumeStep(volume_);
}

}  // namespace engine
