/*
 * Shows the overlay after a solved riddle and the tutorial of the first play. `load` gives each
 * `QuestionGroup` its functions; `showWinGroup` then builds the overlay in a fixed order: dim
 * plate, headline, buttons, and last the bonus part. The headline's top is passed on, because the
 * buttons' step fits the overlay below the rank bar. `levelPrize` and the overlay pick prizes by
 * the same rule over `scanLevels`, so a prize stored in advance matches the one on display. Parts
 * enter on staggered delays, mostly multiples of `aniTime`.
 */
#include "game/main_win.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/runtime.h"
#include "framework/app.h"
#include "framework/k_db.h"
#include "framework/k_general.h"
#include "framework/k_general_ui.h"
#include "framework/k_sound.h"
#include "game/main_question.h"
#include "game/main_sparkles.h"
#include "game/main_topbar.h"

namespace riddle {

using engine::Color;
using engine::Group;
using engine::ObjectPtr;
using engine::RefPoint;
using engine::TouchEvent;
using engine::TouchPhase;
using engine::Tween;

namespace {

// True only for an answer that says {success: true}; anything else (odd types included) is no.
bool succeeded(const nlohmann::json& result) {
    // The type is checked before the value is read, because `get<bool>` throws on a number or a
    // string. An answer of {"success": 1} therefore counts as a failure and not as an error.
    if (!result.is_object()) return false;
    auto it = result.find("success");
    return it != result.end() && it->is_boolean() && it->get<bool>();
}

constexpr Color kGold = Color::rgb(250, 220, 60);
constexpr Color kNextColor = Color::rgb(15, 220, 70);
constexpr Color kFriendsColor = Color::rgb(15, 120, 210);
constexpr Color kShareColor = Color::rgb(0, 180, 255);
constexpr Color kGrey = Color::rgb(200, 200, 200);

int randomInt(App& app, int from, int to) {
    // Both ends are included, so (1, 3) can give 1, 2 or 3.
    std::uniform_int_distribution<int> pick(from, to);
    return pick(app.random);
}

// A part's entrance: from a tenth of its size and transparent to full, after `delay` ms.
void enter(App& app, const ObjectPtr& obj, double delay, double time, bool scale = true,
           engine::Easing easing = nullptr) {
    // The start state is set at once and not after the delay, so the part stays invisible while it
    // waits. A null object is skipped, which lets callers pass optional parts.
    if (!obj) return;
    obj->alpha = 0;
    Tween t;
    t.alpha = 1;
    if (scale) {
        obj->setReferencePoint(RefPoint::Center);
        obj->xScale = obj->yScale = 0.1;
        // The scale always ends at 1, which would undo a narrowing made on the object itself.
        // Narrowed parts therefore go through `wrap` first, and the holder is animated.
        t.xScale = 1;
        t.yScale = 1;
    }
    t.delay = delay;
    t.time = time;
    t.easing = easing ? easing : app.easing.outElastic;
    app.time.to(obj, t);
}

// Wraps `inner` in a group of its own, so an entrance can scale the whole while the inner part
// keeps its narrowing.
std::shared_ptr<Group> wrap(Group* parent, const ObjectPtr& inner) {
    auto g = engine::newGroup(parent);
    g->insert(inner);
    return g;
}

// A line of the headline: `inner` narrowed to `maxW`, wrapped, named and centred at height `y`.
std::shared_ptr<Group> placeLine(App& app, Group& parent, const ObjectPtr& inner, double maxW,
                                 const char* name, double y) {
    // The narrowing is applied to the inner part and the position to the holder, so the holder
    // starts at scale 1 as `enter` expects.
    scaleToBox(inner.get(), maxW);
    auto holder = wrap(&parent, inner);
    holder->name = name;
    holder->x = app.cx;
    holder->y = y;
    return holder;
}

}  // namespace

std::optional<Prize> levelPrize(App& app, const std::string& category, int number, bool solvedBefore,
                                bool rankUp) {
    // A rank-up pays no level prize, since `addBonusSection` then offers the share reward in its
    // place. A riddle solved before pays nothing again.
    if (solvedBefore || rankUp) return std::nullopt;
    const auto& o = app.options;
    static const std::vector<int> none;
    const auto it = o.levels.find(category);
    const BonusScan scan = scanLevels(it == o.levels.end() ? none : it->second, number);
    if (!scan.isLevelBonus) return std::nullopt;
    const int step = scan.levelBonusStep;
    // Steps count from 1 and the table from 0. With three entries, step 3 pays the third one and
    // step 4 falls back to the standard prize. `addLevelBonus` repeats this rule, so change both
    // together.
    return step >= 1 && step <= static_cast<int>(o.levelBonuses.size()) ? o.levelBonuses[step - 1]
                                                                        : o.levelBonusStandard;
}

void creditPrize(App& app, const Prize& prize) {
    // One transaction covers all three amounts, so a prize is stored as a whole. Amounts of zero
    // or less are skipped.
    app.db.transaction([&] {
        if (prize.coins > 0) app.db.changeCoins(prize.coins, true);
        if (prize.bombs > 0) app.db.changeBombs(prize.bombs, true);
        if (prize.reveals > 0) app.db.changeReveals(prize.reveals, true);
    });
}

// The levels must be in ascending order. With {3, 7, 12}, number 7 is a bonus at step 2; number 8
// is none, but finds step 3 with the next level at 12; number 13 finds nothing, and `found` stays
// false. `nextLevel` is set only when the number itself is not a bonus.
BonusScan scanLevels(const std::vector<int>& levels, int number) {
    BonusScan s;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        if (levels[i] == number) {
            s.found = true;
            s.isLevelBonus = true;
            s.levelBonusStep = static_cast<int>(i) + 1;
            return s;
        }
        if (levels[i] > number) {
            s.found = true;
            s.levelBonusStep = static_cast<int>(i) + 1;
            s.nextLevel = levels[i];
            return s;
        }
    }
    return s;
}

