/*
 * Builds a panel on the stage for editing a message, then either sends the text through
 * fbHelper::sendMessage or drops it. showComposePanel sets the fields and decides on the picture
 * first, because the building steps depend on both; addPanelBox must run before the thumbnail, the
 * text box and the slide, which use its group and resting height. The touch, text and key
 * callbacks hold the panel weakly and look it up on each event. Both ways out go through
 * composeClose, whose `closed` flag makes later touches, keys and calls do nothing while the panel
 * is still fading.
 */
#include "social/composePanel.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/files/files.h"
#include "engine/native/native_ui.h"
#include "engine/native/text_box.h"
#include "engine/system/system.h"
#include "framework/app.h"
#include "framework/k_general_ui.h"

namespace riddle {

using engine::Color;
using engine::TouchEvent;
using engine::TouchPhase;
using engine::Tween;

namespace {

constexpr double kPanelWidth = 322.5;
constexpr double kPanelHeight = 198.5;
constexpr double kPanelTop = 20;
constexpr Color kDark = Color::rgb(40, 40, 40);

// Opens the file for reading and closes it again; true when it opened.
bool opensForReading(const std::string& path) {
    // An empty path is not tried at all and counts as not opened.
    const int fd = path.empty() ? -1 : engine::openRegularFile(path);
    if (fd >= 0) ::close(fd);
    return fd >= 0;
}

std::shared_ptr<Button> makeButton(App& app, ComposePanel& panel, const char* image, const char* key,
                                   const char* name, double x, double y, bool post) {
    auto b = std::make_shared<Button>();
    b->name = name;
    b->img = app.runtime.newImage(b.get(), image, 66, 31.5);
    // Without the image a plain plate of the same size takes its place, so the button can still be
    // seen and touched.
    if (!b->img) {
        auto plate = engine::newRoundedRect(b.get(), 0, 0, 66, 31.5, 6);
        plate->fill = Color::rgb(230, 230, 230);
        b->img = plate;
    }
    b->txt = app.runtime.newText(b.get(), app.lang.get(key), 0, 0, app.options.appFont, 18);
    b->txt->color = kDark;
    scaleToBox(b->txt.get(), 60);
    b->x = x;
    b->y = y;
    // The panel owns the button and the button owns this listener, so a strong pointer here would
    // be a cycle that keeps the panel alive for good.
    auto weak = engine::weakSelf(&panel);
    b->addTouchListener([&app, weak, post](const TouchEvent& e) {
        auto p = weak.lock();
        // Touches on a closing panel are still reported as handled, but they no longer post or
        // close.
        if (!p || p->closed || !p->exists()) return true;
        if (e.phase != TouchPhase::Ended) return true;
        if (post)
            composePost(app, *p);
        else
            composeClose(app, *p);
        return true;
    });
    panel.panel->insert(b);
    return b;
}

// The dim plate over the whole screen that swallows touches.
void addPlate(App& app, ComposePanel& panel) {
    auto plate = engine::newRect(&panel, app.cx, app.cy, app.screenWidth, app.screenHeight);
    plate->name = "composePlate";
    plate->fill = engine::kBlack;
    plate->isHitTestable = true;
    plate->addTouchListener([](const TouchEvent&) { return true; });
    panel.plate = plate;
    animateAlpha(app, plate, 300, 0.5, 0);
}

// The panel at the screen's top with its cancel and post buttons.
void addPanelBox(App& app, ComposePanel& panel) {
    panel.panel = engine::newGroup(&panel);
    panel.panel->name = "composeGroup";
    // The group is placed by its centre: 20 + 198.5 / 2 = 119.25. Its children are positioned
    // relative to that point.
    panel.panelY = kPanelTop + kPanelHeight / 2;
    panel.panel->x = app.cx;
    panel.panel->y = panel.panelY;
    if (!app.runtime.newImage(panel.panel.get(), "uiFacebook.png", kPanelWidth, kPanelHeight)) {
        auto box = engine::newRoundedRect(panel.panel.get(), 0, 0, kPanelWidth, kPanelHeight, 10);
        box->fill = Color::rgb(237, 239, 244);
    }
    // The buttons are 66 by 31.5, so 33 and 31.5 / 2 are their half sizes: bx = 161.25 - 10 - 33 =
    // 118.25 leaves a margin of 10 at the side, and by = -99.25 + 8 + 15.75 = -75.5 leaves 8 at
    // the top. Cancel mirrors post at -bx.
    const double bx = kPanelWidth / 2 - 10 - 33;
    const double by = -kPanelHeight / 2 + 8 + 31.5 / 2;
    panel.cancelButton =
        makeButton(app, panel, "uiCancelar.png", "fbalert_cancel", "composeCancel", -bx, by, false);
    panel.postButton = makeButton(app, panel, "uiEnviar.png", "fbalert_post", "composePost", bx, by, true);
}

// The picture pinned at the panel's right in its frame; the default picture, else a grey
// square, when the file does not open.
void addThumbnail(App& app, ComposePanel& panel) {
    // 51 is half of the 102 wide frame, so px = 161.25 - 12 - 51 = 98.25 keeps the frame 12 from
    // the panel's right edge.
    const double px = kPanelWidth / 2 - 12 - 51;
    const double py = 22;
    // Both optionals are read without a test, so this may only run when hasPicture is true.
    const std::string file = app.files.path(*panel.picture, *panel.directory);
    engine::ObjectPtr thumb;
    if (opensForReading(file)) thumb = app.runtime.newImage(panel.panel.get(), file, 84, 84);
    if (!thumb) thumb = app.runtime.newImage(panel.panel.get(), "Default.png", 84, 84);
    if (!thumb) {
        auto r = engine::newRect(panel.panel.get(), 0, 0, 84, 84);
        r->fill = Color::rgb(200, 200, 200);
        thumb = r;
    }
    thumb->name = "composeThumbnail";
    thumb->x = px;
    thumb->y = py;
    panel.thumbnail = thumb;
    if (auto frame = app.runtime.newImage(panel.panel.get(), "uiFoto.png", 102, 102)) {
        frame->x = px;
        frame->y = py;
    }
    if (auto pin = app.runtime.newImage(panel.panel.get(), "uiPin.png", 19, 29)) {
        pin->x = px;
        // Going up by half the frame's height centres the pin on the frame's top edge, at 22 - 51
        // = -29.
        pin->y = py - 51;
    }
}

// The editable text box over the panel's left part, with the keyboard's focus.
void addTextBox(App& app, const std::shared_ptr<ComposePanel>& panel, double boxY) {
    const double boxWidth = panel->hasPicture ? 200 : 300;
    // With a picture the box starts 12 from the panel's left edge: its centre is cx - 161.25 + 12
    // + 100 = cx - 49.25. Without one it is centred over the panel.
    const double boxX = panel->hasPicture ? app.cx - kPanelWidth / 2 + 12 + boxWidth / 2 : app.cx;
    engine::TextBoxOptions opt;
    opt.multiline = true;
    opt.text = panel->message;
    opt.font = "Helvetica";
    opt.size = 16;
    opt.hasBackground = false;
    opt.isEditable = true;
    // The box is a child of the outer panel, not of the sliding group, so its position does not
    // follow the group. slideIn and composeClose therefore have to treat it separately.
    panel->textBox = app.nativeUI->newTextBox(panel.get(), boxX, boxY, boxWidth, 130, opt);
    panel->textBox->name = "composeText";
    std::weak_ptr<ComposePanel> weak = panel;
    panel->textBox->setListener([&app, weak](const engine::TextInputEvent& e) {
        auto p = weak.lock();
        if (!p || !p->textBox) return;
        if (e.phase == engine::TextInputPhase::Editing) {
            p->message = p->textBox->text();
        } else if (e.phase == engine::TextInputPhase::Ended || e.phase == engine::TextInputPhase::Submitted) {
            // Focus is given up only while this box holds it, so another field that has just taken
            // the keyboard keeps it.
            if (app.nativeUI && app.nativeUI->keyboardFocus() == p->textBox.get())
                app.nativeUI->setKeyboardFocus(nullptr);
        }
    });
    app.nativeUI->setKeyboardFocus(panel->textBox.get());
}

// Slides down from twice its height above the screen, the text box along with it.
void slideIn(App& app, ComposePanel& panel, double boxY) {
    const double above = -2 * kPanelHeight;
    Tween in;
    in.y = above;
    in.time = 1000;
    in.easing = app.easing.outExpo;
    // The tween runs from the given height to where the group stands now, so the group must
    // already be at its resting place.
    app.time.from(panel.panel, in);
    if (panel.textBox) {
        Tween boxIn = in;
        // Keeps the box at its distance from the panel centre: boxY - panelY is 25, so the group
        // starts at -397 and the box at -372, and both move in step.
        boxIn.y = above + (boxY - panel.panelY);
        app.time.from(panel.textBox, boxIn);
    }
}

// Android's back and menu keys close the panel.
void listenForBack(App& app, const std::shared_ptr<ComposePanel>& panel) {
    std::weak_ptr<ComposePanel> weak = panel;
    // The listener belongs to the runtime and not to the panel, so composeClose has to remove it
    // by the id kept here.
    panel->keyListener = app.runtime.addEventListener("key", [&app, weak](const engine::Event& e) {
        auto p = weak.lock();
        if (!p || p->closed) return false;
        // The phase is read from the event's data, and the event type stands in when the data has
        // none.
        std::string phase = e.data.value("phase", std::string());
        if (phase.empty()) phase = e.type;
        const std::string key = e.data.value("keyName", std::string());
        // Only the release closes, so one key press acts once. Other keys and phases are still
        // reported as handled.
        if (phase == "up" && (key == "back" || key == "menu")) composeClose(app, *p);
        return true;
    });
}

}  // namespace

std::shared_ptr<ComposePanel> showComposePanel(App& app, const std::string& message,
                                               std::optional<std::string> picture,
                                               std::optional<engine::BaseDir> directory,
                                               std::optional<std::string> caption,
                                               std::optional<std::string> link, FbListener listener,
                                               const std::string& tag) {
    auto panel = std::make_shared<ComposePanel>();
    panel->name = "composePanel";
    panel->message = message;
    panel->caption = std::move(caption);
    panel->link = std::move(link);
    panel->listener = std::move(listener);
    panel->tag = tag;

    // The picture decision, once.
    if (picture && !picture->empty() && !directory) directory = engine::BaseDir::Resource;
    panel->picture = picture;
    panel->directory = directory;
    // On Android a picture from the Resource directory does not count, and that includes one named
    // without a directory, since Resource was filled in above. The panel then has no thumbnail and
    // the wide text box.
    panel->hasPicture = picture && !picture->empty() && directory &&
                        !(app.isAndroid && *directory == engine::BaseDir::Resource);

    app.runtime.stage().insert(panel);
    addPlate(app, *panel);
    addPanelBox(app, *panel);
    if (panel->hasPicture) addThumbnail(app, *panel);
    const double boxY = panel->panelY + 25;
    // Without a native UI there is no box, and composePost sends the message as it was passed in.
    if (app.nativeUI) addTextBox(app, panel, boxY);
    slideIn(app, *panel, boxY);
    if (app.isAndroid) listenForBack(app, panel);
    return panel;
}

void composePost(App& app, ComposePanel& panel) {
    if (panel.closed) return;
    FbParams p;
    p.id = panel.tag.empty() ? "general" : panel.tag;
    // The box has the last word on the text; `message` serves only when there is no box.
    p.message = panel.textBox ? panel.textBox->text() : panel.message;
    p.caption = panel.caption;
    p.linkURL = panel.link;
    p.listener = panel.listener;
    // panel.picture may be set although the picture was ruled out, so hasPicture decides, and the
    // post carries what the panel showed.
    if (panel.hasPicture) {
        p.picture = panel.picture;
        p.source = panel.directory;
    }
    // Closed before the post goes out, so a post that answers at once cannot post twice.
    composeClose(app, panel);
    fbHelper::sendMessage(app, std::move(p));
}

void composeClose(App& app, ComposePanel& panel) {
    if (panel.closed) return;
    // Set before the steps below, so a callback that leads back here while they run returns at
    // once.
    panel.closed = true;
    if (panel.keyListener) app.runtime.removeEventListener(panel.keyListener);
    panel.keyListener = 0;
    if (app.nativeUI && panel.textBox && app.nativeUI->keyboardFocus() == panel.textBox.get())
        app.nativeUI->setKeyboardFocus(nullptr);

    Tween up;
    up.y = -2 * kPanelHeight;
    up.time = 1000;
    up.easing = app.easing.outExpo;
    app.time.to(panel.panel, up);
    // The box does not slide with the group, so it is hidden at once.
    if (panel.textBox) panel.textBox->alpha = 0;

    // Held weakly, because the panel may already have been removed by the time the fade ends.
    engine::WeakObject whole = panel.shared_from_this();
    Tween fade;
    fade.alpha = 0;
    fade.time = 300;
    // The end of the 300 ms fade removes the whole panel, so this and not the 1000 ms slide sets
    // how long it stays on the stage.
    fade.onComplete = [whole] {
        if (auto g = whole.lock()) g->removeSelf();
    };
    app.time.to(panel.plate, fade);
}

}  // namespace riddle
