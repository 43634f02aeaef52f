/*
 * Runs a tap-through show of short texts over a dimmed stage, started from a button. The button
 * sets infoScreenIsShown and calls openInfoScreen, which builds the backdrop and the share bar and
 * then asks createSlide for the first text. A tap on the slide calls createSlide again, which
 * replaces the slide, until the end text or a tap on the backdrop leads to removeMe. The flag
 * infoScreenIsShown keeps the button from opening a second screen, while closing makes a screen
 * that is fading out ignore further slide taps.
 */
#include "monetisation/k_infoscreen.h"

#include <cmath>

#include "framework/app.h"
#include "framework/k_general.h"
#include "framework/k_general_ui.h"

namespace riddle {

using engine::RefPoint;
using engine::TouchEvent;
using engine::TouchPhase;
using engine::Tween;

namespace {

constexpr const char* kCategory = "infoscreen";

bool isEndText(const std::string& text) {
    return text == " ";
}

}  // namespace

std::shared_ptr<engine::Group> createShareBar(App& app) {
    // One plain text button under the slides that tells a friend by SMS, as the game's
    // other share buttons do; it stays pressable, and the screen stays open behind it.
    auto bar = engine::newGroup();
    bar->name = "infoShareBar";
    TextButtonOptions to;
    to.txt = app.lang.get("fb_between_shareprogress");
    to.rePressable = true;
    to.func = [&app] {
        trackEvent(app, "share", kCategory);
        if (app.hooks.postSMS) app.hooks.postSMS(replaceMessage(app, app.lang.get("share_sms_twolinks")), {});
    };
    auto share = createTextButton(app, to);
    share->name = "infoShareButton";
    share->x = app.cx;
    share->y = app.screenHeight - 70;
    bar->insert(share);
    return bar;
}

std::shared_ptr<engine::Group> createInfoText(App& app, const std::string& text) {
    auto g = engine::newGroup();
    const double width = std::floor(0.8 * app.screenWidth);
    WrapOptions wrap;
    wrap.font = app.options.textFont;
    wrap.size = 22;
    wrap.maxWidth = width;
    wrap.color = engine::kWhite;
    if (auto light = autoWrappedText(app, text, wrap)) {
        light->alpha = 0.4;
        light->x = 0;
        light->y = 1;
        g->insert(light);
    }
    wrap.color = engine::kBlack;
    if (auto dark = autoWrappedText(app, text, wrap)) {
        dark->alpha = 0.7;
        dark->x = 0;
        dark->y = 0;
        g->insert(dark);
    }
    scaleToBox(g.get(), width);
    g->setReferencePoint(RefPoint::Center);
    return g;
}

void InfoScreen::createSlide(App& app) {
    // During the 100 ms fade-out the slide can still be tapped; without this check such a tap
    // would count slideNo on and insert a new slide into a screen about to go.
    if (closing) return;
    ++slideNo;
    const std::string text = app.lang.get("infoscreen-" + std::to_string(slideNo));
    if (isEndText(text)) {
        removeMe(app);
        return;
    }
    if (slide) slide->removeSelf();
    slide = engine::newGroup();
    slide->name = "infoSlide";
    auto t = createInfoText(app, text);
    auto plate = createInfoPlate(app, t->contentWidth(), t->contentHeight(), true);
    slide->insert(plate);
    t->x = 0;
    t->y = -6;
    slide->insert(t);
    // The screen owns the slide and the slide owns its listener, so a strong pointer captured here
    // would close a cycle and keep the screen alive.
    auto weak = engine::weakSelf(this);
    slide->addTouchListener([&app, weak](const TouchEvent& e) {
        if (e.phase == TouchPhase::Ended)
            if (auto s = weak.lock()) s->createSlide(app);
        return true;
    });
    scaleToBox(slide.get(), std::nullopt, maxHeight);
    slide->x = app.cx;
    // The share bar must exist before this line: a quarter of its height lifts the slide further.
    // With an adHeight of 50 and ads on, offset is 50 / 2 - 10 = 15 points above the centre.
    slide->y = app.cy - offset - (shareBar ? shareBar->contentHeight() / 4 : 0);
    insert(slide);
    trackEvent(app, "slide_" + std::to_string(slideNo), kCategory);
}

void InfoScreen::removeMe(App& app) {
    // The flag is cleared when the fade starts, not when it ends, so the info button works again
    // at once.
    app.options.infoScreenIsShown = false;
    if (closing) return;
    closing = true;
    std::weak_ptr<engine::DisplayObject> weak = shared_from_this();
    Tween out;
    out.alpha = 0;
    out.time = 100;
    out.onComplete = [weak] {
        if (auto s = weak.lock()) s->removeSelf();
    };
    app.time.to(shared_from_this(), out);
}

std::shared_ptr<InfoScreen> openInfoScreen(App& app) {
    auto& o = app.options;
    const double sw = app.screenWidth, sh = app.screenHeight;
    trackEvent(app, "opened", kCategory);
    auto s = std::make_shared<InfoScreen>();
    s->name = "infoScreen";
    if (app.inapp.unlocked) {
        s->maxHeight = 360;
        s->offset = 0;
    } else {
        s->maxHeight = 400;
        s->offset = o.adHeight / 2 - 10;
    }
    app.runtime.stage().insert(s);
    auto dark = engine::newRect(s.get(), app.cx, app.cy, sw, sh);
    dark->name = "infoBackdrop";
    dark->fill = engine::kBlack;
    dark->alpha = 0.6;
    std::weak_ptr<InfoScreen> weak = s;
    dark->addTouchListener([&app, weak](const TouchEvent& e) {
        if (e.phase == TouchPhase::Ended)
            if (auto p = weak.lock()) p->removeMe(app);
        return true;
    });
    s->backdrop = dark;
    s->shareBar = createShareBar(app);
    s->insert(s->shareBar);
    s->createSlide(app);
    // If the first text is already the end text, createSlide has started the fade-out; a fade-in
    // started now would work against it.
    if (s->closing) return s;
    animateAlpha(app, s, 200, 1, 0);
    // Squeezes the whole screen to leave the ad strip and 10 points free: a height of 480 with an
    // adHeight of 50 gives 420 / 480 = 0.875.
    if (!app.inapp.unlocked) s->yScale = (sh - (o.adHeight + 10)) / sh;
    return s;
}

engine::ObjectPtr createInfoButton(App& app, const InfoButtonOptions& opts) {
    double w = opts.xWidth, h = opts.yHeight;
    if (app.isIpad) {
        w = std::floor(w * opts.ipadScale);
        h = std::floor(h * opts.ipadScale);
    }
    engine::ObjectPtr button = app.runtime.newImage(nullptr, opts.image, w, h);
    if (!button) button = engine::newRect(nullptr, 0, 0, w, h);
    button->name = "infoButton";
    button->setReferencePoint(opts.refPoint);
    button->x = opts.xPos;
    button->y = opts.yPos - 2;
    button->alpha = opts.objAlpha;
    const std::string first = app.lang.get("infoscreen-1");
    if (first == "NO STRING" || isEndText(first)) button->alpha = 0;
    // Press and release both set y from this stored value, so repeated touches cannot make the
    // button drift.
    const double rest = button->y;
    engine::WeakObject weak = button;
    button->addTouchListener([&app, weak, rest](const TouchEvent& e) {
        if (app.options.infoScreenIsShown) return false;
        auto b = weak.lock();
        if (!b) return true;
        if (e.phase == TouchPhase::Began) {
            b->y = rest + 2;
            return true;
        }
        b->y = rest;
        if (e.phase == TouchPhase::Ended) {
            // Must come before openInfoScreen: when the show ends at its first text, removeMe
            // clears the flag inside that call, and setting it afterwards would leave the button
            // dead.
            app.options.infoScreenIsShown = true;
            openInfoScreen(app);
        }
        return true;
    });
    return button;
}

namespace k_infoscreen {

void load(App& app) {
    app.options.infoScreenIsShown = false;
}

}  // namespace k_infoscreen

}  // namespace riddle
