/*
 * Shows modal panels on a layer kept on top of the stage and feeds keyboard input to text boxes.
 * Panels wait in a queue and only the front one gets a view, so having a view is what makes a
 * panel open. However an open panel is answered, by touch, key or method call, it ends in
 * finishFront, which removes it, schedules its listener on the runtime's timer and shows the next.
 * Text goes to one weakly held focus box, whose events are delivered through the same timer, and
 * an open panel blocks typing. Callbacks that may outlive the NativeUI hold a weak reference to
 * alive_ and test it first.
 */
#include "engine/native/native_ui.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "engine/system/system.h"
#include "engine/system/utf8.h"

namespace engine {

namespace {

constexpr double kPanelWidth = 270;
// Leaves a margin of 16 on each side of the text: (270 - 238) / 2.
constexpr double kTextWidth = 238;
constexpr double kButtonHeight = 44;
constexpr double kTitleSize = 17;
constexpr double kMessageSize = 13;
constexpr std::size_t kMaxMessageLines = 18;
const char* const kTitleFont = "systemBold";
const char* const kFont = "system";
constexpr Color kPanelFill = Color::rgb(246, 246, 246);
constexpr Color kInk = Color::rgb(20, 20, 20);
constexpr Color kButtonInk = Color::rgb(0, 112, 240);
constexpr Color kRule = Color::rgb(200, 200, 204);

// The separator is added only once `out` holds something, so empty items at the start leave none
// behind: "", "a", "b" gives "a, b" with a comma separator.
std::string joined(const std::vector<std::string>& items, const char* sep) {
    std::string out;
    for (const auto& s : items) {
        if (!out.empty()) out += sep;
        out += s;
    }
    return out;
}

// A mail body meant as HTML, reduced to what a plain preview can show.
std::string htmlToPlain(const std::string& html) {
    std::string out;
    for (std::size_t i = 0; i < html.size(); ++i) {
        if (html[i] == '<') {
            const std::size_t end = html.find('>', i);
            // A "<" that is never closed drops the rest of the text.
            if (end == std::string::npos) break;
            std::string tag = html.substr(i + 1, end - i - 1);
            std::transform(tag.begin(), tag.end(), tag.begin(),
                           [](unsigned char c) { return std::tolower(c); });
            // The prefix test takes "br", "br/" and "br /" alike. Other tags vanish without a
            // trace, so "<p>Hi</p>Yo<br/>" becomes "Hi", a newline, "Yo" and a newline.
            if (tag.rfind("br", 0) == 0 || tag == "/p" || tag == "/div") out += '\n';
            i = end;
            continue;
        }
        if (html[i] == '&') {
            // Each entity is decoded once and its result is not read again, so "&amp;lt;" gives
            // "&lt;" and not "<". An entity missing from this table is copied as it stands.
            static const std::pair<const char*, const char*> entities[] = {{"&amp;", "&"}, {"&lt;", "<"},
                                                                           {"&gt;", ">"},  {"&quot;", "\""},
                                                                           {"&#39;", "'"}, {"&nbsp;", " "}};
            bool matched = false;
            for (const auto& [name, text] : entities) {
                const std::string_view n(name);
                if (html.compare(i, n.size(), n) == 0) {
                    out += text;
                    // One short of the entity's length, because the loop's own ++i takes the last
                    // step.
                    i += n.size() - 1;
                    matched = true;
                    break;
                }
            }
            if (matched) continue;
        }
        out += html[i];
    }
    return out;
}

}  // namespace

// These names go out as "kind" in the control channel's answers, so changing one changes what its
// callers read.
const char* toString(PanelKind kind) {
    switch (kind) {
        case PanelKind::Alert:
            return "alert";
        case PanelKind::Mail:
            return "mail";
        case PanelKind::Sms:
            return "sms";
        case PanelKind::Tweet:
            return "twitter";
        case PanelKind::Rating:
            return "rate";
    }
    return "?";
}

NativeUI::NativeUI(Runtime& runtime, SystemServices& system) : runtime_(runtime), system_(system) {
    layer_ = newGroup(&runtime_.stage());
    layer_->name = "nativeUI";
    runtime_.keepOnTop(layer_);
    // This listener captures `this` without a lifetime check, so the destructor has to remove it.
    keyListener_ = runtime_.addEventListener("key", [this](const Event& e) { return onKey(e); });
}

// The order matters: the box is unfocused while focus_ still leads to it, and focus_ is cleared
// before updateTextInput, which then finds no focus and stops SDL's text input. Listeners of
// panels still open or waiting are not called.
NativeUI::~NativeUI() {
    runtime_.removeEventListener(keyListener_);
    if (TextBox* box = keyboardFocus()) box->setFocused(false);
    focus_.reset();
    updateTextInput();
    layer_->removeSelf();
}

// ---------------------------------------------------------------- panels

void NativeUI::raise() {
    // Handles three cases: the layer was removed, it hangs under another parent, or something else
    // was put in front of it. If it is already last on the stage, nothing is redrawn.
    if (!layer_->exists()) {
        // Someone cleared the stage with us on it: start a fresh layer and redraw what is open.
        layer_ = newGroup(&runtime_.stage());
        layer_->name = "nativeUI";
        runtime_.keepOnTop(layer_);
        // Waiting panels have no view, so only the front one can need rebuilding. A front panel
        // without a view is left alone because showFront, which calls this, builds it right
        // afterwards; building it here too would make two.
        if (!panels_.empty() && panels_.front().view) {
            panels_.front().view.reset();
            buildView(panels_.front());
        }
        runtime_.markDirty();
        return;
    }
    Group& stage = runtime_.stage();
    // Tested before back() is used below: once the layer is a child of the stage, the list of
    // children cannot be empty.
    if (layer_->parent() != &stage) {
        stage.insert(layer_);
        runtime_.markDirty();
    } else if (stage.children().back() != layer_) {
        layer_->toFront();
        runtime_.markDirty();
    }
}

// The panel shows at once when the queue was empty and otherwise waits its turn. Ids count up, so
// the id of a finished panel does not match a later one.
PanelId NativeUI::enqueue(Panel panel) {
    panel.info.id = nextId_++;
    const PanelId id = panel.info.id;
    panels_.push_back(std::move(panel));
    showFront();
    return id;
}

// Does nothing while the front panel already has a view, so it can be called after any change to
// the queue. raise() has to come before buildView, since it may replace the layer that the view is
// attached to.
void NativeUI::showFront() {
    if (panels_.empty() || panels_.front().view) return;
    raise();
    buildView(panels_.front());
    runtime_.markDirty();
}

// Builds the view back to front: dim plate, panel box, texts, then buttons. The panel is centred
// on the content, so its whole height must be known before the first line can be placed.
void NativeUI::buildView(Panel& panel) {
    const PanelInfo& info = panel.info;
    auto view = newGroup(layer_.get());
    view->name = info.kind == PanelKind::Alert ? "nativeAlert" : "nativeComposer";
    panel.view = view;
    panel.buttonViews.clear();

    // The plate below is twice the content size around the same centre, so it reaches half a
    // content width and height past each edge.
    const double cx = Runtime::kContentWidth / 2;
    const double cy = Runtime::kContentHeight / 2;

    // The dim plate swallows every touch meant for what lies beneath.
    auto plate = newRect(view.get(), cx, cy, Runtime::kContentWidth * 2, Runtime::kContentHeight * 2);
    plate->name = "nativePlate";
    plate->fill = kBlack;
    plate->alpha = 0.4;
    plate->addTouchListener([](const TouchEvent&) { return true; });

    const auto titleLines = info.title.empty()
                                ? std::vector<std::string>{}
                                : wrapText(runtime_, kTitleFont, kTitleSize, info.title, kTextWidth);
    auto messageLines = info.message.empty()
                            ? std::vector<std::string>{}
                            : wrapText(runtime_, kFont, kMessageSize, info.message, kTextWidth);
    // Limits the panel's height: of 30 lines the first 18 are shown, the last one ending in an
    // ellipsis. Only the view is cut; info.message keeps the whole text.
    if (messageLines.size() > kMaxMessageLines) {
        messageLines.resize(kMaxMessageLines);
        messageLines.back() += "…";
    }
    // Each line takes the height of this sample, whatever letters it holds, so the lines are
    // evenly spaced.
    const double titleH = runtime_.measureText(kTitleFont, kTitleSize, "Ag").y;
    const double messageH = runtime_.measureText(kFont, kMessageSize, "Ag").y;
    const std::size_t nButtons = info.buttons.size();
    // Exactly two buttons share a row; any other number is stacked. Two therefore need a height of
    // 44 and three need 132.
    const bool sideBySide = nButtons == 2;
    const double buttonsH = kButtonHeight * static_cast<double>(sideBySide ? 1 : nButtons);
    const double textH = titleH * static_cast<double>(titleLines.size()) +
                         (titleLines.empty() || messageLines.empty() ? 0 : 6) +
                         messageH * static_cast<double>(messageLines.size());
    // With titleH 20 and messageH 16, one title line and two message lines give textH = 20 + 6 +
    // 32 = 58. With two buttons the height is 20 + 58 + 20 + 44 = 142, and top lies 71 above the
    // centre.
    const double height = 20 + textH + 20 + buttonsH;
    const double top = cy - height / 2;

    auto box = newRoundedRect(view.get(), cx, cy, kPanelWidth, height, 12);
    box->name = "nativePanel";
    box->fill = kPanelFill;
    box->addTouchListener([](const TouchEvent&) { return true; });

    // y is the top edge of the next line; adding half a line height gives the centre at which the
    // text is placed.
    double y = top + 20;
    for (const auto& line : titleLines) {
        auto t = runtime_.newText(view.get(), line, cx, y + titleH / 2, kTitleFont, kTitleSize);
        t->color = kInk;
        y += titleH;
    }
    if (!titleLines.empty() && !messageLines.empty()) y += 6;
    for (const auto& line : messageLines) {
        // A blank line gets no text object but still moves y on, which keeps paragraphs apart.
        if (!line.empty()) {
            auto t = runtime_.newText(view.get(), line, cx, y + messageH / 2, kFont, kMessageSize);
            t->color = kInk;
        }
        y += messageH;
    }

    const double buttonsTop = top + height - buttonsH;
    const PanelId id = info.id;
    std::weak_ptr<bool> alive = alive_;
    for (std::size_t i = 0; i < nButtons; ++i) {
        const double w = sideBySide ? kPanelWidth / 2 : kPanelWidth;
        // Side by side, the centres lie at cx - 67.5 and cx + 67.5, a quarter of the panel's width
        // from the middle. Stacked buttons all sit at cx.
        const double bx = sideBySide ? cx - kPanelWidth / 4 + kPanelWidth / 2 * static_cast<double>(i) : cx;
        const double by =
            buttonsTop + kButtonHeight / 2 + (sideBySide ? 0 : kButtonHeight * static_cast<double>(i));
        // A line runs above the row of two, or above every stacked button; the second of two also
        // gets an upright one between it and the first.
        if (i == 0 || !sideBySide) {
            auto rule = newRect(view.get(), cx, by - kButtonHeight / 2, kPanelWidth, 0.5);
            rule->fill = kRule;
        }
        if (sideBySide && i == 1) {
            auto rule = newRect(view.get(), cx, by, 0.5, kButtonHeight);
            rule->fill = kRule;
        }
        // The pad is transparent until pressed; hit-testable so it still takes the touch.
        auto pad = newRect(view.get(), bx, by, w, kButtonHeight);
        pad->name = "nativeButton" + std::to_string(i);
        pad->fill = kBlack;
        pad->alpha = 0;
        pad->isHitTestable = true;
        auto label = runtime_.newText(view.get(), info.buttons[i], bx, by, kFont, kTitleSize);
        label->color = kButtonInk;
        // A label wider than its button is narrowed to fit.
        const double room = w - 16;
        // In a half-width button the room is 135 - 16 = 119, so a label 170 wide is scaled by 0.7
        // in both directions and keeps its proportions.
        if (label->contentWidth() > room && label->contentWidth() > 0)
            label->xScale = label->yScale = room / label->contentWidth();
        // The pad owns this listener, so a strong reference to the pad inside it would be a cycle
        // that keeps the pad alive.
        std::weak_ptr<DisplayObject> padRef = pad;
        const int index = static_cast<int>(i);
        // The listener knows its panel by id and not by pointer, because the panel may have left
        // the queue when a touch arrives. It returns true in every case, so the touch goes no
        // further.
        pad->addTouchListener([this, alive, id, index, padRef](const TouchEvent& ev) {
            if (alive.expired()) return true;
            auto p = padRef.lock();
            if (ev.phase == TouchPhase::Began) {
                if (p) p->alpha = 0.12;
            } else if (ev.phase == TouchPhase::Cancelled) {
                if (p) p->alpha = 0;
            } else if (ev.phase == TouchPhase::Ended) {
                if (p) p->alpha = 0;
                // Only the panel in front answers, and only once.
                if (!panels_.empty() && panels_.front().info.id == id && panels_.front().view)
                    finishFront(index);
            }
            runtime_.markDirty();
            return true;
        });
        panel.buttonViews.push_back(pad);
    }
}

// `button` is the index pressed, or negative for a cancel. The panel leaves the queue before
// anything else happens, so a second answer to it finds its id no longer in front. Its listener is
// not called from here but handed to the timer, so it does not run inside the touch or key handler
// that closed the panel.
void NativeUI::finishFront(int button) {
    if (panels_.empty()) return;
    Panel done = std::move(panels_.front());
    panels_.pop_front();
    if (done.view) done.view->removeSelf();
    runtime_.markDirty();

    const PanelKind kind = done.info.kind;
    std::weak_ptr<bool> alive = alive_;
    // Taken out of `done`, which ends with this function, so that the timer's closure owns them.
    auto alertDone = std::move(done.alertDone);
    auto composerDone = std::move(done.composerDone);
    // Composers show [Cancel, Send]: only the second button sends.
    const bool sent = kind != PanelKind::Alert && button == 1;
    runtime_.performWithDelay(0, [this, alive, kind, button, sent, alertDone, composerDone] {
        if (alive.expired()) return;
        if (kind == PanelKind::Alert) {
            // Every negative index is reported as cancelled with index -1.
            if (alertDone) alertDone(AlertResult{button < 0, button < 0 ? -1 : button});
        } else if (composerDone) {
            // The back key (-1) and the first button (0) both arrive here as "cancelled".
            composerDone(ComposerResult{sent ? "sent" : "cancelled"});
        }
        // The listener may have destroyed this NativeUI, hence the second test. raise() then puts
        // the layer back in front of anything the listener added to the stage.
        if (!alive.expired()) raise();
    });
    // The next panel appears without waiting for the listener scheduled above.
    showFront();
}

PanelId NativeUI::showAlert(const std::string& title, const std::string& message,
                            std::vector<std::string> buttons, AlertListener onComplete) {
    // With no button the plate would block the touches below while offering nothing to close the
    // alert with.
    if (buttons.empty()) buttons.push_back("OK");
    Panel p;
    p.info.kind = PanelKind::Alert;
    // These strings also go out as JSON, and nlohmann's dump throws on invalid UTF-8 by default.
    p.info.title = utf8Sanitize(title);
    p.info.message = utf8Sanitize(message);
    for (auto& b : buttons) p.info.buttons.push_back(utf8Sanitize(b));
    p.alertDone = std::move(onComplete);
    return enqueue(std::move(p));
}

// Finds waiting alerts as well as the open one, but never a composer. Either way the listener gets
// the same cancelled result through the timer. Returns false for an unknown id or an alert that
// was already answered.
bool NativeUI::cancelAlert(PanelId id) {
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        if (panels_[i].info.id != id || panels_[i].info.kind != PanelKind::Alert) continue;
        if (i == 0 && panels_[0].view) {
            finishFront(-1);
        } else {
            // Moved out before the erase destroys the panel. No view exists yet, so there is
            // nothing to remove from the stage and the open panel stays as it is.
            auto fn = std::move(panels_[i].alertDone);
            panels_.erase(panels_.begin() + static_cast<std::ptrdiff_t>(i));
            std::weak_ptr<bool> alive = alive_;
            runtime_.performWithDelay(0, [alive, fn] {
                if (!alive.expired() && fn) fn(AlertResult{true, -1});
            });
        }
        return true;
    }
    return false;
}

