#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Runtime;
class Renderer;

// An opaque picture, three bytes a pixel (red, green, blue), rows top to bottom.
struct RgbImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    bool empty() const { return width <= 0 || height <= 0; }
    friend bool operator==(const RgbImage&, const RgbImage&) = default;
};

// Draws with SDL's software renderer into memory: no window and no video driver needed, and
// the same tree gives the same bytes on every run.
class OffscreenTarget {
  public:
    OffscreenTarget(int width, int height);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    bool ok() const { return renderer_ != nullptr; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Draws the stage over the whole target.
    void render(Runtime& runtime);
    RgbImage capture() const;
    Renderer& renderer() { return *renderer_; }

  private:
    int width_, height_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
};

// The stage as the device would show it, at the profile's pixel size unless told otherwise.
RgbImage renderStage(Runtime& runtime, int width = 0, int height = 0);
[[nodiscard]] bool savePng(const RgbImage& image, const std::string& path, std::string* error = nullptr);
// A PNG or JPEG file, flattened onto black.
[[nodiscard]] std::optional<RgbImage> loadPicture(const std::string& path);
// renderStage + savePng.
[[nodiscard]] bool saveScreenshot(Runtime& runtime, const std::string& path, std::string* error = nullptr);

}  // namespace engine
