// Drawing: the same bytes on every run, a stored picture of the test scene, and pixel checks
// of what each kind of object must do on the device's pixels.

#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/display/fonts.h"
#include "engine/display/images.h"
#include "engine/display/scroll_view.h"
#include "engine/render/blit.h"
#include "engine/render/renderer.h"
#include "engine/render/resample.h"
#include "engine/render/test_scene.h"
#include "support/test_app.h"

using namespace engine;
using testkit::pixel;
using testkit::Rgb;

namespace {

// A solid picture file of the given colour.
std::string writePicture(const std::string& path, int w, int h, Uint32 rgba) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr,
                 SDL_MapRGBA(s->format, rgba >> 24, (rgba >> 16) & 0xff, (rgba >> 8) & 0xff, rgba & 0xff));
    // Left half darker, so mirroring shows.
    SDL_Rect left{0, 0, w / 2, h};
    SDL_FillRect(s, &left, SDL_MapRGBA(s->format, 0, 0, 0, 255));
    EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0);
    SDL_FreeSurface(s);
    return path;
}

// The largest difference between two pixels in any of their colour channels.
int channelStep(Uint32 a, Uint32 b) {
    int most = 0;
    for (int shift : {0, 8, 16})
        most = std::max(
            most, std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)));
    return most;
}

// Rows of two surfaces of one size and format whose pixels are not all the same.
int rowsThatDiffer(const SDL_Surface* a, const SDL_Surface* b) {
    int differ = 0;
    for (int y = 0; y < a->h; ++y)
        differ += std::memcmp(static_cast<const char*>(a->pixels) + y * a->pitch,
                              static_cast<const char*>(b->pixels) + y * b->pitch,
                              static_cast<std::size_t>(a->w) * 4) != 0;
    return differ;
}

// A surface with a software renderer drawing into it, as a window's frame: what a Renderer
// under test draws on.
struct SoftwareTarget {
    SDL_Surface* surface;
    SDL_Renderer* sdl;
    SoftwareTarget(int w, int h, Uint32 format = SDL_PIXELFORMAT_ARGB8888)
        : surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format)),
          sdl(SDL_CreateSoftwareRenderer(surface)) {}
    ~SoftwareTarget() {
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
    SoftwareTarget(const SoftwareTarget&) = delete;
    SoftwareTarget& operator=(const SoftwareTarget&) = delete;
};

// Draws the stage with `a` onto `at` and with `b` onto `bt`; the rows in which they differ.
int drawBoth(Runtime& rt, const Viewport& vp, Renderer& a, const SoftwareTarget& at, Renderer& b,
             const SoftwareTarget& bt) {
    a.draw(rt, vp);
    b.draw(rt, vp);
    SDL_RenderFlush(at.sdl);
    SDL_RenderFlush(bt.sdl);
    return rowsThatDiffer(at.surface, bt.surface);
}

}  // namespace

TEST(Render, TwoHeadlessRunsWriteTheSamePngBytes) {
    std::string files[2];
    testkit::TempDir out("shots");
    for (int run = 0; run < 2; ++run) {
        testkit::TestApp app("iphone5", testkit::fixtureResources());
        buildTestScene(app.runtime(), app.temporaryDir());
        app.advance(100);
        files[run] = out.file("run" + std::to_string(run) + ".png");
        std::string error;
        ASSERT_TRUE(saveScreenshot(app.runtime(), files[run], &error)) << error;
    }
    const std::string a = testkit::readAll(files[0]), b = testkit::readAll(files[1]);
    EXPECT_GT(a.size(), 1000u);
    EXPECT_EQ(a, b);
}

TEST(Render, TestSceneMatchesItsStoredPicture) {
    for (const char* device : {"iphone5", "iphone4"}) {
        SCOPED_TRACE(device);
        testkit::TestApp app(device, testkit::fixtureResources());
        buildTestScene(app.runtime(), app.temporaryDir());
        EXPECT_TRUE(app.matchesGolden(std::string("test_scene_") + device));
    }
}

TEST(Render, ContentIsStretchedToTheDevicesPixels) {
    struct Case {
        const char* device;
        int w, h;
    };
    for (const Case c : {Case{"iphone5", 640, 1136}, Case{"iphone4", 640, 960}, Case{"ipad", 768, 1024},
                         Case{"android-phone", 720, 1280}}) {
        SCOPED_TRACE(c.device);
        testkit::TestApp app(c.device);
        // A red block over the content's lower-right quarter.
        auto r = newRect(&app.stage(), 240, 426, 160, 284);
        r->fill = Color::rgb(255, 0, 0);
        const RgbImage img = app.screenshot();
        ASSERT_EQ(img.width, c.w);
        ASSERT_EQ(img.height, c.h);
        EXPECT_EQ(pixel(img, c.w / 2 + 2, c.h / 2 + 2), (Rgb{255, 0, 0}));
        EXPECT_EQ(pixel(img, c.w / 2 - 2, c.h / 2 + 2), (Rgb{0, 0, 0}));
        EXPECT_EQ(pixel(img, c.w - 1, c.h - 1), (Rgb{255, 0, 0}));
    }
}

