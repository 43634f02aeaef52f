#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display/display_object.h"

namespace engine {

class Runtime;
class TextBox;

// What happens to an editable box, in the order a user causes it.
enum class TextInputPhase { Began, Editing, Submitted, Ended };
// "began", "editing", "submitted", "ended".
const char* toString(TextInputPhase phase);

struct TextInputEvent {
    TextInputPhase phase = TextInputPhase::Began;
    std::string text;            // the box's whole text when the event was raised
    std::string newCharacters;   // "editing": what was typed ("" for a deletion)
    std::size_t numDeleted = 0;  // "editing": characters removed before the insertion point
    TextBox* target = nullptr;
};
using TextInputListener = std::function<void(const TextInputEvent&)>;

struct TextBoxOptions {
    bool multiline = true;
    std::string text;
    std::string font = "system";
    double size = 16;
    bool hasBackground = true;
    bool isEditable = true;
    Color textColor = kBlack;
};

// Words of `text` broken into lines no wider than `maxWidth` points (explicit "\n" always
// breaks; a word longer than a line is broken between characters).
std::vector<std::string> wrapText(const Runtime& runtime, const std::string& font, double size,
                                  const std::string& text, double maxWidth);

// An editable text area drawn by the engine: a clipping box holding its wrapped lines and,
// while it has the keyboard focus, a caret after the last character. Built by
// NativeUI::newTextBox, which also routes typing to it. The caret does not blink, so an idle
// screen with a focused box still needs no frames.
class TextBox : public Container {
  public:
    TextBox(Runtime& runtime, double width, double height, TextBoxOptions options);

    const std::string& text() const { return text_; }
    // Replaces the text as the app does: no input events.
    void setText(std::string text);
    bool multiline() const { return multiline_; }
    bool hasBackground() const { return hasBackground_; }
    void setHasBackground(bool on);
    bool isEditable = true;
    const std::string& font() const { return font_; }
    double size() const { return size_; }
    Color textColor;

    // One listener; a later call replaces it, an empty function removes it.
    void setListener(TextInputListener listener) { listener_ = std::move(listener); }
    const TextInputListener& listener() const { return listener_; }

    bool hasFocus() const { return focused_; }
    // The lines currently drawn, for tests and the control channel.
    const std::vector<std::string>& lines() const { return lines_; }

  private:
    friend class NativeUI;
    void setFocused(bool on);
    void layout();

    Runtime& runtime_;
    std::string text_;
    std::string font_;
    double size_;
    bool multiline_;
    bool hasBackground_;
    bool focused_ = false;
    std::vector<std::string> lines_;
    TextInputListener listener_;
};

}  // namespace engine
