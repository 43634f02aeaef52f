#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// The mixer's one format: interleaved signed 16-bit stereo, kMixRate frames a second.
inline constexpr int kMixRate = 44100;
using Samples = std::vector<std::int16_t>;

// Loads libmpg123 for the rest of the run (the first call; later ones only answer). False
// when it is not there, with SDL's error saying why. decodeSound loads it the same way.
bool loadSoundDecoder();

// A whole sound file's bytes, an MP3 (libmpg123) or a RIFF WAV (SDL's own loader), as the
// mixer's samples. Empty when they hold no sound: not one of those, empty, cut before its first
// frame, an MP3 without the decoder, or a WAV whose parts claim more than the file holds. An
// MP3 cut later gives what precedes the cut.
Samples decodeSound(const std::uint8_t* data, std::size_t size);

}  // namespace engine
