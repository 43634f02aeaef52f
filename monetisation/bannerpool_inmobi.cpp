/*
 * Posts a form to an ad server and turns the answer into a small HTML page. init stores the key
 * and the test flag and prepares the user agent in two forms, so it has to run before requestAd,
 * which sends them. The answer arrives in a callback that passes the body to pageFrom and
 * dispatches either the page or a failure.
 */
#include "monetisation/bannerpool_inmobi.h"

#include "engine/net/http.h"
#include "engine/system/system.h"
#include "framework/app.h"

namespace riddle {

using json = nlohmann::json;

namespace {

std::string setting(App& app, const char* key, const char* fallback) {
    const auto& common = app.settings.contains("common") ? app.settings["common"] : json::object();
    auto it = common.find(key);
    return it != common.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// The text between two markers, or nothing.
std::string between(const std::string& body, const std::string& open, const std::string& close) {
    // The closing marker is searched for only after the opening one, so an earlier closing marker
    // is ignored. With the markers "[" and "]", the body "]a[b]" gives "b"; a body lacking either
    // marker gives an empty string.
    auto a = body.find(open);
    if (a == std::string::npos) return {};
    a += open.size();
    auto b = body.find(close, a);
    if (b == std::string::npos) return {};
    return body.substr(a, b - a);
}

}  // namespace

void BannerPoolInmobi::init(const json& params) {
    // A key that is missing or of the wrong type leaves its field as it was.
    if (auto it = params.find("clientKey"); it != params.end() && it->is_string()) clientKey = *it;
    if (auto it = params.find("test"); it != params.end() && it->is_boolean()) test = *it;
    userAgent = app_.isAndroid ? "InMobi_AndroidSDK=1.1 (Specs)"
                               : "inmobi_iossdk=3.0.2 (iPhone; iPhone OS 4.2; HW iPhone3,1)";
    userAgentEncoded = urlEncode(userAgent);
}

void BannerPoolInmobi::requestAd() {
    const std::string host =
        test ? setting(app_, "bannerPoolInmobiSandboxHost", "https://sandbox.secondnetwork.invalid")
             : setting(app_, "bannerPoolInmobiHost", "https://ads.secondnetwork.invalid");
    const std::string site =
        test ? setting(app_, "bannerPoolInmobiTestSiteId", "4028cb0000000000test") : clientKey;
    engine::Http::Request req;
    req.method = "POST";
    req.url = host + "/showad.asm";
    req.headers = {{"Content-Type", "application/x-www-form-urlencoded"},
                   {"X-Mkhoj-SiteID", site},
                   {"User-Agent", userAgent},
                   {"X-Inmobi-Phone-Useragent", pool_.getUserAgentString()},
                   {"Mk-Banner-Size", "9"}};
    req.body = "mk-siteid=" + urlEncode(site) + "&u-id=" + urlEncode(app_.system.deviceId()) +
               "&mk-carrier=&mk-version=pr-SPEC-ATATA-20090521&h-user-agent=" + userAgentEncoded +
               "&d-localization=en_US&d-netType=wifi&mk-ad-slot=9";
    req.maxBytes = 64 * 1024;
    App& app = app_;
    // The request may outlive the adapter, so the callback holds it weakly and dispatches nothing
    // once it is gone. This needs an adapter owned by a shared_ptr; app is held by reference and
    // has to outlive the request.
    std::weak_ptr<BannerNetwork> weak = weak_from_this();
    app_.http.request(req, [&app, weak](const engine::Http::Response& r) {
        auto self = std::static_pointer_cast<BannerPoolInmobi>(weak.lock());
        if (!self) return;
        // An error, a status outside 200 to 299 and a body without an ad all become an empty page,
        // and so the same failure dispatch.
        const std::string page =
            !r.isError && r.status >= 200 && r.status < 300 ? self->pageFrom(r.body) : std::string();
        if (page.empty())
            dispatchAdResponse(app, false);
        else
            dispatchAdResponse(app, true, page);
    });
}

std::string BannerPoolInmobi::pageFrom(const std::string& body) const {
    const std::string image = between(body, "<ImageURL>", "</ImageURL>");
    const std::string link = between(body, "<AdURL>", "</AdURL>");
    // A picture without a link, or a link without a picture, counts as no ad.
    if (image.empty() || link.empty()) return {};
    return "<html><head>" + pool_.viewportMetaTagForPlatform() +
           "</head><body style=\"margin:0; padding:0;\"><a href=\"" + htmlAttribute(link) + "\"><img src=\"" +
           htmlAttribute(image) + "\"/></a></body></html>";
}

}  // namespace riddle
