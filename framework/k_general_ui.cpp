/*
 * Turns texts and option structs into engine display groups and drives their touches and fades.
 * Text flows through wrapRows, which breaks it to a width, into autoWrappedText or
 * wrappedBoxedText, which stack the rows; the toast and the shadowed text build on those. The busy
 * overlay, the touch blocker and the toast put themselves on the stage and are remembered in the
 * App, one of each at a time. Tween and timer callbacks hold their object weakly and look it up
 * again when they run. They and the button listeners capture the App by reference, so it has to
 * outlive them.
 */
#include "framework/k_general_ui.h"

#include <cmath>

#include "engine/runtime.h"
#include "engine/system/utf8.h"
#include "framework/app.h"
#include "framework/k_general.h"
#include "framework/k_sound.h"

namespace riddle {

using engine::Color;
using engine::ObjectPtr;
using engine::RefPoint;
using engine::TouchEvent;
using engine::TouchPhase;
using engine::Tween;

namespace {

// `endOfParagraph` is true for the last row of a paragraph and false for a row ended by the width
// limit. wrappedBoxedText needs the difference to tell a wanted blank row from an accidental one.
struct Row {
    std::string text;
    bool endOfParagraph;
};

// A hyphen counts as a separator, so "well-known" may break after "well-". Comparing single bytes
// is enough for UTF-8, because the bytes of a multi-byte character never equal an ASCII one.
bool isSeparator(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == '-';
}

// Measuring needs the font; the character-count estimate from the last measurement lets
// most words through without one.
std::vector<Row> wrapRows(App& app, const std::string& text, const std::string& font, double size,
                          double maxWidth, int* measurements) {
    // Paragraphs are handled one by one, and words are added to `line` until the next one no
    // longer fits. `measurements` is increased, not reset, so a caller passing it sets the
    // starting value.
    std::vector<Row> rows;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t nl = text.find('\n', start);
        if (nl == std::string::npos) nl = text.size();
        const std::string_view paragraph = std::string_view(text).substr(start, nl - start);
        // At the last paragraph `nl` equals the text size, so `start` moves one past it and ends
        // the loop. Empty paragraphs give no row: "a\n\nb" yields two rows.
        start = nl + 1;
        if (paragraph.empty()) continue;

        std::string line;
        double estimate = 0;
        std::size_t i = 0;
        while (i < paragraph.size() && isSeparator(paragraph[i])) ++i;
        while (i < paragraph.size()) {
            // A word keeps the separators that follow it, so joining words needs no extra space
            // and a row can end in one. Leading separators of the paragraph were skipped above, so
            // `i` stands on a word and each pass moves forward.
            std::size_t j = i;
            while (j < paragraph.size() && !isSeparator(paragraph[j])) ++j;
            while (j < paragraph.size() && isSeparator(paragraph[j])) ++j;
            const std::string_view word = paragraph.substr(i, j - i);
            i = j;
            std::string candidate = line + std::string(word);
            const double chars = static_cast<double>(engine::utf8Length(candidate));
            // Below the estimate the candidate is taken as fitting. The estimate survives a row
            // break, since font and size stay the same, and starts at 0 so that the first word of
            // a paragraph is measured.
            if (chars < estimate) {
                line = std::move(candidate);
                continue;
            }
            const double width = app.runtime.measureText(font, size, candidate).x;
            if (measurements) ++*measurements;
            if (width <= maxWidth) {
                line = std::move(candidate);
                // Characters that fill 90% of the width at the average just measured. With
                // maxWidth 200 and 10 characters 100 wide, the average is 10 and the estimate
                // floor(180 / 10) = 18, so candidates of up to 17 characters pass unmeasured. The
                // 10% margin allows for words wider than the average.
                estimate = width > 0 ? std::floor(maxWidth * 0.9 / (width / chars)) : 0;
            } else {
                // When the very first word is too wide, `line` is still empty and an empty row is
                // pushed. The word then starts the next row unbroken, so a row can be wider than
                // maxWidth.
                rows.push_back({line, false});
                line = std::string(word);
            }
        }
        rows.push_back({line, true});
    }
    return rows;
}

double lineHeightOf(const WrapOptions& opt) {
    return opt.lineHeight.value_or(1.3 * opt.size);
}

void placeRow(App& app, engine::DisplayObject& row, const WrapOptions& opt, double y) {
    if (opt.leftAlign) {
        // The reference point has to be the left edge before x is set, so that rows of different
        // widths line up at 0. Centred rows keep their own reference point and share the x of the
        // screen centre.
        row.setReferencePoint(RefPoint::CenterLeft);
        row.x = 0;
    } else {
        row.x = app.cx;
    }
    row.y = y;
}

}  // namespace

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    // An empty `from` would match at every position and the loop would never end.
    if (from.empty()) return s;
    std::size_t pos = 0;
    while ((pos = s.find(from, pos)) != std::string::npos) {
        s.replace(pos, from.size(), to);
        // Stepping over the inserted text also ends the loop when `to` contains `from`: "a" to
        // "aa" turns "aba" into "aabaa".
        pos += to.size();
    }
    return s;
}

