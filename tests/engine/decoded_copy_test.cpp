// Decoded copies of pictures, and a window showing one before its first frame.

#include "engine/display/decoded_copy.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/loop/window.h"
#include "engine/runtime.h"
#include "support/harness.h"
#include "support/test_app.h"

namespace {

namespace fs = std::filesystem;
using engine::DecodedCopy;

// Lets unique_ptr release surfaces through SDL, so a failed ASSERT that leaves a test early does
// not leak them.
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// A picture whose every pixel differs from its neighbours, so a row or channel out of place shows.
Surface pattern(int w, int h, Uint32 format) {
    // The caller picks a format of 32 bits a pixel, since the pixels are written as whole words.
    Surface s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format));
    // A step to the right adds 7 above the low byte, and a step down also changes the low byte,
    // which holds y. At 37 by 21 the largest sum is 36 * 7 + 20 * 131 = 2872, so the 0xff on top
    // stays intact.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            static_cast<std::uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] =
                0xff000000u | static_cast<std::uint32_t>(x * 7 + y * 131) << 8 |
                static_cast<std::uint32_t>(y);
    return s;
}

// Copies row by row and leaves out any padding, so two surfaces with different pitches compare
// equal when their pixels do. The spare byte of an opaque format is included.
std::vector<std::uint32_t> pixelsOf(const SDL_Surface& s) {
    std::vector<std::uint32_t> out;
    for (int y = 0; y < s.h; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(static_cast<const char*>(s.pixels) + y * s.pitch);
        out.insert(out.end(), row, row + s.w);
    }
    return out;
}

void writeBytes(const std::string& path, const std::string& bytes) {
    // The stream is a temporary, so the bytes are flushed and the file closed when the statement
    // ends, before the caller goes on.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace

TEST(DecodedCopy, GivesBackThePixelsItKeptForTheSameFile) {
    testkit::TempDir dir("copy");
    const std::string source = dir.file("launch.png");
    // Not a picture at all: the pixels to keep are handed to write, and the source file only
    // identifies what they were made from.
    writeBytes(source, "stands in for a picture file");
    // Both rounds use the same source and so the same copy file; the second write has to replace
    // the first copy, or the format check fails.
    for (Uint32 format : {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888}) {
        const Surface pic = pattern(37, 21, format);
        const fs::path file = DecodedCopy::fileFor(dir.path() + "/cache", source);
        ASSERT_TRUE(DecodedCopy::write(file, source, *pic));
        auto copy = DecodedCopy::read(file, source);
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->surface().format->format, format);
        EXPECT_EQ(copy->surface().w, 37);
        EXPECT_EQ(copy->surface().h, 21);
        EXPECT_EQ(pixelsOf(copy->surface()), pixelsOf(*pic));
    }
    // One copy per picture file.
    EXPECT_NE(DecodedCopy::fileFor(dir.path(), source),
              DecodedCopy::fileFor(dir.path(), dir.file("other.png")));
}

TEST(DecodedCopy, AStaleDamagedOrMissingCopyIsNotUsed) {
    const Surface pic = pattern(16, 8, SDL_PIXELFORMAT_RGB888);
    // 64 + 512 = 576 bytes, the exact size the two resizing cases miss by one pixel.
    constexpr std::size_t whole = 64 + 16 * 8 * 4;  // header and pixels
    // Makes a damage that overwrites one 32-bit word. Opening for reading and writing keeps the
    // rest of the file, so its size still fits and only the changed field can give it away.
    auto patchWord = [](std::size_t at, std::uint32_t value) {
        return [at, value](const std::string& file, const std::string&) {
            std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
            f.seekp(static_cast<std::streamoff>(at));
            f.write(reinterpret_cast<const char*>(&value), sizeof value);
        };
    };
    // Each damage gets the copy and the source and changes one of them. The patched words sit in
    // the header: the mark at 0, then width at 8, height at 12, row length at 16 and format at 20.
    // A width of 17 needs rows of 68 bytes where the header says 64, and a height of 0x40000000
    // with rows of 64 makes 2^36 bytes, more than 32 bits hold.
    const std::vector<std::pair<std::string, std::function<void(const std::string&, const std::string&)>>>
        cases = {
            {"the picture file changed",
             [](const std::string&, const std::string& source) {
                 writeBytes(source, "another, longer picture file");
             }},
            {"the picture file is gone",
             [](const std::string&, const std::string& source) { fs::remove(source); }},
            {"no copy", [](const std::string& file, const std::string&) { fs::remove(file); }},
            {"cut short",
             [](const std::string& file, const std::string&) { fs::resize_file(file, whole - 4); }},
            {"longer than its pixels",
             [](const std::string& file, const std::string&) { fs::resize_file(file, whole + 4); }},
            {"shorter than a header",
             [](const std::string& file, const std::string&) { fs::resize_file(file, 10); }},
            {"not a copy", patchWord(0, 0x21474e50u)},
            {"a width its size does not hold", patchWord(8, 17)},
            {"a height its size does not hold", patchWord(12, 0x40000000u)},
            {"rows of another length", patchWord(16, 68)},
            {"a format it never writes", patchWord(20, SDL_PIXELFORMAT_RGB565)},
            {"a directory in its place",
             [](const std::string& file, const std::string&) {
                 // The file has to go first, since a directory can't be created under a name
                 // already taken by a file.
                 fs::remove(file);
                 fs::create_directory(file);
             }},
        };
    for (const auto& [what, damage] : cases) {
        SCOPED_TRACE(what);
        // A new folder for each case, so no damage carries over to the next.
        testkit::TempDir dir("copy");
        const std::string source = dir.file("launch.png");
        writeBytes(source, "stands in for a picture file");
        const fs::path file = DecodedCopy::fileFor(dir.path(), source);
        ASSERT_TRUE(DecodedCopy::write(file, source, *pic));
        // Shows that the copy was usable just before, so the refusal after the damage is due to
        // the damage.
        ASSERT_TRUE(DecodedCopy::read(file, source));
        damage(file.string(), source);
        EXPECT_FALSE(DecodedCopy::read(file, source));
    }
}

