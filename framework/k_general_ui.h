#pragma once

// The display pieces every screen is built from: wrapped and boxed text, sizing helpers,
// plates, the busy overlay, the status toast, buttons, the pop-in effect and the filling of
// link placeholders in share texts.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/timers.h"
#include "engine/anim/transitions.h"
#include "engine/display/color.h"
#include "engine/display/display_object.h"

namespace riddle {

class App;

// A group of text rows; `lines` holds the rows of a boxed wrap.
struct TextBlock : engine::Group {
    std::vector<engine::ObjectPtr> lines;
};

// A push button: `yy` is its resting vertical position (taken at the first touch), `pressed`
// marks a one-shot button that fired, `canClick` gates the social-network button.
struct Button : engine::Group {
    std::optional<double> yy;
    bool pressed = false;
    bool canClick = true;
    std::shared_ptr<engine::Text> txt;
    std::shared_ptr<engine::Text> txtShadow;
    engine::ObjectPtr img;
};

// The number badge.
struct PingCircle : engine::Group {
    double amount = 1;
    engine::ObjectPtr img;
    std::shared_ptr<engine::Text> txt;
};

struct WrapOptions {
    std::string font = "system";
    double size = 12;
    engine::Color color = engine::kWhite;
    std::optional<double> maxWidth;  // default: the stage width
    bool leftAlign = false;
    std::optional<double> lineHeight;  // default: 1.3 x size
};

// The word wrap alone: the rows a text breaks into (without the padding spaces).
std::vector<std::string> wrapLines(App& app, const std::string& text, const std::string& font, double size,
                                   double maxWidth, int* measurements = nullptr);

std::shared_ptr<TextBlock> autoWrappedText(App& app, const std::string& text, const WrapOptions& opt = {});
std::shared_ptr<TextBlock> wrappedBoxedText(App& app, const std::string& text, const WrapOptions& opt = {},
                                            engine::Color bgcolor = engine::kBlack);

// A wrapped text over a black copy of itself at `shadowAlpha`, `dy` lower (none at 0).
std::shared_ptr<engine::Group> wrappedShadowText(App& app, const std::string& text, const std::string& font,
                                                 double size, engine::Color color, double width,
                                                 double lineHeight, double shadowAlpha, double dy);

struct BoxOptions {
    std::optional<std::string> font;  // default: appFont
    double size = 12;
    engine::Color color = engine::kWhite;
    engine::Color bgcolor = engine::kBlack;
    double padY = 10;
    double shadowOffset = 2;
    std::optional<double> padX;  // default: padY
};
std::shared_ptr<engine::Group> boxedText(App& app, const std::string& text, const BoxOptions& opt = {});

// Every `from` in `s` replaced by `to`, left to right, never inside a replacement; an empty
// `from` leaves `s` as it is.
std::string replaceAll(std::string s, const std::string& from, const std::string& to);
std::string replaceMessage(App& app, std::optional<std::string> text = std::nullopt);
std::string replaceMessageAHref(App& app, std::optional<std::string> text = std::nullopt);

bool scaleToBox(engine::DisplayObject* obj, std::optional<double> maxWidth,
                std::optional<double> maxHeight = {});
bool scaleToUniformBox(engine::DisplayObject* obj, double maxWidth);
void alignObj(App& app, engine::DisplayObject& obj, bool horizontal = true, bool vertical = true);
engine::TransitionId animateAlpha(App& app, const engine::ObjectPtr& obj, double time = 200, double to = 1,
                                  double from = 0);
engine::ObjectPtr createInfoPlate(App& app, double width, double height, bool useImage = false,
                                  bool fullScreen = false);
engine::ObjectPtr createTouchCancelPlate(App& app);
// A screen-wide invisible blocker of every touch, and its removal.
void touchActivate(App& app);
void touchDeactivate(App& app);

// The busy overlay.
struct LoaderOptions {
    bool showText = true;
    std::optional<std::string> text;  // default: the text of "loading"
    std::function<void()> onTap;
    bool hideOnTap = false;
    bool noAutoHide = false;
    double autoHideMs = 20000;
};
struct Loader {
    std::shared_ptr<engine::Group> group;
    engine::ObjectPtr plate, graphic;
    std::shared_ptr<engine::Text> txt, txtShadow;
    std::string theText;
    double textSize = 22;
    double graphicSize = 50;
    bool isHiding = false;
    std::function<void()> listenerFunction;
    engine::TimerId autoHideTimer = 0;

    void show(App& app, const LoaderOptions& opt = {});
    void hide(App& app);
};

// The status toast; false without a text.
bool showStatus(App& app, const std::string& text, std::optional<double> x = {}, std::optional<double> y = {},
                double duration = 2500);

// The shared press behaviour of a button; always true (the touch is handled).
bool touchPop(App& app, const engine::TouchEvent& event, Button& obj, double offset = 1,
              const std::function<void()>& func = {}, bool rePressable = false);

struct ButtonOptions {
    std::string txt = " ";
    double txtSize = 62;
    engine::Color color = engine::kBlack;
    engine::Color bgcolor = engine::kWhite;
    std::function<void()> func;
    bool rePressable = false;
    double xWholeScaler = 1;
    double yWholeScaler = 1;
};
std::shared_ptr<Button> createButton(App& app, const ButtonOptions& opt = {});

struct TextButtonOptions {
    std::string txt = " ";
    double txtSize = 20;
    std::function<void()> func;
    bool rePressable = false;
};
std::shared_ptr<Button> createTextButton(App& app, const TextButtonOptions& opt = {});
std::shared_ptr<Button> createFacebookButton(App& app, std::optional<std::string> text = std::nullopt,
                                             std::function<void()> func = {});
std::shared_ptr<PingCircle> createPingCirlce(App& app, double number = 1);

// Pops the object in (now, or after `delay` ms through the timer package); returns the
// timer of a delayed pop (0 otherwise).
engine::TimerId popEffect(App& app, const engine::ObjectPtr& obj, double delay = 0);

// A text over a copy of itself in `shadowColor` at `shadowAlpha`, offset by (dx, dy); the
// group's origin is the text's centre.
struct ShadowText : engine::Group {
    std::shared_ptr<engine::Text> txt;
    std::shared_ptr<engine::Text> shadow;
};
std::shared_ptr<ShadowText> newShadowText(App& app, engine::Group* parent, const std::string& text,
                                          const std::string& font, double size, engine::Color color,
                                          double shadowAlpha, double dx, double dy,
                                          engine::Color shadowColor = engine::kBlack);

// A modal panel (settings, friends' scores, connect splash, hints menu): the top bar's close
// icon calls its `close`.
struct ModalPanel : engine::Group {
    std::function<void()> close;
};

// The picture, or a plain stand-in of the same size when the file is missing, so that layout
// and touches stay the same.
engine::ObjectPtr newImageOr(App& app, engine::Group* parent, const std::string& file, double w, double h,
                             engine::Color fallback, double x = 0, double y = 0);

}  // namespace riddle
