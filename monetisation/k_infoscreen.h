#pragma once

// The info button and the info screen it opens: a slide show of the short texts
// "infoscreen-1", "infoscreen-2" ... over a darkened screen. A tap on a slide shows the next
// text, a tap beside the slides closes the show, and the show ends at the first text that
// is a single space.

#include <memory>
#include <string>

#include "engine/display/display_object.h"

namespace riddle {

class App;

namespace k_infoscreen {
inline constexpr const char* kButtonImage = "k_infoscreen/infobutton.png";
// Nothing to set up: the button is made by the screens that place it.
void load(App& app);
}  // namespace k_infoscreen

struct InfoButtonOptions {
    std::string image = k_infoscreen::kButtonImage;
    double xWidth = 56, yHeight = 56;  // on an iPad multiplied by ipadScale, rounded down
    double ipadScale = 0.5;
    double xPos = 0, yPos = 0;  // the button stands 2 points higher than yPos
    engine::RefPoint refPoint = engine::RefPoint::TopLeft;
    double objAlpha = 1;
};

struct InfoScreen : engine::Group {
    int slideNo = 0;
    engine::ObjectPtr backdrop;
    std::shared_ptr<engine::Group> slide, shareBar;
    double maxHeight = 400, offset = 0;
    bool closing = false;
    // Shows the next slide, or closes the screen after the last one.
    void createSlide(App& app);
    void removeMe(App& app);
};

engine::ObjectPtr createInfoButton(App& app, const InfoButtonOptions& opts = {});
std::shared_ptr<InfoScreen> openInfoScreen(App& app);
// The share bar of the screen: a group made without arguments.
std::shared_ptr<engine::Group> createShareBar(App& app);
// The slide text: wrapped, dark over a light copy, with its reference point at its centre.
std::shared_ptr<engine::Group> createInfoText(App& app, const std::string& text);

}  // namespace riddle
