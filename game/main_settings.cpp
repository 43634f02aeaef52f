/*
 * Builds the settings overlay and carries out what its buttons do. createSettingsMenu assembles
 * one panel and marks it as open in options.infoShown, options.infoGroup and app.sg->info; the
 * panel's close function clears these again, and until then no second settings overlay can open.
 * The sound switch changes options.soundStatus, stores it in the settings bag and redraws itself.
 * A language change and a confirmed restart both run main() and then swap the overlay for a new
 * one through reopen(). Callbacks hold the menu weakly and check it before use.
 */
#include "game/main_settings.h"

#include "engine/native/native_ui.h"
#include "engine/runtime.h"
#include "framework/app.h"
#include "framework/k_general.h"
#include "framework/k_general_ui.h"
#include "framework/k_language.h"
#include "framework/k_sound.h"
#include "game/main.h"

namespace riddle {

using engine::Color;
using engine::ObjectPtr;
using engine::RefPoint;
using engine::TouchEvent;
using engine::TouchPhase;

namespace {

constexpr Color kHeadline = Color::rgb(240, 90, 0);

// Closes the overlay when it is still open and opens a fresh one at once, in front of the
// interface that was just rebuilt.
void reopen(App& app, const std::weak_ptr<SettingsMenu>& weak) {
    // close() has to come first because it clears infoShown; while that flag is set,
    // createSettingsMenu returns nullptr and no overlay would appear. A menu that is gone or
    // already removed is skipped.
    if (auto s = weak.lock(); s && s->exists() && s->close) s->close();
    createSettingsMenu(app, true);
}

std::shared_ptr<engine::Group> createLanguageToggle(App& app, SettingsMenu& menu) {
    auto g = engine::newGroup();
    g->name = "languageToggle";
    auto title = newShadowText(app, g.get(), app.lang.get("settings_hl_language"), app.options.headlineFont,
                               28, engine::kBlack, 0, 0, 0);
    title->txt->alpha = 0.6;
    auto weak = engine::weakSelf(&menu);
    LanguageButtonOptions lo;
    lo.flagsonrow = 4;
    lo.xWidth = lo.yHeight = 100;
    lo.ipadScale = 1;
    lo.xPos = 50;
    lo.yPos = 50;
    // The overlay reads its texts from app.lang while it is built, so only a new overlay can show
    // a changed language. The menu owns this button, so a strong reference to the menu in here
    // would form a cycle and keep both alive.
    lo.func = [&app, weak] {
        main(app);
        reopen(app, weak);
    };
    menu.languageButton = createLanguageButton(app, lo);
    g->insert(menu.languageButton);
    auto caption = app.runtime.newText(g.get(), app.lang.get("settings_current_language"), 0, 160,
                                       app.options.headlineFont, 22);
    caption->color = engine::kBlack;
    caption->alpha = 0.4;
    return g;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Sound switch

void ToggleGroup::updateState() {
    // Draws the switch from options.soundStatus by dropping btn and building a new one; the title
    // hl is a separate child and stays. The object must already be owned by a shared_ptr, since
    // the touch listener takes a weak reference to it.
    App& app = app_;
    state = app.options.soundStatus ? "on" : "off";
    if (btn) btn->removeSelf();
    btn = engine::newGroup(this);
    btn->name = "soundButton";
    // The name parts swap places between file and text key: type "sound" with state "on" gives
    // images/settings_sound_on.png here but settings_on_sound for the caption.
    auto img = newImageOr(app, btn.get(), "images/settings_" + type + "_" + state + ".png", 100, 100,
                          state == "on" ? Color::rgb(60, 200, 80) : Color::rgb(160, 160, 160), 0, 100);
    img->name = "soundImage_" + state;
    auto caption = app.runtime.newText(btn.get(), app.lang.get("settings_" + state + "_" + type), 0, 160,
                                       app.options.headlineFont, 22);
    caption->name = "soundCaption";
    caption->color = engine::kBlack;
    caption->alpha = 0.4;

    auto self = engine::weakSelf(this);
    engine::WeakObject wimg = img;
    img->addTouchListener([&app, self, wimg](const TouchEvent& e) {
        // The two locks also keep group and image alive until the handler returns, because
        // toggle() removes the very image being touched.
        auto t = self.lock();
        auto im = wimg.lock();
        if (!t || !im || !t->exists() || !im->exists()) return true;
        if (e.phase == TouchPhase::Began) {
            im->y = 104;
        } else {
            // Each phase other than Began puts the image back at 100, so an aborted touch cannot
            // leave it 4 lower; only Ended switches.
            im->y = 100;
            if (e.phase == TouchPhase::Ended) {
                t->toggle();
                playFX(app, "pop_effect");
            }
        }
        return true;
    });
}

void ToggleGroup::toggle() {
    App& app = app_;
    // Flips the flag in memory, then tries to store it. If sound is on and storing "off" fails,
    // the bag still reads true, the flag returns to true and the switch is drawn as "on" again.
    app.options.soundStatus = !app.options.soundStatus;
    // A switch that could not be stored shows as it is stored.
    if (!app.propertyBag.setProperty(soundKey, app.options.soundStatus))
        app.options.soundStatus = !app.propertyBag.getProperty(soundKey).isFalse();
    updateState();
}

// ---------------------------------------------------------------------------------------------
// Restart

void restartCaller(App& app) {
    auto* ui = app.nativeUI.get();
    // The order matters: the score is set to 0 before main() builds the interface again, and the
    // overlay comes last so that it ends up in front.
    auto confirm = [&app](const std::weak_ptr<SettingsMenu>& weak) {
        playFX(app, "photo_flick");
        app.db.updateScore(app.options.currentCategory, 0, true);
        main(app);
        reopen(app, weak);
    };
    // Looked up before the dialog opens. It is empty when no panel is open or the open one is not
    // a settings menu; a confirmed restart still runs then, and reopen() has nothing to close.
    std::weak_ptr<SettingsMenu> weak = std::dynamic_pointer_cast<SettingsMenu>(app.options.infoGroup.lock());
    if (!ui) {
        // No dialogs on this machine: nothing may be reset without the player's yes.
        return;
    }
    ui->showAlert(app.lang.get("restart_warning_headline"), app.lang.get("restart_warning_text"),
                  {app.lang.get("restart_warning_ok"), app.lang.get("restart_warning_cancel")},
                  [confirm, weak](const engine::AlertResult& r) {
                      // Index 0 is the first label in the list above, the OK button. Reordering
                      // the labels would swap the meaning of the answers.
                      if (!r.cancelled && r.index == 0) confirm(weak);
                  });
}

// ---------------------------------------------------------------------------------------------
// The overlay

std::shared_ptr<SettingsMenu> createSettingsMenu(App& app, bool noFade) {
    // Tested before anything else happens, so a refused call plays no sound and leaves the flags
    // and the top bar alone.
    auto& o = app.options;
    if (o.coinsAlertShown || o.infoShown) return nullptr;
    playFX(app, "pop_effect");
    o.infoShown = true;
    if (auto* bar = topBar(app)) bar->showCloseButton();

    auto menu = std::make_shared<SettingsMenu>();
    menu->name = "settingsMenu";
    // For the functions stored inside the menu itself; a shared_ptr captured there would keep the
    // menu alive for good.
    std::weak_ptr<SettingsMenu> weak = menu;

    auto t = createTouchCancelPlate(app);
    t->alpha = 0.6;
    menu->insert(t);
    menu->t = t;

    menu->p = engine::newGroup(menu.get());
    menu->plate = newImageOr(app, menu->p.get(), "images/info_plate.png", 300, app.screenHeight,
                             Color::rgb(250, 245, 230), app.cx, app.cy + 24);
    auto hl = newShadowText(app, menu->p.get(), app.lang.get("settings_headline"), o.headlineFont, 42,
                            kHeadline, 0.2, 0, 4);
    hl->name = "settingsHeadline";
    scaleToBox(hl.get(), 224);
    hl->x = app.cx;
    // Higher than 140, so the headline keeps clear of the switches' titles at 170.
    hl->y = 124;
    menu->hl = hl;

    // The sound switch; its state follows the stored one (absent or anything odd means on).
    {
        // This key has to equal ToggleGroup::soundKey, under which toggle() stores the value.
        const PropValue stored = app.propertyBag.getProperty("sound");
        o.soundStatus = stored.isFalse() ? false : true;
        auto tg = std::make_shared<ToggleGroup>(app);
        tg->name = "soundToggle";
        menu->insert(tg);
        auto title =
            app.runtime.newText(tg.get(), app.lang.get("settings_hl_sound"), 0, 0, o.headlineFont, 28);
        title->color = engine::kBlack;
        title->alpha = 0.6;
        tg->hl = title;
        // First drawing of the switch; without it the group would hold only its title.
        tg->updateState();
        tg->x = 100;
        tg->y = 170;
        menu->soundToggle = tg;
    }

    menu->languageToggle = createLanguageToggle(app, *menu);
    menu->insert(menu->languageToggle);
    menu->languageToggle->x = 220;
    menu->languageToggle->y = 170;

    // A weak reference, through which restartCaller finds the menu; it does not keep the menu
    // alive.
    o.infoGroup = menu;
    if (!noFade) animateAlpha(app, menu, 200);

    // Restart button.
    {
        auto rbtn = engine::newGroup(menu->p.get());
        rbtn->name = "restartButton";
        newImageOr(app, rbtn.get(), "images/button_orange.png", 248, 56, Color::rgb(250, 130, 20));
        auto cap = newShadowText(app, rbtn.get(), app.lang.get("restart_level"), o.headlineFont, 32,
                                 engine::kWhite, 0.8, 0, 2);
        scaleToBox(cap.get(), 220);
        rbtn->xScale = rbtn->yScale = 0.9;
        rbtn->x = app.cx;
        rbtn->y = 420;
        // Taken once y is set. The listener moves the button between 424 and 420, so code that
        // moves the button later must also change this value, or the next touch snaps it back.
        const double rest = rbtn->y;
        engine::WeakObject wb = rbtn;
        rbtn->addTouchListener([&app, wb, rest](const TouchEvent& e) {
            auto b = wb.lock();
            if (!b || !b->exists()) return true;
            if (e.phase == TouchPhase::Began) {
                b->y = rest + 4;
            } else {
                b->y = rest;
                if (e.phase == TouchPhase::Ended) {
                    playButtonSound(app);
                    restartCaller(app);
                }
            }
            return true;
        });
        menu->restartButton = rbtn;
    }

    // Logout button, shown only while logged in.
    {
        // Logging out clears both stored flags before the main menu is built again. The button is
        // then only made transparent, so menu->logoutButton stays valid.
        auto lbtn = createFacebookButton(app, app.lang.get("fb_logoutbutton"), [&app, weak] {
            app.db.lock("fb_loggedin");
            app.db.lock("fb_showedbetweenscreen");
            if (app.hooks.fbLogOut) app.hooks.fbLogOut("settings", false);
            reCreateMainMenu(app);
            if (auto m = weak.lock(); m && m->logoutButton) m->logoutButton->alpha = 0;
        });
        lbtn->name = "logoutButton";
        lbtn->xScale = lbtn->yScale = 0.9;
        lbtn->x = app.cx;
        // Below the restart button: 420 plus its scaled height 50.4 plus a gap of 16 gives 486.4.
        lbtn->y = 420 + 56 * 0.9 + 16;
        menu->p->insert(lbtn);
        if (!(app.logged || app.db.isUnlocked("fb_loggedin"))) lbtn->alpha = 0;
        menu->logoutButton = lbtn;
    }

    // Also works when the menu object is already gone: the shared flags and the close button are
    // reset either way. The local m keeps the menu, and with it this stored function, alive while
    // the references to it are dropped.
    menu->close = [&app, weak] {
        auto m = weak.lock();
        if (m) m->removeSelf();
        app.options.infoGroup.reset();
        app.options.infoShown = false;
        if (auto* bar = topBar(app)) bar->hideCloseButton();
        // Cleared only if it still points to this menu or the menu is gone, so a different panel
        // registered there is kept.
        if (app.sg && (!m || app.sg->info == m)) app.sg->info.reset();
    };

    // app.sg must be set by now; it is used without a check.
    app.sg->info = menu;
    app.sg->insert(menu);
    return menu;
}

}  // namespace riddle
