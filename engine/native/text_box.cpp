/*
 * Draws an editable text box by turning its state into display children. The constructor,
 * setText(), setHasBackground() and setFocused() each change a field and then call layout(), which
 * throws the old children away and builds a background, one text object per non-empty line and, in
 * a focused editable box, a caret. Line breaks come from wrapText(), which measures with the
 * runtime's fonts. Text is sanitized as UTF-8 before it is stored, and layout() relies on that.
 */
#include "engine/native/text_box.h"

#include <algorithm>

#include "engine/runtime.h"
#include "engine/system/utf8.h"

namespace engine {

namespace {
constexpr double kPadding = 4;
constexpr double kCaretWidth = 1.5;
}  // namespace

const char* toString(TextInputPhase phase) {
    switch (phase) {
        case TextInputPhase::Began:
            return "began";
        case TextInputPhase::Editing:
            return "editing";
        case TextInputPhase::Submitted:
            return "submitted";
        case TextInputPhase::Ended:
            return "ended";
    }
    return "?";
}

// Greedy filling: each word joins the current line while the result still fits. Every paragraph
// gives at least one line, so empty text gives one empty line and "a\n\nb" gives three.
std::vector<std::string> wrapText(const Runtime& runtime, const std::string& font, double size,
                                  const std::string& text, double maxWidth) {
    auto width = [&](const std::string& s) { return runtime.measureText(font, size, s).x; };
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t nl = text.find('\n', start);
        const std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        std::string line;
        std::size_t pos = 0;
        // The test is <= so that an empty paragraph still runs once, and so that a trailing space
        // counts: "ab " yields the words "ab" and "", which join to "ab " and move the caret past
        // the space.
        while (pos <= para.size()) {
            std::size_t sp = para.find(' ', pos);
            if (sp == std::string::npos) sp = para.size();
            const std::string word = para.substr(pos, sp - pos);
            std::string candidate = line.empty() ? word : line + " " + word;
            // An empty line takes its word whatever the width; the loop below then cuts it if
            // needed.
            if (line.empty() || width(candidate) <= maxWidth) {
                line = std::move(candidate);
            } else {
                out.push_back(line);
                line = word;
            }
            // A single word wider than the line is cut between characters.
            while (width(line) > maxWidth && utf8Length(line) > 1) {
                std::string head;
                // The head takes at least one character even when that alone is too wide, so each
                // round shortens the line and the loop ends.
                for (const auto& ch : utf8Chars(line)) {
                    if (!head.empty() && width(head + ch) > maxWidth) break;
                    head += ch;
                }
                out.push_back(head);
                line = line.substr(head.size());
            }
            pos = sp + 1;
        }
        out.push_back(line);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}

TextBox::TextBox(Runtime& runtime, double w, double h, TextBoxOptions options)
    : Container(w, h),
      isEditable(options.isEditable),
      textColor(options.textColor),
      runtime_(runtime),
      text_(utf8Sanitize(options.text)),
      font_(std::move(options.font)),
      size_(options.size > 0 ? options.size : 16),
      multiline_(options.multiline),
      hasBackground_(options.hasBackground) {
    name = "textBox";
    // A single-line box keeps no line breaks: "a\nb" is stored as "ab".
    if (!multiline_) text_.erase(std::remove(text_.begin(), text_.end(), '\n'), text_.end());
    layout();
}

void TextBox::setText(std::string text) {
    text_ = utf8Sanitize(text);
    if (!multiline_) text_.erase(std::remove(text_.begin(), text_.end(), '\n'), text_.end());
    layout();
}

void TextBox::setHasBackground(bool on) {
    hasBackground_ = on;
    layout();
}

void TextBox::setFocused(bool on) {
    // An unchanged state returns early, which spares a rebuild of all children.
    if (focused_ == on) return;
    focused_ = on;
    layout();
}

void TextBox::layout() {
    // Rebuilt from scratch: boxes hold a few lines, and this runs only on edits.
    while (numChildren() > 0) child(numChildren() - 1)->removeSelf();
    runtime_.markDirty();

    // Coordinates are relative to the centre of the box, so its left edge is at -width / 2.
    const double left = -width / 2 + kPadding;
    const double top = -height / 2 + kPadding;
    // At least 1, so a box smaller than its padding still gives wrapText() a positive width.
    const double innerW = std::max(1.0, width - 2 * kPadding);
    const double innerH = std::max(1.0, height - 2 * kPadding);

    // A background takes touches; without one a transparent plate keeps the box tappable.
    auto bg = newRect(this, 0, 0, width, height);
    bg->name = "textBoxBackground";
    if (hasBackground_) {
        bg->fill = kWhite;
        bg->strokeColor = Color::rgb(160, 160, 160);
        bg->strokeWidth = 1;
    } else {
        bg->alpha = 0;
        bg->isHitTestable = true;
    }

    const double lineH = runtime_.measureText(font_, size_, "Ag").y;
    if (multiline_) {
        lines_ = wrapText(runtime_, font_, size_, text_, innerW);
    } else {
        lines_ = {text_};
    }
    const double total = lineH * static_cast<double>(lines_.size());
    double y0 = multiline_ ? top : -lineH / 2;
    // While typing, keep the last line (where the caret is) in view.
    if (focused_ && total > innerH) y0 = top + innerH - total;
    double xEnd = left;
    if (!multiline_) {
        const double w = runtime_.measureText(font_, size_, text_).x;
        // A single line that overflows scrolls so that its end stays visible.
        if (focused_ && w > innerW) xEnd = left + innerW - w;
    }
    double lineY = y0;
    double caretX = xEnd, caretY = y0;
    for (const auto& line : lines_) {
        // An empty line gets no text object but still moves the caret and the next line down.
        if (!line.empty()) {
            auto t = runtime_.newText(this, line, 0, 0, font_, size_);
            t->color = textColor;
            t->setReferencePoint(RefPoint::TopLeft);
            t->x = xEnd;
            t->y = lineY;
        }
        caretX = xEnd + runtime_.measureText(font_, size_, line).x;
        caretY = lineY;
        lineY += lineH;
    }
    if (focused_ && isEditable) {
        // Rectangles are placed by their centre, like the background at (0, 0), hence the half
        // line height. After the loop caretX and caretY belong to the last line.
        auto caret = newRect(this, caretX + kCaretWidth, caretY + lineH / 2, kCaretWidth, lineH * 0.9);
        caret->name = "textBoxCaret";
        caret->fill = Color::rgb(20, 110, 230);
    }
}

}  // namespace engine
