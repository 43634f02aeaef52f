/*
 * Turns touches on the hint buttons into changes of the question screen's tiles and of the coin
 * balance. A touch goes through pressHint, which checks the balance for the two paid hints and
 * calls the matching use function; that one charges and then calls bombAction or revealAction,
 * which take tiles off the back of the keyboard's wrongLetters and correctTiles lists. The key
 * runs revealAction over all that is left, without a charge. A paid button hides once its list is
 * empty. createHintButtons stores the group in q.hg before it starts the popper, because the
 * popper's timer takes its weak reference from there.
 */
#include "game/main_hints.h"

#include <algorithm>
#include <memory>

#include "engine/runtime.h"
#include "framework/app.h"
#include "framework/k_db.h"
#include "framework/k_general.h"
#include "framework/k_sound.h"
#include "game/main_question.h"
#include "game/main_slides.h"

namespace riddle {

using engine::Color;
using engine::ObjectPtr;
using engine::RefPoint;
using engine::TouchEvent;
using engine::TouchPhase;

namespace {

constexpr double kHintW = 100, kHintH = 46;
constexpr double kSideW = 41, kSideH = 58;

Color hintFallback(const std::string& type) {
    if (type == "key") return Color::rgb(80, 150, 230);
    if (type == "bomb") return Color::rgb(225, 80, 60);
    return Color::rgb(245, 175, 40);
}

void hide(const std::shared_ptr<HintButton>& b) {
    if (b) b->isVisible = false;
}

std::shared_ptr<HintButton> button(QuestionGroup& q, const std::string& type) {
    if (!q.hg) return nullptr;
    auto it = q.hg->hintButtons.find(type);
    return it == q.hg->hintButtons.end() ? nullptr : it->second;
}

// The slot whose placed tile came from `key`, if any.
std::shared_ptr<Slot> slotHolding(QuestionGroup& q, const KeyTile* key) {
    // The tile in a slot is an object of its own that points weakly back to its keyboard tile.
    // Comparing that pointer, not the letter, keeps two keys with the same letter apart.
    for (const auto& slot : q.wc->letters) {
        if (slot->childTile && slot->childTile->originalTile.lock().get() == key) return slot;
    }
    return nullptr;
}

void startHintPopper(QuestionGroup& q) {
    App& app = q.app;
    auto& timers = app.runtime.timers();
    // The popper's id lives in the options and outlasts a question screen, so the one from the
    // screen before is cancelled here; otherwise two could run side by side.
    if (app.options.hintpopper) timers.cancel(app.options.hintpopper);
    std::weak_ptr<HintGroup> wg = q.hg;
    // The callback needs its own timer's id to cancel it, but the id is known only after
    // packageTimer returns, so both share this cell.
    auto id = std::make_shared<engine::TimerId>(0);
    *id = app.time.packageTimer(
        7000,
        [&app, wg, id] {
            auto g = wg.lock();
            // Stops the timer from inside once the buttons are gone or off the display, or the
            // player is back in the main menu.
            if (!g || !g->exists() || app.options.currentSlideType == "mainmenu") {
                app.runtime.timers().cancel(*id);
                return;
            }
            const char* order[] = {"key", "reveal", "bomb"};
            double delay = 0;
            for (const char* type : order) {
                auto it = g->hintButtons.find(type);
                if (it != g->hintButtons.end()) popEffect(app, it->second, delay);
                // The delay grows even for a type that has no button, so each type keeps its place
                // in the wave: key at 0, reveal at 100, bomb at 200.
                delay += 100;
            }
        },
        "hintpopper", 0);
    app.options.hintpopper = *id;
}

}  // namespace

void HintButton::updateValue(App& app) {
    if (label) label->removeSelf();
    if (icon) icon->removeSelf();
    // The label is replaced below in any case, but the key gets no coin icon, so the pointer to
    // the removed one is dropped explicitly.
    icon.reset();
    const bool isKey = hintType == "key";
    const std::string text = isKey ? app.lang.get("hints_skiplevel") : std::to_string(currentValue);
    label = newShadowText(app, this, text, app.options.tileFont, 24, engine::kWhite, 0.5, 0, 2);
    label->name = "hintLabel";
    scaleToBox(label.get(), 50);
    label->setReferencePoint(RefPoint::CenterRight);
    // Measured from the middle of the 100-wide button. A price ends at 50 - 28 = 22, clear of the
    // 20-wide icon at 35, which starts at 25; the key's text has no icon beside it and runs on to
    // 42.
    label->x = kHintW / 2 - (isKey ? 8 : 28);
    label->y = 0;
    if (!isKey) {
        icon = play_ui::imageOr(app, this, "images/bar_icon_hint.png", 20, 20, Color::rgb(255, 205, 50), 10);
        icon->x = kHintW / 2 - 15;
    }
}

std::shared_ptr<HintButton> createHintButton(QuestionGroup& q, const std::string& type) {
    App& app = q.app;
    auto b = std::make_shared<HintButton>();
    b->name = "hint_" + type;
    b->hintType = type;
    b->img = play_ui::imageOr(app, b.get(), "images/hint_" + type + ".png", kHintW, kHintH,
                              hintFallback(type), 10);
    // This copy is for display only: pressHint and the use functions read the price from the
    // options. If a cost changes, set currentValue and call updateValue, or the button shows the
    // old one.
    if (type == "reveal") b->currentValue = app.options.hintRevealCost;
    if (type == "bomb") b->currentValue = app.options.hintBombCost;
    b->updateValue(app);
    // The screen owns this button through its hint group, so a strong reference in the listener
    // would keep all of them alive for good.
    auto wq = engine::weakSelf(&q);
    b->addTouchListener([wq](const TouchEvent& e) {
        auto group = wq.lock();
        if (!group || !e.target) return true;
        return pressHint(*group, static_cast<HintButton&>(*e.target), e);
    });
    return b;
}

// Began only lowers the button; every later phase puts it back, and just Ended acts, so a
// cancelled touch spends nothing. The balance is checked here and nowhere deeper: useBomb and
// useReveal charge without looking, so any other caller must check first. Having exactly the price
// is enough.
bool pressHint(QuestionGroup& q, HintButton& b, const TouchEvent& e) {
    if (!q.canPressButtons) return true;
    App& app = q.app;
    const auto& o = app.options;
    if (e.phase == TouchPhase::Began) {
        b.y = b.restY + 2;
        return true;
    }
    b.x = b.restX;
    b.y = b.restY;
    if (e.phase != TouchPhase::Ended) return true;
    if (b.hintType == "bomb") {
        if (o.coinsAmount >= o.hintBombCost)
            useBomb(q);
        else if (app.hooks.showBuyMenu)
            app.hooks.showBuyMenu("bombhint");
    } else if (b.hintType == "key") {
        useKey(q);
    } else if (b.hintType == "reveal") {
        if (o.coinsAmount >= o.hintRevealCost)
            useReveal(q);
        else if (app.hooks.showBuyMenu)
            app.hooks.showBuyMenu("revealhint");
    }
    return true;
}

// Uses up one entry per call, wherever the tile is. An invisible tile still in the list must be
// one the player has placed, since a tile hidden by a bomb was popped in the same call.
void bombAction(QuestionGroup& q) {
    auto& list = q.kb->wrongLetters;
    if (list.empty()) return;
    auto tile = list.back();
    list.pop_back();
    if (tile->isVisible) {
        tile->isVisible = false;
        return;
    }
    // The player has placed it: it leaves the row and does not come back.
    if (auto slot = slotHolding(q, tile.get())) slot->childTile->tileSelfRemover(false);
}

void useBomb(QuestionGroup& q) {
    App& app = q.app;
    trackEvent(app, "bomb", "hint");
    if (q.kb->wrongLetters.empty()) return;
    // The full price, even when fewer wrong tiles than one bomb removes are left.
    app.db.changeCoins(-app.options.hintBombCost);
    // bombAction does nothing on an empty list, so the loop needs no bound of its own: with 3 to
    // remove and 2 left, the third round has no effect.
    for (int i = 0; i < app.options.bombRemoveAmount; ++i) bombAction(q);
    if (q.kb->wrongLetters.empty()) hide(button(q, "bomb"));
}

// Picks the tile first, then the first slot with its letter that no reveal has filled yet. The
// isUsedBySpecial mark is what makes repeated letters work: in a word with two A's, the first A
// tile takes the first A slot and the next one goes on to the second.
void revealAction(QuestionGroup& q) {
    auto& list = q.kb->correctTiles;
    if (list.empty()) return;
    auto tile = list.back();
    list.pop_back();

    std::shared_ptr<Slot> target;
    for (const auto& slot : q.wc->letters) {
        if (slot->value == tile->value && !slot->isUsedBySpecial) {
            target = slot;
            break;
        }
    }
    if (!target) return;
    target->isUsedBySpecial = true;

    // The tile may already stand in some slot, right or wrong, so it is taken out of there before
    // it is hidden. Only then is the target looked at and emptied, so that inputLetter finds a
    // free slot.
    if (auto from = slotHolding(q, tile.get())) from->childTile->tileSelfRemover(true);
    tile->isVisible = false;
    if (target->childTile) target->childTile->tileSelfRemover(true);
    q.inputLetter(tile->value, tile, target->number);
}

void useReveal(QuestionGroup& q) {
    App& app = q.app;
    trackEvent(app, "reveal", "hint");
    // Leaves before the sound and the charge, so a press with nothing to reveal costs no coins.
    if (q.kb->correctTiles.empty()) return;
    playFX(app, "reveal_letter");
    app.db.changeCoins(-app.options.hintRevealCost);
    revealAction(q);
    if (q.kb->correctTiles.empty()) hide(button(q, "reveal"));
}

void useKey(QuestionGroup& q) {
    App& app = q.app;
    hide(button(q, "key"));
    showPurchasePopup(app, "key");
    // Every remaining letter, judged once after the last.
    const std::size_t count = q.kb->correctTiles.size();
    ++q.judgingSuspended;
    // The count is taken before the loop because each round shortens the list. Testing i against
    // the live size would stop halfway: 6 tiles would give only 3 rounds.
    for (std::size_t i = 0; i < count; ++i) revealAction(q);
    --q.judgingSuspended;
    q.checkIfDone();
}

std::shared_ptr<Button> createHintShaerBtn(QuestionGroup& q, const std::string& service) {
    App& app = q.app;
    auto b = std::make_shared<Button>();
    b->name = "hintshare_" + service;
    b->img = play_ui::imageOr(app, b.get(), "images/hintshare_" + service + ".png", kSideW, kSideH,
                              service == "shop" ? Color::rgb(240, 120, 30) : Color::rgb(60, 180, 90), 8);
    const bool left = service == "free";
    // Mirrors the picture alone, not the button, so the badge that createHintButtons puts into the
    // free button stays readable.
    if (left) b->img->xScale = -1;
    b->x = left ? kSideW / 2 : app.screenWidth - kSideW / 2;
    b->y = q.layout.sideY;
    const std::string source = "gamescreen_" + service;
    b->addTouchListener([&app, source](const TouchEvent& e) {
        if (!e.target) return true;
        return touchPop(
            app, e, static_cast<Button&>(*e.target), 2,
            [&app, source] {
                playButtonSound(app);
                if (app.hooks.showCoinsAlert) app.hooks.showCoinsAlert(source);
            },
            true);
    });
    return b;
}

std::shared_ptr<HintGroup> createHintButtons(QuestionGroup& q) {
    App& app = q.app;
    auto& o = app.options;
    auto g = std::make_shared<HintGroup>();
    g->name = "hintGroup";
    q.insert(g);
    q.hg = g;

    const double xs[] = {58, app.cx, app.screenWidth - 54};
    std::size_t i = 0;
    for (const auto& type : o.hintTypes) {
        auto b = createHintButton(q, type);
        // Places go by position in hintTypes, not by type, and the index is capped at 2, so a
        // fourth type would land on the third one's place. The rest values are where pressHint
        // returns the button after a touch.
        b->restX = b->x = xs[std::min<std::size_t>(i, 2)];
        b->restY = b->y = q.layout.hintY;
        g->insert(b);
        g->hintButtons[type] = b;
        ++i;
    }

    g->shopBtn = createHintShaerBtn(q, "shop");
    g->insert(g->shopBtn);
    g->freeBtn = createHintShaerBtn(q, "free");
    g->insert(g->freeBtn);
    if (o.bonusActionsAvailable) {
        auto badge = createPingCirlce(app, *o.bonusActionsAvailable);
        badge->name = "bonusBadge";
        badge->x = kSideW / 2 - 4;
        badge->y = -kSideH / 2 + 8;
        g->freeBtn->insert(badge);
        g->pingCircle = badge;
        o.bonusActionsAvailableCircle = badge;
    }

    startHintPopper(q);
    return g;
}

}  // namespace riddle
