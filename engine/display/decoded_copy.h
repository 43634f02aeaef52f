#pragma once

#include <SDL.h>

#include <cstddef>
#include <filesystem>
#include <optional>

namespace engine {

// A decoded picture kept as its raw pixels in a file, so that a later start can show it at
// once instead of decoding it first (the launch picture, while the window opens). The copy
// names the size and change time of the file it was decoded from: a copy of another version
// of that file, or a damaged one, is never used.
class DecodedCopy {
  public:
    // Where the copy of `source` lives in `dir`.
    static std::filesystem::path fileFor(const std::filesystem::path& dir,
                                         const std::filesystem::path& source);
    // The copy of `source` kept in `file`, mapped read-only; nullopt when it is missing, stale
    // or not a whole copy.
    static std::optional<DecodedCopy> read(const std::filesystem::path& file,
                                           const std::filesystem::path& source);
    // Keeps `pixels` (ARGB8888 or RGB888, decoded from `source`) in `file`, replacing it
    // atomically; false when it cannot.
    static bool write(const std::filesystem::path& file, const std::filesystem::path& source,
                      const SDL_Surface& pixels);

    DecodedCopy(DecodedCopy&& other) noexcept;
    DecodedCopy& operator=(DecodedCopy&& other) noexcept;
    DecodedCopy(const DecodedCopy&) = delete;
    DecodedCopy& operator=(const DecodedCopy&) = delete;
    ~DecodedCopy();

    // The pixels, valid while this copy lives; not to be written.
    const SDL_Surface& surface() const { return *surface_; }

  private:
    DecodedCopy(void* map, std::size_t size, SDL_Surface* surface)
        : map_(map), size_(size), surface_(surface) {}
    void release();
    void* map_ = nullptr;
    std::size_t size_ = 0;
    SDL_Surface* surface_ = nullptr;
};

}  // namespace engine
