// The baseline of the start-up benchmark: SDL alone opening the same window as the game
// (same size rule, same software renderer) and presenting one frame.

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/loop/window_fit.h"

int main(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
    int w = 640, h = 1136;
    // Both numbers have to be read: "800" alone converts one value and exits with 2.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--size") == 0 && std::sscanf(argv[i + 1], "%dx%d", &w, &h) != 2) return 2;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare-window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Rect usable{0, 0, 0, 0};
    // A failed query may leave the rectangle in any state, so it is zeroed again before fitWindow
    // gets it.
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, 0, 0};
    const engine::WindowSize size = engine::fitWindow(w, h, usable.w, usable.h);
    SDL_Window* win = SDL_CreateWindow("Riddle", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                                       size.height, SDL_WINDOW_RESIZABLE);
    // A null r stands for either failure, window or renderer, so one check covers both.
    SDL_Renderer* r = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (!r) {
        std::fprintf(stderr, "bare-window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    // Starts with "frame 1", the form Child::takeFrameLine looks for on stderr.
    std::fprintf(stderr, "frame 1 %.1f\n", ms);
    std::fflush(stderr);
    SDL_Event ev;
    // The window stays open until told to quit. SDL by default turns SIGTERM into SDL_QUIT, so
    // Child::stop also ends the loop this way.
    while (SDL_WaitEvent(&ev))
        if (ev.type == SDL_QUIT) break;
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(win);
    SDL_Quit();
    return 0;
}
