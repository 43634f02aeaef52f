// Sound files (MP3 through libmpg123, WAV through SDL): any bytes are refused or decoded into
// whole stereo frames, never crashed on.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/audio/decode_sound.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool loaded = [] {
        if (engine::loadSoundDecoder()) return true;
        std::fprintf(stderr, "fuzz_sound: libmpg123.so.0 cannot be loaded\n");
        std::abort();
    }();
    (void)loaded;
    const engine::Samples samples = engine::decodeSound(data, size);
    if (samples.size() % 2 != 0) __builtin_trap();
    return 0;
}
