#include "engine/render/blit.h"

#include <algorithm>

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

// SDL blends a picture without modulation in its own way: each byte becomes s * a / 256 +
// d * (255 - a) / 256 (each rounded down; the alpha byte takes 255 for s), except that a = 0
// keeps the pixel and a = 255 copies it.
inline std::uint32_t blendPlain(std::uint32_t s, std::uint32_t d) {
    const std::uint32_t a = s >> 24, inva = 255 - a;
    const std::uint32_t mixed = (((s & 0xff) * a >> 8) + ((d & 0xff) * inva >> 8)) |
                                ((((s >> 8) & 0xff) * a >> 8) + (((d >> 8) & 0xff) * inva >> 8)) << 8 |
                                ((((s >> 16) & 0xff) * a >> 8) + (((d >> 16) & 0xff) * inva >> 8)) << 16 |
                                ((255 * a >> 8) + ((d >> 24) * inva >> 8)) << 24;
    return a == 0 ? d : a == 255 ? s : mixed;
}

// With a colour or alpha modulation it goes through SDL's generic blitter: the channels are
// multiplied by the modulation, then by the alpha, then d becomes s + d * (255 - a) / 255,
// each step rounded down; RGB888 gets a zero top byte.
template <bool Alpha>
inline std::uint32_t blendModulated(std::uint32_t s, std::uint32_t d, std::uint32_t mr, std::uint32_t mg,
                                    std::uint32_t mb, std::uint32_t ma) {
    const std::uint32_t a = div255((s >> 24) * ma), inva = 255 - a;
    const std::uint32_t r = div255(div255(((s >> 16) & 0xff) * mr) * a);
    const std::uint32_t g = div255(div255(((s >> 8) & 0xff) * mg) * a);
    const std::uint32_t b = div255(div255((s & 0xff) * mb) * a);
    std::uint32_t out = (b + div255((d & 0xff) * inva)) | (g + div255(((d >> 8) & 0xff) * inva)) << 8 |
                        (r + div255(((d >> 16) & 0xff) * inva)) << 16;
    if constexpr (Alpha) out |= (a + div255((d >> 24) * inva)) << 24;
    return out;
}

template <bool Alpha>
inline void copyRow(std::uint32_t* __restrict d, const std::uint32_t* __restrict s, int n) {
    for (int x = 0; x < n; ++x) d[x] = Alpha ? s[x] : s[x] & 0xffffff;
}

// Texts and sprites are mostly wholly clear or wholly solid pixels: rows go in runs of kRun,
// and a run whose alphas are all 0 or all 255 takes the blend's result without computing it.
constexpr int kRun = 8;

enum class Run { clear, solid, mixed };

inline Run runOf(const std::uint32_t* __restrict s) {
    std::uint32_t any = 0, all = ~0u;
    for (int k = 0; k < kRun; ++k) {
        any |= s[k];
        all &= s[k];
    }
    return any >> 24 == 0 ? Run::clear : all >> 24 == 255 ? Run::solid : Run::mixed;
}

inline void blendPlainRow(std::uint32_t* __restrict d, const std::uint32_t* __restrict s, int n) {
    int x = 0;
    for (; x + kRun <= n; x += kRun) {
        const Run run = runOf(s + x);
        if (run == Run::solid)
            std::copy(s + x, s + x + kRun, d + x);
        else if (run == Run::mixed)
            for (int k = 0; k < kRun; ++k) d[x + k] = blendPlain(s[x + k], d[x + k]);
    }
    for (; x < n; ++x) d[x] = blendPlain(s[x], d[x]);
}

// A clear source pixel keeps the destination's channels (the modulated blend writes its own
// alpha, so RGB888's top byte still becomes zero).
template <bool Alpha>
inline void blendModulatedRow(std::uint32_t* __restrict d, const std::uint32_t* __restrict s, int n,
                              SDL_Color m) {
    int x = 0;
    for (; x + kRun <= n; x += kRun) {
        if (runOf(s + x) == Run::clear) {
            if constexpr (!Alpha)
                for (int k = 0; k < kRun; ++k) d[x + k] &= 0xffffffu;
            continue;
        }
        for (int k = 0; k < kRun; ++k)
            d[x + k] = blendModulated<Alpha>(s[x + k], d[x + k], m.r, m.g, m.b, m.a);
    }
    for (; x < n; ++x) d[x] = blendModulated<Alpha>(s[x], d[x], m.r, m.g, m.b, m.a);
}

__attribute__((target_clones("avx2", "default"))) void copy(const Target& t, int x, int y, const Source& src,
                                                            const SDL_Rect& clip, SDL_Color mod, bool blend) {
    const SDL_Rect placed{x, y, src.width, src.height}, whole{0, 0, t.width, t.height};
    SDL_Rect inside, r;
    if (!SDL_IntersectRect(&placed, &clip, &inside) || !SDL_IntersectRect(&inside, &whole, &r)) return;
    const bool plain = mod.r == 255 && mod.g == 255 && mod.b == 255 && mod.a == 255;
    for (int row = 0; row < r.h; ++row) {
        std::uint32_t* d = t.pixels + static_cast<std::ptrdiff_t>(r.y + row) * t.pitch + r.x;
        const std::uint32_t* s =
            src.pixels + static_cast<std::ptrdiff_t>(r.y - y + row) * src.pitch + (r.x - x);
        if (!blend) {
            if (t.alpha)
                copyRow<true>(d, s, r.w);
            else
                copyRow<false>(d, s, r.w);
        } else if (plain) {
            blendPlainRow(d, s, r.w);
        } else if (t.alpha) {
            blendModulatedRow<true>(d, s, r.w, mod);
        } else {
            blendModulatedRow<false>(d, s, r.w, mod);
        }
    }
}

}  // namespace engine::blit
