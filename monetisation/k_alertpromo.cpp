/*
 * Fetches the alert promotion index and decides whether this check puts up an alert.
 * showPromoAlert hands the downloaded text to onIndex: a new index replaces the promotion in
 * force, while an unusable or unchanged one only moves the frequency count on in frequencyStep.
 * Both paths end in showEntry, which applies the limit on showings, and then in openAlert, which
 * shows the alert and acts on the button. The promotion in force, its round and its counters live
 * in the App's AlertPromoState, and the cached index lets a new run pick it up again.
 */
#include "monetisation/k_alertpromo.h"

#include <string>

#include "engine/files/files.h"
#include "engine/native/native_ui.h"
#include "engine/system/system.h"
#include "framework/app.h"
#include "framework/k_general.h"
#include "monetisation/k_rate.h"
#include "monetisation/promo_state.h"
#include "monetisation/server_files.h"

namespace riddle {

using nlohmann::json;

namespace {

// Events under kDebug tell how a check went and why nothing was shown; those under kAlert tell
// what the player saw and chose.
constexpr const char* kDebug = "promoalertdebug";
constexpr const char* kAlert = "alertpromo";

void debugEvent(App& app, const char* name) {
    trackEvent(app, name, kDebug);
}

AlertPromoState& state(App& app) {
    return promoModules(app).alert;
}

// An entry without a numeric totaltimes gets kUnlimited, so the comparison in showEntry needs no
// special case for a missing limit.
double totalTimesOf(const json& entry) {
    return server_files::number(server_files::member(entry, "totaltimes")).value_or(k_alertpromo::kUnlimited);
}

// The entry's own link wins; the general alertPromoLink setting is used only when the entry has
// none.
std::string linkOf(App& app, const json& entry) {
    if (auto link = server_files::promotionLink(app, entry)) return *link;
    return server_files::setting(app, "alertPromoLink");
}

void openAlert(App& app, const json& entry) {
    const std::string& lang = app.language;
    const std::string title = server_files::localised(entry, "headline", lang).value_or("Check it out!");
    const std::string message =
        server_files::localised(entry, "textcontent", lang).value_or("Check out more cool apps by Kelvaro!");
    const std::string action = server_files::localised(entry, "button1", lang).value_or("OK");
    const std::string dismiss = server_files::localised(entry, "button2", lang).value_or("Cancel");
    const std::string link = linkOf(app, entry);

    trackEvent(app, "show", kAlert);
    if (link == "revmob" && app.hooks.showRevMobPopup) {
        app.hooks.showRevMobPopup();
        return;
    }
    if (!app.nativeUI) return;
    app.options.promoAlertIsShown = true;
    // The buttons go in as dismiss, then action, so index 1 is the action and any other result
    // counts as closed. The link is captured by value because the answer can come after openAlert
    // has returned.
    app.nativeUI->showAlert(title, message, {dismiss, action}, [&app, link](const engine::AlertResult& r) {
        app.options.promoAlertIsShown = false;
        if (r.index != 1) {
            trackEvent(app, "closed", kAlert);
            return;
        }
        if (link == "none") {
            trackEvent(app, "noaction", kAlert);
        } else if (link == "rate") {
            // A rating hook, when set, takes the place of the built-in rating call.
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
    // Both counters must be set, or the entry is refused like one shown too often. With a
    // totaltimes of 2 the count goes from 0 to 1 to 2, and the third request is refused. It rises
    // after each openAlert, even when that put up the popup ad instead.
    if (st.currentTotalTimesShown && st.currentTotalTimeToShow &&
        *st.currentTotalTimesShown < *st.currentTotalTimeToShow) {
        openAlert(app, entry);
        *st.currentTotalTimesShown += 1;
        return;
    }
    debugEvent(app, "toomanytimesshown");
}

void frequencyStep(App& app) {
    auto& st = state(app);
    if (st.array && st.frequency) {
        // With a frequency of 3 the round starts at 3 and the first showing moves it to 4; the
        // checks at 4 and 5 show nothing and the one at 6 shows the alert again. The entry is
        // copied because e points into st.array, which must not matter to showEntry if something
        // it calls replaces the array.
        if (server_files::remainderIsZero(st.currentRound, *st.frequency) && st.current)
            if (const json* e = server_files::promotionEntry(*st.array, *st.current))
                showEntry(app, json(*e));
        st.currentRound += 1;
        return;
    }
    // Nothing in memory (a new run): resume from the cached index.
    auto cached = server_files::cachedPromotion(app, k_alertpromo::kFrequencyCache);
    if (!cached) return;
    st.array = std::move(cached->index);
    st.current = cached->name;
    st.frequency = cached->frequency;
    // Starting at the frequency itself makes this check a showing one, so the first check of a new
    // run shows the cached alert at once and the next showing is a full interval away.
    st.currentRound = cached->frequency;
    st.currentTotalTimesShown = 0;
    st.currentTotalTimeToShow = totalTimesOf(cached->entry);
    showEntry(app, cached->entry);
    st.currentRound += 1;
}

void onIndex(App& app, const std::string& body) {
    auto& st = state(app);
    auto opened = server_files::openIndex(app, body, k_alertpromo::kDateMarker, kDebug);
    if (opened.news == server_files::IndexNews::Unusable ||
        opened.news == server_files::IndexNews::SameDate) {
        frequencyStep(app);
        return;
    }
    // A new date ends the alert in force, even when its marker could not be written.
    if (opened.hadMarker) st.clear();
    if (opened.news != server_files::IndexNews::New) return;
    const json* index = &opened.index;

    auto name = server_files::lookup(*index, "promopairs", server_files::lookupKeys(app));
    if (!name || *name == "none" || *name == "hide") {
        // The cache now holds an index without a shown alert, so no older alert comes back.
        debugEvent(app, "cancel_currentisHide");
        if (!app.files.writeText(k_alertpromo::kFrequencyCache, body, engine::BaseDir::Documents,
                                 engine::Durability::CrashSafe))
            debugEvent(app, "errorhandlingfile");
        return;
    }
    const json* found = server_files::promotionEntry(*index, *name);
    if (!found) {
        debugEvent(app, "cancel_noimagespecified");
        return;
    }
    const json entry = *found;
    auto frequency = server_files::number(server_files::member(entry, "frequency"));
    if (frequency) {
        st.array = *index;
        st.current = *name;
        st.frequency = *frequency;
        st.currentRound = *frequency;
        st.currentTotalTimesShown = 0;
        st.currentTotalTimeToShow = totalTimesOf(entry);
        if (!app.files.writeText(k_alertpromo::kFrequencyCache, body, engine::BaseDir::Documents,
                                 engine::Durability::CrashSafe))
            debugEvent(app, "errorhandlingfile");
        debugEvent(app, "frequencyexists");
    }
    // The state and the cache are already set for an entry with a frequency, so a display
    // cancelled here still leaves the promotion in force for later checks.
    if (const char* cancel = server_files::displayForCancel(app, entry)) {
        debugEvent(app, cancel);
        return;
    }
    // Set here as well for an entry without a frequency, which skipped the block above; showEntry
    // refuses an entry whose counters are empty.
    st.currentTotalTimesShown = 0;
    st.currentTotalTimeToShow = totalTimesOf(entry);
    showEntry(app, entry);
    if (frequency) st.currentRound += 1;
}

}  // namespace

void showPromoAlert(App& app) {
    static constexpr server_files::IndexSource kSource{k_alertpromo::kIndexIos,
                                                       k_alertpromo::kIndexAndroid,
                                                       k_alertpromo::kLastCheckKey,
                                                       k_alertpromo::kCheckInterval,
                                                       kDebug,
                                                       "stoppedBecausepalert_lastStartWasToSoon"};
    server_files::fetchIndex(app, kSource, state(app).lastCheck,
                             [&app](const std::string& body) { onIndex(app, body); });
}

namespace k_alertpromo {

void load(App& app) {
    // Starts with no promotion in memory, so the first check that brings no new index goes to the
    // cached one.
    promoModules(app).alert = AlertPromoState{};
    if (!app.hooks.showPromoAlert) app.hooks.showPromoAlert = [&app] { showPromoAlert(app); };
}

}  // namespace k_alertpromo

}  // namespace riddle
