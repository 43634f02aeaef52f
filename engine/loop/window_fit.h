#pragma once

#include <algorithm>
#include <cmath>

// Header-only so that the bare SDL program of the start-up benchmark opens the very same window.
namespace engine {

struct WindowSize {
    int width = 0, height = 0;
};

// The device's screen scaled down (never up) to fit 90 % of the usable desktop area, keeping
// its proportions. A desktop size of 0 means unknown: the screen is shown as it is.
inline WindowSize fitWindow(int screenWidth, int screenHeight, int usableWidth, int usableHeight) {
    double scale = 1.0;
    if (usableWidth > 0 && usableHeight > 0) {
        scale = std::min({1.0, 0.9 * usableWidth / screenWidth, 0.9 * usableHeight / screenHeight});
    }
    return WindowSize{std::max(1, static_cast<int>(std::lround(screenWidth * scale))),
                      std::max(1, static_cast<int>(std::lround(screenHeight * scale)))};
}

}  // namespace engine