TEST(Window, ALaunchPictureFillsTheScreenUntilTheFirstFrameReplacesIt) {
    // Must come before the video subsystem starts, which is when SDL picks its driver; a driver
    // already set in the environment stays.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    {
        // The inner block ends the window, the app and the surfaces before the video subsystem is
        // shut down below.
        testkit::TestApp app;  // iphone5: a window scaled to the dummy display
        auto window = engine::Window::open(app.runtime().profile());
        ASSERT_NE(window, nullptr);
        // This surface belongs to the window, so it is not wrapped in Surface and must not be
        // freed here.
        SDL_Surface* shown = SDL_GetWindowSurface(window->sdl());
        ASSERT_NE(shown, nullptr);
        const engine::Viewport v = window->viewport();
        // Reads a pixel as a 32-bit word and drops the top byte, which carries no colour.
        auto at = [shown](int x, int y) {
            return static_cast<const std::uint32_t*>(shown->pixels)[y * (shown->pitch / 4) + x] & 0xffffffu;
        };

        // A picture in another pixel format than the window's is left to the first frame.
        const Surface rgb565(SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 16, SDL_PIXELFORMAT_RGB565));
        EXPECT_FALSE(window->showPicture(*rgb565));

        // Any size, fitted to the screen, fills the viewport, bars black.
        Surface red(SDL_CreateRGBSurfaceWithFormat(0, 40, 30, 32, shown->format->format));
        SDL_FillRect(red.get(), nullptr, SDL_MapRGB(red->format, 255, 0, 0));
        // The fitted picture is a new surface that the caller has to free, hence the wrapper.
        const Surface fitted(window->fitToScreen(*red));
        ASSERT_TRUE(fitted);
        ASSERT_TRUE(window->showPicture(*fitted));
        // Two opposite corners and the centre show that the 40 by 30 picture was stretched over
        // the whole viewport.
        EXPECT_EQ(at(v.x, v.y), 0xff0000u);
        EXPECT_EQ(at(v.x + v.width - 1, v.y + v.height - 1), 0xff0000u);
        EXPECT_EQ(at(v.x + v.width / 2, v.y + v.height / 2), 0xff0000u);
        // Bars exist only where the viewport is smaller than the window, so each side is checked
        // only if it has one.
        if (v.x > 0) {
            EXPECT_EQ(at(0, v.y), 0u);
        }
        if (v.y > 0) {
            EXPECT_EQ(at(v.x, 0), 0u);
        }

        // The first frame is drawn and shown whole, not only where its stage changed.
        auto corner = engine::newRect(&app.runtime().stage(), 0, 0, 20, 20);
        corner->fill = engine::Color::rgb(0, 0, 255);
        window->present(app.runtime());
        // Both points lie far outside the 20 by 20 rectangle, the only thing on the stage, so the
        // red goes there only if the whole frame is drawn.
        EXPECT_NE(at(v.x + v.width - 1, v.y + v.height - 1), 0xff0000u);
        EXPECT_NE(at(v.x + v.width / 2, v.y + v.height / 2), 0xff0000u);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