// Alerts work on every device; the other kinds depend on a flag in its profile. When one is
// missing, its show method returns false, queues nothing and never calls the listener.
bool NativeUI::isAvailable(PanelKind kind) const {
    const DeviceProfile& p = runtime_.profile();
    switch (kind) {
        case PanelKind::Alert:
            return true;
        case PanelKind::Mail:
            return p.hasMail;
        case PanelKind::Sms:
            return p.hasSms;
        case PanelKind::Tweet:
            return p.hasTwitter;
        case PanelKind::Rating:
            return p.hasRatingPopup;
    }
    return false;
}

// Keeps the mail in two forms: `content` holds the separate fields for the control channel,
// `message` the preview drawn in the panel. Only the preview has its HTML reduced; `content` keeps
// the markup together with isHtml.
bool NativeUI::showMailComposer(MailOptions o, ComposerListener onComplete) {
    if (!isAvailable(PanelKind::Mail)) return false;
    Panel p;
    p.info.kind = PanelKind::Mail;
    p.info.title = "New Mail";
    // finishFront and finishComposer rely on this order: index 1 is the button that sends.
    p.info.buttons = {"Cancel", "Send"};
    nlohmann::json attachments = nlohmann::json::array();
    std::vector<std::string> names;
    for (const auto& a : o.attachments) {
        attachments.push_back(
            {{"baseDir", baseDirName(a.baseDir)}, {"filename", a.filename}, {"type", a.type}});
        names.push_back(a.filename);
    }
    for (auto& s : o.to) s = utf8Sanitize(s);
    o.subject = utf8Sanitize(o.subject);
    o.body = utf8Sanitize(o.body);
    p.info.content = {{"to", o.to},
                      {"subject", o.subject},
                      {"body", o.body},
                      {"isHtml", o.isHtml},
                      {"attachments", attachments}};
    std::string text = "To: " + joined(o.to, ", ") + "\nSubject: " + o.subject + "\n\n" +
                       (o.isHtml ? htmlToPlain(o.body) : o.body);
    // The preview only names the attachments; their base directory and type are found in
    // `content`.
    if (!names.empty()) text += "\n\nAttachment: " + joined(names, ", ");
    p.info.message = std::move(text);
    p.composerDone = std::move(onComplete);
    enqueue(std::move(p));
    return true;
}

