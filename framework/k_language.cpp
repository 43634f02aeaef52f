/*
 * Draws a flag button for the current language and opens a full-screen grid of flags from which
 * another can be chosen. A release on the button's flag opens the picker; a release on a cell
 * closes it and then runs chooseLanguage, which switches app.lang, runs the registered callbacks
 * and the button's own function, and last redraws the button. The touch listeners reach the
 * button, the picker and the cells through weak references, so an object removed in the meantime
 * is skipped.
 */
#include "framework/k_language.h"

#include <cmath>

#include "engine/runtime.h"
#include "framework/app.h"
#include "framework/k_general.h"
#include "framework/k_general_ui.h"
#include "framework/k_sound.h"

namespace riddle {

using engine::Color;
using engine::ObjectPtr;
using engine::TouchEvent;
using engine::TouchPhase;

namespace {

// The flag of `code`, or a labelled plate when its picture is missing.
ObjectPtr makeFlag(App& app, const std::string& code, bool corner, double w, double h) {
    const std::string file = corner ? "k_language/corner/" + code + ".png" : "k_language/" + code + ".png";
    if (auto img = app.runtime.newImage(nullptr, file, w, h)) return img;
    auto g = engine::newGroup();
    auto r = engine::newRoundedRect(g.get(), 0, 0, w, h, std::min(w, h) / 8);
    r->fill = Color::rgb(230, 230, 230);
    r->strokeColor = Color::rgb(80, 80, 80);
    r->strokeWidth = 1;
    auto t = app.runtime.newText(g.get(), makeUppercase(code), 0, 0, app.options.headlineFont,
                                 std::floor(h * 0.4));
    t->color = Color::rgb(40, 40, 40);
    return g;
}

// Does nothing when the picker has expired or was already removed, so two closing touches in a row
// do no harm.
void closePicker(App& app, const std::weak_ptr<LanguagePicker>& weak) {
    if (auto p = weak.lock(); p && p->exists()) p->removeSelf();
}

}  // namespace

void LanguageButton::showFlag(App& app) {
    // The flag is replaced, not recoloured or swapped in place, because its picture depends on the
    // language; chooseLanguage calls this again after each change.
    if (flag) flag->removeSelf();
    flag = makeFlag(app, app.language, opts.useCorner, opts.xWidth, opts.yHeight);
    flag->name = "languageFlag";
    flag->alpha = opts.objAlpha;
    insert(flag);
    flag->setReferencePoint(opts.refPoint);
    flag->x = opts.xPos.value_or(app.screenWidth);
    flag->y = opts.yPos - 2;
    // The remembered position belonged to the old flag, so it is dropped and taken afresh at the
    // next touch.
    restY = std::nullopt;
    // With fewer than two languages there is nothing to choose: the flag turns invisible, whatever
    // objAlpha says, and gets no listener.
    if (app.lang.getList().size() < 2) {
        flag->alpha = 0;
        return;
    }
    auto self = engine::weakSelf(this);
    flag->addTouchListener([&app, self](const TouchEvent& e) {
        auto b = self.lock();
        if (!b || !b->exists() || !b->flag) return true;
        auto& f = *b->flag;
        // Both positions are worked out from restY rather than from the current y, so repeated
        // phases cannot make the flag creep. Phases other than Began put it back, but only Ended
        // opens the picker.
        if (!b->restY) b->restY = f.y;
        if (e.phase == TouchPhase::Began) {
            f.y = *b->restY + 2;
        } else {
            f.y = *b->restY;
            if (e.phase == TouchPhase::Ended) openLanguagePicker(app, b);
        }
        return true;
    });
}

std::shared_ptr<LanguageButton> createLanguageButton(App& app, LanguageButtonOptions opts) {
    // opts is a copy, so the caller's sizes stay as they were. With the default scale of 0.5 the
    // button's 56 becomes 28 and the picker's 50 becomes 25; positions are not scaled.
    if (app.isIpad) {
        opts.xWidth = std::floor(opts.xWidth * opts.ipadScale);
        opts.yHeight = std::floor(opts.yHeight * opts.ipadScale);
        opts.flagWidth = std::floor(opts.flagWidth * opts.ipadScale);
        opts.flagHeight = std::floor(opts.flagHeight * opts.ipadScale);
    }
    auto b = std::make_shared<LanguageButton>();
    b->name = "languageButton";
    // The options must be in place before showFlag, which reads its size, position and alpha from
    // them.
    b->opts = std::move(opts);
    b->showFlag(app);
    return b;
}

// Builds the picker back to front (dark plate, info plate, grid) and puts it on the stage only
// when complete, then fades it in. The reference o points into the button and serves this call
// alone; the listeners keep copies and weak pointers.
std::shared_ptr<LanguagePicker> openLanguagePicker(App& app, const std::shared_ptr<LanguageButton>& button) {
    playFX(app, "buttonpress");
    const LanguageButtonOptions& o = button->opts;
    auto picker = std::make_shared<LanguagePicker>();
    picker->name = "languagePicker";
    picker->button = button;
    std::weak_ptr<LanguagePicker> weak = picker;

    auto plate = engine::newRect(picker.get(), app.cx, app.cy, app.screenWidth, app.screenHeight);
    plate->name = "pickerPlate";
    plate->fill = engine::kBlack;
    plate->alpha = 0.6;
    plate->addTouchListener([&app, weak](const TouchEvent& e) {
        if (e.phase == TouchPhase::Ended) closePicker(app, weak);
        return true;
    });

    const auto& list = app.lang.getList();
    // At least one flag per row, which also keeps the divisions below from dividing by zero. Rows
    // are rounded up: 7 flags at 4 per row give 4 columns and (7 + 3) / 4 = 2 rows, so with
    // 50-point flags and 6-point gaps the grid is 218 by 106.
    const int perRow = std::max(1, o.flagsonrow);
    const int n = static_cast<int>(list.size());
    const int cols = std::min(n, perRow);
    const int rows = n == 0 ? 0 : (n + perRow - 1) / perRow;
    const double gridW = cols * o.flagWidth + std::max(0, cols - 1) * 6;
    const double gridH = rows * o.flagHeight + std::max(0, rows - 1) * 6;

    auto infoPlate = createInfoPlate(app, gridW, gridH, false);
    infoPlate->x = app.cx;
    infoPlate->y = app.cy;
    picker->insert(infoPlate);

    auto grid = engine::newGroup(picker.get());
    grid->name = "flagGrid";
    grid->x = app.cx - gridW / 2;
    grid->y = app.cy - gridH / 2;
    std::weak_ptr<LanguageButton> wbutton = button;
    for (int i = 0; i < n; ++i) {
        const std::string code = list[i];
        // Cells are placed by their centres from the grid's top left corner: with the defaults,
        // flag 5 is in column 1, row 1, at 56 + 25 = 81 both ways.
        const double x = (i % perRow) * (o.flagWidth + 6) + o.flagWidth / 2;
        const double y = (i / perRow) * (o.flagHeight + 6) + o.flagHeight / 2;
        auto cell = engine::newGroup(grid.get());
        cell->name = "flag_" + code;
        cell->x = x;
        cell->y = y;
        // The mark goes into the cell before the flag so that it lies behind it. The drawn one is
        // 6 points larger each way and shows as a 3-point rim.
        if (code == app.language) {
            ObjectPtr mark =
                app.runtime.newImage(cell.get(), "k_language/highlight.png", o.flagWidth, o.flagHeight);
            if (!mark) {
                auto r = engine::newRoundedRect(cell.get(), 0, 0, o.flagWidth + 6, o.flagHeight + 6, 6);
                r->fill = Color::rgb(255, 200, 40);
                mark = r;
            }
            mark->name = "highlight";
        }
        auto flag = makeFlag(app, code, false, o.flagWidth, o.flagHeight);
        cell->insert(flag);
        engine::WeakObject wcell = cell;
        cell->addTouchListener([&app, code, wcell, weak, wbutton](const TouchEvent& e) {
            auto c = wcell.lock();
            if (!c || !c->exists()) return true;
            if (e.phase == TouchPhase::Began) {
                c->xScale = c->yScale = 1.1;
            } else {
                c->xScale = c->yScale = 1;
                if (e.phase == TouchPhase::Ended) {
                    playFX(app, "buttonpress");
                    // The picker is closed first, so the language callbacks run without it on
                    // show. The locked c keeps the cell alive until the listener returns.
                    closePicker(app, weak);
                    chooseLanguage(app, code, wbutton);
                }
            }
            return true;
        });
    }

    app.runtime.stage().insert(picker);
    animateAlpha(app, picker, 200);
    return picker;
}

void chooseLanguage(App& app, const std::string& code, const std::weak_ptr<LanguageButton>& button) {
    app.lang.set(code);
    trackEvent(app, "language changed", "language");
    // Lang::set ignores a code without a table, so the event reports the language really in force
    // instead of the requested code.
    trackEvent(app, "language changed to " + app.language, "language");
    if (app.hooks.maChangeLang) app.hooks.maChangeLang();
    // A callback may register again (a rebuilt screen replaces its entry): run a copy.
    auto callbacks = app.languageChangeFunctions;
    for (auto& [name, fn] : callbacks)
        if (fn) fn();
    // The function is copied out and the button released before the call, since the function may
    // remove the button; the button is then looked up again before its flag is redrawn.
    std::function<void()> func;
    if (auto b = button.lock()) func = b->opts.func;
    if (func) func();
    if (auto b = button.lock(); b && b->exists()) b->showFlag(app);
}

namespace k_language {
// The registry is the App's and starts empty with it; modules loaded before this one may
// already have put their callbacks in, so nothing is cleared here.
void load(App&) {}
}  // namespace k_language

}  // namespace riddle
