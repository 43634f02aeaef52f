/*
 * Offers other apps through a corner button and a full-screen menu, both filled from a downloaded
 * json list. The list lives in the module state shared with list_files, which gets access to it
 * and to the drawing function through kConfig. Creating the button either checks for a list or
 * draws from the one in memory; a tap opens the menu, which is built from its own copy of the list
 * with a header, an optional banner and a grid of rows. Button and menu are held weakly in the
 * state, so late downloads and callbacks look them up again before touching them. load must run
 * before the rest, as it resets that state.
 */
#include "monetisation/k_moreapps.h"

#include <cmath>
#include <random>

#include "engine/files/files.h"
#include "engine/system/system.h"
#include "framework/app.h"
#include "framework/k_general.h"
#include "framework/k_general_ui.h"
#include "monetisation/ads_state.h"
#include "monetisation/bannerpool.h"
#include "monetisation/list_files.h"
#include "monetisation/promo_state.h"
#include "monetisation/server_files.h"

namespace riddle {

using engine::ObjectPtr;
using engine::RefPoint;
using engine::TouchEvent;
using engine::TouchPhase;
using engine::Tween;
using nlohmann::json;

namespace {

constexpr const char* kCategory = "moreapps";
constexpr const char* kDebug = "moreappsdebug";
constexpr double kHandOver = 16;  // points a touch moves before the list scrolls instead

MoreAppsState& state(App& app) {
    return promoModules(app).moreApps;
}
// list_files works on the ListState part of the same object, so a list it stores there is the one
// the button and menu read.
ListState& listState(App& app) {
    return state(app);
}

// The banner-mediation module, when it was loaded and ads are on (the start-up never loads it).
BannerPool* mediation(App& app) {
    if (app.inapp.unlocked || !app.adModules) return nullptr;
    return app.adModules->bannerPool.get();
}

void drawMoreAppsButton(App& app);

// The two function pointers at the end let the shared list code reach this module's state and
// redraw the button, which is why drawMoreAppsButton is declared ahead of this table. The fields
// are positional, so their order must match list_files::Config.
const list_files::Config kConfig{
    k_moreapps::kIndexIos,
    k_moreapps::kIndexAndroid,
    k_moreapps::kCacheFile,
    k_moreapps::kKillSwitchKey,
    k_moreapps::kLastCheckKey,
    kDebug,
    "arrayerror_setupmenu",
    k_moreapps::kCheckInterval,
    /*noCacheHeader=*/false,
    /*testActivatedAtSetUp=*/false,
    /*updatesBanner=*/true,
    /*verbose=*/false,
    &listState,
    &drawMoreAppsButton,
};

// The search resumes at the place of the last cut, so a match formed by joining text across the
// cut from before that place is not found. The word must not be empty: an empty one matches
// without removing anything, and the loop would never end.
std::string removeAll(std::string s, const std::string& what) {
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at))
        s.erase(at, what.size());
    return s;
}

ObjectPtr placeholderIcon(App& app, double size) {
    if (auto img = app.runtime.newImage(nullptr, "k_moreapps/empty.png", size, size)) return img;
    auto r = engine::newRect(nullptr, 0, 0, size, size);
    r->fill = engine::Color::rgb(200, 200, 200);
    return r;
}

// The icon of `id` into `group` at (x, y): shipped, cached, else the placeholder while the
// entry's picture downloads; a download that works fades the picture in over 200 ms.
void putIcon(App& app, const std::shared_ptr<engine::Group>& group, const json& list, const std::string& id,
             double size, double x, double y, const char* failEvent) {
    ObjectPtr icon = id.empty() ? nullptr : list_files::loadIcon(app, id, size, size);
    if (icon) {
        icon->x = x;
        icon->y = y;
        group->insert(icon);
        return;
    }
    auto placeholder = placeholderIcon(app, size);
    placeholder->x = x;
    placeholder->y = y;
    group->insert(placeholder);
    const json* entry = id.empty() ? nullptr : list_files::appEntry(list, id);
    auto url = entry ? server_files::textField(*entry, "image") : std::nullopt;
    if (!url) return;
    // The download may finish after the button was redrawn or the menu closed. The weak pointer
    // and the exists() test then drop the result instead of drawing into a removed group.
    std::weak_ptr<engine::Group> weak = group;
    list_files::downloadIcon(app, id, *url, [&app, weak, id, size, x, y, failEvent](bool ok) {
        auto g = weak.lock();
        if (!g || !g->exists()) return;
        if (!ok) {
            trackEvent(app, failEvent, kDebug);
            return;
        }
        ObjectPtr fresh = list_files::loadIcon(app, id, size, size);
        // A download reported as good may still not load as an image, so the placeholder serves
        // again. The new picture is laid over the first placeholder, which stays in the group
        // beneath it.
        if (!fresh) fresh = placeholderIcon(app, size);
        fresh->x = x;
        fresh->y = y;
        g->insert(fresh);
        animateAlpha(app, fresh, 200, 1, 0);
    });
}

