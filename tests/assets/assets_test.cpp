// The shipped pictures, sounds and fonts: everything the manifest lists is there, pictures
// have twice their size in points, the names the code builds by family exist, and every font
// name resolves to a file on this machine.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/harness.h"

namespace fs = std::filesystem;

namespace {

// The build has to supply RIDDLE_SOURCE_DIR; the assets folder and config/fonts.json are both
// found from it.
const fs::path kRoot = RIDDLE_SOURCE_DIR;
const fs::path kAssets = kRoot / "assets";

using testkit::readAll;

// Parsing runs with exceptions off, so malformed text gives a discarded value. That is not an
// object, which is what the callers' is_object() assertions catch.
nlohmann::json readJson(const fs::path& p) {
    auto j = nlohmann::json::parse(readAll(p), nullptr, false);
    return j;
}

// Parsed on first use and then shared by the tests in this file, so the manifest is read once per
// run.
const nlohmann::json& manifest() {
    static const nlohmann::json m = readJson(kAssets / "manifest.json");
    return m;
}

struct Size {
    int w = 0;
    int h = 0;
};

// Each byte goes through uint8_t first, because a signed char of 0x80 or more would sign-extend
// and spoil the higher bits. Bytes 00 00 02 80 give 640. The caller must make sure that at + 3 is
// inside the string.
uint32_t be32(const std::string& s, size_t at) {
    return (uint32_t(uint8_t(s[at])) << 24) | (uint32_t(uint8_t(s[at + 1])) << 16) |
           (uint32_t(uint8_t(s[at + 2])) << 8) | uint32_t(uint8_t(s[at + 3]));
}

// Width and height from a PNG's IHDR chunk, or from a JPEG's first start-of-frame marker.
std::optional<Size> pixelSize(const std::string& data) {
    static const std::string kPng = "\x89PNG\r\n\x1a\n";
    // 24 bytes cover the signature (0-7), the chunk length (8-11), the chunk type (12-15), the
    // width (16-19) and the height (20-23), so both be32 reads stay in range.
    if (data.size() >= 24 && data.compare(0, 8, kPng) == 0 && data.compare(12, 4, "IHDR") == 0)
        return Size{int(be32(data, 16)), int(be32(data, 20))};
    if (data.size() >= 4 && uint8_t(data[0]) == 0xFF && uint8_t(data[1]) == 0xD8) {
        size_t i = 2;
        // The furthest byte read in a round is i + 8, so this bound covers the frame fields as
        // well as the segment header.
        while (i + 9 < data.size()) {
            if (uint8_t(data[i]) != 0xFF) return std::nullopt;
            const uint8_t marker = uint8_t(data[i + 1]);
            // The stored length counts its own two bytes but not the two marker bytes, hence the
            // step of 2 + len below. A segment at 2 with length 16 puts the next marker at 20.
            const size_t len = (size_t(uint8_t(data[i + 2])) << 8) | uint8_t(data[i + 3]);
            // C4, C8 and CC lie inside the start-of-frame range but do not start a frame, so their
            // bytes must not be read as a size.
            const bool sof =
                marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (sof) {
                // After the length comes one precision byte, then the height before the width.
                const int h = (uint8_t(data[i + 5]) << 8) | uint8_t(data[i + 6]);
                const int w = (uint8_t(data[i + 7]) << 8) | uint8_t(data[i + 8]);
                return Size{w, h};
            }
            i += 2 + len;
        }
    }
    return std::nullopt;
}

// Accepts either an ID3 tag or a bare frame header, whose first eleven bits are all set: FF FB
// passes because FB & E0 is E0.
bool looksLikeMp3(const std::string& data) {
    if (data.size() < 4) return false;
    if (data.compare(0, 3, "ID3") == 0) return true;
    return uint8_t(data[0]) == 0xFF && (uint8_t(data[1]) & 0xE0) == 0xE0;
}

std::set<std::string> manifestPaths() {
    std::set<std::string> out;
    for (const char* kind : {"images", "sounds"})
        for (const auto& e : manifest().value(kind, nlohmann::json::array())) out.insert(e.value("path", ""));
    return out;
}

}  // namespace