// ---------------------------------------------------------------------------------------------
// Overlay parts

std::shared_ptr<WinButton> WinGroup::createNextButton(const std::string& caption, Color color,
                                                      std::function<void()> tapAction,
                                                      const std::string& icon, int amount) {
    // The button comes back without a parent; the caller places it with `placeButton`. It is 256
    // wide around its own centre, so positions count from edges at -128 and 128.
    auto b = std::make_shared<WinButton>();
    b->action = std::move(tapAction);
    if (auto img = app.runtime.newImage(b.get(), "images/hintsmenu_button_white.png", 256, 64)) {
        img->tint = color;
        b->plate = img;
    } else {
        auto r = engine::newRoundedRect(b.get(), 0, 0, 256, 64, 14);
        r->fill = color;
        b->plate = r;
    }
    b->arrow = app.runtime.newImage(b.get(), "images/hintsmenu_plate_arrow_white.png", 16, 24);
    if (b->arrow) b->arrow->x = 128 - 14;
    auto cap = newShadowText(app, b.get(), caption, app.options.headlineFont, 28, engine::kWhite, 1, 0, 2);
    // The caption ends at 104, left of the arrow centred at 114. Being at most 160 wide, it begins
    // no further left than -56, clear of an icon centred at -100.
    scaleToBox(cap.get(), 160);
    cap->setReferencePoint(RefPoint::CenterRight);
    cap->x = 128 - 24;
    cap->y = 0;

    if (icon == "coins") {
        // A negative amount stands for the rank share's bonus; zero and above are shown as given.
        const int n = amount >= 0 ? amount : app.options.fbShareRankBonusCoinsAmount;
        auto g = engine::newGroup(b.get());
        g->name = "coinIcon";
        newImageOr(app, g.get(), "images/hintsmenu_hinticon.png", 32, 32, Color::rgb(250, 200, 40));
        auto times = app.runtime.newText(g.get(), "x", 22, 4, app.options.headlineFont, 16);
        times->color = engine::kWhite;
        auto num = newShadowText(app, g.get(), std::to_string(n), app.options.headlineFont, 24,
                                 engine::kWhite, 0.6, 0, 2);
        num->setReferencePoint(RefPoint::CenterLeft);
        num->x = 30;
        num->y = 2;
        g->x = -128 + 28;
        b->icon = g;
    } else if (!icon.empty()) {
        b->icon = newImageOr(app, b.get(), icon, 32, 32, engine::kWhite, -128 + 28, 0);
    }

    // The button stores this listener, so it captures itself weakly. The locked pointer keeps the
    // button alive through its own action, which may replace the whole screen.
    std::weak_ptr<WinButton> wb = b;
    b->addTouchListener([this_app = &app, wb](const TouchEvent& e) {
        auto btn = wb.lock();
        // A resting button still swallows the touch, so a tap on it doesn't reach what lies
        // beneath.
        if (!btn || !btn->exists() || !btn->canClick) return true;
        if (e.phase == TouchPhase::Began) {
            btn->y = btn->restY + 4;
        } else {
            btn->y = btn->restY;
            if (e.phase == TouchPhase::Ended) {
                playButtonSound(*this_app);
                if (btn->action) btn->action();
            }
        }
        return true;
    });
    return b;
}

namespace {

// The share reward: the event now, the coins with their toast 500 ms later, even when the
// screen has gone meanwhile.
void payShare(App& app, const std::string& kind) {
    // Any kind other than "rank" pays the level amount. The amount is read now, so a later change
    // of the options doesn't alter a reward already earned.
    const int amount =
        kind == "rank" ? app.options.fbShareRankBonusCoinsAmount : app.options.fbShareLevelCoinsAmount;
    trackEvent(app, "fbshare_" + kind, "winscreen");
    App* a = &app;
    app.time.performWithDelay(500, [a, amount] {
        playFX(*a, "ka_ching");
        a->db.changeCoins(amount);
    });
}

}  // namespace

