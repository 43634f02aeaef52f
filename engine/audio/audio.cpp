#include "engine/audio/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <type_traits>

#include "engine/system/dispatcher.h"

namespace engine {

// Main-thread bookkeeping of the plays still running: per channel, the completions in the
// order the plays started. SDL_mixer reports exactly one end per started play, in that order.
struct Audio::State {
    struct Pending {
        std::function<void(const AudioDone&)> onComplete;
        bool interrupted = false;
    };
    std::vector<std::deque<Pending>> channels = std::vector<std::deque<Pending>>(Audio::kChannels);

    void ended(int channel) {
        if (channel < 0 || channel >= static_cast<int>(channels.size()) || channels[channel].empty()) return;
        Pending p = std::move(channels[channel].front());
        channels[channel].pop_front();
        if (p.onComplete) p.onComplete(AudioDone{channel, !p.interrupted});
    }
};

namespace {

// SDL_mixer's end-of-channel hook takes no user data, so the open instance is found here.
struct Active {
    Dispatcher* dispatcher = nullptr;
    std::weak_ptr<Audio::State> state;
};
std::mutex gActiveMutex;
Active* gActive = nullptr;

// Runs on the audio thread (or inside a halt on the main thread): only hand the event on.
void onChannelDone(int channel) {
    std::lock_guard<std::mutex> lock(gActiveMutex);
    if (!gActive) return;
    gActive->dispatcher->post([weak = gActive->state, channel] {
        if (auto state = weak.lock()) state->ended(channel);
    });
}

}  // namespace

// SDL_mixer and its codec libraries are loaded when the device opens, not with the program:
// a window's first frame does not wait for them.
struct Audio::Mixer {
    void* library = nullptr;
    decltype(&::Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&::Mix_ChannelFinished) ChannelFinished = nullptr;
    decltype(&::Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&::Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&::Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&::Mix_Init) Init = nullptr;
    decltype(&::Mix_LoadWAV) LoadWAV = nullptr;
    decltype(&::Mix_MasterVolume) MasterVolume = nullptr;
    decltype(&::Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&::Mix_PlayChannel) PlayChannel = nullptr;
    decltype(&::Mix_Playing) Playing = nullptr;
    decltype(&::Mix_Quit) Quit = nullptr;
    decltype(&::Mix_ReserveChannels) ReserveChannels = nullptr;