// Follows the same steps as the mail composer, with a body that is shown unchanged.
bool NativeUI::showSmsComposer(SmsOptions o, ComposerListener onComplete) {
    if (!isAvailable(PanelKind::Sms)) return false;
    for (auto& s : o.to) s = utf8Sanitize(s);
    o.body = utf8Sanitize(o.body);
    Panel p;
    p.info.kind = PanelKind::Sms;
    p.info.title = "New Message";
    p.info.buttons = {"Cancel", "Send"};
    p.info.content = {{"to", o.to}, {"body", o.body}};
    p.info.message = "To: " + joined(o.to, ", ") + "\n\n" + o.body;
    p.composerDone = std::move(onComplete);
    enqueue(std::move(p));
    return true;
}

bool NativeUI::showTweetComposer(TweetOptions o, ComposerListener onComplete) {
    if (!isAvailable(PanelKind::Tweet)) return false;
    o.message = utf8Sanitize(o.message);
    for (auto& u : o.url) u = utf8Sanitize(u);
    Panel p;
    p.info.kind = PanelKind::Tweet;
    p.info.title = "Tweet";
    p.info.buttons = {"Cancel", "Send"};
    p.info.content = {{"message", o.message}, {"url", o.url}, {"image", o.image}};
    std::string text = o.message;
    // Links are listed one per line. Without links or an image their blank lines are left out too.
    if (!o.url.empty()) text += "\n\n" + joined(o.url, "\n");
    if (!o.image.empty()) text += "\n\nImage: " + o.image;
    p.info.message = std::move(text);
    p.composerDone = std::move(onComplete);
    enqueue(std::move(p));
    return true;
}

