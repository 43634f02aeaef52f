/*
 * Builds the plate behind the bottom banner and slides it in and out of the screen. createAdPlate
 * puts the close button directly on the plate and the picture, caption and arrow in an inner
 * group, which createAdBg refills when the language changes. Both slides share one transition id,
 * so a new one can cancel the one before, and both take their hidden position from offScreenY.
 */
#include "monetisation/k_ads.h"

#include <algorithm>

#include "framework/app.h"
#include "framework/k_general.h"
#include "framework/k_sound.h"
#include "monetisation/ads_state.h"

namespace riddle {

using engine::Color;
using engine::RefPoint;
using engine::TouchPhase;

namespace {

constexpr double kCaptionWidth = 240;
constexpr double kCaptionHeight = 40;
constexpr double kArrowSize = 20;
constexpr double kCloseSize = 40;
constexpr double kSlideMs = 400;
constexpr double kSlideInDelayMs = 100;

// A picture, or a plain box of the same size when the file is missing, so the plate keeps its
// shape and its close button stays tappable.
engine::ObjectPtr pictureOr(App& app, engine::Group* parent, const std::string& file, double w, double h,
                            Color fallback) {
    if (auto img = app.runtime.newImage(parent, file, w, h)) return img;
    auto box = engine::newRect(parent, 0, 0, w, h);
    box->fill = fallback;
    return box;
}

void buildCloseButton(AdPlate& plate) {
    App& app = plate.app;
    auto button = std::make_shared<Button>();
    button->name = "adPlateClose";
    button->img =
        pictureOr(app, button.get(), "k_ads/closebutton.png", kCloseSize, kCloseSize, Color::rgb(60, 60, 60));
    // Its bottom-right corner 7 points left of the plate's right edge and 8 below its top edge.
    const double right = app.screenWidth / 2 - 7;
    // The plate's origin is its bottom edge and y grows downwards, so the top edge is at -height.
    // For a height of 51 this is -43, and the 40-point button centred at -63 reaches from -83 to
    // -43.
    const double bottom = -plate.height + 8;
    if (app.isIpad) {
        // At half scale the button is 20 points wide, so a quarter of its size is half its drawn
        // width. Taking off the 8 again rests its bottom on the plate's top edge: -43 - 8 - 10
        // puts the centre at -61 and the bottom at -51.
        button->xScale = button->yScale = 0.5;
        button->x = right - kCloseSize / 4;
        button->y = bottom - 8 - kCloseSize / 4;
    } else {
        button->x = right - kCloseSize / 2;
        button->y = bottom - kCloseSize / 2;
    }
    // The resting position is remembered so that repeated presses start from the same y and do not
    // push the button further down.
    button->yy = button->y;
    // The button owns this listener, so a strong pointer here would keep the button alive for
    // good.
    std::weak_ptr<Button> weak = button;
    button->addTouchListener([&app, weak](const engine::TouchEvent& e) {
        auto b = weak.lock();
        if (!b) return true;
        const double rest = b->yy.value_or(b->y);
        if (e.phase == TouchPhase::Began) {
            b->y = rest + 2;
        } else if (e.phase == TouchPhase::Ended) {
            b->y = rest;
            playButtonSound(app);
            if (app.hooks.showBuyMenu) app.hooks.showBuyMenu("ads");
        } else {
            // A phase other than began or ended, such as a move, lifts the button again without
            // opening the menu.
            b->y = rest;
        }
        return true;
    });
    plate.closeButton = button;
    plate.insert(button);
}

}  // namespace

void AdPlate::createAdBg() {
    // The picture and the caption live in the inner group, so there is nothing to fill before
    // createAdPlate has made it.
    if (!inner) return;
    // The old picture and caption have to go first, or each language change would stack another
    // pair on the plate.
    if (plateImage) plateImage->removeSelf();
    if (caption) caption->removeSelf();

    plateImage =
        pictureOr(app, nullptr, "k_ads/adplate.png", app.screenWidth, height, Color::rgb(235, 235, 235));
    plateImage->name = "adPlateImage";
    plateImage->x = 0;
    plateImage->y = -height / 2;
    inner->insert(0, plateImage);  // behind the arrow

    WrapOptions wrap;
    wrap.font = app.options.adTxtFont;
    wrap.size = 22;
    wrap.color = engine::kBlack;
    wrap.maxWidth = kCaptionWidth;
    wrap.leftAlign = true;
    caption = autoWrappedText(app, makeUppercase(app.lang.get("bannertext")), wrap);
    if (caption) {
        caption->name = "adPlateCaption";
        scaleToBox(caption.get(), kCaptionWidth, kCaptionHeight);
        caption->setReferencePoint(RefPoint::CenterLeft);
        caption->x = -app.screenWidth / 2 + 20;
        caption->y = -height / 2 + 2;
        inner->insert(caption);
    }
    // The new caption was inserted last and would otherwise lie over the arrow.
    if (arrow) arrow->toFront();
    app.runtime.markDirty();
}

double AdPlate::offScreenY() const {
    // The close button stands above the plate's top edge: it has to leave the screen too.
    double above = height;
    if (closeButton)
        above = std::max(above, -closeButton->localTransform().apply(closeButton->localBounds()).yMin);
    return app.screenHeight + above;
}

void AdPlate::animateIn() {
    // A later slide takes over from an earlier one, also from one still waiting for its delay.
    app.runtime.transitions().cancel(slide);
    alpha = 1;
    // An earlier slide out may have left the plate invisible. The slide also restarts from below
    // the screen, wherever the plate was.
    isVisible = true;
    y = offScreenY();
    engine::Tween t;
    t.y = app.screenHeight;
    t.time = kSlideMs;
    t.delay = kSlideInDelayMs;
    t.easing = app.easing.inOutQuad;
    slide = app.time.to(shared_from_this(), t);
}

void AdPlate::animateOutWithoutRemoving() {
    // A slide in that is still running would pull y the other way.
    app.runtime.transitions().cancel(slide);
    engine::Tween t;
    t.y = offScreenY();
    t.time = kSlideMs;
    t.easing = app.easing.inOutQuad;
    // Out of sight it takes no touches and draws nothing.
    auto weak = engine::weakSelf(this);
    t.onComplete = [weak] {
        if (auto p = weak.lock()) p->isVisible = false;
    };
    slide = app.time.to(shared_from_this(), t);
}

std::shared_ptr<AdPlate> createAdPlate(App& app, double height) {
    auto plate = std::make_shared<AdPlate>(app);
    plate->name = "adPlate";
    // The height is settled before the parts are built, because the close button, the arrow and
    // the picture are all placed from it. Zero or a negative height becomes 51.
    plate->height = height > 0 ? height : 51;
    buildCloseButton(*plate);
    plate->inner = engine::newGroup(plate.get());
    plate->inner->name = "adPlateInner";
    plate->arrow =
        pictureOr(app, plate->inner.get(), "k_ads/adarrow.png", kArrowSize, kArrowSize, engine::kBlack);
    plate->arrow->name = "adPlateArrow";
    plate->arrow->x = app.screenWidth / 2 - 30;
    plate->arrow->y = -plate->height / 2;
    plate->createAdBg();

    std::weak_ptr<AdPlate> weak = plate;
    // The registered function can outlast the plate, so it holds it weakly and does nothing once
    // the plate is gone or removed.
    app.setLanguageChangeFunction("createAdBg", [weak] {
        if (auto p = weak.lock(); p && p->exists()) p->createAdBg();
    });
    return plate;
}

namespace k_ads {

void load(App& app) {
    if (!app.moduleLoaded("k_ads")) app.loadedModules.push_back("k_ads");
}

}  // namespace k_ads

}  // namespace riddle
