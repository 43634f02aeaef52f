// The engine's own picture decoders against SDL_image, and damaged files.

#include "engine/display/decode.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/harness.h"

namespace {

namespace fs = std::filesystem;

// What the engine did before it decoded pictures itself: SDL_image, then the renderer's formats.
SDL_Surface* decodeWithSdlImage(const std::string& path) {
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) return nullptr;
    // A palette counts as alpha even when all its entries are opaque, so such a picture is
    // expected in ARGB8888 too.
    const bool alpha = SDL_ISPIXELFORMAT_ALPHA(s->format->format) || s->format->palette || SDL_HasColorKey(s);
    SDL_Surface* conv =
        SDL_ConvertSurfaceFormat(s, alpha ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888, 0);
    // The loaded surface is done with once converted. The result belongs to the caller and is null
    // if the conversion failed.
    SDL_FreeSurface(s);
    return conv;
}

// Gives null both for a file that can't be opened and for one that can't be decoded. The file is
// closed here, and the surface is the caller's to free.
SDL_Surface* decodeFile(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return nullptr;
    SDL_Surface* s = engine::decodePicture(f);
    std::fclose(f);
    return s;
}

// The same format and pixels; an opaque format's spare byte is not compared.
::testing::AssertionResult samePixels(const SDL_Surface* a, const SDL_Surface* b) {
    // The order of the arguments matters for the messages: a is the picture from SDL_image and b
    // the engine's.
    if (!a || !b) return ::testing::AssertionFailure() << (a ? "ours is missing" : "SDL_image's is missing");
    if (a->format->format != b->format->format || a->w != b->w || a->h != b->h)
        return ::testing::AssertionFailure()
               << SDL_GetPixelFormatName(b->format->format) << " " << b->w << "x" << b->h << " against "
               << SDL_GetPixelFormatName(a->format->format) << " " << a->w << "x" << a->h;
    // RGB888 still takes 32 bits a pixel in SDL, so both formats can be read as words and only the
    // mask differs.
    const std::uint32_t mask = a->format->format == SDL_PIXELFORMAT_RGB888 ? 0xffffffu : 0xffffffffu;
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x) {
            // Rows are stepped by pitch, not width, because a surface may pad them, and the two
            // surfaces may do so differently.
            const auto pa = static_cast<const std::uint32_t*>(a->pixels)[y * (a->pitch / 4) + x] & mask;
            const auto pb = static_cast<const std::uint32_t*>(b->pixels)[y * (b->pitch / 4) + x] & mask;
            if (pa != pb)
                return ::testing::AssertionFailure()
                       << "pixel " << x << "," << y << ": " << std::hex << pb << " against " << pa;
        }
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(Decode, EveryShippedPictureGivesTheFormatAndPixelsOfSdlImage) {
    int pictures = 0;
    for (const auto& entry : fs::recursive_directory_iterator(std::string(RIDDLE_SOURCE_DIR) + "/assets")) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".png" && ext != ".jpg" && ext != ".jpeg") continue;
        SCOPED_TRACE(entry.path().string());
        SDL_Surface* theirs = decodeWithSdlImage(entry.path().string());
        SDL_Surface* ours = decodeFile(entry.path().string());
        // A mismatch is only recorded, so both surfaces are still freed and the remaining pictures
        // are compared too. SDL_FreeSurface accepts null.
        EXPECT_TRUE(samePixels(theirs, ours));
        SDL_FreeSurface(theirs);
        SDL_FreeSurface(ours);
        ++pictures;
    }
    // Without this, a walk that found no pictures would pass.
    EXPECT_GT(pictures, 0);
}