std::string featuredId(App& app, const json& list) {
    // The most specific key wins. With a kelvaroID of "ab" and the language "de" the keys tried
    // are "featured_ab_de", "featured_ab" and "featured"; when none holds a text, a random id from
    // "order" is taken, so two drawings of the same list can show different icons. An empty result
    // makes putIcon keep its placeholder.
    const std::string& code = app.options.kelvaroID;
    for (const std::string& key :
         {"featured_" + code + "_" + app.language, "featured_" + code, std::string("featured")})
        if (auto id = server_files::textField(list, key)) return *id;
    std::vector<std::string> pool;
    if (const json* order = server_files::member(list, "order"); order && order->is_array())
        for (const auto& v : *order) {
            // Bounds the work on a very long list; ids beyond the limit cannot be picked.
            if (pool.size() >= static_cast<std::size_t>(list_files::kMaxEntriesExamined)) break;
            if (auto t = server_files::text(&v)) pool.push_back(*t);
        }
    if (pool.empty()) return {};
    return pool[std::uniform_int_distribution<std::size_t>(0, pool.size() - 1)(app.random)];
}

std::string captionText(App& app, const json& list) {
    return moreAppsShownText(app,
                             server_files::localised(list, "icontext", app.language).value_or("More apps!"));
}

void drawMoreAppsButton(App& app) {
    auto& st = state(app);
    // While made is false, a call coming from the list code ends here without an error event,
    // because no button has been asked for yet.
    if (!st.made) return;
    auto c = std::dynamic_pointer_cast<MoreAppsButton>(st.container.lock());
    if (!c || !c->exists()) {
        trackEvent(app, "error_NoGroupToINserButtonTo", kDebug);
        return;
    }
    if (!list_files::usable(st.list)) {
        trackEvent(app, "error_NoFileIsNotOkay", kDebug);
        return;
    }
    // Works on a copy, so the references handed to the helpers stay valid even if the list in the
    // state is replaced.
    const json list = *st.list;
    if (list_files::deactivated(app, list)) return;
    auto& o = app.options;
    auto& b = *c->button;
    const auto& opts = c->opts;

    c->featured = featuredId(app, list);
    // Icon and caption are rebuilt from nothing at each drawing. Removing the old groups first
    // prevents stacked copies, and a download still bound to the old icon group finds it gone.
    if (c->iconGroup) c->iconGroup->removeSelf();
    c->iconGroup = engine::newGroup(&b);
    c->iconGroup->name = "moreAppsIcon";
    c->iconGroup->y = 6;
    putIcon(app, c->iconGroup, list, c->featured, 54, 0, 0, "error_CouldNotGetFeaturedIcon");

    if (c->captionGroup) c->captionGroup->removeSelf();
    c->captionGroup = engine::newGroup(&b);
    c->captionGroup->name = "moreAppsCaption";
    const std::string caption = captionText(app, list);
    c->captionShadow = app.runtime.newText(c->captionGroup.get(), caption, 0, 0, o.moreAppsFont, 14);
    c->captionShadow->color = engine::kBlack;
    c->captionShadow->alpha = 0.8;
    c->caption = app.runtime.newText(c->captionGroup.get(), caption, 0, 0, o.moreAppsFont, 14);
    // The caption's bottom edge 3 points below the icon's top edge.
    const double bottom = std::floor(6 - 27 + 3);
    // The 54-point icon is centred at y 6, so its top edge is at 6 - 27 = -21 and bottom is -18. A
    // caption 16 points high is therefore centred at -26, its shadow at -25.
    c->caption->y = bottom - c->caption->contentHeight() / 2;
    c->captionShadow->y = c->caption->y + 1;
    c->captionGroup->setReferencePoint(RefPoint::Center);
    scaleToBox(c->captionGroup.get(), std::floor(0.8 * opts.xWidth));

    if (app.isIpad && !app.isAndroid) b.xScale = b.yScale = opts.ipadScale;

    // The hook captures no button but looks up the current container when called, so it still
    // reaches the right caption after the button has been created anew. It changes the text in
    // place without a new entrance or a new featured app.
    app.hooks.maChangeLang = [&app] {
        auto& s = state(app);
        if (!s.list) return;
        auto latest = std::dynamic_pointer_cast<MoreAppsButton>(s.container.lock());
        if (!latest || !latest->caption) return;
        const std::string text = captionText(app, *s.list);
        latest->caption->setText(text);
        if (latest->captionShadow) latest->captionShadow->setText(text);
    };

    // Every drawing plays the entrance again.
    app.runtime.transitions().cancelAll(&b);
    b.alpha = 0;
    Tween in;
    in.alpha = 1;
    in.time = opts.aniSpeed;
    in.delay = opts.aniDelay;
    // Unless the type is "alpha", the plate starts below the lower screen edge and slides up to
    // restY while it fades in. On a screen 480 points high, a plate 80 high at scale 1 starts at y
    // 560. The target is restY and not the current y, which an interrupted entrance may have left
    // anywhere on the way.
    if (opts.aniType != "alpha") {
        b.y = app.screenHeight + b.contentHeight() * b.yScale;
        in.y = c->restY;
        in.easing = engine::easing::outQuad;
    }
    app.time.to(c->button, in);
}