TEST(Render, AlphaClippingVisibilityAndMirroring) {
    testkit::TestApp app;  // 2 pixels per point
    auto& rt = app.runtime();
    auto white = newRect(&rt.stage(), 160, 284, 320, 568);
    white->fill = Color::rgb(255, 255, 255);

    auto half = newGroup(&rt.stage());
    half->alpha = 0.5;
    auto black = newRect(half.get(), 40, 40, 40, 40);
    black->fill = Color::rgb(0, 0, 0);
    black->alpha = 0.5;  // a quarter in all

    auto clip = newContainer(&rt.stage(), 40, 40);
    clip->x = 120, clip->y = 40;
    auto wide = newRect(clip.get(), 0, 0, 200, 20);
    wide->fill = Color::rgb(0, 0, 255);

    auto hidden = newRect(&rt.stage(), 200, 40, 40, 40);
    hidden->fill = Color::rgb(0, 255, 0);
    hidden->isVisible = false;

    const std::string file = writePicture(app.temporaryDir() + "/half.png", 20, 20, 0xffc000ff);
    auto plain = rt.newImage(&rt.stage(), file, 40, 40);
    ASSERT_NE(plain, nullptr);
    plain->x = 60, plain->y = 120;
    auto mirrored = rt.newImage(&rt.stage(), file, 40, 40);
    mirrored->x = 160, mirrored->y = 120;
    mirrored->xScale = -1;
    auto tinted = rt.newImage(&rt.stage(), file, 40, 40);
    tinted->x = 260, tinted->y = 120;
    tinted->tint = Color::rgb(0, 255, 255);

    const RgbImage img = app.screenshot();
    const Rgb quarter = pixel(img, 80, 80);
    EXPECT_NEAR(quarter.r, 191, 2);
    EXPECT_EQ(pixel(img, 240, 80), (Rgb{0, 0, 255}));           // inside the container
    EXPECT_EQ(pixel(img, 240 - 60, 80), (Rgb{255, 255, 255}));  // the rest of the wide rect is clipped
    EXPECT_EQ(pixel(img, 400, 80), (Rgb{255, 255, 255}));       // invisible draws nothing
    EXPECT_EQ(pixel(img, 100, 240), (Rgb{0, 0, 0}));            // left half dark
    EXPECT_EQ(pixel(img, 140, 240), (Rgb{255, 192, 0}));
    EXPECT_EQ(pixel(img, 300, 240), (Rgb{255, 192, 0}));  // mirrored: dark half on the right
    EXPECT_EQ(pixel(img, 340, 240), (Rgb{0, 0, 0}));
    EXPECT_EQ(pixel(img, 540, 240), (Rgb{0, 192, 0}));  // tint multiplies
}

TEST(Render, AMissingPictureIsReportedAndAReplacedOneIsReloaded) {
    testkit::TestApp app;
    auto& rt = app.runtime();
    const std::string file = app.documentsDir() + "/later.png";
    EXPECT_EQ(rt.newImage(&rt.stage(), file), nullptr);
    EXPECT_EQ(rt.newImage(&rt.stage(), app.documentsDir() + "/../documents/none.jpg"), nullptr);
    writePicture(file, 8, 8, 0xff0000ff);  // a download brings it later
    auto img = rt.newImage(&rt.stage(), file, 20, 20);
    ASSERT_NE(img, nullptr);
    img->x = 10, img->y = 10;
    EXPECT_EQ(pixel(app.screenshot(), 30, 10), (Rgb{255, 0, 0}));
    std::filesystem::remove(file);
    writePicture(file, 16, 8, 0x00ff00ff);  // replaced on disk with other contents and size
    auto again = rt.newImage(&rt.stage(), file, 20, 20);
    ASSERT_NE(again, nullptr);
    again->x = 50, again->y = 10;
    const RgbImage shot = app.screenshot();
    EXPECT_EQ(pixel(shot, 110, 10), (Rgb{0, 255, 0}));
}

