/*
 * Opens a window for a runtime and feeds made-up SDL mouse events straight to an input router,
 * without using SDL's event queue. A tap takes an object's centre in content coordinates, turns it
 * into a window pixel, and the router's callbacks turn that back into a content point. When video
 * or the window cannot be opened, the constructor records a test failure and leaves the later
 * members null, which the size, mapping and click methods check for.
 */
#include "support/window_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace testkit {

WindowInput::WindowInput(engine::Runtime& runtime) {
    // A window without a display unless the run asks for a real one.
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    // Remembered so that the destructor gives back the video subsystem only if this object
    // obtained it.
    video_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!video_) {
        ADD_FAILURE() << "no video: " << SDL_GetError();
        return;
    }
    std::string error;
    window_ = engine::Window::open(runtime.profile(), &error);
    if (!window_) {
        ADD_FAILURE() << "no window: " << error;
        return;
    }
    lifecycle_ = std::make_unique<engine::Lifecycle>(runtime);
    router_ = std::make_unique<engine::InputRouter>(runtime, *lifecycle_);
    // As the window loop wires it.
    router_->fromWindow = [w = window_.get()](double x, double y) { return w->windowToContent(x, y); };
    router_->fromNormalized = [w = window_.get()](double x, double y) {
        return w->normalizedToContent(x, y);
    };
}

// The router holds a reference to the lifecycle and callbacks with a raw pointer to the window, so
// it goes before both; SDL video is shut last, after the window.
WindowInput::~WindowInput() {
    router_.reset();
    lifecycle_.reset();
    window_.reset();
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int WindowInput::width() const {
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSize(window_->sdl(), &w, &h);
    return w;
}

int WindowInput::height() const {
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSize(window_->sdl(), &w, &h);
    return h;
}

// The viewport is in renderer output pixels, which can differ from window pixels. With an output
// 1280 wide and a window 640 wide, px = 300 becomes 300 * 640 / 1280 = 150.
engine::Point WindowInput::toWindow(double x, double y) const {
    if (!window_) return {x, y};
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(window_->sdlRenderer(), &ow, &oh);
    const engine::Viewport v = window_->viewport();
    const double px = v.x + x * v.width / engine::Runtime::kContentWidth;
    const double py = v.y + y * v.height / engine::Runtime::kContentHeight;
    return {std::round(ow > 0 ? px * width() / ow : px), std::round(oh > 0 ? py * height() / oh : py)};
}

bool WindowInput::click(int x, int y) {
    if (!router_) return false;
    SDL_Event e{};
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    e.type = SDL_MOUSEBUTTONDOWN;
    const bool down = router_->handle(e) == engine::InputRouter::Result::Handled;
    e.type = SDL_MOUSEBUTTONUP;
    const bool up = router_->handle(e) == engine::InputRouter::Result::Handled;
    return down && up;
}

bool WindowInput::tap(const engine::DisplayObject& obj) {
    const engine::Rect b = obj.contentBounds();
    EXPECT_FALSE(b.empty) << "tap on an object without bounds: " << obj.name;
    const engine::Point at = toWindow(b.centerX(), b.centerY());
    return click(static_cast<int>(at.x), static_cast<int>(at.y));
}

}  // namespace testkit
