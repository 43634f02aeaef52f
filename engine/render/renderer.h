#pragma once

#include <SDL.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/display/geometry.h"
#include "engine/render/blit.h"
#include "engine/render/resample.h"

namespace engine {

class Runtime;
class ScrollView;

// Where the 320 x 568 content area lands on the target, in target pixels; the content is
// stretched over it ("zoomStretch").
struct Viewport {
    int x = 0, y = 0, width = 0, height = 0;
};

// Draws a runtime's display tree with an SDL renderer: shapes as triangles (with a half-pixel
// soft edge where they are not axis-aligned), pictures as textured quads (tint as colour mod,
// rotation and mirroring from the transform), texts rendered at their on-screen pixel size,
// containers clipping, scroll views optionally masked, alpha multiplied down the tree.
// Textures belong to the SDL renderer given here, so each SDL renderer has its own Renderer.
class Renderer {
  public:
    struct Options {
        // Frees a picture's decoded pixels once its texture is made (the window's renderer:
        // the pixels would otherwise be held twice for the whole run).
        bool releaseDecodedPictures = false;
        // Textures of pictures not drawn lately are dropped once they take more than this.
        std::size_t pictureTextureBudget = 24u << 20;
        // The target keeps its pixels between draws (a window's frame): a draw repaints only
        // where what is shown changed since the last one.
        bool partialRedraw = false;
        // The pixel format of the window or surface drawn into (a target texture tells its own):
        // pictures drawn scaled are kept scaled in it (software renderer only).
        Uint32 targetFormat = SDL_PIXELFORMAT_ARGB8888;
        // Pictures drawn at another size than their own are scaled once for that size and
        // then copied (the same pixels as SDL's scaled copy at each draw, much quicker).
        bool scalePicturesOnce = true;
        // The surface a software renderer made with SDL_CreateSoftwareRenderer draws into (a
        // window's renderer finds its window's): translucent fills are done there by the
        // renderer's own loops (engine/render/blit.*), the same pixels much quicker, as are
        // copies of texts, shapes and pictures (and their scaled copies) drawn one to one.
        SDL_Surface* surface = nullptr;
        bool ownLoops = true;
        // A text or picture whose place or size on the target changed since the last frame (a
        // slide, a scale animation) is drawn from pixels at hand, nearly right, instead of
        // being rasterised or scaled anew; once it holds still it is drawn exactly again, in a
        // draw owesDraw() asks for.
        bool roughInMotion = false;
        // An opaque picture magnified over the whole target (a background, a launch picture)
        // keeps only its rows scaled across, and each draw interpolates them down (the own
        // scaler's pixels, within a step of SDL's): 5.6 MB less than a copy on a 1536 x 2048
        // screen, for about the time of copying it.
        bool rowsForBigCopies = false;
    };
    explicit Renderer(SDL_Renderer* renderer) : Renderer(renderer, Options{}) {}
    Renderer(SDL_Renderer* renderer, Options options);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Clears the whole target to black and draws the stage over `viewport`.
    void draw(Runtime& runtime, const Viewport& viewport);
    // While an opaque picture that is about to fade (Image::revealsBelow) covers the target:
    // makes ready, for about `budgetMs`, what the next draws will need once it fades: the
    // pictures under it decoded, their textures and copies at their on-screen size, the
    // texts', and the cover's own copy. Nothing is drawn. True when work is left.
    bool prepare(Runtime& runtime, const Viewport& viewport, double budgetMs);

    struct Stats {
        std::size_t imageTextures = 0, textTextures = 0, shapeTextures = 0;
        std::uint64_t frames = 0;
    };
    Stats stats() const;
    void clearCaches();
    // The target lost its pixels (exposed, resized): the next draw repaints all of it.
    void invalidate() { shown_.clear(); }
    // Where the last draw painted (target pixels); nullptr when it painted everything.
    const std::vector<SDL_Rect>* painted() const { return paintedAll_ ? nullptr : &painted_; }
    // The last draw left something drawn roughly: one more draw makes it exact.
    bool owesDraw() const { return !rough_.empty(); }

