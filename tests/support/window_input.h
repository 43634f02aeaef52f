#pragma once

// Taps as the desktop program receives them: a real window for the runtime's device profile
// (SDL's dummy video driver unless one is set) and the program's input router, so a left-button
// click at window pixels reaches the stage at the content point the window maps it to.

#include <memory>

#include "engine/display/display_object.h"
#include "engine/display/geometry.h"
#include "engine/input/input.h"
#include "engine/loop/window.h"
#include "engine/runtime.h"

namespace testkit {

class WindowInput {
  public:
    explicit WindowInput(engine::Runtime& runtime);
    ~WindowInput();
    WindowInput(const WindowInput&) = delete;
    WindowInput& operator=(const WindowInput&) = delete;

    bool ok() const { return window_ != nullptr; }
    engine::Window& window() { return *window_; }
    int width() const;  // the window's size, in window pixels
    int height() const;

    // The window pixel nearest the content point (the inverse of the window's mapping).
    engine::Point toWindow(double x, double y) const;
    // A left-button press and release at window pixels; true when the router turned both into
    // touches.
    bool click(int x, int y);
    // A click at the window pixel over the centre of the object as it stands on screen.
    bool tap(const engine::DisplayObject& obj);

  private:
    bool video_ = false;
    std::unique_ptr<engine::Window> window_;
    std::unique_ptr<engine::Lifecycle> lifecycle_;
    std::unique_ptr<engine::InputRouter> router_;
};

}  // namespace testkit
