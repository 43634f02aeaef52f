#pragma once

// Short sound effects by name ("sound/" + name + ".mp3") behind one gate, `soundStatus`.

#include <functional>
#include <string>

namespace riddle {

class App;

struct SoundOptions {
    int loops = 0;     // repeats after the first play
    int channel = -1;  // -1: the first free channel when it plays
    std::function<void()> onComplete;
};

// Plays now, or after `delay` ms through the timer package (so a cancel-all drops it). The
// gate is tested at the call.
void playFX(App& app, const std::string& name, double delay = 0, const SoundOptions& opt = {});
void playButtonSound(App& app, double delay = 0, const SoundOptions& opt = {});

namespace k_sound {
// Reads the sound switch from the settings bag.
void load(App& app);
}  // namespace k_sound

}  // namespace riddle