  private:
    struct TextTexture {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        std::uint64_t lastUsed = 0;
        std::size_t bytes = 0;
    };
    struct ShapeSprite {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        std::uint64_t lastUsed = 0;
    };
    using ShapeKey = std::tuple<int, int, int, int, int, std::uint32_t, std::uint32_t>;
    struct Clip {
        bool on = false;
        SDL_Rect rect{0, 0, 0, 0};
    };

    // One leaf drawn in the last frame: what it looked like (a hash over everything that
    // changes its pixels) and the target pixels it may touch.
    struct Shown {
        const DisplayObject* obj = nullptr;
        std::uint64_t look = 0;
        SDL_Rect rect{0, 0, 0, 0};
    };
    void noteShown(const DisplayObject& obj, const Affine& parent, double alpha, const SDL_Rect& clip,
                   std::uint64_t clipLook, std::vector<Shown>& out);
    // The areas to repaint against the last frame, merged into a few; false: repaint it all.
    bool damage(const std::vector<Shown>& now, std::vector<SDL_Rect>& rects) const;
    // Sets up a pass over `vp` (target size and format, clip); the content's transform.
    Affine begin(Runtime& runtime, const Viewport& vp, SDL_Rect& view);
    bool revealing() const;  // this frame's cover is one about to fade
    bool prepareMore();      // prepare() still has time; stops its walk when not
    void decodeVisiblePictures(Runtime& runtime, const Affine& base);
    // The last node drawn that is an unfaded opaque picture covering the whole clip area:
    // everything drawn before it is hidden, so it is neither decoded nor drawn.
    const DisplayObject* findCover(const DisplayObject& obj, const Affine& parent, double alpha);
    void drawNode(const DisplayObject& obj, const Affine& parent, double alpha);
    void drawChildren(const Group& group, const Affine& m, double alpha);
    void drawClipped(const Group& group, const Affine& m, double alpha);
    void drawMasked(const ScrollView& view, const Affine& m, double alpha, const SDL_Rect& area,
                    const SDL_Rect& full);
    void drawShape(const DisplayObject& obj, const Affine& m, double alpha);
    void drawImage(const Image& img, const Affine& m, double alpha);
    void drawText(const Text& text, const Affine& m, double alpha);

    // Convex outlines in target pixels, with a soft edge half a pixel either side.
    void fillPolygon(const std::vector<Point>& pts, SDL_Color c);
    void fillRing(const std::vector<Point>& outer, const std::vector<Point>& inner, SDL_Color c);
    void fillQuadRect(Point a, Point b, SDL_Color c);  // axis-aligned, corners a (min) and b (max)
    // `opaque`: every pixel of the texture is opaque, so an unfaded copy needs no blending.
    void texturedQuad(SDL_Texture* tex, const Point corners[4], SDL_Color c, bool opaque = false);
    void flush(SDL_Texture* tex = nullptr);
    void flushSolid(SDL_Color c);
    void applyClip();
    bool visibleOnTarget(const Affine& m, const Rect& local) const;

