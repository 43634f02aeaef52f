#include "engine/loop/window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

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
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    const Viewport v = viewport();
    useRenderer(v.width != profile_.pixelWidth || v.height != profile_.pixelHeight);
}

Window::~Window() {
    renderer_.reset();  // its textures belong to the SDL renderer it drew with
    if (frameUpload_) SDL_DestroyTexture(frameUpload_);
    if (frameSdl_) SDL_DestroyRenderer(frameSdl_);
    if (frame_) SDL_FreeSurface(frame_);
    std::free(framePixels_);
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (window_) SDL_DestroyWindow(window_);
}

void Window::useRenderer(bool scaled) {
    Uint32 format = SDL_GetWindowPixelFormat(window_);
    if (scaled && !frame_ && !frameTried_) {
        frameTried_ = true;
        // In the window's own pixel format, so its pixels are scaled straight into the window.
        Uint32 f = SDL_PIXELFORMAT_ARGB8888;
        if (format != SDL_PIXELFORMAT_UNKNOWN && SDL_BYTESPERPIXEL(format) == 4) f = format;
        // Not SDL's own surface, which clears its pixels at once: a fresh allocation is zeroed
        // page by page as the first frame draws into it (12.6 MB on a big screen, before the
        // window shows anything).
        const int pitch = profile_.pixelWidth * 4;
        framePixels_ = std::calloc(static_cast<std::size_t>(pitch) * profile_.pixelHeight, 1);
        if (framePixels_)
            frame_ = SDL_CreateRGBSurfaceWithFormatFrom(framePixels_, profile_.pixelWidth,
                                                        profile_.pixelHeight, 32, pitch, f);
        frameSdl_ = frame_ ? SDL_CreateSoftwareRenderer(frame_) : nullptr;
    }
    scaled = scaled && frameSdl_;  // without a frame the window's renderer scales each picture
    if (renderer_ && rendererScaled_ == scaled) return;
    renderer_.reset();
    Renderer::Options o;
    o.releaseDecodedPictures = true;  // a long session holds each picture once, as a texture
    // Two screens' worth of pictures (at most 16 MB): what one screen shows and the next.
    o.pictureTextureBudget = std::min<std::size_t>(
        16u << 20, 2 * 4 * static_cast<std::size_t>(profile_.pixelWidth) * profile_.pixelHeight);
    // The software renderer draws into the window's surface (or the frame), which keeps its
    // pixels between presents, so only what changed is drawn again.
    o.partialRedraw = software_ || scaled;
    o.roughInMotion = true;
    o.rowsForBigCopies = true;
    if (format != SDL_PIXELFORMAT_UNKNOWN) o.targetFormat = format;
    if (scaled) {
        o.surface = frame_;
        o.targetFormat = frame_->format->format;
    }
    renderer_ = std::make_unique<Renderer>(scaled ? frameSdl_ : sdl_, o);
    rendererScaled_ = scaled;
    frameShown_ = false;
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
    const int pw = profile_.pixelWidth, ph = profile_.pixelHeight;
    const bool scaled = v.width != pw || v.height != ph;
    useRenderer(scaled);
    if (!rendererScaled_) {
        renderer_->draw(runtime, v);
        if (scaled)
            SDL_RenderPresent(sdl_);
        else
            show(renderer_->painted());
        return;
    }
    // A scaled window: draw the device's screen at its own pixel size, where every picture is
    // copied one to one (by the renderer's own loops, as in a screenshot but for the big magnified
    // background, see rowsForBigCopies), then scale the frame into the window: in software only
    // the parts that changed.
    renderer_->draw(runtime, Viewport{0, 0, pw, ph});
    SDL_RenderFlush(frameSdl_);
    const std::vector<SDL_Rect>* painted = renderer_->painted();
    if (painted && painted->empty() && frameShown_) return;  // nothing changed
    if (software_ && scaleInto(v, frameShown_ ? painted : nullptr)) {
        frameShown_ = true;
        return;
    }
    // The window's renderer scales the whole frame (on the GPU where it is accelerated).
    if (!frameUpload_) {
        frameUpload_ = SDL_CreateTexture(sdl_, frame_->format->format, SDL_TEXTUREACCESS_STREAMING, pw, ph);
        if (frameUpload_) {
            SDL_SetTextureScaleMode(frameUpload_, SDL_ScaleModeLinear);
            SDL_SetTextureBlendMode(frameUpload_, SDL_BLENDMODE_NONE);
        }
    }
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
    SDL_RenderClear(sdl_);
    if (frameUpload_ && SDL_UpdateTexture(frameUpload_, nullptr, frame_->pixels, frame_->pitch) == 0) {
        const SDL_Rect dst{v.x, v.y, v.width, v.height};
        SDL_RenderCopy(sdl_, frameUpload_, nullptr, &dst);
    }
    frameShown_ = true;
    show(nullptr);
}

