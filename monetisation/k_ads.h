#pragma once

// The ad plate: a screen-wide picture behind the bottom banner with a caption, an arrow and a
// close button that opens the hints menu. It lies on the stage above the display layers and
// lives for the whole run once made; the banner's show and hide slide it in and out.

#include <memory>

#include "engine/display/display_object.h"
#include "framework/k_general_ui.h"

namespace riddle {

class App;

// The plate's own origin is its bottom centre: x, y place that point.
struct AdPlate : engine::Group {
    explicit AdPlate(App& a) : app(a) {}
    App& app;
    double height = 51;
    std::shared_ptr<engine::Group> inner;  // plate image, caption, arrow (over the close button)
    engine::ObjectPtr plateImage, arrow;
    std::shared_ptr<TextBlock> caption;
    std::shared_ptr<Button> closeButton;
    engine::TransitionId slide = 0;

    // Alpha 1, just below the screen, then after 100 ms up to the screen's bottom in 400 ms.
    void animateIn();
    // Down below the screen in 400 ms; the plate stays, hidden once it is out.
    void animateOutWithoutRemoving();
    // The plate's y when neither it nor the close button above it shows.
    double offScreenY() const;
    // The plate picture and caption again, in the current language (`createAdBg`).
    void createAdBg();
};

// Builds the plate (height 51 when none is given), registers `createAdBg` for language
// changes and returns it; the caller places it.
std::shared_ptr<AdPlate> createAdPlate(App& app, double height = 51);

namespace k_ads {
void load(App& app);
}  // namespace k_ads

}  // namespace riddle
