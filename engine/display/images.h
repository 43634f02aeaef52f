#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

struct SDL_Surface;

namespace engine {

// Decoded pictures, loaded once per file and loaded again when the file changes on disk (a
// download replacing a cached picture). A file that cannot be read gives nullptr and is tried
// again next time, since a download may bring it later.
class ImageCache {
public:
    ImageCache() = default;
    ~ImageCache();
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    // nullptr when the file is missing or unreadable.
    SDL_Surface* get(const std::string& path);
    // The picture as last loaded, without looking at the file (for drawing every frame);
    // loads it when it was never loaded.
    SDL_Surface* peek(const std::string& path);
    void forget(const std::string& path);
    // Changes whenever a picture is dropped or replaced, so holders of derived data (textures)
    // know to drop theirs.
    std::uint64_t generation() const { return generation_; }

private:
    struct Entry {
        SDL_Surface* surface = nullptr;
        std::filesystem::file_time_type mtime{};
        std::uintmax_t size = 0;
    };
    std::map<std::string, Entry> entries_;
    std::uint64_t generation_ = 0;
};

}  // namespace engine
