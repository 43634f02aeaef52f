#pragma once

#include <SDL.h>

#include <cstdint>

// Loops for the hot cases of drawing into a 32-bit surface, giving the very pixels SDL's
// software renderer gives for them, in a form the compiler vectorises (SDL's own loops take a
// pixel at a time, with a division per channel).
namespace engine::blit {

// A surface's pixels as 32-bit words; `alpha`: the top byte is alpha (ARGB8888), else unused
// (RGB888), as SDL writes it.
struct Target {
    std::uint32_t* pixels = nullptr;
    int pitch = 0;  // in words
    int width = 0, height = 0;
    bool alpha = false;
};

// A surface SDL's software renderer draws into, when it is one these loops handle.
bool targetOf(SDL_Surface* surface, Target& out);

// ARGB8888 pixels to copy from.
struct Source {
    const std::uint32_t* pixels = nullptr;
    int pitch = 0;  // in words
    int width = 0, height = 0;
};

// `src` drawn one to one with its top left corner at (x, y), clipped to `clip`, blended
// (SDL_BLENDMODE_BLEND) with its colour and alpha multiplied by `mod`, or, unblended, copied
// (then `mod` must be white).
void copy(const Target& t, int x, int y, const Source& src, const SDL_Rect& clip, SDL_Color mod, bool blend);

// A rectangle filled with a translucent colour (SDL_BLENDMODE_BLEND), clipped to `clip`.
void fillBlend(const Target& t, const SDL_Rect& rect, const SDL_Rect& clip, SDL_Color c);

}  // namespace engine::blit
