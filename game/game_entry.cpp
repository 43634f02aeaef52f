// The program's seam: builds the App on the program's runtime and runs the game's start-up.

#include "app/game_entry.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/audio/audio.h"
#include "engine/loop/control.h"
#include "engine/native/native_control.h"
#include "engine/net/http.h"
#include "engine/runtime.h"
#include "engine/services/ads.h"
#include "engine/services/social.h"
#include "engine/storage/storage.h"
#include "engine/system/system.h"
#include "framework/app.h"
#include "framework/k_includes.h"
#include "game/main.h"
#include "game/start_modules.h"
#include "social/notification_channel.h"

namespace {

constexpr std::uint32_t kHeadlessSeed = 1;

// Commands of the control channel that read the game's state and move its calendar clock
// (time stamps such as the suspend time), so a long suspension can be tried without waiting.
void addControlCommands(engine::ControlRegistry& controls, const std::shared_ptr<riddle::App>& app,
                        const std::shared_ptr<double>& clockOffset) {
    std::weak_ptr<riddle::App> weak = app;
    controls.add(
        "state",
        [weak](const engine::ControlRegistry::Args&) -> nlohmann::json {
            auto a = weak.lock();
            if (!a) return {{"error", "the game is not running"}};
            // While the store cannot be read there are no numbers to give (null, not zeros).
            const bool readable = a->db.readable();
            auto num = [readable](long long v) { return readable ? nlohmann::json(v) : nlohmann::json(); };
            return {{"ok", true},
                    {"language", a->language},
                    {"category", a->options.currentCategory},
                    {"storeReadable", readable},
                    {"storeSaved",
                     readable && a->storage && !a->storage->hasPending() && a->storage->problem().empty()},
                    {"coins", num(a->db.getCoins())},
                    {"bombs", num(a->db.getBombs())},
                    {"reveals", num(a->db.getReveals())},
                    {"score", num(a->db.getScore(a->options.currentCategory))},
                    {"sound", a->options.soundStatus},
                    {"badge", a->system.badge()},
                    {"releaseBuild", a->options.releaseBuild},
                    {"adsOff", a->inapp.unlocked},
                    {"pushItWasSuspended", a->options.pushItWasSuspended}};
        },
        "state: language, store readable and saved, coins, hints, riddle number, sound switch, icon badge "
        "and build");
    controls.add(
        "clock",
        [clockOffset](const engine::ControlRegistry::Args& args) -> nlohmann::json {
            const double seconds = engine::ControlRegistry::number(args, 0, "seconds");
            if (!std::isfinite(seconds) || std::abs(seconds) > 1e9)
                return {{"error", "seconds out of range"}};
            *clockOffset += seconds;
            return {{"ok", true}, {"offset", *clockOffset}};
        },
        "clock SECONDS: moves the calendar clock on (suspend and server-check times)");
}

}  // namespace

std::string launchPicture(const engine::DeviceProfile& profile) {
    return riddle::launchImageFile(riddle::k_includes::isTallScreen(profile));
}

std::shared_ptr<void> startGame(engine::Runtime& runtime, const AppConfig& config) {
    riddle::StartConfig start;
    start.profile = runtime.profile();
    start.resourceDir = config.resourceDir;
    start.documentsDir = config.documentsDir;
    start.temporaryDir = config.temporaryDir;
    // The player's program is the shipped build; --test-build asks for a test build.
    start.releaseBuild = config.release.value_or(true);
    riddle::useGameModules(start);
    // Real ids and keys live in a copy of config/settings.json outside the repository.
    if (const char* settings = std::getenv("RIDDLE_SETTINGS"); settings && *settings)
        start.settingsFile = settings;
    // A local content server (tools/content-server) in place of the maker's.
    if (const char* server = std::getenv("RIDDLE_CONTENT_SERVER"); server && *server)
        start.contentServer = server;
    // Headless runs repeat themselves (the same screenshot twice); a window run is random
    // unless asked for a seed.
    start.seed = config.seed;
    if (!start.seed && config.headless) start.seed = kHeadlessSeed;
    // Links go to the desktop only from a real window that a person uses.
    start.openUrlsOnDesktop = !config.headless && !config.controlMode && config.screenshotFile.empty();
    auto clockOffset = std::make_shared<double>(0);
    start.clock = [clockOffset] {
        using namespace std::chrono;
        return duration<double>(system_clock::now().time_since_epoch()).count() + *clockOffset;
    };
    // Started from a notification given on the command line; a device token comes once the
    // game listens.
    std::optional<engine::NotificationEvent> tokenFromFile;
    if (std::string error;
        !config.notificationFile.empty() &&
        !riddle::applyNotificationFile(config.notificationFile, start.launchArgs, tokenFromFile, &error))
        std::fprintf(stderr, "riddle: %s\n", error.c_str());
    start.openAudioLater = config.afterFirstFrame != nullptr;
    start.loadWebLater = config.afterFirstFrame != nullptr;
    auto app = std::make_shared<riddle::App>(std::move(start), &runtime);
    if (config.afterFirstFrame) {
        std::weak_ptr<riddle::App> weak = app;
        *config.afterFirstFrame = [weak] {
            if (auto a = weak.lock()) {
                a->http.load();  // the waiting requests start on threads of their own, while the sound device
                                 // opens
                a->audio.open();
            }
        };
    }
    if (config.controls) addControlCommands(*config.controls, app, clockOffset);
    if (config.controls) riddle::addNotificationCommands(*config.controls, app);
    // The ad networks' house ads answer on the control channel (close, click, no fill, errors).
    app->adNetworks = std::make_shared<engine::HouseAds>(runtime);
    if (config.controls) engine::addAdCommands(*config.controls, app->adNetworks);
    // Alerts, composers and text boxes answer on the control channel and take the keyboard.
    if (app->nativeUI) engine::connectNativeUI(*app->nativeUI, config.controls, config.windowEvents);
    riddle::startMain(*app);
    // The social network's login screen and dialogs answer on the control channel.
    if (config.controls)
        if (auto graph = std::dynamic_pointer_cast<engine::GraphSocialNetwork>(app->socialNetwork))
            engine::addSocialCommands(*config.controls, graph);
    if (tokenFromFile) riddle::injectNotification(*app, *tokenFromFile);
    return app;
}
