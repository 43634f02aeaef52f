/*
 * Builds the main menu as one group and connects its buttons to the rest of the game.
 * createMainMenu ends the previous screen's package timers, picks the button list by the login
 * state, lays out the column, and adds the corner buttons and whatever extras the hooks supply.
 * The listeners hold the menu or button weakly. pressPlay sets buttonsPressed as the menu starts
 * to slide out; from then on the play, shop and rate buttons ignore touches and a late login
 * answer is dropped. A successful login leads to reCreateMainMenu, and load publishes the builder
 * as a hook.
 */
#include "game/main_menu.h"

#include <cmath>

#include "engine/runtime.h"
#include "framework/app.h"
#include "framework/k_general.h"
#include "framework/k_general_ui.h"
#include "framework/k_language.h"
#include "framework/k_sound.h"
#include "game/main.h"
#include "game/main_play.h"
#include "game/main_settings.h"
#include "game/main_slides.h"
#include "game/main_topbar.h"

namespace riddle {

using engine::Color;
using engine::ObjectPtr;
using engine::RefPoint;
using engine::TouchEvent;
using engine::TouchPhase;

namespace {

// The button column (with the corner buttons) is squeezed a little and moved up.
constexpr double kColumnYScale = 0.9;
constexpr double kColumnYOffset = 16;

// True only for an answer that says {success: true}; anything else (odd types included) is no.
bool succeeded(const nlohmann::json& result) {
    if (!result.is_object()) return false;
    auto it = result.find("success");
    // The type is tested before get<bool>(), which throws on a value of another type; so
    // {"success": 1} and {"success": "true"} both count as no.
    return it != result.end() && it->is_boolean() && it->get<bool>();
}

Color buttonColor(const std::string& type) {
    if (type == "play") return Color::rgb(15, 200, 70);
    if (type == "shop") return Color::rgb(250, 170, 20);
    if (type == "rate") return Color::rgb(0, 170, 240);
    return Color::rgb(59, 89, 152);
}

void pressPlay(App& app, MainMenu& menu) {
    if (app.hooks.showAds) app.hooks.showAds();
    playButtonSound(app);
    // The hint popper cancels itself while this still reads "mainmenu", so it has to change before
    // the question screen is built.
    app.options.currentSlideType = "quiz";
    if (!app.mg) return;
    ShowCategoryOptions opt;
    opt.category = app.options.currentCategory;
    auto cat = showCategory(app, opt);
    app.mg->cat = cat;
    app.mg->insert(cat);
    // Set only once there is a category screen to slide to. With no mg the function has already
    // returned, and the menu goes on answering touches.
    menu.buttonsPressed = true;
    animateSlides(app, menu.shared_from_this(), cat, "left");
}

std::shared_ptr<MenuButton> createBtn(App& app, MainMenu& menu, const std::string& type) {
    auto b = std::make_shared<MenuButton>();
    b->type = type;
    b->name = "menuButton_" + type;
    b->img = newImageOr(app, b.get(), "images/main_btn_" + type + ".png", 234, 70, buttonColor(type));

    b->theTxt = makeUppercase(app.lang.get("main_btn_" + type));
    b->tg = engine::newGroup(b.get());
    auto caption =
        newShadowText(app, b->tg.get(), b->theTxt, app.options.headlineFont, 36, engine::kWhite, 0.2, 2, 4);
    scaleToBox(caption.get(), 140);
    caption->setReferencePoint(RefPoint::CenterRight);
    // The caption ends at 117 - 10 = 107 and is fitted to a width of 140, so it reaches left to
    // about -33. That leaves room for the play button's level badge, 80 wide around -80, which
    // ends at -40.
    caption->x = 234.0 / 2 - 10;
    caption->y = 0;

    if (type == "play") {
        b->lvl = engine::newGroup(b.get());
        b->lvl->name = "levelBadge";
        b->lvl->x = -80;
        b->lvl->y = -4;
        newImageOr(app, b->lvl.get(), "images/menu_icon_currentlevel.png", 80, 80, Color::rgb(250, 210, 40));
        newShadowText(app, b->lvl.get(), makeUppercase(app.lang.get("level")), app.options.headlineFont, 12,
                      engine::kWhite, 0.2, 1, 1)
            ->y = -14;
        const long long number = app.db.getScore(app.options.currentCategory);
        auto num = newShadowText(app, b->lvl.get(), std::to_string(number), app.options.headlineFont, 28,
                                 engine::kWhite, 0.5, 1, 2);
        num->name = "theLevel";
        num->y = 6;
        b->theLevel = num->txt;
    }

    auto wmenu = engine::weakSelf(&menu);
    std::weak_ptr<MenuButton> wb = b;
    b->addTouchListener([&app, wmenu, wb](const TouchEvent& e) {
        auto m = wmenu.lock();
        auto btn = wb.lock();
        if (!m || !btn || !m->exists() || m->buttonsPressed) return true;
        // createMainMenu positions the button only after createBtn has returned, so the rest
        // position is read at the first touch. It is kept from then on; reading it again from a
        // lowered button would make it creep downwards.
        if (!btn->restY) btn->restY = btn->y;
        if (e.phase == TouchPhase::Began) {
            btn->y = *btn->restY + 4;
            return true;
        }
        btn->y = *btn->restY;
        if (e.phase != TouchPhase::Ended) return true;
        if (btn->type == "play") {
            pressPlay(app, *m);
        } else if (btn->type == "shop") {
            if (app.hooks.showBuyMenu) app.hooks.showBuyMenu("mainmenubutton");
        } else if (btn->type == "rate") {
            if (app.hooks.rateTheApp) app.hooks.rateTheApp("mainmenu");
            app.db.unlock("ratemainmenu");
            // The button turns transparent but keeps its place, so the rest of the column does not
            // move.
            btn->alpha = 0;
        }
        return true;
    });
    return b;
}

ObjectPtr createSocialButton(App& app, MainMenu& menu) {
    auto wmenu = engine::weakSelf(&menu);
    auto b = createFacebookButton(app, makeUppercase(app.lang.get("fb_connect_mainscreen")), [&app, wmenu] {
        if (!app.hooks.fbLoginWithListener) return;
        app.hooks.fbLoginWithListener("mainmenu", [&app, wmenu](const nlohmann::json& result) {
            // A login answered after the player left this menu rebuilds nothing.
            auto m = wmenu.lock();
            if (!m || !m->exists() || m->buttonsPressed) return;
            // The new menu picks its button list again, and leaves the connect button out if the
            // login state has been recorded by then.
            if (succeeded(result)) reCreateMainMenu(app);
        });
    });
    b->name = "menuButton_facebook";
    b->xScale = 0.93;
    return b;
}

// The carousel's strip would lie over the more-apps button in the bottom-left corner: the
// carousel keeps its own layout, scaled down about the top of its plate so that it starts
// right of the button.
void besideMoreAppsButton(App& app, engine::DisplayObject& carousel) {
    constexpr double kPlateTop = 380, kButtonWidth = 70, kGap = 4, kMargin = 5;
    const double buttonRight = 2 + kButtonWidth * (app.isIpad && !app.isAndroid ? 0.5 : 1);
    const double left = buttonRight + kGap + kMargin;  // the plate reaches 5 points left of the strip
    const double width = app.sw - 2 * kMargin;
    // Example for a 70-wide button and sw = 320: the button ends at 72, left is 72 + 4 + 5 = 81,
    // and s = (315 - 81) / 310, about 0.755. The right edge of the strip stays at 315.
    const double s = (app.sw - kMargin - left) / width;
    carousel.xScale = carousel.yScale = s;
    carousel.x = left;
    // Scaling pulls everything towards y = 0, so the shift gives back what the plate's top lost:
    // 380 * s + 380 * (1 - s) = 380, for any s.
    carousel.y = kPlateTop * (1 - s);
}

}  // namespace

std::shared_ptr<MainMenu> createMainMenu(App& app, bool recreate) {
    auto& o = app.options;
    // Ends timers of the screen before, such as the hint popper, which is started as a package
    // timer.
    app.runtime.timers().cancelPackage();
    if (!recreate)
        if (auto* bar = topBar(app)) bar->setMode("mainmenu");
    o.shouldNotShowAdsOnLoad = true;
    if (app.hooks.hideAds) app.hooks.hideAds();

    auto menu = std::make_shared<MainMenu>();
    menu->name = "mainMenu";
    // The stored flag counts as well, so a player who has connected before gets no connect button
    // even while app.logged is false.
    const bool logged = app.logged || app.db.isUnlocked("fb_loggedin");
    if (logged) {
        menu->buttonArray = {"play", "shop", "rate"};
        menu->buttonUpY = 120;
    } else {
        menu->buttonArray = {"play", "facebook", "shop", "rate"};
        // One more button than in the other list, so the column starts 30 points higher.
        menu->buttonUpY = 90;
    }

    menu->sw = engine::newGroup(menu.get());
    menu->sw->name = "buttonColumn";
    int i = 0;
    for (const auto& type : menu->buttonArray) {
        ++i;
        ObjectPtr btn =
            type == "facebook" ? createSocialButton(app, *menu) : ObjectPtr(createBtn(app, *menu, type));
        const double h = btn->contentHeight();
        const double gap = type == "facebook" ? 11 : 6;
        btn->x = app.cx;
        // Each place comes from the button's own height times its index, counted from 1, and not
        // from the button above; changing one button's height moves that button alone. In the
        // three-button list a 70-high shop button is second and lands at 120 + 76 * 2 - 31 = 241.
        btn->y = menu->buttonUpY + (h + gap) * i - 31 - (type == "play" ? 6 : 0);
        menu->sw->insert(btn);
        menu->btns.push_back(btn);
    }

    // The corner buttons stand just below the top bar on screen: they share the column's
    // vertical scale and offset, so their place in the column is worked back from that.
    const double cornerY = (app.isIpad ? 74 : (app.isTall ? 64 : 72) + kColumnYOffset) / kColumnYScale;
    LanguageButtonOptions lo;
    lo.flagsonrow = 4;
    lo.xWidth = lo.yHeight = 50;
    lo.ipadScale = 1;
    lo.useCorner = true;
    // On a tall phone this is (64 + 16) / 0.9, about 88.9, which the column's scale and offset
    // bring back to 64 on screen. The iPad value leaves the offset out, so its 74 ends up at 58.
    lo.yPos = cornerY;
    lo.func = [&app] { main(app); };
    menu->languageBtn = createLanguageButton(app, lo);
    menu->sw->insert(menu->languageBtn);

    menu->settingsBtn = engine::newGroup(menu->sw.get());
    menu->settingsBtn->name = "settingsButton";
    {
        ObjectPtr img = app.runtime.newImage(menu->settingsBtn.get(), "images/corner_settings.png", 50, 50);
        if (!img) {
            auto r = engine::newRoundedRect(menu->settingsBtn.get(), 0, 0, 50, 50, 10);
            r->fill = Color::rgb(90, 90, 90);
            auto t = app.runtime.newText(menu->settingsBtn.get(), "@", 0, 0, app.options.headlineFont, 26);
            t->color = engine::kWhite;
        }
        // Set after the picture or its substitute is in the group, because the corner is taken
        // from the group's content.
        menu->settingsBtn->setReferencePoint(RefPoint::TopLeft);
        menu->settingsBtn->x = 0;
        menu->settingsBtn->y = cornerY - 2;
        std::weak_ptr<engine::Group> ws = menu->settingsBtn;
        // The listener keeps this fixed copy, so code that moves the button later must also
        // replace the listener, or the next touch puts it back here.
        const double rest = cornerY - 2;
        menu->settingsBtn->addTouchListener([&app, ws, rest](const TouchEvent& e) {
            auto s = ws.lock();
            if (!s || !s->exists()) return true;
            if (e.phase == TouchPhase::Began) {
                s->y = rest + 2;
            } else {
                s->y = rest;
                if (e.phase == TouchPhase::Ended) createSettingsMenu(app);
            }
            return true;
        });
    }

    // Applies to everything inserted above, corner buttons included: a button at 241 shows at 241
    // * 0.9 - 16, about 201. Widths stay as they are.
    menu->sw->yScale = kColumnYScale;
    menu->sw->y = -kColumnYOffset;

    if (app.hooks.createMoreAppsButton) {
        if (auto more = app.hooks.createMoreAppsButton()) {
            menu->insert(more);
            more->setReferencePoint(RefPoint::BottomLeft);
            more->x = 2;
            // Sits on the screen's bottom edge, or above the banner's height while ads are on.
            more->y = app.screenHeight - (app.inapp.unlocked ? 0 : o.adHeight);
            more->alpha = 0;
            engine::Tween in;
            in.alpha = 1;
            in.delay = 600;
            in.time = 300;
            app.time.to(more, in);
            menu->moreBtn = more;
        }
    }
    if (app.hooks.createCarousel) {
        if (auto carousel = app.hooks.createCarousel()) {
            menu->insert(carousel);
            menu->moreCarousel = carousel;
            // The button has to be created before the carousel, since its presence decides whether
            // the carousel is scaled down or keeps its full width.
            if (menu->moreBtn) besideMoreAppsButton(app, *carousel);
        }
    }
    return menu;
}

namespace main_menu {

void load(App& app) {
    // The hook's flag is passed on as recreate, so true leaves the top bar's mode alone.
    app.hooks.createMainMenu = [&app](bool rebuild) -> ObjectPtr { return createMainMenu(app, rebuild); };
}

}  // namespace main_menu

}  // namespace riddle