std::vector<std::string> wrapLines(App& app, const std::string& text, const std::string& font, double size,
                                   double maxWidth, int* measurements) {
    std::vector<std::string> out;
    for (auto& r : wrapRows(app, text, font, size, maxWidth, measurements)) out.push_back(std::move(r.text));
    return out;
}

// Returns null for an empty text, but an empty group for a text of line breaks alone, since that
// wraps to no rows.
std::shared_ptr<TextBlock> autoWrappedText(App& app, const std::string& text, const WrapOptions& opt) {
    if (text.empty()) return nullptr;
    const double maxWidth = opt.maxWidth.value_or(app.screenWidth);
    auto group = std::make_shared<TextBlock>();
    int row = 0;
    for (const auto& r : wrapRows(app, text, opt.font, opt.size, maxWidth, nullptr)) {
        // The two spaces on either side are added after wrapping and are not part of the measured
        // width.
        auto t = app.runtime.newText(group.get(), "  " + r.text + "  ", 0, 0, opt.font, opt.size);
        t->color = opt.color;
        placeRow(app, *t, opt, row * lineHeightOf(opt));
        ++row;
    }
    // Set once all rows are in, because the centre depends on their combined bounds. Callers can
    // then place the block by its middle.
    group->setReferencePoint(RefPoint::Center);
    return group;
}

std::shared_ptr<TextBlock> wrappedBoxedText(App& app, const std::string& text, const WrapOptions& opt,
                                            Color bgcolor) {
    if (text.empty()) return nullptr;
    const double maxWidth = opt.maxWidth.value_or(app.screenWidth);
    auto group = std::make_shared<TextBlock>();
    int row = 0;
    for (const auto& r : wrapRows(app, text, opt.font, opt.size, maxWidth, nullptr)) {
        BoxOptions box;
        box.font = opt.font;
        box.size = opt.size;
        box.color = opt.color;
        box.bgcolor = bgcolor;
        auto line = boxedText(app, r.text, box);
        // Earlier lines lie over later ones.
        group->insert(0, line);
        // `lines` stays in reading order while the children of the group run the other way, so
        // index 0 here is the topmost row of the text.
        group->lines.push_back(line);
        // This is the empty row that wrapRows makes ahead of an overlong first word. It is hidden
        // and `row` does not advance, so the word takes its place; it stays in `lines`, which
        // therefore still matches the wrapped rows by index. A blank row at the end of a paragraph
        // keeps its height.
        if (!r.endOfParagraph && (r.text.empty() || r.text == " ")) {
            line->isVisible = false;
            placeRow(app, *line, opt, row * lineHeightOf(opt));
            continue;
        }
        placeRow(app, *line, opt, row * lineHeightOf(opt));
        ++row;
    }
    group->setReferencePoint(RefPoint::Center);
    return group;
}

