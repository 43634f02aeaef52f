#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

union SDL_Event;

namespace engine {

class ControlRegistry;
class NativeUI;

// The control channel's commands for the native panels, one JSON answer each:
//   alert                       the open alert {"open", "id", "title", "message", "buttons", "queued"}
//   alert-answer N              presses button N of the open alert (0 = the first)
//   alert-cancel                cancels the open alert
//   composer                    the open composer or rating popup {"open", "kind", "content", ...}
//   composer-finish sent|cancelled
//   textbox                     the focused text box {"focused", "text", "multiline"}
//   type TEXT                   types TEXT into the focused box; "\n" in it makes a new line (on the
//                               control channel, which takes one backslash itself: type "a\\nb")
//   keyboard-delete [N]         deletes N characters (default 1) before the caret
//   keyboard-submit             the keyboard's return/done key
//   urls                        every URL asked for so far {"urls": [{"url", "canOpen"}]}
// A failure answers {"error": "..."}.
const std::vector<std::string>& nativeControlCommands();
// The answer to one command, or nullopt when `name` is none of the above. `args` is the rest
// of the line after the command's name.
std::optional<nlohmann::json> runNativeControl(NativeUI& ui, std::string_view name, std::string_view args);
// Adds the commands above to the program's control channel; `ui` must outlive `registry`'s use.
void addNativeCommands(ControlRegistry& registry, NativeUI& ui);
// Hooks the panels up to the program: their commands on the control channel and the window's
// keyboard (text input, Backspace and Return go to a focused text box before anything else
// sees them; a handler already in the hook still gets the rest). Either may be null. After
// the NativeUI is gone the keyboard hook passes everything on.
void connectNativeUI(NativeUI& ui, ControlRegistry* controls,
                     std::function<bool(const SDL_Event&)>* windowEvents);

}  // namespace engine
