#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class NativeUI;

// The control channel's commands for the native panels, one JSON answer each:
//   alert                       the open alert {"open", "id", "title", "message", "buttons", "queued"}
//   alert-answer N              presses button N of the open alert (0 = the first)
//   alert-cancel                cancels the open alert
//   composer                    the open composer or rating popup {"open", "kind", "content", ...}
//   composer-finish sent|cancelled
//   textbox                     the focused text box {"focused", "text", "multiline"}
//   type TEXT                   types TEXT into the focused box ("\n" makes a new line, "\\" a backslash)
//   keyboard-delete [N]         deletes N characters (default 1) before the caret
//   keyboard-submit             the keyboard's return/done key
//   urls                        every URL asked for so far {"urls": [{"url", "canOpen"}]}
// A failure answers {"error": "..."}.
const std::vector<std::string>& nativeControlCommands();
// The answer to one command, or nullopt when `name` is none of the above.
std::optional<nlohmann::json> runNativeControl(NativeUI& ui, std::string_view name, std::string_view args);

}  // namespace engine
