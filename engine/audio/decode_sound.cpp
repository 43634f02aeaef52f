#include "engine/audio/decode_sound.h"

#include <SDL.h>
#include <dlfcn.h>
#include <mpg123.h>

#include <climits>
#include <cstring>

#include "engine/system/symbols.h"

namespace engine {
namespace {

// The calls the decoder makes. The library is loaded once and never unloaded: the leak check
// must still find its module, and a reload would gain nothing.
struct Mpg123 {
    decltype(&::mpg123_init) init = nullptr;
    decltype(&::mpg123_new) create = nullptr;
    decltype(&::mpg123_delete) destroy = nullptr;
    decltype(&::mpg123_param2) param = nullptr;
    decltype(&::mpg123_rates) rates = nullptr;
    decltype(&::mpg123_format_none) formatNone = nullptr;
    decltype(&::mpg123_format) format = nullptr;
    decltype(&::mpg123_open_feed) openFeed = nullptr;
    decltype(&::mpg123_feed) feed = nullptr;
    decltype(&::mpg123_read) read = nullptr;
    decltype(&::mpg123_getformat) getFormat = nullptr;
};

bool load(Mpg123& m) {
    void* library = ::dlopen("libmpg123.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = ::dlerror();
        SDL_SetError("%s", why ? why : "cannot load libmpg123.so.0");
        return false;
    }
    Symbols symbols(library);
    const auto fn = [&symbols](auto& slot, const char* name) { symbols.lookUp(slot, name); };
    fn(m.init, "mpg123_init");
    fn(m.create, "mpg123_new");
    fn(m.destroy, "mpg123_delete");
    fn(m.param, "mpg123_param2");
    fn(m.rates, "mpg123_rates");
    fn(m.formatNone, "mpg123_format_none");
    fn(m.format, "mpg123_format");
    fn(m.openFeed, "mpg123_open_feed");
    fn(m.feed, "mpg123_feed");
    fn(m.read, "mpg123_read");
    fn(m.getFormat, "mpg123_getformat");
    const bool ok = symbols.missing().empty();
    if (!ok || m.init() != MPG123_OK) {
        if (ok)
            SDL_SetError("libmpg123 did not start");
        else
            SDL_SetError("libmpg123.so.0 has no %s", symbols.missing().c_str());
        ::dlclose(library);
        return false;
    }
    return true;
}

const Mpg123* library() {
    static Mpg123 lib;
    static const bool loaded = load(lib);
    return loaded ? &lib : nullptr;
}

// Appends `bytes` of audio in the given format, converted to the mixer's. An SDL_AudioCVT, as
// its one-shot conversion keeps the whole length (SDL 2.26's SDL_AudioStream drops the resampler's
// last ~1024 frames).
bool convertInto(Samples& out, SDL_AudioFormat format, int channels, int rate, const void* bytes,
                 std::size_t size) {
    if (channels > 0) size -= size % (static_cast<std::size_t>(SDL_AUDIO_BITSIZE(format) / 8 * channels));
    if (size == 0) return true;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, format, static_cast<Uint8>(channels), rate, AUDIO_S16SYS, 2, kMixRate) < 0)
        return false;
    if (size > static_cast<std::size_t>(INT_MAX / cvt.len_mult)) return false;  // its sizes are ints
    std::vector<Uint8> work(size * static_cast<std::size_t>(cvt.len_mult));
    std::memcpy(work.data(), bytes, size);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(size);
    if (SDL_ConvertAudio(&cvt) != 0) return false;
    const std::size_t at = out.size(), count = static_cast<std::size_t>(cvt.len_cvt) / sizeof(std::int16_t);
    out.resize(at + count);
    if (count) std::memcpy(out.data() + at, work.data(), count * sizeof(std::int16_t));
    return true;
}

// SDL's loader allocates what a chunk says it holds before reading it, so a chunk claiming more
// than the file has (a cut or forged file) is refused here.
bool chunksFit(const std::uint8_t* data, std::size_t size) {
    for (std::size_t at = 12; at + 8 <= size;) {
        const std::size_t length = data[at + 4] | data[at + 5] << 8 | data[at + 6] << 16 |
                                   static_cast<std::size_t>(data[at + 7]) << 24;
        if (length > size - at - 8) return false;
        at += 8 + length + (length & 1);
    }
    return true;
}

Samples decodeWav(const std::uint8_t* data, std::size_t size) {
    Samples out;
    if (size > INT_MAX || !chunksFit(data, size)) return out;
    SDL_AudioSpec spec;
    Uint8* pcm = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(data, static_cast<int>(size)), 1, &spec, &pcm, &length))
        return out;
    if (!convertInto(out, spec.format, spec.channels, spec.freq, pcm, length)) out.clear();
    SDL_FreeWAV(pcm);
    return out;
}

// Everything fed at once: the decoder answers "need more" when all of it is decoded.
Samples decodeMp3(const Mpg123& lib, const std::uint8_t* data, std::size_t size) {
    Samples out;
    mpg123_handle* h = size ? lib.create(nullptr, nullptr) : nullptr;
    if (!h) return out;
    lib.param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0);  // junk is refused here, not reported on stderr
    lib.formatNone(h);
    const long* rates = nullptr;
    std::size_t rateCount = 0;
    lib.rates(&rates, &rateCount);
    for (std::size_t i = 0; i < rateCount; ++i)
        lib.format(h, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);

    std::vector<unsigned char> pcm;  // of the current format
    long rate = 0;
    int channels = 0, encoding = 0;
    bool ok = lib.openFeed(h) == MPG123_OK && lib.feed(h, data, size) == MPG123_OK;
    unsigned char buffer[16384];
    while (ok) {
        std::size_t done = 0;
        const int rc = lib.read(h, buffer, sizeof buffer, &done);
        if (rc == MPG123_NEW_FORMAT) {
            // A stream may change its rate or channels part way: what came before is converted as it was.
            ok = convertInto(out, AUDIO_S16SYS, channels, static_cast<int>(rate), pcm.data(), pcm.size());
            pcm.clear();
            ok = ok && lib.getFormat(h, &rate, &channels, &encoding) == MPG123_OK;
            continue;
        }
        pcm.insert(pcm.end(), buffer, buffer + done);
        if (rc != MPG123_OK) break;  // all decoded, or a frame it cannot read: the sound ends there
    }
    ok = ok && convertInto(out, AUDIO_S16SYS, channels, static_cast<int>(rate), pcm.data(), pcm.size());
    lib.destroy(h);
    if (!ok) out.clear();
    return out;
}

}  // namespace

bool loadSoundDecoder() {
    return library() != nullptr;
}

Samples decodeSound(const std::uint8_t* data, std::size_t size) {
    if (size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0)
        return decodeWav(data, size);
    const Mpg123* lib = library();
    return lib ? decodeMp3(*lib, data, size) : Samples{};
}

}  // namespace engine