TEST(Render, MaskedScrollViewHidesWhereTheMaskIsBlack) {
    testkit::TestApp app;
    auto& rt = app.runtime();
    // Mask: white top half, black bottom half.
    SDL_Surface* m = SDL_CreateRGBSurfaceWithFormat(0, 10, 10, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(m, nullptr, SDL_MapRGBA(m->format, 255, 255, 255, 255));
    SDL_Rect bottom{0, 5, 10, 5};
    SDL_FillRect(m, &bottom, SDL_MapRGBA(m->format, 0, 0, 0, 255));
    const std::string mask = app.temporaryDir() + "/mask.png";
    IMG_SavePNG(m, mask.c_str());
    SDL_FreeSurface(m);
    ScrollViewOptions o;
    o.left = 0, o.top = 0, o.width = 100, o.height = 100;
    o.maskFile = mask;
    auto view = newScrollView(rt, &rt.stage(), o);
    auto fill = newRect(nullptr, 50, 50, 100, 100);
    fill->fill = Color::rgb(255, 128, 0);
    view->insert(fill);
    const RgbImage img = app.screenshot();
    EXPECT_EQ(pixel(img, 100, 40), (Rgb{255, 128, 0}));
    EXPECT_EQ(pixel(img, 100, 160), (Rgb{0, 0, 0}));
}

TEST(Render, ShippedPicturesAreSizedFromTheirHeaderAndDecodedWhenDrawn) {
    testkit::TempDir resources("resources");
    std::filesystem::create_directories(resources.file("assets"));
    writePicture(resources.file("assets/pic.png"), 30, 20, 0x00ff00ff);
    std::ofstream(resources.file("assets/fake.png")) << "<html>not found</html>";
    testkit::TestApp app("iphone5", resources.path());
    auto& rt = app.runtime();
    EXPECT_EQ(rt.newImage(&rt.stage(), "fake.png"), nullptr);
    EXPECT_EQ(rt.newImage(&rt.stage(), "missing.png"), nullptr);
    auto img = rt.newImage(&rt.stage(), "pic.png");
    ASSERT_NE(img, nullptr);
    EXPECT_DOUBLE_EQ(img->width, 30);
    EXPECT_DOUBLE_EQ(img->height, 20);
    EXPECT_TRUE(rt.images().hasPending());  // nothing decoded before the first frame
    img->x = 15, img->y = 10;

    // A renderer that frees the pixels once its texture exists (the window's) ...
    {
        const SoftwareTarget target(640, 1136);
        Renderer::Options o;
        o.releaseDecodedPictures = true;
        Renderer window(target.sdl, o);
        window.draw(rt, Viewport{0, 0, 640, 1136});
        window.draw(rt, Viewport{0, 0, 640, 1136});
        EXPECT_EQ(window.stats().imageTextures, 1u);
    }
    // ... leaves the picture available to any other: it is decoded again.
    EXPECT_EQ(pixel(app.screenshot(), 45, 20), (Rgb{0, 255, 0}));
}

// A screen about to slide in is decoded on the work threads while frames are drawn; what is
// on the target (above a full-screen background too) is decoded before it is drawn.
TEST(Render, PicturesOffTheTargetAreDecodedBesideTheFrameAndDrawnWhenTheyComeOn) {
    testkit::TempDir resources("resources");
    std::filesystem::create_directories(resources.file("assets"));
    writePicture(resources.file("assets/bg.png"), 320, 568, 0x202020ff);
    writePicture(resources.file("assets/on.png"), 30, 20, 0x00ff00ff);
    writePicture(resources.file("assets/off.png"), 30, 20, 0x0000ffff);
    testkit::TestApp app("iphone5", resources.path());
    auto& rt = app.runtime();
    auto bg = rt.newImage(&rt.stage(), "bg.png");
    auto on = rt.newImage(&rt.stage(), "on.png");
    auto off = rt.newImage(&rt.stage(), "off.png");
    ASSERT_TRUE(bg && on && off);
    bg->x = 160, bg->y = 284;
    on->x = 100, on->y = 100;
    off->x = -100, off->y = 100;
    const SoftwareTarget target(640, 1136);
    Renderer::Options o;
    o.partialRedraw = true;
    Renderer window(target.sdl, o);
    const Viewport vp{0, 0, 640, 1136};
    window.draw(rt, vp);
    EXPECT_FALSE(rt.images().isPending(on->path));
    EXPECT_TRUE(rt.images().isPending(off->path));  // not decoded by the frame itself
    auto at = [&](int x, int y) {
        Uint8 r = 0, g = 0, b = 0;
        SDL_RenderFlush(target.sdl);
        SDL_GetRGB(static_cast<const Uint32*>(target.surface->pixels)[y * (target.surface->pitch / 4) + x],
                   target.surface->format, &r, &g, &b);
        return Rgb{r, g, b};
    };
    EXPECT_EQ(at(220, 200), (Rgb{0, 255, 0}));
    off->x = 200;
    window.draw(rt, vp);
    EXPECT_FALSE(rt.images().isPending(off->path));
    EXPECT_EQ(at(420, 200), (Rgb{0, 0, 255}));
}

// A window's renderer repaints only what changed; after any sequence of changes its frame
// must be the one a full repaint gives.
TEST(Render, RepaintingWhatChangedGivesTheFullFrame) {
    testkit::TestApp app("iphone5", testkit::fixtureResources());
    auto& rt = app.runtime();
    buildTestScene(rt, app.temporaryDir());
    std::vector<DisplayObject*> shapes, texts, images, groups;
    walk(rt.stage(), [&](DisplayObject& o, int) {
        switch (o.kind()) {
            case DisplayObject::Kind::Text:
                texts.push_back(&o);
                break;
            case DisplayObject::Kind::Image:
                images.push_back(&o);
                break;
            case DisplayObject::Kind::Group:
            case DisplayObject::Kind::Container:
            case DisplayObject::Kind::ScrollView:
                if (&o != &rt.stage()) groups.push_back(&o);
                break;
            default:
                shapes.push_back(&o);
                break;
        }
    });
    ASSERT_FALSE(shapes.empty() || texts.empty() || images.empty() || groups.empty());
    const Viewport vp{0, 0, 640, 1136};
    const SoftwareTarget partTarget(640, 1136), fullTarget(640, 1136);
    {
        Renderer::Options o;
        o.partialRedraw = true;
        Renderer part(partTarget.sdl, o), full(fullTarget.sdl);
        auto same = [&] { return drawBoth(rt, vp, part, partTarget, full, fullTarget); };
        EXPECT_EQ(same(), 0);
        struct Step {
            const char* what;
            std::function<void()> change;
        };
        auto circle = newCircle(&rt.stage(), 100, 100, 6);
        const Step steps[] = {
            {"nothing", [] {}},
            {"a shape moves", [&] { shapes[0]->x += 7; }},
            {"a shape changes colour", [&] { static_cast<Shape*>(shapes[1])->fill = Color::rgb(1, 2, 3); }},
            {"a text changes", [&] { static_cast<Text*>(texts[0])->setText("Changed æøå"); }},
            {"a picture turns", [&] { images[0]->rotation += 30; }},
            {"a group fades", [&] { groups[0]->alpha = 0.3; }},
            {"a small circle blinks", [&] { circle->alpha = 0.5; }},
            {"and moves", [&] { circle->x = 300, circle->y = 500; }},
            {"a shape goes to the front", [&] { shapes[0]->toFront(); }},
            {"a picture is removed", [&] { images.back()->removeSelf(); }},
            {"a group hides", [&] { groups.back()->isVisible = false; }},
            {"the circle goes", [&] { circle->removeSelf(); }},
        };
        for (const auto& step : steps) {
            SCOPED_TRACE(step.what);
            step.change();
            EXPECT_EQ(same(), 0);
        }

        // Only the changed area is painted: a mark elsewhere survives until the frame is
        // invalidated.
        SDL_Rect mark{600, 1100, 10, 10};
        SDL_SetClipRect(partTarget.surface, nullptr);  // the renderer leaves its last clip on the surface
        SDL_FillRect(partTarget.surface, &mark, 0xff123456);
        auto dot = newCircle(&rt.stage(), 20, 20, 4);
        part.draw(rt, vp);
        SDL_RenderFlush(partTarget.sdl);
        EXPECT_EQ(static_cast<const Uint32*>(
                      partTarget.surface->pixels)[1105 * (partTarget.surface->pitch / 4) + 605],
                  0xff123456u);
        part.invalidate();
        EXPECT_EQ(same(), 0);
    }
}

// The launch picture is decoded ahead, while the window opens; what is drawn must still be the
// file's pixels as they are when it is opened, whichever way it is decoded then.
TEST(Render, APicturePrefetchedAheadGivesTheFilesPixels) {
    testkit::TestApp app;
    const std::string dir = app.temporaryDir();
    const std::string a = writePicture(dir + "/a.png", 8, 6, 0x336699ff);
    const std::string b = writePicture(dir + "/b.png", 8, 6, 0xcc3311ff);
    auto right = [](SDL_Surface* s) {
        Uint8 r = 0, g = 0, bl = 0;
        SDL_LockSurface(s);
        const auto* row = static_cast<const Uint32*>(s->pixels);
        SDL_GetRGB(row[s->w - 1], s->format, &r, &g, &bl);
        SDL_UnlockSurface(s);
        return (Uint32{r} << 16) | (Uint32{g} << 8) | bl;
    };
    ImageCache cache;
    cache.prefetch(a);
    cache.prefetch(b);
    cache.prefetch(dir + "/none.png");
    // Opened lazily, as shipped pictures are, and decoded with the renderer's batch.
    ASSERT_TRUE(cache.open(a, true).has_value());
    EXPECT_TRUE(cache.isPending(a));
    cache.decodePending();
    SDL_Surface* sa = cache.peek(a);
    ASSERT_NE(sa, nullptr);
    EXPECT_EQ(right(sa), 0x336699u);
    // Replaced on disk after the prefetch: the new file counts.
    writePicture(b, 10, 6, 0x11aa22ff);
    SDL_Surface* sb = cache.get(b);
    ASSERT_NE(sb, nullptr);
    EXPECT_EQ(sb->w, 10);
    EXPECT_EQ(right(sb), 0x11aa22u);
    EXPECT_EQ(cache.get(dir + "/none.png"), nullptr);
}

// A scaled window scales only the parts that changed: any part scaled alone must give the
// pixels a scale of the whole frame gives, whichever way the sizes go.
TEST(Render, ScalingPartsOfAFrameGivesTheWholeFramesPixels) {
    struct Case {
        int sw, sh, ow, oh;
    };
    for (const Case c : {Case{640, 1136, 519, 922}, Case{64, 48, 29, 31}, Case{30, 20, 77, 45},
                         Case{5, 5, 5, 5}, Case{1, 3, 4, 2}}) {
        SCOPED_TRACE(std::to_string(c.sw) + "x" + std::to_string(c.sh) + " to " + std::to_string(c.ow) + "x" +
                     std::to_string(c.oh));
        std::vector<std::uint32_t> src(static_cast<std::size_t>(c.sw * c.sh));
        std::uint32_t seed = 12345;
        for (auto& p : src) p = seed = seed * 1664525u + 1013904223u;
        const Resampler scaler(c.sw, c.sh, c.ow, c.oh);
        std::vector<std::uint32_t> whole(static_cast<std::size_t>(c.ow * c.oh)), parts(whole.size(), 0);
        scaler.scale(src.data(), c.sw, SDL_Rect{0, 0, c.sw, c.sh}, whole.data(), c.ow,
                     SDL_Rect{0, 0, c.ow, c.oh});
        // Each pixel is the plain bilinear blend, channel by channel: centres lined up, weights
        // in whole 1/256 steps, each of the three blends rounded to the nearest.
        auto tap = [](int i, int from, int to, int& at, int& next, int& w) {
            const long long s = std::max(0LL, ((2LL * i + 1) * from * 256 - 256LL * to) / (2LL * to));
            at = static_cast<int>(s >> 8), w = static_cast<int>(s & 255);
            if (at >= from - 1) at = from - 1, w = 0;
            next = std::min(at + 1, from - 1);
        };
        auto blend = [](std::uint32_t a, std::uint32_t b, int w) {
            std::uint32_t o = 0;
            for (int sh = 0; sh < 32; sh += 8)
                o |= ((((a >> sh) & 255u) * (256 - w) + ((b >> sh) & 255u) * w + 128) >> 8) << sh;
            return o;
        };
        int wrong = 0;
        for (int y = 0; y < c.oh; ++y) {
            int y0, y1, wy;
            tap(y, c.sh, c.oh, y0, y1, wy);
            for (int x = 0; x < c.ow; ++x) {
                int x0, x1, wx;
                tap(x, c.sw, c.ow, x0, x1, wx);
                auto at = [&](int xx, int yy) { return src[static_cast<std::size_t>(yy * c.sw + xx)]; };
                const std::uint32_t want =
                    blend(blend(at(x0, y0), at(x1, y0), wx), blend(at(x0, y1), at(x1, y1), wx), wy);
                wrong += whole[static_cast<std::size_t>(y * c.ow + x)] != want;
            }
        }
        EXPECT_EQ(wrong, 0);
        // The two halves (rows scaled across, kept; then down, a part at a time) give the same.
        std::vector<std::uint32_t> rows(static_cast<std::size_t>(c.ow * c.sh)),
            row(static_cast<std::size_t>(c.ow));
        for (int y = 0; y < c.sh; ++y)
            scaler.acrossRow(src.data() + static_cast<std::ptrdiff_t>(y) * c.sw,
                             rows.data() + static_cast<std::ptrdiff_t>(y) * c.ow);
        int halvesWrong = 0;
        for (int y = 0; y < c.oh; ++y) {
            const int x0 = (y * 7) % c.ow, n = c.ow - x0;
            scaler.downRow(rows.data(), c.ow, y, x0, n, row.data());
            for (int x = 0; x < n; ++x)
                halvesWrong +=
                    row[static_cast<std::size_t>(x)] != whole[static_cast<std::size_t>(y * c.ow + x0 + x)];
        }
        EXPECT_EQ(halvesWrong, 0);
        // Where the source is one colour, so is the output (weights add up to one).
        std::vector<std::uint32_t> flat(src.size(), 0xff336699u), flatOut(whole.size());
        scaler.scale(flat.data(), c.sw, SDL_Rect{0, 0, c.sw, c.sh}, flatOut.data(), c.ow,
                     SDL_Rect{0, 0, c.ow, c.oh});
        EXPECT_TRUE(
            std::all_of(flatOut.begin(), flatOut.end(), [](std::uint32_t p) { return p == 0xff336699u; }));
        // Changed source areas, each re-scaled from only the source pixels it says it needs,
        // must agree exactly with the whole output; the whole source reaches all of it.
        for (int step = 0; step < 60; ++step) {
            seed = seed * 1664525u + 1013904223u;
            const int x = static_cast<int>(seed % static_cast<std::uint32_t>(c.sw));
            const int y = static_cast<int>((seed >> 12) % static_cast<std::uint32_t>(c.sh));
            const SDL_Rect changed{x, y, std::min(c.sw - x, 1 + static_cast<int>(seed >> 26) % 9),
                                   std::min(c.sh - y, 1 + static_cast<int>(seed >> 20) % 7)};
            const SDL_Rect out = scaler.reach(changed);
            const SDL_Rect need = scaler.needs(out);
            ASSERT_GT(out.w, 0);
            std::vector<std::uint32_t> part;
            for (int yy = need.y; yy < need.y + need.h; ++yy)
                for (int xx = need.x; xx < need.x + need.w; ++xx)
                    part.push_back(src[static_cast<std::size_t>(yy * c.sw + xx)]);
            scaler.scale(part.data(), need.w, need, parts.data(), c.ow, out);
        }
        const SDL_Rect rest = scaler.reach(SDL_Rect{0, 0, c.sw, c.sh});
        EXPECT_EQ(rest.w, c.ow);
        EXPECT_EQ(rest.h, c.oh);
        int differ = 0;
        for (std::size_t i = 0; i < whole.size(); ++i) differ += parts[i] != 0 && parts[i] != whole[i];
        EXPECT_EQ(differ, 0);
        // And a changed pixel changes only output pixels inside its reach.
        std::vector<std::uint32_t> touched = src, again(whole.size());
        const SDL_Rect dot{c.sw / 2, c.sh / 3, 1, 1};
        touched[static_cast<std::size_t>(dot.y * c.sw + dot.x)] ^= 0x00ffffffu;
        scaler.scale(touched.data(), c.sw, SDL_Rect{0, 0, c.sw, c.sh}, again.data(), c.ow,
                     SDL_Rect{0, 0, c.ow, c.oh});
        const SDL_Rect reach = scaler.reach(dot);
        for (int yy = 0; yy < c.oh; ++yy)
            for (int xx = 0; xx < c.ow; ++xx) {
                const SDL_Point p{xx, yy};
                if (!SDL_PointInRect(&p, &reach))
                    differ += again[static_cast<std::size_t>(yy * c.ow + xx)] !=
                              whole[static_cast<std::size_t>(yy * c.ow + xx)];
            }
        EXPECT_EQ(differ, 0);
    }
}

// Pictures scaled once and then copied must give the very pixels of SDL's scaled copy at each
// draw, into a target with alpha and into one without (a window's), while the scene moves.
TEST(Render, PicturesScaledOnceGiveTheSamePixelsAsScalingAtEachDraw) {
    testkit::TestApp app("ipad-retina", testkit::fixtureResources());
    auto& rt = app.runtime();
    buildTestScene(rt, app.temporaryDir());
    // An opaque picture (kept without alpha) scaled up, as it is, faded and tinted.
    const std::string solid = writePicture(app.temporaryDir() + "/solid.png", 50, 30, 0x30a060ff);
    for (int i = 0; i < 3; ++i) {
        auto img = rt.newImage(&rt.stage(), solid, 90, 54);
        ASSERT_TRUE(img);
        img->x = 60 + 100 * i, img->y = 420;
        if (i == 1) img->alpha = 0.6;
        if (i == 2) img->tint = Color::rgb(255, 120, 60);
    }
    const int w = 1536, h = 2048;
    for (const Uint32 format : {Uint32{SDL_PIXELFORMAT_ARGB8888}, Uint32{SDL_PIXELFORMAT_RGB888}}) {
        SCOPED_TRACE(SDL_GetPixelFormatName(format));
        const SoftwareTarget onceTarget(w, h, format), eachTarget(w, h, format);
        {
            Renderer::Options o;
            o.targetFormat = format;
            Renderer once(onceTarget.sdl, o);
            o.scalePicturesOnce = false;
            Renderer each(eachTarget.sdl, o);
            for (int step = 0; step < 4; ++step) {
                SCOPED_TRACE(step);
                // Drawn twice at a size before it is kept; then the scene shifts off the edge.
                for (int k = 0; k < 3; ++k) {
                    once.draw(rt, Viewport{0, 0, w, h});
                    each.draw(rt, Viewport{0, 0, w, h});
                }
                SDL_RenderFlush(onceTarget.sdl);
                SDL_RenderFlush(eachTarget.sdl);
                EXPECT_EQ(rowsThatDiffer(onceTarget.surface, eachTarget.surface), 0);
                rt.stage().x -= 37.3;
                rt.stage().y += 11.1;
            }
            rt.stage().x = rt.stage().y = 0;
        }
    }
}

// A launch picture covers the screen and then fades: what it hides is made ready while it
// covers (decoded, textured, scaled) without drawing anything, and the fade then
// shows the same pixels as a renderer that made nothing ready.
TEST(Render, WhatALaunchPictureHidesIsMadeReadyUnderItAndFadesInUnchanged) {
    testkit::TestApp app("ipad-retina", testkit::fixtureResources());
    auto& rt = app.runtime();
    buildTestScene(rt, app.temporaryDir());
    // Big enough that the window's renderer keeps only its copy over the whole screen.
    const std::string cover = writePicture(app.temporaryDir() + "/cover.png", 640, 960, 0x2050a0ff);
    auto launch = rt.newImage(&rt.stage(), cover, Runtime::kContentWidth, Runtime::kContentHeight);
    ASSERT_TRUE(launch);
    launch->x = Runtime::kContentWidth / 2, launch->y = Runtime::kContentHeight / 2;
    launch->revealsBelow = true;
    const int w = 1536, h = 2048;
    const Viewport vp{0, 0, w, h};
    const SoftwareTarget readyTarget(w, h), plainTarget(w, h);
    {
        Renderer::Options o;
        o.partialRedraw = true;
        o.releaseDecodedPictures = true;  // as the window's
        Renderer ready(readyTarget.sdl, o), plain(plainTarget.sdl);
        auto same = [&] { return drawBoth(rt, vp, ready, readyTarget, plain, plainTarget); };
        EXPECT_EQ(same(), 0);
        const std::size_t covered = ready.stats().imageTextures;
        // Until it is all made (a call has about a second here).
        int calls = 0;
        while (ready.prepare(rt, vp, 1000) && calls < 200) {
            ++calls;
            SDL_Delay(5);
        }
        EXPECT_LT(calls, 200);
        EXPECT_GT(ready.stats().imageTextures, covered);
        EXPECT_FALSE(ready.prepare(rt, vp, 1000));
        // Nothing drawn meanwhile, and the texts were made too.
        SDL_RenderFlush(readyTarget.sdl);
        EXPECT_EQ(rowsThatDiffer(readyTarget.surface, plainTarget.surface), 0);
        EXPECT_GT(ready.stats().textTextures, 0u);
        for (const double alpha : {0.99, 0.6, 0.2, 0.0}) {
            SCOPED_TRACE(alpha);
            launch->alpha = alpha;
            EXPECT_EQ(same(), 0);
        }
        // Drawn at another size, and turned, the picture is made again from its file.
        launch->alpha = 0.5;
        launch->xScale = 0.5;
        EXPECT_EQ(same(), 0);
        EXPECT_EQ(same(), 0);
        launch->rotation = 10;
        EXPECT_EQ(same(), 0);
        launch->xScale = 1, launch->rotation = 0;
        // Without a cover that is about to fade, nothing is made ready.
        launch->alpha = 1;
        launch->revealsBelow = false;
        EXPECT_FALSE(ready.prepare(rt, vp, 1000));
    }
}

// A window keeps an opaque picture magnified over the whole screen only as its rows scaled
// across. Unfaded or fading, it stays close to SDL's scaled copy, and a part repainted alone
// meets the rest exactly.
TEST(Render, ABigMagnifiedPictureDrawnFromItsRowsStaysCloseAndSeamless) {
    testkit::TestApp app("ipad-retina", testkit::fixtureResources());
    auto& rt = app.runtime();
    const std::string path = app.temporaryDir() + "/sky.png";
    SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, 64, 96, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < pic->h; ++y)
        for (int x = 0; x < pic->w; ++x)
            static_cast<Uint32*>(pic->pixels)[y * pic->pitch / 4 + x] =
                SDL_MapRGBA(pic->format, static_cast<Uint8>(x * 4), static_cast<Uint8>(y * 2),
                            static_cast<Uint8>(255 - x * 2), 255);
    ASSERT_EQ(IMG_SavePNG(pic, path.c_str()), 0);
    SDL_FreeSurface(pic);
    auto sky = rt.newImage(&rt.stage(), path, Runtime::kContentWidth, Runtime::kContentHeight);
    ASSERT_TRUE(sky);
    sky->x = Runtime::kContentWidth / 2, sky->y = Runtime::kContentHeight / 2;
    auto dot = newRect(&rt.stage(), 40, 40, 20, 20);
    dot->fill = Color::rgb(250, 20, 20);
    const int w = 1536, h = 2048;
    const Viewport vp{0, 0, w, h};
    for (const Uint32 format : {Uint32{SDL_PIXELFORMAT_ARGB8888}, Uint32{SDL_PIXELFORMAT_RGB888}}) {
        SCOPED_TRACE(SDL_GetPixelFormatName(format));
        const SoftwareTarget rowsTarget(w, h, format), exactTarget(w, h, format), wholeTarget(w, h, format);
        Renderer::Options o;
        o.targetFormat = format;
        o.surface = exactTarget.surface;
        Renderer exact(exactTarget.sdl, o);
        o.rowsForBigCopies = true;
        o.releaseDecodedPictures = true;
        o.surface = wholeTarget.surface;
        Renderer whole(wholeTarget.sdl, o);
        o.partialRedraw = true;
        o.surface = rowsTarget.surface;
        Renderer rows(rowsTarget.sdl, o);
        auto largestStep = [&] {
            int most = 0;
            for (int i = 0; i < w * h; ++i) {
                const Uint32 a = static_cast<const Uint32*>(rowsTarget.surface->pixels)[i];
                const Uint32 b = static_cast<const Uint32*>(exactTarget.surface->pixels)[i];
                most = std::max(most, channelStep(a, b));
            }
            return most;
        };
        for (const double alpha : {1.0, 0.5}) {
            SCOPED_TRACE(alpha);
            sky->alpha = alpha;
            for (int move = 0; move < 3; ++move) {
                dot->x += 37;
                drawBoth(rt, vp, rows, rowsTarget, exact, exactTarget);
                EXPECT_LE(largestStep(), 3);
                whole.draw(rt, vp);
                SDL_RenderFlush(wholeTarget.sdl);
                EXPECT_EQ(rowsThatDiffer(rowsTarget.surface, wholeTarget.surface), 0);
            }
        }
    }
}