// The touch of a row or the banner: pressed down while held, handed to the list when it
// moves more than 16 points, and on release the menu closes and the link opens.
struct LinkTouch {
    // Without a link a release still closes the menu but opens nothing.
    std::optional<std::string> link;
    // The object that dips under the finger, when it is not the touched one; a row sets itself
    // here because its touch area is invisible.
    engine::WeakObject useParent;
    double offset = 4;
    // Filled in at the first touch, from the object's position at that moment.
    std::optional<double> restY;
};

void attachOpenLink(App& app, const ObjectPtr& obj, LinkTouch touch,
                    const std::weak_ptr<MoreAppsMenu>& menu) {
    // The touch data is shared with the listener so that restY, once filled in, is kept from one
    // event to the next.
    auto t = std::make_shared<LinkTouch>(std::move(touch));
    engine::WeakObject self = obj;
    obj->addTouchListener([&app, t, self, menu](const TouchEvent& e) {
        auto moved = t->useParent.lock();
        if (!moved) moved = self.lock();
        if (!moved || !moved->exists()) return true;
        if (!t->restY) t->restY = moved->y;
        switch (e.phase) {
            case TouchPhase::Began:
                // Counted from restY and not from the current y, so a second press without a
                // release between does not push the object further down.
                moved->y = *t->restY + t->offset;
                break;
            case TouchPhase::Moved:
                // Either axis is enough, and the limit is strict: a move of exactly 16 points is
                // still a press, 17 goes to the list. The object returns to rest first, since the
                // scroll view takes the touch from here.
                if (std::abs(e.x - e.xStart) > kHandOver || std::abs(e.y - e.yStart) > kHandOver) {
                    moved->y = *t->restY;
                    if (auto m = menu.lock(); m && m->scroll) m->scroll->takeFocus(e);
                }
                break;
            case TouchPhase::Ended: {
                moved->y = *t->restY;
                // The menu closes before the link opens, so the player does not come back to it.
                // The strong pointer in moved keeps the object alive through that removal.
                if (auto m = menu.lock()) m->removeMe(app);
                if (t->link) {
                    trackEvent(app, "link_open_" + *t->link, kCategory);
                    app.system.openUrl(*t->link);
                }
                break;
            }
            default:
                // A cancelled touch ends here: the object springs back, and neither the menu nor
                // the link is affected.
                moved->y = *t->restY;
        }
        return true;
    });
}

// The order of the keys is their priority; the caller puts the special ones first and the English
// one last.
std::optional<std::string> firstOf(const json& list, const std::vector<std::string>& keys) {
    for (const auto& k : keys)
        if (auto t = server_files::textField(list, k)) return t;
    return std::nullopt;
}