namespace {

// Black around the viewport `v` (window pixels) of a locked surface.
void fillBars(SDL_Surface* surface, const Viewport& v) {
    const SDL_Rect bars[4] = {{0, 0, surface->w, v.y},
                              {0, v.y + v.height, surface->w, surface->h - v.y - v.height},
                              {0, v.y, v.x, v.height},
                              {v.x + v.width, v.y, surface->w - v.x - v.width, v.height}};
    for (const SDL_Rect& bar : bars)
        if (bar.w > 0 && bar.h > 0) SDL_FillRect(surface, &bar, SDL_MapRGB(surface->format, 0, 0, 0));
}

bool fits(const SDL_Surface* surface, const Viewport& v) {
    return v.x >= 0 && v.y >= 0 && v.x + v.width <= surface->w && v.y + v.height <= surface->h;
}

}  // namespace

bool Window::showPicture(const SDL_Surface& picture) {
    SDL_Surface* surface = software_ ? SDL_GetWindowSurface(window_) : nullptr;
    const Viewport v = viewport();
    if (!surface || surface->format->format != picture.format->format || picture.w != v.width ||
        picture.h != v.height || !fits(surface, v))
        return false;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    fillBars(surface, v);
    for (int y = 0; y < v.height; ++y)
        std::memcpy(static_cast<char*>(surface->pixels) +
                        static_cast<std::ptrdiff_t>(v.y + y) * surface->pitch +
                        static_cast<std::ptrdiff_t>(v.x) * 4,
                    static_cast<const char*>(picture.pixels) + static_cast<std::ptrdiff_t>(y) * picture.pitch,
                    static_cast<std::size_t>(v.width) * 4);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurface(window_);
    frameShown_ = false;  // the first frame shows all of itself
    return true;
}

SDL_Surface* Window::fitToScreen(const SDL_Surface& picture) const {
    const Viewport v = viewport();
    if (SDL_BYTESPERPIXEL(picture.format->format) != 4) return nullptr;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, v.width, v.height, 32, picture.format->format);
    if (!out) return nullptr;
    const Resampler r(picture.w, picture.h, v.width, v.height);
    r.scale(static_cast<const std::uint32_t*>(picture.pixels), picture.pitch / 4,
            SDL_Rect{0, 0, picture.w, picture.h}, static_cast<std::uint32_t*>(out->pixels), out->pitch / 4,
            SDL_Rect{0, 0, v.width, v.height});
    return out;
}

void Window::prepare(Runtime& runtime, double budgetMs) {
    if (!renderer_ || budgetMs < 1) return;
    // The renderer's target as present() draws it: the frame, or the window.
    const Viewport v =
        rendererScaled_ ? Viewport{0, 0, profile_.pixelWidth, profile_.pixelHeight} : viewport();
    renderer_->prepare(runtime, v, budgetMs);
}

bool Window::scaleInto(const Viewport& v, const std::vector<SDL_Rect>* painted) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface || surface->format->format != frame_->format->format || !fits(surface, v)) return false;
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
    // Only the bars: the scale writes every pixel of the viewport (one pass over a fresh
    // surface costs as much as the scale itself).
    if (!painted) fillBars(surface, v);
    auto* pixels = static_cast<std::uint32_t*>(surface->pixels);
    const int pitch = surface->pitch / 4;
    std::uint32_t* origin = pixels + static_cast<std::ptrdiff_t>(v.y) * pitch + v.x;
    // The frame's pixels are read where they are.
    const auto* frame = static_cast<const std::uint32_t*>(frame_->pixels);
    const int framePitch = frame_->pitch / 4;
    for (const SDL_Rect& out : outs) {
        const SDL_Rect need = scaler_.needs(out);
        scaler_.scale(frame + static_cast<std::ptrdiff_t>(need.y) * framePitch + need.x, framePitch, need,
                      origin, pitch, out);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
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
