/*
 * Turns text commands into calls on a NativeUI and packs each outcome as JSON. connectNativeUI
 * registers a handler for each command name; a handler joins its arguments back into one string
 * and hands it to runNativeControl, which tests the name against one command after another.
 * connectNativeUI also puts a keyboard handler in front of the one already in the window's hook.
 * Both kinds of callback hold a lifetime token and test it before they touch the NativeUI
 * reference, so they may stay registered after it is gone. A failure is an ordinary answer with an
 * "error" key, which leaves nullopt to mean an unknown name.
 */
#include "engine/native/native_control.h"

#include <charconv>
#include <map>

#include "engine/loop/control.h"
#include "engine/native/native_ui.h"

namespace engine {

namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Takes a whole decimal number or nothing: the parse must stop exactly at the end of the trimmed
// text. " 2 " gives 2, while "2x", "+2", an empty string and a value too large for long give
// nullopt. Negative numbers pass, so callers check the sign.
std::optional<long> number(std::string_view s) {
    s = trimmed(s);
    long v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

// A backslash takes the next character with it: n becomes a newline, t a tab, and anything else
// stands for itself, so two backslashes give one. A single backslash at the very end is kept.
std::string unescaped(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            const char c = s[++i];
            if (c == 'n')
                out += '\n';
            else if (c == 't')
                out += '\t';
            else
                out += c;
        } else {
            out += s[i];
        }
    }
    return out;
}

nlohmann::json error(const std::string& text) {
    return {{"error", text}};
}

nlohmann::json describe(const NativeUI::PanelInfo& p, std::size_t queued) {
    return {{"open", true},         {"id", p.id},           {"kind", toString(p.kind)}, {"title", p.title},
            {"message", p.message}, {"buttons", p.buttons}, {"content", p.content},     {"queued", queued}};
}

}  // namespace

// addNativeCommands registers exactly these names, so a command needs both an entry here and a
// branch in runNativeControl; with the entry alone it answers "unknown command".
const std::vector<std::string>& nativeControlCommands() {
    static const std::vector<std::string> names = {
        "alert",   "alert-answer", "alert-cancel",    "composer",        "composer-finish",
        "textbox", "type",         "keyboard-delete", "keyboard-submit", "urls"};
    return names;
}