// Counts as a composer everywhere else: openComposer returns it, and its listener gets "sent" for
// Rate and "cancelled" for Not now.
bool NativeUI::showRatingPopup(const std::string& appId, ComposerListener onComplete) {
    if (!isAvailable(PanelKind::Rating)) return false;
    Panel p;
    p.info.kind = PanelKind::Rating;
    p.info.title = "Rate this app";
    p.info.message = "Tell others what you think of it in the store.\n(" + utf8Sanitize(appId) + ")";
    p.info.buttons = {"Not now", "Rate"};
    p.info.content = {{"appId", utf8Sanitize(appId)}};
    p.composerDone = std::move(onComplete);
    enqueue(std::move(p));
    return true;
}

// The pointer leads into the queue and is good only until that panel is finished; copy what is
// needed before answering it.
const NativeUI::PanelInfo* NativeUI::openPanel() const {
    if (panels_.empty() || !panels_.front().view) return nullptr;
    return &panels_.front().info;
}

const NativeUI::PanelInfo* NativeUI::openAlert() const {
    const PanelInfo* p = openPanel();
    return p && p->kind == PanelKind::Alert ? p : nullptr;
}

// Every kind but an alert counts here, the rating popup included.
const NativeUI::PanelInfo* NativeUI::openComposer() const {
    const PanelInfo* p = openPanel();
    return p && p->kind != PanelKind::Alert ? p : nullptr;
}

