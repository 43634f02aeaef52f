#pragma once

// Short sound effects by name ("sound/" + name + ".mp3") behind one gate, `soundStatus`; and
// the music, ambience and sound button the framework offers to games that want them.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace riddle {

class App;
struct Button;

struct SoundOptions {
    int loops = 0;     // repeats after the first play
    int channel = -1;  // -1: the first free channel when it plays
    std::function<void()> onComplete;
};

// Plays now, or after `delay` ms through the timer package (so a cancel-all drops it). The
// gate is tested at the call.
void playFX(App& app, const std::string& name, double delay = 0, const SoundOptions& opt = {});
void playButtonSound(App& app, double delay = 0, const SoundOptions& opt = {});

// Fixed channels of the long sounds, kept out of the free channels the effects take, so an
// effect never cuts the music off and `cancelSounds` can spare them by number.
inline constexpr int kMusicChannel = 0;
inline constexpr int kHumChannel = 1;
inline constexpr int kRandomEffectChannel = 2;
inline constexpr int kFixedChannels = 3;

// Loops "sound/" + name + ".mp3" on the music channel (`loops` -1: for ever), replacing what
// played there. Under the gate, like every sound.
void playMusic(App& app, const std::string& name, int loops = -1);
// Loops a hum on its own channel, under the music.
void playBackgroundHum(App& app, const std::string& name, int loops = -1);

// One of `names`, drawn at random, on its own channel every `minGap` to `maxGap` ms (the
// first after one gap), until the timer package's timers are cancelled, `cancelSounds`
// stops the channel, or another series replaces this one. The gate is tested at each play.
void playRandomSoundEffect(App& app, std::vector<std::string> names, double minGap = 3000,
                           double maxGap = 6000);

// Stops every channel except those in `keep` (the random series too, unless its channel is kept).
void cancelSounds(App& app, const std::vector<int>& keep = {});

// An on/off button bound to the settings-bag key "sound": it shows the switch's state and a
// release flips `soundStatus`, stores it under "sound" and plays the click (heard when on).
struct SoundButtonOptions {
    double xWidth = 50, yHeight = 50;
    std::function<void(bool on)> onChange;
};
std::shared_ptr<Button> createSoundButton(App& app, const SoundButtonOptions& opt = {});

namespace k_sound {
inline constexpr const char* kSoundKey = "sound";
inline constexpr const char* kRandomTimer = "randomsoundeffect";
// Reads the sound switch from the settings bag and keeps the fixed channels aside.
void load(App& app);
}  // namespace k_sound

}  // namespace riddle
