/*
 * Shows one app row at a time and cross-fades to the next on a timer. `createRotatingCarousel`
 * makes the container; the first call starts a list check, which is handed `drawCarousel` through
 * `kConfig`, while later calls draw straight from the list in memory. `drawCarousel` stacks the
 * rows invisibly in one place and calls `showApp`, which fades one in and schedules its own next
 * run. The list and the container live in the app's promo state and the timer's id in
 * `app.options`, so a redraw can stop the rotation before it.
 */
#include "monetisation/k_morecarousel.h"

#include <algorithm>
#include <cmath>

#include "engine/system/system.h"
#include "framework/app.h"
#include "framework/k_general.h"
#include "framework/k_general_ui.h"
#include "monetisation/carousel_rows.h"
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

namespace {

CarouselState& state(App& app) {
    return promoModules(app).rotatingCarousel;
}
// `kConfig` is a file-level constant built with no App at hand, so it carries this function and
// not a reference to the state.
ListState& listState(App& app) {
    return state(app);
}

void drawCarousel(App& app);

// A plain request, and the log lines of this older form.
const list_files::Config kConfig = carousel_rows::listConfig("morecarouseldebug", /*noCacheHeader=*/false,
                                                             /*verbose=*/true, &listState, &drawCarousel);

// Reads `platecolor` as red, green and blue. Each value is clamped to 0..255 and rounded, so [300,
// 12.6, -4] gives 255, 13, 0; elements after the third are ignored. A missing or short array, or
// one unreadable value, gives the default green for the whole colour, never a mix of the two.
Color plateColor(const json& entry) {
    const json* c = server_files::member(entry, "platecolor");
    if (c && c->is_array() && c->size() >= 3) {
        int rgb[3];
        bool ok = true;
        for (int i = 0; i < 3; ++i) {
            auto v = server_files::number(&(*c)[i]);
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
std::shared_ptr<engine::Group> shadowedText(App& app, const std::string& text, double size, double dx,
                                            double dy) {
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
    row->plate = carousel_rows::newPlate(app, row.get());
    row->plate->tint = tint;
    // The row's coordinates run from its centre, with the left edge at -155. The 80-point plate
    // centred at -111 therefore starts at -151, 4 points inside that edge.
    const double iconX = -155 + 4 + 40, iconY = -10;
    row->iconPlate = app.runtime.newImage(row.get(), "k_morecarousel/c_icon.png", 80, 80);
    if (row->iconPlate) {
        row->iconPlate->x = iconX;
        row->iconPlate->y = iconY;
    }
    row->icon = engine::newGroup(row.get());
    carousel_rows::putIcon(app, row->icon, id, image, 72, iconX, iconY - 2, "morecarouseldebug");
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
    // The row itself holds this listener, so a strong pointer captured here would keep the row
    // alive for good.
    std::weak_ptr<RotatingRow> weak = row;
    row->addTouchListener([&app, weak](const TouchEvent& e) {
        auto r = weak.lock();
        if (!r || !r->exists()) return true;
        if (e.phase == TouchPhase::Began) {
            r->y = r->restY + 4;
            return true;
        }
        // Every phase other than Began puts the row back, so a cancelled or moving touch can't
        // leave it pressed down; only Ended opens the link.
        r->y = r->restY;
        if (e.phase == TouchPhase::Ended) app.system.openUrl(r->link);
        return true;
    });
    return row;
}

// Rebuilds the carousel from the list in force. It serves the list check, later creations and
// language changes alike, so it has to cope with a container that is already gone.
void drawCarousel(App& app) {
    auto& st = state(app);
    if (!st.made) return;
    auto c = std::dynamic_pointer_cast<RotatingCarouselContainer>(st.container.lock());
    if (!c || !c->exists()) return;
    auto& o = app.options;
    // The old rows and their timer go before the list is tested, so a list that has become
    // unusable leaves an empty container and no rotation. A timer id of 0 means that none is
    // pending.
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
    carousel_rows::forEachApp(app, list, /*verbose=*/true, [&](const carousel_rows::ListedApp& a) {
        auto row = createApp(app, a.name, a.link, a.image, plateColor(a.entry), a.newtext, a.id);
        // All rows lie on top of each other, so each starts transparent and waits for `showApp` to
        // fade it in.
        row->alpha = 0;
        g->insert(row);
        g->rows.push_back(row);
    });
    c->carousel = g;
    c->insert(g);
    g->currentApp = 1;
    g->isFirst = true;
    showApp(app, g);
    // The callback looks the container up when it runs, as the one drawn now may have been
    // replaced or removed by then. It redraws only where a carousel is still on show.
    app.setLanguageChangeFunction("carouselFixer", [&app] {
        auto& s = state(app);
        auto latest = std::dynamic_pointer_cast<RotatingCarouselContainer>(s.container.lock());
        if (latest && latest->carousel && latest->carousel->exists()) drawCarousel(app);
    });
    if (app.isTall) g->yScale = 0.85;
}

}  // namespace

// `currentApp` counts from 1 and wraps after the last row: with three rows, successive calls bring
// in 1, 2, 3, 1. The first step has no row to fade out. With no rows at all, both lookups give
// nullptr and the step only schedules the next one.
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
        // The old row waits until the new one is opaque: at the default 300 ms the new row fades
        // in from 0 to 300 and the old one fades out from 300 to 600, so the background doesn't
        // show through between them.
        t.delay = g->aniSpeed;
        t.time = g->aniSpeed;
        app.time.to(out, t);
    }
    if (in) {
        in->toFront();
        Tween t;
        t.alpha = 1;
        t.time = g->aniSpeed;
        app.time.to(in, t);
    }
    g->fadedOut = out;
    g->fadedIn = in;
    // The timer fires once and each step sets the next, so the stored id has to be renewed here
    // for `drawCarousel` to cancel the right one. The callback holds only a weak pointer, and a
    // carousel that is gone ends the chain.
    app.options.carouselTimer = app.time.performWithDelay(
        g->carouselTime, [&app, weak] { showApp(app, weak); }, 1, g);
}

std::shared_ptr<RotatingCarouselContainer> createRotatingCarousel(App& app,
                                                                  const RotatingCarouselOptions& opts) {
    auto& st = state(app);
    auto c = std::make_shared<RotatingCarouselContainer>();
    c->name = "rotatingCarouselContainer";
    c->opts = opts;
    // When this returns false, the caller gets the container unplaced and empty, and no list check
    // is started.
    if (!carousel_rows::openContainer(app, st, c)) return c;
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

// The hook is set whether or not it is already filled, while the strip carousel fills it only when
// empty. This form therefore wins whichever of the two is loaded first.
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
