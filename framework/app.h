#pragma once

// One App per run: it owns the engine pieces and every piece of state the modules share.
// Nothing of this lives in globals, so a test can build a fresh App in a few milliseconds.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/anim/time_scope.h"
#include "engine/display/display_object.h"
#include "engine/runtime.h"
#include "framework/k_db.h"
#include "framework/k_general_ui.h"
#include "framework/k_texts.h"
#include "framework/options.h"
#include "framework/property.h"
#include "framework/riddle_table.h"

namespace engine {
class Files;
class Storage;
class Audio;
class SystemServices;
class Analytics;
class Http;
class LocalNotifications;
class LocalNotificationDelivery;
class NativeUI;
class PushService;
class HouseAds;
class SocialNetwork;
}  // namespace engine

namespace riddle {

struct QuestionGroup;  // the question screen (game/main_question.h)
struct AdModules;      // the ad modules' own state (monetisation/ads_state.h)
struct PromoModules;   // the cross-promotion modules' own state (monetisation/promo_state.h)
struct DebugTools;     // the developer tools of test builds (devtools/k_debug.h)
struct FbHelperState;  // the social-network helper's run state (social/fbHelper.h)

class App;

// One module of the start-up list: its name, its set-up, and when it is wanted (empty: always).
struct StartModule {
    std::string name;
    std::function<void(App&)> setup;
    std::function<bool(const App&)> wanted;
};

// What a run is started with. Everything has a usable default, so a test sets only what it
// cares about.
struct StartConfig {
    engine::DeviceProfile profile;  // platform name, model, pixel size, languages
    std::string resourceDir;        // holds assets/, content/ and config/; empty: the build's own tree
    std::string documentsDir;       // empty: $XDG_DATA_HOME/riddle/
    std::string temporaryDir;       // empty: a private folder under the system's temp dir
    std::string settingsFile;       // empty: <resourceDir>/config/settings.json
    bool releaseBuild = true;
    nlohmann::json launchArgs = nlohmann::json::object();
    // Epoch seconds, for time stamps only (suspend times, server-check times). Tests inject one.
    std::function<double()> clock;
    // Where log lines go; default: standard output.
    std::function<void(const std::string&)> logSink;
    // Let the URL opener ask the desktop to open links (off for tests and headless runs).
    bool openUrlsOnDesktop = false;
    // Open the sound device (tests leave it closed: sounds then play as silence).
    bool openAudio = true;
    bool openAudioLater = false;  // with openAudio: the program opens the device after its first frame
    // The program lets the web client start its requests after its first frame (they wait).
    bool loadWebLater = false;
    // The content server's root address in place of the settings' one (a local server).
    std::string contentServer;
    // Seeds the shared random generator; the shuffles then draw from it instead of re-seeding
    // from the clock, so a run is repeatable. Unset: seeded from the system, as a player's run.
    std::optional<std::uint32_t> seed;
    // Handed down by the layers above (game/start_modules.h), as the framework knows none of
    // them: the game's tuning, run first in `options`, and the modules `options` then loads,
    // each once, in this order. Empty: the framework's own start-up only.
    std::function<void(App&)> tuning;
    std::vector<StartModule> modules;
};

// The layer of screens and panels; `info` is the one open modal panel.
struct ScreenLayer : engine::Group {
    engine::ObjectPtr info;
};

// The current interface: top bar (lives in `tg`), main menu and play screen.
struct MainGroup : engine::Group {
    engine::ObjectPtr bar;
    engine::ObjectPtr main;
    engine::ObjectPtr cat;
};

struct Inapp {
    bool unlocked = false;  // ads off
};

// The easing curves screens use; the desktop simulator swaps the elastic one for a plain curve.
struct EasingPackage {
    engine::Easing linear = engine::easing::linear;
    engine::Easing inQuad = engine::easing::inQuad;
    engine::Easing outQuad = engine::easing::outQuad;
    engine::Easing inOutQuad = engine::easing::inOutQuad;
    engine::Easing outExpo = engine::easing::outExpo;
    engine::Easing outBack = engine::easing::outBack;
    engine::Easing outElastic = engine::easing::outElastic;
    engine::Easing outBounce = engine::easing::outBounce;
};

class App {
    // Declared first: the engine references below are bound to these.
    StartConfig config_;
    std::unique_ptr<engine::Runtime> ownRuntime_;
    std::unique_ptr<engine::Files> files_;
    std::unique_ptr<engine::Audio> audio_;
    std::unique_ptr<engine::SystemServices> system_;
    std::unique_ptr<engine::Analytics> analytics_;
    std::unique_ptr<engine::Http> http_;
    std::unique_ptr<engine::LocalNotifications> notifications_;

