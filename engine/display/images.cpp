#include "engine/display/images.h"

#include <SDL.h>
#include <SDL_image.h>

namespace engine {

ImageCache::~ImageCache() {
    for (auto& [p, e] : entries_)
        if (e.surface) SDL_FreeSurface(e.surface);
}

SDL_Surface* ImageCache::get(const std::string& path) {
    std::error_code ec;
    const auto mtime = std::filesystem::last_write_time(path, ec);
    if (ec) {
        forget(path);
        return nullptr;
    }
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        forget(path);
        return nullptr;
    }
    if (auto it = entries_.find(path); it != entries_.end()) {
        if (it->second.mtime == mtime && it->second.size == size) return it->second.surface;
        forget(path);
    }
    SDL_Surface* s = IMG_Load(path.c_str());
    if (s && s->format->format != SDL_PIXELFORMAT_RGBA32) {
        SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        s = conv;
    }
    if (!s) return nullptr;
    entries_[path] = Entry{s, mtime, size};
    return s;
}

SDL_Surface* ImageCache::peek(const std::string& path) {
    if (auto it = entries_.find(path); it != entries_.end()) return it->second.surface;
    return get(path);
}

void ImageCache::forget(const std::string& path) {
    if (auto it = entries_.find(path); it != entries_.end()) {
        if (it->second.surface) SDL_FreeSurface(it->second.surface);
        entries_.erase(it);
        ++generation_;
    }
}

}  // namespace engine
