// The rating prompt of the k_promo module: its call counter in "r.cfg" and the prompt itself.

#include <charconv>
#include <cmath>
#include <random>

#include "engine/files/files.h"
#include "framework/app.h"
#include "framework/k_general.h"
#include "framework/k_general_ui.h"
#include "monetisation/k_promo.h"
#include "monetisation/k_rate.h"
#include "monetisation/promo_state.h"

namespace riddle {

using engine::Color;
using engine::RefPoint;
using engine::TouchEvent;
using engine::Tween;

namespace {

// Stored instead of a count once the player has chosen to rate or refused for good. offerRating
// returns on it before writing anything, so the value stays.
constexpr long long kNever = -1;

// The stored count; a missing file or one that holds no whole number counts as 0.
long long readCounter(App& app) {
    auto raw = app.files.readText(k_promo::kRatingCounter, engine::BaseDir::Documents, 64);
    if (!raw) return 0;
    std::string_view t = *raw;
    while (!t.empty() && (t.front() == ' ' || t.front() == '\n' || t.front() == '\r')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\n' || t.back() == '\r')) t.remove_suffix(1);
    long long n = 0;
    // from_chars skips no leading blanks, hence the trimming, and stops at the first character
    // that is no digit, hence the test of the end pointer: "12\n" gives 12, "12x" gives 0.
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
    if (t.empty() || ec != std::errc() || p != t.data() + t.size()) return 0;
    // Far beyond any real count, or below "never": not a count this module wrote.
    if (n < kNever || n > 1000000000LL) return 0;
    return n;
}

// Unwritten, the count on disk stays as it was: the prompt comes a few starts later or sooner.
void writeCounter(App& app, long long n) {
    static_cast<void>(app.files.writeText(k_promo::kRatingCounter, std::to_string(n),
                                          engine::BaseDir::Documents, engine::Durability::CrashSafe));
}

// The dim plate over the whole screen that swallows touches.
void addFade(App& app, RatePrompt& p) {
    const double sw = app.screenWidth, sh = app.screenHeight;
    p.fade = app.runtime.newImage(&p, "k_promo/fade.png", sw, sh);
    if (!p.fade) {
        auto plate = engine::newRect(&p, 0, 0, sw, sh);
        plate->fill = engine::kBlack;
        p.fade = plate;
    }
    p.fade->name = "rateFade";
    p.fade->x = app.cx;
    p.fade->y = app.cy;
    p.fade->isHitTestable = true;
    p.fade->addTouchListener([](const TouchEvent&) { return true; });
    animateAlpha(app, p.fade, 300, 0.5, 0);
}

// The panel's plate, its headline and the message naming the reward, over a light shadow.
void addPanelTexts(App& app, RatePrompt& p) {
    auto& o = app.options;
    const double sw = app.screenWidth, sh = app.screenHeight;
    p.r = engine::newGroup(&p);
    p.r->name = "ratePanel";
    p.plate = app.runtime.newImage(p.r.get(), "k_infoscreen/infoplate.png", sw, sh);
    if (!p.plate) p.plate = engine::newRect(p.r.get(), 0, 0, sw, sh);

    p.headLine =
        app.runtime.newText(p.r.get(), makeUppercase(app.lang.get("rateHeadline")), 0, -180, o.appFont, 28);
    p.headLine->color = engine::kBlack;
    p.headLine->name = "rateHeadline";
    scaleToBox(p.headLine.get(), 0.6 * sw);

    const auto rateIt = o.bonusActionsValues.find("rate");
    const int amount = rateIt != o.bonusActionsValues.end() ? rateIt->second : 25;
    const std::string message = replaceAll(app.lang.get("rateText"), "XBONUSAMOUNTX", std::to_string(amount));
    p.text = engine::newGroup(p.r.get());
    p.text->name = "rateText";
    WrapOptions wrap;
    wrap.font = o.appFont;
    wrap.size = 28;
    wrap.maxWidth = std::floor(0.68 * sw);
    wrap.color = engine::kWhite;
    // The light copy goes in first and sits 4 units lower, so the dark one covers all but a thin
    // edge of it. A copy that could not be made is left out.
    if (auto light = autoWrappedText(app, message, wrap)) {
        light->alpha = 0.4;
        light->x = 0;
        light->y = 4;
        p.text->insert(light);
    }
    wrap.color = engine::kBlack;
    if (auto dark = autoWrappedText(app, message, wrap)) {
        dark->alpha = 0.7;
        dark->x = 0;
        dark->y = 0;
        p.text->insert(dark);
    }
    p.text->setReferencePoint(RefPoint::Center);
    scaleToBox(p.text.get(), std::floor(0.8 * sw), 190);
    p.text->x = 0;
    p.text->y = -70;
}

// Rate, not now and never, largest first.
void addChoices(App& app, const std::shared_ptr<RatePrompt>& p) {
    // The prompt holds its buttons and a button holds its callback, so a shared pointer captured
    // there would close a cycle and the prompt would never be freed.
    std::weak_ptr<RatePrompt> weak = p;
    struct Spec {
        const char* key;
        const char* choice;
        Color color, bg;
        double scale, y;
        std::shared_ptr<Button> RatePrompt::*slot;
    };
    const Spec specs[] = {
        {"rateBtn", "rate", Color::rgb(255, 255, 255), Color::rgb(255, 155, 0), 0.5, 70,
         &RatePrompt::rateBtn},
        {"rateNotNow", "no", Color::rgb(200, 200, 200), Color::rgb(55, 55, 55), 0.4, 136, &RatePrompt::noBtn},
        {"rateNever", "never", Color::rgb(180, 180, 180), Color::rgb(55, 55, 55), 0.3, 190,
         &RatePrompt::neverBtn},
    };
    for (const auto& s : specs) {
        ButtonOptions b;
        b.txt = app.lang.get(s.key);
        b.color = s.color;
        b.bgcolor = s.bg;
        b.xWholeScaler = b.yWholeScaler = s.scale;
        const std::string choice = s.choice;
        b.func = [&app, weak, choice] {
            // The locked pointer lasts for the whole call and keeps the prompt alive after
            // rateTrigger has taken it off the stage.
            if (auto prompt = weak.lock()) prompt->rateTrigger(app, choice);
        };
        auto btn = createButton(app, b);
        btn->name = std::string("rate_") + s.choice;
        btn->x = 0;
        btn->y = s.y;
        p->r->insert(btn);
        (*p).*(s.slot) = btn;
    }
}

// Drops in from above, tilted, and bounces once.
void dropIn(App& app, RatePrompt& p) {
    auto& r = *p.r;
    // Needs the finished panel, as the start is measured from its content: two panel heights above
    // the top edge. At y = 0 the panel's top edge lies at the top of the prompt.
    r.setReferencePoint(RefPoint::TopCenter);
    r.x = app.cx;
    r.y = -2 * r.contentHeight();
    // Gives a whole number from -39 to 40.
    r.rotation = std::uniform_int_distribution<int>(1, 80)(app.random) - 40;
    Tween fall;
    fall.y = 0;
    fall.rotation = 0;
    fall.time = 600;
    fall.easing = engine::easing::inQuad;
    app.time.to(p.r, fall);
    // The three tweens are chained by their delays alone: the fall ends at 600 ms, the rise runs
    // from 600 to 700 and the last drop from 700 to 775. A changed duration needs the later delays
    // changed with it.
    Tween up;
    up.y = -20;
    up.delay = 600;
    up.time = 100;
    up.easing = engine::easing::outQuad;
    app.time.to(p.r, up);
    Tween down;
    down.y = 0;
    down.delay = 700;
    down.time = 75;
    down.easing = engine::easing::inQuad;
    app.time.to(p.r, down);
}

void showPrompt(App& app, long long count) {
    auto& o = app.options;
    const double sh = app.screenHeight;
    auto p = std::make_shared<RatePrompt>();
    p->name = "ratePrompt";
    // Fits an int: readCounter accepts at most 1000000000 and offerRating adds one.
    p->count = static_cast<int>(count);
    app.runtime.stage().insert(p);
    promoModules(app).rate.prompt = p;
    addFade(app, *p);
    addPanelTexts(app, *p);
    trackEvent(app, "rate_display", "promo");
    addChoices(app, p);
    dropIn(app, *p);
    // Squeezes the prompt to leave room for the banner: with a screen height of 1000 and an
    // adHeight of 100 the scale is (1000 - 200) / 1000 = 0.8.
    if (!app.inapp.unlocked && !o.shouldNotShowAdsOnLoad) p->yScale = (sh - (o.adHeight + 100)) / sh;
}

}  // namespace

void RatePrompt::rateTrigger(App& app, const std::string& choice) {
    auto& rs = promoModules(app).rate;
    // A second press while the prompt goes away does nothing.
    if (!exists()) return;
    removeSelf();
    trackEvent(app, "rate_" + choice, "promo");
    // "no" writes back the count the prompt was opened with, so counting goes on from there; the
    // other two choices replace it by kNever.
    long long n = count;
    if (choice == "rate") {
        if (app.hooks.rateTheApp)
            app.hooks.rateTheApp("popup");
        else
            rateTheApp(app, "popup");
        n = kNever;
    } else if (choice == "never") {
        n = kNever;
    }
    writeCounter(app, n);
    rs.shown = false;
}

// Counts one call and prompts when the count is a multiple of n. With n = 5 and 4 on disk the
// prompt opens at 5; leaving the app without an answer keeps 4, so the next call prompts again,
// while "no" stores 5 and makes 10 the next turn. With n at zero or below it counts without
// prompting.
void offerRating(App& app, int n) {
    auto& rs = promoModules(app).rate;
    long long count = readCounter(app);
    if (count == kNever) return;
    ++count;
    if (n > 0 && count % n == 0 && !rs.shown) {
        // The count is written only when the player answers.
        showPrompt(app, count);
        rs.shown = true;
        return;
    }
    writeCounter(app, count);
}

RatePrompt* ratePromptOnShow(App& app) {
    auto p = promoModules(app).rate.prompt.lock();
    // The cast holds because showPrompt stores a RatePrompt here. A removed prompt can still be
    // held elsewhere for a moment, hence the exists test after the lock.
    return p && p->exists() ? static_cast<RatePrompt*>(p.get()) : nullptr;
}

}  // namespace riddle
