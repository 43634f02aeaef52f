/*
 * Moves screens in and out sideways and shows the short reward popup. animateSlides runs one tween
 * per group, with equal time and easing so that both appear to move as one. The popup puts itself
 * on the stage, fades in and out on two timed tweens and removes itself, so callers need not keep
 * it. load() makes it reachable through app.hooks, and imageOr supplies its pictures or a plain
 * plate in their place.
 */
#include "game/main_slides.h"

#include <cmath>
#include <cstdio>

#include "engine/runtime.h"
#include "framework/app.h"
#include "framework/k_general.h"
#include "framework/k_general_ui.h"

namespace riddle {

using engine::ObjectPtr;
using engine::RefPoint;
using engine::Tween;

namespace play_ui {

ObjectPtr imageOr(App& app, engine::Group* parent, const std::string& file, double w, double h,
                  engine::Color fallback, double radius) {
    if (auto img = app.runtime.newImage(parent, file, w, h)) return img;
    auto plate = engine::newRoundedRect(parent, 0, 0, w, h, radius);
    plate->name = file;
    plate->fill = fallback;
    if (fallback.a == 0) plate->isVisible = false;
    return plate;
}

}  // namespace play_ui

// With a 320 wide screen, going forward moves the new group from 320 to 0 and the old one to -320;
// going back moves the new one from -320 to 0 and the old one to 640.
void animateSlides(App& app, const ObjectPtr& oldGroup, const ObjectPtr& newGroup,
                   const std::string& direction, std::function<void()> onDone) {
    const bool back = direction == "right";
    const double w = app.screenWidth;
    if (oldGroup) {
        // The old group is placed by its centre from here on, so x has to become app.cx for it to
        // start from the middle of the screen.
        oldGroup->setReferencePoint(RefPoint::Center);
        oldGroup->x = app.cx;
        Tween out;
        out.x = back ? 2 * w : -w;
        out.time = 500;
        out.easing = app.easing.outBack;
        engine::WeakObject weak = oldGroup;
        // onDone hangs on this tween alone and still runs if the old group has been destroyed in
        // the meantime.
        out.onComplete = [weak, onDone] {
            if (auto g = weak.lock()) g->removeSelf();
            if (onDone) onDone();
        };
        const auto id = app.time.to(oldGroup, out);
        // Plain groups slide as well; only a SlideScreen has a place for the handle.
        if (auto* s = dynamic_cast<SlideScreen*>(oldGroup.get())) s->trans = id;
    }
    if (newGroup) {
        newGroup->x = back ? -w : w;
        Tween in;
        in.x = 0;
        in.time = 500;
        in.easing = app.easing.outBack;
        const auto id = app.time.to(newGroup, in);
        if (auto* s = dynamic_cast<SlideScreen*>(newGroup.get())) s->trans = id;
    }
}

namespace {

// Whole amounts print without decimals or exponent: 1000000 gives "1000000", where %g would give
// "1e+06". 2.5 gives "2.5".
std::string amountText(double amount) {
    char buf[32];
    if (std::floor(amount) == amount)
        std::snprintf(buf, sizeof buf, "%.0f", amount);
    else
        std::snprintf(buf, sizeof buf, "%g", amount);
    return buf;
}

}  // namespace

std::shared_ptr<PurchasePopup> showPurchasePopup(App& app, const std::string& type,
                                                 std::optional<double> amount) {
    auto& o = app.options;
    auto g = std::make_shared<PurchasePopup>();
    g->name = "purchasePopup";
    g->type = type.empty() ? "reveal" : type;
    g->x = app.cx;
    g->y = app.cy;
    app.runtime.stage().insert(g);

    g->plate = play_ui::imageOr(app, g.get(), "images/purchased_plate.png", 160, 160,
                                engine::Color::rgb(20, 40, 60, 220), 16);
    g->img = play_ui::imageOr(app, g.get(), "images/purchased_" + g->type + ".png", 100, 100,
                              engine::Color::rgb(0, 0, 0, 0));
    g->img->y = -20;

    // A missing, zero or negative amount leaves the icon centred and at full size.
    const bool showAmount = g->type != "key" && amount && *amount > 0;
    if (showAmount) {
        g->img->x = -30;
        g->img->xScale = g->img->yScale = 0.8;
        g->amount = amountText(*amount);
        g->txtX = app.runtime.newText(g.get(), "X", 0, -10, o.headlineFont, 20);
        g->txtAmount = app.runtime.newText(g.get(), g->amount, 0, -10, o.headlineFont, 40);
        scaleToBox(g->txtAmount.get(), 40);
        // Anchored at its left edge, the number starts at x 20 whatever its width; x and y are set
        // again for the new anchor.
        g->txtAmount->setReferencePoint(RefPoint::CenterLeft);
        g->txtAmount->x = 20;
        g->txtAmount->y = -10;
    }

    g->txtContent = makeUppercase(app.lang.get(g->type == "key" ? "purchased_key" : "purchased_coins"));
    g->txtd = app.runtime.newText(g.get(), g->txtContent, 4, 40, o.headlineFont, 24);
    scaleToBox(g->txtd.get(), 120);

    g->alpha = 0;
    Tween in;
    in.alpha = 1;
    in.time = 600;
    g->transition = app.time.to(g, in);
    engine::WeakObject weak = g;
    // Both tweens drive alpha, so they must not overlap: fade-in covers 0 to 600 ms, fade-out 2000
    // to 2600 ms, then the popup is removed.
    Tween out;
    out.alpha = 0;
    out.delay = 2000;
    out.time = 600;
    out.onComplete = [weak] {
        if (auto p = weak.lock()) p->removeSelf();
    };
    g->transitionout = app.time.to(g, out);
    return g;
}

namespace main_slides {
void load(App& app) {
    // The hook always passes a number, so callers without an amount pass 0 to show none.
    app.hooks.showPurchasePopup = [&app](const std::string& type, double amount) {
        showPurchasePopup(app, type, amount);
    };
}
}  // namespace main_slides

}  // namespace riddle
