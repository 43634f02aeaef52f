#include "monetisation/k_bonuscoins.h"

#include <cmath>

#include "engine/files/files.h"
#include "engine/files/json.h"
#include "engine/net/http.h"
#include "framework/app.h"
#include "framework/json_fields.h"
#include "framework/k_db.h"
#include "framework/k_general.h"
#include "monetisation/k_hintsmenu.h"

namespace riddle {

using nlohmann::json;

namespace {

constexpr const char* kCategory = "xcnsdebug";
// Amounts outside this range are not taken from a file (a negative one would charge coins).
constexpr double kMaxAmount = 100000;
constexpr std::size_t kMaxTextBytes = 2048;
// Lists are cut at this length: the menu has room for six rows, and a huge list from a
// hostile file would only cost time to draw off the plate.
constexpr std::size_t kMaxNames = 64;

void event(App& app, const char* name) {
    trackEvent(app, name, kCategory);
}

std::optional<json> decode(App& app, std::string_view text) {
    engine::JsonLimits limits;
    limits.maxBytes = k_bonuscoins::kMaxFileBytes;
    limits.maxDepth = 16;
    auto j = engine::parseJson(text, limits);
    if (!j) event(app, "jsonparserror");
    return j;
}

json dateOf(const json& file) {
    auto it = file.find("date");
    return it == file.end() ? json(nullptr) : *it;
}

// A list of action names; entries that are not texts are left out.
std::optional<std::vector<std::string>> nameList(const json& file, const std::string& key) {
    auto it = file.find(key);
    if (it == file.end() || !it->is_array()) return std::nullopt;
    std::vector<std::string> out;
    for (const auto& v : *it) {
        if (out.size() == kMaxNames) break;
        if (v.is_string() && v.get_ref<const std::string&>().size() <= kMaxTextBytes)
            out.push_back(v.get<std::string>());
    }
    return out;
}

// The entry of `action` in the object `table` of the file, when it is one.
const json* entry(const json& file, const std::string& table, const std::string& action) {
    auto t = file.find(table);
    if (t == file.end() || !t->is_object()) return nullptr;
    auto it = t->find(action);
    return it == t->end() ? nullptr : &*it;
}

std::optional<std::string> text(const json* v) {
    return json_fields::text(v, kMaxTextBytes);
}

// The badge value a stored file asks for, when it is a whole number the badge can show.
std::optional<int> badgeValue(const json& v) {
    auto d = json_fields::number(&v);
    if (!d || *d < 0 || *d > 9999) return std::nullopt;
    return static_cast<int>(std::lround(*d));
}

double lastCheckFromBag(App& app) {
    const auto& entries = app.propertyBag.entries();
    auto it = entries.find(k_bonuscoins::kLastCheckKey);
    if (it == entries.end()) return 0;
    return it->second.toNumber().value_or(0);
}

bool killSwitchOff(App& app) {
    const auto& entries = app.propertyBag.entries();
    auto it = entries.find(k_bonuscoins::kKillSwitchKey);
    if (it == entries.end()) return false;
    return it->second.isFalse() || (it->second.isString() && it->second.text() == "false");
}

void offlinePath(App& app) {
    event(app, "offlinefile");
    setUpBonusCoinsOnline(app);
}

void storeNewFile(App& app, const std::string& raw, const json& file) {
    if (auto resets = nameList(file, "resetBonusActions"))
        for (const auto& name : *resets) app.db.lock("bonus_" + name);

    auto& o = app.options;
    auto dont = file.find("dontUpdateIconInfo");
    auto icon = file.find("iconInfo");
    if (dont != file.end() && dont->is_boolean() && dont->get<bool>()) {
        o.bonusActionsAvailable.reset();
    } else if (icon != file.end() && !icon->is_null()) {
        // The badge shows numbers only; any other value shows no badge.
        o.bonusActionsAvailable = badgeValue(*icon);
    } else {
        o.bonusActionsAvailable = countUnearnedBonusActions(app);
    }

    if (!app.files.writeText(k_bonuscoins::kCacheFile, raw, engine::BaseDir::Documents,
                             engine::Durability::CrashSafe)) {
        event(app, "errorhandlingfile");
        return;
    }
    setUpBonusCoinsOnline(app);
}

void onlinePath(App& app, const std::string& body) {
    event(app, "onlinefile");
    auto file = decode(app, body);
    if (!file || !k_bonuscoins::isValidFile(*file)) {
        event(app, "error_noCorrectNewFile");
        offlinePath(app);
        return;
    }
    auto cached =
        app.files.readText(k_bonuscoins::kCacheFile, engine::BaseDir::Documents, k_bonuscoins::kMaxFileBytes);
    if (!cached) {
        event(app, "noFileGetNewOne");
        storeNewFile(app, body, *file);
        return;
    }
    auto old = decode(app, *cached);
    if (!old) {
        event(app, "noOldbutNewFile");
        storeNewFile(app, body, *file);
        return;
    }
    // Decoded values: the text "5" and the number 5 differ; two files without a date match.
    if (!old->is_object() || dateOf(*old) != dateOf(*file)) {
        event(app, "notSameValueInFiles");
        storeNewFile(app, body, *file);
        return;
    }
    event(app, "sameValues");
    setUpBonusCoinsOnline(app);
}

}  // namespace

namespace k_bonuscoins {

std::string fileUrl(App& app) {
    std::string root = app.options.contentServer;
    if (root.empty()) return {};
    if (root.back() != '/') root += '/';
    return root + (app.isAndroid ? "xtra_android.txt" : "xtra_ios.txt");
}

bool isValidFile(const json& file) {
    if (!file.is_object()) return false;
    auto it = file.find("bonusActions");
    return it != file.end() && it->is_array();
}

void load(App& app) {
    app.bonusCoinsOnline = json::object();
    app.bonusCoinsLastCheck = 0;
    // A stand-in put there before start-up (a test's) stays.
    if (!app.hooks.checkOnlineBonusCoins)
        app.hooks.checkOnlineBonusCoins = [&app] { checkOnlineBonusCoins(app); };
    if (app.isAndroid || app.options.doesSuspend) {
        app.listeners.push_back(app.runtime.addEventListener("system", [&app](const engine::Event& e) {
            onBonusCoinsSystemEvent(app, e);
            return false;
        }));
    }
    k_hintsmenu::load(app);
}

}  // namespace k_bonuscoins

void onBonusCoinsSystemEvent(App& app, const engine::Event& event) {
    if (event.type == "applicationResume" && app.hooks.checkOnlineBonusCoins)
        app.hooks.checkOnlineBonusCoins();
}

void checkOnlineBonusCoins(App& app) {
    if (killSwitchOff(app)) {
        app.propertyBag.setProperty(k_bonuscoins::kLastCheckKey, 0);
        return;
    }
    const double now = std::floor(app.epochNow());
    app.bonusCoinsLastCheck = lastCheckFromBag(app);
    // A time stamp from the future (a clock set back since) would block every check until
    // then; it counts as long ago.
    const double last = app.bonusCoinsLastCheck > now ? 0 : app.bonusCoinsLastCheck;
    if (!(last + k_bonuscoins::kCheckInterval < now)) {
        event(app, "notrechecking");
        offlinePath(app);
        return;
    }
    event(app, "rechecking");
    app.bonusCoinsLastCheck = now;
    app.propertyBag.setProperty(k_bonuscoins::kLastCheckKey, now);

    engine::Http::Request req;
    req.url = k_bonuscoins::fileUrl(app);
    req.maxBytes = k_bonuscoins::kMaxFileBytes;
    req.timeoutMs = 20000;
    // Each answer is handled on its own; a second request may be under way already.
    app.http.request(std::move(req), [&app](const engine::Http::Response& r) {
        // Only a complete answer is a file; a refusal or an error page counts as no answer.
        if (r.isError || r.status < 200 || r.status >= 300) {
            offlinePath(app);
            return;
        }
        onlinePath(app, r.body);
    });
}

bool setUpBonusCoinsOnline(App& app) {
    auto raw =
        app.files.readText(k_bonuscoins::kCacheFile, engine::BaseDir::Documents, k_bonuscoins::kMaxFileBytes);
    if (!raw) return false;
    auto file = decode(app, *raw);
    if (!file || !k_bonuscoins::isValidFile(*file)) {
        event(app, "arrayerror_setUpBonusCoinsOnline");
        return false;
    }
    app.bonusCoinsOnline = std::move(*file);
    event(app, "loadedCorrectly");
    return true;
}

std::vector<std::string> bonusActionsInForce(App& app) {
    const json& f = app.bonusCoinsOnline;
    const std::string product = app.options.kelvaroID, lang = app.language;
    for (const std::string& key : {"bonusActions_" + product + "_" + lang, "bonusActions_" + product,
                                   "bonusActions_" + lang, std::string("bonusActions")}) {
        if (auto list = nameList(f, key)) return *list;
    }
    return app.options.bonusActions;
}

bool builtInBonusActionLeft(App& app) {
    for (const auto& name : app.options.bonusActions)
        if (!app.db.isUnlocked("bonus_" + name)) return true;
    return false;
}

std::vector<std::string> bonusRowsInForce(App& app) {
    std::vector<std::string> rows;
    if (!builtInBonusActionLeft(app)) return rows;
    for (auto& name : bonusActionsInForce(app)) {
        // An action whose earned flag the store cannot keep would pay at every opening.
        const std::string flag = "bonus_" + name;
        if (app.db.keyName(flag) && app.db.proofValue(flag)) rows.push_back(std::move(name));
    }
    return rows;
}

int countUnearnedBonusActions(App& app) {
    int n = 0;
    for (const auto& name : bonusRowsInForce(app))
        if (!app.db.isUnlocked("bonus_" + name)) ++n;
    return n;
}

int bonusActionValue(App& app, const std::string& action, int fallback) {
    if (const json* v = entry(app.bonusCoinsOnline, "bonusActionsValues", action); v && v->is_number()) {
        const double d = v->get<double>();
        if (std::isfinite(d) && d >= 0 && d <= kMaxAmount) return static_cast<int>(std::lround(d));
    }
    const auto& builtIn = app.options.bonusActionsValues;
    if (auto it = builtIn.find(action); it != builtIn.end()) return it->second;
    return fallback;
}

std::optional<engine::Color> bonusActionColor(App& app, const std::string& action) {
    if (const json* v = entry(app.bonusCoinsOnline, "bonusActionsColors", action);
        v && v->is_array() && v->size() == 3) {
        int c[3];
        bool ok = true;
        for (int i = 0; i < 3; ++i) {
            const json& ch = (*v)[i];
            if (!ch.is_number() || !std::isfinite(ch.get<double>())) {
                ok = false;
                break;
            }
            c[i] = static_cast<int>(std::lround(std::clamp(ch.get<double>(), 0.0, 255.0)));
        }
        if (ok) return engine::Color::rgb(c[0], c[1], c[2]);
    }
    const auto& builtIn = app.options.bonusActionsColors;
    if (auto it = builtIn.find(action); it != builtIn.end()) return it->second;
    return std::nullopt;
}

std::optional<std::string> bonusActionText(App& app, const std::string& action) {
    if (auto t = text(entry(app.bonusCoinsOnline, "bonusActionsText_" + app.language, action))) return t;
    return text(entry(app.bonusCoinsOnline, "bonusActionsText_en", action));
}

std::optional<std::string> bonusActionLink(App& app, const std::string& action) {
    if (auto t = text(entry(app.bonusCoinsOnline, "bonusActionsLinks_" + app.language, action))) return t;
    return text(entry(app.bonusCoinsOnline, "bonusActionsLinks_en", action));
}

}  // namespace riddle