// Leaves out the front panel: three panels give 2. The test for an empty queue keeps 0 - 1 from
// wrapping.
std::size_t NativeUI::queuedPanels() const {
    return panels_.empty() ? 0 : panels_.size() - 1;
}

// Returns false, changing nothing, when a composer is in front or the index has no button.
bool NativeUI::answerAlert(int index) {
    const PanelInfo* p = openAlert();
    if (!p || index < 0 || static_cast<std::size_t>(index) >= p->buttons.size()) return false;
    finishFront(index);
    return true;
}

bool NativeUI::cancelOpenAlert() {
    if (!openAlert()) return false;
    finishFront(-1);
    return true;
}

// Goes through the same button indexes as a touch, so the listener cannot tell the two apart.
bool NativeUI::finishComposer(bool sent) {
    if (!openComposer()) return false;
    finishFront(sent ? 1 : 0);
    return true;
}

// buttonViews is filled in the order of info.buttons, so the same index fits both.
ObjectPtr NativeUI::panelButton(int index) const {
    if (!openPanel() || index < 0) return nullptr;
    const auto& views = panels_.front().buttonViews;
    return static_cast<std::size_t>(index) < views.size() ? views[static_cast<std::size_t>(index)] : nullptr;
}

bool NativeUI::onKey(const Event& e) {
    // Android's back key dismisses the dialog in front, as the platform's own dialogs do.
    if (runtime_.profile().platformName != "Android" || !openPanel()) return false;
    const std::string key = e.data.value("keyName", std::string());
    std::string phase = e.data.value("phase", std::string());
    if (phase.empty()) phase = e.type;
    if (key != "back") return false;
    // The panel closes on release, yet every phase returns true, so the whole back press is
    // claimed while a panel is open. An alert closed this way reports a cancel.
    if (phase == "up") finishFront(-1);
    return true;
}

