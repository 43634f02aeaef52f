#include "engine/display/fonts.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/display/ttf_library.h"
#include "engine/files/files.h"

namespace engine {

namespace {
// Text is measured at twice the point size (the density of a 640-pixel-wide screen), so
// measured widths match what the renderer draws on such a screen.
constexpr int kMeasureDensity = 2;
}  // namespace

Fonts::Fonts(const std::string& resourceDir) {
    std::ifstream in(resourceDir + "/config/fonts.json");
    if (in) {
        std::stringstream ss;
        ss << in.rdbuf();
        auto j = nlohmann::json::parse(ss.str(), nullptr, false);
        if (j.is_object()) {
            for (auto& [name, list] : j.items()) {
                if (!list.is_array()) continue;
                for (auto& f : list)
                    if (f.is_string()) files_[name].push_back(f.get<std::string>());
            }
        }
    }
    fallback_ = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                 "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
}

Fonts::~Fonts() {
    for (auto& [key, f] : open_)
        if (f.font) ttf()->closeFont(f.font);
}

std::string Fonts::fileFor(const std::string& font) const {
    if (auto it = resolved_.find(font); it != resolved_.end()) return it->second;
    std::vector<std::string> candidates;
    for (const auto& key : {font, std::string("system")}) {
        if (auto it = files_.find(key); it != files_.end())
            candidates.insert(candidates.end(), it->second.begin(), it->second.end());
    }
    candidates.insert(candidates.end(), fallback_.begin(), fallback_.end());
    std::string found;
    for (const auto& c : candidates) {
        std::error_code ec;
        if (std::filesystem::exists(c, ec)) {
            found = c;
            break;
        }
    }
    resolved_[font] = found;
    return found;
}

const std::string* Fonts::fileBytes(const std::string& file) const {
    if (file.empty()) return nullptr;
    auto it = bytes_.find(file);
    if (it == bytes_.end()) {
        // Installed fonts may be links to the file; an unreadable one stays empty and is not
        // tried again.
        std::error_code ec;
        const std::filesystem::path real = std::filesystem::canonical(file, ec);
        it = bytes_.emplace(file, ec ? std::string() : readFile(real).value_or(std::string())).first;
    }
    return it->second.empty() ? nullptr : &it->second;
}

TTF_Font* Fonts::get(const std::string& font, int pixelSize) const {
    // The font library is loaded by the first text, not before the window's first picture.
    if (pixelSize <= 0 || !ttf()) return nullptr;
    auto key = std::make_pair(font, pixelSize);
    if (auto it = open_.find(key); it != open_.end()) {
        it->second.lastUsed = ++uses_;
        return it->second.font;
    }
    // Each open size holds its own face and rendered glyphs, and a text in a scale animation
    // asks for a new size every frame: the least recently used size is closed.
    if (open_.size() >= kOpenFonts) {
        auto oldest = open_.begin();
        for (auto it = open_.begin(); it != open_.end(); ++it)
            if (it->second.lastUsed < oldest->second.lastUsed) oldest = it;
        if (oldest->second.font) ttf()->closeFont(oldest->second.font);
        open_.erase(oldest);
    }
    TTF_Font* f = nullptr;
    if (const std::string* bytes = fileBytes(fileFor(font)))
        if (SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())))
            f = ttf()->openFontRw(rw, 1, pixelSize);
    open_[key] = Open{f, ++uses_};
    return f;
}

Point Fonts::measure(const std::string& font, double size, const std::string& text) const {
    const int px = std::max(1, static_cast<int>(std::lround(size * kMeasureDensity)));
    if (TTF_Font* f = get(font, px)) {
        int w = 0, h = 0;
        if (text.empty()) {
            h = ttf()->fontHeight(f);
        } else if (ttf()->sizeUtf8(f, text.c_str(), &w, &h) != 0) {
            w = 0;
            h = ttf()->fontHeight(f);
        }
        return {static_cast<double>(w) / kMeasureDensity, static_cast<double>(h) / kMeasureDensity};
    }
    // No font file at all: a rough estimate keeps layout sane.
    return {0.55 * size * static_cast<double>(text.size()), 1.2 * size};
}

}  // namespace engine