std::shared_ptr<engine::Group> boxedText(App& app, const std::string& text, const BoxOptions& opt) {
    const std::string font = opt.font.value_or(app.options.appFont);
    const double padX = opt.padX.value_or(opt.padY);
    auto group = engine::newGroup();
    // Created without a parent because its size is needed for the plates, which must go into the
    // group first to lie behind it. The upper-cased text is what gets measured, as it can be wider
    // than the original.
    auto t = app.runtime.newText(nullptr, makeUppercase(text), 0, 0, font, opt.size);
    t->color = opt.color;
    // The padding is the total for both sides: a text 100 wide with padX 200 gets a box 300 wide.
    const double w = t->contentWidth() + padX;
    const double h = t->contentHeight() + opt.padY;
    auto shadow = engine::newRect(group.get(), opt.shadowOffset, opt.shadowOffset, w, h);
    shadow->fill = Color::rgb(0, 0, 0, 50);
    auto box = engine::newRect(group.get(), 0, 0, w, h);
    box->fill = opt.bgcolor;
    group->insert(t);
    return group;
}

// The placeholders are filled in separate passes, so text put in by one pass is searched by the
// next ones. The title comes last and is therefore not searched again. Both Twitter spellings lead
// to the same link.
std::string replaceMessage(App& app, std::optional<std::string> text) {
    const auto& o = app.options;
    std::string s = text ? *text : app.lang.get("tellafriendmessage");
    s = replaceAll(s, "XSMSLINKIOSX", o.smsAppUrliOS);
    s = replaceAll(s, "XSMSLINKANDROIDX", o.smsAppUrlAndroid);
    s = replaceAll(s, "XITUNESLINKX", o.appUrliOS);
    s = replaceAll(s, "XGENERALLINKX", o.appUrl);
    s = replaceAll(s, "XFBLINKX", o.fbUrl);
    s = replaceAll(s, "XFBLINKIOSX", o.appUrliOS);
    s = replaceAll(s, "XFBLINKANDROIDX", o.appUrlAndroid);
    s = replaceAll(s, "XTWITTERINKX", o.twitterUrl);
    s = replaceAll(s, "XTWITTERLINKX", o.twitterUrl);
    s = replaceAll(s, "XTITLEX", app.lang.get("title"));
    return s;
}

// Same placeholders as replaceMessage with each link made clickable, but the two SMS ones are left
// in the text. The title goes in before the last two links, so those placeholders are also filled
// when they occur in the title.
std::string replaceMessageAHref(App& app, std::optional<std::string> text) {
    const auto& o = app.options;
    auto a = [](const std::string& link) { return "<a href=\"" + link + "\">" + link + "</a>"; };
    std::string s = text ? *text : app.lang.get("tellafriendmessage");
    s = replaceAll(s, "XFBLINKX", a(o.fbUrl));
    s = replaceAll(s, "XFBLINKIOSX", a(o.appUrliOS));
    s = replaceAll(s, "XFBLINKANDROIDX", a(o.appUrlAndroid));
    s = replaceAll(s, "XTWITTERINKX", a(o.twitterUrl));
    s = replaceAll(s, "XTWITTERLINKX", a(o.twitterUrl));
    s = replaceAll(s, "XTITLEX", app.lang.get("title"));
    s = replaceAll(s, "XITUNESLINKX", a(o.appUrliOS));
    s = replaceAll(s, "XGENERALLINKX", a(o.appUrl));
    return s;
}