// ---------------------------------------------------------------- text boxes

std::shared_ptr<TextBox> NativeUI::newTextBox(Group* parent, double x, double y, double width, double height,
                                              TextBoxOptions options) {
    auto box = std::make_shared<TextBox>(runtime_, width, height, std::move(options));
    box->x = x;
    box->y = y;
    // Without a parent the box is left for the caller to insert.
    if (parent) parent->insert(box);
    std::weak_ptr<bool> alive = alive_;
    // Weak, since the box itself owns the listener that captures it.
    std::weak_ptr<DisplayObject> ref = box;
    box->addTouchListener([this, alive, ref](const TouchEvent& ev) {
        if (alive.expired()) return true;
        auto b = std::static_pointer_cast<TextBox>(ref.lock());
        // Only the start of a touch on an editable box moves the focus, but the touch is claimed
        // in every case.
        if (b && b->exists() && b->isEditable && ev.phase == TouchPhase::Began) setKeyboardFocus(b.get());
        return true;
    });
    return box;
}

// A removed box may still be held by someone, so lock() can succeed for it; exists() makes it
// count as no focus. The cast holds because setKeyboardFocus accepts nothing but a TextBox.
TextBox* NativeUI::keyboardFocus() const {
    auto p = focus_.lock();
    if (!p || !p->exists()) return nullptr;
    return static_cast<TextBox*>(p.get());
}