void buildBanner(App& app, MoreAppsMenu& m, const std::weak_ptr<MoreAppsMenu>& weak, const json& list,
                 double H) {
    const std::string& lang = app.language;
    const bool android = app.isAndroid;
    auto bannerId = server_files::textField(list, "bannerid");
    // The id becomes part of a file name in the documents directory, so one that fails the check
    // gives no banner at all.
    if (!bannerId || !server_files::isSafeFileId(*bannerId)) return;
    // The English picture is required even when another language is shown. It is the last key in
    // pictureKeys, so firstOf is certain to find a picture further down.
    if (!server_files::textField(list, android ? "banner_android_en" : "banner_en")) return;
    // A missing "bannerfeatured" compares unequal to any string, so it counts as not featured.
    const bool featured = server_files::textField(list, "bannerfeatured") == app.options.kelvaroID;
    std::vector<std::string> pictureKeys, linkKeys;
    if (featured) {
        pictureKeys = {"extrabanner_" + lang, android ? "extrabanner_android_en" : "extrabanner_en"};
        linkKeys = {android ? "extrabannerlink_android_" + lang : "extrabannerlink_" + lang,
                    android ? "extrabannerlink_android_en" : "extrabannerlink_en"};
    }
    const std::string plain = android ? "banner_android_" : "banner_";
    const std::string plainLink = android ? "bannerlink_android_" : "bannerlink_";
    pictureKeys.insert(pictureKeys.end(), {plain + lang, plain + "en"});
    linkKeys.insert(linkKeys.end(), {plainLink + lang, plainLink + "en"});
    const auto picture = firstOf(list, pictureKeys);
    // The configured setting is the last resort, so bannerLink holds a value whenever a banner is
    // built.
    m.bannerLink = firstOf(list, linkKeys).value_or(server_files::setting(app, "moreAppsBannerLink"));
    // Names the cached file after the language whose plain picture exists. An id "b7" with the
    // language "de" gives b7_de.jpg, or b7_en.jpg when the list has no "banner_de" on iOS or
    // "banner_android_de" on Android.
    const std::string code = server_files::textField(list, plain + lang) ? lang : std::string("en");
    m.bannerFile = *bannerId + "_" + code + ".jpg";

    // A height from the list counts if it is above zero and at most twice the screen height;
    // otherwise 200 stays. Portrait rotation then takes three quarters, so 200 becomes 150.
    double height = 200;
    if (auto h = server_files::number(server_files::member(list, "bannerheight"));
        h && *h > 0 && *h <= 2 * app.screenHeight)
        height = *h;
    if (app.options.isPortraitRotation) height = std::floor(height * 0.75);

    const double sw = app.screenWidth;
    // The banner starts 6 points under the header, which is inserted later and covers that strip.
    // With H = 58 and a height of 200 the picture spans 52 to 252, and the shadow 242 to 274, its
    // upper 10 points hidden behind the picture.
    const double top = H - 6, pictureBottom = top + height;
    m.banner = engine::newGroup();
    m.banner->name = "moreAppsBanner";
    if (auto shadow = app.runtime.newImage(m.banner.get(), "k_moreapps/img/shadow.png", sw, 32)) {
        shadow->alpha = 0.2;
        shadow->x = sw / 2;
        shadow->y = pictureBottom - 10 + 16;
    } else {
        // Takes the place of the shadow without being seen. The banner's lower edge anchors the
        // rows, so the space below the picture has to be filled either way.
        engine::newRect(m.banner.get(), sw / 2, pictureBottom - 10 + 16, sw, 32)->alpha = 0;
    }
    auto place = [&](const ObjectPtr& o) {
        o->x = sw / 2;
        o->y = top + height / 2;
        m.banner->insert(o);
    };
    const std::string cached = app.files.path(m.bannerFile, engine::BaseDir::Documents);
    if (auto pic = app.runtime.newImage(nullptr, cached, sw, height)) {
        m.bannerPicture = pic;
        place(pic);
    } else {
        ObjectPtr empty = app.runtime.newImage(nullptr, "k_moreapps/img/emptybanner.jpg", sw, height);
        if (!empty) empty = engine::newRect(nullptr, 0, 0, sw, height);
        m.bannerPicture = empty;
        place(empty);
        std::weak_ptr<engine::Group> group = m.banner;
        list_files::downloadPicture(
            app, m.bannerFile, picture.value_or(""), [&app, group, cached, sw, height, top](bool ok) {
                auto g = group.lock();
                if (!g || !g->exists()) return;
                if (!ok) {
                    trackEvent(app, "error_couldNotGetBanner", kDebug);
                    return;
                }
                ObjectPtr fresh = app.runtime.newImage(nullptr, cached, sw, height);
                if (!fresh)
                    fresh = app.runtime.newImage(nullptr, "k_moreapps/img/emptybanner.jpg", sw, height);
                // When neither the new file nor the shipped picture loads, the placeholder already
                // in the group simply stays.
                if (!fresh) return;
                fresh->x = sw / 2;
                fresh->y = top + height / 2;
                g->insert(fresh);
                animateAlpha(app, fresh, 200, 1, 0);
            });
    }
    m.scroll->insert(m.banner);
    LinkTouch t;
    t.link = m.bannerLink;
    attachOpenLink(app, m.banner, std::move(t), weak);
}

