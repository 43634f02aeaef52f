#include "monetisation/k_morecarousel.h"

#include <algorithm>
#include <cmath>

#include "engine/system/system.h"
#include "framework/app.h"
#include "framework/k_general.h"
#include "framework/k_general_ui.h"
#include "monetisation/k_morecarousel2.h"
#include "monetisation/list_files.h"
#include "monetisation/promo_state.h"
#include "monetisation/server_files.h"

namespace riddle {

using engine::Color;
using engine::ObjectPtr;
using engine::TouchEvent;
using engine::TouchPhase;
using engine::Tween;
using nlohmann::json;
namespace sf = server_files;

namespace {

CarouselState& state(App& app) {
    return promoModules(app).rotatingCarousel;
}
ListState& listState(App& app) {
    return state(app);
}

void drawCarousel(App& app);

// The same index, cache and settings as the strip carousel; a plain request, and the log
// lines of this older form.
const list_files::Config kConfig{
    k_morecarousel2::kIndexIos,
    k_morecarousel2::kIndexAndroid,
    k_morecarousel2::kCacheFile,
    k_morecarousel2::kKillSwitchKey,
    k_morecarousel2::kLastCheckKey,
    "morecarouseldebug",
    "arrayerror_setUpCarousel",
    k_morecarousel2::kCheckInterval,
    /*noCacheHeader=*/false,
    /*testActivatedAtSetUp=*/true,
    /*updatesBanner=*/false,
    /*verbose=*/true,
    &listState,
    &drawCarousel,
};

const json* appEntry(const json& list, const std::string& id) {
    const json* apps = sf::member(list, "apps");
    const json* e = apps ? sf::member(*apps, id) : nullptr;
    return e && e->is_object() ? e : nullptr;
}

Color plateColor(const json& entry) {
    const json* c = sf::member(entry, "platecolor");
    if (c && c->is_array() && c->size() >= 3) {
        int rgb[3];
        bool ok = true;
        for (int i = 0; i < 3; ++i) {
            auto v = sf::number(&(*c)[i]);
            if (!v) {
                ok = false;
                break;
            }
            rgb[i] = static_cast<int>(std::lround(std::clamp(*v, 0.0, 255.0)));
        }
        if (ok) return Color::rgb(rgb[0], rgb[1], rgb[2]);
    }
    return Color::rgb(25, 215, 115);
}

// White over a near-black copy of itself, in the carousel's font.
std::shared_ptr<engine::Group> shadowedText(App& app, const std::string& text, double size, double dx, double dy) {
    return newShadowText(app, nullptr, text, app.options.carouselFont, size, engine::kWhite, 1, dx, dy,
                         Color::rgb(20, 20, 20));
}

std::shared_ptr<RotatingRow> createApp(App& app, const std::string& title, const std::string& link,
                                       const std::optional<std::string>& image, Color tint,
                                       const std::optional<std::string>& newtext, const std::string& id) {
    auto row = std::make_shared<RotatingRow>();
    row->name = "rotatingRow_" + id;
    row->id = id;
    row->link = link;
    row->plate = app.runtime.newImage(row.get(), "k_morecarousel/c_btn.png", 310, 80);
    if (!row->plate) row->plate = engine::newRect(row.get(), 0, 0, 310, 80);
    row->plate->tint = tint;
    const double iconX = -155 + 4 + 40, iconY = -10;
    row->iconPlate = app.runtime.newImage(row.get(), "k_morecarousel/c_icon.png", 80, 80);
    if (row->iconPlate) {
        row->iconPlate->x = iconX;
        row->iconPlate->y = iconY;
    }
    row->icon = engine::newGroup(row.get());
    if (auto icon = list_files::loadIcon(app, id, 72, 72)) {
        icon->x = iconX;
        icon->y = iconY - 2;
        row->icon->insert(icon);
    } else if (image) {
        std::weak_ptr<engine::Group> weak = row->icon;
        list_files::downloadIcon(app, id, *image, [&app, weak, id, iconX, iconY](bool ok) {
            auto g = weak.lock();
            if (!g || !g->exists()) return;
            if (!ok) {
                trackEvent(app, "error_couldNotGetIcon", "morecarouseldebug");
                return;
            }
            ObjectPtr fresh = list_files::loadIcon(app, id, 70, 70);
            if (!fresh) fresh = app.runtime.newImage(nullptr, "k_moreapps/empty.png", 70, 70);
            if (!fresh) return;
            fresh->x = iconX;
            fresh->y = iconY - 2;
            g->insert(fresh);
            animateAlpha(app, fresh, 200, 1, 0);
        });
    }
    row->title = shadowedText(app, title, 32, 2, 4);
    row->insert(row->title);
    scaleToBox(row->title.get(), 220);
    row->title->x = 40;
    row->title->y = -4;
    if (newtext) {
        row->badge = app.runtime.newImage(row.get(), "k_morecarousel/c_new.png", 46, 46);
        if (row->badge) {
            row->badge->x = 130;
            row->badge->y = -15;
        }
        row->badgeText = shadowedText(app, *newtext, 16, 2, 2);
        row->insert(row->badgeText);
        scaleToBox(row->badgeText.get(), 40);
        row->badgeText->x = 130 + 8;
        row->badgeText->y = -15 - 4;
        row->badgeText->rotation = 45;
    }
    std::weak_ptr<RotatingRow> weak = row;
    row->addTouchListener([&app, weak](const TouchEvent& e) {
        auto r = weak.lock();
        if (!r || !r->exists()) return true;
        if (e.phase == TouchPhase::Began) {
            r->y = r->restY + 4;
            return true;
        }
        r->y = r->restY;
        if (e.phase == TouchPhase::Ended) app.system.openUrl(r->link);
        return true;
    });
    return row;
}

std::string rowLink(App& app, const json& entry) {
    const std::string& lang = app.language;
    if (app.isAndroid && sf::textField(entry, "android_link_en"))
        return *sf::localised(entry, "android_link", lang);
    if (auto l = sf::localised(entry, "link", lang)) return *l;
    return sf::setting(app, "carouselDefaultLink");
}

void drawCarousel(App& app) {
    auto& st = state(app);
    if (!st.made) return;
    auto c = std::dynamic_pointer_cast<RotatingCarouselContainer>(st.container.lock());
    if (!c || !c->exists()) return;
    auto& o = app.options;
    if (c->carousel) c->carousel->removeSelf();
    c->carousel.reset();
    if (o.carouselTimer) app.runtime.timers().cancel(o.carouselTimer);
    o.carouselTimer = 0;
    if (!list_files::usable(st.list)) return;
    const json list = *st.list;
    app.print("Showing carousel!");

    auto g = std::make_shared<RotatingCarousel>();
    g->name = "rotatingCarousel";
    g->aniSpeed = c->opts.aniSpeed;
    g->carouselTime = c->opts.carouselTime;
    const std::string& code = o.kelvaroID;
    const std::string& lang = app.language;
    const json* order = nullptr;
    for (const std::string& key : {"order_" + code + "_" + lang, "order_" + code, "order_" + lang, std::string("order")})
        if (const json* v = sf::member(list, key); v && v->is_array()) {
            order = v;
            break;
        }
    int examined = 0;
    for (const auto& v : order ? *order : json::array()) {
        if (static_cast<int>(g->rows.size()) >= list_files::kMaxRows || ++examined > list_files::kMaxEntriesExamined) break;
        auto id = sf::text(&v);
        if (!id) continue;
        app.print("Creating app:" + *id);
        const json* entry = appEntry(list, *id);
        if (!entry) continue;
        auto row = createApp(app, sf::localised(*entry, "name", lang).value_or("Quiz App"), rowLink(app, *entry),
                             sf::textField(*entry, "image"), plateColor(*entry), sf::localised(*entry, "newtext", lang),
                             *id);
        row->alpha = 0;
        g->insert(row);
        g->rows.push_back(row);
    }
    c->carousel = g;
    c->insert(g);
    g->currentApp = 1;
    g->isFirst = true;
    showApp(app, g);
    app.setLanguageChangeFunction("carouselFixer", [&app] {
        auto& s = state(app);
        auto latest = std::dynamic_pointer_cast<RotatingCarouselContainer>(s.container.lock());
        if (latest && latest->carousel && latest->carousel->exists()) drawCarousel(app);
    });
    if (app.isTall) g->yScale = 0.85;
}

}  // namespace

void showApp(App& app, const std::weak_ptr<RotatingCarousel>& weak) {
    auto g = weak.lock();
    if (!g || !g->exists()) return;
    const int n = static_cast<int>(g->rows.size());
    auto row = [&](int i) -> std::shared_ptr<RotatingRow> {
        return i >= 1 && i <= n ? g->rows[static_cast<std::size_t>(i - 1)] : nullptr;
    };
    std::shared_ptr<RotatingRow> out, in;
    if (g->isFirst) {
        in = row(g->currentApp);
        g->isFirst = false;
    } else if (g->currentApp >= n) {
        out = row(g->currentApp);
        in = row(1);
        g->currentApp = 1;
    } else {
        out = row(g->currentApp);
        in = row(g->currentApp + 1);
        ++g->currentApp;
    }
    // The new row comes in on top while the old one fades out behind it.
    if (out) {
        Tween t;
        t.alpha = 0;
        t.delay = g->aniSpeed;
        t.time = g->aniSpeed;
        app.runtime.to(out, t);
    }
    if (in) {
        in->toFront();
        Tween t;
        t.alpha = 1;
        t.time = g->aniSpeed;
        app.runtime.to(in, t);
    }
    g->fadedOut = out;
    g->fadedIn = in;
    app.options.carouselTimer =
        app.runtime.performWithDelay(g->carouselTime, [&app, weak] { showApp(app, weak); }, 1, g);
}

std::shared_ptr<RotatingCarouselContainer> createRotatingCarousel(App& app, const RotatingCarouselOptions& opts) {
    auto& st = state(app);
    auto c = std::make_shared<RotatingCarouselContainer>();
    c->name = "rotatingCarouselContainer";
    c->opts = opts;
    st.container = c;
    app.options.carouselContainer = c;
    if (sf::switchedOff(app, k_morecarousel2::kKillSwitchKey)) {
        app.propertyBag.setProperty(k_morecarousel2::kLastCheckKey, 0);
        return c;
    }
    st.made = true;
    c->x = opts.xPos.value_or(app.cx);
    c->y = opts.yPos;
    if (st.firstCall) {
        app.print("IS FIRST CARO CREATION");
        st.firstCall = false;
        checkRotatingCarouselList(app);
    } else {
        app.print("IS NOT FIRST CREATION");
        if (st.list && list_files::deactivated(app, *st.list))
            app.print("App was deactivated!");
        else
            drawCarousel(app);
    }
    return c;
}

void checkRotatingCarouselList(App& app) {
    list_files::check(app, kConfig);
}

namespace k_morecarousel {

void load(App& app) {
    promoModules(app).rotatingCarousel = CarouselState{};
    app.hooks.createCarousel = [&app]() -> ObjectPtr { return createRotatingCarousel(app); };
    if (app.isAndroid || app.options.doesSuspend) {
        app.listeners.push_back(app.runtime.addEventListener("system", [&app](const engine::Event& e) {
            if (e.type == "applicationResume") checkRotatingCarouselList(app);
            return false;
        }));
    }
}

}  // namespace k_morecarousel

}  // namespace riddle