// The renderer's own loops for the hot cases must give SDL's pixels exactly, on either kind
// of frame, for every colour, fade and overlap the test scene and a few veils over it have.
TEST(Render, OwnLoopsGiveTheSamePixelsAsSDL) {
    testkit::TestApp app("iphone5", testkit::fixtureResources());
    auto& rt = app.runtime();
    buildTestScene(rt, app.temporaryDir());
    for (int i = 0; i < 6; ++i) {
        auto veil = newRect(&rt.stage(), 40 + 45 * i, 60 + 80 * i, 200, 150);
        veil->fill = Color::rgb(255 - 40 * i, 30 * i, 128);
        veil->alpha = 0.1 + 0.17 * i;
    }
    const int w = 640, h = 1136;
    for (const Uint32 format : {Uint32{SDL_PIXELFORMAT_ARGB8888}, Uint32{SDL_PIXELFORMAT_RGB888}}) {
        SCOPED_TRACE(SDL_GetPixelFormatName(format));
        const SoftwareTarget ownTarget(w, h, format), sdlTarget(w, h, format);
        {
            Renderer::Options o;
            o.targetFormat = format;
            o.surface = ownTarget.surface;
            Renderer own(ownTarget.sdl, o);
            o.surface = sdlTarget.surface;
            o.ownLoops = false;
            Renderer plain(sdlTarget.sdl, o);
            for (int step = 0; step < 3; ++step) {
                SCOPED_TRACE(step);
                // A size drawn the first time is stretched for that draw, then kept.
                for (int k = 0; k < 3; ++k) {
                    SCOPED_TRACE(k);
                    EXPECT_EQ(drawBoth(rt, Viewport{0, 0, w, h}, own, ownTarget, plain, sdlTarget), 0);
                }
                for (const auto& c : rt.stage().children()) c->alpha *= 0.7;
                rt.stage().x -= 13.3;
            }
            rt.stage().x = 0;
        }
    }
}

