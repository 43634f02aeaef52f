#pragma once

#include <SDL.h>

typedef struct _TTF_Font TTF_Font;

namespace engine {

// SDL_ttf, loaded when text is first measured or drawn instead of before the program starts:
// it brings FreeType, HarfBuzz, GLib and their libraries, which a window's first picture (the
// launch picture) does not need. Started once, kept to the end of the process.
struct TtfLibrary {
    // Takes the stream (closed with the font); its bytes must outlive the font.
    TTF_Font* (*openFontRw)(SDL_RWops* source, int closeSource, int pixelSize);
    void (*closeFont)(TTF_Font* font);
    int (*fontHeight)(const TTF_Font* font);
    int (*sizeUtf8)(TTF_Font* font, const char* text, int* w, int* h);
    SDL_Surface* (*renderUtf8Blended)(TTF_Font* font, const char* text, SDL_Color fg);
};

// The library, or nullptr when it cannot be loaded or started (said once on stderr; texts
// then measure by estimate and are not drawn). Safe from any thread.
const TtfLibrary* ttf();

}  // namespace engine
