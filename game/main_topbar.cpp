/*
 * Builds the top bar and its hanging rank bar, and turns a stored riddle number into rank, level
 * and progress. `build` creates the parts once, and after that the hooks set in `load` drive the
 * live bar. `rankValuesFor` is pure arithmetic; `getRankValues` copies its result into
 * `app.options`, and the texts, the fill and the status box read it from there, so it has to run
 * before they are rebuilt. Timers, tweens and touch listeners outlive single calls, so they hold
 * weak references and check them before acting.
 */
#include "game/main_topbar.h"

#include <cmath>

#include "engine/runtime.h"
#include "framework/app.h"
#include "framework/k_general.h"
#include "framework/k_general_ui.h"
#include "framework/k_sound.h"
#include "framework/property.h"
#include "game/main_slides.h"
#include "game/main_sparkles.h"

namespace riddle {

using engine::alive;
using engine::Color;
using engine::Group;
using engine::ObjectPtr;
using engine::RefPoint;
using engine::TouchEvent;
using engine::TouchPhase;
using engine::Tween;
using engine::weakSelf;

namespace {

constexpr Color kIconPressed = Color::rgb(222, 222, 222);

// Back icon: light grey and 2 points down while pressed.
std::shared_ptr<Group> newBackIcon(App& app, TopBar& owner, const std::weak_ptr<TopBar>& self) {
    auto icon = engine::newGroup(&owner);
    icon->name = "backIcon";
    {
        // Three tries: the back image, a general plate image, then a drawn rounded rectangle with
        // a "<". The arrow glyph is added only in the last case.
        auto img = app.runtime.newImage(icon.get(), "images/icon_back.png", 50, 36);
        if (!img) img = app.runtime.newImage(icon.get(), "images/icon_plate.png", 50, 36);
        if (!img) {
            auto r = engine::newRoundedRect(icon.get(), 0, 0, 50, 36, 8);
            r->fill = Color::rgb(250, 250, 250);
            auto arrow = app.runtime.newText(icon.get(), "<", 0, 0, app.options.headlineFont, 24);
            arrow->color = Color::rgb(40, 120, 200);
        }
    }
    icon->x = 32;
    icon->y = 25;
    icon->alpha = 0;
    icon->addTouchListener([&app, self](const TouchEvent& e) {
        // The listener is stored inside the bar it refers to, so it keeps only a weak reference; a
        // strong one would keep the bar alive for good.
        auto bar = alive(self);
        if (!bar) return true;
        auto& back = *bar->backIcon;
        auto paint = [&back](Color c) {
            // The icon may be one image or a rectangle with a text, so the tint goes to every
            // object below it and not to a known child.
            engine::walk(back, [c](engine::DisplayObject& o, int) { o.tint = c; });
        };
        if (e.phase == TouchPhase::Began) {
            paint(kIconPressed);
            back.y = 27;
        } else {
            // Every phase except Began puts the icon back, so a cancelled touch cannot leave it
            // grey and low. Only Ended goes back a screen.
            paint(engine::kWhite);
            back.y = 25;
            if (e.phase == TouchPhase::Ended) {
                playButtonSound(app);
                bar->goBack();
            }
        }
        return true;
    });
    return icon;
}

// The coin counter at the right; a tap opens the coins offer.
std::shared_ptr<CoinGroup> newCoinCounter(App& app, TopBar& bar) {
    auto coins = std::make_shared<CoinGroup>();
    coins->name = "coinGroup";
    bar.insert(coins);
    coins->plate = newImageOr(app, coins.get(), "images/bar_coinplate.png", 50, 32, Color::rgb(20, 70, 130));
    coins->icon =
        newImageOr(app, coins.get(), "images/bar_icon_hint.png", 20, 20, Color::rgb(250, 200, 40), -20, 0);
    // `setCoins` puts each new amount into this group, so the amount can be replaced without
    // touching the plate or the icon.
    coins->popG = engine::newGroup(coins.get());
    coins->x = app.screenWidth - 32;
    coins->y = 25;
    coins->addTouchListener([&app](const TouchEvent& e) {
        if (e.phase == TouchPhase::Ended) {
            playButtonSound(app);
            if (app.hooks.showCoinsAlert) app.hooks.showCoinsAlert("barbutton");
        }
        return true;
    });
    return coins;
}

// Close and trophy icons share the left slot; only the one that shows takes touches.
std::shared_ptr<Group> newLeftIcon(App& app, TopBar& bar, const char* file, const char* nm, Color fallback,
                                   const char* glyph, std::function<void()> action) {
    auto g = engine::newGroup(&bar);
    g->name = nm;
    if (!app.runtime.newImage(g.get(), file, 36, 36)) {
        auto c = engine::newCircle(g.get(), 0, 0, 18);
        c->fill = fallback;
        auto t = app.runtime.newText(g.get(), glyph, 0, 0, app.options.headlineFont, 22);
        t->color = engine::kWhite;
    }
    g->x = 30;
    g->y = 25;
    // The listener belongs to the icon itself, so it captures a weak reference; a strong one would
    // be a cycle. The locked pointer then keeps the icon alive while `action` runs, even if the
    // action removes it from the screen.
    engine::WeakObject wg = g;
    g->addTouchListener([&app, wg, action](const TouchEvent& e) {
        auto icon = wg.lock();
        if (!icon || !icon->exists()) return true;
        if (e.phase == TouchPhase::Began) {
            icon->y = 27;
        } else {
            icon->y = 25;
            if (e.phase == TouchPhase::Ended) {
                playButtonSound(app);
                action();
            }
        }
        return true;
    });
    return g;
}

// The close icon closes the coins offer or the open panel.
void closeOpenPanels(App& app) {
    // The two checks are independent, so both panels close when both flags are set. A flag alone
    // is not enough: the weak reference may have expired, the object may not be a `ModalPanel`, or
    // it may have no `close` function.
    auto& o = app.options;
    if (o.coinsAlertShown)
        if (auto p = std::dynamic_pointer_cast<ModalPanel>(o.coinsAlert.lock()); p && p->exists() && p->close)
            p->close();
    if (o.infoShown)
        if (auto p = std::dynamic_pointer_cast<ModalPanel>(o.infoGroup.lock()); p && p->exists() && p->close)
            p->close();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Rank rule

RankValues rankValuesFor(const std::vector<int>& thresholds, int riddleNumber, int totalObjects) {
    // With thresholds {1, 10, 25}, riddle 12 and 50 riddles in all, the rank is 1 and its base is
    // 10. That makes level 12 - 10 + 1 = 3 of 25 - 10 = 15, with 13 levels still needed (12 + 13 =
    // 25) and a bar at floor(300 / 15) = 20 percent.
    RankValues v;
    v.totalObjectsNo = totalObjects;
    v.currentObjectNo = riddleNumber < 1 ? 1 : riddleNumber;
    // Past the last riddle (a completed category) the bar shows the last one, not one beyond.
    if (totalObjects > 0 && v.currentObjectNo > totalObjects) v.currentObjectNo = totalObjects;
    const int n = v.currentObjectNo;
    // Without thresholds the whole category counts as one rank: riddle 5 of 20 is level 5 of 20,
    // with 15 needed and the bar at 25 percent. `currentRank` keeps its default, and an empty
    // category shows a full bar instead of dividing by zero.
    if (thresholds.empty()) {
        v.currentLevel = n;
        v.nextObjectNoNeeded = totalObjects;
        v.totalLevels = v.nextLevelNeeded = totalObjects;
        v.levelsNeeded = totalObjects - n;
        v.rankBarScale = totalObjects > 0 ? std::floor(100.0 * n / totalObjects) : 100;
        return v;
    }
    const int last = static_cast<int>(thresholds.size()) - 1;
    int rank = 0;
    // The loop stops at the first threshold above `n`, so the thresholds must be in ascending
    // order. A riddle exactly on a threshold already belongs to the new rank.
    for (int i = 1; i <= last; ++i) {
        if (thresholds[i] > n) break;
        rank = i;
    }
    v.currentRank = rank;
    const int base = rank == 0 ? thresholds[0] : thresholds[rank];
    v.currentLevel = n - base + 1;
    // The last rank has no next threshold, so it runs up to the number of riddles in the category.
    const int next = rank < last ? thresholds[rank + 1] : totalObjects;
    v.nextObjectNoNeeded = next;
    v.totalLevels = v.nextLevelNeeded = next - base;
    v.levelsNeeded = v.totalLevels - v.currentLevel + 1;
    // With a last threshold of 25 and 50 riddles, riddle 50 is level 26 of 25 and needs 0 more, so
    // it lands here. Riddle 49 is level 25 of 25, still needs 1, and takes the normal path.
    // Returning here also keeps a `totalLevels` of zero out of the division below.
    if (v.levelsNeeded < 1) {
        // Past the last threshold with no riddles left beyond it: the final rank is full and
        // nothing more can be reached, so no riddle may count as a rank-up.
        v.nextObjectNoNeeded = n;
        v.totalLevels = v.nextLevelNeeded = v.currentLevel;
        v.levelsNeeded = 0;
        v.rankBarScale = 100;
        return v;
    }
    v.rankBarScale = std::floor(100.0 * v.currentLevel / v.totalLevels);
    return v;
}

// A category missing from `contentMaster` counts as having no riddles.
void getRankValues(App& app) {
    auto& o = app.options;
    int total = 0;
    if (auto it = app.contentMaster.find(o.currentCategory); it != app.contentMaster.end())
        total = static_cast<int>(it->second.size());
    const int n = static_cast<int>(app.db.getScore(o.currentCategory));
    // The cast assigns only the `RankValues` base of the options, so all other settings keep their
    // values.
    static_cast<RankValues&>(o) = rankValuesFor(o.rankLevels, n, total);
}

// ---------------------------------------------------------------------------------------------
// Building

std::shared_ptr<TopBar> createTopBar(App& app) {
    // `build` is separate from the constructor because it takes a weak reference to the bar, which
    // exists only once a shared pointer owns the object.
    auto bar = std::make_shared<TopBar>(app);
    bar->name = "topBar";
    bar->build();
    return bar;
}

// The 88 is the rank bar's shown position of 44 plus its plate's height of 44. A tall screen gives
// 90; a vertical scale of 0.9 gives 88 * 0.9 + 2 = 81.2.
double rankBarBottom(const App& app) {
    // 88 points down before the bar's own vertical scale on screens that are not tall.
    return 88 * (app.isTall ? 1 : app.options.regularIphoneScale) + 2;
}

// Returns null while there is no interface, no bar or only a removed one, and also when the object
// is not a `TopBar`. The pointer owns nothing, so use it at once and don't store it.
TopBar* topBar(App& app) {
    if (!app.mg || !app.mg->bar || !app.mg->bar->exists()) return nullptr;
    return dynamic_cast<TopBar*>(app.mg->bar.get());
}

// The order of creation is the drawing order. The rank bar's group goes in first, so the bar's
// plate covers it and the rank bar can slide out from beneath.
void TopBar::build() {
    App& app = app_;
    auto self = weakSelf(this);

    rankbarG = engine::newGroup(this);
    rankbarG->name = "rankbarG";

    barImg = newImageOr(app, this, "images/bar_plate.png", app.screenWidth, 60, Color::rgb(40, 120, 200),
                        app.cx, 30);
    barImg->name = "barPlate";

    // Touches on the bar never reach the screen beneath.
    auto plate = engine::newRect(this, app.cx, 25, app.screenWidth, 50);
    plate->name = "barTouchPlate";
    // The plate is fully transparent, so it has to be marked hit-testable to go on receiving
    // touches.
    plate->alpha = 0;
    plate->isHitTestable = true;
    plate->addTouchListener([](const TouchEvent&) { return true; });
    touchPlate = plate;

    createLogo();

    backIcon = newBackIcon(app, *this, self);
    coinGroup = newCoinCounter(app, *this);
    coinTextY = 24;
    if (!app.isTall) coinTextY = 28;
    if (app.isTall) coinTextY = 24;
    if (app.isIpad) coinTextY = 31;
    if (app.isAndroid) coinTextY = 25;

    cb = newLeftIcon(app, *this, "images/bar_icon_close.png", "closeIcon", Color::rgb(220, 60, 40), "x",
                     [&app] { closeOpenPanels(app); });
    cb->alpha = 0;
    ib = newLeftIcon(app, *this, "images/bar_icon_trophy.png", "trophyIcon", Color::rgb(240, 170, 20), "*",
                     [&app] {
                         if (app.hooks.getUsersFriendsList) app.hooks.getUsersFriendsList("bar");
                     });

    // The rank values must be in the options before `createRankBar`, whose texts and fill read
    // them. `setMode` comes last because it moves the rank bar and switches icons that must exist
    // by then.
    getRankValues(app);
    createRankBar();
    setCoins();
    setMode("mainmenu");

    // These callbacks are stored outside the bar and can outlive it, so they look the bar up
    // weakly and do nothing once it is gone.
    app.options.setCoins = [self] {
        if (auto bar = alive(self)) bar->setCoins();
    };
    app.setLanguageChangeFunction("logo", [self] {
        if (auto bar = alive(self)) bar->createLogo();
    });
}

// Runs at build time and again on a language change, so it first removes the old logo. It tries
// the current language's image, then the English one, then draws the translated title as text.
void TopBar::createLogo() {
    App& app = app_;
    if (logo) logo->removeSelf();
    ObjectPtr img =
        app.runtime.newImage(nullptr, "images/bar_logo_" + app.language + ".png", app.screenWidth, 60);
    if (!img) img = app.runtime.newImage(nullptr, "images/bar_logo_en.png", app.screenWidth, 60);
    if (!img) {
        auto g = engine::newGroup();
        newShadowText(app, g.get(), app.lang.get("title"), app.options.headlineFont, 28, engine::kWhite, 0.3,
                      1, 2);
        img = g;
    }
    img->name = "logo";
    img->x = app.cx;
    img->y = 30;
    // Above the touch plate, below the icons.
    const std::size_t at = touchPlate ? indexOf(touchPlate.get()) + 1 : numChildren();
    insert(at, img);
    logo = img;
}

// ---------------------------------------------------------------------------------------------
// Rank bar

std::shared_ptr<Group> TopBar::createBarText(const std::string& text, double size) {
    // The shadowed text is child 0 of an outer group. Callers narrow the child and place the outer
    // group, so effects that scale the outer group leave the narrowing alone.
    App& app = app_;
    auto outer = engine::newGroup();
    newShadowText(app, outer.get(), makeUppercase(text), app.options.headlineFont, size, engine::kWhite, 0.4,
                  1, 2);
    return outer;
}

// The three text builders work alike: remove the old text, build one from the current options,
// insert it and pop it. They change nothing in the options, so they can be repeated at will.
void TopBar::createLvlTxt() {
    App& app = app_;
    if (rb->lvltxt) rb->lvltxt->removeSelf();
    auto t = createBarText(app.lang.get("bar_level") + "  " + std::to_string(app.options.currentLevel), 14);
    t->name = "lvltxt";
    t->x = 0;
    t->y = 26;
    rb->insert(t);
    rb->lvltxt = t;
    popEffect(app, t);
}

void TopBar::createRankTxt() {
    App& app = app_;
    if (rb->ranktxt) rb->ranktxt->removeSelf();
    auto t = createBarText(app.lang.get("bar_rank_" + std::to_string(app.options.currentRank)), 18);
    t->name = "ranktxt";
    scaleToBox(t->child(0).get(), 72);
    // With its reference point on the left, the name starts at -134 whatever its length. The icon,
    // 20 wide and centred at -146, ends at -136, which leaves 2 points between them.
    t->setReferencePoint(RefPoint::CenterLeft);
    t->x = -134;
    t->y = 30;
    rb->insert(t);
    rb->ranktxt = t;
    popEffect(app, t);
}

void TopBar::createLvlNoTxt() {
    App& app = app_;
    if (rb->lvlNoTxt) rb->lvlNoTxt->removeSelf();
    auto t =
        createBarText(app.lang.get("bar_number") + "  " + std::to_string(app.options.currentObjectNo), 18);
    t->name = "lvlNoTxt";
    scaleToBox(t->child(0).get(), 72);
    // Mirror image of the rank name: the text ends at 134 and grows to the left, away from the
    // icon at 146.
    t->setReferencePoint(RefPoint::CenterRight);
    t->x = 134;
    t->y = 30;
    rb->insert(t);
    rb->lvlNoTxt = t;
    popEffect(app, t);
}

void TopBar::createRankBar() {
    App& app = app_;
    rb = std::make_shared<RankBar>();
    rb->name = "rankBar";
    rankbarG->insert(rb);
    rb->x = app.cx;
    // Starts transparent and at its hidden height; `showRankBar` brings it out when the mode
    // becomes "quiz".
    rb->y = rb->hiddenY;
    rb->alpha = 0;
    rb->plate = newImageOr(app, rb.get(), "images/rank_plate.png", app.screenWidth, 44,
                           Color::rgb(20, 70, 130), 0, 22);
    rb->rankIcon =
        newImageOr(app, rb.get(), "images/rank_rankicon.png", 20, 20, Color::rgb(250, 200, 40), -146, 30);
    rb->lvlIcon =
        newImageOr(app, rb.get(), "images/rank_lvlicon.png", 20, 20, Color::rgb(250, 200, 40), 146, 30);

    auto pb = std::make_shared<ProgressBar>();
    pb->name = "progressBar";
    rb->insert(pb);
    rb->bar = pb;
    pb->y = 26;
    pb->plate = newImageOr(app, pb.get(), "images/rank_barplate.png", 112, 22, Color::rgb(10, 40, 80));
    pb->bar = engine::newGroup(pb.get());
    pb->fill = newImageOr(app, pb->bar.get(), "images/rank_bar.png", 90, 16, Color::rgb(120, 220, 60));
    // The reference point on the left edge makes `xScale` grow the fill to the right from a fixed
    // start.
    pb->fill->setReferencePoint(RefPoint::CenterLeft);
    pb->fill->x = pb->fillLeft;
    pb->fill->xScale = 0.01;
    pb->leftend = newImageOr(app, pb->bar.get(), "images/rank_barend.png", 8, 16, Color::rgb(120, 220, 60),
                             pb->fillLeft - 4, 0);
    pb->rightend = newImageOr(app, pb->bar.get(), "images/rank_barend.png", 8, 16, Color::rgb(120, 220, 60),
                              pb->fillLeft + 4, 0);
    // Both ends use the same image, so the right one is mirrored. `scaleBar` later moves it along
    // with the fill, while the left one stays put.
    pb->rightend->xScale = -1;
    pb->bar->alpha = 0;

    createRankTxt();
    createLvlTxt();
    createLvlNoTxt();

    // The status box's touch area over the middle of the bar.
    auto area = engine::newRect(rb.get(), 0, 30, 120, 28);
    area->name = "statusArea";
    // Transparent but hit-testable, like the bar's touch plate. It toggles the status box: the box
    // stays marked as shown until its fade ends, so a tap during the fade changes nothing.
    area->alpha = 0;
    area->isHitTestable = true;
    auto self = weakSelf(this);
    area->addTouchListener([self](const TouchEvent& e) {
        auto bar = alive(self);
        if (!bar) return true;
        if (e.phase == TouchPhase::Ended) {
            if (bar->rb->statusIsShown)
                bar->hideStatusBox(200);
            else
                bar->showStatusBox();
        }
        return true;
    });
    rb->lvlListenerPlate = area;

    scaleBar(app.options.rankBarScale);
}

// The fill and its right cap are separate objects and need matching targets. At 50 percent the
// fill scales to 0.5 and ends at -45 + 45 = 0, and the cap, 8 wide, is centred at 4 to join on
// there. Below 1 percent the whole fill fades out, since its scale stops at 0.01 and the caps
// would still show.
void TopBar::scaleBar(double percent) {
    App& app = app_;
    auto& pb = *rb->bar;
    const double s = std::max(percent, 0.0) / 100.0;
    Tween fill;
    fill.xScale = std::max(s, 0.01);
    fill.easing = app.easing.inOutQuad;
    app.time.to(pb.fill, fill);
    Tween cap;
    cap.x = pb.fillLeft + pb.fillWidth * s + 4;
    cap.easing = app.easing.inOutQuad;
    app.time.to(pb.rightend, cap);
    Tween fade;
    fade.alpha = percent < 1 ? 0 : 1;
    fade.easing = app.easing.inOutQuad;
    app.time.to(pb.bar, fade);
}

// The values are computed at once, but the parts follow one by one: rank name, fill, level, then
// riddle number. Each step reads the options when its timer fires, so it shows the values of that
// moment.
void TopBar::updateRankBar() {
    App& app = app_;
    getRankValues(app);
    auto self = weakSelf(this);
    auto later = [&](int slot, double ms, void (*fn)(TopBar&)) {
        // Each step has its own slot, and a new call cancels the timer still waiting there. Two
        // quick updates therefore rebuild each part once, not twice.
        app.runtime.timers().cancel(refreshTimers[slot]);
        refreshTimers[slot] = app.time.performWithDelay(
            ms,
            [self, fn] {
                if (auto bar = alive(self)) fn(*bar);
            },
            1, weak());
    };
    later(0, 200, [](TopBar& b) { b.createRankTxt(); });
    later(1, 400, [](TopBar& b) { b.scaleBar(b.app_.options.rankBarScale); });
    later(2, 600, [](TopBar& b) { b.createLvlTxt(); });
    later(3, 800, [](TopBar& b) { b.createLvlNoTxt(); });
    if (rb->sparks) rb->sparks->removeSelf();
    SparkleSwipeOptions swipe;
    // Wider than the screen: at a width of 320 the swipe covers 448 points.
    swipe.w = 1.4 * app.screenWidth;
    swipe.h = 20;
    swipe.sparklew = 100;
    swipe.amount = 20;
    swipe.time = 120;
    swipe.anitime = 1200;
    auto sparks = createSparkleSwipe(app, swipe);
    sparks->name = "rankSparks";
    sparks->y = rb->plate->y - 4;  // 4 points above the plate's middle
    rb->insert(sparks);
    rb->sparks = sparks;
}

void TopBar::showRankBar() {
    App& app = app_;
    // A hide still in progress would go on pulling the bar up and fading it, so both running
    // tweens are stopped first. Showing needs two tweens, as the fade takes 40 ms and the bouncing
    // slide 400 ms.
    app.runtime.transitions().cancel(rankTransition);
    app.runtime.transitions().cancel(rankFade);
    Tween fade;
    fade.alpha = 1;
    fade.time = 40;
    rankFade = app.time.to(rb, fade);
    Tween slide;
    slide.y = rb->shownY;
    slide.time = 400;
    slide.easing = app.easing.outBounce;
    rankTransition = app.time.to(rb, slide);
}

void TopBar::hideRankBar() {
    App& app = app_;
    app.runtime.transitions().cancel(rankTransition);
    app.runtime.transitions().cancel(rankFade);
    // Hiding fades and moves in a single tween, kept in `rankTransition`, so no separate fade is
    // left to remember.
    rankFade = 0;
    Tween t;
    t.alpha = 0;
    t.y = rb->hiddenY;
    t.time = 400;
    t.easing = app.easing.inOutQuad;
    rankTransition = app.time.to(rb, t);
}

void TopBar::showStatusBox() {
    App& app = app_;
    if (rb->statusIsShown) return;
    const auto& o = app.options;
    std::string text = app.lang.get("bar_status");
    // Each placeholder ends in its own X, so XLEVELX does not match inside XLEVELSTOTALX and the
    // replacements don't depend on their order.
    text = replaceAll(text, "XQUESTIONSX", std::to_string(o.currentObjectNo));
    text = replaceAll(text, "XQUESTIONSTOTALX", std::to_string(o.totalObjectsNo));
    text = replaceAll(text, "XRANKX", app.lang.get("bar_rank_" + std::to_string(o.currentRank)));
    text = replaceAll(text, "XLEVELX", std::to_string(o.currentLevel));
    text = replaceAll(text, "XLEVELSTOTALX", std::to_string(o.totalLevels));
    text = replaceAll(text, "XLEVELSLEFTX", std::to_string(o.levelsNeeded));

    auto box = std::make_shared<StatusBox>();
    box->name = "statusBox";
    WrapOptions wrap;
    wrap.font = o.appFont;
    wrap.size = 18;
    wrap.maxWidth = 300;
    wrap.lineHeight = 21;
    wrap.color = engine::kBlack;
    // The same text is laid out twice with equal wrap settings apart from the colour, so both
    // copies break at the same words and the black one works as a shadow.
    auto shadow = autoWrappedText(app, text, wrap);
    wrap.color = engine::kWhite;
    auto front = autoWrappedText(app, text, wrap);
    const double textH = front ? front->contentHeight() : 0;
    const double h = textH + 20;
    // Its top edge lies 12 points above the plate's lower edge.
    const double top = 44 - 12;
    // Text 42 points high gives a box of 62 from 32 to 94, centred at 63. The 4 extra points of
    // width push the side borders off the screen.
    auto rect = engine::newRect(box.get(), 0, top + h / 2, app.screenWidth + 4, h);
    rect->fill = Color::rgb(0, 0, 0, 160);
    rect->strokeColor = Color::rgb(255, 255, 255, 160);
    rect->strokeWidth = 1;
    if (shadow) {
        shadow->alpha = 0.6;
        shadow->x = 1;
        shadow->y = top + h / 2 + 2;
        box->insert(shadow);
    }
    if (front) {
        front->x = 0;
        front->y = top + h / 2;
        box->insert(front);
    }
    rb->insert(box);
    rb->status = box;
    rb->statusIsShown = true;
    animateAlpha(app, box, 600);

    auto self = weakSelf(this);
    engine::WeakObject wbox = box;
    box->hideTimer = app.time.performWithDelay(
        5000,
        [self, wbox] {
            auto bar = alive(self);
            // The box is compared with the bar's current one, so a late timer cannot close a newer
            // box.
            if (bar && bar->rb->status && bar->rb->status.get() == wbox.lock().get()) bar->hideStatusBox(600);
        },
        1, box->weak());
    box->addTouchListener([self](const TouchEvent& e) {
        auto bar = alive(self);
        if (bar && e.phase == TouchPhase::Ended) bar->hideStatusBox(200);
        return true;
    });
}

void TopBar::hideStatusBox(double time) {
    App& app = app_;
    auto box = rb->status;
    if (!box || box->hiding) return;
    // Marks the fade as running, so a second tap or the timer cannot start another one.
    // `statusIsShown` stays true until the fade ends, which keeps a new box from opening over the
    // old one.
    box->hiding = true;
    app.runtime.timers().cancel(box->hideTimer);
    auto self = weakSelf(this);
    engine::WeakObject wbox = box;
    Tween out;
    out.alpha = 0;
    out.time = time;
    out.onComplete = [self, wbox] {
        auto b = wbox.lock();
        if (b) b->removeSelf();
        if (auto bar = alive(self); bar && bar->rb->status == b) {
            bar->rb->status.reset();
            bar->rb->statusIsShown = false;
        }
    };
    // Stops a fade-in that may still be running. It has to come before the new tween starts, or it
    // would cancel that one too.
    app.runtime.transitions().cancelAll(box.get());
    app.time.to(box, out);
}

// ---------------------------------------------------------------------------------------------
// Modes, icons and the coin counter

void TopBar::refreshLeftSlot() {
    // The close icon takes priority over the mode: while it shows, both other icons stay hidden,
    // even if the mode changes meanwhile. Without it, "quiz" shows the back icon and other modes
    // the trophy.
    if (closeShown) {
        backIcon->alpha = 0;
        ib->alpha = 0;
        return;
    }
    const bool quiz = currentMode == "quiz";
    backIcon->alpha = quiz ? 1 : 0;
    ib->alpha = quiz ? 0 : 1;
}

void TopBar::setMode(const std::string& mode) {
    // The mode is stored whatever its name, but only these two names change the icons and the rank
    // bar.
    currentMode = mode;
    if (mode == "mainmenu") {
        refreshLeftSlot();
        hideRankBar();
    } else if (mode == "quiz") {
        refreshLeftSlot();
        showRankBar();
    }
}

void TopBar::showCloseButton(const std::string&) {
    closeShown = true;
    cb->alpha = 1;
    popEffect(app_, cb);
    refreshLeftSlot();
}

void TopBar::hideCloseButton() {
    closeShown = false;
    // A pop effect may still be running on the icon. Cancelling it can leave the scale somewhere
    // in between, so the scale is reset to 1 for the next showing.
    app_.runtime.transitions().cancelAll(cb.get());
    cb->alpha = 0;
    cb->xScale = cb->yScale = 1;
    if (currentMode == "mainmenu" || currentMode == "quiz") refreshLeftSlot();
}

void TopBar::goBack() {
    App& app = app_;
    // Also guards against a double tap: the first call sets the slide type to "mainmenu", so the
    // second returns here.
    if (app.options.currentSlideType != "quiz") return;
    if (!app.mg || !app.hooks.createMainMenu) return;
    auto menu = app.hooks.createMainMenu(false);
    // Nothing has been changed yet, so if no menu could be made the riddle screen simply stays.
    if (!menu) return;
    auto old = app.mg->cat;
    app.mg->main = menu;
    app.mg->insert(menu);
    animateSlides(app, old, menu, "right");
    // The old screen stays in the local `old` for the slide animation, while the interface already
    // lets go of it.
    app.mg->cat.reset();
    app.options.currentSlideType = "mainmenu";
}

void TopBar::setCoins() {
    App& app = app_;
    auto& cg = *coinGroup;
    if (cg.coinText) cg.coinText->removeSelf();
    const int amount = app.options.coinsAmount;
    auto outer = engine::newGroup(cg.popG.get());
    outer->name = "coinText";
    auto pair = newShadowText(app, outer.get(), std::to_string(amount), app.options.appFont, 40,
                              engine::kWhite, 0.8, 0, 4);
    pair->xScale = pair->yScale = 0.5;
    scaleToBox(pair.get(), 18);
    // `coinTextY` keeps the per-device offsets, which were tuned against another engine's text
    // boxes; ours draw the same on every device, so the amount is simply centred on the plate.
    pair->setReferencePoint(RefPoint::CenterLeft);
    // Three digits or more start at -10, right where the coin icon ends (20 wide, centred at -20).
    // Shorter amounts start at -4 and so sit nearer the middle of the plate.
    pair->x = amount > 99 ? -10 : -4;
    pair->y = 0;
    cg.coinText = outer;
    popEffect(app, outer);
}

namespace main_topbar {

// The hooks look up the bar on each call instead of capturing one, so they follow a replaced bar
// and do nothing while none exists.
void load(App& app) {
    app.hooks.createTopBar = [&app]() -> ObjectPtr { return createTopBar(app); };
    app.hooks.setMode = [&app](const std::string& mode) {
        if (auto* bar = topBar(app)) bar->setMode(mode);
    };
    app.hooks.showCloseButton = [&app](const std::string& reason) {
        if (auto* bar = topBar(app)) bar->showCloseButton(reason);
    };
    app.hooks.hideCloseButton = [&app] {
        if (auto* bar = topBar(app)) bar->hideCloseButton();
    };
    app.hooks.updateRankBar = [&app] {
        if (auto* bar = topBar(app)) bar->updateRankBar();
    };
}

}  // namespace main_topbar

}  // namespace riddle
