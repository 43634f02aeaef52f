#include "engine/render/resample.h"

#include <algorithm>
#include <system_error>
#include <thread>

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

Resampler::Taps Resampler::taps(int src, int out) {
    // Pixel centres line up: output i samples the source at (i + 0.5) * src / out - 0.5, in
    // whole 1/256 steps computed in integers, so every run gives the same pixels.
    Taps t;
    for (int i = 0; i < out; ++i) {
        const long long num = (2LL * i + 1) * src * 256 - 256LL * out;
        const long long s = std::max(0LL, num / (2LL * out));
        int at = static_cast<int>(s >> 8);
        std::uint32_t w = static_cast<std::uint32_t>(s & 255);
        if (at >= src - 1) {
            at = src - 1;
            w = 0;
        }
        t.at.push_back(at);
        t.next.push_back(std::min(at + 1, src - 1));
        t.w.push_back(w);
    }
    return t;
}

SDL_Rect Resampler::reach(const SDL_Rect& src) const {
    auto span = [](const Taps& taps, int from, int to, int& lo, int& hi) {
        // Output pixels whose two taps touch [from, to); taps only move forward.
        lo = -1;
        hi = -1;
        for (int i = 0; i < static_cast<int>(taps.w.size()); ++i) {
            const std::size_t k = static_cast<std::size_t>(i);
            if (taps.at[k] < to && taps.next[k] >= from) {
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
    const int l = col_.at[static_cast<std::size_t>(out.x)];
    const int r = col_.next[static_cast<std::size_t>(out.x + out.w - 1)];
    const int t = row_.at[static_cast<std::size_t>(out.y)];
    const int b = row_.next[static_cast<std::size_t>(out.y + out.h - 1)];
    return SDL_Rect{l, t, r + 1 - l, b + 1 - t};
}

namespace {

// One source row interpolated across: out[i] = lerp(row[at], row[next]) of output column
// x0 + i. `row` is indexed in source columns. Without a branch (a zero weight gives row[at])
// the loads become vector gathers.
__attribute__((target_clones("avx2", "default"))) void across(const std::uint32_t* __restrict row,
                                                              const Resampler::Taps& col, int x0, int n,
                                                              std::uint32_t* __restrict out) {
    const int* __restrict at = col.at.data() + x0;
    const int* __restrict next = col.next.data() + x0;
    const std::uint32_t* __restrict w = col.w.data() + x0;
    for (int i = 0; i < n; ++i) out[i] = lerp(row[at[i]], row[next[i]], w[i]);
}

// Two interpolated rows blended down, channel by channel: the same rounding as lerp(), in a
// form the compiler turns into vector code.
__attribute__((target_clones("avx2", "default"))) void down(const std::uint32_t* top,
                                                            const std::uint32_t* bottom, std::uint32_t w,
                                                            int n, std::uint32_t* out) {
    if (w == 0) {
        std::copy(top, top + n, out);
        return;
    }
    const auto* a = reinterpret_cast<const std::uint8_t*>(top);
    const auto* b = reinterpret_cast<const std::uint8_t*>(bottom);
    auto* o = reinterpret_cast<std::uint8_t*>(out);
    const std::uint16_t wb = static_cast<std::uint16_t>(w), wa = static_cast<std::uint16_t>(256 - w);
    for (int i = 0; i < 4 * n; ++i)
        o[i] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(a[i] * wa + b[i] * wb + 128) >> 8);
}

}  // namespace

void Resampler::acrossRow(const std::uint32_t* row, std::uint32_t* out) const {
    across(row, col_, 0, outWidth(), out);
}

void Resampler::downRow(const std::uint32_t* rows, int pitch, int y, int x0, int n,
                        std::uint32_t* out) const {
    const std::size_t k = static_cast<std::size_t>(y);
    const std::uint32_t* top = rows + static_cast<std::ptrdiff_t>(row_.at[k]) * pitch + x0;
    down(top, rows + static_cast<std::ptrdiff_t>(row_.next[k]) * pitch + x0, row_.w[k], n, out);
}

void Resampler::scaleRows(const std::uint32_t* src, int srcPitch, const SDL_Rect& area, std::uint32_t* dst,
                          int dstPitch, const SDL_Rect& out) const {
    // Each source row is interpolated across once and kept while the next output row still
    // reads it (rows only move forward).
    std::vector<std::uint32_t> buf(2 * static_cast<std::size_t>(out.w));
    std::uint32_t* rows[2] = {buf.data(), buf.data() + out.w};
    int held[2] = {-1, -1};
    auto row = [&](int sy) -> const std::uint32_t* {
        for (int k = 0; k < 2; ++k)
            if (held[k] == sy) return rows[k];
        // Replace the one that is not the other tap of this output row (the older one).
        const int k = held[0] < held[1] ? 0 : 1;
        held[k] = sy;
        across(src + static_cast<std::ptrdiff_t>(sy - area.y) * srcPitch - area.x, col_, out.x, out.w,
               rows[k]);
        return rows[k];
    };
    for (int y = out.y; y < out.y + out.h; ++y) {
        const std::size_t k = static_cast<std::size_t>(y);
        const int at = row_.at[k], next = row_.next[k];
        const std::uint32_t w = row_.w[k];
        std::uint32_t* o = dst + static_cast<std::ptrdiff_t>(y) * dstPitch + out.x;
        const std::uint32_t* top = row(at);
        if (w == 0) {
            std::copy(top, top + out.w, o);
            continue;
        }
        const int other = at == held[0] ? 1 : 0;
        const std::uint32_t* bottom = held[other] == next ? rows[other] : row(next);
        down(top, bottom, w, out.w, o);
    }
}

void Resampler::scale(const std::uint32_t* src, int srcPitch, const SDL_Rect& area, std::uint32_t* dst,
                      int dstPitch, const SDL_Rect& out) const {
    if (out.w <= 0 || out.h <= 0) return;
    // A whole frame (the first one, or after a resize) is split into bands on a few threads:
    // every output pixel depends on the read-only source alone, so the bands meet exactly.
    // Starting a thread costs about what a text line's stretch does: smaller ones stay here.
    const long long pixels = static_cast<long long>(out.w) * out.h;
    const int bands = pixels < (1 << 20)
                          ? 1
                          : static_cast<int>(std::min<long long>(
                                {4, std::max(1u, std::thread::hardware_concurrency()), pixels >> 19, out.h}));
    if (bands <= 1) return scaleRows(src, srcPitch, area, dst, dstPitch, out);
    std::vector<std::thread> helpers;
    auto band = [&](int i) {
        const int y0 = out.y + out.h * i / bands, y1 = out.y + out.h * (i + 1) / bands;
        scaleRows(src, srcPitch, area, dst, dstPitch, SDL_Rect{out.x, y0, out.w, y1 - y0});
    };
    for (int i = 1; i < bands; ++i) {
        try {
            helpers.emplace_back(band, i);
        } catch (const std::system_error&) {
            band(i);  // no thread to be had: this one does the band
        }
    }
    band(0);
    for (auto& t : helpers) t.join();
}

}  // namespace engine