void WinGroup::triggerLock(const std::string& kind) {
    if (fbBtn) {
        // Besides hiding the button, the zero alpha marks it as used: the timer in `shareTapped`
        // frees only a button with alpha above 0. Without it the button would become live again
        // after 3 s and could pay twice.
        fbBtn->alpha = 0;
        fbBtn->canClick = false;
    }
    payShare(app, kind);
}

ObjectPtr WinGroup::createBonusGroup(const std::string& kind, int amount) {
    // The kind picks the icon's file name. The icon is 64 wide around 0, the "x" sits on its right
    // edge at 32, and the number starts at 40 and grows to the right.
    auto g = engine::newGroup();
    g->name = "bonus_" + kind;
    auto img =
        newImageOr(app, g.get(), "images/bonus_icon_" + kind + ".png", 64, 64, Color::rgb(250, 200, 40));
    auto times = newShadowText(app, g.get(), "x", app.options.headlineFont, 22, engine::kWhite, 0.4, 0, 2);
    times->x = 32;
    times->y = 8;
    auto num = newShadowText(app, g.get(), std::to_string(amount), app.options.headlineFont, 42,
                             engine::kWhite, 0.4, 0, 3);
    num->setReferencePoint(RefPoint::CenterLeft);
    num->x = 32 + 8;
    num->y = 0;
    return g;
}

// ---------------------------------------------------------------------------------------------
// The overlay

namespace {
// On a screen squeezed for a banner that is not tall, the headline would sit under the rank
// bar: the overlay then spreads from just below the bar to where its squeezed bottom ends
// (clear of the ad plate's close button). `top` and `bottom` are in the overlay's own points.
void fitBelowRankBar(App& app, engine::Group& w, engine::DisplayObject& plate, double top, double bottom) {
    if (app.isTall || app.inapp.unlocked) return;
    const double limit = rankBarBottom(app) + 2;
    // Measured in screen points, so the scales of the parents are already included. A headline
    // that clears the bar needs no change.
    const double yTop = w.localToContent({0, top}).y;
    if (yTop >= limit) return;
    const double yBottom = w.localToContent({0, bottom}).y;
    // Keeps the scale below positive and the division away from zero.
    if (yBottom <= limit || bottom <= top) return;
    // Finds the line y -> c * y + a that moves `top` to the limit and leaves `bottom` where it
    // was. With top 112, bottom 532, limit 82 and a bottom at 460 on screen, c = 378 / 420 = 0.9
    // and a = 82 - 100.8 = -18.8; as a check, 0.9 * 532 - 18.8 = 460.
    const double c = (yBottom - limit) / (bottom - top);
    const double a = limit - c * top;
    const engine::DisplayObject* p = w.parent();
    // The offset and vertical scale of the parent are measured from two points and divided out,
    // because the overlay's own position and scale are relative to that parent.
    const double p0 = p ? p->localToContent({0, 0}).y : 0;
    const double ps = p ? p->localToContent({0, 1}).y - p0 : 1;
    w.yScale = c / ps;
    w.y = (a - p0) / ps;
    // The dim plate still covers the whole screen.
    plate.yScale = 1 / c;
    plate.y = (app.cy - a) / c;
}
}  // namespace