// The blends skip what a wholly clear run keeps and copy what a wholly solid one gives: rows of
// clear, solid and part alphas, their runs starting at every offset, with tails, into both
// formats, with and without modulation, give each pixel SDL's own formula.
TEST(Render, BlendingRunsOfClearAndSolidPixelsGivesEachPixelsFormula) {
    const std::vector<int> pattern = {0,   0, 0, 0, 0,   0,   0, 0, 255, 255, 255, 255, 255, 255, 255, 255,
                                      0,   0, 0, 0, 0,   0,   0, 1, 255, 255, 255, 254, 255, 255, 255, 255,
                                      128, 0, 0, 0, 0,   0,   0, 0, 0,   0,   0,   0,   0,   0,   0,   0,
                                      255, 0, 7, 0, 255, 255, 0, 0, 255, 255, 255, 255, 255, 255, 255};
    const int w = static_cast<int>(pattern.size()), h = 3;
    std::vector<std::uint32_t> src;
    std::uint32_t seed = 99;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            src.push_back(static_cast<std::uint32_t>(pattern[static_cast<std::size_t>((x + 5 * y) % w)])
                              << 24 |
                          (next() & 0xffffffu));
    auto plain = [](std::uint32_t s, std::uint32_t d) {
        const std::uint32_t a = s >> 24;
        if (a == 0 || a == 255) return a ? s : d;
        std::uint32_t o = 0;
        for (int sh = 0; sh < 32; sh += 8) {
            const std::uint32_t sc = sh == 24 ? 255 : (s >> sh) & 255;
            o |= (sc * a / 256 + ((d >> sh) & 255) * (255 - a) / 256) << sh;
        }
        return o;
    };
    auto modulated = [](std::uint32_t s, std::uint32_t d, SDL_Color m, bool alpha) {
        const std::uint32_t a = (s >> 24) * m.a / 255;
        const std::uint32_t mods[3] = {m.b, m.g, m.r};
        std::uint32_t o = alpha ? (a + (d >> 24) * (255 - a) / 255) << 24 : 0;
        for (int c = 0; c < 3; ++c)
            o |= (((s >> 8 * c) & 255) * mods[c] / 255 * a / 255 + ((d >> 8 * c) & 255) * (255 - a) / 255)
                 << 8 * c;
        return o;
    };
    const int tw = w + 20, th = h + 2;
    for (const bool alpha : {true, false})
        for (const SDL_Color mod : {SDL_Color{255, 255, 255, 255}, SDL_Color{200, 90, 255, 255},
                                    SDL_Color{255, 255, 255, 77}, SDL_Color{10, 255, 30, 0}})
            for (int skip = 0; skip < 9; ++skip) {
                SCOPED_TRACE(std::string(alpha ? "ARGB8888" : "RGB888") + " mod " + std::to_string(mod.r) +
                             "," + std::to_string(mod.g) + "," + std::to_string(mod.b) + "," +
                             std::to_string(mod.a) + " from column " + std::to_string(skip));
                std::vector<std::uint32_t> target(static_cast<std::size_t>(tw * th));
                for (auto& p : target) p = next();
                const std::vector<std::uint32_t> before = target;
                // The clip starts the rows `skip` pixels in, so runs start at every offset.
                const int x0 = 7, y0 = 1;
                blit::copy(blit::Target{target.data(), tw, tw, th, alpha}, x0, y0,
                           blit::Source{src.data(), w, w, h}, SDL_Rect{x0 + skip, 0, tw, th}, mod, true);
                const bool isPlain = mod.r == 255 && mod.g == 255 && mod.b == 255 && mod.a == 255;
                int wrong = 0;
                for (int y = 0; y < th; ++y)
                    for (int x = 0; x < tw; ++x) {
                        const std::size_t i = static_cast<std::size_t>(y * tw + x);
                        std::uint32_t want = before[i];
                        const bool inside = x >= x0 + skip && x < x0 + w && y >= y0 && y < y0 + h;
                        if (inside) {
                            const std::uint32_t s = src[static_cast<std::size_t>((y - y0) * w + (x - x0))];
                            want = isPlain ? plain(s, want) : modulated(s, want, mod, alpha);
                        }
                        wrong += target[i] != want;
                    }
                EXPECT_EQ(wrong, 0);
            }
}

