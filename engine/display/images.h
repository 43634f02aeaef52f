#pragma once

#include <map>
#include <memory>
#include <string>

struct SDL_Surface;

namespace engine {

// Decoded pictures, loaded once per file. A file that cannot be read is remembered as missing.
class ImageCache {
public:
    ~ImageCache();
    // nullptr when the file is missing or unreadable.
    SDL_Surface* get(const std::string& path);
    void forget(const std::string& path);  // a file that was replaced on disk

private:
    std::map<std::string, SDL_Surface*> surfaces_;
};

}  // namespace engine