// Shrinks but never enlarges, and treats the axes separately, so the proportions can change: 360
// wide with a limit of 180 gets xScale 0.5 while yScale stays. The scale is assigned, replacing an
// earlier one. True means there was an object, not that it was scaled.
bool scaleToBox(engine::DisplayObject* obj, std::optional<double> maxWidth, std::optional<double> maxHeight) {
    if (!obj) return false;
    // Both sizes are read before either scale changes, so one adjustment cannot influence the
    // other.
    const double h = obj->contentHeight(), w = obj->contentWidth();
    if (maxHeight && *maxHeight < h && h > 0) obj->yScale = *maxHeight / h;
    if (maxWidth && *maxWidth < w && w > 0) obj->xScale = *maxWidth / w;
    return true;
}

bool scaleToUniformBox(engine::DisplayObject* obj, double maxWidth) {
    if (!obj) return false;
    const double w = obj->contentWidth();
    // One factor for both axes keeps the proportions: 400 x 100 limited to 200 becomes 200 x 50.
    if (w > maxWidth && w > 0) obj->xScale = obj->yScale = maxWidth / w;
    return true;
}

void alignObj(App& app, engine::DisplayObject& obj, bool horizontal, bool vertical) {
    if (horizontal) obj.x = app.cx;
    if (vertical) obj.y = app.cy;
}

engine::TransitionId animateAlpha(App& app, const ObjectPtr& obj, double time, double to, double from) {
    if (!obj) return 0;
    // The starting alpha is set at once, so the object does not show at its old alpha before the
    // tween begins. With no object the result is 0.
    obj->alpha = from;
    Tween t;
    t.alpha = to;
    t.time = time;
    return app.time.to(obj, t);
}

ObjectPtr createInfoPlate(App& app, double width, double height, bool useImage, bool fullScreen) {
    if (useImage) {
        const double w = fullScreen ? app.screenWidth : width + 68;
        const double h = fullScreen ? app.screenHeight : height + 88;
        // If the picture cannot be loaded, control falls through to the drawn plate, whose size
        // comes from width and height even for fullScreen. For 300 x 200 the picture is 368 x 288
        // and the plate 320 x 220.
        if (auto img = app.runtime.newImage(nullptr, "images/unlock/screenplate.png", w, h)) return img;
    }
    auto plate = engine::newRoundedRect(nullptr, 0, 0, width + 20, height + 20, 6);
    plate->strokeWidth = 1;
    plate->strokeColor = Color::rgb(255, 255, 255, 20);
    plate->fill = Color::rgb(0, 0, 0, 200);
    plate->alpha = 0.8;
    return plate;
}

ObjectPtr createTouchCancelPlate(App& app) {
    auto plate = engine::newRect(nullptr, app.cx, app.cy, app.screenWidth, app.screenHeight);
    plate->name = "touchCancelPlate";
    plate->fill = engine::kBlack;
    plate->alpha = 0;
    // An object with alpha 0 needs this flag to receive touches at all; the listener then returns
    // true for every phase, so nothing beneath gets them.
    plate->isHitTestable = true;
    plate->addTouchListener([](const TouchEvent&) { return true; });
    return plate;
}

void touchActivate(App& app) {
    // Calls are not counted: repeated activations share one plate, and a single touchDeactivate
    // lifts it. A plate that was removed from the display some other way is replaced.
    if (app.touchBlocker && app.touchBlocker->exists()) return;
    app.touchBlocker = createTouchCancelPlate(app);
    app.runtime.stage().insert(app.touchBlocker);
}

void touchDeactivate(App& app) {
    if (app.touchBlocker) app.touchBlocker->removeSelf();
    app.touchBlocker.reset();
}

