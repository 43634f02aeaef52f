/*
 * Writes two small pictures to disk, then fills the stage with objects at fixed coordinates in the
 * 320 x 568 content space. Objects are inserted from back to front, so the order of the statements
 * decides what covers what. The stage and its groups keep the objects once the local pointers are
 * gone, and the names let a caller find them afterwards.
 */
#include "engine/render/test_scene.h"

#include <SDL.h>

#include <cmath>
#include <filesystem>

#include "engine/display/decode.h"
#include "engine/display/scroll_view.h"
#include "engine/runtime.h"

namespace engine {

namespace {

// A 64 x 64 arrow pointing right on a translucent blue tile, so rotation and mirroring show.
std::string writeArrow(const std::string& dir) {
    // The path is returned even when no picture could be made. If no file is there, newImage()
    // gives nullptr and the scene goes without the arrows.
    const std::string path = dir + "/test_arrow.png";
    // RGBA32 fixes the byte order as red, green, blue, alpha on any machine, so the pixels can be
    // written byte by byte.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return path;
    SDL_LockSurface(s);
    for (int y = 0; y < 64; ++y) {
        auto* row = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < 64; ++x) {
            const int dy = std::abs(y - 32);
            const bool shaft = x >= 8 && x < 40 && dy < 8;
            // The head narrows by one pixel a side per column: at x = 40 it covers rows 13 to 51,
            // at x = 59 only row 32. The shaft covers rows 25 to 39.
            const bool head = x >= 40 && x < 60 && dy < (60 - x);
            std::uint8_t* p = row + x * 4;
            if (shaft || head) {
                p[0] = 255, p[1] = 255, p[2] = 255, p[3] = 255;
            } else {
                p[0] = 40, p[1] = 90, p[2] = 200, p[3] = 140;
            }
        }
    }
    SDL_UnlockSurface(s);
    writePngWithAlpha(*s, path.c_str());
    SDL_FreeSurface(s);
    return path;
}

// White in the middle, fading to black at the top and bottom edges.
std::string writeMask(const std::string& dir) {
    const std::string path = dir + "/test_mask.png";
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 64, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return path;
    SDL_LockSurface(s);
    for (int y = 0; y < 64; ++y) {
        // The ramp is 12 rows long at either end: y = 0 and y = 63 give 0, y = 6 gives 0.5 and so
        // 127, and rows 12 to 51 are full white.
        const double edge = std::min(y, 63 - y) / 12.0;
        const auto v = static_cast<std::uint8_t>(255 * std::min(1.0, edge));
        auto* row = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < 32; ++x) {
            std::uint8_t* p = row + x * 4;
            // Alpha stays opaque; only the grey level carries the fade.
            p[0] = v, p[1] = v, p[2] = v, p[3] = 255;
        }
    }
    SDL_UnlockSurface(s);
    writePngWithAlpha(*s, path.c_str());
    SDL_FreeSurface(s);
    return path;
}

}  // namespace