// Null or a removed box drops the focus. On a change the old box gets Ended before the new one
// gets Began; choosing the focused box again sends neither.
void NativeUI::setKeyboardFocus(TextBox* box) {
    if (box && !box->exists()) box = nullptr;
    TextBox* current = keyboardFocus();
    if (current == box) {
        // Needed even without a change: if the focused box was removed, `current` is null while
        // SDL's text input may still be on.
        updateTextInput();
        return;
    }
    if (current) {
        current->setFocused(false);
        deliverText(*current, TextInputPhase::Ended);
    }
    focus_ = box ? box->weak() : std::weak_ptr<DisplayObject>{};
    if (box) {
        box->setFocused(true);
        deliverText(*box, TextInputPhase::Began);
    }
    updateTextInput();
}

// The event is filled in now, so it carries the text as it was at this change even if more is
// typed before it is delivered.
void NativeUI::deliverText(TextBox& box, TextInputPhase phase, std::string newChars, std::size_t deleted) {
    TextInputEvent ev;
    ev.phase = phase;
    ev.text = box.text();
    ev.newCharacters = std::move(newChars);
    ev.numDeleted = deleted;
    std::weak_ptr<DisplayObject> ref = box.weak();
    // Bound to the box: once it is removed, nothing is reported.
    runtime_.performWithDelay(
        0,
        [ref, ev]() mutable {
            auto b = std::static_pointer_cast<TextBox>(ref.lock());
            if (!b || !b->exists() || !b->listener()) return;
            // Set only at delivery, when the box is known to exist still.
            ev.target = b.get();
            auto fn = b->listener();  // the listener may replace itself
            fn(ev);
        },
        1, box.weak());
    runtime_.markDirty();
}

// Typing is held back while a modal panel is open: the platform's dialogs take the keyboard.
bool NativeUI::typeText(std::string_view text) {
    TextBox* box = keyboardFocus();
    if (!box || !box->isEditable || openPanel()) return false;
    std::string s = utf8Sanitize(text);
    // A single-line box turns "a", newline, "b" into "ab". If nothing is left, the call still
    // succeeds but sends no event.
    if (!box->multiline()) s.erase(std::remove(s.begin(), s.end(), '\n'), s.end());
    if (s.empty()) return true;
    // Text is added at the end and deleteBackward takes it from the end, so that is where typing
    // happens.
    box->text_ += s;
    box->layout();
    deliverText(*box, TextInputPhase::Editing, s);
    return true;
}