// Replaces an overlay that is still showing without a fade. The callbacks set up here reach the
// overlay through `app.loader`, not `this`, so show has to be called on the App's own loader.
void Loader::show(App& app, const LoaderOptions& opt) {
    if (group) group->removeSelf();
    group.reset();
    if (autoHideTimer) app.runtime.timers().cancel(autoHideTimer);
    autoHideTimer = 0;
    // An overlay replaced during its fade-out no longer clears this flag, because its completion
    // handler sees a different group. Left true, it would make hide ignore the new overlay.
    isHiding = false;
    theText = opt.text ? *opt.text : app.lang.get("loading");
    textSize = app.isIpad ? 10 : 22;
    listenerFunction = opt.onTap;

    auto g = engine::newGroup(&app.runtime.stage());
    g->name = "loader";
    // It blocks touches from the start, also while it fades in from transparent.
    g->isHitTestable = true;
    group = g;
    auto p = engine::newRect(g.get(), app.cx, app.cy, app.screenWidth, app.screenHeight);
    p->fill = engine::kBlack;
    p->alpha = 0.6;
    p->isHitTestable = true;
    plate = p;
    graphic = app.runtime.newImage(g.get(), "k_options/loader.png", graphicSize, graphicSize);
    // Without the picture the overlay still works, and the caption keeps its place because it is
    // computed from graphicSize.
    if (graphic) {
        graphic->x = app.cx;
        graphic->y = app.cy - 12.5;
        Tween spin;
        // 14400 is 40 x 360, so over 60000 ms the graphic makes one turn every 1.5 seconds, and it
        // stops after a minute if the overlay stays that long.
        spin.rotation = 14400;
        spin.time = 60000;
        app.time.to(graphic, spin);
    }
    txt.reset();
    txtShadow.reset();
    if (opt.showText) {
        const std::string caption = " " + theText + " ";
        // The graphic's lower edge plus a gap of 10: with graphicSize 50 this is cy - 12.5 + 25 +
        // 10 = cy + 22.5. The shadow is created before the text so that it lies behind it.
        const double top = app.cy - 12.5 + graphicSize / 2 + 10;
        txtShadow = app.runtime.newText(g.get(), caption, 0, 0, app.options.appFont, textSize);
        txtShadow->color = Color::rgb(0, 0, 0, 100);
        txtShadow->setReferencePoint(RefPoint::TopCenter);
        txtShadow->x = app.cx;
        txtShadow->y = top + 2;
        txtShadow->alpha = 0.8;
        txt = app.runtime.newText(g.get(), caption, 0, 0, app.options.appFont, textSize);
        txt->setReferencePoint(RefPoint::TopCenter);
        txt->x = app.cx;
        txt->y = top;
        txt->alpha = 0.8;
    }
    animateAlpha(app, g, 100, 1, 0);

    const bool hideOnTap = opt.hideOnTap;
    // Copied, since `opt` may be a temporary that is gone by the time of the tap.
    auto onTap = opt.onTap;
    p->addTouchListener([&app, hideOnTap, onTap](const TouchEvent& e) {
        if (e.phase == TouchPhase::Ended) {
            // Hiding starts before onTap runs. A tap during the fade-out does not restart the fade
            // but still calls onTap.
            if (hideOnTap && !app.loader.isHiding) app.loader.hide(app);
            if (onTap) onTap();
        }
        return true;
    });
    if (!opt.noAutoHide) {
        // Bound to this overlay: a later overlay is not hidden by an earlier one's timer.
        engine::WeakObject mine = g;
        autoHideTimer = app.time.performWithDelay(opt.autoHideMs, [&app, mine] {
            if (engine::exists(mine) && app.loader.group == mine.lock()) {
                // The timer has already fired, so its id is cleared first and hide has nothing to
                // cancel.
                app.loader.autoHideTimer = 0;
                app.loader.hide(app);
            }
        });
    }
}

