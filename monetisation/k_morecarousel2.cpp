/*
 * Draws a vertically scrolling strip of app rows, with a headline and a background plate around
 * it. `createCarousel` makes the container and either starts the first list check or draws from
 * the list in memory; the check is handed `drawCarousel` through `kConfig`. `drawCarousel` throws
 * away the earlier drawing, builds each row with `createApp` and stacks the rows by their measured
 * heights. A resume after a long enough suspension checks the list again. The list and the
 * container are kept in the app's promo state, apart from those of the rotating form.
 */
#include "monetisation/k_morecarousel2.h"

#include <cmath>

#include "engine/files/files.h"
#include "engine/system/system.h"
#include "framework/app.h"
#include "framework/k_general.h"
#include "framework/k_general_ui.h"
#include "monetisation/carousel_rows.h"
#include "monetisation/list_files.h"
#include "monetisation/promo_state.h"
#include "monetisation/server_files.h"

namespace riddle {

using engine::Color;
using engine::ObjectPtr;
using engine::RefPoint;
using engine::TouchEvent;
using engine::TouchPhase;
using nlohmann::json;

namespace {

constexpr const char* kCategory = "morecaro";
constexpr const char* kDebug = "morecarouseldebug";
// How far, in points on either axis, a finger may move before its touch stops being a tap on the
// row and becomes a scroll of the strip.
constexpr double kHandOver = 16;

CarouselState& state(App& app) {
    return promoModules(app).carousel;
}
ListState& listState(App& app) {
    return state(app);
}

void drawCarousel(App& app);

// Unlike the rotating form, this one asks for the no-cache header and leaves the verbose log lines
// out.
const list_files::Config kConfig =
    carousel_rows::listConfig(kDebug, /*noCacheHeader=*/true, /*verbose=*/false, &listState, &drawCarousel);

constexpr double kBadgeX = 155 - 46 / 2;  // the badge's centre: its right edge on the row's

// The app's icon on its plate: the one on disk, else downloaded from `image` and faded in.
void addRowIcon(App& app, CarouselRow& row, const std::string& id, const std::optional<std::string>& image) {
    // The row's left edge is at -155, so the 72-point plate centred at -119 sits flush with it.
    const double iconX = -155 + 36;
    row.iconPlate = app.runtime.newImage(&row, "k_morecarousel/c_icon.png", 72, 72);
    if (row.iconPlate) {
        row.iconPlate->x = iconX;
        row.iconPlate->y = 4;
    }
    row.icon = engine::newGroup(&row);
    row.icon->name = "carouselIcon";
    // The icon is 64 points wide (72 * 0.89 = 64.08, rounded down), which leaves a rim of 4 points
    // of the plate at each side.
    carousel_rows::putIcon(app, row.icon, id, image, std::floor(72 * 0.89), iconX, 2, kDebug);
}

// The title, and below it the description over its shadow.
void addRowTexts(App& app, CarouselRow& row, const std::string& name, const std::string& desc) {
    // Title: its top-left corner 8 points right of the icon plate and 30 above the centre.
    row.title = newShadowText(app, nullptr, name, app.options.carouselFont, 22, engine::kWhite, 1, 1, 2,
                              Color::rgb(20, 20, 20));
    row.title->name = "carouselTitle";
    row.insert(row.title);
    row.title->setReferencePoint(RefPoint::TopLeft);
    // With the reference point at the top left, x and y place that corner: -155 + 72 + 8 = -75,
    // just right of the icon plate.
    const double titleLeft = -155 + 72 + 8;
    row.title->x = titleLeft;
    row.title->y = -30;
    scaleToBox(row.title.get(), 140);

    WrapOptions wrap;
    wrap.font = app.options.carouselFont;
    wrap.size = 16;
    wrap.maxWidth = 150;
    wrap.leftAlign = true;
    wrap.lineHeight = std::floor(16 * 1.2);
    wrap.color = Color::rgb(20, 20, 20);
    auto dark = autoWrappedText(app, desc, wrap);
    // Only the colour changes between the two calls, so both copies wrap at the same words and the
    // shadow matches the text line by line.
    wrap.color = Color::rgb(240, 240, 240);
    auto light = autoWrappedText(app, desc, wrap);
    // If either copy is missing, the row goes without a description and `row.desc` stays null. The
    // dark copy is inserted first so that it lies behind the light one.
    if (dark && light) {
        row.desc = engine::newGroup(&row);
        row.desc->name = "carouselDesc";
        dark->alpha = 0.5;
        dark->x = 1;
        dark->y = 2;
        row.desc->insert(dark);
        light->x = 0;
        light->y = 0;
        row.desc->insert(light);
        row.desc->setReferencePoint(RefPoint::TopLeft);
        row.desc->x = titleLeft - 2;
        // Uses the title's height and scale, so it has to come after the title has been scaled to
        // its box; a title of another size moves the description with it.
        row.desc->y = -30 + row.title->contentHeight() * row.title->yScale;
        scaleToBox(row.desc.get(), 150);
    }
}

// The button picture at the right with its label over a shadow copy.
void addRowButton(App& app, CarouselRow& row, const std::string& buttontext) {
    // The button's centre is at 110, so its 70 points end at 145, 10 inside the row's right edge
    // at 155.
    const double buttonX = 155 - 10 - 35;
    row.buttonPicture = app.runtime.newImage(&row, "k_morecarousel/c_button.png", 70, 34);
    if (row.buttonPicture) {
        row.buttonPicture->x = buttonX;
        row.buttonPicture->y = 4;
    }
    row.label = engine::newGroup(&row);
    row.label->name = "carouselLabel";
    // Copy 0 is the half-transparent shadow, 1 point right and 2 down; copy 1 is the white label,
    // drawn second so that it ends up on top.
    for (int copy = 0; copy < 2; ++copy) {
        auto t = app.runtime.newText(row.label.get(), buttontext, copy == 0 ? 1 : 0, copy == 0 ? 2 : 0,
                                     app.options.carouselFont, 20);
        t->color = copy == 0 ? Color::rgb(20, 20, 20) : engine::kWhite;
        if (copy == 0) t->alpha = 0.5;
        scaleToBox(t.get(), 50);
    }
    row.label->x = buttonX;
    row.label->y = 4 - 2;
}

// The "new" badge across the row's top-right corner.
void addRowBadge(App& app, CarouselRow& row, const std::string& newtext) {
    row.badge = app.runtime.newImage(&row, "k_morecarousel/c_new.png", 46, 46);
    if (row.badge) {
        // Inside the row's right edge, where the strip's mask would cut it.
        row.badge->x = kBadgeX;
        row.badge->y = -15;
    }
    row.badgeText = newShadowText(app, nullptr, newtext, app.options.carouselFont, 16, engine::kWhite, 1, 2,
                                  2, Color::rgb(20, 20, 20));
    row.badgeText->name = "carouselBadge";
    row.insert(row.badgeText);
    scaleToBox(row.badgeText.get(), 40);
    row.badgeText->x = kBadgeX - 2;
    row.badgeText->y = -15 - 4;
    row.badgeText->rotation = 45;
}

// A tap opens the row's link; a drag hands the touch to the strip.
void addRowTouch(App& app, const std::shared_ptr<CarouselRow>& row,
                 const std::weak_ptr<engine::ScrollView>& strip) {
    // Held weakly, since the row owns the listener and would otherwise keep itself alive.
    std::weak_ptr<CarouselRow> weakRow = row;
    row->addTouchListener([&app, weakRow, strip](const TouchEvent& e) {
        auto r = weakRow.lock();
        if (!r || !r->exists()) return true;
        switch (e.phase) {
            case TouchPhase::Began:
                r->y = r->restY + r->offset;
                break;
            case TouchPhase::Moved:
                // A movement of exactly 16 points still counts as a tap. The row goes back to rest
                // before the strip takes the touch over, because the end of that touch may no
                // longer reach the row.
                if (std::abs(e.x - e.xStart) > kHandOver || std::abs(e.y - e.yStart) > kHandOver) {
                    r->y = r->restY;
                    if (auto s = strip.lock()) s->takeFocus(e);
                }
                break;
            case TouchPhase::Ended:
                r->y = r->restY;
                // A row without a link still reacts to the press, but nothing is tracked or
                // opened.
                if (!r->link.empty()) {
                    trackEvent(app, "link_open_" + r->link, kCategory);
                    app.system.openUrl(r->link);
                }
                break;
            default:
                r->y = r->restY;
        }
        return true;
    });
}

// Builds the parts from back to front, the plate first and the badge last, so the order of the
// calls decides what covers what. The row comes back without a position: `drawCarousel` sets x, y
// and `restY`.
std::shared_ptr<CarouselRow> createApp(App& app, const std::weak_ptr<engine::ScrollView>& strip,
                                       const std::string& name, const std::string& link,
                                       const std::optional<std::string>& image,
                                       const std::optional<std::string>& newtext, const std::string& id,
                                       const std::string& desc, const std::string& buttontext) {
    auto row = std::make_shared<CarouselRow>();
    row->name = "carouselRow_" + id;
    row->id = id;
    row->link = link;
    row->plate = carousel_rows::newPlate(app, row.get());
    addRowIcon(app, *row, id, image);
    addRowTexts(app, *row, name, desc);
    addRowButton(app, *row, buttontext);
    if (newtext) addRowBadge(app, *row, *newtext);
    addRowTouch(app, row, strip);
    return row;
}

// Runs after a list check and on later creations. Nothing happens when no container has been made
// or when it has since been removed.
void drawCarousel(App& app) {
    auto& st = state(app);
    if (!st.made) return;
    auto c = std::dynamic_pointer_cast<CarouselContainer>(st.container.lock());
    if (!c || !c->exists()) return;
    // Each drawing starts afresh, with the strip back at its top.
    for (ObjectPtr o : {ObjectPtr(c->strip), c->background, c->headlinePlate, ObjectPtr(c->headline)})
        if (o) o->removeSelf();
    // The pointers are cleared as well as the objects removed, so that an unusable list leaves the
    // container empty and the next drawing doesn't remove the same objects again.
    c->strip.reset();
    c->background.reset();
    c->headlinePlate.reset();
    c->headline.reset();
    c->rows.clear();
    if (!list_files::usable(st.list)) return;
    const json list = *st.list;
    const auto& opts = c->opts;
    const double sw = app.sw;
    // Has to use the same default as `createCarousel`, which centres the container by this width.
    const double width = opts.wWidth.value_or(sw - 10);

    engine::ScrollViewOptions so;
    so.left = 0;
    so.top = opts.yyPos;
    so.width = width;
    so.height = opts.hHeight;
    so.horizontalScroll = false;
    so.maskFile = "k_morecarousel/mask.png";
    so.takeoverDistance = -1;  // the rows hand a moving touch over themselves
    c->strip = engine::newScrollView(app.runtime, c.get(), so);
    c->strip->name = "carouselStrip";

    const std::string& lang = app.language;
    double y = 40;
    // A negative height means that no row has been placed yet, so the first one stays at y = 40.
    double previousHeight = -1;
    std::weak_ptr<engine::ScrollView> strip = c->strip;
    carousel_rows::forEachApp(app, list, /*verbose=*/false, [&](const carousel_rows::ListedApp& a) {
        auto row =
            createApp(app, strip, a.name, a.link, a.image, a.newtext, a.id,
                      server_files::localised(a.entry, "desc", lang).value_or("Fun Quiz App for free!"),
                      server_files::localised(a.entry, "button", lang).value_or("FREE!"));
        // Each row moves down by the height of the one before it: heights of 80, 90 and 80 put the
        // rows at 40, 120 and 210.
        if (previousHeight >= 0) y += previousHeight;
        row->x = width / 2;
        row->y = y;
        // The touch listener returns the row to `restY` after each press; without this line a tap
        // would send the row to the top of the strip.
        row->restY = y;
        previousHeight = row->contentHeight();
        c->strip->insert(row);
        c->rows.push_back(row);
    });

    // Created without a parent and then inserted at index 0, because the strip is already in the
    // container and the background has to lie behind it.
    c->background = app.runtime.newImage(nullptr, "k_morecarousel/plate.png", sw, 210);
    if (c->background) {
        // The -5 undoes the container's default x: on a screen 320 wide the container is at 5, so
        // -5 + 160 puts the plate's centre at 160, the middle of the screen.
        c->background->x = -5 + sw / 2;
        c->background->y = 380 + 105;
        c->insert(0, c->background);
    }
    c->headlinePlate = app.runtime.newImage(c.get(), "k_morecarousel/headline.png", sw, 20);
    if (c->headlinePlate) {
        c->headlinePlate->x = -5 + sw / 2;
        // The 20-point plate is centred at 372 and so ends at 382, overlapping the background,
        // which starts at 380, by 2 points.
        c->headlinePlate->y = 380 + 2 - 10;
    }
    const std::string headline =
        server_files::localised(list, "headline", lang).value_or("Check out more of our apps!");
    c->headline =
        newShadowText(app, nullptr, headline, app.options.carouselFont, 16, engine::kWhite, 0.4, 1, 2);
    c->headline->name = "carouselHeadline";
    c->insert(c->headline);
    scaleToBox(c->headline.get(), 300);
    c->headline->x = app.cx - 4;
    c->headline->y = 380 + 2 - 10 + 2;
}

}  // namespace

// Only x is set on the container. `yyPos` becomes the strip's top inside it, while the background
// and the headline keep fixed heights there.
std::shared_ptr<CarouselContainer> createCarousel(App& app, const CarouselOptions& opts) {
    auto& st = state(app);
    auto c = std::make_shared<CarouselContainer>();
    c->name = "carouselContainer";
    c->opts = opts;
    if (!carousel_rows::openContainer(app, st, c)) return c;
    const double width = opts.wWidth.value_or(app.sw - 10);
    // With the default width, a screen 320 wide gives 310 and an x of 5, an equal margin at both
    // sides.
    c->x = opts.xPos.value_or(std::floor((app.sw - width) / 2));
    if (st.firstCall) {
        st.firstCall = false;
        checkCarouselList(app);
    } else if (!(st.list && list_files::deactivated(app, *st.list))) {
        // Later creations use the list in memory and send no request. When that list deactivates
        // this app, the container stays empty.
        drawCarousel(app);
    }
    return c;
}

void checkCarouselList(App& app) {
    list_files::check(app, kConfig);
}

// Notes the time of a suspend and, on resume, checks the list only if the app was away for longer
// than `neededSuspensionTime`. Both times are rounded down before they are subtracted: 1000.9 and
// 1030.2 give 30, which isn't enough when 30 is needed, as the comparison is strict.
void onCarouselSystemEvent(App& app, const engine::Event& event) {
    auto& o = app.options;
    if (event.type == "applicationSuspend") {
        o.suspendedTimeCarousel = std::floor(app.epochNow());
    } else if (event.type == "applicationResume") {
        o.resumeTimeCarousel = std::floor(app.epochNow());
        // A resume with no suspend noted counts as a short one.
        o.wasSuspendedTimeCarousel =
            o.suspendedTimeCarousel ? *o.resumeTimeCarousel - *o.suspendedTimeCarousel : 0;
        if (o.wasSuspendedTimeCarousel > o.neededSuspensionTime) {
            app.print("CHECK CAROUSEL");
            checkCarouselList(app);
        }
    }
}

namespace k_morecarousel2 {

// Starts from a fresh state, so the next creation counts as the first again and checks the list.
// The hook is filled only when empty, which leaves a rotating carousel loaded earlier in place.
void load(App& app) {
    promoModules(app).carousel = CarouselState{};
    if (!app.hooks.createCarousel)
        app.hooks.createCarousel = [&app]() -> ObjectPtr { return createCarousel(app); };
    if (app.isAndroid || app.options.doesSuspend) {
        app.listeners.push_back(app.runtime.addEventListener("system", [&app](const engine::Event& e) {
            onCarouselSystemEvent(app, e);
            return false;
        }));
    }
}

}  // namespace k_morecarousel2

}  // namespace riddle
