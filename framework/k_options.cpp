/*
 * Fills app.options, starts the services that depend on them, loads the configured modules and
 * queues the first delayed hooks. load resets the options, lets the configured tuning run, sets
 * the fonts, and reads the settings file into app.settings, from which applySettings takes the
 * platform's links and ids. Audio mixing, the print mode and analytics follow, and the modules
 * come after them, so a module's set-up finds the options filled in.
 */
#include <cstdio>

#include "engine/audio/audio.h"
#include "engine/files/json.h"
#include "engine/services/analytics.h"
#include "framework/app.h"
#include "framework/json_fields.h"
#include "framework/k_db.h"
#include "framework/k_general.h"
#include "framework/k_includes.h"
#include "framework/k_language.h"
#include "framework/k_sound.h"

namespace riddle {

namespace k_options {

namespace {

std::string str(const nlohmann::json& section, const char* key) {
    return json_fields::textOrNumber(section, key);
}

// Returns an object in every case: a missing file, broken JSON or a top level that is not an
// object gives an empty one, so start-up goes on. A path in the configuration takes the place of
// the bundled file.
nlohmann::json readSettings(App& app) {
    std::string file = app.config().settingsFile;
    if (file.empty()) file = app.files.resourceDir().string() + "/config/settings.json";
    auto text = engine::readFile(file, 1024 * 1024);
    engine::JsonLimits limits;
    limits.maxBytes = 1024 * 1024;
    limits.maxDepth = 8;
    auto j = text ? engine::parseJson(*text, limits) : std::nullopt;
    if (!j || !j->is_object()) {
        app.print("Settings missing or unreadable: links and ids stay empty");
        return nlohmann::json::object();
    }
    return *j;
}

}  // namespace

void applySettings(App& app) {
    auto& o = app.options;
    const auto& s = app.settings;
    const nlohmann::json none = nlohmann::json::object();
    // The settings are const here, and indexing a const JSON object with an absent key is
    // undefined, hence the contains test first. An absent section reads as the empty object none,
    // which must outlive both references.
    const auto& platform =
        s.contains(app.isAndroid ? "android" : "ios") ? s[app.isAndroid ? "android" : "ios"] : none;
    const auto& common = s.contains("common") ? s["common"] : none;
    // The platform's value wins and an empty one falls through to common, so a platform section
    // cannot blank out a common value.
    auto pick = [&](const char* key) {
        std::string v = str(platform, key);
        return v.empty() ? str(common, key) : v;
    };

    o.appUrl = pick("appUrl");
    o.appUrliOS = pick("appUrliOS");
    o.appUrlAndroid = pick("appUrlAndroid");
    o.smsAppUrliOS = pick("smsAppUrliOS");
    o.smsAppUrlAndroid = pick("smsAppUrlAndroid");
    o.twitterUrl = pick("twitterUrl");
    o.fbUrl = pick("fbUrl");
    o.fbImageUrl = pick("fbImageUrl");
    o.moreAppsLink = pick("moreAppsLink");
    o.completedMoreAppsButtonLink = pick("completedMoreAppsButtonLink");
    o.newsLetterLink = pick("newsLetterLink");
    o.fbLikeLink = pick("fbLikeLink");
    o.twitterFollowLink = pick("twitterFollowLink");
    o.instagramFollowLink = pick("instagramFollowLink");
    o.tryNewAppLink = pick("tryNewAppLink");
    // A server given in the configuration overrides both sections of the settings file.
    o.contentServer = app.config().contentServer.empty() ? pick("contentServer") : app.config().contentServer;
    o.pushUrl = pick("pushUrl");
    o.appId = pick("appId");
    o.appBundle = pick("appBundle");
    // Needs appId and appBundle read already; only Android borrows the id as its bundle name.
    if (o.appBundle.empty() && app.isAndroid) o.appBundle = o.appId;
    // Plain joining with no separator added: a base of "rate/" and an id of "42" give "rate/42".
    o.rateLink = pick("rateLinkBase") + o.appId;
    o.analyticsID = pick("analyticsID");
    o.instagramUsername = pick("instagramUsername");
    o.pushAppId = pick("pushAppId");
    o.vungleAppId = o.appId;
    o.newAdmobID = pick("newAdmobBannerID");
    o.newAdmobBannerID = o.newAdmobID;
    o.newAdmobInterstitialID = pick("newAdmobInterstitialID");
    o.newAdmobInterstitialOnStartID = pick("newAdmobInterstitialOnStartID");

    // The same on both platforms.
    o.fbAppID = str(common, "fbAppID");
    o.fbAppId = o.fbAppID;
    o.fbAppToken = str(common, "fbAppToken");
    o.fbAppNameSpace = str(common, "fbAppNameSpace");
    o.neededSuspensionTime = 10;
    o.fbPageId = str(common, "fbPageId");
}

void load(App& app) {
    auto& o = app.options;
    // Starts from the defaults, so nothing from an earlier load is carried over. releaseBuild is
    // set before the tuning runs so that the tuning can read it.
    o = Options{};
    o.releaseBuild = app.config().releaseBuild;

    // Fields assigned further down, such as the fonts and showInterstitialOnQuestionNo, overwrite
    // what the tuning put there. testDb is derived afterwards and follows a releaseBuild the
    // tuning changed.
    if (app.config().tuning) app.config().tuning(app);

    o.isPortraitRotation = true;
    if (app.isAndroid) {
        o.appFont = "k_appfont";
        o.tileFont = o.appFont;
        o.moreAppsFont = "k_moreappsfont";
        o.moreAppsHeadlineFont = "k_moreappsfont2";
    } else {
        o.appFont = "Curse Casual JVE";
        o.tileFont = "Curse Casual JVE";
        o.moreAppsFont = "Bebas Neue";
        o.moreAppsHeadlineFont = "Honey Script";
    }
    o.headlineFont = o.textFont = o.adTxtFont = o.carouselFont = o.appFont;
    o.testDb = !o.releaseBuild;
    o.doesSuspend = true;

    app.settings = readSettings(app);
    applySettings(app);
    o.showInterstitialOnQuestionNo = 4;
    o.currentQuestionShownAmount = 0;
    o.kelvaroID = "k71";

    // Our sounds mix with music from other apps.
    app.audio.setAmbientMix();

    if (o.releaseBuild) {
        app.printSilenced = true;
    } else {
        app.printUnbuffered = true;
    }

    // Has to come after applySettings, which supplies the id.
    app.analytics.start(o.analyticsID);
    app.analyticsStarted = true;

    // The modules of the layers above, each loaded once, in the order they were handed over.
    for (const auto& m : app.config().modules) {
        // A name already loaded is skipped, so a duplicate in the list runs once. An unwanted
        // module is not recorded as loaded. wanted is asked in turn, so it sees what earlier
        // modules have set up.
        if (app.moduleLoaded(m.name) || (m.wanted && !m.wanted(app))) continue;
        if (m.setup) m.setup(app);
        // Recorded after its set-up, even when the module has none to run; during the set-up the
        // module does not yet count as loaded.
        app.loadedModules.push_back(m.name);
    }

    // Read after the modules have run, since their set-up may install hooks. The delayed calls
    // look the hook up again when they fire, so one installed in the meantime is still found.
    auto& h = app.hooks;
    if (!app.isSimulator) {
        // Only the downloads start now; what they show comes once the interface exists.
        if (h.displayPromo) h.displayPromo();
        if (h.showPromoAlert) h.showPromoAlert();
        app.time.performWithDelay(400, [&app] {
            if (app.hooks.offerRating) app.hooks.offerRating(7);
        });
    } else {
        // The desktop simulator stays silent.
        app.audio.setVolume(0);
    }
    app.time.performWithDelay(500, [&app] {
        if (app.hooks.checkOnlineBonusCoins) app.hooks.checkOnlineBonusCoins();
    });
    // Springy curves become plain ones in the simulator.
    if (app.isSimulator) app.easing.outElastic = app.easing.outQuad;
}

}  // namespace k_options

}  // namespace riddle
