#pragma once

// The compose panel: the player reads and edits a message in a native text box before it
// goes to the social network, with a thumbnail of the picture when the post carries one.
// Post hands the box's text to the direct post; cancel closes without posting (and tells
// the caller nothing). On Android the panel takes the key events while it is open, and the
// back or menu key cancels it.

#include <memory>
#include <optional>
#include <string>

#include "engine/display/display_object.h"
#include "engine/files/files.h"
#include "engine/runtime.h"
#include "social/fbHelper.h"

namespace engine {
class TextBox;
}

namespace riddle {

class App;
struct Button;

struct ComposePanel : engine::Group {
    std::string message;  // follows every edit in the box
    std::optional<std::string> picture;
    std::optional<engine::BaseDir> directory;
    bool hasPicture = false;
    std::optional<std::string> caption, link;
    FbListener listener;
    std::string tag;

    engine::ObjectPtr plate;
    std::shared_ptr<engine::Group> panel;  // panel image, buttons and picture parts
    std::shared_ptr<Button> cancelButton, postButton;
    engine::ObjectPtr thumbnail;
    std::shared_ptr<engine::TextBox> textBox;
    engine::ListenerId keyListener = 0;
    bool closed = false;

    double panelY = 0;  // resting centre of the panel image
};

std::shared_ptr<ComposePanel> showComposePanel(App& app, const std::string& message,
                                               std::optional<std::string> picture,
                                               std::optional<engine::BaseDir> directory,
                                               std::optional<std::string> caption,
                                               std::optional<std::string> link, FbListener listener,
                                               const std::string& tag);
// Post and close; nothing once the panel has closed.
void composePost(App& app, ComposePanel& panel);
// Close without posting, once.
void composeClose(App& app, ComposePanel& panel);

}  // namespace riddle
