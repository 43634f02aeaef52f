#pragma once

#include <cstdint>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/system/work_threads.h"

struct SDL_Surface;

namespace engine {

// Decoded pictures, loaded once per file and loaded again when the file changes on disk (a
// download replacing a cached picture). A file that cannot be read gives nullptr and is tried
// again next time, since a download may bring it later.
//
// Shipped pictures can be opened lazily: the header gives the size and proves the file is a
// picture, and the pixels are decoded later, all pending ones at once on several threads
// (the renderer asks for that before it draws). That keeps start-up short.
class ImageCache {
  public:
    struct Size {
        int width = 0, height = 0;
    };

    ImageCache() = default;
    ~ImageCache();
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    // The picture's size, or nullopt when the file is missing or not a picture. With `lazy`,
    // a PNG or JPEG is only checked now and decoded by decodePending().
    std::optional<Size> open(const std::string& path, bool lazy);
    // nullptr when the file is missing or unreadable. Pixels are ARGB8888, or RGB888 for a
    // picture without transparency.
    SDL_Surface* get(const std::string& path);
    // The picture as last loaded, without looking at the file (for drawing every frame);
    // loads it when it was never loaded.
    SDL_Surface* peek(const std::string& path);
    // Decodes the given pictures that were opened lazily and not decoded yet (all of them
    // when `paths` is null), on several threads.
    void decodePending(const std::vector<std::string>* paths = nullptr);
    // Starts decoding a picture on a work thread, before anything opens it (the one a
    // window's first frame shows is decoded while the window opens) or before it is drawn (a
    // screen sliding in). Its pixels are taken by the first decode of that file, unless the
    // file has changed since.
    void prefetch(const std::string& path);
    // True while a prefetch of the picture is still decoding (taking it now would wait).
    bool prefetching(const std::string& path) const;
    bool isPending(const std::string& path) const;
    bool hasPending() const { return pending_ > 0; }
    void forget(const std::string& path);
    // Frees the decoded pixels of a picture whose texture now lives elsewhere; they are
    // decoded again if anyone asks. The file stays known (size, change check).
    void release(const std::string& path);
    // Changes whenever a picture is dropped or replaced, so holders of derived data (textures)
    // know to drop theirs.
    std::uint64_t generation() const { return generation_; }

  private:
    struct Entry {
        SDL_Surface* surface = nullptr;
        std::filesystem::file_time_type mtime{};
        std::uintmax_t size = 0;
        bool pending = false;  // opened lazily, pixels not decoded yet
        Size pixels;
    };
    struct Ahead {
        std::future<SDL_Surface*> pixels;
        std::filesystem::file_time_type mtime{};
        std::uintmax_t size = 0;
    };
    Entry* current(const std::string& path);  // the entry when the file is unchanged
    void decode(Entry& e, const std::string& path);
    // The prefetched pixels of `path` into `out`; false when there are none for this file.
    bool takeAhead(const std::string& path, const Entry& e, SDL_Surface*& out);
    std::map<std::string, Entry> entries_;
    std::map<std::string, Ahead> ahead_;
    WorkThreads& workers();
    std::unique_ptr<WorkThreads> workers_;  // started by the first decode that needs them
    std::size_t pending_ = 0;
    std::uint64_t generation_ = 0;
};

}  // namespace engine
