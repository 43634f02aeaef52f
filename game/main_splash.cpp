/*
 * Shows the login splash with its bonus offer and handles its answers. showFacebookStartMenu
 * builds the parts, has wireSplash attach the decline and close functions, and lets enterSplash
 * animate the items in. Login goes through splashLogin, which pays the bonus and closes the
 * splash; declining first opens an alert with the larger bonus, which leads to login or closing.
 * The closed flag is shared by these paths, so late answers to a closed splash do nothing. load()
 * offers the splash through app.hooks.
 */
#include "game/main_splash.h"

#include <cmath>

#include "engine/runtime.h"
#include "framework/app.h"
#include "framework/k_general_ui.h"
#include "framework/k_sound.h"
#include "game/main.h"
#include "game/main_sparkles.h"
#include "social/fbHelper.h"

namespace riddle {

using engine::Color;
using engine::ObjectPtr;
using engine::TouchEvent;
using engine::TouchPhase;
using engine::Tween;
using nlohmann::json;

namespace {

// Replaces each placeholder in the text. pos moves past the inserted number, so inserted text is
// not searched again.
std::string withBonus(App& app, const char* key, int amount) {
    std::string s = app.lang.get(key);
    const std::string from = "XFBONUSCOINSX", to = std::to_string(amount);
    for (std::size_t pos = 0; (pos = s.find(from, pos)) != std::string::npos; pos += to.size())
        s.replace(pos, from.size(), to);
    return s;
}

// The tag only identifies the login request; the size of the bonus depends on didUsePopup when the
// result arrives.
void splashLogin(App& app, const std::weak_ptr<FacebookSplash>& weak, const char* tag) {
    FbParams p;
    p.id = tag;
    p.listener = [&app, weak](const json& result) {
        auto s = weak.lock();
        // A result for a closed splash pays nothing. As close() sets closed, a second success
        // report cannot pay the bonus twice.
        if (!s || s->closed || !s->exists()) return;
        if (!(result.is_object() && result.value("success", false) == true)) return;
        // Chosen and paid before close(), while the splash is sure to be open; the main menu is
        // built again last, after the coins have changed.
        s->coinsToGive = s->didUsePopup ? app.options.fbLoginBonusExtra : app.options.fbLoginBonus;
        playFX(app, "ka_ching");
        app.db.changeCoins(s->coinsToGive);
        if (s->close) s->close();
        reCreateMainMenu(app);
    };
    fbHelper::login(app, std::move(p));
}

// A text over its black shadow, wrapped.
std::shared_ptr<engine::Group> wrappedShadow(App& app, const std::string& text, double width) {
    return wrappedShadowText(app, text, app.options.appFont, 20, Color::rgb(235, 235, 235), width, 1.3 * 20,
                             0.8, 2);
}

}  // namespace

// The dark plate that takes every touch, with sparkles over it.
void addSplashBackdrop(App& app, FacebookSplash& splash) {
    auto* s = &splash;
    auto plate = engine::newRect(s, app.cx, app.cy, app.screenWidth, app.screenHeight);
    plate->name = "splashPlate";
    plate->fill = engine::kBlack;
    plate->alpha = 200.0 / 255.0;
    plate->isHitTestable = true;
    plate->addTouchListener([](const TouchEvent&) { return true; });

    // Inset by 25 at each side and 100 at top and bottom, as the box is centred on the screen.
    SparkleGroupOptions so;
    so.w = app.screenWidth - 50;
    so.h = app.screenHeight - 200;
    so.time = 600;
    auto sparks = createSparkleGroup(app, so);
    sparks->alpha = 0.4;
    s->insert(sparks);
    sparks->x = app.cx;
    sparks->y = app.cy;
}

// The decline button: grey, 4 down while pressed, acts on release.
std::shared_ptr<Button> addCancelButton(App& app, FacebookSplash& splash,
                                        const std::weak_ptr<FacebookSplash>& weak) {
    auto& o = app.options;
    auto* s = &splash;
    auto cancel = std::make_shared<Button>();
    cancel->name = "splashCancelButton";
    if (auto img = app.runtime.newImage(cancel.get(), "images/hintsmenu_button_white.png", 256, 64)) {
        img->tint = Color::rgb(150, 150, 150);
        cancel->img = img;
    } else {
        auto r = engine::newRoundedRect(cancel.get(), 0, 0, 256, 64, 12);
        r->fill = Color::rgb(150, 150, 150);
        cancel->img = r;
    }
    auto caption = newShadowText(app, cancel.get(), app.lang.get("fb_connect_splash_cancel"), o.headlineFont,
                                 28, engine::kWhite, 0.8, 0, 2);
    scaleToBox(caption.get(), 220);
    cancel->xScale = cancel->yScale = 0.9;
    s->insert(cancel);
    cancel->x = app.cx;
    cancel->y = 425;
    cancel->addTouchListener([&app, weak](const TouchEvent& e) {
        // The cast relies on the listener being attached to the Button itself.
        auto& b = static_cast<Button&>(*e.target);
        if (!b.canClick) return true;
        // The resting height is remembered at the first accepted touch, after the button has been
        // placed: it goes from 425 to 429 while pressed and back to 425.
        if (!b.yy) b.yy = b.y;
        if (e.phase == TouchPhase::Began) {
            b.y = *b.yy + 4;
            return true;
        }
        b.y = *b.yy;
        if (e.phase == TouchPhase::Ended) {
            playButtonSound(app);
            // Declining does not close the splash; it asks once more through restartCaller.
            if (auto sp = weak.lock(); sp && !sp->closed && sp->restartCaller) sp->restartCaller();
        }
        return true;
    });
    return cancel;
}

ObjectPtr addKelvaroLogo(App& app, FacebookSplash& splash) {
    auto& o = app.options;
    auto* s = &splash;
    ObjectPtr logo = app.runtime.newImage(s, "images/logo_kelvaro.png", 160, 40);
    if (!logo) {
        auto t = app.runtime.newText(s, "Kelvaro", 0, 0, o.headlineFont, 24);
        t->color = engine::kWhite;
        logo = t;
    }
    logo->name = "kelvaroLogo";
    logo->x = app.cx;
    logo->y = app.screenHeight - 40;
    return logo;
}

// The second chance (an alert with the larger bonus) and the closing.
void wireSplash(App& app, FacebookSplash& s, const std::weak_ptr<FacebookSplash>& weak) {
    s.restartCaller = [&app, weak] {
        auto sp = weak.lock();
        // Without native dialogs this does nothing, and the splash stays open.
        if (!sp || sp->closed || !app.nativeUI) return;
        sp->alert = app.nativeUI->showAlert(
            app.lang.get("fb_splash_alert_headline"),
            withBonus(app, "fb_splash_alert_text", app.options.fbLoginBonusExtra),
            {app.lang.get("fb_splash_alert_cancel"), app.lang.get("fb_splash_alert_ok")},
            [&app, weak](const engine::AlertResult& r) {
                auto splash = weak.lock();
                // A dismissed alert is no answer: the splash stays and can be used again.
                if (!splash || splash->closed || r.cancelled) return;
                // The alert is answered, so close() must not try to cancel it.
                splash->alert = 0;
                // The labels are listed cancel first, so 1 accepts the offer and 0 declines it;
                // the restart dialog of the settings lists them the other way round. didUsePopup
                // must be set before the login so that the larger bonus is paid.
                if (r.index == 1) {
                    splash->didUsePopup = true;
                    splashLogin(app, weak, "splashextra");
                } else if (r.index == 0 && splash->close) {
                    splash->close();
                }
            });
    };

    s.close = [&app, weak] {
        auto sp = weak.lock();
        if (sp) {
            // A repeated close stops here, before it could reset flags that by then belong to
            // another panel.
            if (sp->closed) return;
            // Set before the alert is cancelled, so an alert callback arriving from then on finds
            // the splash closed and returns.
            sp->closed = true;
            if (sp->alert && app.nativeUI) app.nativeUI->cancelAlert(sp->alert);
            sp->removeSelf();
        }
        app.options.infoGroup.reset();
        // Another panel registered here in the meantime is left in place.
        if (app.sg && (!sp || app.sg->info == sp)) app.sg->info.reset();
        app.options.infoShown = false;
        if (auto* b = topBar(app)) {
            // Undoes the hiding of the coin display done when the splash opened.
            if (b->coinGroup) b->coinGroup->alpha = 1;
            b->hideCloseButton();
        }
    };
}

// Entrance: buttons live after `time`; the five items grow in one after another.
void enterSplash(App& app, const std::shared_ptr<FacebookSplash>& s, double time) {
    std::weak_ptr<FacebookSplash> weak = s;
    // Both buttons must exist before this function is called; they are used without a check.
    s->loginButton->canClick = false;
    s->cancelButton->canClick = false;
    app.time.performWithDelay(
        time,
        [weak] {
            if (auto sp = weak.lock(); sp && sp->exists()) {
                sp->loginButton->canClick = true;
                sp->cancelButton->canClick = true;
            }
        },
        1, s);
    for (std::size_t i = 0; i < s->thingsToAnimate.size(); ++i) {
        const auto& item = s->thingsToAnimate[i];
        // The final scale is read before the item shrinks to 0.2. Swapping these lines would leave
        // each item at 0.2, losing sizes set earlier such as the 0.9 of the decline button.
        const double sx = item->xScale, sy = item->yScale;
        item->xScale = item->yScale = 0.2;
        item->alpha = 0;
        // For time 600, transTime is 120 and the five items start at 420, 540, 660, 780 and 900
        // ms; the last one is done at 1500.
        const double delay = time / 2 + s->transTime * static_cast<double>(i + 1);
        // Scale and opacity together, both elastic over `time` (the opacity's overshoot is clamped).
        Tween grow;
        grow.xScale = sx;
        grow.yScale = sy;
        grow.alpha = 1;
        grow.time = time;
        grow.delay = delay;
        grow.easing = app.easing.outElastic;
        app.time.to(item, grow);
    }
    // The splash as a whole fades in over the first half of time, before the first item starts to
    // grow.
    animateAlpha(app, s, time / 2);
}

std::shared_ptr<FacebookSplash> showFacebookStartMenu(App& app, double time) {
    auto& o = app.options;
    // Written as a negation so that NaN also falls back to 600, along with zero and negative
    // values.
    if (!(time > 0)) time = 600;
    o.firstFbMenuHasBeenShown = true;
    app.db.unlock("fbsplash_shown");
    o.infoShown = true;
    auto* bar = topBar(app);
    if (bar) bar->showCloseButton();

    auto s = std::make_shared<FacebookSplash>();
    s->name = "facebookSplash";
    s->time = time;
    s->transTime = std::floor(time / 5);
    // The buttons' callbacks are stored inside the splash, so they must not hold it strongly.
    std::weak_ptr<FacebookSplash> weak = s;

    addSplashBackdrop(app, *s);
    auto headline = newShadowText(app, s.get(), withBonus(app, "fb_connect_splash_headline", o.fbLoginBonus),
                                  o.headlineFont, 40, engine::kWhite, 0.8, 0, 3);
    headline->name = "splashHeadline";
    scaleToBox(headline.get(), 224);
    headline->x = app.cx;
    headline->y = 150;

    auto text = wrappedShadow(app, withBonus(app, "fb_connect_splash_text", o.fbLoginBonus), 220);
    text->name = "splashText";
    s->insert(text);
    scaleToBox(text.get(), 280, 140);
    text->x = app.cx;
    text->y = 245;

    s->loginButton = createFacebookButton(app, app.lang.get("fb_loginbutton"), [&app, weak] {
        if (auto sp = weak.lock(); sp && !sp->closed) splashLogin(app, weak, "splash");
    });
    s->loginButton->name = "splashLoginButton";
    s->insert(s->loginButton);
    s->loginButton->x = app.cx;
    s->loginButton->y = 345;

    auto cancel = addCancelButton(app, *s, weak);
    s->cancelButton = cancel;
    ObjectPtr logo = addKelvaroLogo(app, *s);
    wireSplash(app, *s, weak);

    // Only the splash's own buttons respond while it is up.
    if (bar) {
        if (bar->coinGroup) bar->coinGroup->alpha = 0;
        if (bar->cb) {
            // Stops running tweens on the close button first; otherwise one could go on changing
            // alpha and bring the button back.
            app.runtime.transitions().cancelAll(bar->cb.get());
            bar->cb->alpha = 0;
        }
    }

    // The order in this list is the order of appearance. It has to be filled before enterSplash,
    // which walks through it.
    s->thingsToAnimate = {headline, text, s->loginButton, cancel, logo};
    enterSplash(app, s, time);

    // This keeps the splash registered as the current panel, while infoGroup only refers to it
    // weakly. app.sg must be set at this point.
    app.sg->info = s;
    o.infoGroup = s;
    app.sg->insert(s);
    return s;
}

namespace main_splash {

void load(App& app) {
    // A hook that is already installed is kept.
    if (!app.hooks.showFacebookStartMenu)
        app.hooks.showFacebookStartMenu = [&app](double time) { showFacebookStartMenu(app, time); };
}

}  // namespace main_splash

}  // namespace riddle
