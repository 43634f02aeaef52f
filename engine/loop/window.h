#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/geometry.h"
#include "engine/render/renderer.h"
#include "engine/render/resample.h"
#include "engine/system/device.h"

namespace engine {

class Runtime;

struct WindowOptions {
    std::string title = "Riddle";
    // The software renderer draws the same pixels as the screenshots; an accelerated one may
    // start slower and differ slightly.
    bool accelerated = false;
};

// A desktop window showing the device's screen scaled to fit; resizing keeps the proportions
// (bars around). Needs SDL's video subsystem.
class Window {
  public:
    static std::unique_ptr<Window> open(const DeviceProfile& profile, std::string* error = nullptr,
                                        const WindowOptions& options = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Draws the stage and shows it.
    void present(Runtime& runtime);
    // Shows `picture`, fitted to the screen (fitToScreen), over the whole screen before the
    // first frame is drawn (the launch picture, while the program builds its first screen);
    // false when this window cannot show it so (another size or pixel format, an accelerated
    // renderer).
    bool showPicture(const SDL_Surface& picture);
    // `picture` scaled to the size the screen has in this window (a new surface of the same
    // format, for the caller to free); nullptr when it cannot.
    SDL_Surface* fitToScreen(const SDL_Surface& picture) const;
    // Spends up to `budgetMs` making ready what a launch picture hides (Renderer::prepare).
    void prepare(Runtime& runtime, double budgetMs);
    // Where the content lands, in renderer output pixels.
    Viewport viewport() const;
    Point windowToContent(double x, double y) const;
    Point normalizedToContent(double nx, double ny) const;
    SDL_Window* sdl() const { return window_; }
    SDL_Renderer* sdlRenderer() const { return sdl_; }
    Renderer& renderer() { return *renderer_; }

  private:
    Window(const DeviceProfile& profile, SDL_Window* w, SDL_Renderer* r);
    // Shows the frame; `areas` (window pixels) limits it to what changed, nullptr shows all.
    void show(const std::vector<SDL_Rect>* areas);
    // Scales the frame's `painted` areas (nullptr: all of it) straight into the window's
    // surface and shows them; false when the surface cannot take it.
    bool scaleInto(const Viewport& v, const std::vector<SDL_Rect>* painted);
    // The renderer drawing into the frame (`scaled`) or into the window; made again on a change.
    void useRenderer(bool scaled);
    DeviceProfile profile_;
    SDL_Window* window_;
    SDL_Renderer* sdl_;
    std::unique_ptr<Renderer> renderer_;
    bool rendererScaled_ = false;  // renderer_ draws with frameSdl_
    // The screen at the device's pixel size, when the window differs, drawn by a software
    // renderer of its own (so the renderer's own loops draw it) in the window's pixel format.
    SDL_Surface* frame_ = nullptr;
    void* framePixels_ = nullptr;  // frame_'s, zeroed by the system only when first touched
    SDL_Renderer* frameSdl_ = nullptr;
    SDL_Texture* frameUpload_ = nullptr;  // the frame's copy for the window's renderer to scale
    bool frameShown_ = false;             // the window shows all of frame_ already
    bool frameTried_ = false;
    bool software_ = false;
    Resampler scaler_;  // frame to window, for the software renderer
};

}  // namespace engine