namespace {

// With these values the centres are 500 for the next button, 426 for the friends' scores and 352
// for the share button, each 64 high with a gap of 10.
constexpr double kButtonH = 64;
constexpr double kButtonsY = 500;  // the lowest button's centre; the others stack above it

// The overlay over `q`, its dim plate fading in; later parts go inside it.
std::shared_ptr<WinGroup> openWinGroup(App& app, QuestionGroup& q) {
    auto w = std::make_shared<WinGroup>(app);
    w->name = "winGroup";
    w->q = std::static_pointer_cast<QuestionGroup>(q.shared_from_this());
    auto plate = createTouchCancelPlate(app);
    plate->alpha = 0.8;
    // Goes in first, so all later parts are drawn above it. It also takes the touches meant for
    // the riddle underneath.
    w->insert(plate);
    w->plate = plate;
    q.insert(w);
    q.winGroup = w;
    animateAlpha(app, w, w->aniTime);
    return w;
}

// The new rank's name in gold with its sparkles, under "ranked up" and "your new rank".
// Returns the headline's top.
double addRankUpHeadline(App& app, WinGroup& w, double maxW) {
    auto& o = app.options;
    const double T = w.aniTime;
    // The name comes from the current rank in the options, so they must already hold the new rank
    // when the overlay opens.
    const std::string rankName = app.lang.get("bar_rank_" + std::to_string(o.currentRank));
    auto name = newShadowText(app, nullptr, rankName, o.headlineFont, 80, kGold, 1, 2, 4);
    // Measured before `placeLine` narrows the name. The sparkles' width is therefore limited to
    // `maxW` separately below.
    const double nameW = name->contentWidth(), nameH = name->contentHeight();
    auto holder = placeLine(app, w, name, maxW, "rankName", 210);
    w.headline = holder;

    SparkleGroupOptions so;
    so.w = std::min(nameW, maxW);  // the name as drawn, after its shrink to the width
    so.h = nameH / 2;
    auto sparks = createSparkleGroup(app, so);
    sparks->x = app.cx;
    sparks->y = holder->y + 4;
    w.insert(sparks);
    w.sparkles = sparks;

    auto up = newShadowText(app, nullptr, app.lang.get("rank_rankedup"), o.headlineFont, 32, engine::kWhite,
                            1, 0, 3);
    auto upHolder = placeLine(app, w, up, maxW, "rankedUp", 130);
    w.rankedUp = upHolder;
    auto yours = newShadowText(app, nullptr, app.lang.get("rank_yournewrank"), o.headlineFont, 18,
                               engine::kWhite, 1, 0, 2);
    auto yoursHolder = placeLine(app, w, yours, maxW, "yourNewRank", 130 + 28);
    w.yourNewRank = yoursHolder;
    const double top = 130 - up->contentHeight() / 2;

    // The two small lines come first, at 2 * T, and the name follows at 3 * T. The sparkles enter
    // together with the name but only fade, without scaling.
    enter(app, upHolder, 2 * T, T);
    enter(app, yoursHolder, 2 * T, T);
    enter(app, holder, 3 * T, 2 * T);
    enter(app, sparks, 3 * T, 2 * T, false);
    return top;
}

// The answer, as fixed white tiles laid out like the answer row.
void addAnswerTiles(App& app, WinGroup& w, QuestionGroup& q, double maxW) {
    w.tileG = engine::newGroup();
    w.tileG->name = "winTiles";
    const int n = static_cast<int>(q.wordArray.size());
    int shown = 0;
    for (int i = 0; i < n; ++i) {
        ObjectPtr tile = q.wc ? q.wc->createTile(q.wordArray[i], false, -1, nullptr, true, true) : nullptr;
        if (!tile) continue;
        // Centres the row around 0 in steps of 36: five letters stand at -72, -36, 0, 36 and 72. A
        // tile that could not be made leaves its gap, since the position depends on the index.
        tile->x = (i - (n - 1) / 2.0) * 36;
        tile->y = 0;
        w.tileG->insert(tile);
        w.tiles.push_back(tile);
        // A space keeps its place in the row but gets no entrance and no turn in the stagger, so
        // the letters follow each other every 50 ms, the first at 770 ms.
        if (q.wordArray[i] == " ") continue;
        ++shown;
        enter(app, tile, 720 + 50.0 * shown, 200, true, app.easing.outQuad);
    }
    const double rowW = n * 36.0;
    auto row = wrap(&w, w.tileG);
    // Ten letters need 360 points; if `maxW` is 256, the row is narrowed to 256 / 360, about 0.71.
    // Only the width shrinks, and it does so on the inner group, not on the holder.
    if (rowW > maxW) w.tileG->xScale = maxW / rowW;
    row->x = app.cx;
    row->y = 180;
}

// One of ten praises over the answer's tiles. Returns the headline's top.
double addPraiseHeadline(App& app, WinGroup& w, QuestionGroup& q, double maxW) {
    // The ten texts are keyed from wintext_1 to wintext_10; the range here has to match the keys
    // in the language data.
    auto praise =
        newShadowText(app, nullptr, app.lang.get("wintext_" + std::to_string(randomInt(app, 1, 10))),
                      app.options.headlineFont, 32, engine::kWhite, 1, 0, 6);
    auto holder = placeLine(app, w, praise, maxW, "praise", 130);
    w.headline = holder;
    const double top = 130 - praise->contentHeight() / 2;
    enter(app, holder, 200, w.aniTime);
    addAnswerTiles(app, w, q, maxW);
    return top;
}

// A button in a holder of its own at the screen's centre and `y`.
std::shared_ptr<Group> placeButton(App& app, WinGroup& w, const std::shared_ptr<WinButton>& b, double y) {
    auto holder = wrap(&w, b);
    holder->x = app.cx;
    holder->y = y;
    // The holder carries the height on screen, so the button itself rests at 0 and only moves by
    // its press offset.
    b->restY = 0;
    return holder;
}

// "Next word" at the bottom and friends' scores above it; the overlay then fits below the rank
// bar from `headTop` down.
void addButtons(App& app, const std::shared_ptr<WinGroup>& w, double headTop) {
    const double T = w->aniTime;
    // Created without an action, because the action needs a weak reference to the finished button.
    w->nextButton =
        w->createNextButton(app.lang.get("win_nextwordbutton"), kNextColor, {}, "images/icon_ffw.png");
    w->nextButton->name = "nextButton";
    {
        std::weak_ptr<WinButton> wn = w->nextButton;
        std::weak_ptr<QuestionGroup> wq = w->q;
        w->nextButton->action = [&app, wn, wq] {
            // Read before the call: the controller may replace the screen.
            auto btn = wn.lock();
            if (app.options.nextQuestion) app.options.nextQuestion();
            // Blocks a second tap while the old screen fades, which would otherwise skip another
            // riddle. The button was locked before the call, so it is still valid here.
            if (btn) btn->canClick = false;
            if (auto qq = wq.lock(); qq && qq->animateOut) qq->animateOut();
        };
    }
    w->hiScoreButton = w->createNextButton(
        app.lang.get("fb_friendshiscore_button"), kFriendsColor,
        [&app] {
            if (app.hooks.getUsersFriendsList) app.hooks.getUsersFriendsList("betweener");
        },
        "images/icon_trophy.png");
    w->hiScoreButton->name = "hiScoreButton";
    auto nextHolder = placeButton(app, *w, w->nextButton, kButtonsY);
    auto hiHolder = placeButton(app, *w, w->hiScoreButton, kButtonsY - kButtonH - 10);
    // Runs once both buttons are in place, with the lowest edge at 500 + 32 = 532. The share
    // button and the bonus part come later, but as children of the overlay they take on the same
    // squeeze.
    fitBelowRankBar(app, *w, *w->plate, headTop, kButtonsY + kButtonH / 2);
    enter(app, hiHolder, 1800, 2 * T);
    enter(app, nextHolder, 2000, 2 * T);
}

// The share button's tap: posts the rank or the progress, and pays once the post succeeded.
// The button rests 3 s after a tap, or until a failed post frees it.
void shareTapped(App& app, const std::weak_ptr<WinButton>& wb, const std::weak_ptr<WinGroup>& ww,
                 const std::string& kind, int number) {
    auto btn = wb.lock();
    if (!btn || !btn->canClick) return;
    // Set before anything else, so a quick second tap cannot send a second post.
    btn->canClick = false;
    app.time.performWithDelay(
        3000,
        [wb] {
            // The alpha test leaves a button alone that `triggerLock` has hidden after a paid
            // share.
            if (auto bb = wb.lock(); bb && bb->exists() && bb->alpha > 0) bb->canClick = true;
        },
        1, btn->weak());
    std::string message, caption, id;
    if (kind == "rank") {
        message = replaceAll(replaceMessage(app, app.lang.get("win_bonus_ranksharefbmessage")), "XRANKX",
                             app.lang.get("bar_rank_" + std::to_string(app.options.currentRank)));
        caption = replaceMessage(app, app.lang.get("win_bonus_ranksharefbcaption"));
        id = "sharerank";
    } else {
        message = replaceAll(replaceMessage(app, app.lang.get("fb_between_share_fbmessage")), "XLEVELX",
                             std::to_string(number));
        caption = replaceMessage(app, app.lang.get("fb_between_share_fbcaption"));
        id = "shareprogress";
    }
    // Without a post hook nothing is sent or paid, and the timer above frees the button again.
    if (!app.hooks.postMessage) return;
    nlohmann::json post = {{"showUI", true},
                           {"id", id},
                           {"message", message},
                           {"caption", caption},
                           {"linkURL", app.options.fbUrl + "/" + app.language}};
    // The answer may arrive after the overlay has gone, so the callback holds weak references and
    // its own copy of `kind`. A successful post is paid either way: through the overlay, which
    // also hides the button, or directly.
    app.hooks.postMessage(post, [&app, wb, ww, kind](const nlohmann::json& result) {
        const bool ok = succeeded(result);
        if (ok) {
            if (auto win = ww.lock(); win && win->exists())
                win->triggerLock(kind);
            else
                payShare(app, kind);
        } else if (auto bb = wb.lock(); bb && bb->exists() && bb->alpha > 0) {
            bb->canClick = true;
        }
    });
}

// The share button above the other two, its explanation above it.
void addShareButton(App& app, const std::shared_ptr<WinGroup>& w, int number, const std::string& kind,
                    const std::string& captionKey, int amount, const std::string& text) {
    const double T = w->aniTime;
    const double y = kButtonsY - 2 * (kButtonH + 10);
    auto b = w->createNextButton(app.lang.get(captionKey), kShareColor, {}, "coins", amount);
    b->name = kind == "rank" ? "shareRankButton" : "shareProgressButton";
    b->kind = kind;
    w->fbBtn = b;
    auto holder = placeButton(app, *w, b, y);
    auto info = wrappedShadowText(app, text, app.options.appFont, 18, kGrey, 300, 1.3 * 18, 0, 0);
    info->name = "shareText";
    // Hangs the text by its lower edge at 352 - 32 - 8 = 312, so a longer explanation grows
    // upwards and never into the button.
    info->setReferencePoint(RefPoint::BottomCenter);
    info->x = app.cx;
    info->y = y - kButtonH / 2 - 8;
    w->insert(info);
    w->fbTextLong = info;
    enter(app, holder, 4 * T, 2 * T);
    enter(app, info, 4 * T, 2 * T, false);

    std::weak_ptr<WinButton> wb = b;
    std::weak_ptr<WinGroup> ww = w;
    // Set last, since the action needs weak references to the button and the overlay. The button
    // owns the action, so strong ones would form a cycle.
    b->action = [&app, wb, ww, kind, number] { shareTapped(app, wb, ww, kind, number); };
}

// A category solved before pays nothing and says so.
void addAlreadyComplete(App& app, WinGroup& w) {
    auto text = wrappedShadowText(app, app.lang.get("win_coinbonus_alreadycomplete"), app.options.appFont, 24,
                                  engine::kWhite, 280, 32, 0, 0);
    text->name = "alreadyComplete";
    text->alpha = 0.8;
    // The text's own alpha of 0.8 survives the entrance, because `enter` fades the holder to 1 and
    // not the text.
    auto holder = wrap(&w, text);
    holder->x = app.cx;
    holder->y = 280;
    w.noBonusText = holder;
    enter(app, holder, 3 * w.aniTime, 2 * w.aniTime);
}

// A bonus level: its prize line by line (paid now unless the win stored it), under a share
// button on the first riddle and every few after.
void addLevelBonus(App& app, const std::shared_ptr<WinGroup>& w, QuestionGroup& q, const BonusScan& scan) {
    auto& o = app.options;
    // A setting of zero or less counts as 1, which offers the share on every bonus level and keeps
    // the modulo below from dividing by zero. A setting of 5 offers it on riddle 1 and on bonus
    // levels divisible by 5.
    const int every = o.fbShareLevelButtonShowAmount > 0 ? o.fbShareLevelButtonShowAmount : 1;
    if (q.number == 1 || q.number % every == 0)
        addShareButton(app, w, q.number, "score", "fb_between_shareprogress", o.fbShareLevelCoinsAmount,
                       replaceAll(app.lang.get("fb_between_shareprogresstext"), "XFBONUSCOINSX",
                                  std::to_string(o.fbShareLevelCoinsAmount)));

    auto hl = newShadowText(app, nullptr, app.lang.get("win_bonus_headline"), o.headlineFont, 32,
                            engine::kWhite, 0.4, 0, 3);
    scaleToBox(hl.get(), 120);
    auto hlHolder = wrap(w->cbg.get(), hl);
    hlHolder->name = "bonusHeadline";
    // The headline ends 8 points left of the centre and the prize lines start 8 points right of
    // it, so the gap is 16 points whatever the text lengths.
    hlHolder->setReferencePoint(RefPoint::CenterRight);
    hlHolder->x = app.cx - 8;
    hlHolder->y = 220;

    const int step = scan.levelBonusStep;
    w->thePrices = step >= 1 && step <= static_cast<int>(o.levelBonuses.size()) ? o.levelBonuses[step - 1]
                                                                                : o.levelBonusStandard;
    const std::pair<const char*, int> kinds[] = {
        {"coins", w->thePrices.coins}, {"bombs", w->thePrices.bombs}, {"reveals", w->thePrices.reveals}};
    for (const auto& [kind, amount] : kinds) {
        // Kinds the prize does not contain get no line, so the rows below are stacked without
        // gaps.
        if (amount <= 0) continue;
        auto line = w->createBonusGroup(kind, amount);
        w->cbg->insert(line);
        w->bonusGroups.push_back(line);
    }
    // Normally stored with the win already; the counter pops now, as the prize shows.
    if (!q.levelBonusStored)
        creditPrize(app, w->thePrices);
    else if (o.setCoins)
        o.setCoins();
    // One line starts 8 points right of the centre; more stack below the first.
    for (std::size_t i = 0; i < w->bonusGroups.size(); ++i) {
        auto& line = w->bonusGroups[i];
        // The left reference point lines up the icons of all rows, however wide their numbers are.
        // Two rows stand at 220 and 290.
        line->setReferencePoint(RefPoint::CenterLeft);
        line->x = app.cx + 8;
        line->y = 220 + 70.0 * static_cast<double>(i);
    }
    enter(app, w->cbg, 3 * w->aniTime, 2 * w->aniTime);
}

// No bonus on this riddle: how many riddles are left to the next one.
void addNoBonusText(App& app, WinGroup& w, QuestionGroup& q, const BonusScan& scan) {
    // At least 1, because the scan only gives a next level above the current number. Riddle 8 with
    // the next bonus at 12 leaves 4.
    const int left = scan.nextLevel - q.number;
    // A single riddle left has three texts of its own; the others draw from five general ones.
    std::string text =
        left == 1 ? app.lang.get("win_coinbonus_noreward_oneleft_" + std::to_string(randomInt(app, 1, 3)))
                  : app.lang.get("win_coinbonus_noreward_" + std::to_string(randomInt(app, 1, 5)));
    text = replaceAll(text, "XNUMBERX", std::to_string(left));
    auto block = wrappedShadowText(app, text, app.options.appFont, 24, engine::kWhite, 280, 32, 0, 0);
    block->name = "noBonusText";
    auto holder = wrap(&w, block);
    holder->x = app.cx;
    holder->y = 380;
    w.noBonusText = holder;
    enter(app, holder, 3 * w.aniTime, 2 * w.aniTime);
}

// What this riddle pays: the rank-up share, the level bonus, or the count to the next bonus.
void addBonusSection(App& app, const std::shared_ptr<WinGroup>& w, QuestionGroup& q) {
    auto& o = app.options;
    std::vector<int> none;
    const auto it = o.levels.find(q.category);
    const BonusScan scan = scanLevels(it == o.levels.end() ? none : it->second, q.number);
    // The result is also kept on the question, so code that holds only the question can read it.
    q.isLevelBonus = scan.isLevelBonus;
    q.levelBonusStep = scan.levelBonusStep;
    q.nextLevel = scan.nextLevel;

    // Made before the cases split, because `addLevelBonus` puts its headline and prize lines into
    // this group.
    w->cbg = engine::newGroup(w.get());
    w->cbg->name = "bonusSection";
    // A rank-up on a bonus level offers the share reward instead of the prize, matching
    // `levelPrize`. A rank-up elsewhere still gets the count to the next bonus, and past the last
    // bonus level nothing is added.
    if (scan.isLevelBonus && q.isLevelUp) {
        addShareButton(app, w, q.number, "rank", "win_bonus_rankupbuttontext", o.fbShareRankBonusCoinsAmount,
                       replaceAll(app.lang.get("win_bonus_rankuptext"), "XBONUSCOINSX",
                                  std::to_string(o.fbShareRankBonusCoinsAmount)));
    } else if (scan.isLevelBonus) {
        addLevelBonus(app, w, q, scan);
    } else if (scan.found) {
        addNoBonusText(app, *w, q, scan);
    }
}

}  // namespace

