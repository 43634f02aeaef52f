// Downloaded pictures (icons, promotions, friends' pictures): any bytes are refused or decoded
// into a whole surface of the renderer's formats and bounds, never crashed on.

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "engine/display/decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* f = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    if (!f) return 0;
    SDL_Surface* s = engine::decodePicture(f);
    std::fclose(f);
    if (!s) return 0;
    const Uint32 format = s->format->format;
    if ((format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_RGB888) || s->w <= 0 || s->h <= 0 ||
        s->w > 16384 || s->h > 16384 || s->pitch < s->w * 4)
        __builtin_trap();
    // Every row is there to read.
    volatile std::uint32_t sum = 0;
    for (int y = 0; y < s->h; ++y)
        sum = sum + static_cast<const std::uint32_t*>(s->pixels)[y * (s->pitch / 4) + s->w - 1];
    SDL_FreeSurface(s);
    return 0;
}
