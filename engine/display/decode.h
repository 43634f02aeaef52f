#pragma once

#include <SDL.h>

#include <cstdio>

namespace engine {

// Decodes a PNG or JPEG file (told by its first bytes, not its name) straight into the
// software renderer's formats: RGB888 for a picture that is opaque by its kind (truecolour
// PNG without a transparent colour, JPEG), ARGB8888 for any other. nullptr
// for anything else, a damaged file or one wider or taller than 16384 pixels. Reads `file`
// from where it stands and does not close it.
SDL_Surface* decodePicture(std::FILE* file);

// Writes 32-bit pixels as a PNG with alpha (for pictures the program makes), replacing the
// file atomically; false on failure.
bool writePngWithAlpha(const SDL_Surface& pixels, const char* path);

}  // namespace engine