void showWinGroup(App& app, QuestionGroup& q) {
    auto& o = app.options;
    // The hint timer is stopped even if no overlay follows, so it cannot fire over a solved riddle
    // or the menu.
    if (o.hintpopper) {
        app.runtime.timers().cancel(o.hintpopper);
        o.hintpopper = 0;
    }
    // The call can come late: the player may be back in the menu, or the question may have been
    // removed.
    if (o.currentSlideType == "mainmenu" || !q.exists()) return;

    auto w = openWinGroup(app, q);
    // Must be set before the headline is chosen and before `addBonusSection`, since both depend on
    // it.
    q.isLevelUp = q.willRankUp;
    const double maxW = 0.8 * app.screenWidth;
    const double headTop =
        q.isLevelUp ? addRankUpHeadline(app, *w, maxW) : addPraiseHeadline(app, *w, q, maxW);
    addButtons(app, w, headTop);
    if (q.categoryIsComplete)
        addAlreadyComplete(app, *w);
    else
        addBonusSection(app, w, q);
}

// ---------------------------------------------------------------------------------------------
// The first-play tutorial

namespace {

// One tutorial page: its arrows, and a text whose `anchor` point is put at (`tx`, `ty`). The
// anchor decides which way a long text grows, which keeps it off the arrows.
struct SlideSpec {
    struct Arrow {
        double x, y, rotation;
    };
    std::vector<Arrow> arrows;
    RefPoint anchor;
    double tx, ty;
    double width;
    double maxHeight;  // 0: none
};

// On the first page the arrow stands at 300 and the text hangs down from 320; on the second the
// arrow is at 400 and the text ends at 380 above it. `showTutorial` ends after page 5, so a new
// entry here needs that number changed too.
std::vector<SlideSpec> slideSpecs(const App& app) {
    const double cx = app.cx, cy = app.cy;
    return {
        {{{cx, 300, -90}}, RefPoint::TopCenter, cx, 320, 260, 0},
        {{{cx, 400, 90}}, RefPoint::BottomCenter, cx, 380, 140, 0},
        {{{cx, 360, 90}, {60, 360, 140}, {260, 360, 50}}, RefPoint::BottomCenter, cx, 340, 170, 190},
        {{{cx - 100, 210, 135}}, RefPoint::BottomCenter, cx, cy - 100, 260, 0},
        {{{cx + 100, 210, 45}}, RefPoint::BottomCenter, cx, cy - 100, 260, 0},
    };
}

void createSlide(App& app, Tutorial& tut, int n) {
    // Pages replace each other inside the same tutorial group, so the dim plate stays in place
    // between them.
    if (tut.slide) tut.slide->removeSelf();
    const auto specs = slideSpecs(app);
    // `n` counts from 1 and is not checked, so callers must keep it between 1 and 5.
    const SlideSpec& s = specs[static_cast<std::size_t>(n - 1)];
    auto slide = engine::newGroup(&tut);
    slide->name = "tutorialSlide_" + std::to_string(n);
    for (const auto& a : s.arrows) {
        ObjectPtr arrow = app.runtime.newImage(slide.get(), "images/tutorial_arrow.png", 32, 32);
        if (!arrow) {
            auto t = app.runtime.newText(slide.get(), ">", 0, 0, app.options.headlineFont, 32);
            t->color = kGold;
            arrow = t;
        }
        arrow->x = a.x;
        arrow->y = a.y;
        arrow->rotation = a.rotation;
    }
    auto text = wrappedShadowText(app, app.lang.get("tutorial_text_" + std::to_string(n)),
                                  app.options.appFont, 24, engine::kWhite, s.width, 24, 0.8, 2);
    // The text may be a fifth wider than its wrap width before it is shrunk, 312 points for a
    // width of 260. Only the third page also limits the height, to 190.
    scaleToBox(text.get(), 1.2 * s.width,
               s.maxHeight > 0 ? std::optional<double>(s.maxHeight) : std::nullopt);
    text->setReferencePoint(s.anchor);
    text->x = s.tx;
    text->y = s.ty;
    slide->insert(text);
    tut.slide = slide;
    tut.current = n;
    animateAlpha(app, slide, 200);
    popEffect(app, slide);
}

}  // namespace