// While the scene scales and slides, its texts and pictures are drawn from pixels at hand; the
// draw after it holds still must give the very pixels of a renderer that draws all exactly, and
// owe nothing more.
TEST(Render, WhatMovesIsDrawnRoughlyAndExactlyOnceItHoldsStill) {
    testkit::TestApp app("ipad-retina", testkit::fixtureResources());
    auto& rt = app.runtime();
    buildTestScene(rt, app.temporaryDir());
    const int w = 1536, h = 2048;
    const Viewport vp{0, 0, w, h};
    for (const Uint32 format : {Uint32{SDL_PIXELFORMAT_ARGB8888}, Uint32{SDL_PIXELFORMAT_RGB888}}) {
        SCOPED_TRACE(SDL_GetPixelFormatName(format));
        const SoftwareTarget roughTarget(w, h, format), exactTarget(w, h, format);
        {
            Renderer::Options o;
            o.targetFormat = format;
            o.partialRedraw = true;
            o.surface = exactTarget.surface;
            Renderer exact(exactTarget.sdl, o);
            o.surface = roughTarget.surface;
            o.roughInMotion = true;
            Renderer rough(roughTarget.sdl, o);
            auto draw = [&] { drawBoth(rt, vp, rough, roughTarget, exact, exactTarget); };
            // Pixels far apart in the two frames: nothing is misplaced, only a little off.
            auto far = [&] {
                int n = 0;
                for (int i = 0; i < w * h; ++i) {
                    const Uint32 a = static_cast<const Uint32*>(roughTarget.surface->pixels)[i];
                    const Uint32 b = static_cast<const Uint32*>(exactTarget.surface->pixels)[i];
                    n += channelStep(a, b) > 96;
                }
                return n;
            };
            struct Motion {
                const char* what;
                double scaleStep, xStep;
            };
            draw();  // at rest: nothing to go by yet
            EXPECT_FALSE(rough.owesDraw());
            for (const Motion& m :
                 {Motion{"a pop", 0.09, 0.0}, Motion{"a slide", 0.0, -23.7}, Motion{"both", -0.05, 31.3}}) {
                SCOPED_TRACE(m.what);
                for (int f = 0; f < 5; ++f) {
                    rt.stage().xScale = rt.stage().yScale = rt.stage().xScale + m.scaleStep;
                    rt.stage().x += m.xStep;
                    draw();
                    EXPECT_TRUE(rough.owesDraw());
                }
                EXPECT_LT(far(), w * h / 100);
                draw();
                EXPECT_FALSE(rough.owesDraw());
                EXPECT_EQ(rowsThatDiffer(roughTarget.surface, exactTarget.surface), 0);
            }
            rt.stage().xScale = rt.stage().yScale = 1;
            rt.stage().x = 0;
        }
    }
}

