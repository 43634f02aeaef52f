#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/decode_sound.h"

namespace engine {

class Dispatcher;

// What a play reports when it is over: `completed` is true when the sound ran to its end,
// false when it was stopped, replaced on its channel, or could not be played at all.
struct AudioDone {
    int channel = -1;
    bool completed = false;
};

struct PlayOptions {
    int channel = -1;                                  // -1: the first free channel
    int loops = 0;                                     // extra repeats after the first play; -1 forever
    std::function<void(const AudioDone&)> onComplete;  // on the main thread, through the Dispatcher
};

using SoundId = int;  // 0: nothing (a missing or unreadable file), which plays as silence

// One thing a caller asked of the audio, kept whether or not a device is open, so a silent
// run (tests, the control channel) can still tell what would have been heard.
struct AudioRequest {
    enum class Kind { Play, Stop };
    Kind kind = Kind::Play;
    std::string path;  // Play: the file asked for
    int channel = -1;  // as asked: -1 is the first free channel (Play) or every channel (Stop)
    int loops = 0;     // Play only
};

// Short sound effects, decoded whole when loaded and mixed by the engine on SDL's audio thread.
// Without an audio device everything is a silent no-op: no call reports an error to the caller.
// The program has one sound device, so only one Audio can have it open at a time (a second
// open() stays silent).
class Audio {
  public:
    static constexpr int kChannels = 32;

    explicit Audio(Dispatcher& dispatcher);
    ~Audio();  // no completion runs after this
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    bool open();  // true when a device is open; headless runs use SDL_AUDIODRIVER=dummy
    // Opens the device later, with open(): until then loadSound() only notes readable files
    // (they are decoded when the device opens) and plays are silent. A window opens it after
    // its first frame, so the audio driver's start-up does not delay that frame.
    void openLater() { later_ = !open_; }
    void close();
    bool isOpen() const { return open_; }

    // Cached by path. Gives 0 for a file that cannot be loaded.
    SoundId loadSound(const std::string& path);
    // Loads and plays `path`, noting the request (see requests()); as play() otherwise.
    int playFile(const std::string& path, PlayOptions options = {});
    // The channel playing, or -1 when nothing plays (its onComplete still comes, with
    // completed = false, so callers that chain on it never hang).
    int play(SoundId sound, PlayOptions options = {});
    void stop(int channel = -1);  // -1: every channel
    bool isPlaying(int channel) const;

    // The latest plays (of playFile) and stops asked for, oldest first, at most kMaxRequests.
    static constexpr std::size_t kMaxRequests = 256;
    const std::deque<AudioRequest>& requests() const { return requests_; }

    // Keeps channels 0 .. n-1 out of the free channels (-1) plays take; they play only when named.
    void reserveChannels(int n);
    int reservedChannels() const { return reserved_; }

    void setVolume(float volume);  // master volume, clamped to 0..1
    float volume() const { return volume_; }

    // Asks to mix with other programs' audio. A desktop mixes anyway; the choice is kept
    // so the caller can read it back.
    void setAmbientMix() { ambientMix_ = true; }
    bool ambientMix() const { return ambientMix_; }

    struct State;
    struct Mixer;

  private:
    std::unique_ptr<Mixer> mix_;  // while the device is open
    void finishNow(int channel, std::function<void(const AudioDone&)> onComplete);
    void note(AudioRequest r);

    Dispatcher& dispatcher_;
    std::shared_ptr<State> state_;
    bool open_ = false;
    bool later_ = false;
    float volume_ = 1.0f;
    int reserved_ = 0;
    bool ambientMix_ = false;
    std::map<std::string, SoundId> byPath_;
    std::vector<Samples> sounds_;     // SoundId - 1 -> samples (none: not decoded or not decodable)
    std::vector<std::string> paths_;  // SoundId - 1 -> file
    std::deque<AudioRequest> requests_;
};

}  // namespace engine
