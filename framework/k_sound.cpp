/*
 * Plays named effects, music, a hum and a random series, and builds the button that turns sound on
 * and off. The public calls test soundStatus and end in playNow, which logs the play and hands the
 * file to the audio layer; delayed effects and the random series wait in timer packages first. The
 * long sounds use fixed channels that load reserves, so load should run before the first effect.
 */
#include "framework/k_sound.h"

#include <algorithm>
#include <random>

#include "engine/audio/audio.h"
#include "framework/app.h"
#include "framework/k_general_ui.h"

namespace riddle {

namespace {

std::string soundFile(const std::string& name) {
    return "sound/" + name + ".mp3";
}

void playNow(App& app, const std::string& name, const SoundOptions& opt) {
    // Keeps the log bounded: at 256 entries the oldest 128 go in one move, leaving 129 after the
    // new one is added.
    if (app.playedSounds.size() >= 256)
        app.playedSounds.erase(app.playedSounds.begin(), app.playedSounds.begin() + 128);
    app.playedSounds.push_back({name, app.runtime.now()});
    // Loaded at each play; the audio layer keeps decoded sounds, so this costs a lookup.
    // A missing file plays as silence, and its completion still comes.
    engine::PlayOptions play;
    play.channel = opt.channel;
    play.loops = opt.loops;
    // The callback is copied into the closure because the sound ends long after opt is gone; the
    // audio layer's completion argument is dropped.
    if (opt.onComplete) play.onComplete = [done = opt.onComplete](const engine::AudioDone&) { done(); };
    app.audio.playFile(app.runtime.resourcePath(soundFile(name)), std::move(play));
}

void playOn(App& app, const std::string& name, int channel, int loops) {
    if (!app.options.soundStatus || name.empty()) return;
    SoundOptions opt;
    opt.channel = channel;
    // Anything below -1 means for ever too: -5 becomes -1.
    opt.loops = loops < -1 ? -1 : loops;
    playNow(app, name, opt);
}

// Each firing plays one sound and schedules the next with a newly drawn gap, so there is one
// pending timer per series and cancelling its package ends it. With sound off the series keeps
// ticking silently. names must not be empty, or size() - 1 would wrap round, and minGap must not
// exceed maxGap; playRandomSoundEffect sees to both.
void scheduleRandomEffect(App& app, std::shared_ptr<const std::vector<std::string>> names, double minGap,
                          double maxGap) {
    std::uniform_real_distribution<double> gap(minGap, maxGap);
    app.time.packageTimer(
        gap(app.random),
        [&app, names, minGap, maxGap] {
            std::uniform_int_distribution<std::size_t> pick(0, names->size() - 1);
            playOn(app, (*names)[pick(app.random)], kRandomEffectChannel, 0);
            scheduleRandomEffect(app, names, minGap, maxGap);
        },
        k_sound::kRandomTimer);
}

}  // namespace

void playFX(App& app, const std::string& name, double delay, const SoundOptions& opt) {
    if (!app.options.soundStatus || name.empty()) return;
    if (delay <= 0) {
        playNow(app, name, opt);
        return;
    }
    // name and opt are copied, as the caller's references may be gone when the timer fires. The
    // timer goes straight to playNow, without a second look at soundStatus.
    app.time.packageTimer(delay, [&app, name, opt] { playNow(app, name, opt); });
}

void playButtonSound(App& app, double delay, const SoundOptions& opt) {
    playFX(app, "pop_effect", delay, opt);
}

void playMusic(App& app, const std::string& name, int loops) {
    playOn(app, name, kMusicChannel, loops);
}

void playBackgroundHum(App& app, const std::string& name, int loops) {
    playOn(app, name, kHumChannel, loops);
}

void playRandomSoundEffect(App& app, std::vector<std::string> names, double minGap, double maxGap) {
    // Cancelled before the list is checked, so a call with no usable names simply stops the
    // running series.
    app.runtime.timers().cancelPackage(k_sound::kRandomTimer);
    names.erase(std::remove(names.begin(), names.end(), std::string()), names.end());
    if (names.empty()) return;
    // A gap of nothing would fire on every tick.
    minGap = std::max(minGap, 100.0);
    // Raised after minGap, so the range stays in order: gaps of 50 and 20 become 100 and 100.
    maxGap = std::max(maxGap, minGap);
    scheduleRandomEffect(app, std::make_shared<const std::vector<std::string>>(std::move(names)), minGap,
                         maxGap);
}

// An empty keep stops all channels in one call. Keeping the random channel spares its timer as
// well, so the series goes on; otherwise the timer must go too, or the next sound would start
// again.
void cancelSounds(App& app, const std::vector<int>& keep) {
    auto kept = [&](int c) { return std::find(keep.begin(), keep.end(), c) != keep.end(); };
    if (keep.empty()) {
        app.audio.stop(-1);
    } else {
        for (int c = 0; c < engine::Audio::kChannels; ++c)
            if (!kept(c)) app.audio.stop(c);
    }
    if (!kept(kRandomEffectChannel)) app.runtime.timers().cancelPackage(k_sound::kRandomTimer);
}

std::shared_ptr<Button> createSoundButton(App& app, const SoundButtonOptions& opt) {
    auto b = std::make_shared<Button>();
    b->name = "soundButton";
    std::weak_ptr<Button> weak = b;
    // Holds the button weakly because the button's own listener stores this closure; a strong
    // pointer would make a cycle and the button would never be freed.
    auto draw = [&app, weak, w = opt.xWidth, h = opt.yHeight] {
        auto self = weak.lock();
        if (!self) return;
        if (self->img) self->img->removeSelf();
        const std::string state = app.options.soundStatus ? "on" : "off";
        engine::ObjectPtr img =
            app.runtime.newImage(self.get(), "images/settings_sound_" + state + ".png", w, h);
        if (!img) {
            auto plate = engine::newRoundedRect(self.get(), 0, 0, w, h, 6);
            plate->fill =
                app.options.soundStatus ? engine::Color::rgb(60, 200, 80) : engine::Color::rgb(160, 160, 160);
            img = plate;
        }
        img->name = "soundButton_" + state;
        self->img = img;
    };
    draw();
    auto onChange = opt.onChange;
    b->addTouchListener([&app, draw, onChange](const engine::TouchEvent& e) {
        auto flip = [&app, draw, onChange] {
            // The switch is flipped before drawing and clicking: the picture shows the new state,
            // and the click passes the gate only when sound was just turned on.
            app.options.soundStatus = !app.options.soundStatus;
            app.propertyBag.setProperty(k_sound::kSoundKey, app.options.soundStatus);
            draw();
            playButtonSound(app);
            if (onChange) onChange(app.options.soundStatus);
        };
        return touchPop(app, e, static_cast<Button&>(*e.target), 2, flip, true);
    });
    return b;
}

namespace k_sound {
// Needs the settings bag initialised, as the stored switch is read from it.
void load(App& app) {
    // Absent means on; only a stored false silences.
    app.options.soundStatus = !app.propertyBag.getProperty(kSoundKey).isFalse();
    app.audio.reserveChannels(kFixedChannels);
}
}  // namespace k_sound

}  // namespace riddle
