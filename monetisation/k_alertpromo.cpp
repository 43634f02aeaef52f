#include "monetisation/k_alertpromo.h"

#include <cmath>
#include <string>

#include "engine/files/files.h"
#include "engine/native/native_ui.h"
#include "engine/net/http.h"
#include "engine/system/system.h"
#include "framework/app.h"
#include "framework/k_general.h"
#include "monetisation/k_rate.h"
#include "monetisation/promo_state.h"
#include "monetisation/server_files.h"

namespace riddle {

using nlohmann::json;
namespace sf = server_files;

namespace {

constexpr const char* kDebug = "promoalertdebug";
constexpr const char* kAlert = "alertpromo";

void debugEvent(App& app, const char* name) {
    trackEvent(app, name, kDebug);
}

AlertPromoState& state(App& app) {
    return promoModules(app).alert;
}

const json* promotionEntry(const json& file, const std::string& name) {
    const json* all = sf::member(file, "promotions");
    const json* e = all ? sf::member(*all, name) : nullptr;
    return e && e->is_object() ? e : nullptr;
}

double totalTimesOf(const json& entry) {
    return sf::number(sf::member(entry, "totaltimes")).value_or(k_alertpromo::kUnlimited);
}

std::string linkOf(App& app, const json& entry) {
    const std::string& lang = app.language;
    if (app.isAndroid) {
        for (const std::string& key : {"androidLink_" + lang, std::string("androidLink_en"),
                                      std::string("androidLink"), std::string("link_en")})
            if (auto t = sf::textField(entry, key)) return *t;
    } else if (auto t = sf::localised(entry, "link", lang)) {
        return *t;
    }
    return sf::setting(app, "alertPromoLink");
}

void openAlert(App& app, const json& entry) {
    const std::string& lang = app.language;
    const std::string title = sf::localised(entry, "headline", lang).value_or("Check it out!");
    const std::string message =
        sf::localised(entry, "textcontent", lang).value_or("Check out more cool apps by Kelvaro!");
    const std::string action = sf::localised(entry, "button1", lang).value_or("OK");
    const std::string dismiss = sf::localised(entry, "button2", lang).value_or("Cancel");
    const std::string link = linkOf(app, entry);

    trackEvent(app, "show", kAlert);
    if (link == "revmob" && app.hooks.showRevMobPopup) {
        app.hooks.showRevMobPopup();
        return;
    }
    if (!app.nativeUI) return;
    app.options.promoAlertIsShown = true;
    app.nativeUI->showAlert(title, message, {dismiss, action}, [&app, link](const engine::AlertResult& r) {
        app.options.promoAlertIsShown = false;
        if (r.index != 1) {
            trackEvent(app, "closed", kAlert);
            return;
        }
        if (link == "none") {
            trackEvent(app, "noaction", kAlert);
        } else if (link == "rate") {
            if (app.hooks.rateTheApp)
                app.hooks.rateTheApp("alertpromo");
            else
                rateTheApp(app, "alertpromo");
            trackEvent(app, "rate", kAlert);
        } else {
            app.system.openUrl(link);
            trackEvent(app, "link", kAlert);
        }
    });
}

void showEntry(App& app, const json& entry) {
    auto& st = state(app);
    // Two promotions never stand on top of each other: an image promotion on show wins.
    if (app.options.promoImageIsShown) {
        debugEvent(app, "imagepromoshown");
        return;
    }
    if (st.currentTotalTimesShown && st.currentTotalTimeToShow && *st.currentTotalTimesShown < *st.currentTotalTimeToShow) {
        openAlert(app, entry);
        *st.currentTotalTimesShown += 1;
        return;
    }
    debugEvent(app, "toomanytimesshown");
}

void frequencyStep(App& app) {
    auto& st = state(app);
    if (st.array && st.frequency) {
        if (sf::remainderIsZero(st.currentRound, *st.frequency) && st.current)
            if (const json* e = promotionEntry(*st.array, *st.current)) showEntry(app, json(*e));
        st.currentRound += 1;
        return;
    }
    // Nothing in memory (a new run): resume from the cached index.
    auto raw = app.files.readText(k_alertpromo::kFrequencyCache, engine::BaseDir::Documents, sf::kMaxIndexBytes);
    if (!raw) return;
    auto cache = sf::decode(app, *raw);
    if (!cache || !cache->is_object()) return;
    auto name = sf::lookup(*cache, "promopairs", sf::lookupKeys(app));
    if (!name) return;
    const json* entry = promotionEntry(*cache, *name);
    if (!entry) return;
    auto frequency = sf::number(sf::member(*entry, "frequency"));
    if (!frequency) return;
    const json shown = *entry;
    st.array = std::move(*cache);
    st.current = *name;
    st.frequency = *frequency;
    st.currentRound = *frequency;
    st.currentTotalTimesShown = 0;
    st.currentTotalTimeToShow = totalTimesOf(shown);
    showEntry(app, shown);
    st.currentRound += 1;
}

void onIndex(App& app, const std::string& body) {
    auto& st = state(app);
    debugEvent(app, "online");
    auto index = sf::decode(app, body);
    if (!index || !index->is_object()) {
        debugEvent(app, "nocorrectnewfile");
        frequencyStep(app);
        return;
    }
    const json* date = sf::member(*index, "date");
    if (!date) {
        debugEvent(app, "nodate");
        frequencyStep(app);
        return;
    }
    const std::string dateText = sf::dateText(*date);
    auto marker = app.files.readText(k_alertpromo::kDateMarker, engine::BaseDir::Documents, sf::kMaxIndexBytes);
    if (marker && *marker == dateText) {
        debugEvent(app, "samedate");
        frequencyStep(app);
        return;
    }
    if (marker) st.clear();
    // Nothing is shown on the very first check after installation.
    if (!app.files.writeText(k_alertpromo::kDateMarker, marker ? dateText : std::string("first"),
                             engine::BaseDir::Documents)) {
        debugEvent(app, "errorhandlingfile");
        return;
    }
    if (!marker) return;

    auto name = sf::lookup(*index, "promopairs", sf::lookupKeys(app));
    if (!name || *name == "none" || *name == "hide") {
        // The cache now holds an index without a shown alert, so no older alert comes back.
        debugEvent(app, "cancel_currentisHide");
        if (!app.files.writeText(k_alertpromo::kFrequencyCache, body, engine::BaseDir::Documents))
            debugEvent(app, "errorhandlingfile");
        return;
    }
    const json* found = promotionEntry(*index, *name);
    if (!found) {
        debugEvent(app, "cancel_noimagespecified");
        return;
    }
    const json entry = *found;
    auto frequency = sf::number(sf::member(entry, "frequency"));
    if (frequency) {
        st.array = *index;
        st.current = *name;
        st.frequency = *frequency;
        st.currentRound = *frequency;
        st.currentTotalTimesShown = 0;
        st.currentTotalTimeToShow = totalTimesOf(entry);
        if (!app.files.writeText(k_alertpromo::kFrequencyCache, body, engine::BaseDir::Documents))
            debugEvent(app, "errorhandlingfile");
        debugEvent(app, "frequencyexists");
    }
    const auto displayFor = sf::textField(entry, "displayfor");
    if (displayFor == "free" && app.inapp.unlocked) {
        debugEvent(app, "cancel_onlyForFreeAndAppIsUnlocked");
        return;
    }
    if (displayFor == "paid" && !app.inapp.unlocked) {
        debugEvent(app, "cancel_onlyForPaidAndAppIsLocked");
        return;
    }
    st.currentTotalTimesShown = 0;
    st.currentTotalTimeToShow = totalTimesOf(entry);
    showEntry(app, entry);
    if (frequency) st.currentRound += 1;
}

}  // namespace

void showPromoAlert(App& app) {
    auto& st = state(app);
    const double now = std::floor(app.epochNow());
    st.lastCheck = sf::lastCheckFromBag(app, k_alertpromo::kLastCheckKey, now);
    if (!(st.lastCheck + k_alertpromo::kCheckInterval < now)) {
        debugEvent(app, "stoppedBecausepalert_lastStartWasToSoon");
        return;
    }
    debugEvent(app, "rechecking");
    st.lastCheck = now;
    app.propertyBag.setProperty(k_alertpromo::kLastCheckKey, now);

    engine::Http::Request req;
    req.url = sf::fileUrl(app, app.isAndroid ? k_alertpromo::kIndexAndroid : k_alertpromo::kIndexIos);
    req.headers = {{"Cache-control", "no-cache"}};
    req.maxBytes = sf::kMaxIndexBytes;
    req.timeoutMs = sf::kTimeoutMs;
    app.http.request(std::move(req), [&app](const engine::Http::Response& r) {
        // An error page is no index: it counts as no answer.
        if (r.isError || r.status < 200 || r.status >= 300) {
            debugEvent(app, "connectionerror");
            return;
        }
        onIndex(app, r.body);
    });
}

namespace k_alertpromo {

void load(App& app) {
    promoModules(app).alert = AlertPromoState{};
    if (!app.hooks.showPromoAlert) app.hooks.showPromoAlert = [&app] { showPromoAlert(app); };
}

}  // namespace k_alertpromo

}  // namespace riddle