void Loader::hide(App& app) {
    // The group stays set until the fade is over, so isHiding is what keeps a second call from
    // starting another fade.
    if (!group || isHiding) return;
    isHiding = true;
    if (autoHideTimer) app.runtime.timers().cancel(autoHideTimer);
    autoHideTimer = 0;
    engine::WeakObject mine = group;
    Tween fade;
    fade.alpha = 0;
    fade.time = 100;
    fade.onComplete = [&app, mine] {
        auto g = mine.lock();
        if (!g) return;
        // During the 100 ms fade show may have put up a new overlay. The shared fields are cleared
        // only if they still belong to this one; its own group is removed in either case, and the
        // local `g` keeps it alive until then.
        if (app.loader.group == g) {
            app.loader.group.reset();
            app.loader.plate.reset();
            app.loader.graphic.reset();
            app.loader.txt.reset();
            app.loader.txtShadow.reset();
            app.loader.isHiding = false;
        }
        g->removeSelf();
    };
    app.time.to(group, fade);
}

// Shows one toast at a time: the previous one goes at once, without its fade. The new one fades in
// for 500 ms, stays for `duration` and fades out for 500 ms, so the default 2500 gives 3500 ms in
// all.
bool showStatus(App& app, const std::string& text, std::optional<double> x, std::optional<double> y,
                double duration) {
    if (text.empty()) return false;
    if (auto old = app.options.status.lock()) old->removeSelf();
    app.options.status.reset();
    WrapOptions opt;
    opt.font = app.options.appFont;
    opt.size = 18;
    opt.color = engine::kWhite;
    opt.maxWidth = std::floor(0.7 * app.screenWidth);
    opt.lineHeight = 36;
    auto toast = wrappedBoxedText(app, " " + text + " ", opt, engine::kBlack);
    if (!toast) return false;
    toast->name = "status";
    app.runtime.stage().insert(toast);
    toast->x = x.value_or(app.cx);
    toast->y = y.value_or(app.cy);
    // Rows are wrapped at 0.7 of the screen width before boxedText upper-cases and pads them, so
    // they can come out wider. This squeezes the toast horizontally to 0.9: on a 320 wide screen,
    // wrapping at 224 and a limit of 288.
    scaleToBox(toast.get(), std::floor(0.9 * app.screenWidth));
    toast->alpha = 0;

    engine::WeakObject weak = toast;
    Tween in;
    in.alpha = 1;
    in.time = 500;
    in.easing = app.easing.outQuad;
    in.onComplete = [&app, weak, duration] {
        auto t = weak.lock();
        // A tap or a newer toast may have removed this one during the fade-in, and then no
        // fade-out is started.
        if (!t || !t->exists()) return;
        Tween out;
        out.alpha = 0;
        out.time = 500;
        out.delay = duration;
        out.easing = app.easing.inQuad;
        out.onComplete = [weak] {
            if (auto shown = weak.lock()) shown->removeSelf();
        };
        app.time.to(t, out);
    };
    app.time.to(toast, in);
    toast->addTouchListener([&app](const TouchEvent& e) {
        if (e.target) {
            // The running tween is cancelled before removal so that it does not go on working on a
            // removed toast. Every touch phase gets here, so the first contact is enough to
            // dismiss it.
            app.runtime.transitions().cancelAll(e.target);
            e.target->removeSelf();
        }
        return true;
    });
    app.options.status = toast;
    return true;
}

bool touchPop(App& app, const TouchEvent& event, Button& obj, double offset,
              const std::function<void()>& func, bool rePressable) {
    (void)app;
    // A one-shot button that has fired swallows further touches without moving or calling
    // anything.
    if (obj.pressed) return true;
    // The resting position is taken once and every later touch returns the button to it. Code that
    // moves a button after its first touch has to update or clear `yy` as well.
    if (!obj.yy) obj.yy = obj.y;
    if (event.phase == TouchPhase::Began) {
        obj.y = *obj.yy + offset;
    } else if (event.phase == TouchPhase::Ended) {
        obj.y = *obj.yy;
        if (func) {
            // Marked before the call, so that a touch arriving while func runs is already ignored.
            // `obj` is not used after func, which may remove the button. Without a func the button
            // never locks.
            if (!rePressable) obj.pressed = true;
            func();
        }
    } else {
        obj.y = *obj.yy;
    }
    return true;
}