// Builds one row around its own origin, the centre of a 300 by 100 plate; the caller scales and
// places it. The icon, 70 wide at x -100, ends at -65, and the title box, 150 wide at x 35, begins
// at -40, so the two do not touch.
std::shared_ptr<MoreAppsRow> buildRow(App& app, const json& list, const std::string& id, const json& entry,
                                      const std::string& link) {
    auto& o = app.options;
    auto row = std::make_shared<MoreAppsRow>();
    row->name = "moreAppsRow_" + id;
    row->id = id;
    row->link = link;
    if (auto shadow = app.runtime.newImage(row.get(), "k_moreapps/img/shadow.png", 260, 20)) {
        shadow->alpha = 0.2;
        shadow->y = 44;
    }
    row->plate = app.runtime.newImage(row.get(), "k_moreapps/img/plate.png", 300, 100);
    if (!row->plate) row->plate = engine::newRect(row.get(), 0, 0, 300, 100);
    // The icon has a group of its own so that a picture downloaded later lands in the same layer,
    // below the title.
    auto icons = engine::newGroup(row.get());
    putIcon(app, icons, list, id, 70, -100, -4, "error_couldNotGetIcon");
    row->icon = icons;

    const std::string name = moreAppsShownText(
        app, server_files::localised(entry, "name", app.language).value_or("Download this app!"));
    // On Android the reduction to single bytes can leave nothing of a name, for instance one in
    // Chinese characters; the row then has no title.
    if (!name.empty()) {
        row->title = engine::newGroup(row.get());
        WrapOptions wrap;
        wrap.font = o.moreAppsHeadlineFont;
        wrap.size = 36;
        wrap.lineHeight = 36;
        wrap.maxWidth = 160;
        wrap.color = engine::kWhite;
        if (auto light = autoWrappedText(app, name, wrap)) {
            light->alpha = 0.8;
            light->x = 0;
            light->y = 1;
            row->title->insert(light);
        }
        wrap.color = engine::Color::rgb(45, 45, 45);
        if (auto dark = autoWrappedText(app, name, wrap)) {
            dark->x = 0;
            dark->y = 0;
            row->title->insert(dark);
        }
        row->title->setReferencePoint(RefPoint::Center);
        row->title->x = 35;
        row->title->y = 0;
        scaleToBox(row->title.get(), 150, 70);
    }
    return row;
}

void buildRows(App& app, MoreAppsMenu& m, const std::weak_ptr<MoreAppsMenu>& weak, const json& list,
               double anchorBottom) {
    const bool portrait = app.options.isPortraitRotation;
    // Three columns are the landscape layout on phone and tablet alike; portrait gives one on a
    // phone and two on an iPad.
    int columns = 3;
    double margin = 14;
    if (!app.isIpad && portrait) {
        columns = 1;
        margin = 10;
    } else if (app.isIpad && portrait) {
        columns = 2;
        margin = 8;
    }
    const std::string& lang = app.language;
    // An order for the current language replaces the general one entirely; the two are not merged.
    const json* order = server_files::member(list, "order_" + lang);
    if (!order || !order->is_array()) order = server_files::member(list, "order");
    if (!order || !order->is_array()) return;
    const std::string linkField = app.isAndroid ? "android_link" : "link";
    const double s = app.isIpad ? 0.5 : 1;
    int cell = 0;
    std::shared_ptr<MoreAppsRow> last;
    double lastBottom = anchorBottom, lastHeight = 0;
    int examined = 0;
    for (const auto& v : *order) {
        // Two separate limits: cell counts rows built, examined also counts entries skipped below,
        // so a long list of unusable ids ends too.
        if (cell >= list_files::kMaxRows || ++examined > list_files::kMaxEntriesExamined) break;
        auto id = server_files::text(&v);
        if (!id) continue;
        const json* entry = list_files::appEntry(list, *id);
        // An entry without an English link is skipped without using up a cell, so no gap appears
        // in the grid. The next statement dereferences the localised link without a test and
        // relies on this condition.
        if (!entry || !server_files::textField(*entry, linkField + "_en")) continue;
        auto row = buildRow(app, list, *id, *entry, *server_files::localised(*entry, linkField, lang));
        row->xScale = row->yScale = s;
        // Measured before the touch area is added, so that area has no part in the spacing. The
        // bounds are unscaled, hence the factor s wherever they are used below.
        const auto b = row->localBounds();
        const double w = b.width(), h = b.height();
        const int column = cell % columns, gridRow = cell / columns;
        // With a margin of 14 and a row 300 wide at scale 1, the second column starts at 14 + 314
        // = 328; at scale 0.5 it starts at 14 + 157 = 171.
        const double left = margin + column * (w + margin) * s;
        const double top = anchorBottom + gridRow * (h * s + 10);
        // The row's origin is not its corner. Subtracting the scaled minimum of the bounds puts
        // the left edge at left: for xMin -150 at scale 1, a left of 328 gives x 478.
        row->x = left - b.xMin * s;
        row->y = top - b.yMin * s;

        auto area = engine::newRect(row.get(), 0, 0, std::floor(0.87 * w), std::floor(0.7 * h));
        area->name = "moreAppsRowTouch";
        // Whatever its size, the area begins at x -140 and y -60 in the row's coordinates. It is
        // invisible, so it needs isHitTestable to receive touches.
        area->x = -140 + area->width / 2;
        area->y = -60 + area->height / 2;
        area->isVisible = false;
        area->isHitTestable = true;
        row->touchArea = area;
        LinkTouch t;
        t.link = row->link;
        t.useParent = row;
        attachOpenLink(app, area, std::move(t), weak);

        m.scroll->insert(row);
        m.rows.push_back(row);
        last = row;
        lastBottom = top + h * s;
        lastHeight = h * s;
        ++cell;
    }
    // The spacer begins at the last row's lower edge and is half a row high: its centre lies a
    // quarter of the height below that edge. A last row 104 high adds 52 points of scrolling; rows
    // of 50 points or less add none.
    if (last && lastHeight > 50) {
        // Lets the list bring the last row fully into view.
        auto spacer =
            engine::newRect(nullptr, app.screenWidth / 2, lastBottom + lastHeight / 4, 10, lastHeight / 2);
        spacer->isVisible = false;
        spacer->name = "moreAppsSpacer";
        m.scroll->insert(spacer);
    }
}

}  // namespace