  public:
    // Builds the engine pieces only; the start-up itself is `k_includes::load` (framework) or
    // `startMain` (the whole game). `runtime` may be the program's own; otherwise the App makes one.
    explicit App(StartConfig config, engine::Runtime* runtime = nullptr);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    const StartConfig& config() const { return config_; }

    // Engine.
    engine::Runtime& runtime;
    engine::Files& files;
    engine::Audio& audio;
    engine::SystemServices& system;
    engine::Analytics& analytics;
    engine::Http& http;
    engine::LocalNotifications& notifications;
    // Every timer and transition the modules start goes through here, not through the runtime:
    // the runtime may be the program's and outlive the App, so what is still pending when the
    // App goes is cancelled with it, bound to an object or not. Cancels by id and of the timer
    // package stay on runtime.timers() and runtime.transitions().
    engine::TimeScope time;
    std::unique_ptr<engine::Storage> storage;  // opened by the store module
    // Alerts, composers, the rating popup and text boxes, drawn by the engine.
    std::unique_ptr<engine::NativeUI> nativeUI;
    EasingPackage easing;
    std::mt19937 random;  // the shared random generator
    double epochNow() const;

    // Logging: `print` is silenced in release builds; `printNow` always writes.
    void print(const std::string& line) const;
    void printNow(const std::string& line) const;
    bool printSilenced = false;
    bool printUnbuffered = false;

    // Settings read from config/ at start (links, ids, keys), per platform.
    nlohmann::json settings = nlohmann::json::object();

    // Shared state.
    Options options;
    PropertyBag propertyBag;
    Db db;
    Lang lang;
    std::vector<std::string> languageList;
    std::string defaultLanguage = "en";
    std::map<std::string, std::map<std::string, std::string>> languages;
    std::string language = "en";
    // Run after every language change, in the order they were registered; a key registered
    // again replaces its callback in place.
    std::vector<std::pair<std::string, std::function<void()>>> languageChangeFunctions;
    void setLanguageChangeFunction(const std::string& key, std::function<void()> fn);

    std::map<std::string, std::vector<std::string>> contentMaster;
    std::map<std::string, RiddleTable> contentNames;

    Inapp inapp;
    bool logged = false;  // logged in to the social network in this run
    nlohmann::json launchArgs = nlohmann::json::object();

    // Display layers, created by the game's start-up.
    std::shared_ptr<ScreenLayer> sg;
    std::shared_ptr<engine::Group> pg;
    std::shared_ptr<engine::Group> tg;
    std::shared_ptr<MainGroup> mg;

    // Screen and device globals.
    double screenWidth = 320, screenHeight = 568;
    double sw = 320, sh = 568;
    double cx = 160, cy = 284;
    bool isAndroid = false, isIpad = false, isTall = false;
    bool isSimulator = false;

    // Module state.
    Loader loader;
    engine::ObjectPtr touchBlocker;  // the screen-wide blocker of `touchActivate`
    bool analyticsStarted = false;
    std::vector<std::string> loadedModules;  // in load order
    std::shared_ptr<DebugTools> debugTools;  // set only when the developer tools loaded
    // The latest sounds played (name, virtual ms), for the control channel and tests.
    struct PlayedSound {
        std::string name;
        double at;
    };
    std::vector<PlayedSound> playedSounds;
    bool moduleLoaded(const std::string& name) const;
    // Runtime listeners the App registered; removed with it.
    std::vector<engine::ListenerId> listeners;
    // The bonus-actions file in force: empty until a valid one is set up, then never emptied.
    nlohmann::json bonusCoinsOnline = nlohmann::json::object();
    double bonusCoinsLastCheck = 0;  // epoch seconds of the last download attempt
    // The ad networks (the platform's ad library, the full-screen and interstitial networks);
    // the start-up makes them unless they are set before it runs. `adModules` is the state of
    // the ad modules that loaded.
    std::shared_ptr<engine::HouseAds> adNetworks;
    std::shared_ptr<AdModules> adModules;
    // The promotions', rating prompt's, more-apps button's and carousels' own state.
    std::shared_ptr<PromoModules> promoModules;

    // Push registration and local notifications: the push service the device token is sent
    // to (the push module makes one from the settings unless one is set before it loads) and
    // the hand-over of local notifications that come due while the app runs.
    std::shared_ptr<engine::PushService> pushService;
    std::shared_ptr<engine::LocalNotificationDelivery> localNotificationDelivery;
    // The social network's library (made from the settings on first use unless one is set
    // before the start-up) and the social-network helper's run state.
    std::shared_ptr<engine::SocialNetwork> socialNetwork;
    std::shared_ptr<FbHelperState> fbHelperState;

