#include "game/main_question.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime.h"
#include "engine/system/utf8.h"
#include "framework/app.h"
#include "framework/k_db.h"
#include "framework/k_general.h"
#include "framework/k_general_ui.h"
#include "framework/k_sound.h"
#include "game/main_hints.h"
#include "game/main_win.h"

namespace riddle {

using engine::Color;
using engine::ObjectPtr;
using engine::RefPoint;
using engine::TouchEvent;
using engine::TouchPhase;
using engine::Tween;
using engine::WeakObject;

namespace {

constexpr double kSlotSize = 36;
// As wide as a slot (the slots stand 36 apart), so a placed tile never overlaps its neighbours.
constexpr double kPlacedSize = kSlotSize;
constexpr double kKeySize = 44;
constexpr double kKeyDown = 46;
constexpr int kKeysPerRow = 7;
constexpr double kRankBarBottom = 88;  // the shown rank bar's lower edge in the top bar

// Stand-in colours for tiles whose picture is missing.
constexpr Color kWhiteTile = Color::rgb(250, 248, 240);
constexpr Color kOrangeTile = Color::rgb(250, 150, 40);
constexpr Color kRedTile = Color::rgb(225, 50, 45);
constexpr Color kGreenTile = Color::rgb(70, 200, 80);
constexpr Color kEmptySlot = Color::rgb(255, 255, 255, 90);

bool adsOn(const App& app) {
    return !app.inapp.unlocked;
}

std::shared_ptr<engine::Text> tileLetter(App& app, engine::Group* parent, const std::string& ch, double size,
                                         double box) {
    auto t = app.runtime.newText(parent, makeUppercase(ch), 0, 0, app.options.tileFont, size);
    t->color = engine::kBlack;
    t->alpha = 0.85;
    scaleToBox(t.get(), box, box);
    return t;
}

void fadeTo(App& app, const ObjectPtr& obj, double to, double delay, double time) {
    Tween t;
    t.alpha = to;
    t.delay = std::max(0.0, delay);
    t.time = time;
    app.time.to(obj, t);
}

// Red or green flash over the row: slot i (from 1) of n lights from 40 i - 1 ms for 80 ms and
// goes out from 40 n + 40 i - 1 ms.
void wave(QuestionGroup& q, bool green) {
    const auto& slots = q.wc->letters;
    const double n = static_cast<double>(slots.size());
    for (std::size_t k = 0; k < slots.size(); ++k) {
        const auto& tile = slots[k]->childTile;
        if (!tile) continue;
        const ObjectPtr& img = green ? tile->greenTile : tile->redTile;
        if (!img) continue;
        const double i = static_cast<double>(k + 1);
        fadeTo(q.app, img, 1, 40 * i - 1, 80);
        fadeTo(q.app, img, 0, 40 * n + 40 * i - 1, 80);
    }
}

// The keyboard's touch handler.
bool pressLetter(QuestionGroup& q, KeyTile& tile, const TouchEvent& e) {
    if (!q.canAddLetters || !q.canPressButtons) return true;
    if (e.phase == TouchPhase::Began) {
        tile.y = tile.restY + 2;
    } else if (e.phase == TouchPhase::Ended) {
        tile.y = tile.restY;
        playFX(q.app, "tile_pressed");
        auto self = std::static_pointer_cast<KeyTile>(tile.shared_from_this());
        q.inputLetter(tile.value, self, std::nullopt);
    } else {
        tile.y = tile.restY;
    }
    return true;
}

// The one-time panel that asks to share the score on the social network.
void showScoreSharingPanel(QuestionGroup& q) {
    App& app = q.app;
    auto& o = app.options;
    auto panel = engine::newGroup(&q);
    panel->name = "fbBetween";
    q.fbBetween = panel;

    auto plate = createTouchCancelPlate(app);
    if (auto* r = dynamic_cast<engine::Shape*>(plate.get())) r->fill = engine::kBlack;
    plate->alpha = 0.6;
    panel->insert(plate);

    auto box = engine::newGroup(panel.get());
    box->x = app.cx;
    const double boxY = app.cy + 20;
    box->y = -app.screenHeight;
    play_ui::imageOr(app, box.get(), "images/hintsmenu_plate.png", 300, 520, Color::rgb(245, 240, 230), 14);

    auto headline = newShadowText(app, box.get(), app.lang.get("facebookbetween_headline"), o.headlineFont,
                                  32, Color::rgb(240, 90, 0), 0.2, 0, 2);
    headline->y = -190;
    scaleToBox(headline.get(), 0.7 * app.screenWidth);

    WrapOptions w;
    w.font = o.appFont;
    w.size = 22;
    w.color = engine::kBlack;
    w.maxWidth = 0.7 * app.screenWidth;
    w.lineHeight = 26;
    if (auto text = autoWrappedText(app, app.lang.get("facebookbetween_text"), w)) {
        text->alpha = 0.7;
        text->setReferencePoint(RefPoint::TopCenter);
        text->x = 0;
        text->y = -170;
        box->insert(text);
        scaleToBox(text.get(), 0.7 * app.screenWidth + 40, 350);
    }

    auto wq = engine::weakSelf(&q);
    WeakObject wpanel = panel;
    auto button = createFacebookButton(app, app.lang.get("facebookbetween_okbutton"), [&app, wq, wpanel] {
        if (auto p = wpanel.lock()) p->removeSelf();
        auto group = engine::alive(wq);
        const long long score = group ? group->number + 1 : 0;
        if (group) {
            app.time.performWithDelay(300, [&app, score] {
                if (app.hooks.postScore) app.hooks.postScore(score);
            });
        }
        app.db.unlock("fb_showedbetweenscreen");
    });
    button->y = 210;
    box->insert(button);

    Tween slide;
    slide.y = boxY;
    slide.delay = 100;
    slide.time = 300;
    slide.easing = app.easing.outQuad;
    app.time.to(box, slide);
    animateAlpha(app, panel, 200);
}

}  // namespace

QuestionLayout questionLayout(bool isTall, bool ads) {
    if (isTall)
        return ads ? QuestionLayout{210, 210, 390, 440, 560} : QuestionLayout{190, 190, 380, 434, 560};
    return ads ? QuestionLayout{210, 210, 384, 436, 550} : QuestionLayout{182, 186, 390, 440, 560};
}

void KeyTile::pop() {
    if (!exists()) return;
    xScale = yScale = 0.2;
    Tween grow;
    grow.xScale = 1;
    grow.yScale = 1;
    grow.time = 400;
    grow.easing = app.easing.outElastic;
    app.time.to(shared_from_this(), grow);
}

bool QuestionGroup::isRemovable(const std::string& ch) const {
    return std::find(charactersToRemove.begin(), charactersToRemove.end(), ch) != charactersToRemove.end();
}

engine::Rect QuestionGroup::layoutBounds() const {
    engine::Rect r;
    for (const ObjectPtr& part : {lvl, riddleText, ObjectPtr(wc), ObjectPtr(kb)}) {
        if (part) r.include(part->localTransform().apply(part->localBounds()));
    }
    return r;
}

ObjectPtr AnswerRow::createTile(const std::string& ch, bool isSlot, int position, const ObjectPtr& source,
                                bool fixed, bool white) {
    auto qp = q.lock();
    if (!qp) return nullptr;
    App& app = qp->app;

    if (isSlot) {
        auto slot = std::make_shared<Slot>();
        slot->name = "slot";
        slot->value = ch;
        slot->number = position;
        slot->img =
            play_ui::imageOr(app, slot.get(), "images/tile_empty.png", kSlotSize, kSlotSize, kEmptySlot);
        slot->img->alpha = 0.8;
        slot->letter = app.runtime.newText(slot.get(), makeUppercase(ch), 0, 0, app.options.tileFont, 27);
        slot->letter->isVisible = false;
        slot->isRemovable = qp->isRemovable(ch);
        if (slot->isRemovable) slot->isVisible = false;
        return slot;
    }

    auto tile = std::make_shared<PlacedTile>();
    tile->name = "placedTile";
    tile->value = ch;
    tile->number = position;
    tile->fixed = fixed;
    tile->originalTile = source;
    const bool orange = fixed && !white;
    tile->tile =
        play_ui::imageOr(app, tile.get(), orange ? "images/tile_orange.png" : "images/tile_white.png",
                         kPlacedSize, kPlacedSize, orange ? kOrangeTile : kWhiteTile);
    tile->redTile =
        play_ui::imageOr(app, tile.get(), "images/tile_red.png", kPlacedSize, kPlacedSize, kRedTile);
    tile->redTile->alpha = 0;
    tile->greenTile =
        play_ui::imageOr(app, tile.get(), "images/tile_green.png", kPlacedSize, kPlacedSize, kGreenTile);
    tile->greenTile->alpha = 0;
    tile->letter = tileLetter(app, tile.get(), ch, 28, 32);
    if (ch == " ") tile->isVisible = false;

    std::weak_ptr<QuestionGroup> wq = qp;
    std::weak_ptr<PlacedTile> wt = tile;
    tile->tileSelfRemover = [wq, wt](bool restore) {
        auto t = wt.lock();
        if (!t || !t->exists()) return;
        if (auto slot = t->parentTile.lock()) {
            if (slot->childTile == t) slot->childTile.reset();
            slot->isEmpty = true;
        }
        if (auto group = wq.lock()) group->canAddLetters = true;
        if (restore) {
            if (auto key = std::dynamic_pointer_cast<KeyTile>(t->originalTile.lock())) {
                key->isVisible = true;
                key->pop();
            }
        }
        t->removeSelf();
    };
    if (!fixed) {
        tile->addTouchListener([wq, wt](const TouchEvent& e) {
            auto group = wq.lock();
            auto t = wt.lock();
            if (!group || !t) return true;
            if (e.phase == TouchPhase::Ended && group->canPressButtons) {
                playFX(group->app, "tileback");
                t->tileSelfRemover(true);
            }
            return true;
        });
    }

    if (position >= 0 && position < static_cast<int>(letters.size())) {
        auto slot = letters[position];
        if (slot->childTile && slot->childTile != tile) slot->childTile->tileSelfRemover(true);
        tile->parentTile = slot;
        tile->x = slot->x;
        tile->y = slot->y + 2;
        insert(tile);
        slot->isEmpty = false;
        slot->childTile = tile;
        slot->tileValue = ch;
        tile->xScale = tile->yScale = 0.2;
        Tween grow;
        grow.xScale = 1;
        grow.yScale = 1;
        grow.time = 400;
        grow.easing = app.easing.outElastic;
        app.time.to(tile, grow);
    }
    return tile;
}

void AnswerRow::addLetter(const std::string& ch, const ObjectPtr& source, std::optional<int> position) {
    if (position) {
        createTile(ch, false, *position, source, true, false);
        return;
    }
    for (const auto& slot : letters) {
        if (slot->isEmpty) {
            createTile(ch, false, slot->number, source, false, false);
            return;
        }
    }
}

void QuestionGroup::inputLetter(const std::string& ch, const ObjectPtr& source, std::optional<int> position) {
    if (source) source->isVisible = false;
    wc->addLetter(ch, source, position);
    checkIfDone();
}

void QuestionGroup::checkIfDone() {
    if (judgingSuspended > 0 || hasWon) return;
    std::string joined;
    std::size_t filled = 0;
    for (const auto& slot : wc->letters) {
        if (slot->isEmpty) continue;
        joined += slot->tileValue;
        ++filled;
    }
    if (filled != wordArray.size() || engine::utf8Length(joined) != engine::utf8Length(word)) return;
    canAddLetters = false;
    if (joined == word)
        won();
    else
        wrong();
}

void showAnswerCaption(QuestionGroup& q, const std::string& textKey) {
    App& app = q.app;
    auto caption =
        newShadowText(app, &q, app.lang.get(textKey), app.options.headlineFont, 80, engine::kWhite, 1, 0, 2);
    caption->name = textKey;
    caption->x = app.cx;
    caption->y = q.layout.rowY;
    caption->xScale = caption->yScale = 0.5;
    caption->alpha = 0;
    Tween grow;
    grow.xScale = 1;
    grow.yScale = 1;
    grow.time = 800;
    app.time.to(caption, grow);
    fadeTo(app, caption, 1, 0, 160);
    WeakObject weak = caption;
    Tween out;
    out.alpha = 0;
    out.delay = 640;
    out.time = 160;
    out.onComplete = [weak] {
        if (auto c = weak.lock()) c->removeSelf();
    };
    app.time.to(caption, out);
}

void QuestionGroup::wrong() {
    playFX(app, "wrong_word");
    trackEvent(app, "wrongWord", "game");
    showAnswerCaption(*this, "word_wrong");
    wave(*this, false);
}

void QuestionGroup::won() {
    if (hasWon) return;
    hasWon = true;
    auto self = std::static_pointer_cast<QuestionGroup>(shared_from_this());
    std::weak_ptr<QuestionGroup> weak = self;

    trackEvent(app, "wonWord", "game");
    playFX(app, "correct_word");
    playFX(app, "win_screen", 1000);

    // The next riddle number and the level bonus go into the store together: a kill before
    // the overlay shows cannot keep the one and lose the other.
    const long long next = static_cast<long long>(number) + 1;
    const auto prize = levelPrize(app, category, number, categoryIsComplete, willRankUp);
    app.db.transaction([&] {
        app.db.updateScore(category, next);
        app.db.updateCompletedScore(category, next);
        app.db.updateBonusCompletedScore(category, next);
        if (prize) creditPrize(app, *prize);
    });
    levelBonusStored = prize.has_value();

    if (adsOn(app) && number > 3) {
        app.time.performWithDelay(2500, [&app = app] {
            if (app.hooks.displayPromo) app.hooks.displayPromo();
        });
    }
    if (adsOn(app)) {
        app.time.performWithDelay(500, [&app = app] {
            auto& o = app.options;
            if (o.currentQuestionShownAmount >= o.showInterstitialOnQuestionNo) {
                o.interstitialAfterQuestionTimer = app.time.performWithDelay(2500, [&app] {
                    if (app.hooks.showInterstitial) app.hooks.showInterstitial();
                });
                o.currentQuestionShownAmount = 0;
            } else {
                ++o.currentQuestionShownAmount;
            }
        });
    }

    app.db.lock("clue_" + category);
    app.db.lock("extraclue_" + category);
    canPressButtons = false;
    if (app.hooks.updateRankBar) app.hooks.updateRankBar();

    showAnswerCaption(*this, "word_correct");
    wave(*this, true);

    const double n = static_cast<double>(wordArray.size());
    app.time.performWithDelay(
        40 * n + 800,
        [weak] {
            // Not once the player has gone back to the main menu.
            auto q = engine::alive(weak);
            if (!q || q->app.options.currentSlideType == "mainmenu") return;
            if (q->showWinGroup) q->showWinGroup();
        },
        1, self);

    if (app.logged) {
        if (app.db.isUnlocked("fb_showedbetweenscreen")) {
            app.time.performWithDelay(300, [&app = app, next] {
                if (app.hooks.postScore) app.hooks.postScore(next);
            });
        } else {
            app.time.performWithDelay(
                40 * n + 900,
                [weak] {
                    auto q = engine::alive(weak);
                    if (!q || q->app.options.currentSlideType == "mainmenu") return;
                    showScoreSharingPanel(*q);
                },
                1, self);
        }
    }
}

namespace {

// Riddle text: a darker text over a faint white copy, shrunk into its box.
void addRiddleText(App& app, QuestionGroup& question) {
    auto& o = app.options;
    auto* q = &question;
    const bool wide = app.language == "fr" || app.language == "da" || app.language == "sv" ||
                      app.language == "no" || app.language == "de";
    const double wrapWidth = wide ? 200 : 140;
    {
        auto rg = engine::newGroup(q);
        rg->name = "riddleText";
        WrapOptions w;
        w.font = o.appFont;
        w.size = 32;
        w.lineHeight = 38;
        w.maxWidth = wrapWidth;
        w.color = engine::kWhite;
        if (auto back = autoWrappedText(app, q->riddle, w)) {
            back->alpha = 0.5;
            back->x = 0;
            back->y = 3;
            rg->insert(back);
        }
        w.color = Color::rgb(25, 55, 75);
        if (auto front = autoWrappedText(app, q->riddle, w)) {
            front->x = 0;
            front->y = 0;
            rg->insert(front);
        }
        rg->x = app.cx;
        rg->y = q->layout.riddleY;
        // At most 200 high, and clear of the top bar's rank bar (stretched on screens that are
        // not tall), which a long riddle would otherwise reach on the layout without ads.
        const double barBottom = kRankBarBottom * (app.isTall ? 1 : o.regularIphoneScale) + 4;
        scaleToBox(rg.get(), wrapWidth, std::min(200.0, 2 * (q->layout.riddleY - barBottom)));
        q->riddleText = rg;
    }
}

// Level badge, above the top edge of the screen.
void addLevelBadge(App& app, QuestionGroup& question) {
    auto& o = app.options;
    auto* q = &question;
    auto lvl = engine::newGroup(q);
    lvl->name = "levelBadge";
    play_ui::imageOr(app, lvl.get(), "images/level_star.png", QuestionGroup::kLevelBadgeSize,
                     QuestionGroup::kLevelBadgeSize, Color::rgb(250, 200, 40), 35);
    auto caption = newShadowText(app, lvl.get(), makeUppercase(app.lang.get("level")), o.headlineFont, 12,
                                 engine::kWhite, 0.5, 0, 1);
    caption->y = -14;
    auto num = newShadowText(app, lvl.get(), std::to_string(q->number), o.headlineFont, 28, engine::kWhite,
                             0.5, 0, 2);
    num->y = 8;
    lvl->x = app.cx;
    lvl->y = QuestionGroup::kLevelBadgeY;
    lvl->alpha = 0;
    WeakObject wl = lvl;
    app.time.performWithDelay(
        400,
        [&app, wl] {
            if (auto l = wl.lock()) {
                l->alpha = 1;
                popEffect(app, l);
            }
        },
        1, lvl);
    q->lvl = lvl;
}

// Answer row.
void addAnswerRow(App& app, QuestionGroup& question) {
    auto* q = &question;
    q->wc = std::make_shared<AnswerRow>();
    q->wc->name = "answerRow";
    q->wc->q = engine::weakSelf(q);
    q->insert(q->wc);
    const int n = static_cast<int>(q->wordArray.size());
    for (int i = 0; i < n; ++i) {
        auto slot = std::static_pointer_cast<Slot>(q->wc->createTile(q->wordArray[i], true, i));
        slot->x = (i - (n - 1) / 2.0) * kSlotSize;
        q->wc->insert(slot);
        q->wc->letters.push_back(slot);
    }
    q->wc->x = app.cx;
    q->wc->y = q->layout.rowY;
    const double rowWidth = n * kSlotSize;
    if (rowWidth > 0.9 * app.screenWidth) q->wc->xScale = 0.9 * app.screenWidth / rowWidth;
    // Spaces and punctuation stand in their slots from the start, as a reveal places them.
    q->judgingSuspended++;
    for (const auto& slot : q->wc->letters)
        if (slot->isRemovable) q->inputLetter(slot->value, slot, slot->number);
    q->judgingSuspended--;
}

// The keyboard: the letters shuffled into rows, each key knowing whether the answer needs it.
void addKeyboard(App& app, QuestionGroup& question) {
    auto* q = &question;
    q->kb = std::make_shared<Keyboard>();
    q->kb->name = "keyboard";
    q->insert(q->kb);
    std::vector<std::string> chars = engine::utf8Chars(q->letters);
    shuffle(app, chars);
    std::vector<std::string> unclaimed = q->wordArray;
    auto wq = engine::weakSelf(q);
    const int rows = (static_cast<int>(chars.size()) + kKeysPerRow - 1) / kKeysPerRow;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        auto tile = std::make_shared<KeyTile>(app);
        tile->name = "keyTile";
        tile->value = chars[i];
        tile->img =
            play_ui::imageOr(app, tile.get(), "images/tile_white.png", kKeySize, kKeySize, kWhiteTile);
        tile->letter = tileLetter(app, tile.get(), chars[i], 28, 36);
        auto it = std::find(unclaimed.begin(), unclaimed.end(), chars[i]);
        tile->isCorrect = it != unclaimed.end();
        if (tile->isCorrect) unclaimed.erase(it);
        (tile->isCorrect ? q->kb->correctTiles : q->kb->wrongLetters).push_back(tile);
        const int col = static_cast<int>(i) % kKeysPerRow;
        const int row = static_cast<int>(i) / kKeysPerRow;
        tile->restX = app.cx + (col - (kKeysPerRow - 1) / 2.0) * kKeySize;
        tile->restY = q->layout.keyboardBottom - kKeySize / 2 - (rows - 1 - row) * kKeyDown;
        tile->x = tile->restX;
        tile->y = tile->restY;
        tile->addTouchListener([wq](const TouchEvent& e) {
            auto group = wq.lock();
            if (!group || !e.target) return true;
            return pressLetter(*group, static_cast<KeyTile&>(*e.target), e);
        });
        q->kb->insert(tile);
        q->kb->tiles.push_back(tile);
    }
    shuffle(app, q->kb->wrongLetters);
    shuffle(app, q->kb->correctTiles);
}

}  // namespace