    static std::unique_ptr<Mixer> load() {
        auto m = std::make_unique<Mixer>();
        m->library = SDL_LoadObject("libSDL2_mixer-2.0.so.0");
        if (!m->library) return nullptr;
        bool ok = true;
        auto fn = [&](auto& slot, const char* name) {
            slot =
                reinterpret_cast<std::remove_reference_t<decltype(slot)>>(SDL_LoadFunction(m->library, name));
            ok = ok && slot;
        };
        fn(m->AllocateChannels, "Mix_AllocateChannels");
        fn(m->ChannelFinished, "Mix_ChannelFinished");
        fn(m->CloseAudio, "Mix_CloseAudio");
        fn(m->FreeChunk, "Mix_FreeChunk");
        fn(m->HaltChannel, "Mix_HaltChannel");
        fn(m->Init, "Mix_Init");
        fn(m->LoadWAV, "Mix_LoadWAV");
        fn(m->MasterVolume, "Mix_MasterVolume");
        fn(m->OpenAudio, "Mix_OpenAudio");
        fn(m->PlayChannel, "Mix_PlayChannel");
        fn(m->Playing, "Mix_Playing");
        fn(m->Quit, "Mix_Quit");
        fn(m->ReserveChannels, "Mix_ReserveChannels");
        if (!ok) {
            SDL_UnloadObject(m->library);
            return nullptr;
        }
        return m;
    }
    // Once loaded, the sound library stays for the run: it and its codecs keep state of their
    // own (and the leak check must still find their module) after the device is closed.
};

Audio::Audio(Dispatcher& dispatcher) : dispatcher_(dispatcher), state_(std::make_shared<State>()) {}

Audio::~Audio() {
    close();
}

bool Audio::open() {
    if (open_) return true;
    {
        std::lock_guard<std::mutex> lock(gActiveMutex);
        if (gActive) return false;
    }
    if (!mix_) mix_ = Mixer::load();
    if (!mix_) {
        std::fprintf(stderr, "audio: no sound library (%s); running silent\n", SDL_GetError());
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "audio: no audio subsystem (%s); running silent\n", SDL_GetError());
        return false;
    }
    // A small buffer keeps button clicks prompt, and closing quick (the device thread
    // finishes its current buffer first).
    if (mix_->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 512) != 0) {
        std::fprintf(stderr, "audio: no audio device (%s); running silent\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    mix_->Init(MIX_INIT_MP3);
    mix_->AllocateChannels(kChannels);
    mix_->ReserveChannels(reserved_);
    {
        std::lock_guard<std::mutex> lock(gActiveMutex);
        gActive = new Active{&dispatcher_, state_};
    }
    mix_->ChannelFinished(&onChannelDone);
    mix_->MasterVolume(static_cast<int>(std::lround(volume_ * MIX_MAX_VOLUME)));
    open_ = true;
    later_ = false;
    // Sounds asked for before the device opened.
    for (std::size_t i = 0; i < chunks_.size(); ++i)
        if (!chunks_[i]) chunks_[i] = mix_->LoadWAV(paths_[i].c_str());
    return true;
}

void Audio::close() {
    if (!open_) return;
    mix_->ChannelFinished(nullptr);  // after this no end event is in flight from the mixer
    {
        std::lock_guard<std::mutex> lock(gActiveMutex);
        delete gActive;
        gActive = nullptr;
    }
    mix_->HaltChannel(-1);
    for (void* c : chunks_)
        if (c) mix_->FreeChunk(static_cast<Mix_Chunk*>(c));
    chunks_.clear();
    paths_.clear();
    byPath_.clear();
    mix_->CloseAudio();
    mix_->Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // Completions not yet run are dropped along with the old state.
    state_ = std::make_shared<State>();
    open_ = false;
}

SoundId Audio::loadSound(const std::string& path) {
    if ((!open_ && !later_) || path.empty()) return 0;
    auto it = byPath_.find(path);
    if (it != byPath_.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    if (open_) {
        chunk = mix_->LoadWAV(path.c_str());
        if (!chunk) return 0;  // missing or unreadable: not cached, so a later copy is found
    } else if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        std::fclose(f);  // decoded when the device opens
    } else {
        return 0;
    }
    chunks_.push_back(chunk);
    paths_.push_back(path);
    SoundId id = static_cast<SoundId>(chunks_.size());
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

void Audio::finishNow(int channel, std::function<void(const AudioDone&)> onComplete) {
    if (!onComplete) return;
    dispatcher_.post([weak = std::weak_ptr<State>(state_), channel, onComplete = std::move(onComplete)] {
        if (weak.lock()) onComplete(AudioDone{channel, false});
    });
}

int Audio::play(SoundId sound, PlayOptions options) {
    const bool validChannel = options.channel >= -1 && options.channel < kChannels;
    if (!open_ || sound <= 0 || sound > static_cast<SoundId>(chunks_.size()) || !validChannel ||
        !chunks_[static_cast<std::size_t>(sound) - 1]) {
        finishNow(-1, std::move(options.onComplete));
        return -1;
    }
    auto* chunk = static_cast<Mix_Chunk*>(chunks_[static_cast<std::size_t>(sound) - 1]);
    if (options.channel >= 0 && mix_->Playing(options.channel) && !state_->channels[options.channel].empty())
        state_->channels[options.channel].back().interrupted = true;  // it is about to be replaced
    int channel = mix_->PlayChannel(options.channel, chunk, std::max(options.loops, -1));
    if (channel < 0) {  // no free channel
        finishNow(-1, std::move(options.onComplete));
        return -1;
    }
    state_->channels[channel].push_back(State::Pending{std::move(options.onComplete), false});
    return channel;
}

void Audio::stop(int channel) {
    note({AudioRequest::Kind::Stop, {}, channel, 0});
    if (!open_ || channel < -1 || channel >= kChannels) return;
    for (int c = 0; c < kChannels; ++c) {
        if ((channel == -1 || c == channel) && mix_->Playing(c) && !state_->channels[c].empty())
            state_->channels[c].back().interrupted = true;
    }
    mix_->HaltChannel(channel);
}

bool Audio::isPlaying(int channel) const {
    return open_ && channel >= 0 && channel < kChannels && mix_->Playing(channel) != 0;
}

void Audio::reserveChannels(int n) {
    reserved_ = std::clamp(n, 0, kChannels);
    if (open_) mix_->ReserveChannels(reserved_);
}

void Audio::setVolume(float volume) {
    if (!std::isfinite(volume)) volume = 0.0f;
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (open_) mix_->MasterVolume(static_cast<int>(std::lround(volume_ * MIX_MAX_VOLUME)));
}

}  // namespace engine
