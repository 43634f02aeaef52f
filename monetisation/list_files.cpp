/*
 * Keeps a dated JSON list current and hands it to the feature that draws it, with a Config
 * supplying file names, keys, switches and the draw function. check decides between cache and
 * download; a downloaded list is compared by date with the cached one and stored if it differs,
 * and the paths that go on to draw meet in setUp. The list in force lives in the ListState that
 * the Config points to. The picture functions at the end are independent of the list flow and
 * share one table of running downloads.
 */
#include "monetisation/list_files.h"

#include <cmath>
#include <utility>
#include <vector>

#include "engine/files/files.h"
#include "engine/net/http.h"
#include "framework/app.h"
#include "framework/k_general.h"
#include "framework/property.h"
#include "monetisation/promo_state.h"
#include "monetisation/server_files.h"

namespace riddle::list_files {

using nlohmann::json;

namespace {

void event(App& app, const Config& c, const char* name) {
    trackEvent(app, name, c.category);
}

void log(App& app, const Config& c, const std::string& line) {
    if (c.verbose) app.print(line);
}

std::optional<json> decodeList(App& app, const Config& c, std::string_view text) {
    auto j = server_files::decode(app, text);
    if (!j) event(app, c, "jsonparserror");
    return j;
}

void offlinePath(App& app, const Config& c) {
    event(app, c, "offlinefile");
    log(app, c, "Getting CAROSEL offline file!");
    setUp(app, c, std::nullopt);
}

// Takes both forms of the list: `raw` goes to disk exactly as received, so a later start decodes
// the same text, while the decoded `list` is adopted for this run. Pictures flagged as outdated
// are deleted by name first, the banner once per language as "<bannerid>_<code>.jpg".
void store(App& app, const Config& c, const std::string& raw, json list) {
    if (server_files::flagSet(list, "shouldupdateicons"))
        for (const auto& id : idList(server_files::member(list, "order")))
            app.files.remove(id + ".png", engine::BaseDir::Documents);
    if (c.updatesBanner && server_files::flagSet(list, "shouldupdatebanner")) {
        if (auto banner = server_files::textField(list, "bannerid");
            banner && server_files::isSafeFileId(*banner))
            for (const auto& code : app.languageList)
                app.files.remove(*banner + "_" + code + ".jpg", engine::BaseDir::Documents);
    }
    if (!app.files.writeText(c.cacheFile, raw, engine::BaseDir::Documents, engine::Durability::CrashSafe)) {
        event(app, c, "errorhandlingfile");
        log(app, c, "Error handling file");
        return;
    }
    log(app, c, "Updated file with new text!");
    setUp(app, c, std::move(list));
}

void onlinePath(App& app, const Config& c, const std::string& body) {
    event(app, c, "onlinefile");
    log(app, c, "Getting CAROSEL online file!");
    auto list = decodeList(app, c, body);
    if (!usable(list)) {
        event(app, c, "error_noCorrectNewFile");
        log(app, c, "Found no correct new CAROSEL file, let's put an end to this party");
        offlinePath(app, c);
        return;
    }
    if (deactivated(app, *list)) {
        // Neither stored nor adopted: the list in force stays.
        event(app, c, "error_deActivatedApp");
        log(app, c, "App was CAROSEL deactivated!");
        return;
    }
    auto cached = app.files.readText(c.cacheFile, engine::BaseDir::Documents, server_files::kMaxIndexBytes);
    if (!cached) {
        event(app, c, "noFileGetNewOne");
        log(app, c, "File does not exist! Let's get a new one!");
        store(app, c, body, std::move(*list));
        return;
    }
    log(app, c, "File exists CAROSEL, let's check if it is the same!");
    auto old = decodeList(app, c, *cached);
    if (!old) {
        event(app, c, "noOldbutNewFile");
        log(app, c, "No old file CAROSEL, but new one - go for new file!");
        store(app, c, body, std::move(*list));
        return;
    }
    // Stands in for a date that is missing on either side, so the comparison gets JSON null
    // instead of a null pointer.
    const json none;
    const json* oldDate = server_files::member(*old, "date");
    const json* newDate = server_files::member(*list, "date");
    if (!server_files::sameDate(oldDate ? *oldDate : none, newDate ? *newDate : none)) {
        event(app, c, "notSameValueInFiles");
        log(app, c, "Not the same value in old and new file, let's update!");
        store(app, c, body, std::move(*list));
        return;
    }
    event(app, c, "sameValues");
    log(app, c, "Same value in new and old, or error in getting new file, carry on with old stuff");
    setUp(app, c, std::move(*old));
}

}  // namespace

bool usable(const std::optional<json>& list) {
    return list && list->is_object() && server_files::member(*list, "order");
}

// Without `activated` the feature is on for everyone. Once the member exists it works as an allow
// list: a member that is no object, or one without an entry for this product, switches the feature
// off.
bool deactivated(App& app, const json& list) {
    const json* activated = server_files::member(list, "activated");
    if (!activated) return false;
    if (!activated->is_object()) return true;
    auto on = server_files::textField(*activated, app.options.kelvaroID);
    return !on || *on != "true";
}

// The result points into `list` and is valid only as long as that object lives unchanged.
const json* appEntry(const json& list, const std::string& id) {
    const json* apps = server_files::member(list, "apps");
    const json* e = apps ? server_files::member(*apps, id) : nullptr;
    return e && e->is_object() ? e : nullptr;
}

std::vector<std::string> idList(const json* v) {
    std::vector<std::string> out;
    if (!v || !v->is_array()) return out;
    int examined = 0;
    for (const auto& id : *v) {
        // Counts entries looked at, not ids accepted, so a list full of unusable entries also ends
        // after 1000.
        if (++examined > kMaxEntriesExamined) break;
        if (auto t = server_files::text(&id); t && server_files::isSafeFileId(*t)) out.push_back(*t);
    }
    return out;
}

void check(App& app, const Config& c) {
    ListState& st = c.state(app);
    if (server_files::switchedOff(app, c.killSwitchKey)) {
        log(app, c, "Cancel it since the menu was disabled!");
        app.propertyBag.setProperty(c.lastCheckKey, 0);
        return;
    }
    const double now = std::floor(app.epochNow());
    st.lastCheck = server_files::lastCheckFromBag(app, c.lastCheckKey, now);
    log(app, c, "Last CAROSEL start was " + formatNumber(now - st.lastCheck) + " seconds ago!");
    // The interval must be exceeded, not just reached: with a last check at 1000 and an interval
    // of 3600, second 4600 still uses the cache and 4601 downloads.
    if (!(st.lastCheck + c.interval < now)) {
        event(app, c, "notrechecking");
        offlinePath(app, c);
        return;
    }
    event(app, c, "rechecking");
    log(app, c, "Rechecking CAROSEL menu, since " + formatNumber(now - st.lastCheck) + " seconds passed!");
    // Recorded before the request goes out, so a failed download also uses up the interval and the
    // next try waits for the full time.
    st.lastCheck = now;
    app.propertyBag.setProperty(c.lastCheckKey, now);

    engine::Http::Request req;
    req.url = server_files::fileUrl(app, app.isAndroid ? c.indexAndroid : c.indexIos);
    if (c.noCacheHeader) req.headers = {{"Cache-control", "no-cache"}};
    req.maxBytes = server_files::kMaxIndexBytes;
    req.timeoutMs = server_files::kTimeoutMs;
    // The answer arrives after this function may have returned, and the callback keeps only this
    // pointer. The Config passed in must therefore outlive the request, as a static one does.
    const Config* cfg = &c;
    app.http.request(std::move(req), [&app, cfg](const engine::Http::Response& r) {
        // An error page is no list: it counts as no answer.
        if (r.isError || r.status < 200 || r.status >= 300) {
            log(app, *cfg, "We are offline!");
            offlinePath(app, *cfg);
            return;
        }
        log(app, *cfg, "We are online!");
        onlinePath(app, *cfg, r.body);
    });
}

// Draws only from a usable list. Passing nullopt is the way to ask for the cache; without a cache
// file the state keeps the list it had and nothing is drawn. A cached list is put in the state
// before it is tested, so readers of `st.list` must check it themselves.
void setUp(App& app, const Config& c, std::optional<json> given) {
    ListState& st = c.state(app);
    if (usable(given)) {
        log(app, c, "Using inputarray");
        st.list = std::move(given);
        c.draw(app);
        return;
    }
    auto raw = app.files.readText(c.cacheFile, engine::BaseDir::Documents, server_files::kMaxIndexBytes);
    if (!raw) {
        log(app, c, "No file!");
        return;
    }
    log(app, c, "Carousel file exists! Open it!");
    st.list = decodeList(app, c, *raw);
    if (!usable(st.list)) {
        event(app, c, c.arrayErrorEvent);
        log(app, c, "Error with the CAROSEL array!");
        return;
    }
    if (c.testActivatedAtSetUp && deactivated(app, *st.list)) {
        event(app, c, "error_deActivatedApp");
        log(app, c, "App was deactivated!");
        return;
    }
    c.draw(app);
}

engine::ObjectPtr loadIcon(App& app, const std::string& id, double w, double h) {
    // The id becomes part of a file path in both places below, so it is checked before either is
    // tried.
    if (!server_files::isSafeFileId(id)) return nullptr;
    if (auto img = app.runtime.newImage(nullptr, "k_moreapps/" + id + ".png", w, h)) return img;
    return app.runtime.newImage(nullptr, app.files.path(id + ".png", engine::BaseDir::Documents), w, h);
}

void downloadPicture(App& app, const std::string& name, const std::string& url,
                     std::function<void(bool)> done) {
    if (!engine::Files::isSafeName(name) || url.empty()) {
        done(false);
        return;
    }
    auto& waiting = promoModules(app).downloads;
    // The address is part of the key: two requests for the same file from different addresses do
    // not share a result.
    const auto key = std::make_pair(name, url);
    if (auto it = waiting.find(key); it != waiting.end()) {
        it->second.push_back(std::move(done));
        return;
    }
    // Registered before the request is made, since the answer finds its listeners through this
    // entry.
    waiting[key].push_back(std::move(done));
    engine::Http::Request req;
    req.url = url;
    req.downloadPath = app.files.path(name, engine::BaseDir::Documents);
    req.maxBytes = server_files::kMaxPictureBytes;
    req.timeoutMs = server_files::kTimeoutMs;
    app.http.request(std::move(req), [&app, key](const engine::Http::Response& r) {
        auto& all = promoModules(app).downloads;
        const auto it = all.find(key);
        if (it == all.end()) return;
        // The listeners are moved out and the entry erased before any of them is called. One that
        // asks for the same picture again then starts a new request instead of growing the list
        // being walked.
        const std::vector<std::function<void(bool)>> told = std::move(it->second);
        all.erase(it);
        const bool ok = !r.isError && r.status >= 200 && r.status < 300;
        for (const auto& d : told) d(ok);
    });
}

void downloadIcon(App& app, const std::string& id, const std::string& url, std::function<void(bool)> done) {
    // Checked on the bare id, before ".png" is added; downloadPicture then tests the full name by
    // its own rule.
    if (!server_files::isSafeFileId(id)) {
        done(false);
        return;
    }
    downloadPicture(app, id + ".png", url, std::move(done));
}

}  // namespace riddle::list_files
