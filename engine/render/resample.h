#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace engine {

// Bilinear scaling of 32-bit pixels (any order of four 8-bit channels) from a source size to
// an output size. Each output pixel is a function of its own position and the source alone,
// so a part of the output can be redone by itself and meets the pixels around it exactly:
// a window scales only what changed.
class Resampler {
  public:
    Resampler() = default;
    Resampler(int srcWidth, int srcHeight, int outWidth, int outHeight);
    int srcWidth() const { return sw_; }
    int srcHeight() const { return sh_; }
    int outWidth() const { return static_cast<int>(col_.w.size()); }
    int outHeight() const { return static_cast<int>(row_.w.size()); }

    // The output pixels (output coordinates) whose value reads any pixel of `src`.
    SDL_Rect reach(const SDL_Rect& src) const;
    // The source pixels the output area `out` reads.
    SDL_Rect needs(const SDL_Rect& out) const;
    // Writes the output area `out`. `src` points at source pixel (area.x, area.y) of an area
    // that covers needs(out); pitches are in pixels. `dst` points at output pixel (0, 0).
    void scale(const std::uint32_t* src, int srcPitch, const SDL_Rect& area, std::uint32_t* dst, int dstPitch,
               const SDL_Rect& out) const;

    // scale() in two halves, for output kept between draws at the cost of its source rows
    // only: source row `row` interpolated across all output columns; then output row `y`,
    // columns [x0, x0 + n), from all source rows so made (`rows`, `pitch` pixels apart).
    // Together they give scale()'s very pixels.
    void acrossRow(const std::uint32_t* row, std::uint32_t* out) const;
    void downRow(const std::uint32_t* rows, int pitch, int y, int x0, int n, std::uint32_t* out) const;

    // Per output column or row, kept apart so a row's loop reads them as vectors.
    struct Taps {
        std::vector<int> at, next;     // the two source pixels
        std::vector<std::uint32_t> w;  // the weight of `next`, in 1/256
    };

  private:
    static Taps taps(int src, int out);
    void scaleRows(const std::uint32_t* src, int srcPitch, const SDL_Rect& area, std::uint32_t* dst,
                   int dstPitch, const SDL_Rect& out) const;
    int sw_ = 0, sh_ = 0;
    Taps col_, row_;
};

}  // namespace engine
