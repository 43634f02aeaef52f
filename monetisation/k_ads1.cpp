/*
 * Downloads a JSON file of ad settings, picks the container that fits this edition and language,
 * and starts the networks it names. Control runs from loadAds through apply to triggerAds, which
 * fills the provider order and starts the first one with initializeProvider. From then on
 * adListener moves to the next provider when one reports an error. The order, the ids and the
 * current 1-based position are shared through the ad state, the provider's name and the flags
 * through the app's options.
 */
#include "monetisation/k_ads1.h"

#include <cmath>

#include "engine/files/json.h"
#include "engine/net/http.h"
#include "engine/services/ads.h"
#include "framework/app.h"
#include "framework/json_fields.h"
#include "framework/k_general.h"
#include "monetisation/ads_state.h"
#include "monetisation/k_adsonlyadmob.h"

namespace riddle {

namespace k_ads1 {

namespace {

using json = nlohmann::json;

constexpr double kAndroidBannerLift = 44;
constexpr double kRefreshSeconds = 30;

void event(App& app, const std::string& name) {
    trackEvent(app, name, "ads1debug");
}

using json_fields::isSet;
using json_fields::isTrue;
std::string text(const json& c, const std::string& key) {
    return json_fields::textOrNumber(c, key);
}
std::optional<int> whole(const json& c, const char* key) {
    auto v = json_fields::number(c, key);
    // Values below 1 or above a million count as no value, which also keeps the cast within int;
    // fractions are cut off, so 2.9 gives 2 and 0.5 gives nothing.
    if (!v || *v < 1 || *v > 1e6) return std::nullopt;
    return static_cast<int>(*v);
}

double bannerY(App& app) {
    // On Android the banner sits 44 points higher: a screen 480 high gives 436 there and 480
    // elsewhere.
    return app.screenHeight - (app.isAndroid ? kAndroidBannerLift : 0);
}

void showBannerOf(App& app, const std::string& provider) {
    auto& lib = adLibrary(app);
    // The show call names only the kind of ad, so the provider has to be set before it.
    lib.setCurrentProvider(provider);
    engine::AdRequest r;
    r.x = 0;
    r.y = bannerY(app);
    r.interval = kRefreshSeconds;
    lib.show("banner", r);
}

// The flags are assigned from each container, while ids and counts change only when their key is
// present, so values from an earlier container can remain. A count that is present but out of
// range clears the earlier one.
void copySettings(App& app, const json& c) {
    auto& o = app.options;
    o.isRevMobFullscreen = isTrue(c, "isRevMobFullscreen");
    o.isRevMobFullscreenOnFront = isSet(c, "isRevMobFullscreenOnFront");
    if (c.contains("revMobIdiOS")) o.revMobIdiOS = text(c, "revMobIdiOS");
    if (c.contains("revMobIdAndroid")) o.revMobIdAndroid = text(c, "revMobIdAndroid");
    if (c.contains("revMobnagScreenAmount")) o.revMobNagScreenAmount = whole(c, "revMobnagScreenAmount");
    if (c.contains("revMobnagScreenAmountFront"))
        o.revMobnagScreenAmountFront = whole(c, "revMobnagScreenAmountFront");
    o.isChartboostFullscreen = isTrue(c, "isChartboostFullscreen");
    o.isChartboostFullscreenOnFront = isSet(c, "isChartboostFullscreenOnFront");
    for (auto [key, field] : {std::pair{"ChartboostIdiOS", &o.ChartboostIdiOS},
                              std::pair{"ChartboostIdAndroid", &o.ChartboostIdAndroid},
                              std::pair{"ChartboostSignatureiOS", &o.ChartboostSignatureiOS},
                              std::pair{"ChartboostSignatureAndroid", &o.ChartboostSignatureAndroid}})
        if (c.contains(key)) *field = text(c, key);
    if (c.contains("ChartboostnagScreenAmount"))
        o.ChartboostnagScreenAmount = whole(c, "ChartboostnagScreenAmount");
    if (c.contains("ChartboostnagScreenAmountFront"))
        o.ChartboostnagScreenAmountFront = whole(c, "ChartboostnagScreenAmountFront");
    o.isInterScreen = isTrue(c, "isInterScreen");
    if (c.contains("interScreenAmount")) o.interScreenAmount = whole(c, "interScreenAmount");
    o.isInterScreenOnFront = isTrue(c, "isInterScreenOnFront");
    if (c.contains("frontInterScreenAmount")) o.frontInterScreenAmount = whole(c, "frontInterScreenAmount");
    if (auto it = c.find("interActives"); it != c.end() && it->is_array()) {
        // The list is replaced as a whole, not extended, and entries that are not strings are
        // dropped.
        o.interActives.clear();
        for (const auto& n : *it)
            if (n.is_string()) o.interActives.push_back(n.get<std::string>());
    }
}

void apply(App& app, const std::string& body) {
    auto file = getJson(app, body, true);
    if (!file || !file->is_object()) {
        event(app, "nocorrectnewfile");
        return;
    }
    const std::string edition = app.options.kelvaroID + (app.inapp.unlocked ? "_full" : "_free");
    const std::string& code = app.options.kelvaroID;
    // The most specific container wins. For code "abc", the free edition and language "de" the
    // keys are tried as abc_free_de, abc_free, abc_de, abc.
    for (const std::string& key : {edition + "_" + app.language, edition, code + "_" + app.language, code}) {
        auto it = file->find(key);
        if (it != file->end() && it->is_object()) {
            // The result is not looked at: a container without a valid order ends the search and
            // does not fall back to a more general one.
            triggerAds(app, *it);
            return;
        }
    }
    event(app, "nocontainer");
}

}  // namespace

std::string fileUrl(App& app) {
    std::string root = app.options.contentServer;
    // Without a content server the address is empty.
    if (root.empty()) return {};
    if (root.back() != '/') root += '/';
    return root + (app.isAndroid ? "ads1_android.txt" : "ads1_ios.txt");
}

bool loadAds(App& app) {
    if (!adsAreOn(app)) return false;
    const double now = std::floor(app.epochNow());
    const auto last = app.propertyBag.getProperty(kLastStartKey, 0).toNumber().value_or(0);
    // A time stamp from the future (a clock set back since) counts as long ago.
    if (last <= now && !(last + kMinInterval < now)) {
        event(app, "stoppedBecauseads1_lastStartWasToSoon");
        return true;
    }
    event(app, "rechecking");
    // The time is stored before the request is sent, so a failed download also holds back the next
    // try.
    app.propertyBag.setProperty(kLastStartKey, now);
    engine::Http::Request req;
    req.url = fileUrl(app);
    req.maxBytes = kMaxFileBytes;
    // The outcome of the download shows only in the events and the ad state; loadAds has returned
    // true long before. The callback holds app by reference, so app has to outlive the request.
    app.http.request(req, [&app](const engine::Http::Response& r) {
        if (r.isError || r.status < 200 || r.status >= 300) {
            event(app, "connectionerror");
            return;
        }
        event(app, "online");
        apply(app, r.body);
    });
    return true;
}

bool triggerAds(App& app, const json& container) {
    auto it = container.find("order");
    if (!container.is_object() || it == container.end() || !it->is_array()) {
        event(app, "missingOrder");
        return false;
    }
    auto& s = adState(app);
    auto& o = app.options;
    // The banner of the earlier configuration is hidden before its order is thrown away.
    if (o.adsHaveBeenStarted) resetAds(app);
    s.order.clear();
    s.orderIds.clear();
    for (const auto& p : *it)
        if (p.is_string() && !p.get<std::string>().empty()) {
            // Both lists grow together, so the same index gives a provider and its id. A provider
            // named "x" takes its id from the key id_x.
            s.order.push_back(p.get<std::string>());
            s.orderIds.push_back(text(container, "id_" + p.get<std::string>()));
        }
    auto& lib = adLibrary(app);
    // Each provider is initialised before the first one is started, so a later fallback only has
    // to switch to it.
    for (std::size_t i = 0; i < s.order.size(); ++i)
        lib.init(s.order[i], s.orderIds[i], [&app](const engine::AdEvent& e) { k_ads1::adListener(app, e); });
    if (!s.order.empty()) initializeProvider(app, 1);

    // Either flag starts the network, since it may be wanted only on the front screen. The ids are
    // read from the container because copySettings has not run yet.
    if (isTrue(container, "isRevMobFullscreen") || isSet(container, "isRevMobFullscreenOnFront"))
        ads(app).fullScreen().start(
            {{"iPhone OS", text(container, "revMobIdiOS")}, {"Android", text(container, "revMobIdAndroid")}});
    if (isTrue(container, "isChartboostFullscreen") || isSet(container, "isChartboostFullscreenOnFront")) {
        auto& ic = ads(app).interstitials();
        ic.create(text(container, app.isAndroid ? "ChartboostIdAndroid" : "ChartboostIdiOS"),
                  text(container, app.isAndroid ? "ChartboostSignatureAndroid" : "ChartboostSignatureiOS"),
                  s.chartBoostDelegate, o.appBundle);
        ic.startSession();
    }
    copySettings(app, container);
    return true;
}

void initializeProvider(App& app, std::size_t i) {
    auto& s = adState(app);
    // Positions count from 1, so 0 and anything past the end of the order are ignored and the
    // current provider stays.
    if (i < 1 || i > s.order.size()) return;
    auto& lib = adLibrary(app);
    // The banner on screen belongs to the provider before, so it is hidden before the switch.
    lib.hide();
    const std::string provider = s.order[i - 1];
    lib.setCurrentProvider(provider);
    s.currentProvider = i;
    // On the main menu the banner is only prepared; `showAds` brings it later.
    if (!app.options.shouldNotShowAdsOnLoad) showBannerOf(app, provider);
    app.options.adsHaveBeenStarted = true;
    app.options.adsProvider = provider;
    // The name is read when the function is called, not captured, so it shows the banner of
    // whichever provider is current by then.
    app.options.reShowAd = [&app] { showBannerOf(app, app.options.adsProvider); };
}

void adListener(App& app, const engine::AdEvent& event) {
    auto& s = adState(app);
    if (!event.isError) {
        app.options.adsActive = true;
        return;
    }
    app.options.adsActive = false;
    // Only ever forward; after the last provider it stays.
    if (s.currentProvider >= 1 && s.currentProvider < s.order.size())
        initializeProvider(app, s.currentProvider + 1);
}

void resetAds(App& app) {
    adLibrary(app).hide();
}

void load(App& app) {
    // A second run would add another resume listener, and each resume would then call loadAds
    // twice.
    if (app.moduleLoaded("k_ads1")) return;
    app.loadedModules.push_back("k_ads1");
    adState(app).loadAds = [&app] { k_ads1::loadAds(app); };
    app.options.adListener = [&app](const engine::AdEvent& e) { k_ads1::adListener(app, e); };
    // Shown and hidden as by the banner module.
    app.hooks.showAds = [&app] { riddle::showAds(app); };
    app.hooks.hideAds = [&app] { riddle::hideAds(app); };
    app.listeners.push_back(app.runtime.addEventListener("system", [&app](const engine::Event& e) {
        // No reload happens while the flag for a shown full screen is set; other resumes go
        // through the time limit in loadAds, so quick switching between apps does not download
        // each time.
        if (e.type == "applicationResume" && !app.options.chartboostFullShown) k_ads1::loadAds(app);
        return false;
    }));
}

}  // namespace k_ads1

}  // namespace riddle
