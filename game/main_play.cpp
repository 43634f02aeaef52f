/*
 * Runs a category: looks up the current riddle number, builds the question screen for it, or the
 * completed screen once the list is used up, and slides it in over the previous one. showCategory
 * creates the group and publishes options.nextQuestion, which holds the group weakly and leads
 * back to CategoryGroup::nextQuestion. The number is read from the database on every call, so a
 * new score must be stored before that hook is called, as resetCategory does. Each screen is
 * squeezed for the ad banner before its slide starts.
 */
#include "game/main_play.h"

#include "engine/runtime.h"
#include "engine/system/system.h"
#include "framework/app.h"
#include "framework/k_db.h"
#include "framework/k_general.h"
#include "framework/k_sound.h"
#include "game/content.h"
#include "game/main_question.h"
#include "game/main_topbar.h"

namespace riddle {

using engine::Color;
using engine::ObjectPtr;
using engine::TouchEvent;
using engine::TouchPhase;

namespace {

// Room for the banner and its plate while ads are on. Each screen is squeezed on its own, about
// the top of its extent, so the keyboard rises by the whole room and ends clear of the ad
// plate's close button (which stands above the plate's top edge at the right).
void squeezeForBanner(App& app, engine::DisplayObject& screen) {
    if (app.inapp.unlocked) return;
    const double room = app.options.adHeight + 36;
    double top = 0, height = 0;
    if (auto* q = dynamic_cast<QuestionGroup*>(&screen)) {
        const engine::Rect r = q->layoutBounds();
        if (r.empty) return;
        top = r.yMin;
        height = r.height();
    } else {
        // The completed screen takes a question screen's scale, about the top of the area
        // below the top bar, so its headline stays clear of the rank bar.
        const QuestionLayout l = questionLayout(app.isTall, true);
        height = l.keyboardBottom - (QuestionGroup::kLevelBadgeY - QuestionGroup::kLevelBadgeSize / 2);
        top = 64;
    }
    // Without this a very low screen would get a zero or negative scale and vanish or turn upside
    // down.
    if (height <= room) return;
    // Example with adHeight 50, top 64 and height 430: room is 86, s = 344 / 430 = 0.8 and y = 64
    // * 0.2 = 12.8. The top stays at 64 * 0.8 + 12.8 = 64, while the bottom goes from 494 to 408,
    // exactly the room higher.
    const double s = (height - room) / height;
    screen.yScale = s;
    screen.y = top * (1 - s);

    // A long riddle would now reach under the rank bar: it shrinks about its centre instead.
    auto* q = dynamic_cast<QuestionGroup*>(&screen);
    if (!q || !q->riddleText) return;
    const double barBottom = rankBarBottom(app);
    const engine::Rect r = q->riddleText->contentBounds();
    // Nothing to do when the text already clears the bar. When its centre is at or above the bar's
    // edge, no shrinking about the centre could clear it, and k would be zero or negative.
    if (r.empty || r.yMin >= barBottom || r.centerY() <= barBottom) return;
    // The share of the upper half that fits below the bar. With the bar's edge at 100, the text's
    // top at 80 and its centre at 150, k = 50 / 70, and the top moves down to 100. The factor is
    // multiplied in, so a scale the text already has is kept.
    const double k = (r.centerY() - barBottom) / (r.centerY() - r.yMin);
    q->riddleText->xScale *= k;
    q->riddleText->yScale *= k;
}

// Fits the label inside a margin: a 256 by 64 button leaves it 232 by 56. restY is not set here;
// the caller sets it together with y, because the touch listeners move the button back to it.
std::shared_ptr<CompletedButton> completedButton(App& app, engine::Group* parent, const std::string& image,
                                                 double w, double h, Color fallback,
                                                 const std::string& textKey, double textSize,
                                                 double shadowAlpha, double shadowDy) {
    auto b = std::make_shared<CompletedButton>();
    parent->insert(b);
    b->img = play_ui::imageOr(app, b.get(), image, w, h, fallback, 12);
    b->label = newShadowText(app, b.get(), app.lang.get(textKey), app.options.headlineFont, textSize,
                             engine::kWhite, shadowAlpha, 0, shadowDy);
    scaleToBox(b->label.get(), w - 24, h - 8);
    return b;
}

}  // namespace

void CategoryGroup::nextQuestion() {
    long long n = app.db.getScore(category);
    // Riddle numbers start at 1; anything lower would make the list index n - 1 negative.
    if (n < 1) n = 1;
    currentWord = n;
    prev = q;

    // Lets `list` stay a plain reference with no copy. A category missing from contentMaster then
    // has size 0 and goes straight to the completed screen.
    static const std::vector<std::string> kNone;
    auto listIt = app.contentMaster.find(category);
    const auto& list = listIt == app.contentMaster.end() ? kNone : listIt->second;
    // shared_from_this needs an owning shared_ptr, so nextQuestion cannot be called from the
    // constructor; showCategory calls it after make_shared.
    auto self = std::static_pointer_cast<engine::Group>(shared_from_this());

    ObjectPtr screen;
    // With 100 riddles, number 100 is the last one, at index 99, and 101 brings the completed
    // screen.
    if (n > static_cast<long long>(list.size())) {
        CompletedOptions copt;
        copt.category = category;
        copt.parentG = self;
        screen = newCompletedGroup(app, copt);
    } else {
        const std::string& key = list[static_cast<std::size_t>(n - 1)];
        QuestionOptions opt;
        opt.wordKey = key;
        // Must come before the lookup below, which reads the entries of this language from
        // contentNames.
        content_lang::ensure(app, app.language);
        auto langIt = app.contentNames.find(app.language);
        const RiddleEntry* entry = langIt != app.contentNames.end() ? langIt->second.find(key) : nullptr;
        if (entry) {
            opt.word = entry->word;
            opt.riddle = entry->riddle;
            opt.letters = entry->letters;
        } else {
            // The question screen is still built, from its key alone, with word, riddle and
            // letters left at their defaults.
            app.print("No riddle entry for " + key + " in " + app.language);
        }
        opt.categoryLength = static_cast<int>(list.size());
        opt.category = category;
        opt.number = static_cast<int>(n);
        opt.level = static_cast<int>(n);
        opt.parentG = self;
        screen = newQuestionGroup(app, opt);
    }
    squeezeForBanner(app, *screen);
    // Stays true once any screen of this category has been squeezed, even if a later one is not.
    squeezed = squeezed || screen->yScale != 1;
    q = screen;
    insert(screen);
    animateSlides(app, prev, screen, "left");
}

std::shared_ptr<CategoryGroup> showCategory(App& app, const ShowCategoryOptions& opt) {
    const std::string& category = opt.category;
    auto& o = app.options;
    // Ends the previous screen's hint popper, pending pops and delayed sounds.
    app.runtime.timers().cancelPackage();

    auto c = std::make_shared<CategoryGroup>(app);
    c->name = "categoryGroup";
    c->category = category.empty() ? "medium" : category;
    trackEvent(app, "showCategory_" + c->category, "game");
    trackEvent(app, "showCategory", "game");

    // Has to come after cancelPackage: the hint popper of a question screen is itself a package
    // timer and would be ended along with the old ones.
    c->nextQuestion();
    if (app.hooks.setMode) app.hooks.setMode("quiz");
    std::weak_ptr<CategoryGroup> weak = c;
    // The options outlive the group, so the hook must not own it. Once the group is gone a call
    // does nothing, and the next showCategory replaces the hook.
    o.nextQuestion = [weak] {
        if (auto live = weak.lock()) live->nextQuestion();
    };

    return c;
}

std::shared_ptr<CompletedGroup> newCompletedGroup(App& app, const CompletedOptions& opt) {
    auto& o = app.options;
    const std::string& category = opt.category;
    auto g = std::make_shared<CompletedGroup>(app);
    g->name = "completedGroup";
    g->category = category;
    g->parentG = opt.parentG;

    playFX(app, "final_screen");
    trackEvent(app, "completedGategory", "game");
    trackEvent(app, "completedGategory_" + category, "game");
    app.db.unlock("completed_" + category);

    // Swallows touches below the top bar.
    g->plate = createTouchCancelPlate(app);
    if (auto* r = dynamic_cast<engine::RectShape*>(g->plate.get())) {
        const double top = 64, bottom = app.screenHeight + 24;
        r->height = bottom - top;
        // The shape is placed by its centre. On a 480-point screen the plate runs from 64 to 504,
        // so its height is 440 and its centre 284.
        r->y = (top + bottom) / 2;
    }
    g->insert(g->plate);

    g->headline = newShadowText(app, g.get(), app.lang.get("completed_category_headline"), o.headlineFont, 44,
                                engine::kWhite, 0.8, 0, 4);
    g->headline->x = app.cx;
    g->headline->y = 140;
    scaleToBox(g->headline.get(), 0.9 * app.screenWidth);

    auto text = wrappedShadowText(app, app.lang.get("completed_category_full"), o.appFont, 28, engine::kWhite,
                                  260, 36, 0.6, 4);
    g->insert(text);
    text->x = app.cx;
    text->y = 240;
    g->text = text;

    std::weak_ptr<CompletedGroup> weak = g;

    g->nextButton = completedButton(app, g.get(), "images/hintsmenu_button.png", 256, 64,
                                    Color::rgb(80, 190, 60), "completed_category_full_button", 36, 0.4, 3);
    g->nextButton->name = "completedMoreApps";
    g->nextButton->x = app.cx;
    g->nextButton->y = g->nextButton->restY = 446;
    g->nextButton->addTouchListener([&app](const TouchEvent& e) {
        // The button comes from the event rather than from a captured pointer, which would make
        // the button own itself through its listener.
        auto* b = static_cast<CompletedButton*>(e.target);
        if (!b) return true;
        if (e.phase == TouchPhase::Began) {
            b->y = b->restY + 4;
        } else if (e.phase == TouchPhase::Ended) {
            b->y = b->restY;
            app.system.openUrl(app.options.completedMoreAppsButtonLink);
            trackEvent(app, "checkMoreApps", "completed");
        } else {
            b->y = b->restY;
        }
        return true;
    });

    g->resetButton = completedButton(app, g.get(), "images/button_orange.png", 248, 56,
                                     Color::rgb(245, 130, 30), "completed_category_resetbutton", 32, 0.8, 2);
    g->resetButton->name = "completedReset";
    g->resetButton->xScale = g->resetButton->yScale = 0.8;
    g->resetButton->x = app.cx;
    g->resetButton->y = g->resetButton->restY = 520;
    g->resetButton->addTouchListener([weak](const TouchEvent& e) {
        auto* b = static_cast<CompletedButton*>(e.target);
        if (!b || !b->canClick) return true;
        if (e.phase == TouchPhase::Began) {
            b->y = b->restY + 4;
        } else if (e.phase == TouchPhase::Ended) {
            b->y = b->restY;
            // Allows one reset per screen, so a second tap during the slide cannot call
            // nextQuestion again. It is not set back here; a later completed screen builds a new
            // button.
            b->canClick = false;
            if (auto live = weak.lock()) live->resetCategory();
        } else {
            b->y = b->restY;
        }
        return true;
    });
    return g;
}

// The order matters: nextQuestion reads the number back from the database, so with the old one
// still stored it would only bring up the completed screen again.
void CompletedGroup::resetCategory() {
    trackEvent(app, "categoryReset", "game");
    // Only the current riddle number goes back; the furthest numbers and the completed flag stay.
    app.db.updateScore(category, 1, true);
    if (app.options.nextQuestion) app.options.nextQuestion();
}

namespace main_play {
void load(App& app) {
    main_slides::load(app);
}
}  // namespace main_play

}  // namespace riddle
