/*
 * Fetches ads from one network for the banner pool. `requestAd` builds an address with
 * `requestUrl`, and the reply goes back as a run-time event, either as a page readied by
 * `preparePage` or as a refusal that makes the pool try another network. While the page is in the
 * popup, `onUrl` decides for each link whether it loads there, is fetched quietly or opens
 * outside. The request counter and the time of the first request carry over from one request to
 * the next.
 */
#include "monetisation/bannerpool_admob.h"

#include <algorithm>
#include <cctype>
#include <random>

#include "engine/net/http.h"
#include "engine/system/system.h"
#include "framework/app.h"

namespace riddle {

using json = nlohmann::json;

namespace {

// Settings of the network's hosts and test id; the values of config/settings.json win.
std::string setting(App& app, const char* key, const char* fallback) {
    // The conditional yields a temporary copy, which the reference keeps alive to the end of the
    // function, so `it` stays valid.
    const auto& common = app.settings.contains("common") ? app.settings["common"] : json::object();
    auto it = common.find(key);
    return it != common.end() && it->is_string() ? it->get<std::string>() : fallback;
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// The host part of an address ("https://a.b:8080/x" -> "a.b:8080").
std::string hostOf(const std::string& url) {
    auto p = url.find("://");
    if (p == std::string::npos) return {};
    auto rest = url.substr(p + 3);
    return lower(rest.substr(0, rest.find_first_of("/?#")));
}

}  // namespace

// Values of the wrong type leave the fields as they were, as does an empty `appIdentifier`. Model
// and architecture are encoded here once, because `requestUrl` inserts them unchanged.
void BannerPoolAdmob::init(const json& params) {
    if (auto it = params.find("publisherId"); it != params.end() && it->is_string()) publisherId = *it;
    if (auto it = params.find("test"); it != params.end() && it->is_boolean()) test = *it;
    if (auto it = params.find("appIdentifier"); it != params.end() && it->is_string() && !it->empty())
        appIdentifier = *it;
    model_ = urlEncode(app_.runtime.profile().model);
    architecture_ = urlEncode("armv7");
}

std::string BannerPoolAdmob::requestUrl() {
    ++requests;
    const double now = app_.runtime.now();
    if (requests == 1) firstRequestMs_ = now;
    if (test) publisherId = setting(app_, "bannerPoolAdmobTestPublisherId", "a14test0000000");
    // The first request sends 1; later ones send the time since the first, cut to whole seconds:
    // 45700 ms becomes 45000.
    const long long ptime = requests == 1 ? 1 : static_cast<long long>((now - firstRequestMs_) / 1000) * 1000;
    // Runs in a circle from 0 to 4: after 4 comes 0.
    askip_ = (askip_ + 1) % 5;
    std::vector<std::pair<std::string, std::string>> q = {
        {"u_audio", "1"},
        {"hl", "en"},
        {"preqs", std::to_string(requests)},
        {"app_name", urlEncode(appIdentifier)},
        {"u_h", "480"},
        {"cap_bs", "1"},
        {"u_so", "p"},
        {"u_w", "320"},
        {"ptime", std::to_string(ptime)},
        {"js", "afma-sdk-i-v5.0.5"},
        {"slotname", urlEncode(publisherId)},
        {"platform", model_},
        {"submodel", architecture_},
        {"u_sd", "2"},
        {"format", "320x50_mb"},
        {"output", "html"},
        {"region", "mobile_app"},
        {"u_tz", "-120"},
        {"ex", "1"},
        {"client_sdk", "1"},
        {"askip", std::to_string(askip_)},
        {"caps", "SdkAdmobApiForAds"},
        {"jsv", "3"},
    };
    if (requests > 1) {
        q.emplace_back("prl", std::to_string(std::uniform_int_distribution<int>(500, 600)(app_.random)));
        q.emplace_back("net", "wi");
    }
    if (test) q.emplace_back("adtest", "on");
    std::string url =
        setting(app_, "bannerPoolAdmobHost", "https://ads.bannernetwork.invalid") + "/mads/gma?";
    // Names and values are joined as they are, so a value that may hold special characters must be
    // encoded when it enters the list.
    for (std::size_t i = 0; i < q.size(); ++i) url += (i ? "&" : "") + q[i].first + "=" + q[i].second;
    return url;
}

void BannerPoolAdmob::requestAd() {
    // A new ad starts with a clean record, so a link the previous ad also used works again.
    lastClick_.clear();
    lastOpen_.clear();
    engine::Http::Request req;
    req.url = requestUrl();
    req.headers = {{"User-Agent", pool_.getUserAgentString()}};
    req.maxBytes = 256 * 1024;
    App& app = app_;
    // Nothing cancels this request, so the reply may outlast the pool. The weak pointer shows
    // whether the adapter still exists before it is used.
    std::weak_ptr<BannerNetwork> weak = weak_from_this();
    app_.http.request(req, [&app, weak](const engine::Http::Response& r) {
        auto self = std::static_pointer_cast<BannerPoolAdmob>(weak.lock());
        if (!self) return;  // the mediation is gone
        // A success status is not enough: a body without a literal "<html>" counts as no ad.
        const bool ok =
            !r.isError && r.status >= 200 && r.status < 300 && r.body.find("<html>") != std::string::npos;
        if (!ok) {
            dispatchAdResponse(app, false);
            return;
        }
        dispatchAdResponse(app, true, self->preparePage(r.body));
    });
}

std::string BannerPoolAdmob::preparePage(const std::string& html) const {
    // The page's own viewport tag is renamed, so that the pool's tag is the one in force.
    std::string page = replaceAll(html, "name=\"viewport\"", "name=\"viewport-disabled\"");
    page = replaceAll(page, "name='viewport'", "name='viewport-disabled'");
    const std::string tags = pool_.viewportMetaTagForPlatform() + "<meta charset=\"UTF-8\"/>";
    // Made after the replacements and equal in length to `page`, so a position found here fits
    // there. The tags go right behind the opening head tag; a page without one is returned without
    // them.
    const std::string low = lower(page);
    auto head = low.find("<head");
    if (head != std::string::npos) {
        auto end = low.find('>', head);
        if (end != std::string::npos) return page.insert(end + 1, tags);
    }
    return page;
}

bool BannerPoolAdmob::onUrl(const std::string& url) {
    const std::string low = lower(url);
    if (low.rfind("file://", 0) == 0) return true;
    auto openLater = [this](const std::string& link) {
        App& app = app_;
        app.time.performWithDelay(10, [&app, link] { app.system.openUrl(link); });
        pool_.popup.close();
        pool_.popupShown = false;
    };
    if (low.rfind("gmsg://", 0) == 0) {
        const auto afterScheme = url.substr(7);
        const auto pathStart = afterScheme.find('/');
        const auto queryStart = afterScheme.find('?');
        const std::string path =
            pathStart == std::string::npos
                ? std::string()
                : afterScheme.substr(pathStart, queryStart == std::string::npos ? std::string::npos
                                                                                : queryStart - pathStart);
        std::string query =
            queryStart == std::string::npos ? std::string() : afterScheme.substr(queryStart + 1);
        // Entities are undone before the split; otherwise "&amp;u=" would yield the key "amp;u".
        query = replaceAll(replaceAll(replaceAll(query, "&amp;", "&"), "&lt;", "<"), "&gt;", ">");
        std::string u;
        std::size_t start = 0;
        while (start <= query.size()) {
            auto amp = query.find('&', start);
            const std::string pair =
                query.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
            auto eq = pair.find('=');
            if (eq != std::string::npos && pair.substr(0, eq) == "u") u = urlDecode(pair.substr(eq + 1));
            if (amp == std::string::npos) break;
            start = amp + 1;
        }
        // A click address is only fetched, and its reply dropped, while an open address leaves the
        // popup. Each is acted on once in a row, so a page repeating its message causes no second
        // fetch or opening.
        if (path == "/click" && !u.empty() && u != lastClick_) {
            lastClick_ = u;
            app_.http.get(u, [](const engine::Http::Response&) {});
        } else if (path == "/open" && !u.empty() && u != lastOpen_) {
            lastOpen_ = u;
            openLater(u);
        }
        return false;
    }
    if (low.rfind("http://", 0) == 0 || low.rfind("https://", 0) == 0) {
        const std::string host = hostOf(url);
        const std::string own =
            hostOf(setting(app_, "bannerPoolAdmobHost", "https://ads.bannernetwork.invalid"));
        const std::string media =
            hostOf(setting(app_, "bannerPoolAdmobMediaHost", "https://media.bannernetwork.invalid"));
        // The port is part of the comparison. Pages of the network's two hosts load inside the
        // popup, all others open outside.
        if (host == own || host == media) return true;
        openLater(url);
        return false;
    }
    app_.print("bannerpool: other link " + url);
    return true;
}

engine::WebPopup::UrlListener BannerPoolAdmob::customWebPopupListener() {
    // The listener holds a plain pointer to the adapter. The pool owns both and declares the popup
    // after `networks`, so the popup is destroyed first.
    return [this](const std::string& url) { return onUrl(url); };
}

}  // namespace riddle
