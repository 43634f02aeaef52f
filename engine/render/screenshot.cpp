/*
 * Draws a stage into memory and moves pictures between memory and files. An offscreen target
 * stacks three things it owns: a surface, an SDL software renderer drawing into it, and the
 * engine's renderer on top. render() has to come before capture(), which copies the surface out as
 * packed RGB rows. Failures travel as empty pictures, an empty optional or false, so callers test
 * the result at each step.
 */
#include "engine/render/screenshot.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "engine/display/decode.h"
#include "engine/render/renderer.h"
#include "engine/runtime.h"

namespace engine {

// Each failed step returns early and leaves renderer_ null, which is what ok() tests. Whatever was
// created before the failure stays in its member for the destructor to release.
OffscreenTarget::OffscreenTarget(int width, int height) : width_(width), height_(height) {
    if (width <= 0 || height <= 0) return;
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) return;
    sdl_ = SDL_CreateSoftwareRenderer(surface_);
    if (!sdl_) return;
    Renderer::Options o;
    o.surface = surface_;
    renderer_ = std::make_unique<Renderer>(sdl_, o);
}

OffscreenTarget::~OffscreenTarget() {
    renderer_.reset();  // its textures belong to sdl_
    // Released in reverse order of creation, because the SDL renderer draws into surface_ and must
    // go before it.
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (surface_) SDL_FreeSurface(surface_);
}

void OffscreenTarget::render(Runtime& runtime) {
    if (!ok()) return;
    renderer_->draw(runtime, Viewport{0, 0, width_, height_});
    // SDL may queue draw calls. Presenting flushes them into surface_, which capture() reads
    // directly.
    SDL_RenderPresent(sdl_);
}

RgbImage OffscreenTarget::capture() const {
    RgbImage out;
    if (!ok()) return out;
    // RGB24 means bytes in the order red, green, blue on any machine, whereas ARGB8888 is a packed
    // 32-bit value. The conversion also drops alpha.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_RGB24, 0);
    if (!rgb) return out;
    out.width = rgb->w;
    out.height = rgb->h;
    out.pixels.resize(static_cast<std::size_t>(rgb->w) * static_cast<std::size_t>(rgb->h) * 3);
    SDL_LockSurface(rgb);
    // Copied row by row because SDL pads rows: at width 5 a row holds 15 bytes but the pitch is
    // 16, so row 2 starts at byte 32 here and at byte 30 in the packed picture.
    for (int y = 0; y < rgb->h; ++y)
        std::memcpy(
            out.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgb->w) * 3,
            static_cast<const std::uint8_t*>(rgb->pixels) + static_cast<std::ptrdiff_t>(y) * rgb->pitch,
            static_cast<std::size_t>(rgb->w) * 3);
    SDL_UnlockSurface(rgb);
    SDL_FreeSurface(rgb);
    return out;
}

// Width and height fall back to the profile independently. If the target could not be set up,
// render() does nothing and the result is empty.
RgbImage renderStage(Runtime& runtime, int width, int height) {
    OffscreenTarget target(width > 0 ? width : runtime.profile().pixelWidth,
                           height > 0 ? height : runtime.profile().pixelHeight);
    target.render(runtime);
    return target.capture();
}

// Expects image.pixels to hold width * height * 3 bytes without row padding. On failure no partial
// file is kept.
bool savePng(const RgbImage& image, const std::string& path, std::string* error) {
    if (image.empty()) {
        if (error) *error = "empty picture";
        return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info;
    // An error inside libpng jumps back to this setjmp with a non-zero value, which leads to the
    // else branch and the shared cleanup. Keep objects with destructors out of this block, and
    // don't change outer locals in it that are read after the jump.
    if (ok && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, f);
        // Screenshots are written often and read rarely: the quickest deflate level with the
        // "sub" filter is many times faster than the default and only slightly larger.
        png_set_compression_level(png, 1);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
        png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height),
                     8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                     PNG_FILTER_TYPE_BASE);
        png_write_info(png, info);
        for (int y = 0; y < image.height; ++y)
            png_write_row(png, image.pixels.data() +
                                   static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) * 3);
        png_write_end(png, nullptr);
    } else {
        ok = false;
    }
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    // Closing flushes the last buffered bytes, so a full disk may show up only here.
    if (std::fclose(f) != 0) ok = false;
    if (!ok) {
        if (error) *error = "could not encode the picture";
        std::remove(path.c_str());
    }
    return ok;
}

std::optional<RgbImage> loadPicture(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    SDL_Surface* s = f ? decodePicture(f) : nullptr;
    if (f) std::fclose(f);
    if (!s) return std::nullopt;
    // Flatten onto black, the way the screen shows it.
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, s->w, s->h, 24, SDL_PIXELFORMAT_RGB24);
    std::optional<RgbImage> out;
    if (canvas) {
        SDL_FillRect(canvas, nullptr, SDL_MapRGB(canvas->format, 0, 0, 0));
        // Blending weighs each colour by its alpha against the black below: 200 at alpha 128 comes
        // out near 100.
        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
        SDL_BlitSurface(s, nullptr, canvas, nullptr);
        RgbImage img;
        img.width = canvas->w;
        img.height = canvas->h;
        img.pixels.resize(static_cast<std::size_t>(canvas->w) * static_cast<std::size_t>(canvas->h) * 3);
        SDL_LockSurface(canvas);
        for (int y = 0; y < canvas->h; ++y)
            std::memcpy(
                img.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(canvas->w) * 3,
                static_cast<const std::uint8_t*>(canvas->pixels) +
                    static_cast<std::ptrdiff_t>(y) * canvas->pitch,
                static_cast<std::size_t>(canvas->w) * 3);
        SDL_UnlockSurface(canvas);
        SDL_FreeSurface(canvas);
        out = std::move(img);
    }
    SDL_FreeSurface(s);
    return out;
}

bool saveScreenshot(Runtime& runtime, const std::string& path, std::string* error) {
    RgbImage img = renderStage(runtime);
    if (img.empty()) {
        if (error) *error = std::string("could not draw: ") + SDL_GetError();
        return false;
    }
    return savePng(img, path, error);
}

}  // namespace engine
