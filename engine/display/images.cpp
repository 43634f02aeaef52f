#include "engine/display/images.h"

#include <SDL.h>
#include <SDL_image.h>

namespace engine {

ImageCache::~ImageCache() {
    for (auto& [p, s] : surfaces_)
        if (s) SDL_FreeSurface(s);
}

SDL_Surface* ImageCache::get(const std::string& path) {
    if (auto it = surfaces_.find(path); it != surfaces_.end()) return it->second;
    SDL_Surface* s = IMG_Load(path.c_str());
    if (s && s->format->format != SDL_PIXELFORMAT_RGBA32) {
        SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        s = conv;
    }
    surfaces_[path] = s;
    return s;
}

void ImageCache::forget(const std::string& path) {
    if (auto it = surfaces_.find(path); it != surfaces_.end()) {
        if (it->second) SDL_FreeSurface(it->second);
        surfaces_.erase(it);
    }
}

}  // namespace engine