std::shared_ptr<Button> createButton(App& app, const ButtonOptions& opt) {
    auto b = std::make_shared<Button>();
    BoxOptions box;
    box.font = app.options.appFont;
    box.size = opt.txtSize;
    box.color = opt.color;
    box.bgcolor = opt.bgcolor;
    box.padY = 30;
    box.shadowOffset = 8;
    box.padX = 200;
    // The scales below apply to the whole group, so box, shadow and caption are stretched
    // together.
    b->insert(boxedText(app, opt.txt, box));
    b->xScale = opt.xWholeScaler;
    b->yScale = opt.yWholeScaler;
    // Without a func no listener is added, so the button neither moves nor handles the touch
    // itself. createTextButton always adds one.
    if (opt.func) {
        auto func = opt.func;
        const bool re = opt.rePressable;
        b->addTouchListener([&app, func, re](const TouchEvent& e) {
            // The cast is unchecked: it relies on the target being the Button this listener was
            // added to.
            return touchPop(app, e, static_cast<Button&>(*e.target), 2, func, re);
        });
    }
    return b;
}

std::shared_ptr<Button> createTextButton(App& app, const TextButtonOptions& opt) {
    auto b = std::make_shared<Button>();
    b->alpha = 0.6;
    b->txt = app.runtime.newText(b.get(), opt.txt, 0, 0, app.options.appFont, opt.txtSize);
    b->txt->color = engine::kBlack;
    b->txt->alpha = 0.6;
    auto func = opt.func;
    const bool re = opt.rePressable;
    b->addTouchListener([&app, func, re](const TouchEvent& e) {
        return touchPop(app, e, static_cast<Button&>(*e.target), 2, func, re);
    });
    return b;
}

std::shared_ptr<Button> createFacebookButton(App& app, std::optional<std::string> text,
                                             std::function<void()> func) {
    auto b = std::make_shared<Button>();
    b->name = "facebookButton";
    b->img = app.runtime.newImage(b.get(), "images/button_fb.png", 248, 64);
    // The drawn plate has the size of the picture, so the caption fits either way.
    if (!b->img) {
        auto plate = engine::newRoundedRect(b.get(), 0, 0, 248, 64, 10);
        plate->fill = Color::rgb(59, 89, 152);
        b->img = plate;
    }
    const std::string caption = text ? *text : app.lang.get("fb_login");
    b->txtShadow = app.runtime.newText(b.get(), caption, 20, 0, app.options.headlineFont, 28);
    b->txtShadow->color = engine::kBlack;
    b->txtShadow->alpha = 0.8;
    b->txt = app.runtime.newText(b.get(), caption, 20, -2, app.options.headlineFont, 28);
    // Shadow and caption have the same text and font, so the same limit squeezes them alike and
    // they stay aligned.
    scaleToBox(b->txtShadow.get(), 180);
    scaleToBox(b->txt.get(), 180);
    // Calling an empty std::function throws, so a missing one is replaced by a function that does
    // nothing.
    if (!func) func = [] {};
    b->addTouchListener([&app, func](const TouchEvent& e) {
        auto& btn = static_cast<Button&>(*e.target);
        // This button does not use touchPop and never locks itself: it fires on each release for
        // as long as canClick is true.
        if (!btn.canClick) return true;
        if (!btn.yy) btn.yy = btn.y;
        if (e.phase == TouchPhase::Began) {
            btn.y = *btn.yy + 4;
        } else if (e.phase == TouchPhase::Ended) {
            playButtonSound(app);
            btn.y = *btn.yy;
            func();
        } else {
            btn.y = *btn.yy;
        }
        return true;
    });
    return b;
}