void showTutorial(App& app, QuestionGroup& q) {
    auto tut = std::make_shared<Tutorial>();
    tut->name = "tutorial";
    auto plate =
        engine::newRect(tut.get(), app.cx, app.cy + q.tutorialExtraY, app.screenWidth, app.screenHeight);
    plate->fill = Color::rgb(0, 0, 0, 140);
    plate->name = "tutorialPlate";
    tut->plate = plate;
    q.insert(tut);
    q.tut = tut;
    animateAlpha(app, tut, 200);
    createSlide(app, *tut, 1);

    // The tutorial owns the plate and the plate owns the listener, so a strong reference here
    // would keep them all alive.
    std::weak_ptr<Tutorial> wt = tut;
    plate->addTouchListener([&app, wt](const TouchEvent& e) {
        auto t = wt.lock();
        if (!t || !t->exists()) return true;
        if (t->done) {
            // Fading out, it takes no new touches, but the rest of the touch that closed it
            // stays here instead of pressing what lies beneath.
            if (e.id != t->closingTouch) return false;
            if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Cancelled)
                t->plate->clearTouchListeners();
            return true;
        }
        // Only the start of a touch turns the page, so one tap moves on by one page. The other
        // phases are swallowed.
        if (e.phase != TouchPhase::Began) return true;
        playFX(app, "pop_effect");
        if (t->current < 5) {
            createSlide(app, *t, t->current + 1);
            return true;
        }
        // `done` is set before the fade begins, so further taps during its 400 ms can't start a
        // second fade.
        t->done = true;
        t->closingTouch = e.id;
        Tween out;
        out.alpha = 0;
        out.time = 400;
        out.onComplete = [wt] {
            if (auto tt = wt.lock()) tt->removeSelf();
        };
        app.time.to(t, out);
        return true;
    });
}