// scratchDir should be an absolute path: newImage() looks up a relative one under the resource
// directory's assets, not where the arrow was written.
void buildTestScene(Runtime& rt, const std::string& scratchDir) {
    std::error_code ec;
    // The error_code overload does not throw, and a directory that already exists is no error.
    std::filesystem::create_directories(scratchDir, ec);
    Group& stage = rt.stage();

    // Positions are centres: 160, 284 with this size covers the whole content area.
    auto bg = newRect(&stage, 160, 284, 320, 568);
    bg->fill = Color::rgb(245, 236, 215);
    bg->name = "background";

    auto title = rt.newText(&stage, "Blåbærgrød: æøå ÆØÅ äö", 160, 30, "system", 20);
    title->color = Color::rgb(60, 40, 20);
    title->name = "title";

    auto rect = newRect(&stage, 60, 90, 80, 50);
    rect->fill = Color::rgb(220, 60, 50);
    rect->strokeWidth = 4;
    rect->strokeColor = Color::rgb(90, 20, 10);
    rect->name = "rect";

    auto round = newRoundedRect(&stage, 160, 90, 80, 50, 14);
    round->fill = Color::rgb(80, 170, 90);
    round->strokeWidth = 3;
    round->strokeColor = Color::rgb(255, 255, 255);
    round->name = "roundedRect";

    auto circle = newCircle(&stage, 260, 90, 28);
    circle->fill = Color::rgb(250, 190, 40);
    circle->strokeWidth = 2;
    circle->strokeColor = Color::rgb(120, 80, 0);
    circle->name = "circle";

    auto tilted = newRect(&stage, 60, 170, 60, 30);
    tilted->fill = Color::rgb(60, 90, 200);
    tilted->rotation = 30;
    tilted->name = "rotatedRect";

    const std::string arrow = writeArrow(scratchDir);
    if (auto img = rt.newImage(&stage, arrow, 64, 64)) {
        img->x = 160, img->y = 170, img->rotation = 45;
        // Replaces the name newImage() gives, which is the file path and so varies with
        // scratchDir.
        img->name = "rotatedImage";
    }
    if (auto img = rt.newImage(&stage, arrow, 64, 64)) {
        img->x = 260, img->y = 170, img->xScale = -1;
        img->tint = Color::rgb(255, 120, 120);
        img->name = "mirroredImage";
    }

    // A translucent group: its alpha multiplies into every child.
    auto faded = newGroup(&stage);
    faded->alpha = 0.5;
    faded->name = "fadedGroup";
    auto f1 = newCircle(faded.get(), 40, 250, 24);
    f1->fill = Color::rgb(0, 0, 0);
    auto f2 = rt.newText(faded.get(), "halv", 40, 250, "system", 14);
    f2->color = Color::rgb(255, 255, 255);

    // A container showing only the middle of a big circle.
    auto clip = newContainer(&stage, 100, 60);
    clip->x = 160, clip->y = 250;
    clip->name = "clipper";
    // Child coordinates start at the container's centre. The circle is 100 points across and the
    // container 60 high, so 20 points are cut off at the top and at the bottom.
    auto big = newCircle(clip.get(), 0, 0, 50);
    big->fill = Color::rgb(170, 60, 170);

    auto scaled = rt.newText(&stage, "Skaleret", 260, 250, "system", 16);
    scaled->color = Color::rgb(20, 20, 20);
    scaled->xScale = 1.5;
    scaled->yScale = 1.5;
    scaled->rotation = -10;
    scaled->name = "scaledText";

    // A masked, scrolled list.
    ScrollViewOptions o;
    // Placed by its left and top edges, unlike the shapes. It ends at y = 500, clear of the
    // footer, which starts at 512.
    o.left = 20, o.top = 300, o.width = 280, o.height = 200;
    o.horizontalScroll = false;
    o.maskFile = writeMask(scratchDir);
    auto list = newScrollView(rt, &stage, o);
    list->name = "list";
    for (int i = 0; i < 8; ++i) {
        // Rows are 38 high and 44 apart, leaving gaps of 6. The last is centred at 20 + 44 * 7 =
        // 328 and ends at 347, well past the view's height of 200, so there is something to
        // scroll.
        auto row = newRoundedRect(nullptr, 140, 20 + 44.0 * i, 260, 38, 8);
        row->fill = i % 2 ? Color::rgb(255, 255, 255) : Color::rgb(210, 225, 245);
        list->insert(row);
        // Created without a parent, then inserted after its plate so that it lies on top. The
        // label, not the plate, gets the name, "row1" to "row8".
        auto label = rt.newText(nullptr, "Række " + std::to_string(i + 1), 140, 20 + 44.0 * i, "system", 16);
        label->color = Color::rgb(30, 30, 60);
        label->name = "row" + std::to_string(i + 1);
        list->insert(label);
    }
    // Done once the rows are in, so the offset applies to a filled list.
    list->scrollTo(0, -30);

    auto footer = newRect(&stage, 160, 540, 320, 56);
    footer->fill = Color::rgb(30, 30, 30, 200);
    auto caption = rt.newText(&stage, "zoomStretch 320 × 568", 160, 540, "system", 14);
    caption->color = Color::rgb(255, 255, 255);
    caption->name = "caption";
}

}  // namespace engine