std::shared_ptr<QuestionGroup> newQuestionGroup(App& app, const QuestionOptions& opt) {
    auto& o = app.options;
    auto q = std::make_shared<QuestionGroup>(app);
    q->name = "questionGroup";
    q->number = opt.number;
    q->word = opt.word;
    q->wordKey = opt.wordKey;
    q->riddle = opt.riddle;
    q->category = opt.category;
    q->categoryLength = opt.categoryLength;
    q->level = opt.level;
    q->parentG = opt.parentG;
    if (q->parentG.expired() && app.mg && app.mg->cat)
        q->parentG = std::dynamic_pointer_cast<engine::Group>(app.mg->cat);
    const bool ads = adsOn(app);
    q->layout = questionLayout(app.isTall, ads);

    // The interstitial that the next right answer may show is loaded in time.
    if (ads && o.currentQuestionShownAmount >= o.showInterstitialOnQuestionNo &&
        app.hooks.preLoadInterstitial)
        app.hooks.preLoadInterstitial();

    playFX(app, "game_started");

    // The keyboard string: the answer's letters, then filler, cut to the keyboard size.
    q->wordArray = engine::utf8Chars(q->word);
    for (const auto& ch : q->wordArray)
        if (!q->isRemovable(ch)) q->wordNoSpace += ch;
    const int keys = o.letterKeyboardAmount > 0 ? o.letterKeyboardAmount : 14;
    q->letters = engine::utf8Sub(q->wordNoSpace + opt.letters, 0, static_cast<std::size_t>(keys));

    // The category in play, and whether this answer ranks up or completes it.
    o.currentCategory = q->category;
    q->willRankUp = o.levelsNeeded == 1;
    const long long bonusDone = app.db.getBonusCompletedScore(q->category);
    q->categoryIsComplete = bonusDone > q->categoryLength || bonusDone > q->level;
    trackEvent(app, "newQuestion_" + q->category, "game");
    q->canPressButtons = true;

    addRiddleText(app, *q);
    addLevelBadge(app, *q);
    addAnswerRow(app, *q);
    addKeyboard(app, *q);
    o.currentSlideType = "quiz";
    o.shouldNotShowAdsOnLoad = false;

    // Hint and side buttons, then the win overlay and the first-play tutorial.
    q->hg = createHintButtons(*q);
    if (app.hooks.defineWinGroup) app.hooks.defineWinGroup(*q);
    return q;
}

}  // namespace riddle
