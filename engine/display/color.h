#pragma once

#include <cstdint>

namespace engine {

// Colour channels 0..255, as the game's code speaks of them; `a` is the colour's own alpha.
struct Color {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;

    static constexpr Color rgb(int r, int g, int b, int a = 255) {
        return Color{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b),
                     static_cast<std::uint8_t>(a)};
    }
    friend bool operator==(const Color&, const Color&) = default;
};

inline constexpr Color kWhite = Color::rgb(255, 255, 255);
inline constexpr Color kBlack = Color::rgb(0, 0, 0);

}  // namespace engine