namespace main_win {

void load(App& app) {
    app.hooks.defineWinGroup = [&app](QuestionGroup& q) {
        // The functions below are stored in the question itself. A weak reference avoids a cycle
        // and lets a late call find that the question has gone.
        auto wq = engine::weakSelf(&q);
        q.showWinGroup = [&app, wq] {
            if (auto qq = wq.lock(); qq && qq->exists()) showWinGroup(app, *qq);
        };
        q.animateOut = [&app, wq] {
            auto qq = wq.lock();
            if (!qq || !qq->exists()) return;
            // This only fades the question out over 200 ms; it does not remove it.
            Tween fade;
            fade.alpha = 0;
            fade.time = 200;
            app.time.to(qq, fade);
        };
        q.showTutorial = [&app, wq] {
            if (auto qq = wq.lock(); qq && qq->exists()) showTutorial(app, *qq);
        };
        // The first play is recorded before the tutorial shows, so it comes up once even if the
        // player leaves halfway. Other builds record it as well but show nothing. `q.showTutorial`
        // has to be assigned above before this call.
        if (!app.db.isUnlocked("first_play")) {
            app.db.unlock("first_play");
            if (app.options.releaseBuild) q.showTutorial();
        }
    };
}

}  // namespace main_win

}  // namespace riddle
