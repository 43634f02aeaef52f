/*
 * Brings the game up and keeps it in step with suspend and resume. startMain builds the layers,
 * the framework state, the options, the riddle content and the screens in that order, then calls
 * main to put the interface on the layers. The screens are reached through app.hooks, and an empty
 * hook is skipped silently, so the load calls must come before main. While the store cannot be
 * read, main is left to a hook instead. Suspend and resume times are kept in app.options, where
 * onSystemEvent compares them.
 */
#include "game/main.h"

#include <cmath>

#include "engine/system/system.h"
#include "framework/app.h"
#include "framework/k_general_ui.h"
#include "framework/k_includes.h"
#include "framework/k_sound.h"
#include "game/content.h"
#include "game/main_bonus.h"
#include "game/main_friends.h"
#include "game/main_menu.h"
#include "game/main_play.h"
#include "game/main_splash.h"
#include "game/main_topbar.h"
#include "game/main_win.h"

namespace riddle {

using engine::RefPoint;
using engine::Tween;

// Rebuilds the whole table from contentMaster, so the content must be loaded first. A category
// without content still gets an entry, with an empty list. With a step of 5 and 12 riddles the
// list is 5, 10; with a step of 1 it is 1 to 12.
void setupLevels(App& app) {
    auto& o = app.options;
    o.levels.clear();
    // A step of zero would make the remainder below undefined, so zero and negative steps count as
    // 1.
    const int step = o.levelBonusSteps > 0 ? o.levelBonusSteps : 1;
    for (const auto& category : o.categories) {
        auto& list = o.levels[category];
        auto it = app.contentMaster.find(category);
        const int n = it == app.contentMaster.end() ? 0 : static_cast<int>(it->second.size());
        for (int i = 1; i <= n; ++i)
            if (i % step == 0) list.push_back(i);
    }
}

// The level table needs no rebuild here: it comes from the play orders in contentMaster, while
// this loads only the words and riddles of the new language.
void onLanguageChangeCategory(App& app) {
    app.options.currentCategory = app.language;
    content_lang::ensure(app, app.language);
}

void main(App& app) {
    if (app.mg) {
        // The bar sits in the layer tg, not inside mg, so removing mg alone would leave the old
        // bar on screen.
        if (app.mg->bar) app.mg->bar->removeSelf();
        app.mg->removeSelf();
    }
    app.mg = std::make_shared<MainGroup>();
    app.mg->name = "mg";
    app.sg->insert(app.mg);

    if (app.hooks.createTopBar) {
        if (auto bar = app.hooks.createTopBar()) {
            app.mg->bar = bar;
            app.tg->insert(bar);
            // Reads the scale that startMain puts into the options, which is one reason main runs
            // after that block.
            if (!app.isTall) bar->yScale = app.options.regularIphoneScale;
        }
    }
    if (app.hooks.createMainMenu) {
        if (auto menu = app.hooks.createMainMenu(false)) {
            app.mg->main = menu;
            app.mg->insert(menu);
        }
    }
    app.options.currentSlideType = "mainmenu";

    // Both the flag of this run and the stored one must be unset. The log-out hook is looked up
    // when the timer fires, so it may still be filled within that second.
    if (!app.options.firstFbMenuHasBeenShown && !app.db.isUnlocked("fbsplash_shown")) {
        app.time.performWithDelay(1000, [&app] {
            if (app.hooks.fbLogOut) app.hooks.fbLogOut("forcestart", true);
        });
        if (app.hooks.showFacebookStartMenu) app.hooks.showFacebookStartMenu(1000);
    }
}

void reCreateMainMenu(App& app) {
    // There is nothing to replace until main has run, for instance while the store is still
    // unreadable.
    if (!app.mg) return;
    if (app.mg->main) app.mg->main->removeSelf();
    // Cleared before the hook is asked, so a hook that returns nothing does not leave mg pointing
    // at a removed menu.
    app.mg->main.reset();
    if (app.hooks.createMainMenu) {
        if (auto menu = app.hooks.createMainMenu(true)) {
            app.mg->main = menu;
            app.mg->insert(menu);
        }
    }
}

void onSystemEvent(App& app, const engine::Event& event) {
    auto& o = app.options;
    if (event.type == "applicationSuspend") {
        // Whole seconds on the calendar clock: a suspend at 1000.7 and a resume at 1090.2 are
        // stored as 1000 and 1090, a pause of 90.
        o.suspendedTime = std::floor(app.epochNow());
        o.pushItWasSuspended = true;
    } else if (event.type == "applicationResume") {
        o.resumeTime = std::floor(app.epochNow());
        // A resume with no suspend before it in this run has nothing to measure: it counts
        // as short.
        if (o.suspendedTime) {
            o.wasSuspendedTime = *o.resumeTime - *o.suspendedTime;
            // The pause must be longer than the limit, not equal to it, and isSuspensionAds
            // switches the whole block off.
            if (o.wasSuspendedTime > o.neededSuspensionTime && !o.isSuspensionAds) {
                auto& h = app.hooks;
                if (h.displayPromo) h.displayPromo();
                if (h.showPromoAlert) h.showPromoAlert();
                app.time.performWithDelay(100, [&app] {
                    if (app.hooks.offerRating) app.hooks.offerRating(7);
                });
                // Later than the rating offer at 100 ms, so the flag is still up when that offer
                // runs.
                app.time.performWithDelay(2000, [&app] { app.options.pushItWasSuspended = false; });
                if (!app.inapp.unlocked && h.showInterstitialOnResume) h.showInterstitialOnResume();
            }
        }
    }
    // Runs for each system event that arrives here, not just for a resume.
    app.system.setBadge(0);
}

const char* launchImageFile(bool tall) {
    return tall ? "Default-568h@2x.png" : "Default.png";
}

// Lays the launch picture over the finished interface and fades it out. The touch plate in the
// same group keeps taps from the screens below until the group is removed, about 600 ms after the
// start: 100 of delay and 500 of fade.
static void launchImageFade(App& app) {
    auto group = engine::newGroup(&app.runtime.stage());
    group->name = "launchFade";
    const char* file = launchImageFile(app.isTall);
    if (auto img = app.runtime.newImage(group.get(), file, app.screenWidth, app.screenHeight)) {
        img->x = app.cx;
        img->y = app.cy;
        img->revealsBelow = true;
    }
    group->insert(createTouchCancelPlate(app));
    engine::WeakObject weak = group;
    Tween fade;
    fade.alpha = 0;
    fade.time = 500;
    fade.delay = 100;
    fade.onComplete = [weak] {
        // The weak reference lets the group go earlier by another route; the callback then does
        // nothing.
        if (auto g = weak.lock()) g->removeSelf();
    };
    app.time.to(group, fade);
}

void startMain(App& app) {
    auto& rt = app.runtime;
    app.launchArgs = app.system.launchArgs();
    app.system.setStatusBarVisible(false);
    // The screen stays on while the game runs.
    app.system.setIdleTimer(false);

    // Added to the stage first, so it lies behind the layers sg, pg and tg, which follow from back
    // to front.
    if (auto bg = rt.newImage(&rt.stage(), "images/bgr.png", engine::Runtime::kContentWidth,
                              engine::Runtime::kContentHeight)) {
        bg->x = engine::Runtime::kContentWidth / 2;
        bg->y = engine::Runtime::kContentHeight / 2;
    }
    app.sg = std::make_shared<ScreenLayer>();
    app.sg->name = "sg";
    rt.stage().insert(app.sg);
    app.pg = engine::newGroup(&rt.stage());
    app.pg->name = "pg";
    app.tg = engine::newGroup(&rt.stage());
    app.tg->name = "tg";

    k_includes::load(app);

    // Ads are off on an iPad under iOS only.
    app.inapp.unlocked = app.isIpad && !app.isAndroid;

    auto& o = app.options;
    o.letterKeyboardAmount = 14;
    // Only provisional if the store cannot be read yet; the storeReadable hook below reads it
    // again.
    o.coinsAmount = static_cast<int>(app.db.getCoins());
    o.adHeight = 50;
    o.regularIphoneScale = 1.1833333333333333;
    o.currentCategory = app.language;

    app.setLanguageChangeFunction("onLanguageChangeCategory", [&app] { onLanguageChangeCategory(app); });

    // Only the language in play; a test build's developer report checks every language's riddles.
    std::vector<std::string> languages = {app.language};
    if (!app.options.releaseBuild) languages = {"en", "da", "sv"};
    // The result is not checked: the start goes on with whatever could be read, and setupLevels
    // gives an empty list to a category that is missing.
    content_master::loadWithLanguages(app, languages);
    setupLevels(app);

    // The game's screens: slides and reward toast, top bar, main menu, win overlay.
    main_play::load(app);
    main_topbar::load(app);
    main_menu::load(app);
    main_win::load(app);
    main_bonus::load(app);
    // The friends' panel and the connect splash.
    main_friends::load(app);
    main_splash::load(app);

    // Depends on the unlocked flag set above, and on the modules having had their chance to fill
    // the hook.
    if (!app.inapp.unlocked && app.hooks.setupAds) app.hooks.setupAds();

    if (app.db.readable()) {
        main(app);
    } else {
        // No interface with made-up numbers: it is built once the store can be read (the
        // store's alert asks the player to make that so and try again).
        app.hooks.storeReadable = [&app] {
            app.options.coinsAmount = static_cast<int>(app.db.getCoins());
            main(app);
        };
    }

    if (app.db.isUnlocked("fb_loggedin") && !app.logged) {
        app.time.performWithDelay(1000, [&app] {
            if (app.hooks.fbLogin) app.hooks.fbLogin("restartlogin");
        });
    }
    if (!app.isSimulator) playFX(app, "correct_screen", 100);

    app.system.setBadge(0);
    app.listeners.push_back(rt.addEventListener("system", [&app](const engine::Event& e) {
        onSystemEvent(app, e);
        return false;
    }));

    // Must come after the interface is built, or the new screens would appear in front of the
    // picture.
    launchImageFade(app);

    // Added after the launch picture, so the caption shows above it from the start.
    if (!o.releaseBuild) {
        auto caption = rt.newText(&rt.stage(), "TEST VERSION", 0, 0, o.appFont, 48);
        caption->name = "testVersion";
        caption->color = engine::Color::rgb(255, 0, 0);
        caption->alpha = 0.4;
        caption->setReferencePoint(RefPoint::TopCenter);
        caption->x = app.cx;
        caption->y = 0;
    }
}

}  // namespace riddle