// Decodes UTF-8 and keeps the characters whose code is below 255, one byte each. The bytes C3 A9
// give (3 << 6) | 0x29 = 233 and are kept; E2 82 AC gives 8364 and is dropped. A stray
// continuation byte matches no lead range and is kept as its own value.
std::string oneByteText(const std::string& text) {
    std::string out;
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        std::uint64_t value = lead;
        if (lead >= 192 && lead <= 223) {
            extra = 1;
            value = lead & 0x1F;
        } else if (lead >= 224 && lead <= 239) {
            extra = 2;
            value = lead & 0x0F;
        } else if (lead >= 240 && lead <= 247) {
            extra = 3;
            value = lead & 0x07;
        } else if (lead >= 248 && lead <= 251) {
            extra = 4;
            value = lead & 0x03;
        } else if (lead >= 252 && lead <= 253) {
            extra = 5;
            value = lead & 0x01;
        }
        // A character cut short by the end of the text is dropped.
        if (i + extra >= n && extra > 0) break;
        // Each following byte adds its low six bits. The check above has made sure that these
        // bytes lie inside the text.
        for (int k = 1; k <= extra; ++k)
            value = (value << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += 1 + extra;
        if (value < 255) out.push_back(static_cast<char>(value));
    }
    return out;
}

