#include "engine/render/resample.h"

#include <algorithm>

namespace engine {

namespace {

// a * (256 - w) + b * w over 256, two channels at a time.
inline std::uint32_t lerp(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
    const std::uint32_t v = 256 - w;
    const std::uint32_t rb = (((a & 0xff00ffu) * v + (b & 0xff00ffu) * w + 0x800080u) >> 8) & 0xff00ffu;
    const std::uint32_t ag =
        (((a >> 8) & 0xff00ffu) * v + ((b >> 8) & 0xff00ffu) * w + 0x800080u) & 0xff00ff00u;
    return rb | ag;
}

}  // namespace

Resampler::Resampler(int srcWidth, int srcHeight, int outWidth, int outHeight)
    : sw_(std::max(1, srcWidth)),
      sh_(std::max(1, srcHeight)),
      col_(taps(sw_, std::max(1, outWidth))),
      row_(taps(sh_, std::max(1, outHeight))) {}

std::vector<Resampler::Tap> Resampler::taps(int src, int out) {
    // Pixel centres line up: output i samples the source at (i + 0.5) * src / out - 0.5, in
    // whole 1/256 steps computed in integers, so every run gives the same pixels.
    std::vector<Tap> t(static_cast<std::size_t>(out));
    for (int i = 0; i < out; ++i) {
        const long long num = (2LL * i + 1) * src * 256 - 256LL * out;
        const long long s = std::max(0LL, num / (2LL * out));
        Tap& tap = t[static_cast<std::size_t>(i)];
        tap.at = static_cast<int>(s >> 8);
        tap.w = static_cast<std::uint32_t>(s & 255);
        if (tap.at >= src - 1) {
            tap.at = src - 1;
            tap.w = 0;
        }
        tap.next = std::min(tap.at + 1, src - 1);
    }
    return t;
}

SDL_Rect Resampler::reach(const SDL_Rect& src) const {
    auto span = [](const std::vector<Tap>& taps, int from, int to, int& lo, int& hi) {
        // Output pixels whose two taps touch [from, to); taps only move forward.
        lo = -1;
        hi = -1;
        for (int i = 0; i < static_cast<int>(taps.size()); ++i) {
            const Tap& t = taps[static_cast<std::size_t>(i)];
            if (t.at < to && t.next >= from) {
                if (lo < 0) lo = i;
                hi = i + 1;
            } else if (lo >= 0) {
                break;
            }
        }
    };
    int x0, x1, y0, y1;
    span(col_, src.x, src.x + src.w, x0, x1);
    span(row_, src.y, src.y + src.h, y0, y1);
    if (x0 < 0 || y0 < 0) return SDL_Rect{0, 0, 0, 0};
    return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

SDL_Rect Resampler::needs(const SDL_Rect& out) const {
    if (out.w <= 0 || out.h <= 0) return SDL_Rect{0, 0, 0, 0};
    const Tap& l = col_[static_cast<std::size_t>(out.x)];
    const Tap& r = col_[static_cast<std::size_t>(out.x + out.w - 1)];
    const Tap& t = row_[static_cast<std::size_t>(out.y)];
    const Tap& b = row_[static_cast<std::size_t>(out.y + out.h - 1)];
    return SDL_Rect{l.at, t.at, r.next + 1 - l.at, b.next + 1 - t.at};
}

void Resampler::scale(const std::uint32_t* src, int srcPitch, const SDL_Rect& area, std::uint32_t* dst,
                      int dstPitch, const SDL_Rect& out) const {
    for (int y = out.y; y < out.y + out.h; ++y) {
        const Tap& ty = row_[static_cast<std::size_t>(y)];
        const std::uint32_t* r0 = src + static_cast<std::ptrdiff_t>(ty.at - area.y) * srcPitch - area.x;
        const std::uint32_t* r1 = src + static_cast<std::ptrdiff_t>(ty.next - area.y) * srcPitch - area.x;
        std::uint32_t* o = dst + static_cast<std::ptrdiff_t>(y) * dstPitch;
        for (int x = out.x; x < out.x + out.w; ++x) {
            const Tap& tx = col_[static_cast<std::size_t>(x)];
            const std::uint32_t top = lerp(r0[tx.at], r0[tx.next], tx.w);
            const std::uint32_t bottom = lerp(r1[tx.at], r1[tx.next], tx.w);
            o[x] = lerp(top, bottom, ty.w);
        }
    }
}

}  // namespace engine
