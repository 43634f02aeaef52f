#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/display/display_object.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

// Font names as the game uses them ("k_appfont", "Curse Casual JVE", "system", ...) mapped to
// font files by config/fonts.json. Measuring works without a window.
class Fonts : public TextMeasurer {
  public:
    explicit Fonts(const std::string& resourceDir);
    ~Fonts() override;

    Point measure(const std::string& font, double size, const std::string& text) const override;
    // An open font at a pixel size, or nullptr when no file could be opened. Only the latest
    // kOpenFonts sizes stay open, so the font is valid until the next get().
    TTF_Font* get(const std::string& font, int pixelSize) const;
    static constexpr std::size_t kOpenFonts = 12;
    // The file a font name resolves to ("" when none).
    std::string fileFor(const std::string& font) const;

  private:
    const std::string* fileBytes(const std::string& file) const;
    std::map<std::string, std::vector<std::string>> files_;
    std::vector<std::string> fallback_;
    struct Open {
        TTF_Font* font = nullptr;
        std::uint64_t lastUsed = 0;
    };
    mutable std::map<std::pair<std::string, int>, Open> open_;
    mutable std::uint64_t uses_ = 0;
    mutable std::map<std::string, std::string> resolved_;
    // Each file's bytes, read once; every size's face reads from them (from the file, each
    // glyph cost a seek and a read: a line of new glyphs took 0.6 ms instead of 0.15).
    mutable std::map<std::string, std::string> bytes_;
};

}  // namespace engine
