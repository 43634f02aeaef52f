#include "monetisation/k_promo.h"

#include <algorithm>
#include <cmath>

#include "engine/files/files.h"
#include "engine/net/http.h"
#include "engine/system/system.h"
#include "framework/app.h"
#include "framework/k_db.h"
#include "framework/k_general.h"
#include "framework/k_sound.h"
#include "monetisation/promo_state.h"
#include "monetisation/server_files.h"

namespace riddle {

using engine::ObjectPtr;
using engine::RefPoint;
using engine::TouchEvent;
using engine::TouchPhase;
using engine::Tween;
using nlohmann::json;

PromoModules& promoModules(App& app) {
    if (!app.promoModules) app.promoModules = std::make_shared<PromoModules>();
    return *app.promoModules;
}

namespace {

constexpr const char* kDebug = "promodebug";
constexpr const char* kAlertDebug = "promoalertdebug";
constexpr const char* kOverlay = "promo";

void debugEvent(App& app, const char* name) {
    trackEvent(app, name, kDebug);
}

PromoState& state(App& app) {
    return promoModules(app).promo;
}

std::optional<std::vector<std::string>> nameList(const json* v) {
    if (!v || !v->is_array()) return std::nullopt;
    std::vector<std::string> out;
    for (const auto& n : *v)
        if (auto t = server_files::text(&n)) out.push_back(*t);
    return out;
}

double campaignFrequency(const json& file, const std::string& campaign) {
    const json* table = server_files::member(file, "campaignfrequency");
    return server_files::number(table ? server_files::member(*table, campaign) : nullptr).value_or(5);
}

std::optional<std::vector<std::string>> campaignList(const json& file, const std::string& campaign) {
    const json* table = server_files::member(file, "campaigns");
    return nameList(table ? server_files::member(*table, campaign) : nullptr);
}

// Every download of a promotion picture replaces "p.png", and only once it is complete.
void downloadPicture(App& app, const std::optional<std::string>& url, std::function<void(bool)> done) {
    if (!url || url->empty()) {
        done(false);
        return;
    }
    engine::Http::Request req;
    req.url = *url;
    req.downloadPath = app.files.path(k_promo::kPicture, engine::BaseDir::Documents);
    req.maxBytes = server_files::kMaxPictureBytes;
    req.timeoutMs = server_files::kTimeoutMs;
    app.http.request(std::move(req), [done = std::move(done)](const engine::Http::Response& r) {
        done(!r.isError && r.status >= 200 && r.status < 300);
    });
}

// A whole, positive amount, within bounds; nothing otherwise.
std::optional<int> coinsOf(const json& entry) {
    auto c = server_files::number(server_files::member(entry, "coins"));
    if (!c || *c < 1) return std::nullopt;
    return static_cast<int>(std::lround(std::min(*c, k_promo::kMaxCoins)));
}

// A picture size: positive and at most a few screens; anything else takes the default.
double sizeOf(const json& entry, const char* key, double fallback, double screen) {
    auto v = server_files::number(server_files::member(entry, key));
    if (!v || *v <= 0 || *v > 4 * screen) return fallback;
    return *v;
}

void buildOverlay(App& app, std::shared_ptr<PromoOverlay> ov);

// Shows an entry with the picture on disk; `id` names it in the analytics.
void showEntry(App& app, const json& entry, const std::optional<std::string>& id) {
    auto ov = std::make_shared<PromoOverlay>();
    ov->id = id && !id->empty() ? *id : "general";
    ov->style = server_files::textField(entry, "style").value_or("top");
    ov->coins = coinsOf(entry);
    const char* lockKey = app.inapp.unlocked ? "locktime_paid" : "locktime_free";
    const double lock = server_files::number(server_files::member(entry, lockKey)).value_or(0);
    ov->lockTime = lock > 0 ? static_cast<int>(std::ceil(std::min(lock, k_promo::kMaxLockTime))) : 0;
    auto link = server_files::promotionLink(app, entry);
    if (!link) return;
    ov->link = *link;

    const double w = sizeOf(entry, "w", app.screenWidth, app.screenWidth);
    const double h = sizeOf(entry, "h", 300, app.screenHeight);
    ov->picture =
        app.runtime.newImage(nullptr, app.files.path(k_promo::kPicture, engine::BaseDir::Documents), w, h);
    if (!ov->picture) {
        // Nothing on disk that reads as a picture: there is nothing to show.
        app.print("Promotion picture missing or unreadable");
        return;
    }
    ov->picture->name = "promoPicture";
    // Two promotions never stand on top of each other.
    if (app.options.promoAlertIsShown) return;
    buildOverlay(app, std::move(ov));
}

void closeTouch(App& app, const std::weak_ptr<PromoOverlay>& weak, const TouchEvent& e) {
    auto ov = weak.lock();
    if (!ov || !ov->exists() || !ov->closeButton) return;
    auto& b = *ov->closeButton;
    if (e.phase == TouchPhase::Began) {
        b.xScale = b.yScale = 1.05;
        return;
    }
    b.xScale = b.yScale = 1;
    if (e.phase == TouchPhase::Ended) {
        trackEvent(app, "promo_closed", kOverlay);
        ov->close(app);
    }
}

void pictureTouch(App& app, const std::weak_ptr<PromoOverlay>& weak, const TouchEvent& e) {
    if (e.phase != TouchPhase::Ended) return;
    auto ov = weak.lock();
    if (!ov || !ov->exists()) return;
    if (ov->link != "none") {
        trackEvent(app, "promo_link", kOverlay);
        trackEvent(app, "promo_link_style_" + ov->style, kOverlay);
        trackEvent(app, "promo_link_id_" + ov->id, kOverlay);
        app.system.openUrl(ov->link);
        if (ov->coins) {
            const int coins = *ov->coins;
            // Paid after the overlay has gone, so it is not bound to it.
            app.time.performWithDelay(2000, [&app, coins] {
                playFX(app, "ka_ching");
                if (app.options.forceCoinBonus)
                    app.db.changeCoins(coins);
                else
                    app.db.changeReveals(coins);
            });
        }
    }
    ov->close(app);
}

// Where the picture stands in its style ("top", "bottom", "big", else centred on a backdrop
// that closes on a tap); returns where the close button goes.
engine::Point placePicture(App& app, PromoOverlay& ov, const std::weak_ptr<PromoOverlay>& weak) {
    auto& o = app.options;
    const double sw = app.screenWidth, sh = app.screenHeight;
    const bool adsOn = !app.inapp.unlocked;
    auto& pic = static_cast<engine::Image&>(*ov.picture);
    const double h = pic.height;
    double closeX = 0, closeY = 0;
    if (ov.style == "top") {
        pic.width = sw;
        pic.x = sw / 2;
        pic.y = h / 2;
        closeX = sw - 6 - 20;
        closeY = h;
    } else if (ov.style == "bottom") {
        const double bottom = sh - (adsOn ? o.adHeight : 0);
        pic.width = sw;
        pic.x = sw / 2;
        pic.y = bottom - h / 2;
        closeX = sw - 6 - 20;
        closeY = bottom - h;
    } else if (ov.style == "big") {
        const double margin = adsOn && !o.shouldNotShowAdsOnLoad ? o.adHeight : 0;
        pic.width = sw;
        pic.height = sh - margin;
        pic.x = sw / 2;
        pic.y = (sh - margin) / 2;
        closeX = sw - 2 - 20;
        closeY = 24 + 20;
    } else {
        ov.backdrop = app.runtime.newImage(&ov, "k_promo/fade.png", sw, sh);
        if (!ov.backdrop) {
            auto plate = engine::newRect(&ov, 0, 0, sw, sh);
            plate->fill = engine::kBlack;
            plate->alpha = 0.5;
            ov.backdrop = plate;
        }
        ov.backdrop->name = "promoBackdrop";
        ov.backdrop->x = app.cx;
        ov.backdrop->y = app.cy;
        ov.backdrop->addTouchListener([&app, weak](const TouchEvent& e) {
            if (e.phase == TouchPhase::Ended)
                if (auto p = weak.lock()) p->close(app);
            return true;
        });
        pic.x = app.cx;
        pic.y = app.cy;
        closeX = sw - 2 - 20;
        closeY = 2 + 20;
    }
    return {closeX, closeY};
}

// The close button at `at`; under a lock time it waits behind a plate with a countdown.
void addCloseButton(App& app, PromoOverlay& ov, const std::weak_ptr<PromoOverlay>& weak, engine::Point at) {
    ov.closeButton = app.runtime.newImage(&ov, "k_promo/close.png", 40, 40);
    if (!ov.closeButton) ov.closeButton = engine::newRect(&ov, 0, 0, 40, 40);
    ov.closeButton->name = "promoClose";
    ov.closeButton->x = at.x;
    ov.closeButton->y = at.y;
    ov.closeButton->addTouchListener([&app, weak](const TouchEvent& e) {
        closeTouch(app, weak, e);
        return true;
    });
    if (ov.lockTime <= 0) return;
    ov.closeButton->isVisible = false;
    ov.closePlate = app.runtime.newImage(&ov, "k_promo/closeplate.png", 40, 40);
    if (!ov.closePlate) ov.closePlate = engine::newRect(&ov, 0, 0, 40, 40);
    ov.closePlate->name = "promoClosePlate";
    ov.closePlate->x = at.x;
    ov.closePlate->y = at.y;
    ov.closePlate->addTouchListener([](const TouchEvent&) { return true; });
    ov.countdown = app.runtime.newText(&ov, std::to_string(ov.lockTime), at.x, at.y, app.options.appFont, 20);
    ov.countdown->name = "promoCountdown";
    auto left = std::make_shared<int>(ov.lockTime);
    app.time.performWithDelay(
        1000,
        [weak, left] {
            auto p = weak.lock();
            if (!p || !p->exists()) return;
            if (--*left < 1) {
                if (p->closePlate) p->closePlate->removeSelf();
                if (p->countdown) p->countdown->removeSelf();
                p->closeButton->isVisible = true;
                return;
            }
            p->countdown->setText(std::to_string(*left));
        },
        ov.lockTime, weak);
}

// The style's entrance: "top" and "bottom" slide in, "big" grows from the centre, the centred
// one fades in; `h` is the picture's own height, `closeY` the close button's place.
void slideIn(App& app, const std::shared_ptr<PromoOverlay>& ov, double h, double closeY) {
    auto& o = app.options;
    const double sh = app.screenHeight;
    const bool adsOn = !app.inapp.unlocked;
    Tween in;
    in.time = 600;
    ov->isVisible = true;
    if (ov->style == "top") {
        ov->y = -(h + 20);
        in.y = 0;
        in.easing = engine::easing::outQuad;
    } else if (ov->style == "bottom") {
        ov->y = sh - (closeY - 20);
        in.y = 0;
        in.easing = engine::easing::outQuad;
    } else if (ov->style == "big") {
        ov->setReferencePoint(RefPoint::Center);
        ov->xScale = ov->yScale = 0.2;
        ov->alpha = 0;
        in.xScale = in.yScale = in.alpha = 1;
        in.easing = engine::easing::inOutQuad;
    } else {
        if (adsOn) ov->yScale = (sh - o.adHeight) / sh;
        ov->alpha = 0;
        in.alpha = 1;
    }
    app.time.to(ov, in);
}

void buildOverlay(App& app, std::shared_ptr<PromoOverlay> ov) {
    const double h = static_cast<engine::Image&>(*ov->picture).height;
    std::weak_ptr<PromoOverlay> weak = ov;

    ov->name = "promoOverlay";
    ov->isVisible = false;
    app.runtime.stage().insert(ov);
    app.options.promoImageIsShown = true;
    trackEvent(app, "promo_show", kOverlay);
    trackEvent(app, "promo_show_style_" + ov->style, kOverlay);
    trackEvent(app, "promo_show_id_" + ov->id, kOverlay);

    const engine::Point close = placePicture(app, *ov, weak);
    ov->insert(ov->picture);
    ov->picture->addTouchListener([&app, weak](const TouchEvent& e) {
        pictureTouch(app, weak, e);
        return true;
    });
    addCloseButton(app, *ov, weak, close);
    slideIn(app, ov, h, close.y);
}

void frequencyStep(App& app);
void campaignStep(App& app);

void onIndex(App& app, const std::string& body) {
    auto& st = state(app);
    auto opened = server_files::openIndex(app, body, k_promo::kDateMarker, kDebug);
    if (opened.news == server_files::IndexNews::Unusable ||
        opened.news == server_files::IndexNews::SameDate) {
        frequencyStep(app);
        return;
    }
    if (opened.news != server_files::IndexNews::New) return;
    const json* index = &opened.index;

    const auto keys = server_files::lookupKeys(app);
    if (auto campaign = server_files::lookup(*index, "campaignpairs", keys)) {
        st.array = *index;
        st.campaign = *campaign;
        st.current.reset();
        st.frequency = campaignFrequency(*index, *campaign);
        st.currentCampaignRound = 1;
        st.currentRound = *st.frequency;
        if (app.files.writeText(k_promo::kFrequencyCache, body, engine::BaseDir::Documents,
                                engine::Durability::CrashSafe))
            trackEvent(app, "campaignsaved", kAlertDebug);
        else
            trackEvent(app, "errorhandlingfile", "moreappsdebug");
        st.theCampaign = campaignList(*index, *campaign);
        if (!st.theCampaign) {
            trackEvent(app, "noarrayforcampaign", kAlertDebug);
            return;
        }
        frequencyStep(app);
        return;
    }

    auto name = server_files::lookup(*index, "promopairs", keys);
    if (!name || *name == "none" || *name == "hide") {
        // The state and "pc.cfg" stay: an older promotion on a frequency goes on.
        debugEvent(app, "cancel_currentisHide");
        return;
    }
    const json* found = server_files::promotionEntry(*index, *name);
    if (!found) {
        debugEvent(app, "cancel_noimagespecified");
        return;
    }
    const json entry = *found;
    if (server_files::flagSet(entry, "isRevMob")) {
        debugEvent(app, "revmobcalled");
        if (app.hooks.rvmbStarter)
            app.hooks.rvmbStarter(server_files::textField(entry, "revMobIdiOS").value_or(""),
                                  server_files::textField(entry, "revMobIdAndroid").value_or(""));
        app.time.performWithDelay(800, [&app] {
            if (app.hooks.rvmbShowFullScreen) app.hooks.rvmbShowFullScreen(true);
        });
        return;
    }
    // A frequency that is no number counts as none: nothing could ever match it.
    if (auto frequency = server_files::number(server_files::member(entry, "frequency"))) {
        st.array = *index;
        st.campaign.reset();
        st.theCampaign.reset();
        st.current = *name;
        st.frequency = *frequency;
        st.currentRound = *frequency;
        st.currentCampaignRound = 1;
        if (app.files.writeText(k_promo::kFrequencyCache, body, engine::BaseDir::Documents,
                                engine::Durability::CrashSafe))
            trackEvent(app, "frequencyexists", kAlertDebug);
        else
            trackEvent(app, "errorhandlingfile", "moreappsdebug");
    }
    if (const char* cancel = server_files::displayForCancel(app, entry)) {
        debugEvent(app, cancel);
        return;
    }
    downloadPicture(app, server_files::localised(entry, "image", app.language), [&app, entry](bool ok) {
        if (!ok) {
            debugEvent(app, "imagedownload_failed");
            return;
        }
        showEntry(app, entry, server_files::textField(entry, "current"));
    });
}

void frequencyStep(App& app) {
    auto& st = state(app);
    if (app.options.promoImageIsShown) return;
    if (st.array && st.frequency) {
        if (server_files::remainderIsZero(st.currentRound, *st.frequency)) {
            if (st.campaign) {
                campaignStep(app);
            } else if (auto name =
                           server_files::lookup(*st.array, "promopairs", server_files::lookupKeys(app))) {
                if (const json* e = server_files::promotionEntry(*st.array, *name))
                    showEntry(app, json(*e), std::nullopt);
            }
        }
        st.currentRound += 1;
        return;
    }
    // Nothing in memory (a new run): resume from the cached index.
    auto cached = server_files::cachedPromotion(app, k_promo::kFrequencyCache);
    if (!cached) return;
    const json shown = std::move(cached->entry);
    st.array = std::move(cached->index);
    st.current = cached->name;
    st.frequency = cached->frequency;
    st.currentRound = 1;
    st.campaign.reset();
    st.theCampaign.reset();
    if (auto campaign = server_files::lookup(*st.array, "campaignpairs", server_files::lookupKeys(app))) {
        // The campaign goes on in turn at its own frequency.
        st.campaign = *campaign;
        st.frequency = campaignFrequency(*st.array, *campaign);
        st.theCampaign = campaignList(*st.array, *campaign);
        if (st.theCampaign) campaignStep(app);
    } else {
        showEntry(app, shown, std::nullopt);
    }
    st.currentRound = 2;
}

void campaignStep(App& app) {
    auto& st = state(app);
    if (!st.currentCampaignRound) st.currentCampaignRound = 1;
    const int pos = *st.currentCampaignRound;
    const json* entry = nullptr;
    if (st.array && st.theCampaign && pos >= 1 && pos <= static_cast<int>(st.theCampaign->size()))
        entry = server_files::promotionEntry(*st.array, (*st.theCampaign)[pos - 1]);
    if (!entry) {
        debugEvent(app, "cancel_noimagespecified");
        return;
    }
    const json shown = *entry;
    const std::vector<std::string> list = *st.theCampaign;
    downloadPicture(app, server_files::localised(shown, "image", app.language),
                    [&app, shown, list, pos](bool ok) {
                        if (!ok) {
                            // The campaign stays at this picture.
                            debugEvent(app, "imagedownload_failed");
                            return;
                        }
                        showEntry(app, shown, server_files::textField(shown, "current"));
                        auto& now = state(app);
                        // Moves on only while the same campaign is in force.
                        if (now.theCampaign && *now.theCampaign == list)
                            now.currentCampaignRound = pos >= static_cast<int>(list.size()) ? 1 : pos + 1;
                    });
}

}  // namespace

void PromoOverlay::close(App& app) {
    app.options.promoImageIsShown = false;
    removeSelf();
}

void displayPromo(App& app) {
    static constexpr server_files::IndexSource kSource{k_promo::kIndexIos,
                                                       k_promo::kIndexAndroid,
                                                       k_promo::kLastCheckKey,
                                                       k_promo::kCheckInterval,
                                                       kDebug,
                                                       "stoppedBecauseLastStartWasToSoon"};
    server_files::fetchIndex(app, kSource, state(app).lastCheck,
                             [&app](const std::string& body) { onIndex(app, body); });
}

namespace k_promo {

void load(App& app) {
    promoModules(app).promo = PromoState{};
    promoModules(app).rate = RatePromptState{};
    if (!app.hooks.displayPromo) app.hooks.displayPromo = [&app] { displayPromo(app); };
    if (!app.hooks.offerRating) app.hooks.offerRating = [&app](int n) { offerRating(app, n); };
}

}  // namespace k_promo

}  // namespace riddle