    // Published functions of modules that load later than their callers, set when they load
    // (an empty one means the module is not there).
    struct Hooks {
        // The reward toast for a gain of coins, bombs or reveals.
        std::function<void(const std::string& type, double amount)> showPurchasePopup;
        // The store could not be read at start and now can: the interface shows its numbers.
        std::function<void()> storeReadable;
        // Screens of the interface that `main()` builds.
        std::function<engine::ObjectPtr()> createTopBar;
        std::function<engine::ObjectPtr(bool rebuild)> createMainMenu;
        std::function<void(double aniTime)> showFacebookStartMenu;
        // The top bar's close icon, published by the bar on show.
        std::function<void(const std::string& reason)> showCloseButton;
        std::function<void()> hideCloseButton;
        // The friends' panel.
        std::function<void(const std::string& source)> getUsersFriendsList;
        // The more-apps menu's reaction to a language change.
        std::function<void()> maChangeLang;
        // Social network.
        std::function<void(const std::string& id)> fbLogin;
        std::function<void(const std::string& source, bool silent)> fbLogOut;
        // Ads and promotions.
        std::function<void()> setupAds;
        std::function<void()> displayPromo;
        std::function<void()> showPromoAlert;
        std::function<void(int)> offerRating;
        std::function<void()> showInterstitialOnResume;
        std::function<void()> checkOnlineBonusCoins;
        // Around a riddle (the question screen and the play controller call these).
        // Top bar of the current interface: its mode ("mainmenu" / "quiz") and the rank bar refresh.
        std::function<void(const std::string& mode)> setMode;
        std::function<void()> updateRankBar;
        // Win overlay and first-play tutorial: defines `showWinGroup`, `animateOut` and
        // `showTutorial` on a question screen that has just been built, and opens the tutorial.
        std::function<void(QuestionGroup& q)> defineWinGroup;
        // Interstitials after every fifth right answer.
        std::function<void()> preLoadInterstitial;
        std::function<void()> showInterstitial;
        // The full-screen network's glue: starts its client with the app ids (empty: the
        // configured ones) and asks for a full screen, forced even while ads are off; false
        // when refused. Its popup ad; empty when the client is not loaded.
        std::function<void(const std::string& iosId, const std::string& androidId)> rvmbStarter;
        std::function<bool(bool force)> rvmbShowFullScreen;
        std::function<void()> showRevMobPopup;
        // Hints menu: a shortage of coins ("bombhint", "revealhint"), and the side buttons and
        // coin counter ("gamescreen_shop", "gamescreen_free", "barbutton").
        std::function<void(const std::string& reason)> showBuyMenu;
        std::function<void(const std::string& source)> showCoinsAlert;
        // Free bonus actions: performs `action` and pays it once; `done` (may be empty) hears
        // true when it paid, false when the post failed and its trigger may be tapped again.
        std::function<void(const std::string& action, const std::string& source,
                           std::function<void(bool paid)> done)>
            getBonusHints;
        // Social network: posts the player's score (the next riddle number).
        std::function<void(long long score)> postScore;
        // Social network: a login whose listener hears {success} or {isError, errorMessage}.
        std::function<void(const std::string& id, std::function<void(const nlohmann::json&)> listener)>
            fbLoginWithListener;
        // Social network: a message post through the compose panel; `post` holds showUI, id,
        // message, caption and linkURL; the listener hears {success: true} only for a post.
        std::function<void(const nlohmann::json& post, std::function<void(const nlohmann::json&)> listener)>
            postMessage;
        // Banner and ad plate: shown for the play screens, hidden for the main menu.
        std::function<void()> showAds;
        std::function<void()> hideAds;
        // The rating link from a button ("mainmenu").
        std::function<void(const std::string& source)> rateTheApp;
        // The main menu's more-apps button and carousel.
        std::function<engine::ObjectPtr()> createMoreAppsButton;
        std::function<engine::ObjectPtr()> createCarousel;
        // Acts on one notification event (its "custom" payload and "alert" text); only where
        // the push module is loaded (not on Android).
        std::function<void(const nlohmann::json& notification)> triggerPush;
        // Starts a rewarded video; the reward is whatever `vungleCallbackFunc` of `options` does.
        std::function<void()> triggerVungle;
        // Social network: the invite dialog; `params` holds message, linkURL and id; the
        // listener hears {success: true} or {isError: true}, possibly more than once.
        std::function<void(const nlohmann::json& params, std::function<void(const nlohmann::json&)> listener)>
            openFeedDialog;
        // Share channels: the Twitter and SMS composers. `onDone` runs when the player finishes
        // without cancelling. postSMS answers false when no SMS composer is there.
        std::function<void(const std::string& message, std::function<void()> onDone)> postToTwitter;
        std::function<bool(const std::string& message, std::function<void()> onDone)> postSMS;
    } hooks;
};

}  // namespace riddle
