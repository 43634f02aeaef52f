#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/files/files.h"
#include "engine/native/text_box.h"
#include "engine/runtime.h"

union SDL_Event;

namespace engine {

class SystemServices;

using PanelId = std::uint64_t;

// How an alert ended. `index` is 0-based: 0 is the first button in the list given to
// showAlert, 1 the second, and so on; it is -1 when the alert was cancelled (cancelAlert,
// or the back key on Android) without a button being pressed.
struct AlertResult {
    bool cancelled = false;
    int index = -1;
};
using AlertListener = std::function<void(const AlertResult&)>;

// How a composer or the rating popup ended: action is "sent" or "cancelled".
struct ComposerResult {
    std::string action;
    bool sent() const { return action == "sent"; }
};
using ComposerListener = std::function<void(const ComposerResult&)>;

struct MailAttachment {
    BaseDir baseDir = BaseDir::Resource;
    std::string filename;
    std::string type;  // "image", ...
};
struct MailOptions {
    std::vector<std::string> to;
    std::string subject;
    std::string body;
    bool isHtml = false;
    std::vector<MailAttachment> attachments;
};
struct SmsOptions {
    std::vector<std::string> to;
    std::string body;
};
struct TweetOptions {
    std::string message;
    std::vector<std::string> url;
    std::string image;  // a file name; empty for none
    BaseDir imageBaseDir = BaseDir::Resource;
};

enum class PanelKind { Alert, Mail, Sms, Tweet, Rating };
// "alert", "mail", "sms", "twitter", "rate".
const char* toString(PanelKind kind);

// The platform's native dialogs and widgets, drawn by the engine: alerts, the mail, SMS and
// tweet composers, the store's rating popup, editable text boxes, and the URL opener.
//
// Every panel is modal: a dim plate over the whole screen swallows touches, and only one
// panel is open at a time; later ones wait in a queue and open when the one in front ends.
// Panels live in one top-level layer ("nativeUI") that the runtime keeps above everything
// the app puts on the stage, also what it adds after the panel opened. Answers reach their listener on a
// later tick, never from inside the call that showed the panel or from inside the tap that answered it.
class NativeUI {
  public:
    NativeUI(Runtime& runtime, SystemServices& system);
    ~NativeUI();
    NativeUI(const NativeUI&) = delete;
    NativeUI& operator=(const NativeUI&) = delete;

    // --- Alerts
    // Buttons are shown in the given order; without any, one "OK" button is shown.
    PanelId showAlert(const std::string& title, const std::string& message, std::vector<std::string> buttons,
                      AlertListener onComplete = {});
    // Closes an alert that is open or still queued; its listener hears "cancelled".
    // False when no such alert is pending.
    bool cancelAlert(PanelId id);

    // --- Composers and the rating popup. Each returns false, and shows nothing, when the
    // current device profile has no such service; otherwise the panel opens (or queues).
    bool showMailComposer(MailOptions options, ComposerListener onComplete = {});
    bool showSmsComposer(SmsOptions options, ComposerListener onComplete = {});
    bool showTweetComposer(TweetOptions options, ComposerListener onComplete = {});
    bool showRatingPopup(const std::string& appId, ComposerListener onComplete = {});
    bool isAvailable(PanelKind kind) const;

    // --- What is open, and answering it (tests, the control channel).
    struct PanelInfo {
        PanelId id = 0;
        PanelKind kind = PanelKind::Alert;
        std::string title;
        std::string message;
        std::vector<std::string> buttons;
        nlohmann::json content = nlohmann::json::object();  // the composer's fields
    };
    // The open panel, or nullptr.
    const PanelInfo* openPanel() const;
    // The open alert (nullptr when none is open or the panel in front is a composer).
    const PanelInfo* openAlert() const;
    const PanelInfo* openComposer() const;
    std::size_t queuedPanels() const;
    // Presses button `index` (0-based) of the open alert; false when there is none.
    bool answerAlert(int index);
    // Cancels the open alert; false when there is none.
    bool cancelOpenAlert();
    // Ends the open composer or rating popup with "sent" or "cancelled".
    bool finishComposer(bool sent);
    // The open panel's on-screen button for `index`, so a test can tap it.
    ObjectPtr panelButton(int index) const;

    // --- Editable text boxes
    // Centred on (x, y); inserted on top of `parent` when one is given. Tapping the box
    // gives it the keyboard focus.
    std::shared_ptr<TextBox> newTextBox(Group* parent, double x, double y, double width, double height,
                                        TextBoxOptions options = {});
    // nullptr drops the focus. The box losing it hears "ended", the one gaining it "began".
    void setKeyboardFocus(TextBox* box);
    TextBox* keyboardFocus() const;
    // Typing into the focused box (the window's keyboard, tests, the control channel).
    // False when no editable box has the focus.
    bool typeText(std::string_view text);
    bool deleteBackward(std::size_t count = 1);
    // The keyboard's return/done key: "submitted" (a multi-line box's Return key makes a new
    // line instead; this call always submits).
    bool submitText();
    // Keyboard events from the window: text input, Backspace and Return go to the focused
    // box. True when the event was used and must not be handled as anything else.
    bool handleSdlEvent(const SDL_Event& event);

    // --- URLs (the policy is the system services': only http, https and mailto open).
    bool canOpenURL(const std::string& url) const;
    bool openURL(const std::string& url);
    // Every URL asked for so far, here or straight from the system services, in order,
    // whether it opened or not.
    const std::vector<std::string>& requestedUrls() const;

    // Expires when this object is destroyed, for closures that may outlive it.
    std::weak_ptr<void> lifetime() const { return alive_; }

    Group& layer() { return *layer_; }
    const std::shared_ptr<Group>& layerPtr() const { return layer_; }
    // Puts the panel layer back on top of the stage.
    void raise();

  private:
    struct Panel {
        PanelInfo info;
        AlertListener alertDone;
        ComposerListener composerDone;
        std::shared_ptr<Group> view;
        std::vector<ObjectPtr> buttonViews;
    };
    PanelId enqueue(Panel panel);
    void showFront();
    void buildView(Panel& panel);
    // Closes the panel in front and reports `button` (-1: cancelled) to its listener later.
    void finishFront(int button);
    void deliverText(TextBox& box, TextInputPhase phase, std::string newChars = {}, std::size_t deleted = 0);
    bool onKey(const Event& e);
    void updateTextInput();

    Runtime& runtime_;
    SystemServices& system_;
    std::shared_ptr<Group> layer_;
    std::deque<Panel> panels_;
    PanelId nextId_ = 1;
    std::weak_ptr<DisplayObject> focus_;
    bool textInputOn_ = false;
    ListenerId keyListener_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace engine