TEST(Assets, EveryManifestEntryIsAReadableFile) {
    ASSERT_TRUE(manifest().is_object()) << "assets/manifest.json is missing or not JSON";
    // An empty list would let the loops below pass without checking a single file.
    ASSERT_FALSE(manifest()["images"].empty());
    ASSERT_FALSE(manifest()["sounds"].empty());
    for (const auto& e : manifest()["images"]) {
        const std::string path = e.value("path", "");
        const std::string data = readAll(kAssets / path);
        EXPECT_TRUE(pixelSize(data).has_value()) << path << " is missing or not a PNG/JPEG";
    }
    for (const auto& e : manifest()["sounds"]) {
        const std::string path = e.value("path", "");
        EXPECT_TRUE(looksLikeMp3(readAll(kAssets / path))) << path << " is missing or not an MP3";
    }
}

TEST(Assets, PicturesAreTwiceTheirSizeInPoints) {
    for (const auto& e : manifest()["images"]) {
        if (!e.contains("w") || !e.contains("h")) continue;
        const std::string path = e.value("path", "");
        const auto size = pixelSize(readAll(kAssets / path));
        if (!size) continue;  // reported by the test above
        // Doubling comes before rounding, so a size of 10.5 points asks for exactly 21 pixels.
        EXPECT_EQ(size->w, std::lround(2 * e["w"].get<double>())) << path << " width";
        EXPECT_EQ(size->h, std::lround(2 * e["h"].get<double>())) << path << " height";
    }
}

// The code builds these names from a prefix and a type, language or state; each must ship.
TEST(Assets, EveryMemberOfTheNamedFamiliesShips) {
    const auto have = manifestPaths();
    std::vector<std::string> want = {"images/bgr.png",           "Default.png",
                                     "Default-568h@2x.png",      "k_options/loader.png",
                                     "k_language/highlight.png", "images/spark_glow.png",
                                     "images/logo_kelvaro.png",  "k_ads/adplate.png",
                                     "k_promo/fade.png",         "sound.mp3"};
    const std::map<std::string, std::vector<std::string>> families = {
        {"images/hint_%.png", {"key", "reveal", "bomb"}},
        {"images/hintshare_%.png", {"shop", "free"}},
        {"images/main_btn_%.png", {"play", "facebook", "shop", "rate"}},
        {"images/purchased_%.png", {"plate", "coins", "bomb", "reveal", "key"}},
        {"images/bonus_icon_%.png", {"coins", "bombs", "reveals"}},
        {"images/settings_sound_%.png", {"on", "off"}},
        {"images/tile_%.png", {"empty", "white", "orange", "red", "green"}},
        {"images/icon_%.png", {"back", "plate", "ffw", "trophy"}},
        {"images/bar_logo_%.png", {"en", "da", "sv"}},
        {"k_language/%.png", {"en", "da", "sv"}},
        {"k_language/corner/%.png", {"en", "da", "sv"}},
        {"sound/%.mp3",
         {"pop_effect", "buttonpress", "game_started", "tile_pressed", "tileback", "correct_word",
          "win_screen", "wrong_word", "reveal_letter", "final_screen", "correct_screen", "category_locked",
          "photo_flick", "ka_ching", "pushsound"}},
    };
    // Each pattern needs its '%'. Without one, find() returns npos and both substr calls give the
    // whole pattern, so the name would hold it twice.
    for (const auto& [pattern, members] : families) {
        const auto at = pattern.find('%');
        for (const auto& m : members) want.push_back(pattern.substr(0, at) + m + pattern.substr(at + 1));
    }
    // Only the listing is checked here; that a listed file can be read is the job of
    // EveryManifestEntryIsAReadableFile.
    for (const auto& w : want) EXPECT_TRUE(have.count(w)) << w << " is not in the manifest";
}

TEST(Assets, EveryFontNameResolvesToAFile) {
    const auto fonts = readJson(kRoot / "config" / "fonts.json");
    ASSERT_TRUE(fonts.is_object()) << "config/fonts.json is missing or not JSON";
    for (const char* name : {"k_appfont", "k_moreappsfont", "k_moreappsfont2", "Curse Casual JVE",
                             "Bebas Neue", "Honey Script", "system"})
        EXPECT_TRUE(fonts.contains(name)) << name << " has no entry";
    for (const auto& [name, files] : fonts.items()) {
        // Stops the whole test, since back() below must not be called on an empty list.
        ASSERT_TRUE(files.is_array() && !files.empty()) << name;
        bool found = false;
        // One existing file is enough, and the paths are used as written, not joined to kRoot.
        for (const auto& f : files) found = found || (f.is_string() && fs::exists(f.get<std::string>()));
        EXPECT_TRUE(found) << name << ": none of its files exists (run scripts/setup.sh)";
        EXPECT_NE(files.back().get<std::string>().find("DejaVu"), std::string::npos)
            << name << ": the last file to try should be the DejaVu fallback";
    }
}
