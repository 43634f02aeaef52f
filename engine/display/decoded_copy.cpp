/*
 * Stores a picture's decoded pixels in a file of their own, so that a later read can map them into
 * memory instead of decoding again. write() puts a 64-byte header before the rows, with the
 * source's size and modification time; read() accepts the file only if these still match the
 * source and the other fields agree with the file's length. A DecodedCopy then owns the mapping
 * and the SDL surface laid over it, and frees both.
 */
#include "engine/display/decoded_copy.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

#include "engine/files/files.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr char kMagic[8] = {'R', 'P', 'I', 'X', 'E', 'L', 'S', '1'};
constexpr int kMaxSide = 16384;

// The pixels start at a 64-byte boundary, as SDL's own surfaces do.
struct Header {
    char magic[8];
    // Written as they lie in memory, so in the byte order of the machine that made the copy.
    std::uint32_t width, height, pitch, format;
    std::uint64_t sourceSize;
    std::int64_t sourceTime;
    std::uint8_t unused[24];
};
static_assert(sizeof(Header) == 64);

// The source as a copy records it; false when it cannot be looked at.
bool describe(const fs::path& source, std::uint64_t& size, std::int64_t& time) {
    std::error_code ec;
    const auto t = fs::last_write_time(source, ec);
    if (ec) return false;
    size = fs::file_size(source, ec);
    if (ec) return false;
    // Raw clock ticks, compared only for equality.
    time = static_cast<std::int64_t>(t.time_since_epoch().count());
    return true;
}

bool knownFormat(std::uint32_t f) {
    return f == SDL_PIXELFORMAT_ARGB8888 || f == SDL_PIXELFORMAT_RGB888;
}

}  // namespace

fs::path DecodedCopy::fileFor(const fs::path& dir, const fs::path& source) {
    // FNV-1a of the absolute path: one copy per picture file, the same name in every build.
    std::error_code ec;
    fs::path abs = fs::absolute(source, ec);
    if (ec) abs = source;
    std::uint64_t h = 1469598103934665603ull;
    for (const unsigned char c : abs.string()) h = (h ^ c) * 1099511628211ull;
    // Pictures in different folders may share a stem, here cut to 24 bytes; the hash tells them
    // apart. 24 + 1 + 16 + 7 characters and the terminator make 49, within the 64.
    char name[64];
    std::snprintf(name, sizeof name, "%s-%016llx.pixels", source.stem().string().substr(0, 24).c_str(),
                  static_cast<unsigned long long>(h));
    return dir / name;
}

std::optional<DecodedCopy> DecodedCopy::read(const fs::path& file, const fs::path& source) {
    std::uint64_t sourceSize = 0;
    std::int64_t sourceTime = 0;
    if (!describe(source, sourceSize, sourceTime)) return std::nullopt;
    const int fd = openRegularFile(file);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    Header h{};
    const bool headerRead = ::fstat(fd, &st) == 0 && st.st_size >= static_cast<off_t>(sizeof h) &&
                            ::pread(fd, &h, sizeof h, 0) == static_cast<ssize_t>(sizeof h);
    // Every field is checked before the size it implies is trusted.
    const bool whole =
        headerRead && std::memcmp(h.magic, kMagic, sizeof kMagic) == 0 && h.width > 0 && h.height > 0 &&
        h.width <= kMaxSide && h.height <= kMaxSide && h.pitch == h.width * 4u && knownFormat(h.format) &&
        static_cast<std::uint64_t>(st.st_size) == sizeof h + static_cast<std::uint64_t>(h.pitch) * h.height &&
        h.sourceSize == sourceSize && h.sourceTime == sourceTime;
    // A 100 by 50 picture has a pitch of 400 and must be a file of exactly 64 + 20000 = 20064
    // bytes, so the last row mapped below lies within it.
    if (!whole) {
        ::close(fd);
        return std::nullopt;
    }
    const std::size_t size = static_cast<std::size_t>(st.st_size);
    // The mapping outlasts the descriptor, which can be closed at once. Its pages are read-only: a
    // write through the surface would crash.
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED) return std::nullopt;
    // SDL only reads these pixels: the surface is handed out as const.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(static_cast<char*>(map) + sizeof h,
                                                        static_cast<int>(h.width), static_cast<int>(h.height),
                                                        32, static_cast<int>(h.pitch), h.format);
    // No DecodedCopy owns the mapping yet, so it is undone by hand.
    if (!s) {
        ::munmap(map, size);
        return std::nullopt;
    }
    return DecodedCopy(map, size, s);
}

bool DecodedCopy::write(const fs::path& file, const fs::path& source, const SDL_Surface& pixels) {
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    if (!knownFormat(pixels.format->format) || pixels.w <= 0 || pixels.h <= 0 || pixels.w > kMaxSide ||
        pixels.h > kMaxSide || !describe(source, h.sourceSize, h.sourceTime))
        return false;
    h.width = static_cast<std::uint32_t>(pixels.w);
    h.height = static_cast<std::uint32_t>(pixels.h);
    h.pitch = h.width * 4u;
    h.format = pixels.format->format;
    // Rows are packed: a surface 100 wide with a pitch of 448 is stored with 400 bytes a row, the
    // pitch that read() insists on.
    std::string data(sizeof h + static_cast<std::size_t>(h.pitch) * h.height, '\0');
    std::memcpy(data.data(), &h, sizeof h);
    const auto* row = static_cast<const char*>(pixels.pixels);
    for (std::uint32_t y = 0; y < h.height; ++y, row += pixels.pitch)
        std::memcpy(data.data() + sizeof h + static_cast<std::size_t>(y) * h.pitch, row, h.pitch);
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    // A copy torn by a power cut fails its checks at the next read and is made again.
    return writeFileAtomic(file, data, nullptr, Durability::CrashSafe);
}

DecodedCopy::DecodedCopy(DecodedCopy&& other) noexcept
    : map_(other.map_), size_(other.size_), surface_(other.surface_) {
    // Emptied so that its destructor does not free what this object now owns; its size_ can stay,
    // as release() ignores it without a map_.
    other.map_ = nullptr;
    other.surface_ = nullptr;
}

DecodedCopy& DecodedCopy::operator=(DecodedCopy&& other) noexcept {
    // Without this test, moving an object to itself would release its own pixels.
    if (this != &other) {
        release();
        map_ = other.map_;
        size_ = other.size_;
        surface_ = other.surface_;
        other.map_ = nullptr;
        other.surface_ = nullptr;
    }
    return *this;
}

DecodedCopy::~DecodedCopy() {
    release();
}

void DecodedCopy::release() {
    // The surface goes before the mapping its pixels lie in; SDL does not free pixels it was
    // given. Clearing both pointers afterwards makes a second call do nothing.
    if (surface_) SDL_FreeSurface(surface_);
    if (map_) ::munmap(map_, size_);
    surface_ = nullptr;
    map_ = nullptr;
}

}  // namespace engine