std::string moreAppsShownText(App& app, const std::string& text) {
    if (!app.isAndroid) return text;
    // The reduced text is Latin-1; the display takes UTF-8, so each byte is shown as its character.
    std::string out;
    // Codes from 128 up are written back as two bytes: 233 becomes C3 A9 again. The round trip
    // thus removes characters outside the one-byte range and leaves the others readable.
    for (unsigned char c : oneByteText(text)) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

void MoreAppsMenu::removeMe(App& app) {
    // A second call, say from a row and the close button in quick succession, does nothing, so the
    // ad pool is shown again once per menu.
    if (closed) return;
    closed = true;
    // The stage may hold the menu's last reference: it must outlive its own removal here.
    auto self = weak_from_this().lock();
    if (scroll) scroll->removeSelf();
    removeSelf();
    // The blocker is a child of the stage, not of the menu, so removing the menu leaves it behind;
    // it would go on swallowing touches across the whole screen.
    if (blocker) blocker->removeSelf();
    auto& st = state(app);
    // The state is cleared only if it still points to this menu, so closing an old one cannot make
    // a newer one forgotten.
    if (st.menu.lock().get() == this) st.menu.reset();
    if (auto* pool = mediation(app)) pool->show();
}

MoreAppsButtonOptions mainMenuMoreAppsOptions(App& app) {
    MoreAppsButtonOptions o;
    o.xPos = 2;
    o.refPoint = RefPoint::BottomLeft;
    o.aniDelay = 600;
    // Stands on the ad strip while ads are on: a height of 480 with an adHeight of 50 gives 430,
    // and 480 once unlocked.
    o.yPos = app.screenHeight - (app.inapp.unlocked ? 0 : app.options.adHeight);
    return o;
}

// Builds the plate invisible and touchable, then leaves icon, caption and entrance to
// drawMoreAppsButton. The state is read through a weak pointer, so the caller must insert or keep
// the returned object. A later call makes its button the one that is drawn from then on.
std::shared_ptr<MoreAppsButton> createMoreAppsButton(App& app, const MoreAppsButtonOptions& opts) {
    auto& st = state(app);
    auto c = std::make_shared<MoreAppsButton>();
    c->name = "moreAppsButton";
    c->opts = opts;
    const double x = opts.xPos.value_or(app.screenWidth - 2), y = opts.yPos.value_or(app.screenHeight);

    c->button = std::make_shared<FramedGroup>();
    c->button->name = "moreAppsPlate";
    c->button->frame = engine::Rect::centered(opts.xWidth, opts.yHeight);
    c->insert(c->button);
    c->plate = app.runtime.newImage(c->button.get(), opts.image, opts.xWidth, opts.yHeight);
    c->button->setReferencePoint(opts.refPoint);
    c->button->x = x;
    c->button->y = y;
    c->restY = y;
    if (app.isIpad && !app.isAndroid) c->button->xScale = c->button->yScale = opts.ipadScale;
    // Taken after the scale and position are set and before an entrance moves the plate, so it
    // describes the button at rest.
    c->frame = c->button->localTransform().apply(c->button->localBounds());
    c->button->alpha = 0;
    // Before any drawing (and with no list at all) the corner still takes the release, which
    // asks for the menu and reports it, as a drawn button does.
    c->button->isHitTestable = true;
    c->button->addTouchListener([&app](const TouchEvent& e) {
        if (e.phase == TouchPhase::Ended) {
            if (auto* pool = mediation(app)) pool->hide();
            openMoreAppsMenu(app);
            trackEvent(app, "moreapps_opened", kCategory);
        }
        return true;
    });

    st.container = c;
    app.options.maButtonContainer = c;
    // With the kill switch on, the button is returned undrawn, and no list is checked by this
    // call.
    if (server_files::switchedOff(app, k_moreapps::kKillSwitchKey)) {
        app.propertyBag.setProperty(k_moreapps::kLastCheckKey, 0);
        return c;
    }
    // Has to be set before either branch below, because drawMoreAppsButton returns at once while
    // it is false.
    st.made = true;
    // The first button after load starts a check of the list; later ones draw from the list
    // already in memory.
    if (st.firstCall) {
        st.firstCall = false;
        checkMoreAppsList(app);
    } else {
        drawMoreAppsButton(app);
    }
    return c;
}

void checkMoreAppsList(App& app) {
    list_files::check(app, kConfig);
}

// The pointer is borrowed: the stage keeps the menu alive, and removeMe may end that, so callers
// should not store it.
MoreAppsMenu* moreAppsMenuOnShow(App& app) {
    auto m = state(app).menu.lock();
    return m && m->exists() ? static_cast<MoreAppsMenu*>(m.get()) : nullptr;
}

const json* moreAppsList(App& app) {
    // Points into the state, so it is no longer good once another list is stored there; null means
    // no list yet.
    auto& st = state(app);
    return st.list ? &*st.list : nullptr;
}

void openMoreAppsMenu(App& app) {
    trackEvent(app, "openmenu", kCategory);
    auto& st = state(app);
    // Without a usable list, or with a menu already up, nothing opens; the "openmenu" event above
    // is counted all the same.
    if (!list_files::usable(st.list) || moreAppsMenuOnShow(app)) return;
    // A list adopted while the menu is open shows at its next opening.
    const json list = *st.list;
    auto& o = app.options;
    const double sw = app.screenWidth, sh = app.screenHeight;
    // Content coordinates are the same on every screen: a header of half the height would be
    // unreadably small on a tablet.
    const double H = 58;

    auto m = std::make_shared<MoreAppsMenu>();
    m->name = "moreAppsMenu";
    std::weak_ptr<MoreAppsMenu> weak = m;
    // Goes onto the stage before the menu and so lies beneath it. It catches touches on the screen
    // behind while the menu is still sliding up and does not cover everything.
    auto blocker = engine::newRect(&app.runtime.stage(), app.cx, app.cy, sw, sh);
    blocker->name = "moreAppsBlocker";
    blocker->isVisible = false;
    blocker->isHitTestable = true;
    blocker->addTouchListener([](const TouchEvent&) { return true; });
    m->blocker = blocker;
    app.runtime.stage().insert(m);
    st.menu = m;

    m->background = app.runtime.newImage(m.get(), "k_moreapps/img/bg.jpg", sw, sh);
    if (!m->background) m->background = engine::newRect(m.get(), 0, 0, sw, sh);
    m->background->x = app.cx;
    m->background->y = app.cy;
    m->background->addTouchListener([](const TouchEvent&) { return true; });

    engine::ScrollViewOptions so;
    so.width = sw;
    so.height = sh;
    so.horizontalScroll = false;
    so.takeoverDistance = -1;  // the rows hand a moving touch over themselves
    // Inserted before the header, headline and close button, so the scrolled content passes
    // beneath them.
    m->scroll = engine::newScrollView(app.runtime, m.get(), so);
    m->scroll->name = "moreAppsScroll";

    m->header = app.runtime.newImage(m.get(), "k_moreapps/img/border.png", sw, H);
    if (!m->header) m->header = engine::newRect(m.get(), 0, 0, sw, H);
    m->header->x = sw / 2;
    m->header->y = H / 2;

    std::string headline =
        server_files::localised(list, "headline", app.language).value_or("More apps from Kelvaro!");
    // The brand word in capitals is cut out because the logo picture follows the headline; the
    // match is case-sensitive.
    headline = moreAppsShownText(app, removeAll(headline, "KELVARO!"));
    m->headline = app.runtime.newText(m.get(), headline, 0, 0, o.moreAppsFont, std::floor(0.3 * H));
    m->headline->name = "moreAppsHeadline";
    // H = 58 gives a logo 34 high and 92 * 34 / 32 = 97.75 wide, which keeps the proportions of 92
    // to 32.
    const double logoH = std::floor(0.6 * H), logoW = 92 * logoH / 32;
    m->logo = app.runtime.newImage(m.get(), "k_moreapps/img/logo.png", logoW, logoH);
    // Headline and logo together stay clear of the close button at the right end (and, being
    // centred, of as much room at the left): a long headline narrows the pair.
    const double room = sw - 2 * (std::floor(0.8 * H) + 4 + 4);
    // The logo's width is counted even if its picture fails to load. With sw = 320 the room is 320
    // - 2 * 54 = 212; a headline 200 wide makes a pair of 299.75, so k is about 0.71.
    const double pair = m->headline->contentWidth() + 2 + logoW;
    const double k = pair > room ? room / pair : 1;
    m->headline->xScale = m->headline->yScale = k;
    if (m->logo) m->logo->xScale = m->logo->yScale = k;
    const double hw = m->headline->contentWidth() * k, hh = m->headline->contentHeight() * k;
    const double startX = (sw - (hw + (2 + logoW) * k)) / 2;
    const double lineY = H / 2 - std::floor(hh / 8);
    m->headline->x = startX + hw / 2;
    m->headline->y = lineY;
    if (m->logo) {
        m->logo->x = startX + hw + (2 + logoW / 2) * k;
        m->logo->y = lineY;
    }

    m->headerShadow = app.runtime.newImage(m.get(), "k_moreapps/img/shadow.png", sw, 20);
    if (m->headerShadow) {
        m->headerShadow->alpha = 0.1;
        m->headerShadow->x = sw / 2;
        m->headerShadow->y = H;
    }

    const double cs = std::floor(0.8 * H);
    m->closeButton = app.runtime.newImage(m.get(), "k_moreapps/img/close.png", cs, cs);
    if (!m->closeButton) m->closeButton = engine::newRect(m.get(), 0, 0, cs, cs);
    m->closeButton->name = "moreAppsClose";
    // The button is 46 points wide at H = 58, so its centre is 27 points from the right screen
    // edge and its own edge 4.
    m->closeButton->x = sw - 4 - cs / 2;
    m->closeButton->y = H / 2 - std::floor(cs / 20);
    engine::WeakObject closeWeak = m->closeButton;
    m->closeButton->addTouchListener([&app, weak, closeWeak](const TouchEvent& e) {
        auto b = closeWeak.lock();
        if (!b) return true;
        if (e.phase == TouchPhase::Began) {
            b->xScale = b->yScale = 1.1;
            return true;
        }
        // Every phase except Began restores the size, so a cancelled touch does not leave the
        // button enlarged.
        b->xScale = b->yScale = 1;
        if (e.phase == TouchPhase::Ended)
            if (auto menu = weak.lock()) menu->removeMe(app);
        return true;
    });

    // The banner has to be built before the rows, whose first line hangs from its lower edge.
    // Without a banner they start at H + 10 = 68.
    buildBanner(app, *m, weak, list, H);
    const double anchorBottom = m->banner ? m->banner->contentBounds().yMax : H + 10;
    buildRows(app, *m, weak, list, anchorBottom);

    // Everything is laid out with the menu at its final place; then it is moved below the screen
    // and slides up to y 0 in 300 ms.
    m->y = sh + m->contentHeight();
    Tween in;
    in.y = 0;
    in.time = 300;
    in.easing = engine::easing::outQuad;
    app.time.to(m, in);
}

namespace k_moreapps {

void load(App& app) {
    promoModules(app).moreApps = MoreAppsState{};
    // A hook that is already set is kept, so another button maker installed earlier stays in
    // force.
    if (!app.hooks.createMoreAppsButton)
        app.hooks.createMoreAppsButton = [&app]() -> ObjectPtr {
            return createMoreAppsButton(app, mainMenuMoreAppsOptions(app));
        };
    // On these set-ups the list is checked again at each resume; elsewhere the check comes from
    // creating the first button.
    if (app.isAndroid || app.options.doesSuspend) {
        app.listeners.push_back(app.runtime.addEventListener("system", [&app](const engine::Event& e) {
            if (e.type == "applicationResume") checkMoreAppsList(app);
            return false;
        }));
    }
}

}  // namespace k_moreapps

}  // namespace riddle
