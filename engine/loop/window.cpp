#include "engine/loop/window.h"

#include <algorithm>
#include <cmath>

#include "engine/loop/window_fit.h"
#include "engine/runtime.h"

namespace engine {

std::unique_ptr<Window> Window::open(const DeviceProfile& profile, std::string* error,
                                     const WindowOptions& options) {
    // Without this the software renderer goes through OpenGL for the window surface.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, 0, 0};
    const WindowSize size = fitWindow(profile.pixelWidth, profile.pixelHeight, usable.w, usable.h);
    SDL_Window* w = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     size.width, size.height, SDL_WINDOW_RESIZABLE);
    if (!w) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    SDL_Renderer* r =
        SDL_CreateRenderer(w, -1, options.accelerated ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE);
    if (!r && options.accelerated) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        if (error) *error = SDL_GetError();
        SDL_DestroyWindow(w);
        return nullptr;
    }
    return std::unique_ptr<Window>(new Window(profile, w, r));
}

Window::Window(const DeviceProfile& profile, SDL_Window* w, SDL_Renderer* r)
    : profile_(profile), window_(w), sdl_(r) {
    Renderer::Options o;
    o.releaseDecodedPictures = true;  // a long session holds each picture once, as a texture
    o.pictureTextureBudget = 16u << 20;
    // The software renderer draws into the window's surface (or the frame texture), which keeps
    // its pixels between presents, so only what changed is drawn again.
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    o.partialRedraw = software_;
    const Uint32 format = SDL_GetWindowPixelFormat(w);
    if (format != SDL_PIXELFORMAT_UNKNOWN) o.targetFormat = format;
    renderer_ = std::make_unique<Renderer>(r, o);
}

Window::~Window() {
    renderer_.reset();
    if (frame_) SDL_DestroyTexture(frame_);
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (window_) SDL_DestroyWindow(window_);
}

Viewport Window::viewport() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    // Largest area of the screen's proportions that fits, centred.
    const double scale =
        std::min(static_cast<double>(w) / profile_.pixelWidth, static_cast<double>(h) / profile_.pixelHeight);
    const int vw = std::max(1, static_cast<int>(std::lround(profile_.pixelWidth * scale)));
    const int vh = std::max(1, static_cast<int>(std::lround(profile_.pixelHeight * scale)));
    return Viewport{(w - vw) / 2, (h - vh) / 2, vw, vh};
}

Point Window::windowToContent(double x, double y) const {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(sdl_, &ow, &oh);
    const double px = ww > 0 ? x * ow / ww : x, py = wh > 0 ? y * oh / wh : y;
    const Viewport v = viewport();
    return Point{(px - v.x) * Runtime::kContentWidth / v.width,
                 (py - v.y) * Runtime::kContentHeight / v.height};
}

Point Window::normalizedToContent(double nx, double ny) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    return windowToContent(nx * ww, ny * wh);
}

void Window::present(Runtime& runtime) {
    const Viewport v = viewport();
    if (v.width == profile_.pixelWidth && v.height == profile_.pixelHeight) {
        renderer_->draw(runtime, v);
        show(renderer_->painted());
        return;
    }
    // A scaled window: draw the device's screen at its own pixel size, where every picture is
    // copied one to one (fast in software, and the same pixels as a screenshot), then scale
    // the frame into the window: in software only the parts that changed.
    if (!frame_) {
        // In the window's own pixel format: scaling between two formats makes SDL convert the
        // whole frame into a fresh buffer at every present.
        Uint32 format = SDL_GetWindowPixelFormat(window_);
        if (format == SDL_PIXELFORMAT_UNKNOWN || SDL_BYTESPERPIXEL(format) != 4)
            format = SDL_PIXELFORMAT_ARGB8888;
        frame_ = SDL_CreateTexture(sdl_, format, SDL_TEXTUREACCESS_TARGET, profile_.pixelWidth,
                                   profile_.pixelHeight);
        if (frame_) SDL_SetTextureScaleMode(frame_, SDL_ScaleModeLinear);
        frameShown_ = false;
    }
    if (!frame_ || SDL_SetRenderTarget(sdl_, frame_) != 0) {
        renderer_->draw(runtime, v);
        SDL_RenderPresent(sdl_);
        return;
    }
    const int pw = profile_.pixelWidth, ph = profile_.pixelHeight;
    renderer_->draw(runtime, Viewport{0, 0, pw, ph});
    const std::vector<SDL_Rect>* painted = renderer_->painted();
    if (painted && painted->empty() && frameShown_) {  // nothing changed
        SDL_SetRenderTarget(sdl_, nullptr);
        return;
    }
    if (software_ && scaleInto(v, frameShown_ ? painted : nullptr)) {
        SDL_SetRenderTarget(sdl_, nullptr);
        frameShown_ = true;
        return;
    }
    SDL_SetRenderTarget(sdl_, nullptr);
    // An accelerated renderer scales the whole frame on the GPU.
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE);
    const SDL_Rect dst{v.x, v.y, v.width, v.height};
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
    SDL_RenderClear(sdl_);
    SDL_RenderCopy(sdl_, frame_, nullptr, &dst);
    frameShown_ = true;
    show(nullptr);
}