bool NativeUI::deleteBackward(std::size_t count) {
    TextBox* box = keyboardFocus();
    if (!box || !box->isEditable || openPanel()) return false;
    // Counts characters and not bytes, so an accented letter stored in two bytes goes in one step.
    // Asking for 5 when the box holds 3 removes 3 and reports numDeleted as 3; an empty box
    // succeeds without an event.
    const std::size_t len = utf8Length(box->text_);
    const std::size_t n = std::min(count, len);
    if (n == 0) return true;
    box->text_ = utf8Sub(box->text_, 0, len - n);
    box->layout();
    deliverText(*box, TextInputPhase::Editing, {}, n);
    return true;
}

// Only reports the key: text and focus stay as they are, and the box need not be editable.
bool NativeUI::submitText() {
    TextBox* box = keyboardFocus();
    if (!box || openPanel()) return false;
    deliverText(*box, TextInputPhase::Submitted);
    return true;
}

// Brings SDL's text input in line with the focus and acts only on a difference, so it can be
// called freely.
void NativeUI::updateTextInput() {
    const bool want = keyboardFocus() != nullptr;
    if (want == textInputOn_) return;
    textInputOn_ = want;
    // Without SDL's video subsystem the focus still works; just the two SDL calls are skipped.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    if (want)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

// Returns true for events it takes. Without a focused box everything passes, and text input is
// stopped in case the box was removed while it had the focus.
bool NativeUI::handleSdlEvent(const SDL_Event& event) {
    TextBox* box = keyboardFocus();
    if (!box) {
        updateTextInput();
        return false;
    }
    switch (event.type) {
        case SDL_TEXTINPUT:
            // The event is taken even when typeText refuses it, as it does while a panel is open.
            typeText(event.text.text);
            return true;
        // Text still being composed is not drawn; the finished text arrives as SDL_TEXTINPUT.
        case SDL_TEXTEDITING:
            return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const SDL_Keycode sym = event.key.keysym.sym;
            const bool down = event.type == SDL_KEYDOWN;
            if (sym == SDLK_BACKSPACE) {
                // SDL repeats key-down events while a key is held, so holding Backspace keeps
                // deleting. The key-up is taken as well, so nobody else sees half of the press.
                if (down) deleteBackward();
                return true;
            }
            if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) {
                if (down) {
                    const bool ctrl = (event.key.keysym.mod & KMOD_CTRL) != 0;
                    // In a multi-line box Return starts a new line, while keypad Enter or Ctrl
                    // with Return submits. In a single-line box all of them submit.
                    if (box->multiline() && sym == SDLK_RETURN && !ctrl)
                        typeText("\n");
                    else
                        submitText();
                }
                return true;
            }
            // Plain keys arrive as text input; swallow their key events so that the app's
            // key shortcuts do not fire while the user types.
            if (sym >= SDLK_SPACE && sym < SDLK_DELETE &&
                (event.key.keysym.mod & (KMOD_CTRL | KMOD_ALT)) == 0)
                return true;
            // Reached by keys such as arrows, Escape and function keys, and by Ctrl or Alt
            // combinations, which stay available to the app.
            return false;
        }
        default:
            return false;
    }
}

// ---------------------------------------------------------------- URLs

bool NativeUI::canOpenURL(const std::string& url) const {
    return system_.canOpenUrl(url);
}

bool NativeUI::openURL(const std::string& url) {
    return system_.openUrl(url);
}

// The list is kept by SystemServices, and the reference leads to that list rather than to a copy
// made here.
const std::vector<std::string>& NativeUI::requestedUrls() const {
    return system_.openedUrls();
}

}  // namespace engine