std::shared_ptr<PingCircle> createPingCirlce(App& app, double number) {
    auto c = std::make_shared<PingCircle>();
    c->amount = number;
    c->img = app.runtime.newImage(c.get(), "images/circle_ping.png", 22, 22);
    if (!c->img) {
        // Radius 11 matches the 22 x 22 picture. `amount` and the text are both set from `number`
        // here; changing `amount` later does not redraw the text.
        auto dot = engine::newCircle(c.get(), 0, 0, 11);
        dot->fill = Color::rgb(230, 40, 40);
        c->img = dot;
    }
    c->txt = app.runtime.newText(c.get(), formatNumber(number), 0, 0, app.options.appFont, 16);
    return c;
}

static void popNow(App& app, const ObjectPtr& obj) {
    if (!obj || !obj->exists()) return;
    // Scaling from the centre makes the object grow out of its middle. The tween ends at scale 1
    // whatever the scale was before, so an object meant to rest at another scale loses it.
    obj->setReferencePoint(RefPoint::Center);
    obj->xScale = obj->yScale = 0.2;
    Tween grow;
    grow.xScale = 1;
    grow.yScale = 1;
    grow.time = 800;
    grow.easing = app.easing.outElastic;
    app.time.to(obj, grow);
}

engine::TimerId popEffect(App& app, const ObjectPtr& obj, double delay) {
    if (!obj || !obj->exists()) return 0;
    if (delay <= 0) {
        popNow(app, obj);
        return 0;
    }
    engine::WeakObject weak = obj;
    return app.time.packageTimer(delay, [&app, weak] {
        // The weak pointer lets the object be destroyed while the timer waits; the pop is then
        // skipped.
        if (engine::exists(weak)) popNow(app, weak.lock());
    });
}

engine::ObjectPtr newImageOr(App& app, engine::Group* parent, const std::string& file, double w, double h,
                             engine::Color fallback, double x, double y) {
    engine::ObjectPtr obj = app.runtime.newImage(parent, file, w, h);
    if (!obj) {
        auto r = engine::newRect(parent, 0, 0, w, h);
        r->fill = fallback;
        obj = r;
    }
    obj->x = x;
    obj->y = y;
    return obj;
}

std::shared_ptr<ShadowText> newShadowText(App& app, engine::Group* parent, const std::string& text,
                                          const std::string& font, double size, engine::Color color,
                                          double shadowAlpha, double dx, double dy,
                                          engine::Color shadowColor) {
    auto g = std::make_shared<ShadowText>();
    // Added first so that it lies behind the text. Without a parent the caller has to insert the
    // returned group.
    g->shadow = app.runtime.newText(g.get(), text, dx, dy, font, size);
    g->shadow->color = shadowColor;
    g->shadow->alpha = shadowAlpha;
    g->txt = app.runtime.newText(g.get(), text, 0, 0, font, size);
    g->txt->color = color;
    if (parent) parent->insert(g);
    return g;
}

std::shared_ptr<engine::Group> wrappedShadowText(App& app, const std::string& text, const std::string& font,
                                                 double size, engine::Color color, double width,
                                                 double lineHeight, double shadowAlpha, double dy) {
    auto g = engine::newGroup();
    WrapOptions w;
    w.font = font;
    w.size = size;
    w.maxWidth = width;
    w.lineHeight = lineHeight;
    // Both copies are wrapped with the same font, size and width, so their rows break at the same
    // words and cover each other. Only the colour changes in between.
    if (shadowAlpha > 0) {
        w.color = engine::kBlack;
        if (auto back = autoWrappedText(app, text, w)) {
            back->alpha = shadowAlpha;
            back->x = 0;
            back->y = dy;
            g->insert(back);
        }
    }
    w.color = color;
    // An empty text makes both blocks null, and the result is an empty group, not null as from
    // autoWrappedText.
    if (auto front = autoWrappedText(app, text, w)) {
        front->x = 0;
        front->y = 0;
        g->insert(front);
    }
    return g;
}

}  // namespace riddle
