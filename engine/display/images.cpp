/*
 * Caches decoded pictures by path, and decodes them on first use, ahead of time on work threads,
 * or in a parallel batch. An entry is pending while its pixels are not decoded, and pending_
 * counts such entries, so each change of the flag must change the count. Prefetched pixels wait in
 * ahead_ as futures until a decode takes them over. Work threads only load files and hand back
 * surfaces; the entries and the ahead_ map are touched by the calling thread alone. The cache owns
 * the surfaces it returns, and they last until release, forget or its destructor frees them.
 */
#include "engine/display/images.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/display/decode.h"
#include "engine/files/files.h"
#include "engine/system/heap.h"

namespace engine {

namespace {

// A picture is read only from a plain file: a pipe in a cached icon's place must not block.
std::FILE* openPicture(const std::string& path) {
    const int fd = openRegularFile(path);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, "rb");
    // On success the stream owns the descriptor and fclose closes both; when fdopen fails the
    // descriptor still has to be closed here.
    if (!f) ::close(fd);
    return f;
}

SDL_Surface* load(const std::string& path) {
    std::FILE* f = openPicture(path);
    if (!f) return nullptr;
    SDL_Surface* s = decodePicture(f);
    std::fclose(f);
    return s;
}

std::uint32_t be32(const unsigned char* p) {
    // Widened to unsigned before the shift, as a first byte of 0x80 or more would not fit a signed
    // int. The bytes 00 00 02 80 give 640.
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Width and height from a PNG or JPEG header; nullopt for anything else or a broken header.
std::optional<ImageCache::Size> headerSize(const std::string& path) {
    std::FILE* f = openPicture(path);
    if (!f) return std::nullopt;
    // Only the first 64 KiB are searched. A JPEG whose frame header lies further in yields
    // nullopt, and open() then decodes it to learn its size.
    unsigned char buf[65536];
    const std::size_t n = std::fread(buf, 1, sizeof buf, f);
    std::fclose(f);
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 24 bytes cover the signature (8), the chunk length (4), "IHDR" (4), the width (4) and the
    // height (4).
    if (n >= 24 && std::equal(png, png + 8, buf) && std::equal(buf + 12, buf + 16, "IHDR")) {
        const std::uint32_t w = be32(buf + 16), h = be32(buf + 20);
        if (w == 0 || h == 0 || w > 16384 || h > 16384) return std::nullopt;
        return ImageCache::Size{static_cast<int>(w), static_cast<int>(h)};
    }
    if (n >= 4 && buf[0] == 0xff && buf[1] == 0xd8) {
        std::size_t i = 2;
        // The furthest byte read in a step is buf[i + 8], so this bound keeps every read inside
        // the n bytes.
        while (i + 9 < n) {
            if (buf[i] != 0xff) return std::nullopt;
            const unsigned char m = buf[i + 1];
            // A marker may be preceded by extra 0xff fill bytes; step over them one at a time.
            if (m == 0xff) {
                ++i;
                continue;
            }
            const std::size_t len = (std::size_t{buf[i + 2]} << 8) | buf[i + 3];
            // Start-of-frame markers carry the size; C4, C8 and CC are other tables.
            if (m >= 0xc0 && m <= 0xcf && m != 0xc4 && m != 0xc8 && m != 0xcc) {
                // The frame header holds one byte of sample precision, then the height, then the
                // width.
                const int h = (buf[i + 5] << 8) | buf[i + 6], w = (buf[i + 7] << 8) | buf[i + 8];
                if (w <= 0 || h <= 0) return std::nullopt;
                return ImageCache::Size{w, h};
            }
            if (len < 2) return std::nullopt;
            // The length counts its own two bytes but not the two of the marker: a segment at 2
            // with length 16 is followed by one at 20.
            i += 2 + len;
        }
    }
    return std::nullopt;
}

}  // namespace

ImageCache::~ImageCache() {
    workers_.reset();  // finishes the prefetches still queued
    // With the workers finished every future is ready, so get() does not wait. Pixels nobody took
    // are still owned here.
    for (auto& [p, a] : ahead_)
        if (SDL_Surface* s = a.pixels.get()) SDL_FreeSurface(s);
    for (auto& [p, e] : entries_)
        if (e.surface) SDL_FreeSurface(e.surface);
}

void ImageCache::prefetch(const std::string& path) {
    if (ahead_.count(path)) return;
    // An entry that is still pending may be prefetched; a decoded or failed one has nothing left
    // to load.
    if (auto it = entries_.find(path); it != entries_.end() && !it->second.pending) return;
    std::error_code ec;
    Ahead a;
    // The stamps are taken before the load is queued, so takeAhead can tell when the file was
    // replaced afterwards.
    a.mtime = std::filesystem::last_write_time(path, ec);
    if (!ec) a.size = std::filesystem::file_size(path, ec);
    if (ec) return;
    // A promise can only be moved; sharing it keeps the posted lambda copyable.
    auto pixels = std::make_shared<std::promise<SDL_Surface*>>();
    a.pixels = pixels->get_future();
    workers().post([pixels, path] { pixels->set_value(load(path)); });
    ahead_.emplace(path, std::move(a));
}

// Polls without waiting. False means either no prefetch for this path or one that is ready to be
// taken.
bool ImageCache::prefetching(const std::string& path) const {
    auto it = ahead_.find(path);
    return it != ahead_.end() &&
           it->second.pixels.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

bool ImageCache::takeAhead(const std::string& path, const Entry& e, SDL_Surface*& out) {
    auto it = ahead_.find(path);
    if (it == ahead_.end()) return false;
    // Waits for the work thread if the picture is still being decoded.
    SDL_Surface* s = it->second.pixels.get();
    const bool same = it->second.mtime == e.mtime && it->second.size == e.size;
    ahead_.erase(it);
    if (!same) {
        if (s) SDL_FreeSurface(s);
        return false;
    }
    // True with a null surface means the prefetch ran and failed; the caller then does not load
    // the file again.
    out = s;
    return true;
}

ImageCache::Entry* ImageCache::current(const std::string& path) {
    std::error_code ec;
    const auto mtime = std::filesystem::last_write_time(path, ec);
    // The size is not asked for after a failure, since a later success would clear the error code.
    const auto size = ec ? 0 : std::filesystem::file_size(path, ec);
    if (ec) {
        forget(path);
        return nullptr;
    }
    auto it = entries_.find(path);
    if (it != entries_.end() && it->second.mtime == mtime && it->second.size == size) return &it->second;
    // A changed file drops the old pixels and starts again as a pending entry with the new stamps.
    if (it != entries_.end()) forget(path);
    Entry e;
    e.mtime = mtime;
    e.size = size;
    e.pending = true;
    ++pending_;
    return &(entries_[path] = e);
}

void ImageCache::decode(Entry& e, const std::string& path) {
    if (!e.pending) return;
    if (!takeAhead(path, e, e.surface)) e.surface = load(path);
    // Cleared even when the load failed, so a broken picture is not decoded again until its file
    // changes.
    e.pending = false;
    --pending_;
    if (e.surface) e.pixels = Size{e.surface->w, e.surface->h};
}

std::optional<ImageCache::Size> ImageCache::open(const std::string& path, bool lazy) {
    Entry* e = current(path);
    if (!e) return std::nullopt;
    if (e->pending && lazy) {
        // The header gives the size while the entry stays pending. When it cannot be read, the
        // picture is decoded below even for a lazy open.
        if (auto s = headerSize(path)) {
            e->pixels = *s;
            return s;
        }
    }
    decode(*e, path);
    if (!e->surface) return std::nullopt;
    return e->pixels;
}

SDL_Surface* ImageCache::get(const std::string& path) {
    Entry* e = current(path);
    if (!e) return nullptr;
    decode(*e, path);
    return e->surface;
}

// Skips the file check that get() makes for a known path, so a replaced file is noticed only by a
// later get() or open().
SDL_Surface* ImageCache::peek(const std::string& path) {
    if (auto it = entries_.find(path); it != entries_.end()) {
        decode(it->second, path);
        return it->second.surface;
    }
    return get(path);
}

bool ImageCache::isPending(const std::string& path) const {
    auto it = entries_.find(path);
    return it != entries_.end() && it->second.pending;
}

// A null list means every pending entry; paths that are unknown or already decoded are passed
// over.
void ImageCache::decodePending(const std::vector<std::string>* paths) {
    if (pending_ == 0) return;
    std::vector<std::pair<const std::string*, Entry*>> work;
    if (paths) {
        for (const auto& p : *paths)
            if (auto it = entries_.find(p); it != entries_.end() && it->second.pending) {
                // A path listed twice must count once, because pending_ drops by the size of work
                // at the end.
                if (std::none_of(work.begin(), work.end(),
                                 [&](const auto& w) { return w.second == &it->second; }))
                    work.emplace_back(&it->first, &it->second);
            }
    } else {
        for (auto& [p, e] : entries_)
            if (e.pending) work.emplace_back(&p, &e);
    }
    if (work.empty()) return;
    std::vector<SDL_Surface*> out(work.size(), nullptr);
    // What no prefetch brought is decoded here and on the work threads, each taking the next.
    struct Job {
        std::vector<std::string> paths;
        std::vector<std::size_t> slots;
        std::vector<SDL_Surface*> out;
        std::atomic<std::size_t> next{0};
        std::mutex mutex;
        std::condition_variable cv;
        std::size_t finished = 0;
    };
    // Shared with the helpers, as one may start only after this call has returned; it then finds
    // no index left and ends without touching anything else.
    auto job = std::make_shared<Job>();
    for (std::size_t i = 0; i < work.size(); ++i)
        if (!takeAhead(*work[i].first, *work[i].second, out[i])) {
            job->paths.push_back(*work[i].first);
            job->slots.push_back(i);
        }
    if (const std::size_t n = job->paths.size(); n > 0) {
        job->out.assign(n, nullptr);
        auto run = [job, n] {
            // fetch_add gives each index to exactly one thread, so no picture is decoded twice.
            for (std::size_t i; (i = job->next.fetch_add(1)) < n;) {
                SDL_Surface* s = load(job->paths[i]);
                std::lock_guard<std::mutex> lock(job->mutex);
                job->out[i] = s;
                if (++job->finished == n) job->cv.notify_all();
            }
        };
        // The calling thread decodes too, so one helper fewer than there are pictures is enough: 5
        // pictures and 3 threads make 3 helpers, a single picture none.
        const std::size_t helpers = std::min<std::size_t>(n - 1, workers().count());
        for (std::size_t h = 0; h < helpers; ++h) workers().post(run);
        run();
        std::unique_lock<std::mutex> lock(job->mutex);
        // The caller may run out of indexes while helpers are still decoding their last pictures.
        job->cv.wait(lock, [&] { return job->finished == n; });
        // Puts results back in the order of work: if the second of three was prefetched, slots is
        // {0, 2} and job->out[1] goes to out[2].
        for (std::size_t k = 0; k < n; ++k) out[job->slots[k]] = job->out[k];
        // The work threads leave their scratch memory in arenas of their own; hand it back.
        if (helpers > 0) trimHeap();
    }
    for (std::size_t i = 0; i < work.size(); ++i) {
        Entry& e = *work[i].second;
        e.surface = out[i];
        e.pending = false;
        if (e.surface) e.pixels = Size{e.surface->w, e.surface->h};
    }
    pending_ -= work.size();
}

// Threads are started at the first need. One core is left for the caller: 4 cores give 3 threads,
// 16 give 7, and an unknown count, reported as 0, gives 1.
WorkThreads& ImageCache::workers() {
    if (!workers_)
        workers_ = std::make_unique<WorkThreads>(std::clamp(std::thread::hardware_concurrency(), 2u, 8u) - 1);
    return *workers_;
}

// Frees the pixels but keeps the entry with its size and stamps, so the next use decodes again. A
// failed picture has no surface and stays failed.
void ImageCache::release(const std::string& path) {
    auto it = entries_.find(path);
    if (it == entries_.end() || it->second.pending || !it->second.surface) return;
    SDL_FreeSurface(it->second.surface);
    it->second.surface = nullptr;
    it->second.pending = true;
    ++pending_;
}

void ImageCache::forget(const std::string& path) {
    if (auto it = entries_.find(path); it != entries_.end()) {
        if (it->second.surface) SDL_FreeSurface(it->second.surface);
        // A pending entry leaves the count together with the map; generation_ rises only when an
        // entry was really dropped.
        if (it->second.pending) --pending_;
        entries_.erase(it);
        ++generation_;
    }
}

}  // namespace engine