std::optional<nlohmann::json> runNativeControl(NativeUI& ui, std::string_view name, std::string_view args) {
    const std::string_view arg = trimmed(args);
    if (name == "alert") {
        const auto* p = ui.openAlert();
        if (!p) {
            // A composer in front keeps alerts waiting behind it.
            nlohmann::json j{{"open", false}, {"queued", ui.queuedPanels()}};
            if (const auto* front = ui.openPanel()) j["behind"] = toString(front->kind);
            return j;
        }
        return describe(*p, ui.queuedPanels());
    }
    if (name == "alert-answer") {
        const auto n = number(arg);
        if (!n) return error("alert-answer needs a button number (0 = the first)");
        const auto* p = ui.openAlert();
        if (!p) return error("no alert is open");
        // The sign is tested before the cast to size_t. showAlert gives every alert at least one
        // button, so size() - 1 cannot wrap; with two buttons, 2 is refused as outside 0 to 1.
        if (*n < 0 || static_cast<std::size_t>(*n) >= p->buttons.size())
            return error("the alert has buttons 0 to " + std::to_string(p->buttons.size() - 1));
        // Copied first, because answerAlert takes the panel off the queue and leaves `p` dangling.
        const std::string label = p->buttons[static_cast<std::size_t>(*n)];
        ui.answerAlert(static_cast<int>(*n));
        return nlohmann::json{{"ok", true}, {"index", *n}, {"button", label}};
    }
    if (name == "alert-cancel") {
        if (!ui.cancelOpenAlert()) return error("no alert is open");
        return nlohmann::json{{"ok", true}};
    }
    if (name == "composer") {
        const auto* p = ui.openComposer();
        if (!p) return nlohmann::json{{"open", false}};
        return describe(*p, ui.queuedPanels());
    }
    if (name == "composer-finish") {
        if (arg != "sent" && arg != "cancelled") return error("composer-finish takes sent or cancelled");
        const auto* p = ui.openComposer();
        if (!p) return error("no composer is open");
        // Read before finishComposer for the same reason: `p` does not survive it.
        const std::string kind = toString(p->kind);
        ui.finishComposer(arg == "sent");
        return nlohmann::json{{"ok", true}, {"kind", kind}, {"action", std::string(arg)}};
    }
    if (name == "textbox") {
        const TextBox* box = ui.keyboardFocus();
        if (!box) return nlohmann::json{{"focused", false}};
        return nlohmann::json{{"focused", true}, {"text", box->text()}, {"multiline", box->multiline()}};
    }
    // NativeUI refuses these while a panel is open too, but only with false; testing here lets the
    // answer name the panel instead of blaming the focus.
    if ((name == "type" || name == "keyboard-delete" || name == "keyboard-submit") && ui.openPanel())
        return error(std::string("a native ") + toString(ui.openPanel()->kind) +
                     " is open and holds the keyboard");
    if (name == "type") {
        // The text is everything after the command word, spaces included.
        std::string_view raw = args;
        // Only one space separates the command from its text. Further leading spaces are typed,
        // which is why this reads `args` and not the trimmed `arg`.
        if (!raw.empty() && raw.front() == ' ') raw.remove_prefix(1);
        if (!ui.typeText(unescaped(raw))) return error("no editable text box has the keyboard focus");
        return nlohmann::json{{"ok", true}, {"text", ui.keyboardFocus()->text()}};
    }
    if (name == "keyboard-delete") {
        long n = 1;
        if (!arg.empty()) {
            const auto v = number(arg);
            // A negative count would become a huge one in the cast to size_t below. Zero is
            // accepted and deletes nothing.
            if (!v || *v < 0) return error("keyboard-delete takes a count");
            n = *v;
        }
        if (!ui.deleteBackward(static_cast<std::size_t>(n)))
            return error("no editable text box has the keyboard focus");
        return nlohmann::json{{"ok", true}, {"text", ui.keyboardFocus()->text()}};
    }
    if (name == "keyboard-submit") {
        // Unlike typing and deleting, this also works on a focused box that is not editable.
        if (!ui.submitText()) return error("no text box has the keyboard focus");
        return nlohmann::json{{"ok", true}};
    }
    if (name == "urls") {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& u : ui.requestedUrls()) list.push_back({{"url", u}, {"canOpen", ui.canOpenURL(u)}});
        return nlohmann::json{{"urls", list}};
    }
    return std::nullopt;
}

void addNativeCommands(ControlRegistry& registry, NativeUI& ui) {
    static const std::map<std::string, std::string> usage = {
        {"alert", "alert"},
        {"alert-answer", "alert-answer N (0 = the first button)"},
        {"alert-cancel", "alert-cancel"},
        {"composer", "composer"},
        {"composer-finish", "composer-finish sent|cancelled"},
        {"textbox", "textbox"},
        {"type", "type TEXT"},
        {"keyboard-delete", "keyboard-delete [N]"},
        {"keyboard-submit", "keyboard-submit"},
        {"urls", "urls"}};
    for (const auto& name : nativeControlCommands()) {
        registry.add(
            name,
            [&ui, token = ui.lifetime(), name](const ControlRegistry::Args& args) {
                if (token.expired()) return error("the native panels are gone");
                std::string rest;
                // The arguments "a" and "b" become " a b"; runNativeControl drops the first space
                // again.
                for (const auto& a : args) rest += " " + a;
                auto answer = runNativeControl(ui, name, rest);
                return answer ? *answer : error("unknown command: " + name);
            },
            usage.count(name) ? usage.at(name) : name);
    }
}

void connectNativeUI(NativeUI& ui, ControlRegistry* controls,
                     std::function<bool(const SDL_Event&)>* windowEvents) {
    if (controls) addNativeCommands(*controls, ui);
    if (!windowEvents) return;
    // The old handler is moved out before the hook is overwritten, then captured by the new one,
    // which calls it for events the NativeUI does not take. An empty hook counts as not handling
    // the event.
    auto previous = std::move(*windowEvents);
    *windowEvents = [token = ui.lifetime(), &ui, previous](const SDL_Event& e) {
        if (!token.expired() && ui.handleSdlEvent(e)) return true;
        return previous ? previous(e) : false;
    };
}

}  // namespace engine