    struct ImageTexture {
        SDL_Texture* texture = nullptr;
        bool opaque = false;
        // Let go for its copy over the whole target (keepOnlyCopy): made again if that goes.
        bool dropped = false;
        int width = 0, height = 0;
        std::size_t bytes = 0;
        std::uint64_t lastUsed = 0;
    };
    ImageTexture imageTexture(const std::string& path, bool flipX, bool flipY);
    // The picture already scaled to w x h target pixels, made the way SDL's own scaled copy
    // makes it at each draw; nullptr where that is not possible.
    SDL_Texture* scaledPicture(const std::tuple<std::string, bool, bool>& key, SDL_Texture* tex, int w,
                               int h);
    // A big picture whose copy covers the whole target is drawn only from it (the window's
    // renderer): its own texture goes, so the picture is not held twice.
    void keepOnlyCopy(const std::tuple<std::string, bool, bool>& key, int w, int h);
    // The scaled copy of `tex` (a picture, or a text's glyphs) to draw over `corners` instead
    // of it, where that gives the same pixels; nullptr: draw `tex` itself.
    SDL_Texture* scaledFor(const std::tuple<std::string, bool, bool>& key, SDL_Texture* tex,
                           const Point corners[4]);
    TextTexture* textTexture(const std::string& font, int pixelSize, const std::string& text);
    SDL_Texture* maskScratch(int w, int h, bool target);
    // A texture of `s`'s pixels; one the own loops can read (ARGB8888, streaming) where they
    // may be used.
    SDL_Texture* makeTexture(SDL_Surface* s);
    // The pixels of a texture made so; ARGB8888 only unless `anyFormat` takes the format.
    bool sourceOf(SDL_Texture* tex, blit::Source& out, Uint32* anyFormat = nullptr);
    // `src` scaled to w x h by SDL's bilinear stretch, into a texture the own loops can read.
    SDL_Texture* stretched(const blit::Source& src, Uint32 srcFormat, int w, int h);
    // A blended picture or text scaled to a size not kept (yet), drawn by the own loops from a
    // scratch stretch; false: SDL draws it.
    bool drawStretched(SDL_Texture* tex, const Point corners[4], SDL_Color c);
    // A copy already scaled to within a pixel of w x h (a kept one, else one made now, when
    // `keep`), for a node moving on the target; nullptr: none.
    SDL_Texture* nearScaled(const std::tuple<std::string, bool, bool>& key, SDL_Texture* tex, int w, int h,
                            bool keep);
    // The rowsForBigCopies draw (or, preparing, its rows made); false: not such a picture.
    bool drawFromRows(const std::tuple<std::string, bool, bool>& key, const ImageTexture& tex,
                      const Point corners[4], SDL_Color c);
    // `tex` at its own size from the corner of `dst` (a near copy: a pixel off is not stretched).
    void drawAtOwnSize(SDL_Texture* tex, const SDL_Rect& dst, SDL_Color c, bool opaque);
    // `tex` stretched over the aligned `corners` and blended, from a stretch this frame already
    // made where there is one; false: SDL draws it.
    bool stretchNow(SDL_Texture* tex, const Point corners[4], SDL_Color c);
    // The same for a node in motion, by the own scaler and only where it shows: near SDL's
    // pixels, much quicker.
    bool roughStretch(const std::string& id, SDL_Texture* tex, const Point corners[4], SDL_Color c);
    struct Motion {
        Rect was{}, now{};
        std::uint64_t frame = 0;
        bool moved = false, scaled = false;
        bool first = false;  // no earlier draw of it known
    };
    // How `obj`, over `area` on the target now, moved since it was last drawn.
    const Motion& motionOf(const DisplayObject& obj, const Rect& area);
    // A node seen for the first time that SDL would scale as it draws (one partly outside the
    // target or its clip: a slide brings it in) is drawn roughly; false: it is not.
    bool roughFirst(const DisplayObject& obj, const std::string& id, SDL_Texture* tex, const Point corners[4],
                    SDL_Color c);
    bool roughText(const Text& text, const Affine& m, double onScreen, SDL_Color c);
    bool roughImage(const Image& img, const std::tuple<std::string, bool, bool>& key, SDL_Texture* tex,
                    const Point corners[4], SDL_Color c, bool opaque);
    ShapeSprite* shapeSprite(double w, double h, double radius, double stroke, SDL_Color fill,
                             SDL_Color strokeColor, double sx, double sy);
    void evict();
    // Gives the heap's free pages back once evict() let go of a screen's worth of pixels.
    void releaseFreedPixels(std::size_t heldBefore);

    SDL_Renderer* sdl_;
    Options options_;
    std::size_t pictureBytes_ = 0;
    Runtime* runtime_ = nullptr;
    Clip clip_;
    SDL_Rect bounds_{0, 0, 0, 0};  // the current target's size
    std::vector<SDL_Vertex> verts_;
    std::vector<int> indices_;

