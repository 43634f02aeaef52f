/*
 * Builds the menu that offers free coins and lists the bonus actions, and lets the player tap an
 * action to earn it. showCoinsAlert opens one menu at a time: it makes the plate, the text and the
 * rows, puts the menu on the page and only then lets fitMenu shift and squeeze the parts to clear
 * the ad and the bars. A tap goes to the getBonusHints hook, whose answer fades the row or leaves
 * it open. The options hold the open menu and the flag that blocks a second one, and the menu's
 * close function resets both.
 */
#include "monetisation/k_hintsmenu.h"

#include "engine/runtime.h"
#include "framework/app.h"
#include "framework/k_db.h"
#include "framework/k_general.h"
#include "framework/k_sound.h"
#include "monetisation/k_bonuscoins.h"

namespace riddle {

using engine::Color;
using engine::RefPoint;
using engine::TouchEvent;
using engine::TouchPhase;

namespace {

constexpr double kPlateW = 300, kPlateH = 520;
// The top bar's lower edge, and the rank bar's below it, before the bar's own vertical scale.
constexpr double kTopBarBottom = 60, kRankBarBottom = 88;
// A row is 64 high and drawn at 0.9, so about 57.6, which leaves some 6 points between neighbours.
constexpr double kRowStep = 64;

// The file's label comes first, then the built-in text. The placeholders are filled in afterwards,
// so they work in either one.
std::string rowLabel(App& app, const std::string& action) {
    std::string label = bonusActionText(app, action).value_or(app.lang.get("bonus_hint_headline_" + action));
    if (action == "twitter") label = replaceAll(label, "XTITLEX", app.lang.get("title"));
    if (action == "fbinvite")
        label = replaceAll(label, "XAMOUNTX", std::to_string(app.options.friendsNeededToInvite));
    return label;
}

std::shared_ptr<BonusRow> createRow(App& app, const std::string& action) {
    const auto& o = app.options;
    auto row = std::make_shared<BonusRow>();
    row->name = "bonusRow_" + action;
    row->action = action;
    row->releaseBuild = o.releaseBuild;

    row->plate =
        newImageOr(app, row.get(), "images/hintsmenu_button_white.png", 256, 64, Color::rgb(230, 230, 230));
    if (auto tint = bonusActionColor(app, action)) row->plate->tint = *tint;
    row->icon = newImageOr(app, row.get(), "images/hintsmenu_hinticon.png", 40, 40, Color::rgb(250, 200, 40),
                           -100, -2);
    row->arrow =
        newImageOr(app, row.get(), "images/hintsmenu_plate_arrow_white.png", 20, 20, engine::kWhite, 110, -2);

    // The parts are placed from both ends towards the middle. With the icon at -100, the x stands
    // at -74 and the amount starts at -64 and is fitted to 24, so it ends by -40. The label ends
    // at 104, left of the arrow, and is fitted to 132, so it starts no further left than -28 and
    // cannot run into the amount.
    const double iconRight = row->icon->x + 20;
    row->xtxt = app.runtime.newText(row.get(), "x", 0, 0, o.headlineFont, 24);
    row->xtxt->x = iconRight + 6;
    row->xtxt->y = row->icon->y - 4;

    row->amount = bonusActionValue(app, action, 10);
    row->amounttxt = app.runtime.newText(row.get(), std::to_string(row->amount), 0, 0, o.headlineFont, 28);
    row->amounttxt->name = "amount";
    scaleToBox(row->amounttxt.get(), 24);
    row->amounttxt->setReferencePoint(RefPoint::CenterLeft);
    row->amounttxt->x = row->xtxt->x + 10;
    row->amounttxt->y = row->xtxt->y + 2;

    row->price = rowLabel(app, action);
    row->pricetxt = app.runtime.newText(row.get(), row->price, 0, 0, o.headlineFont, 24);
    row->pricetxt->name = "label";
    scaleToBox(row->pricetxt.get(), 132);
    row->pricetxt->setReferencePoint(RefPoint::CenterRight);
    row->pricetxt->x = row->arrow->x - 6;
    row->pricetxt->y = row->amounttxt->y + 2;

    row->xScale = row->yScale = 0.9;
    return row;
}

void attachTouch(App& app, const std::shared_ptr<BonusRow>& row) {
    // The row owns this listener, so a shared pointer captured here would keep the row alive for
    // good.
    std::weak_ptr<BonusRow> weak = row;
    row->addTouchListener([&app, weak](const TouchEvent& e) {
        auto r = weak.lock();
        if (!r || !r->exists() || !r->canBeClicked) return true;
        if (e.phase == TouchPhase::Began) {
            r->y = r->restY + 4;
        } else {
            // Every phase other than Began puts the row back, so it does not stay pressed when the
            // touch moves or is cancelled; only Ended counts as a tap.
            r->y = r->restY;
            if (e.phase == TouchPhase::Ended) {
                playButtonSound(app);
                if (!app.hooks.getBonusHints) return true;
                // The answer can come after the menu has closed, so the row is looked up again and
                // a missing one is ignored.
                app.hooks.getBonusHints(r->action, "hintmenu", [weak](bool paid) {
                    auto tapped = weak.lock();
                    if (!tapped) return;
                    if (paid)
                        tapped->deactivate();
                    else
                        tapped->canBeClicked = true;
                });
            }
        }
        return true;
    });
}

}  // namespace

// Fades a paid row as addBonusRows fades one earned before. Only a release build also stops its
// taps; in other builds the action can be tapped again.
void BonusRow::deactivate() {
    alpha = 0.4;
    if (releaseBuild) canBeClicked = false;
}

// Any source not named here, an empty one included, gets the general text.
std::string hintsMenuTextKey(const std::string& source) {
    if (source == "bombhint" || source == "revealhint") return "getcoinstext_empty";
    if (source == "ads") return "getcoinstext_ads";
    return "getcoinstext_general";
}

namespace {

// The plate sliding down to just below the centre, over a plate that swallows touches.
void addPlate(App& app, HintsMenu& menu) {
    auto t = createTouchCancelPlate(app);
    t->alpha = 0.6;
    menu.insert(t);
    menu.t = t;

    // Made after the touch plate, so that it lies above it.
    menu.p = engine::newGroup(&menu);
    menu.p->name = "hintsMenuPlate";
    menu.plate = newImageOr(app, menu.p.get(), "images/hintsmenu_plate.png", kPlateW, kPlateH,
                            Color::rgb(250, 245, 230));
    menu.p->x = app.cx;
    // The plate is centred on its group, so this start puts its lower edge at 0, just above the
    // screen. fitMenu reckons with the slide's end at app.cy + 20, so the two must change
    // together.
    menu.p->y = -kPlateH / 2;
    engine::Tween slide;
    slide.y = app.cy + 20;
    slide.time = 300;
    slide.delay = 100;
    slide.easing = app.easing.outQuad;
    app.time.to(menu.p, slide);
}

// The text for what opened the menu, at the plate's top.
void addText(App& app, HintsMenu& menu) {
    WrapOptions wrap;
    wrap.font = app.options.appFont;
    wrap.size = app.isTall ? 18 : 17;
    wrap.lineHeight = app.isTall ? 15 : 14;
    wrap.maxWidth = 260;
    wrap.color = engine::kBlack;
    menu.txt = autoWrappedText(app, app.lang.get(hintsMenuTextKey(menu.source)), wrap);
    if (!menu.txt) return;
    menu.txt->name = "hintsMenuText";
    menu.txt->alpha = 0.7;
    menu.p->insert(menu.txt);
    // With the top centre as reference point, y is the text's upper edge and fitMenu can shrink
    // the text without moving that edge.
    menu.txt->setReferencePoint(RefPoint::TopCenter);
    scaleToBox(menu.txt.get(), 260, 72);
    menu.txt->x = 0;
    menu.txt->y = app.isTall ? -200 : -190;
}

// One row per bonus action in force; one already taken shows faded and takes no tap.
void addBonusRows(App& app, HintsMenu& menu) {
    menu.bonusActions = bonusActionsInForce(app);
    // The panel stays null here, which fitMenu tests for.
    if (!builtInBonusActionLeft(app)) return;
    menu.bonusg = engine::newGroup(menu.p.get());
    menu.bonusg->name = "bonusPanel";
    int i = 0;
    for (const auto& action : bonusRowsInForce(app)) {
        ++i;
        auto row = createRow(app, action);
        row->x = 0;
        // The count starts at 1, so the first row stands at -116 and the second at -52. restY
        // keeps the place a pressed row returns to.
        row->y = row->restY = -180 + kRowStep * i;
        menu.bonusg->insert(row);
        row->shouldHide = app.db.isUnlocked("bonus_" + action);
        if (row->shouldHide)
            row->alpha = 0.4;
        else
            attachTouch(app, row);
        menu.bonusbtns.push_back(row);
    }
}

// The menu's layout once shown: its parts shift for the question screen and the plate
// squeezes for the ad, clear of the bars.
void fitMenu(App& app, HintsMenu& menu) {
    auto& o = app.options;
    // Together with the shifts below, the text ends 14 higher on the question screen and 46 higher
    // elsewhere, the rows 30 and 40 higher.
    if (o.currentSlideType == "quiz") {
        if (menu.txt) menu.txt->y += 32;
        if (menu.bonusg) {
            menu.bonusg->yScale = 0.92;
            menu.bonusg->y += 10;
        }
    }
    if (menu.txt) menu.txt->y -= 46;
    if (menu.bonusg) menu.bonusg->y -= 40;
    if (!app.inapp.unlocked && !o.shouldNotShowAdsOnLoad) {
        // With an ad 50 high and a content height of 520, shrink is 60 and the scale 460/520. The
        // plate loses 30 at each end and the menu moves up by 30, so the top stays in place and
        // the bottom rises by 60. The shift goes to the menu because the slide still drives the
        // plate group's own y.
        const double shrink = o.adHeight + 10;
        const double h = menu.p->contentHeight();
        if (h > shrink) menu.p->yScale = (h - shrink) / h;
        menu.y -= shrink / 2;
    }
    // The plate's top stays clear of the top bar (and of the rank bar below it on the question
    // screen): the plate is squeezed further about its bottom edge when it would reach under.
    {
        const double barScale = app.isTall ? 1 : o.regularIphoneScale;
        const double clear = (o.currentSlideType == "quiz" ? kRankBarBottom : kTopBarBottom) * barScale + 4;
        const double centre = menu.y + app.cy + 20;  // where the slide puts the plate
        const double half = kPlateH / 2 * menu.p->yScale;
        const double top = centre - half, bottom = centre + half;
        // For example, with cy 284, no ad and a clear line of 92, the plate would reach from 44 to
        // 564. The scale becomes 472/520 and the menu moves down by 24, which gives 92 to 564. The
        // test on the bottom keeps the scale above zero.
        if (top < clear && bottom > clear) {
            const double s = (bottom - clear) / (2 * half);
            menu.p->yScale *= s;
            menu.y += (clear - top) / 2;
        }
    }
    // A long text (Danish, Swedish) keeps clear of the first row: it shrinks from its top.
    if (menu.txt && !menu.bonusbtns.empty()) {
        const engine::Rect textBounds = menu.txt->contentBounds();
        const double rowTop = menu.bonusbtns.front()->contentBounds().yMin - 2;
        // Text and rows share the plate, so their distance holds wherever the slide stands. A text
        // from 10 to 90 above a limit of 74 is scaled by 64/80, or 0.8. A limit above the text's
        // top is left alone, as the factor would be negative.
        if (!textBounds.empty && textBounds.yMax > rowTop && rowTop > textBounds.yMin) {
            const double k = (rowTop - textBounds.yMin) / textBounds.height();
            menu.txt->xScale *= k;
            menu.txt->yScale *= k;
        }
    }
}

}  // namespace

// Returns true when the request is refused, because a menu or the info is already up or there is
// no page, and false when the menu was opened.
bool showCoinsAlert(App& app, const std::string& source) {
    auto& o = app.options;
    if (o.coinsAlertShown || o.infoShown || !app.pg) return true;
    o.coinsAlertShown = true;
    if (app.hooks.showCloseButton) app.hooks.showCloseButton(source);

    auto menu = std::make_shared<HintsMenu>();
    menu->name = "hintsMenu";
    menu->source = source;
    // The menu stores its own close function, so that function holds it weakly; a shared pointer
    // there would keep the menu from ever being freed.
    std::weak_ptr<HintsMenu> weak = menu;
    addPlate(app, *menu);
    addText(app, *menu);
    addBonusRows(app, *menu);

    menu->close = [&app, weak] {
        // Held to the end: removing the menu may drop its last owner, and this closure with it.
        auto m = weak.lock();
        if (m) m->removeSelf();
        // The options are reset even when the menu is already gone, or no later menu could open.
        app.options.coinsAlert.reset();
        app.options.coinsAlertShown = false;
        if (app.hooks.hideCloseButton) app.hooks.hideCloseButton();
    };

    o.coinsAlert = menu;
    animateAlpha(app, menu, 200);
    app.pg->insert(menu);
    fitMenu(app, *menu);
    return false;
}

namespace k_hintsmenu {

void load(App& app) {
    if (!app.hooks.showCoinsAlert)
        app.hooks.showCoinsAlert = [&app](const std::string& source) { showCoinsAlert(app, source); };
}

}  // namespace k_hintsmenu

}  // namespace riddle
