/*
 * Runs a banner fed by several ad networks. A configuration sets the place, the delay and the
 * networks; `start` turns the weights into number ranges, and a timer then draws one network per
 * cycle. The adapter answers through a run-time event, which the pool credits to the current
 * network. A page goes into the web popup, a picture into the container on the stage, and a
 * refusal passes the turn on by priority. `init` has to come before `start`, because it registers
 * the listener for the answers. Hiding stops the timer and holds back a page that still arrives.
 */
#include "monetisation/bannerpool.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "engine/files/files.h"
#include "engine/files/json.h"
#include "engine/net/http.h"
#include "engine/system/system.h"
#include "framework/app.h"
#include "framework/json_fields.h"
#include "framework/property.h"
#include "monetisation/ads_state.h"
#include "monetisation/bannerpool_admob.h"
#include "monetisation/bannerpool_inmobi.h"
#include "monetisation/revmobhelper.h"

namespace riddle {

using json = nlohmann::json;

namespace {

constexpr std::size_t kMaxConfigBytes = 256 * 1024;
constexpr double kPopupWidth = 320;

const char* const kIosAgent =
    "Mozilla/5.0 (iPhone; U; CPU iPhone OS 4_2 like Mac OS X; en) AppleWebKit/533.17.9 (KHTML, like Gecko) "
    "Version/5.0.2 Mobile/8F190 Safari/6533.18.5";
const char* const kAndroidAgent =
    "Mozilla/5.0 (Linux; U; Android 2.2; en-us; Nexus One Build/FRF91) AppleWebKit/533.1 (KHTML, like Gecko) "
    "Version/4.0 Mobile Safari/533.1";

using json_fields::isSet;
using json_fields::isTrue;
// A value beyond a million either way counts as missing, so the caller's fallback applies: an
// `adDelay` of 2000000 keeps the present delay. The limit also keeps the later casts to int in
// range.
std::optional<double> number(const json& c, const char* key) {
    auto v = json_fields::number(c, key);
    if (!v || std::abs(*v) > 1e6) return std::nullopt;
    return v;
}
std::string text(const json& c, const char* key) {
    return json_fields::textOrNumber(c, key);
}

std::string fileUrl(const std::filesystem::path& p) {
    return "file://" + p.string();
}

}  // namespace

std::string urlEncode(const std::string& in) {
    std::string s;
    for (std::size_t i = 0; i < in.size(); ++i) {
        // The LF that follows writes both characters, so "a\r\nb" and "a\nb" both end up as
        // "a%0D%0Ab".
        if (in[i] == '\r' && i + 1 < in.size() && in[i + 1] == '\n') continue;  // a CR LF stays one
        if (in[i] == '\n' || in[i] == '\r')
            s += "\r\n";
        else
            s += in[i];
    }
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The unsigned type matters: `isalnum` takes no negative values, and `c >> 4` must give an
    // index from 0 to 15. The two bytes of an accented e in UTF-8 become "%C3%A9".
    for (unsigned char c : s) {
        if (std::isalnum(c))
            out += static_cast<char>(c);
        else if (c == ' ')
            out += '+';
        else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string urlDecode(const std::string& in) {
    std::string out;
    auto val = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < in.size(); ++i) {
        // An escape is decoded only when two hex digits follow: "%41" gives 4 * 16 + 1 = 65, an
        // "A". A cut-off "%4" or a "%zz" is copied as it stands.
        if (in[i] == '+')
            out += ' ';
        else if (in[i] == '%' && i + 2 < in.size() && val(in[i + 1]) >= 0 && val(in[i + 2]) >= 0) {
            out += static_cast<char>(val(in[i + 1]) * 16 + val(in[i + 2]));
            i += 2;
        } else
            out += in[i];
    }
    return out;
}

// One pass over the input, so the "&" of an entity just written is not escaped again.
std::string htmlAttribute(const std::string& in) {
    std::string out;
    for (char c : in) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

void dispatchAdResponse(App& app, bool available, const std::string& htmlContent, const std::string& imageUrl,
                        const std::string& adUrl) {
    engine::Event e;
    e.name = kAdResponseEvent;
    e.data["available"] = available;
    // Either address being present selects the picture form; otherwise the answer is a page, with
    // empty content when no ad is available. `onResponse` tells the two apart by `htmlContent`.
    if (!imageUrl.empty() || !adUrl.empty()) {
        e.data["imageUrl"] = imageUrl;
        e.data["adUrl"] = adUrl;
    } else {
        e.data["htmlContent"] = available ? htmlContent : "";
    }
    app.runtime.dispatchEvent(e);
}

std::shared_ptr<BannerNetwork> makeBannerNetwork(App& app, BannerPool& pool, const std::string& name) {
    if (name == "bannerpool_admob") return std::make_shared<BannerPoolAdmob>(app, pool);
    if (name == "bannerpool_inmobi") return std::make_shared<BannerPoolInmobi>(app, pool);
    return nullptr;
}

BannerPool::BannerPool(App& a) : app(a), popup(a.runtime) {
    isIOS = !app.isAndroid;
    const auto& model = app.runtime.profile().model;
    isIpad = model == "iPad" || model == "iPad Simulator";
    webPopUpHeight = app.isTall ? 50 : 60;
    container = engine::newGroup(&app.runtime.stage());
    container->name = "bannerPool";
    container->isVisible = false;
    draw = [this] { return std::uniform_int_distribution<int>(1, 100)(app.random); };
}

BannerPool::~BannerPool() {
    // The listener, the timer and both downloads call back into this object, so they are withdrawn
    // before its members go.
    if (listening_) app.runtime.removeEventListener(listener_);
    if (requestTimer) app.runtime.timers().cancel(requestTimer);
    if (imageRequest) app.http.cancel(imageRequest);
    if (configRequest) app.http.cancel(configRequest);
    if (container) container->removeSelf();
}

// Reports false for a failed request, a status other than 200, a body that does not parse or one
// that is no object. Success only means the settings were applied: the cycle begins when the
// caller runs `start`.
void BannerPool::initFromUrl(const std::string& url, std::function<void(bool)> onDone) {
    engine::Http::Request req;
    req.url = url;
    req.maxBytes = kMaxConfigBytes;
    configRequest =
        app.http.request(req, [this, onDone = std::move(onDone)](const engine::Http::Response& r) {
            // Cleared first, so that the destructor does not cancel a request that has already
            // ended.
            configRequest = 0;
            bool ok = false;
            if (!r.isError && r.status == 200) {
                auto config = engine::parseJson(r.body);
                ok = config && applyConfiguration(*config);
            }
            if (onDone) onDone(ok);
        });
}

bool BannerPool::applyConfiguration(const json& c) {
    if (!c.is_object()) return false;
    auto& o = app.options;
    if (auto a = c.find("animation"); a != c.end() && a->is_object() && isSet(*a, "enabled"))
        useAnimation(number(*a, "targetx").value_or(0), number(*a, "targety").value_or(0),
                     number(*a, "duration").value_or(0));
    if (isSet(c, "isRevMobFullscreen") || isSet(c, "isRevMobAds") || isSet(c, "isRevMobFullscreenOnFront"))
        rvmb::starter(app, text(c, "revMobIdiOS"), text(c, "revMobIdAndroid"));
    o.isRevMobFullscreen = isTrue(c, "isRevMobFullscreen");

    const double px = number(c, "x").value_or(x);
    const double py = number(c, "y").value_or(y);
    const bool dontScale = c.contains("dontScaleOnIPAD") ? isSet(c, "dontScaleOnIPAD") : dontScaleOnIPAD;
    // Keys that are absent leave the App's option as it was, and a nag screen amount below 1 is
    // ignored.
    if (c.contains("revMobIdiOS")) o.revMobIdiOS = text(c, "revMobIdiOS");
    if (c.contains("revMobIdAndroid")) o.revMobIdAndroid = text(c, "revMobIdAndroid");
    if (auto n = number(c, "revMobnagScreenAmount"); n && *n >= 1)
        o.revMobNagScreenAmount = static_cast<int>(*n);
    if (c.contains("isRevMobFullscreenOnFront"))
        o.isRevMobFullscreenOnFront = isSet(c, "isRevMobFullscreenOnFront");
    if (auto n = number(c, "revMobnagScreenAmountFront"); n && *n >= 1)
        o.revMobnagScreenAmountFront = static_cast<int>(*n);
    o.adXPos = px;
    o.adYPos = py;

    // With these ads on, the other network's helper shows the banner. The function returns before
    // `init`, so the pool gets neither listener nor adapters.
    if (isTrue(c, "isRevMobAds")) {
        o.isRevMobAds = true;
        rvmb::showAds(app);
        return true;
    }
    o.isRevMobAds = false;
    init(px, py, number(c, "adDelay").value_or(adDelay));
    useWebView(isSet(c, "useWebView"));
    // The setter stores the opposite of its argument, so the double negation leaves
    // `dontScaleOnIPAD` equal to `dontScale`.
    enableAutomaticScalingOnIPAD(!dontScale);
    auto xs = number(c, "xscale"), ys = number(c, "yscale");
    if (xs && ys) setScale(*xs, *ys);
    if (auto list = c.find("networks"); list != c.end() && list->is_array())
        for (const auto& entry : *list) addNetwork(entry);
    return true;
}

// May run again, as each applied configuration calls it: the old touch listener is removed first
// and `listening_` keeps the response listener single. Two of them would handle every answer
// twice. A delay that is zero, negative or not finite leaves the earlier one in force.
void BannerPool::init(double px, double py, double delay) {
    if (std::isfinite(delay) && delay > 0) adDelay = delay;
    container->clearTouchListeners();
    container->addTouchListener([this](const engine::TouchEvent& e) {
        if (e.phase == engine::TouchPhase::Ended && !adUrl.empty()) app.system.openUrl(adUrl);
        return true;
    });
    // On a screen that is not tall the popup and the container get different heights: for `py` 400
    // the popup's `y` becomes 390, and `setPosition` puts the container at 390 + 6 = 396.
    if (!app.isTall) py -= 10;
    setPosition(px, py);
    userAgent = getUserAgentString();
    isIOS = !app.isAndroid;
    if (!listening_) {
        listener_ = app.runtime.addEventListener(kAdResponseEvent, [this](const engine::Event& e) {
            onResponse(e);
            return false;
        });
        listening_ = true;
    }
}

void BannerPool::addNetwork(const json& entry) {
    if (!entry.is_object()) return;
    // Only a literal false turns an entry off; a missing or non-boolean `enabled` leaves it on.
    if (auto en = entry.find("enabled"); en != entry.end() && en->is_boolean() && !en->get<bool>()) return;
    const std::string name = text(entry, "name");
    auto net = makeBannerNetwork(app, *this, name);
    if (!net) {
        app.print("bannerpool: no adapter " + name);
        return;
    }
    net->name = name;
    net->priority = number(entry, "backfillpriority").value_or(0);
    net->weight = std::max(0.0, std::floor(number(entry, "weight").value_or(0)));
    // Taken before the push, so the first network gets 1. `currentNetwork` looks networks up by
    // this number, which is why `networks` must keep its order and priorities are sorted in a
    // separate list.
    net->idx = networks.size() + 1;
    networks.push_back(net);
    auto params = entry.find("networkParams");
    net->init(params != entry.end() && params->is_object() ? *params : json::object());
}

void BannerPool::start() {
    double sum = 0;
    for (const auto& n : networks) sum += n->weight;
    // Weights that add up to less than 100 are raised in proportion. Three networks of 10 have a
    // sum of 30 and a rest of 70; each gains floor(70 * 10 / 30) = 23 and stands at 33. The total
    // is 99, and the first network takes the missing 1. A second `start` finds 100 and changes
    // nothing.
    if (sum > 0 && sum < 100) {
        const double rest = 100 - sum;
        double total = 0;
        for (const auto& n : networks) {
            n->weight += std::floor(rest * n->weight / sum);
            total += n->weight;
        }
        networks.front()->weight += 100 - total;
    }
    // The example's weights of 34, 33 and 33 give the ranges 1-34, 35-67 and 68-100. A weight of 0
    // gives an empty range, such as 1-0, which no draw can hit; such a network is reached only as
    // backfill.
    ranges.clear();
    int upTo = 0;
    for (const auto& n : networks) {
        const int w = static_cast<int>(n->weight);
        ranges.emplace_back(upTo + 1, upTo + w);
        upTo += w;
    }
    // The list shares the adapters with `networks`, so a `failed` mark shows in both. The sort is
    // stable: equal priorities keep the order in which they were added. A network added later
    // joins the ranges and this list at the next `start`.
    backfill = networks;
    std::stable_sort(backfill.begin(), backfill.end(),
                     [](const auto& a, const auto& b) { return a->priority < b->priority; });
    hidden = false;
    container->isVisible = true;
    // The first ad is asked for at once; the timer alone would leave the place empty for a whole
    // delay.
    pick();
    paused = false;
    startTimer();
}

void BannerPool::startTimer() {
    // Without this a second `start` would leave two timers picking side by side.
    if (requestTimer) app.runtime.timers().cancel(requestTimer);
    requestTimer = app.time.performWithDelay(
        adDelay * 1000, [this] { pick(); }, 0);
}

void BannerPool::pick() {
    // Marks last for one cycle only, so a network that had no ad gets another chance at the next
    // pick.
    for (const auto& n : networks) n->failed = false;
    if (networks.empty() || ranges.empty()) return;
    const int r = draw ? draw() : 1;
    for (std::size_t i = 0; i < ranges.size() && i < networks.size(); ++i) {
        if (r >= ranges[i].first && r <= ranges[i].second) {
            // Set before the request because the answer names no network: `onResponse` and
            // `backfillNext` act on whichever one is current when it arrives.
            current = networks[i]->idx;
            networks[i]->requestAd();
            return;
        }
    }
}

BannerNetwork* BannerPool::currentNetwork() const {
    if (current < 1 || current > networks.size()) return nullptr;
    return networks[current - 1].get();
}

// A page wins over a picture. With the web view flag set, the picture is wrapped in a small page
// of its own. `usesPopup` records the way chosen, so that `show` knows whether a held page belongs
// to the current network.
void BannerPool::onResponse(const engine::Event& e) {
    auto* net = currentNetwork();
    if (!net) return;
    const auto& d = e.data;
    if (!isSet(d, "available")) {
        backfillNext();
        return;
    }
    imageUrl = text(d, "imageUrl");
    adUrl = text(d, "adUrl");
    const std::string html = text(d, "htmlContent");
    if (!html.empty()) {
        net->usesPopup = true;
        showHtml(html);
    } else if (useWebViewFlag) {
        net->usesPopup = true;
        showHtml("<html><head>" + viewportMetaTagForPlatform() +
                 "</head><body style=\"margin:0; padding:0;\"><a href=\"" + htmlAttribute(adUrl) +
                 "\"><img src=\"" + htmlAttribute(imageUrl) + "\"/></a></body></html>");
    } else {
        net->usesPopup = false;
        showImage(imageUrl);
    }
}

// Each refusal comes back here through `onResponse`, so the networks are asked one after another.
// With priorities 1, 2 and 3 and the second drawn, a refusal leads to the first, then to the
// third. Once all are marked the walk ends, and nothing is asked until the next pick.
void BannerPool::backfillNext() {
    if (auto* net = currentNetwork()) net->failed = true;
    if (hidden) return;
    for (const auto& n : backfill) {
        if (n->failed) continue;
        current = n->idx;
        n->requestAd();
        return;
    }
}

void BannerPool::showHtml(const std::string& html) {
    // Only the newest page is kept; `show` opens it later.
    if (hidden) {
        heldHtml = html;
        return;
    }
    // The old picture slides away while the page opens without waiting for it. The tween holds the
    // picture weakly and removes it at the end; dropping `currentImage` now makes the next picture
    // count as a first one.
    if (animation && currentImage) {
        engine::Tween out;
        out.x = animationX;
        out.y = animationY;
        out.time = animationDuration / 2;
        engine::WeakObject img = currentImage;
        out.onComplete = [img] {
            if (auto i = img.lock()) i->removeSelf();
        };
        app.time.to(container, out);
        currentImage.reset();
    }
    openPopup(html);
}

void BannerPool::openPopup(const std::string& html) {
    // The inner block closes the stream, so the page is completely written before the popup reads
    // it.
    const auto page = app.files.temporaryDir() / "webview.html";
    {
        std::ofstream out(page, std::ios::binary | std::ios::trunc);
        out << html;
    }
    double w = kPopupWidth, h = webPopUpHeight, px = x, py = y;
    const double deviceScale = 1 / app.runtime.contentScaleX();
    if (isIpad && isIOS && dontScaleOnIPAD) {
        w /= deviceScale;
        h /= deviceScale;
    } else if (!isIOS && deviceScale > 2) {
        // Shrinks the popup and centres it in the banner's place. A content scale of 0.25 gives a
        // device scale of 4 and `s` = 2; with a height of 50 the popup is 161 by 27, moved by 79.5
        // and 11.5.
        const double s = deviceScale / 2;
        const double sw = kPopupWidth / s + 1, sh = webPopUpHeight / s + 2;
        px += (kPopupWidth - sw) / 2;
        py += (webPopUpHeight - sh) / 2;
        w = sw;
        h = sh;
    }
    engine::WebPopup::UrlListener listener;
    if (auto* net = currentNetwork()) listener = net->customWebPopupListener();
    if (!listener) listener = [this](const std::string& url) { return defaultUrlListener(url); };
    // The file name is the same for every page; the time in the query makes the address differ
    // between them.
    popup.show(px, py, w, h, fileUrl(page) + "?" + std::to_string(static_cast<long long>(app.epochNow())),
               std::move(listener));
    popupShown = true;
}

bool BannerPool::defaultUrlListener(const std::string& url) {
    if (url.rfind("file://", 0) == 0) return true;
    // The link opens a moment later, after the popup has been closed. The timer captures the App
    // and a copy of the address, not the pool, which may be replaced by then.
    app.time.performWithDelay(10, [&a = app, url] { a.system.openUrl(url); });
    popup.close();
    popupShown = false;
    return false;
}

void BannerPool::showImage(const std::string& url) {
    if (popup.isOpen()) {
        popup.close();
        popupShown = false;
    }
    // Without an address nothing is fetched and the picture on display stays.
    if (url.empty()) return;
    const auto file = app.files.temporaryDir() /
                      ("bannerpool_tmp_adimage_" + std::to_string(static_cast<long long>(app.epochNow())));
    // An older download is dropped, so that it cannot arrive late and replace the newer picture.
    if (imageRequest) app.http.cancel(imageRequest);
    engine::Http::Request req;
    req.url = url;
    req.downloadPath = file.string();
    req.maxBytes = 2u * 1024u * 1024u;
    imageRequest = app.http.request(req, [this](const engine::Http::Response& r) {
        imageRequest = 0;
        // A failed download keeps the previous picture.
        if (r.isError || r.filePath.empty()) return;
        placeImage(r.filePath);
    });
}

void BannerPool::placeImage(const std::string& file) {
    auto img = app.runtime.newImage(nullptr, file);
    if (!img) return;
    // The height has to be settled before the position, which uses half of it. A picture 320 wide
    // and 60 high is centred at 160, 30, which puts its top left corner on the container's origin.
    if (!app.isTall) img->height = webPopUpHeight;
    img->x = img->width / 2;
    img->y = img->height / 2;
    img->name = "bannerPoolImage";
    auto swap = [this, img] {
        if (currentImage) currentImage->removeSelf();
        currentImage = img;
        container->insert(img);
        container->toFront();
        app.runtime.markDirty();
    };
    if (!animation) {
        swap();
        return;
    }
    // Half the duration goes to each way: 1000 means 500 out and 500 back, with the swap in
    // between. A first picture has nothing to move out, so it starts at the animation's point and
    // only slides in.
    const double half = animationDuration / 2;
    const double homeX = container->x, homeY = container->y;
    engine::Tween back;
    back.x = homeX;
    back.y = homeY;
    back.time = half;
    if (!currentImage) {
        container->x = animationX;
        container->y = animationY;
        swap();
        app.time.to(container, back);
        return;
    }
    engine::Tween out;
    out.x = animationX;
    out.y = animationY;
    out.time = half;
    std::weak_ptr<engine::Group> weak = container;
    out.onComplete = [this, weak, swap, back] {
        if (!weak.lock()) return;
        swap();
        app.time.to(container, back);
    };
    app.time.to(container, out);
}

// A page that arrived while hidden is opened now. A picture needs no such step: it was placed in
// the invisible container and appears with it. `resume` restarts the timer that `hide` stopped.
void BannerPool::show() {
    container->isVisible = true;
    container->toFront();
    if (hidden) {
        hidden = false;
        auto* net = currentNetwork();
        if (net && net->usesPopup && heldHtml) {
            const std::string html = *heldHtml;
            heldHtml.reset();
            openPopup(html);
        }
        resume();
    }
    rvmb::showAds(app);
}

void BannerPool::hide() {
    container->isVisible = false;
    popup.close();
    popupShown = false;
    if (!hidden) pause();
    hidden = true;
    rvmb::hideAds(app);
}

void BannerPool::pause() {
    // Without a timer `paused` stays false, so a later `resume` cannot start a cycle that `start`
    // never began.
    if (paused || !requestTimer) return;
    app.runtime.timers().cancel(requestTimer);
    requestTimer = 0;
    paused = true;
}

void BannerPool::resume() {
    if (!paused) return;
    paused = false;
    // The full delay runs again before the next pick.
    startTimer();
}

void BannerPool::useAnimation(double tx, double ty, double duration) {
    animation = true;
    animationX = tx;
    animationY = ty;
    animationDuration = std::max(0.0, duration);
}

void BannerPool::setScale(double xs, double ys) {
    container->xScale = xs;
    container->yScale = ys;
}

void BannerPool::useWebView(bool flag) {
    useWebViewFlag = flag;
}
void BannerPool::enableAutomaticScalingOnIPAD(bool flag) {
    dontScaleOnIPAD = !flag;
}

void BannerPool::setPosition(double px, double py) {
    x = px;
    y = py;
    container->x = px;
    container->y = py + (app.isTall ? 0 : 6);
}

std::string BannerPool::getUserAgentString() const {
    return app.isAndroid ? kAndroidAgent : kIosAgent;
}

std::string BannerPool::viewportMetaTagForPlatform() const {
    auto tag = [](const std::string& content) {
        return "<meta name=\"viewport\" content=\"" + content + "\"/>";
    };
    if (app.isAndroid)
        return tag("width=320, initial-scale=1, minimum-scale=1, maximum-scale=2, user-scalable=no");
    if (isIpad && isIOS) {
        // A content scale of 0.2 gives 5, which is above 4 and is halved to 2.5. Initial, minimum
        // and maximum scale are then the same value, so the page keeps one size.
        double s = 1 / app.runtime.contentScaleX();
        if (s > 4) s /= 2;
        std::string width = "320";
        if (dontScaleOnIPAD) {
            s = 1;
            width = "160";
        }
        const std::string scale = formatNumber(s);
        return tag("width=" + width + ", initial-scale=" + scale + ", minimum-scale=" + scale +
                   ", maximum-scale=" + scale);
    }
    return tag("width=320, user-scalable=no");
}

BannerPool& bannerPool(App& app) {
    auto& s = adState(app);
    // Every call builds a new pool and then lets the earlier one go, so references from an earlier
    // call must not be used afterwards.
    s.bannerPool = std::make_shared<BannerPool>(app);
    return *s.bannerPool;
}

}  // namespace riddle