bool Window::scaleInto(const Viewport& v, const std::vector<SDL_Rect>* painted) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface || surface->format->BytesPerPixel != 4 || v.x < 0 || v.y < 0 || v.x + v.width > surface->w ||
        v.y + v.height > surface->h)
        return false;
    const int pw = profile_.pixelWidth, ph = profile_.pixelHeight;
    if (scaler_.srcWidth() != pw || scaler_.srcHeight() != ph || scaler_.outWidth() != v.width ||
        scaler_.outHeight() != v.height) {
        scaler_ = Resampler(pw, ph, v.width, v.height);
        painted = nullptr;
    }
    // Only the window pixels that read a changed frame pixel are scaled again; each is the
    // same as scaling the whole frame would give.
    std::vector<SDL_Rect> outs;
    if (painted) {
        for (const SDL_Rect& r : *painted) {
            const SDL_Rect out = scaler_.reach(r);
            if (out.w > 0 && out.h > 0) outs.push_back(out);
        }
    } else {
        outs.push_back(SDL_Rect{0, 0, v.width, v.height});
    }
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    if (!painted) {
        // Only the bars: the scale writes every pixel of the viewport (one pass over a fresh
        // surface costs as much as the scale itself).
        const SDL_Rect bars[4] = {{0, 0, surface->w, v.y},
                                  {0, v.y + v.height, surface->w, surface->h - v.y - v.height},
                                  {0, v.y, v.x, v.height},
                                  {v.x + v.width, v.y, surface->w - v.x - v.width, v.height}};
        for (const SDL_Rect& bar : bars)
            if (bar.w > 0 && bar.h > 0) SDL_FillRect(surface, &bar, SDL_MapRGB(surface->format, 0, 0, 0));
    }
    auto* pixels = static_cast<std::uint32_t*>(surface->pixels);
    const int pitch = surface->pitch / 4;
    std::uint32_t* origin = pixels + static_cast<std::ptrdiff_t>(v.y) * pitch + v.x;
    bool ok = true;
    for (const SDL_Rect& out : outs) {
        const SDL_Rect need = scaler_.needs(out);
        source_.resize(static_cast<std::size_t>(need.w) * static_cast<std::size_t>(need.h));
        if (SDL_RenderReadPixels(sdl_, &need, surface->format->format, source_.data(), need.w * 4) != 0) {
            ok = false;
            break;
        }
        scaler_.scale(source_.data(), need.w, need, origin, pitch, out);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (!ok) return false;
    if (!painted) {
        SDL_UpdateWindowSurface(window_);
        return true;
    }
    for (SDL_Rect& out : outs) out.x += v.x, out.y += v.y;
    SDL_UpdateWindowSurfaceRects(window_, outs.data(), static_cast<int>(outs.size()));
    return true;
}

void Window::show(const std::vector<SDL_Rect>* areas) {
    if (!areas || !software_) {
        SDL_RenderPresent(sdl_);
        return;
    }
    if (areas->empty()) return;  // nothing on screen changed
    // The software renderer draws into the window's surface: only the changed parts go out.
    SDL_RenderFlush(sdl_);
    SDL_UpdateWindowSurfaceRects(window_, areas->data(), static_cast<int>(areas->size()));
}

}  // namespace engine
