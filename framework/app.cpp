/*
 * Builds and tears down the App: it fills the gaps in the start configuration, creates the engine
 * services around its own or a borrowed runtime, and prepares launch arguments, audio and native
 * UI. The destructor takes the interface off the stage and removes listeners and timers while the
 * App's members still exist. The rest is small shared services: the clock, logging, the
 * language-change callbacks and the lookup of loaded modules.
 */
#include "framework/app.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "engine/audio/audio.h"
#include "engine/files/files.h"
#include "engine/native/native_ui.h"
#include "engine/net/http.h"
#include "engine/services/analytics.h"
#include "engine/services/notifications.h"
#include "engine/storage/storage.h"
#include "engine/system/system.h"

#ifndef RIDDLE_RESOURCE_DIR
#define RIDDLE_RESOURCE_DIR "."
#endif

namespace riddle {

namespace {

StartConfig withDefaults(StartConfig c) {
    // A profile counts as unset when its name is empty, whatever its other fields hold. It is then
    // replaced whole by the first known profile, or left alone if there is none.
    if (c.profile.name.empty()) {
        if (!engine::deviceProfiles().empty()) c.profile = engine::deviceProfiles().front();
    }
    if (c.resourceDir.empty()) c.resourceDir = RIDDLE_RESOURCE_DIR;
    if (c.documentsDir.empty()) c.documentsDir = engine::defaultDocumentsDir("riddle").string();
    if (c.temporaryDir.empty()) c.temporaryDir = engine::defaultTemporaryDir("riddle").string();
    if (!c.clock) {
        // Wall-clock time, with fractions of a second kept. It can jump when the system time is
        // changed, so it does not suit measuring durations.
        c.clock = [] {
            using namespace std::chrono;
            return duration<double>(system_clock::now().time_since_epoch()).count();
        };
    }
    if (!c.logSink) c.logSink = [](const std::string& line) { std::printf("%s\n", line.c_str()); };
    // The constructor later writes a "notification" key into a copy of this; nlohmann's operator[]
    // with a string key throws on an array or a plain value.
    if (!c.launchArgs.is_object()) c.launchArgs = nlohmann::json::object();
    return c;
}

engine::SystemOptions systemOptions(const StartConfig& c) {
    engine::SystemOptions o;
    o.desktopOpener = c.openUrlsOnDesktop;
    return o;
}

}  // namespace

// Members are initialised in the order the class declares them, not the order written here.
// config_ comes first because the others read its completed values. The public reference `runtime`
// is declared after the owned pieces and is not yet bound while they are built, which is why each
// repeats the choice between external and ownRuntime_.
App::App(StartConfig config, engine::Runtime* external)
    : config_(withDefaults(std::move(config))),
      ownRuntime_(external ? nullptr
                           : std::make_unique<engine::Runtime>(config_.profile, config_.resourceDir)),
      files_(
          std::make_unique<engine::Files>(config_.resourceDir, config_.documentsDir, config_.temporaryDir)),
      audio_(std::make_unique<engine::Audio>((external ? *external : *ownRuntime_).dispatcher())),
      system_(std::make_unique<engine::SystemServices>((external ? *external : *ownRuntime_).profile(),
                                                       config_.documentsDir, systemOptions(config_))),
      analytics_(std::make_unique<engine::Analytics>(config_.documentsDir, config_.clock)),
      http_(std::make_unique<engine::Http>((external ? *external : *ownRuntime_).dispatcher(),
                                           engine::Http::kLibrary, !config_.loadWebLater)),
      notifications_(std::make_unique<engine::LocalNotifications>(config_.documentsDir, config_.clock)),
      runtime(external ? *external : *ownRuntime_),
      files(*files_),
      audio(*audio_),
      system(*system_),
      analytics(*analytics_),
      http(*http_),
      notifications(*notifications_),
      time(runtime.timers(), runtime.transitions()),
      propertyBag(*this),
      db(*this),
      lang(*this) {
    // Tests whether a seed is present, not its value, so a seed of 0 is used as given.
    random.seed(config_.seed ? *config_.seed : std::random_device{}());
    // What a write killed half-way left behind (its writer is gone).
    files.removeLeftoverTemporaries();
    // openAudioLater has no effect unless openAudio is also set; with openAudio false neither call
    // is made.
    if (config_.openAudio && config_.openAudioLater)
        audio.openLater();
    else if (config_.openAudio)
        audio.open();
    // A local notification that came due while the app was not running is what the player
    // opened it from (the latest, when there were several).
    nlohmann::json launch = config_.launchArgs;
    // A notification already in the launch arguments wins over a stored local one.
    if (!launch.contains("notification") && !notifications.launchNotifications().empty())
        launch["notification"] =
            engine::NotificationEvent::fromLocal(notifications.launchNotifications().back()).toJson();
    system.setLaunchArgs(std::move(launch));
    nativeUI = std::make_unique<engine::NativeUI>(runtime, system);
}

App::~App() {
    // The interface goes first: its closures refer to the state below.
    for (auto* layer :
         {static_cast<engine::DisplayObject*>(sg.get()), static_cast<engine::DisplayObject*>(pg.get()),
          static_cast<engine::DisplayObject*>(tg.get())})
        if (layer) layer->removeSelf();
    // status is held weakly, so lock() gives an empty pointer once that object is gone, and the
    // loop skips it.
    const engine::ObjectPtr tops[] = {loader.group, options.status.lock(), touchBlocker};
    for (const auto& top : tops)
        if (top) top->removeSelf();
    // A borrowed runtime outlives the App, and listeners left in it could call into a destroyed
    // object.
    for (auto id : listeners) runtime.removeEventListener(id);
    // The layers' removal ends only what is bound to them; this ends the rest (unbound timers,
    // transitions of objects that stay on the stage).
    time.cancelAll();
}

double App::epochNow() const {
    return config_.clock();
}

void App::print(const std::string& line) const {
    if (printSilenced) return;
    printNow(line);
}

void App::printNow(const std::string& line) const {
    config_.logSink(line);
    // Flushes standard output only; a custom sink that writes elsewhere must do its own flushing.
    if (printUnbuffered) std::fflush(stdout);
}

void App::setLanguageChangeFunction(const std::string& key, std::function<void()> fn) {
    // A linear search over a vector, because a map sorted by key would lose the order of
    // registration.
    for (auto& [k, f] : languageChangeFunctions) {
        if (k == key) {
            f = std::move(fn);
            return;
        }
    }
    languageChangeFunctions.emplace_back(key, std::move(fn));
}

bool App::moduleLoaded(const std::string& name) const {
    return std::find(loadedModules.begin(), loadedModules.end(), name) != loadedModules.end();
}

}  // namespace riddle
