#include <cstdio>

#include "devtools/k_debug.h"
#include "engine/audio/audio.h"
#include "engine/files/json.h"
#include "engine/services/analytics.h"
#include "framework/app.h"
#include "framework/k_db.h"
#include "framework/k_general.h"
#include "framework/k_includes.h"
#include "framework/k_language.h"
#include "framework/k_sound.h"
#include "game/content_options.h"
#include "monetisation/k_adsonlyadmob.h"
#include "monetisation/k_alertpromo.h"
#include "monetisation/k_bonuscoins.h"
#include "monetisation/k_infoscreen.h"
#include "monetisation/k_interstitials.h"
#include "monetisation/k_moreapps.h"
#include "monetisation/k_morecarousel2.h"
#include "monetisation/k_promo.h"
#include "monetisation/k_rate.h"
#include "monetisation/k_vungle.h"
#include "monetisation/revmobhelper.h"
#include "social/content_notifications.h"
#include "social/fbHelper.h"
#include "social/k_push.h"
#include "social/k_schedulednotifications.h"
#include "social/k_shareclass.h"

namespace riddle {

namespace k_options {

namespace {

std::string str(const nlohmann::json& section, const char* key) {
    if (!section.is_object()) return {};
    auto it = section.find(key);
    if (it == section.end()) return {};
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number()) return engine::toJson(*it);
    return {};
}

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

// One module of the start-up list: its name and its set-up.
struct Module {
    const char* name;
    void (*setup)(App&);
    bool (*wanted)(const App&) = nullptr;  // loaded only when this says so
};

void noSetup(App&) {}

}  // namespace

void applySettings(App& app) {
    auto& o = app.options;
    const auto& s = app.settings;
    const nlohmann::json none = nlohmann::json::object();
    const auto& platform = s.contains(app.isAndroid ? "android" : "ios") ? s[app.isAndroid ? "android" : "ios"] : none;
    const auto& common = s.contains("common") ? s["common"] : none;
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
    o.contentServer = app.config().contentServer.empty() ? pick("contentServer") : app.config().contentServer;
    o.pushUrl = pick("pushUrl");
    o.appId = pick("appId");
    o.appBundle = pick("appBundle");
    if (o.appBundle.empty() && app.isAndroid) o.appBundle = o.appId;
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
    o = Options{};
    o.releaseBuild = app.config().releaseBuild;

    content_options::load(app);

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

    app.analytics.start(o.analyticsID);
    app.analyticsStarted = true;

    // The modules, each loaded once, in this order. The ad library, the UTF-8 library, the
    // timer package, the widget and easing packages and the storage package are parts of the
    // engine and need no set-up. Modules of later subsystems join the list at their place:
    // info screen, more-apps button and carousel before the language picker; rating, promotions, share
    // channels and rewarded video after the general module; push registration (not on
    // Android) before the store; bonus file, developer tools (test builds), social network,
    // full-screen ads, interstitials and reminder notifications after it.
    static constexpr Module kModules[] = {
        // The ad networks of the platform, and the ad set-up the game runs while ads are on.
        {"ads", &ad_library::load},
        {"k_sound", &k_sound::load},
        {"k_general", &k_general::load},
        {"k_infoscreen", &k_infoscreen::load},
        {"k_moreapps", &k_moreapps::load},
        // Bound as the carousel of the main menu.
        {"k_morecarousel2", &k_morecarousel2::load},
        {"k_language", &k_language::load},
        {"k_rate", &k_rate::load},
        {"k_promo", &k_promo::load},
        {"k_alertpromo", &k_alertpromo::load},
        {"k_shareclass", &k_shareclass::load},
        {"k_vungle", &k_vungle::load},
        {"k_push", &k_push::load, [](const App& a) { return !a.isAndroid; }},
        {"k_db", [](App& a) { a.db.open(); }},
        {"k_bonuscoins", &k_bonuscoins::load},
        {"k_debug", &k_debug::load, [](const App& a) { return !a.options.releaseBuild; }},
        {"fbHelper", &fbHelper::load},
        {"revmobhelper", &revmobhelper::load},
        {"k_interstitials", &k_interstitials::load},
        // The reminder series and its scheduling come last.
        {"content_notifications", &content_notifications::load},
        {"k_schedulednotifications", &k_schedulednotifications::load},
    };
    for (const auto& m : kModules) {
        if (app.moduleLoaded(m.name) || (m.wanted && !m.wanted(app))) continue;
        (m.setup ? m.setup : &noSetup)(app);
        app.loadedModules.push_back(m.name);
    }

    auto& h = app.hooks;
    if (!app.isSimulator) {
        // Only the downloads start now; what they show comes once the interface exists.
        if (h.displayPromo) h.displayPromo();
        if (h.showPromoAlert) h.showPromoAlert();
        app.runtime.performWithDelay(400, [&app] {
            if (app.hooks.offerRating) app.hooks.offerRating(7);
        });
    } else {
        // The desktop simulator stays silent.
        app.audio.setVolume(0);
    }
    app.runtime.performWithDelay(500, [&app] {
        if (app.hooks.checkOnlineBonusCoins) app.hooks.checkOnlineBonusCoins();
    });
    // Springy curves become plain ones in the simulator.
    if (app.isSimulator) app.easing.outElastic = app.easing.outQuad;
}

}  // namespace k_options

}  // namespace riddle