TEST(Decode, AlphaAndPalettePngsReadAsSdlImageReadsThem) {
    testkit::TempDir dir("decode");
    // Alpha (the engine's writer), a palette and a palette with a transparent entry (SDL_image's).
    SDL_Surface* rgba = SDL_CreateRGBSurfaceWithFormat(0, 9, 5, 32, SDL_PIXELFORMAT_ARGB8888);
    // Fills 9 by 5 pixels with alpha rising from 0 to 220 in steps of 5. The largest colour, 44 *
    // 0x030507 = 0x84dd34, stays within 24 bits and never spills into the alpha byte.
    for (int i = 0; i < 45; ++i)
        static_cast<std::uint32_t*>(rgba->pixels)[i / 9 * (rgba->pitch / 4) + i % 9] =
            static_cast<std::uint32_t>(i * 5) << 24 | static_cast<std::uint32_t>(i * 0x030507);
    ASSERT_TRUE(engine::writePngWithAlpha(*rgba, dir.file("alpha.png").c_str()));
    SDL_Surface* palette = SDL_CreateRGBSurfaceWithFormat(0, 7, 3, 8, SDL_PIXELFORMAT_INDEX8);
    // One byte a pixel, cycling through the four palette entries set below.
    for (int i = 0; i < 21; ++i)
        static_cast<std::uint8_t*>(palette->pixels)[i / 7 * palette->pitch + i % 7] = i % 4;
    SDL_Color colours[4] = {{10, 20, 30, 255}, {200, 100, 0, 255}, {0, 255, 0, 255}, {1, 2, 3, 255}};
    SDL_SetPaletteColors(palette->format->palette, colours, 0, 4);
    ASSERT_EQ(IMG_SavePNG(palette, dir.file("palette.png").c_str()), 0);
    // Makes entry 2 transparent after the first file has been saved, so the two palette files hold
    // the same pixels and differ in transparency alone.
    SDL_SetColorKey(palette, SDL_TRUE, 2);
    ASSERT_EQ(IMG_SavePNG(palette, dir.file("palette-key.png").c_str()), 0);
    for (const char* name : {"alpha.png", "palette.png", "palette-key.png"}) {
        SCOPED_TRACE(name);
        SDL_Surface* theirs = decodeWithSdlImage(dir.file(name));
        SDL_Surface* ours = decodeFile(dir.file(name));
        EXPECT_TRUE(samePixels(theirs, ours));
        SDL_FreeSurface(theirs);
        SDL_FreeSurface(ours);
    }
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(palette);
}

TEST(Decode, DamagedOrForeignFilesGiveNoPicture) {
    testkit::TempDir dir("decode");
    const std::string png = testkit::readAll(std::string(RIDDLE_SOURCE_DIR) + "/assets/Default.png");
    ASSERT_GT(png.size(), 1000u);
    std::string jpeg;
    // Keeps the last one the walk meets; the order is unspecified, and any JPEG serves.
    for (const auto& entry : fs::recursive_directory_iterator(std::string(RIDDLE_SOURCE_DIR) + "/assets"))
        if (entry.path().extension() == ".jpg") jpeg = testkit::readAll(entry.path().string());
    ASSERT_GT(jpeg.size(), 100u);
    std::string hugePng = png;
    // The width is a big-endian number at bytes 16 to 19, after the 8-byte signature and the
    // length and type of the header chunk, so this sets its highest byte.
    hugePng[16] = 0x7f;  // a width of two billion in the header
    std::string flippedPng = png;
    // Flips four bits, so the byte is sure to change while the length stays the same.
    flippedPng[png.size() / 2] ^= 0x55;
    // 40 bytes of the PNG hold the signature and the whole header chunk, 33 bytes together, and
    // only the start of the next chunk, so the size is known but no pixels are.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"text", "not a picture at all"},
        {"png cut after its header", png.substr(0, 40)},
        {"png cut in the middle", png.substr(0, png.size() / 2)},
        {"png with a damaged middle", flippedPng},
        {"png claiming a huge size", hugePng},
        {"jpeg cut after its header", jpeg.substr(0, 30)},
        {"only a png signature", png.substr(0, 8)},
        {"gif", "GIF89a\x01\x00\x01\x00\x00\x00\x00;"},
        {"bmp", std::string("BM\x4e\0\0\0\0\0\0\0\x36\0\0\0", 14)},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        // The name has no extension, so the decoder has only the contents to go by.
        testkit::writeAll(dir.file("bad"), bytes);
        SDL_Surface* s = decodeFile(dir.file("bad"));
        EXPECT_EQ(s, nullptr);
        // Does nothing for the expected null, and frees the surface if a case did give a picture.
        SDL_FreeSurface(s);
    }
}
