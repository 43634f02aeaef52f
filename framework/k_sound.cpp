#include "framework/k_sound.h"

#include "engine/audio/audio.h"
#include "framework/app.h"

namespace riddle {

namespace {

void playNow(App& app, const std::string& name, const SoundOptions& opt) {
    const std::string file = "sound/" + name + ".mp3";
    if (app.playedSounds.size() >= 256)
        app.playedSounds.erase(app.playedSounds.begin(), app.playedSounds.begin() + 128);
    app.playedSounds.push_back({name, app.runtime.now()});
    // Loaded at each play; the audio layer keeps decoded sounds, so this costs a lookup.
    // A missing file plays as silence, and its completion still comes.
    const engine::SoundId sound = app.audio.loadSound(app.runtime.resourcePath(file));
    engine::PlayOptions play;
    play.channel = opt.channel;
    play.loops = opt.loops;
    if (opt.onComplete) play.onComplete = [done = opt.onComplete](const engine::AudioDone&) { done(); };
    app.audio.play(sound, std::move(play));
}

}  // namespace

void playFX(App& app, const std::string& name, double delay, const SoundOptions& opt) {
    if (!app.options.soundStatus || name.empty()) return;
    if (delay <= 0) {
        playNow(app, name, opt);
        return;
    }
    app.runtime.timers().packageTimer(delay, [&app, name, opt] { playNow(app, name, opt); });
}

void playButtonSound(App& app, double delay, const SoundOptions& opt) {
    playFX(app, "pop_effect", delay, opt);
}

namespace k_sound {
void load(App& app) {
    // Absent means on; only a stored false silences.
    app.options.soundStatus = !app.propertyBag.getProperty("sound").isFalse();
}
}  // namespace k_sound

}  // namespace riddle