TEST(Render, AFontSizeClosedToMakeRoomRendersTheSameWhenOpenedAgain) {
    Fonts fonts(testkit::fixtureResources());
    auto glyphs = [&](int px) {
        TTF_Font* f = fonts.get("system", px);
        EXPECT_TRUE(f);
        SDL_Surface* s = f ? TTF_RenderUTF8_Blended(f, "Gåde 42", SDL_Color{255, 255, 255, 255}) : nullptr;
        std::string bytes;
        if (s) {
            for (int y = 0; y < s->h; ++y)
                bytes.append(static_cast<const char*>(s->pixels) + y * s->pitch,
                             static_cast<std::size_t>(s->w) * 4);
            SDL_FreeSurface(s);
        }
        return bytes;
    };
    const std::string first = glyphs(31);
    const Point measured = fonts.measure("system", 15.5, "Gåde 42");
    ASSERT_FALSE(first.empty());
    for (int px = 40; px < 40 + 2 * static_cast<int>(Fonts::kOpenFonts); ++px)
        EXPECT_FALSE(glyphs(px).empty());
    EXPECT_EQ(glyphs(31), first);
    const Point again = fonts.measure("system", 15.5, "Gåde 42");
    EXPECT_EQ(again.x, measured.x);
    EXPECT_EQ(again.y, measured.y);
}
