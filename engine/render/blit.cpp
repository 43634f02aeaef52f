#include "engine/render/blit.h"

namespace engine::blit {

namespace {

// v / 255 for v up to 255 * 255, as SDL rounds it (down), without a division.
inline std::uint32_t div255(std::uint32_t v) {
    return (v + 1 + (v >> 8)) >> 8;
}

}  // namespace

bool targetOf(SDL_Surface* surface, Target& out) {
    if (!surface || !surface->pixels || SDL_MUSTLOCK(surface) || surface->pitch % 4 != 0) return false;
    const Uint32 f = surface->format->format;
    if (f != SDL_PIXELFORMAT_ARGB8888 && f != SDL_PIXELFORMAT_RGB888) return false;
    out = Target{static_cast<std::uint32_t*>(surface->pixels), surface->pitch / 4, surface->w, surface->h,
                 f == SDL_PIXELFORMAT_ARGB8888};
    return true;
}

// Each channel d becomes d * (255 - a) / 255 plus the colour premultiplied by a (both rounded
// down), the alpha channel too where there is one; RGB888 gets a zero top byte.
template <bool Alpha>
inline void fillBlendRow(std::uint32_t* __restrict row, int n, std::uint32_t inva, std::uint32_t add) {
    for (int x = 0; x < n; ++x) {
        const std::uint32_t p = row[x];
        std::uint32_t out = (div255((p & 0xff) * inva) + (add & 0xff)) |
                            (div255(((p >> 8) & 0xff) * inva) + ((add >> 8) & 0xff)) << 8 |
                            (div255(((p >> 16) & 0xff) * inva) + ((add >> 16) & 0xff)) << 16;
        if constexpr (Alpha) out |= (div255((p >> 24) * inva) + (add >> 24)) << 24;
        row[x] = out;
    }
}

__attribute__((target_clones("avx2", "default"))) void fillBlend(const Target& t, const SDL_Rect& rect,
                                                                 const SDL_Rect& clip, SDL_Color c) {
    SDL_Rect r;
    const SDL_Rect whole{0, 0, t.width, t.height};
    SDL_Rect inside;
    if (!SDL_IntersectRect(&rect, &clip, &inside) || !SDL_IntersectRect(&inside, &whole, &r)) return;
    const std::uint32_t a = c.a, inva = 255 - a;
    const std::uint32_t add = (c.b * a / 255) | (c.g * a / 255) << 8 | (c.r * a / 255) << 16 | a << 24;
    for (int y = 0; y < r.h; ++y) {
        std::uint32_t* row = t.pixels + static_cast<std::ptrdiff_t>(r.y + y) * t.pitch + r.x;
        if (t.alpha)
            fillBlendRow<true>(row, r.w, inva, add);
        else
            fillBlendRow<false>(row, r.w, inva, add);
    }
}

}  // namespace engine::blit