    std::map<std::tuple<std::string, bool, bool>, ImageTexture> images_;
    struct ScaledPicture {
        SDL_Texture* texture = nullptr;
        std::size_t bytes = 0;
        std::uint64_t lastUsed = 0;
    };
    std::map<std::tuple<std::string, bool, bool, int, int, Uint32>, ScaledPicture> scaled_;
    std::map<std::tuple<std::string, bool, bool, int, int, Uint32>, std::uint64_t>
        scaledSeen_;  // sizes drawn once, when
    struct ScaledRows {
        Resampler scaler;
        std::unique_ptr<std::uint32_t[]> rows;  // source rows at the output width, alpha 255
        std::size_t bytes = 0;
        std::uint64_t lastUsed = 0;
    };
    std::map<std::tuple<std::string, bool, bool, int, int, Uint32>, ScaledRows> scaledRows_;
    std::vector<std::uint32_t> rowScratch_;
    std::size_t scaledBytes_ = 0;  // scaled_ and scaledRows_
    bool software_ = false;
    Uint32 format_ = 0;               // the current target's pixel format
    SDL_Rect frameClip_{0, 0, 0, 0};  // the clip without the repainted area's
    double contentScale_ = 1;         // device pixels per content point
    std::uint64_t imagesGeneration_ = 0;
    std::map<std::tuple<std::string, int, std::string>, TextTexture> texts_;
    std::map<std::tuple<int, int, bool>, SDL_Texture*> scratch_;
    std::map<ShapeKey, ShapeSprite> shapes_;
    std::size_t textBytes_ = 0;
    const DisplayObject* cover_ = nullptr;  // this frame's cover; nodes before it are skipped
    // prepare()'s walk: textures and copies are made, nothing is drawn; it stops after the
    // cover, or when its time is up (`prepareLeft_`: work was left).
    bool preparing_ = false, prepareStop_ = false, prepareLeft_ = false, prepareCoverOnly_ = false;
    std::chrono::steady_clock::time_point prepareUntil_;
    bool hidden_ = false;              // walking nodes that lie under the cover
    std::vector<std::string> inTree_;  // pictures any node of the tree shows, sorted
    std::uint64_t frame_ = 0;
    std::vector<Shown> shown_;            // the last frame's leaves (partial redraw)
    SDL_Texture* shownTarget_ = nullptr;  // and where, at what size, over which viewport
    SDL_Rect shownBounds_{0, 0, 0, 0}, shownViewport_{0, 0, 0, 0};
    std::vector<SDL_Rect> painted_;
    bool paintedAll_ = true;
    blit::Target direct_;  // the target's pixels, while drawing where the own loops may
    bool directOk_ = false;
    bool stretchNow_ = false;  // scaledFor gave nothing only because that size is not kept
    std::unique_ptr<std::uint32_t[]> stretchScratch_;
    std::size_t stretchScratchSize_ = 0;
    struct Stretch {
        SDL_Texture* from = nullptr;
        std::string id;  // a rough one's picture or glyphs, which outlive a texture's address
        int w = 0, h = 0;
        SDL_Rect made{0, 0, 0, 0};  // the part of the w x h stretch made
        bool rough = false;
        std::uint64_t used = 0;
        std::unique_ptr<std::uint32_t[]> pixels;
    };
    // Lets go of the stretches drawn longest ago until `bytes` more fit the budget.
    void makeRoom(std::size_t bytes);
    // `s` made over `part` too, from the source it was made from.
    static void widen(Stretch& s, const blit::Source& src, const SDL_Rect& part);
    // The stretch of `tex` to w x h whose part `part` this frame made already.
    const Stretch* madeStretch(SDL_Texture* tex, int w, int h, const SDL_Rect& part, bool rough) const;
    // This frame's, for a text drawn again (its shadow), and rough ones drawn in the last frame.
    std::vector<Stretch> stretches_;
    std::size_t stretchBytes_ = 0;
    std::unordered_map<const DisplayObject*, Motion> motion_;
    std::unordered_set<const DisplayObject*> rough_, roughBefore_;  // drawn roughly now, last frame
};

}  // namespace engine
