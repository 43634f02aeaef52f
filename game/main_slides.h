#pragma once

// The one screen transition of the app (a horizontal slide of the old screen out and the new
// one in) and the reward toast shown for every gain of coins, bombs or reveals and for the key
// hint. Also the few drawing helpers the play screens share.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/anim/transitions.h"
#include "engine/display/color.h"
#include "engine/display/display_object.h"

namespace riddle {

class App;

// A screen that slides keeps the handle of its running slide.
struct SlideScreen : engine::Group {
    engine::TransitionId trans = 0;
};

// Slides `oldGroup` out and `newGroup` in over 500 ms (back ease-out). "right" goes back (the
// new screen enters from the left); anything else goes forward. The old group is removed when
// its slide ends, then `onDone` runs. Either group may be null; without an old group `onDone`
// never runs.
void animateSlides(App& app, const engine::ObjectPtr& oldGroup, const engine::ObjectPtr& newGroup,
                   const std::string& direction = "left", std::function<void()> onDone = {});

// The reward toast: "coins", "bomb", "reveal" or "key"; an amount above 0 shows "X" and the
// amount beside the icon (never for the key).
struct PurchasePopup : engine::Group {
    std::string type = "reveal";
    engine::ObjectPtr plate, img;
    std::string amount;
    std::shared_ptr<engine::Text> txtX, txtAmount;
    std::string txtContent;
    std::shared_ptr<engine::Text> txtd;
    engine::TransitionId transition = 0, transitionout = 0;
};
std::shared_ptr<PurchasePopup> showPurchasePopup(App& app, const std::string& type = "reveal",
                                                 std::optional<double> amount = std::nullopt);

namespace main_slides {
// Publishes the reward toast for the store's gains.
void load(App& app);
}  // namespace main_slides

namespace play_ui {
// The picture, or (when the file is missing) a rounded plate of the same size in `fallback`,
// so the screen keeps its layout and touch areas until the art is there. A fully transparent
// fallback colour draws nothing at all.
engine::ObjectPtr imageOr(App& app, engine::Group* parent, const std::string& file, double w, double h,
                          engine::Color fallback, double radius = 6);
}  // namespace play_ui

}  // namespace riddle
