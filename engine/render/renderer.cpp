#include "engine/render/renderer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <numbers>
#include <unordered_map>

#include "engine/display/fonts.h"
#include "engine/display/images.h"
#include "engine/display/scroll_view.h"
#include "engine/display/ttf_library.h"
#include "engine/render/resample.h"
#include "engine/runtime.h"
#include "engine/system/heap.h"

namespace engine {

namespace {

constexpr std::size_t kMaxTextTextures = 512;
constexpr std::size_t kTextTexturesAfterEviction = 384;
// Texts are bounded by their pixels too: on a big screen a few hundred texts are many MB.
// The bound is a third of the target's pixels, within these.
constexpr std::size_t kMinTextBytes = 1u << 20;
constexpr std::size_t kMaxTextBytes = 2u << 20;
// A picture no node shows any more gives its texture back at once when it is this big
// (the launch image after its fade); smaller ones wait for the budget.
constexpr std::size_t kBigPictureBytes = 1u << 20;
constexpr int kMaxTextPixels = 512;
// Pictures kept at their on-screen size: dropped after this many frames unused, and bounded.
// Texts not shown for as long go too (a scale animation leaves one at every size it passed).
constexpr std::uint64_t kScaledPictureFrames = 60;
constexpr std::size_t kScaledPictureBytes = 16u << 20;
// Texts' glyphs kept at their on-screen size (a pulsing headline leaves one per size) are
// bounded as the texts are.
std::size_t textBudget(const SDL_Rect& target) {
    const std::size_t screen =
        static_cast<std::size_t>(std::max(0, target.w)) * static_cast<std::size_t>(std::max(0, target.h)) * 4;
    return std::clamp(screen / 3, kMinTextBytes, kMaxTextBytes);
}

// A node drawn within this many frames is known where it was.
constexpr std::uint64_t kMotionFrames = 600;
// Stretches made in a frame kept for the rest of it (a shadowed text draws its glyphs twice).
constexpr std::size_t kFrameStretchBytes = 2u << 20;

// A text in a scale animation is rasterised at sizes 2^(k/4) (the next one up), not anew at
// each frame's size.
int ladderPixels(double onScreen) {
    const double k = std::ceil(4 * std::log2(std::max(1.0, onScreen)) - 1e-9);
    return std::clamp(static_cast<int>(std::lround(std::exp2(k / 4))), 1, kMaxTextPixels);
}

// Names a text's glyphs (among pictures' paths) in the caches of scaled copies.
std::string textId(const std::string& font, int px, const std::string& text) {
    return "\x01" + font + "\x01" + std::to_string(px) + "\x01" + text;
}

std::string stretchId(const std::tuple<std::string, bool, bool>& key) {
    return std::get<0>(key) + (std::get<1>(key) ? "\x02x" : "") + (std::get<2>(key) ? "\x02y" : "");
}

bool alignedCorners(const Point corners[4]) {
    return corners[0].y == corners[1].y && corners[1].x == corners[2].x && corners[2].y == corners[3].y &&
           corners[3].x == corners[0].x && corners[0].x < corners[1].x && corners[0].y < corners[3].y;
}

std::uint8_t channel(double v) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

SDL_Color shade(Color c, Color tint, double alpha) {
    return SDL_Color{channel(c.r * tint.r / 255.0), channel(c.g * tint.g / 255.0),
                     channel(c.b * tint.b / 255.0), channel(c.a * (tint.a / 255.0) * alpha)};
}

bool axisAligned(const Affine& m) {
    return std::abs(m.b) < 1e-9 && std::abs(m.c) < 1e-9;
}

SDL_Rect roundRect(const Rect& r) {
    const int x0 = static_cast<int>(std::lround(r.xMin)), y0 = static_cast<int>(std::lround(r.yMin));
    const int x1 = static_cast<int>(std::lround(r.xMax)), y1 = static_cast<int>(std::lround(r.yMax));
    return SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect out{0, 0, 0, 0};
    if (!SDL_IntersectRect(&a, &b, &out)) return SDL_Rect{0, 0, 0, 0};
    return out;
}

std::vector<Point> transformAll(const Affine& m, const std::vector<Point>& pts) {
    std::vector<Point> out;
    out.reserve(pts.size());
    for (const auto& p : pts) out.push_back(m.apply(p));
    return out;
}

std::vector<Point> rectPoints(double w, double h) {
    return {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
}

// Outward offset of each corner of a convex polygon for a move of one pixel along the edges'
// normals (a mitre, capped so sharp corners do not spike).
std::vector<Point> mitres(const std::vector<Point>& p) {
    const std::size_t n = p.size();
    double area = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Point& a = p[i];
        const Point& b = p[(i + 1) % n];
        area += a.x * b.y - b.x * a.y;
    }
    const double orient = area >= 0 ? 1 : -1;
    std::vector<Point> normals(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Point& a = p[i];
        const Point& b = p[(i + 1) % n];
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double len = std::hypot(dx, dy);
        normals[i] = len > 1e-9 ? Point{orient * dy / len, -orient * dx / len} : Point{0, 0};
    }
    std::vector<Point> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Skip zero-length edges (rounded corners of radius 0 repeat points).
        std::size_t prev = (i + n - 1) % n;
        for (std::size_t k = 0; k < n && normals[prev].x == 0 && normals[prev].y == 0; ++k)
            prev = (prev + n - 1) % n;
        std::size_t next = i;
        for (std::size_t k = 0; k < n && normals[next].x == 0 && normals[next].y == 0; ++k)
            next = (next + 1) % n;
        const Point n1 = normals[prev], n2 = normals[next];
        Point m{n1.x + n2.x, n1.y + n2.y};
        const double len = std::hypot(m.x, m.y);
        if (len < 1e-9) {
            out[i] = n1;
            continue;
        }
        m = {m.x / len, m.y / len};
        const double cosHalf = std::max(0.5, m.x * n1.x + m.y * n1.y);
        out[i] = {m.x / cosHalf, m.y / cosHalf};
    }
    return out;
}

Point offset(Point p, Point dir, double d) {
    return {p.x + dir.x * d, p.y + dir.y * d};
}

// The software rasteriser walks each triangle's bounding box, so long sides are split and
// polygons are cut into a strip of flat triangles from the top down, never into a fan.
constexpr double kMaxEdgePixels = 24;

std::vector<Point> subdivide(const std::vector<Point>& pts) {
    std::vector<Point> out;
    out.reserve(pts.size());
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const Point& a = pts[i];
        const Point& b = pts[(i + 1) % pts.size()];
        const int parts =
            std::max(1, static_cast<int>(std::ceil(std::hypot(b.x - a.x, b.y - a.y) / kMaxEdgePixels)));
        for (int k = 0; k < parts; ++k) {
            const double t = static_cast<double>(k) / parts;
            out.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
        }
    }
    return out;
}

// Corner order for a triangle strip over a convex polygon: the topmost corner, then
// alternately one step along each side.
std::vector<int> zigzag(const std::vector<Point>& pts) {
    const int n = static_cast<int>(pts.size());
    int top = 0;
    for (int i = 1; i < n; ++i)
        if (pts[static_cast<std::size_t>(i)].y < pts[static_cast<std::size_t>(top)].y) top = i;
    std::vector<int> order;
    order.reserve(static_cast<std::size_t>(n));
    order.push_back(top);
    for (int k = 1; static_cast<int>(order.size()) < n; ++k) {
        order.push_back((top + k) % n);
        if (static_cast<int>(order.size()) < n) order.push_back((top - k + n) % n);
    }
    return order;
}

// Hashing of what a node looks like, for finding what changed between two frames.
std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h * 0x100000001b3ull;
}
std::uint64_t mix(std::uint64_t h, double v) {
    return mix(h, std::bit_cast<std::uint64_t>(v));
}
std::uint64_t mix(std::uint64_t h, const std::string& s) {
    return mix(h, static_cast<std::uint64_t>(std::hash<std::string>{}(s)));
}
std::uint64_t mix(std::uint64_t h, Color c) {
    return mix(h, static_cast<std::uint64_t>(c.r) << 24 | static_cast<std::uint64_t>(c.g) << 16 |
                      static_cast<std::uint64_t>(c.b) << 8 | static_cast<std::uint64_t>(c.a));
}
std::uint64_t mix(std::uint64_t h, const SDL_Rect& r) {
    return mix(
        mix(h, static_cast<std::uint64_t>(static_cast<std::uint32_t>(r.x)) << 32 |
                   static_cast<std::uint32_t>(r.y)),
        static_cast<std::uint64_t>(static_cast<std::uint32_t>(r.w)) << 32 | static_cast<std::uint32_t>(r.h));
}

long long area(const SDL_Rect& r) {
    return static_cast<long long>(r.w) * r.h;
}

SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect out;
    SDL_UnionRect(&a, &b, &out);
    return out;
}

// Drops the entries of `cache` that `wanted` picks and that were not drawn in `frame`, least
// lately drawn first, until `enough`; `release` takes an entry's bytes off the books.
template <typename Cache, typename Wanted, typename Enough, typename Release>
void dropLeastRecent(Cache& cache, std::uint64_t frame, Wanted wanted, Enough enough, Release release) {
    std::vector<std::pair<std::uint64_t, typename Cache::iterator>> old;
    for (auto it = cache.begin(); it != cache.end(); ++it)
        if (it->second.lastUsed < frame && wanted(*it)) old.emplace_back(it->second.lastUsed, it);
    std::sort(old.begin(), old.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& entry : old) {
        if (enough()) break;
        auto it = entry.second;
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        release(it->second);
        cache.erase(it);
    }
}

}  // namespace

Renderer::Renderer(SDL_Renderer* renderer, Options options) : sdl_(renderer), options_(options) {
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

Renderer::~Renderer() {
    clearCaches();
}

void Renderer::clearCaches() {
    for (auto& [k, t] : images_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    images_.clear();
    pictureBytes_ = 0;
    for (auto& [k, t] : scaled_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    scaled_.clear();
    scaledRows_.clear();
    scaledSeen_.clear();
    scaledBytes_ = 0;
    for (auto& [k, t] : texts_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    texts_.clear();
    textBytes_ = 0;
    for (auto& [k, t] : scratch_)
        if (t) SDL_DestroyTexture(t);
    scratch_.clear();
    for (auto& [k, t] : shapes_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    shapes_.clear();
    stretches_.clear();
    stretchBytes_ = 0;
}

Renderer::Stats Renderer::stats() const {
    return Stats{images_.size(), texts_.size(), shapes_.size(), frame_};
}

void Renderer::draw(Runtime& runtime, const Viewport& vp) {
    runtime_ = &runtime;
    ++frame_;
    roughBefore_.swap(rough_);
    rough_.clear();
    if (runtime.images().generation() != imagesGeneration_) {
        for (auto& [k, t] : images_)
            if (t.texture) SDL_DestroyTexture(t.texture);
        images_.clear();
        pictureBytes_ = 0;
        for (auto& [k, t] : scaled_)
            if (t.texture) SDL_DestroyTexture(t.texture);
        scaled_.clear();
        scaledRows_.clear();
        scaledBytes_ = 0;
        stretches_.clear();
        stretchBytes_ = 0;
        imagesGeneration_ = runtime.images().generation();
    }
    SDL_Rect view;
    const Affine base = begin(runtime, vp, view);
    SDL_Texture* target = SDL_GetRenderTarget(sdl_);
    cover_ = findCover(runtime.stage(), base, 1.0);
    decodeVisiblePictures(runtime, base);

    std::vector<SDL_Rect> areas;
    bool whole = true;
    if (options_.partialRedraw) {
        std::vector<Shown> now;
        hidden_ = cover_ != nullptr;
        noteShown(runtime.stage(), base, 1.0, view, 0, now);
        hidden_ = false;
        const bool sameTarget = target == shownTarget_ && SDL_RectEquals(&bounds_, &shownBounds_) &&
                                SDL_RectEquals(&view, &shownViewport_);
        whole = !sameTarget || !damage(now, areas);
        shown_ = std::move(now);
        shownTarget_ = target;
        shownBounds_ = bounds_;
        shownViewport_ = view;
    }
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
    // Under a cover nothing needs clearing: it paints every pixel of the area.
    const bool covered = cover_ != nullptr && SDL_RectEquals(&view, &bounds_);
    if (whole) {
        if (!covered) SDL_RenderClear(sdl_);
        areas.assign(1, view);
    }
    painted_ = areas;
    paintedAll_ = whole;
    for (const SDL_Rect& area : areas) {
        clip_ = Clip{true, area};
        applyClip();
        if (!whole && !covered) {
            // Black again for each area: the last one's drawing left its own colour set.
            SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
            SDL_RenderFillRect(sdl_, &area);
        }
        SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);  // untextured triangles blend with it
        hidden_ = cover_ != nullptr;
        drawNode(runtime.stage(), base, 1.0);
        flush();
    }
    hidden_ = false;
    SDL_RenderSetClipRect(sdl_, nullptr);
    clip_ = Clip{};
    directOk_ = false;
    // Exact stretches serve this frame only; rough ones stay while drawn.
    std::erase_if(stretches_, [this](const Stretch& e) {
        const bool gone = !e.rough || e.used != frame_;
        if (gone) stretchBytes_ -= static_cast<std::size_t>(e.w) * static_cast<std::size_t>(e.h) * 4;
        return gone;
    });
    // Nodes not drawn for a while are forgotten (their memory may hold another one by now).
    std::erase_if(motion_, [this](const auto& e) { return e.second.frame + kMotionFrames < frame_; });
    // What a launch picture hides was made ready for its fade: kept until then.
    if (!revealing()) evict();
    cover_ = nullptr;
    runtime_ = nullptr;
}

Affine Renderer::begin(Runtime& runtime, const Viewport& vp, SDL_Rect& view) {
    runtime_ = &runtime;
    int w = 0, h = 0;
    SDL_Texture* target = SDL_GetRenderTarget(sdl_);
    format_ = options_.targetFormat;
    if (target)
        SDL_QueryTexture(target, &format_, nullptr, &w, &h);
    else
        SDL_GetRendererOutputSize(sdl_, &w, &h);
    bounds_ = SDL_Rect{0, 0, w, h};
    directOk_ = false;
    if (options_.ownLoops && software_ && !target) {
        SDL_Surface* surface = options_.surface;
        if (!surface)
            if (SDL_Window* window = SDL_RenderGetWindow(sdl_)) surface = SDL_GetWindowSurface(window);
        directOk_ = surface && surface->w == w && surface->h == h && blit::targetOf(surface, direct_);
    }
    // Nothing of the content spills into the bars around a letterboxed viewport.
    view = intersect(SDL_Rect{vp.x, vp.y, vp.width, vp.height}, bounds_);
    clip_ = Clip{true, view};
    const Affine base{vp.width / Runtime::kContentWidth,
                      0,
                      0,
                      vp.height / Runtime::kContentHeight,
                      static_cast<double>(vp.x),
                      static_cast<double>(vp.y)};
    frameClip_ = view;
    contentScale_ = vp.height / Runtime::kContentHeight;
    return base;
}

bool Renderer::revealing() const {
    return cover_ && cover_->kind() == DisplayObject::Kind::Image &&
           static_cast<const Image*>(cover_)->revealsBelow;
}

bool Renderer::prepareMore() {
    if (!prepareStop_ && std::chrono::steady_clock::now() < prepareUntil_) return true;
    prepareLeft_ = prepareLeft_ || !prepareStop_;
    prepareStop_ = true;
    return false;
}

bool Renderer::prepare(Runtime& runtime, const Viewport& vp, double budgetMs) {
    SDL_Rect view;
    const Affine base = begin(runtime, vp, view);
    cover_ = findCover(runtime.stage(), base, 1.0);
    bool left = false;
    if (revealing()) {
        preparing_ = true;
        prepareStop_ = prepareLeft_ = false;
        prepareUntil_ = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double, std::milli>(budgetMs));
        // The cover's own copy first: the fade's first frame draws nothing bigger.
        for (const bool coverOnly : {true, false}) {
            prepareCoverOnly_ = coverOnly;
            prepareStop_ = false;
            drawNode(runtime.stage(), base, 1.0);
        }
        preparing_ = false;
        left = prepareLeft_;
    }
    cover_ = nullptr;
    clip_ = Clip{};
    directOk_ = false;
    SDL_RenderSetClipRect(sdl_, nullptr);
    runtime_ = nullptr;
    return left;
}

void Renderer::noteShown(const DisplayObject& obj, const Affine& parent, double alpha, const SDL_Rect& clip,
                         std::uint64_t clipLook, std::vector<Shown>& out) {
    // The same walk as drawNode, noting each leaf instead of drawing it.
    if (&obj == cover_) hidden_ = false;
    if (!obj.isVisible || obj.alpha <= 0) return;
    if (hidden_ && obj.kind() != DisplayObject::Kind::Group) return;
    const double a = alpha * obj.alpha;
    if (a < 1.0 / 512) return;
    const Affine m = parent * obj.localTransform();
    const auto kind = obj.kind();
    if (kind == DisplayObject::Kind::Group || kind == DisplayObject::Kind::Container ||
        kind == DisplayObject::Kind::ScrollView) {
        SDL_Rect inner = clip;
        std::uint64_t look = clipLook;
        if (kind != DisplayObject::Kind::Group) {
            inner = intersect(roundRect(m.apply(obj.localBounds())), clip);
            if (inner.w <= 0 || inner.h <= 0) return;
            look = mix(mix(look, inner), roundRect(m.apply(obj.localBounds())));
            if (kind == DisplayObject::Kind::ScrollView) {
                const auto& mask = static_cast<const ScrollView&>(obj).maskPath();
                look = mix(look, mask);
                look = mix(look, static_cast<std::uint64_t>(!mask.empty() && runtime_->images().peek(mask)));
            }
        }
        for (const auto& c : static_cast<const Group&>(obj).children()) noteShown(*c, m, a, inner, look, out);
        return;
    }
    Rect local = obj.localBounds();
    if (local.empty) return;
    std::uint64_t look = mix(mix(clipLook, static_cast<std::uint64_t>(kind)), a);
    for (double v : {m.a, m.b, m.c, m.d, m.tx, m.ty}) look = mix(look, v);
    look = mix(look, obj.tint);
    double grow = 0;  // local units beyond the bounds that drawing may touch
    switch (kind) {
        case DisplayObject::Kind::Rect:
        case DisplayObject::Kind::RoundedRect:
        case DisplayObject::Kind::Circle: {
            const auto& shape = static_cast<const Shape&>(obj);
            look = mix(mix(mix(look, shape.fill), shape.strokeColor), shape.strokeWidth);
            if (kind == DisplayObject::Kind::Rect) {
                const auto& r = static_cast<const RectShape&>(obj);
                look = mix(mix(look, r.width), r.height);
            } else if (kind == DisplayObject::Kind::RoundedRect) {
                const auto& r = static_cast<const RoundedRectShape&>(obj);
                look = mix(mix(mix(look, r.width), r.height), r.radius);
            } else {
                look = mix(look, static_cast<const CircleShape&>(obj).radius);
            }
            grow = std::max(0.0, shape.strokeWidth) / 2;
            break;
        }
        case DisplayObject::Kind::Image: {
            const auto& img = static_cast<const Image&>(obj);
            look = mix(mix(mix(look, img.path), img.width), img.height);
            // Whether it can be drawn yet (a download may bring the file later); its textures
            // count as used, so the budget does not drop what stays on screen.
            bool textured = false;
            for (auto it = images_.lower_bound(std::make_tuple(img.path, false, false));
                 it != images_.end() && std::get<0>(it->first) == img.path; ++it) {
                it->second.lastUsed = frame_;
                textured = textured || it->second.texture || it->second.dropped;
            }
            // One still to be decoded counts as drawable: it is decoded before it is drawn.
            ImageCache& images = runtime_->images();
            look = mix(look, static_cast<std::uint64_t>(textured || images.isPending(img.path) ||
                                                        images.peek(img.path)));
            break;
        }
        case DisplayObject::Kind::Text: {
            const auto& t = static_cast<const Text&>(obj);
            look = mix(mix(mix(mix(look, t.text()), t.font()), t.size()), t.color);
            const double onScreen = t.size() * std::hypot(m.c, m.d);
            if (onScreen >= 1) {
                const int px = std::min(kMaxTextPixels, static_cast<int>(std::lround(onScreen)));
                if (auto it = texts_.find(std::make_tuple(t.font(), px, t.text())); it != texts_.end())
                    it->second.lastUsed = frame_;
            }
            // The glyphs' texture may reach past the measured box (overhangs, line height).
            grow = t.size() / 2;
            break;
        }
        default:
            break;
    }
    local.xMin -= grow;
    local.yMin -= grow;
    local.xMax += grow;
    local.yMax += grow;
    SDL_Rect r = roundRect(m.apply(local));
    // Soft edges and rounding reach a pixel or two further.
    r = intersect(SDL_Rect{r.x - 2, r.y - 2, r.w + 4, r.h + 4}, clip);
    if (r.w <= 0 || r.h <= 0) return;
    out.push_back(Shown{&obj, look, r});
}

bool Renderer::damage(const std::vector<Shown>& now, std::vector<SDL_Rect>& rects) const {
    if (shown_.empty()) return false;
    std::unordered_map<const DisplayObject*, std::size_t> before;
    before.reserve(shown_.size());
    for (std::size_t i = 0; i < shown_.size(); ++i) before.emplace(shown_[i].obj, i);
    std::vector<char> kept(shown_.size(), 0);
    std::size_t lastKept = 0;
    bool first = true;
    for (const auto& s : now) {
        auto it = before.find(s.obj);
        // What was drawn roughly is drawn again, exactly, though it did not change.
        if (it != before.end() && shown_[it->second].look == s.look &&
            SDL_RectEquals(&shown_[it->second].rect, &s.rect) && !roughBefore_.contains(s.obj)) {
            // Unchanged leaves must keep their order, or what overlaps them would be wrong.
            if (!first && it->second < lastKept) return false;
            lastKept = it->second;
            first = false;
            kept[it->second] = 1;
        } else {
            rects.push_back(s.rect);
        }
    }
    for (std::size_t i = 0; i < shown_.size(); ++i)
        if (!kept[i]) rects.push_back(shown_[i].rect);
    if (rects.size() > 256) return false;
    // Merge into a few areas: overlapping ones first, then the pair that grows least. Each
    // area joins the merged ones, taking in every one it overlaps until it overlaps none, so
    // no two of them overlap afterwards (a whole screen moving is hundreds of areas).
    const auto together = [](const SDL_Rect& a, const SDL_Rect& b) {
        return SDL_HasIntersection(&a, &b) || area(unite(a, b)) <= area(a) + area(b);
    };
    std::vector<SDL_Rect> merged;
    merged.reserve(rects.size());
    for (SDL_Rect r : rects) {
        for (bool grown = true; grown;) {
            grown = false;
            for (std::size_t k = 0; k < merged.size();)
                if (together(merged[k], r)) {
                    r = unite(merged[k], r);
                    merged[k] = merged.back();
                    merged.pop_back();
                    grown = true;
                } else {
                    ++k;
                }
        }
        merged.push_back(r);
    }
    rects.swap(merged);
    // Further merges only add area: if these already cover most of the screen, that is that.
    const auto mostly = [this](const std::vector<SDL_Rect>& areas) {
        long long total = 0;
        for (const auto& r : areas) total += area(r);
        return total * 2 > area(shownViewport_);
    };
    if (mostly(rects)) return false;
    auto merge = [&](std::size_t i, std::size_t j) {
        rects[i] = unite(rects[i], rects[j]);
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
    };
    constexpr std::size_t kMaxAreas = 24;
    while (rects.size() > kMaxAreas) {
        std::size_t bi = 0, bj = 1;
        long long best = -1;
        for (std::size_t i = 0; i < rects.size(); ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                const long long grow = area(unite(rects[i], rects[j])) - area(rects[i]) - area(rects[j]);
                if (best < 0 || grow < best) best = grow, bi = i, bj = j;
            }
        merge(bi, bj);
    }
    // Mostly changed: one full repaint is cheaper than several overlapping passes.
    return !mostly(rects);
}

void Renderer::decodeVisiblePictures(Runtime& runtime, const Affine& base) {
    ImageCache& images = runtime.images();
    // Pictures about to be drawn that are not decoded yet are decoded together, in parallel,
    // rather than one by one as the walk meets them; those off the target (a screen sliding
    // in) are decoded on threads of their own while this frame is drawn, and those under the
    // cover wait until they show. The walk also notes every picture the tree holds.
    std::vector<std::string> wanted;
    inTree_.clear();
    bool hidden = cover_ != nullptr;
    std::function<void(const DisplayObject&, const Affine&, bool)> visit =
        [&](const DisplayObject& o, const Affine& parent, bool shown) {
            if (&o == cover_) hidden = false;
            // The cover hides leaves drawn before it, not the groups that hold it and what follows.
            shown = shown && o.isVisible && o.alpha > 0;
            const Affine m = parent * o.localTransform();
            const bool drawn = shown && !hidden;
            if (o.kind() == DisplayObject::Kind::Image) {
                const auto& path = static_cast<const Image&>(o).path;
                inTree_.push_back(path);
                // A picture that already has a texture here needs no pixels (they may be released).
                auto it = images_.lower_bound(std::make_tuple(path, false, false));
                const bool textured = it != images_.end() && std::get<0>(it->first) == path;
                if (drawn && !textured && images.isPending(path)) {
                    if (visibleOnTarget(m, o.localBounds()))
                        wanted.push_back(path);
                    else
                        images.prefetch(path);
                }
            } else if (o.kind() == DisplayObject::Kind::ScrollView) {
                const auto& mask = static_cast<const ScrollView&>(o).maskPath();
                if (drawn && !mask.empty() && images.isPending(mask)) wanted.push_back(mask);
            }
            if (auto* g = dynamic_cast<const Group*>(&o))
                for (const auto& c : g->children()) visit(*c, m, shown);
        };
    visit(runtime.stage(), base, true);
    std::sort(inTree_.begin(), inTree_.end());
    inTree_.erase(std::unique(inTree_.begin(), inTree_.end()), inTree_.end());
    if (!wanted.empty()) images.decodePending(&wanted);
}

const DisplayObject* Renderer::findCover(const DisplayObject& obj, const Affine& parent, double alpha) {
    if (!obj.isVisible || obj.alpha <= 0) return nullptr;
    const double a = alpha * obj.alpha;
    const Affine m = parent * obj.localTransform();
    if (obj.kind() == DisplayObject::Kind::Group) {
        const auto& kids = static_cast<const Group&>(obj).children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            if (const DisplayObject* c = findCover(**it, m, a)) return c;
        return nullptr;
    }
    if (obj.kind() != DisplayObject::Kind::Image || a < 1.0 || !axisAligned(m) || m.a <= 0 || m.d <= 0)
        return nullptr;
    const auto& img = static_cast<const Image&>(obj);
    const SDL_Color c = shade(kWhite, img.tint, a);
    if (c.r != 255 || c.g != 255 || c.b != 255 || c.a != 255) return nullptr;
    const Rect local = img.localBounds();
    const Point p = m.apply(Point{local.xMin, local.yMin}), q = m.apply(Point{local.xMax, local.yMax});
    const SDL_Rect dst = roundRect(Rect{p.x, p.y, q.x, q.y, false});
    const SDL_Rect& area = clip_.on ? clip_.rect : bounds_;
    if (dst.x > area.x || dst.y > area.y || dst.x + dst.w < area.x + area.w ||
        dst.y + dst.h < area.y + area.h)
        return nullptr;
    // Opaque only once its pixels are known; the cover itself is decoded now.
    const ImageTexture tex = imageTexture(img.path, false, false);
    return (tex.texture || tex.dropped) && tex.opaque ? &obj : nullptr;
}

void Renderer::applyClip() {
    if (clip_.on)
        SDL_RenderSetClipRect(sdl_, &clip_.rect);
    else
        SDL_RenderSetClipRect(sdl_, nullptr);
}

bool Renderer::visibleOnTarget(const Affine& m, const Rect& local) const {
    if (local.empty) return false;
    const Rect r = m.apply(local);
    const SDL_Rect& c = clip_.on ? clip_.rect : bounds_;
    return r.xMax >= c.x && r.yMax >= c.y && r.xMin <= c.x + c.w && r.yMin <= c.y + c.h;
}

void Renderer::drawNode(const DisplayObject& obj, const Affine& parent, double alpha) {
    if (preparing_) {
        // Up to the cover itself (an unfaded picture, see findCover).
        if (prepareStop_) return;
        if (&obj == cover_) {
            drawImage(static_cast<const Image&>(obj), parent * obj.localTransform(), alpha * obj.alpha);
            prepareStop_ = true;
            return;
        }
        if (obj.kind() != DisplayObject::Kind::Group &&
            (prepareCoverOnly_ ||
             (obj.kind() != DisplayObject::Kind::Image && obj.kind() != DisplayObject::Kind::Text)))
            return;
    }
    if (&obj == cover_) hidden_ = false;
    if (!obj.isVisible || obj.alpha <= 0) return;
    if (hidden_ && obj.kind() != DisplayObject::Kind::Group) return;
    const double a = alpha * obj.alpha;
    if (a < 1.0 / 512) return;
    const Affine m = parent * obj.localTransform();
    switch (obj.kind()) {
        case DisplayObject::Kind::Group:
            drawChildren(static_cast<const Group&>(obj), m, a);
            break;
        case DisplayObject::Kind::Container:
        case DisplayObject::Kind::ScrollView:
            drawClipped(static_cast<const Group&>(obj), m, a);
            break;
        case DisplayObject::Kind::Rect:
        case DisplayObject::Kind::RoundedRect:
        case DisplayObject::Kind::Circle:
            drawShape(obj, m, a);
            break;
        case DisplayObject::Kind::Image:
            drawImage(static_cast<const Image&>(obj), m, a);
            break;
        case DisplayObject::Kind::Text:
            drawText(static_cast<const Text&>(obj), m, a);
            break;
    }
}

void Renderer::drawChildren(const Group& group, const Affine& m, double alpha) {
    for (const auto& c : group.children()) drawNode(*c, m, alpha);
}

void Renderer::drawClipped(const Group& group, const Affine& m, double alpha) {
    const SDL_Rect full = roundRect(m.apply(group.localBounds()));
    const SDL_Rect area = intersect(full, clip_.on ? clip_.rect : bounds_);
    if (area.w <= 0 || area.h <= 0) return;
    if (group.kind() == DisplayObject::Kind::ScrollView) {
        const auto& view = static_cast<const ScrollView&>(group);
        if (!view.maskPath().empty() && (preparing_ || runtime_->images().peek(view.maskPath()))) {
            if (!preparing_) drawMasked(view, m, alpha, area, full);
            return;
        }
    }
    flush();
    const Clip saved = clip_;
    const SDL_Rect savedFrame = frameClip_;
    clip_ = Clip{true, area};
    frameClip_ = intersect(full, frameClip_);
    applyClip();
    drawChildren(group, m, alpha);
    flush();
    clip_ = saved;
    frameClip_ = savedFrame;
    applyClip();
}

SDL_Texture* Renderer::maskScratch(int w, int h, bool target) {
    auto key = std::make_tuple(w, h, target);
    if (auto it = scratch_.find(key); it != scratch_.end()) return it->second;
    SDL_Texture* t = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888,
                                       target ? SDL_TEXTUREACCESS_TARGET : SDL_TEXTUREACCESS_STREAMING, w, h);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    // Sizes change as views move off the edge; keep only a few.
    if (scratch_.size() > 8) {
        for (auto& [k, old] : scratch_)
            if (old) SDL_DestroyTexture(old);
        scratch_.clear();
    }
    scratch_[key] = t;
    return t;
}

void Renderer::drawMasked(const ScrollView& view, const Affine& m, double alpha, const SDL_Rect& area,
                          const SDL_Rect& full) {
    SDL_Surface* mask = runtime_->images().peek(view.maskPath());
    SDL_Texture* layer = maskScratch(area.w, area.h, true);
    SDL_Texture* out = maskScratch(area.w, area.h, false);
    if (!mask || !layer || !out) return;
    flush();
    // Draw the content alone into a transparent layer, then weigh its alpha by the mask.
    SDL_Texture* previous = SDL_GetRenderTarget(sdl_);
    const Clip savedClip = clip_;
    const SDL_Rect savedBounds = bounds_;
    const SDL_Rect savedFrame = frameClip_;
    const Uint32 savedFormat = format_;
    const bool savedDirect = directOk_;
    if (SDL_SetRenderTarget(sdl_, layer) != 0) return;
    directOk_ = false;
    SDL_QueryTexture(layer, &format_, nullptr, nullptr, nullptr);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 0);
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_RenderClear(sdl_);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    bounds_ = SDL_Rect{0, 0, area.w, area.h};
    clip_ = Clip{true, bounds_};
    frameClip_ = bounds_;
    applyClip();
    const Affine shift{1, 0, 0, 1, static_cast<double>(-area.x), static_cast<double>(-area.y)};
    drawChildren(view, shift * m, alpha);
    flush();
    std::vector<std::uint32_t> px(static_cast<std::size_t>(area.w) * static_cast<std::size_t>(area.h));
    const int read = SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), area.w * 4);
    SDL_SetRenderTarget(sdl_, previous);
    bounds_ = savedBounds;
    clip_ = savedClip;
    frameClip_ = savedFrame;
    format_ = savedFormat;
    directOk_ = savedDirect;
    applyClip();
    if (read != 0) return;

    SDL_LockSurface(mask);
    const auto* mp = static_cast<const std::uint8_t*>(mask->pixels);  // ARGB8888 or RGB888 words
    const bool maskAlpha = SDL_ISPIXELFORMAT_ALPHA(mask->format->format);
    std::vector<int> column(static_cast<std::size_t>(area.w));
    for (int x = 0; x < area.w; ++x)
        column[static_cast<std::size_t>(x)] = std::clamp(
            static_cast<int>((area.x - full.x + x + 0.5) * mask->w / std::max(1, full.w)), 0, mask->w - 1);
    // 255 / a in 16.16 fixed point, to undo the coverage already multiplied into the colour.
    std::uint32_t unmultiply[256];
    unmultiply[0] = 0;
    for (std::uint32_t a = 1; a < 256; ++a) unmultiply[a] = (255u << 16) / a;
    for (int y = 0; y < area.h; ++y) {
        const int my = std::clamp(
            static_cast<int>((area.y - full.y + y + 0.5) * mask->h / std::max(1, full.h)), 0, mask->h - 1);
        const auto* mrow = static_cast<const std::uint32_t*>(static_cast<const void*>(mp + my * mask->pitch));
        std::uint32_t* row = px.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(area.w);
        for (int x = 0; x < area.w; ++x) {
            std::uint32_t& p = row[x];
            const std::uint32_t a = p >> 24;
            if (a == 0) continue;
            const std::uint32_t mq = mrow[column[static_cast<std::size_t>(x)]];
            const std::uint32_t lum =
                (77u * ((mq >> 16) & 0xffu) + 150u * ((mq >> 8) & 0xffu) + 29u * (mq & 0xffu)) >> 8;
            const std::uint32_t weight = maskAlpha ? (lum * (mq >> 24) + 127u) / 255u : lum;
            if (weight == 0) {
                p = 0;
                continue;
            }
            const std::uint32_t k = unmultiply[a];
            const std::uint32_t r = std::min(255u, (((p >> 16) & 0xffu) * k) >> 16);
            const std::uint32_t g = std::min(255u, (((p >> 8) & 0xffu) * k) >> 16);
            const std::uint32_t b = std::min(255u, ((p & 0xffu) * k) >> 16);
            p = (((a * weight + 127u) / 255u) << 24) | (r << 16) | (g << 8) | b;
        }
    }
    SDL_UnlockSurface(mask);
    SDL_UpdateTexture(out, nullptr, px.data(), area.w * 4);
    SDL_RenderCopy(sdl_, out, nullptr, &area);
}

void Renderer::flush(SDL_Texture* tex) {
    if (verts_.empty()) return;
    SDL_RenderGeometry(sdl_, tex, verts_.data(), static_cast<int>(verts_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
    verts_.clear();
    indices_.clear();
}

static SDL_Vertex vertex(Point p, SDL_Color c, float u = 0, float v = 0) {
    return SDL_Vertex{SDL_FPoint{static_cast<float>(p.x), static_cast<float>(p.y)}, c, SDL_FPoint{u, v}};
}

void Renderer::fillQuadRect(Point a, Point b, SDL_Color c) {
    if (c.a == 0 || b.x <= a.x || b.y <= a.y) return;
    flush();
    SDL_SetRenderDrawColor(sdl_, c.r, c.g, c.b, c.a);
    // Edges snap to whole pixels, so rectangles that touch (a stroke's sides) meet exactly.
    const SDL_Rect r = roundRect(Rect{a.x, a.y, b.x, b.y, false});
    if (r.w <= 0 || r.h <= 0) return;
    if (c.a != 255 && directOk_) {
        SDL_RenderFlush(sdl_);  // what SDL has queued goes first
        blit::fillBlend(direct_, r, clip_.on ? clip_.rect : bounds_, c);
        return;
    }
    if (c.a == 255) SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SDL_RenderFillRect(sdl_, &r);
    if (c.a == 255) SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
}

void Renderer::flushSolid(SDL_Color c) {
    // An opaque colour needs no blending, which the software renderer does much faster.
    if (c.a == 255) SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    flush();
    if (c.a == 255) SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
}

void Renderer::fillPolygon(const std::vector<Point>& input, SDL_Color c) {
    if (input.size() < 3 || c.a == 0) return;
    const std::vector<Point> pts = subdivide(input);
    const std::size_t n = pts.size();
    const int N = static_cast<int>(n);
    const auto order = zigzag(pts);
    // A solid core half a pixel inside the edge and a fringe fading out to half a pixel beyond it.
    SDL_Color clear = c;
    clear.a = 0;
    const auto mit = mitres(pts);
    for (std::size_t i = 0; i < n; ++i) verts_.push_back(vertex(offset(pts[i], mit[i], -0.5), c));
    for (std::size_t i = 0; i + 2 < n; ++i)
        for (std::size_t k = 0; k < 3; ++k) indices_.push_back(order[i + k]);
    flushSolid(c);
    for (std::size_t i = 0; i < n; ++i) verts_.push_back(vertex(offset(pts[i], mit[i], -0.5), c));
    for (std::size_t i = 0; i < n; ++i) verts_.push_back(vertex(offset(pts[i], mit[i], 0.5), clear));
    for (int i = 0; i < N; ++i) {
        const int j = (i + 1) % N;
        for (int k : {i, N + i, N + j, i, N + j, j}) indices_.push_back(k);
    }
    flush();
}

void Renderer::fillRing(const std::vector<Point>& outerIn, const std::vector<Point>& innerIn, SDL_Color c) {
    if (outerIn.size() < 3 || innerIn.size() != outerIn.size() || c.a == 0) return;
    // Split long sides the same way on both outlines, so corners still pair up.
    std::vector<Point> outer, inner;
    const std::size_t m = outerIn.size();
    for (std::size_t i = 0; i < m; ++i) {
        const std::size_t j = (i + 1) % m;
        const double len = std::max(std::hypot(outerIn[j].x - outerIn[i].x, outerIn[j].y - outerIn[i].y),
                                    std::hypot(innerIn[j].x - innerIn[i].x, innerIn[j].y - innerIn[i].y));
        const int parts = std::max(1, static_cast<int>(std::ceil(len / kMaxEdgePixels)));
        for (int k = 0; k < parts; ++k) {
            const double t = static_cast<double>(k) / parts;
            outer.push_back({outerIn[i].x + (outerIn[j].x - outerIn[i].x) * t,
                             outerIn[i].y + (outerIn[j].y - outerIn[i].y) * t});
            inner.push_back({innerIn[i].x + (innerIn[j].x - innerIn[i].x) * t,
                             innerIn[i].y + (innerIn[j].y - innerIn[i].y) * t});
        }
    }
    const std::size_t n = outer.size();
    const int N = static_cast<int>(n);
    SDL_Color clear = c;
    clear.a = 0;
    const auto mo = mitres(outer);
    const auto mi = mitres(inner);
    for (std::size_t i = 0; i < n; ++i)
        verts_.push_back(vertex(offset(outer[i], mo[i], -0.5), c));  // 0: outer core
    for (std::size_t i = 0; i < n; ++i)
        verts_.push_back(vertex(offset(outer[i], mo[i], 0.5), clear));  // N: outer fringe
    for (std::size_t i = 0; i < n; ++i)
        verts_.push_back(vertex(offset(inner[i], mi[i], 0.5), c));  // 2N: inner core
    for (std::size_t i = 0; i < n; ++i)
        verts_.push_back(vertex(offset(inner[i], mi[i], -0.5), clear));  // 3N: inner fringe
    for (int i = 0; i < N; ++i) {
        const int j = (i + 1) % N;
        for (int k : {i, j, 2 * N + j, i, 2 * N + j, 2 * N + i}) indices_.push_back(k);
        for (int k : {i, N + i, N + j, i, N + j, j}) indices_.push_back(k);
        for (int k : {2 * N + i, 2 * N + j, 3 * N + j, 2 * N + i, 3 * N + j, 3 * N + i})
            indices_.push_back(k);
    }
    flush();
}

void Renderer::drawShape(const DisplayObject& obj, const Affine& m, double alpha) {
    const auto& shape = static_cast<const Shape&>(obj);
    const double sw = shape.strokeWidth > 0 ? shape.strokeWidth : 0;
    Rect local = obj.localBounds();
    if (sw > 0) {
        local.xMin -= sw / 2;
        local.yMin -= sw / 2;
        local.xMax += sw / 2;
        local.yMax += sw / 2;
    }
    if (!visibleOnTarget(m, local)) return;
    const SDL_Color fill = shade(shape.fill, shape.tint, alpha);
    const SDL_Color stroke = shade(shape.strokeColor, shape.tint, alpha);
    const bool aligned = axisAligned(m);

    if (obj.kind() == DisplayObject::Kind::Rect) {
        const auto& r = static_cast<const RectShape&>(obj);
        if (aligned) {
            auto box = [&](double x0, double y0, double x1, double y1, SDL_Color c) {
                const Point p = m.apply(Point{x0, y0}), q = m.apply(Point{x1, y1});
                fillQuadRect({std::min(p.x, q.x), std::min(p.y, q.y)},
                             {std::max(p.x, q.x), std::max(p.y, q.y)}, c);
            };
            const double w2 = r.width / 2, h2 = r.height / 2;
            box(-w2, -h2, w2, h2, fill);
            if (sw > 0 && stroke.a > 0) {
                const double o = sw / 2;
                if (r.width - sw <= 0 || r.height - sw <= 0) {
                    box(-w2 - o, -h2 - o, w2 + o, h2 + o, stroke);
                } else {
                    box(-w2 - o, -h2 - o, w2 + o, -h2 + o, stroke);  // top
                    box(-w2 - o, h2 - o, w2 + o, h2 + o, stroke);    // bottom
                    box(-w2 - o, -h2 + o, -w2 + o, h2 - o, stroke);  // left
                    box(w2 - o, -h2 + o, w2 + o, h2 - o, stroke);    // right
                }
            }
            return;
        }
        fillPolygon(transformAll(m, rectPoints(r.width, r.height)), fill);
        if (sw > 0 && stroke.a > 0) {
            if (r.width - sw <= 0 || r.height - sw <= 0)
                fillPolygon(transformAll(m, rectPoints(r.width + sw, r.height + sw)), stroke);
            else
                fillRing(transformAll(m, rectPoints(r.width + sw, r.height + sw)),
                         transformAll(m, rectPoints(r.width - sw, r.height - sw)), stroke);
        }
        return;
    }

    // Rounded rectangles and circles are rasterised once per size and colour into a sprite with
    // exact soft edges, then blitted: far cheaper than many triangles in software.
    double w = 0, h = 0, radius = 0;
    if (obj.kind() == DisplayObject::Kind::RoundedRect) {
        const auto& r = static_cast<const RoundedRectShape&>(obj);
        w = r.width, h = r.height;
        radius = std::clamp(r.radius, 0.0, std::min(w, h) / 2);
    } else {
        const auto& c = static_cast<const CircleShape&>(obj);
        w = h = 2 * c.radius;
        radius = c.radius;
    }
    if (w <= 0 || h <= 0) return;
    const double sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
    SDL_Color bakedFill = shade(shape.fill, shape.tint, 1.0);
    SDL_Color bakedStroke = shade(shape.strokeColor, shape.tint, 1.0);
    ShapeSprite* sprite = shapeSprite(w, h, radius, sw, bakedFill, bakedStroke, sx, sy);
    if (!sprite || !sprite->texture) return;
    const SDL_Color mod{255, 255, 255, channel(255 * alpha)};
    const double hw = sprite->width / 2.0 / sx, hh = sprite->height / 2.0 / sy;
    if (aligned) {
        const Point centre = m.apply(Point{0, 0});
        const double x0 = std::round(centre.x - sprite->width / 2.0),
                     y0 = std::round(centre.y - sprite->height / 2.0);
        const Point corners[4] = {{x0, y0},
                                  {x0 + sprite->width, y0},
                                  {x0 + sprite->width, y0 + sprite->height},
                                  {x0, y0 + sprite->height}};
        texturedQuad(sprite->texture, corners, mod);
        return;
    }
    const Point corners[4] = {m.apply(Point{-hw, -hh}), m.apply(Point{hw, -hh}), m.apply(Point{hw, hh}),
                              m.apply(Point{-hw, hh})};
    texturedQuad(sprite->texture, corners, mod);
}

Renderer::ShapeSprite* Renderer::shapeSprite(double w, double h, double radius, double stroke, SDL_Color fill,
                                             SDL_Color strokeColor, double sx, double sy) {
    auto q = [](double v) { return static_cast<int>(std::lround(v * 8)); };  // eighth-pixel steps
    auto rgba = [](SDL_Color c) {
        return (static_cast<std::uint32_t>(c.r) << 24) | (static_cast<std::uint32_t>(c.g) << 16) |
               (static_cast<std::uint32_t>(c.b) << 8) | c.a;
    };
    if (stroke <= 0 || strokeColor.a == 0) stroke = 0;
    const ShapeKey key{q(w * sx),
                       q(h * sy),
                       q(radius * sx),
                       q(radius * sy),
                       q(stroke * (sx + sy) / 2),
                       rgba(fill),
                       stroke > 0 ? rgba(strokeColor) : 0u};
    if (auto it = shapes_.find(key); it != shapes_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    ShapeSprite sprite;
    sprite.lastUsed = frame_;
    // Everything in pixels from here: the shape's half extents, corner radii and stroke.
    const double hx = w * sx / 2, hy = h * sy / 2, rx = radius * sx, ry = radius * sy;
    const double sp = stroke * (sx + sy) / 2;
    const int W = 2 * static_cast<int>(std::ceil(hx + sp / 2 + 1.5));
    const int H = 2 * static_cast<int>(std::ceil(hy + sp / 2 + 1.5));
    if (W > 4096 || H > 4096) return nullptr;
    SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surf) return nullptr;
    SDL_LockSurface(surf);
    // Signed distance to the outline (negative inside), with elliptical corners so that a
    // stretched screen stretches the shape, then coverage over one pixel around the edge.
    const double rmin = std::max(1e-9, std::min(rx, ry));
    for (int y = 0; y < H; ++y) {
        auto* row = static_cast<std::uint32_t*>(
            static_cast<void*>(static_cast<std::uint8_t*>(surf->pixels) + y * surf->pitch));
        const double py = std::abs(y + 0.5 - H / 2.0);
        for (int x = 0; x < W; ++x) {
            const double px = std::abs(x + 0.5 - W / 2.0);
            double d;
            const double cx = px - (hx - rx), cy = py - (hy - ry);
            if (cx > 0 && cy > 0 && rx > 0 && ry > 0) {
                // In the corner: distance to an ellipse, approximated by scaling to a circle.
                const double ex = cx * rmin / rx, ey = cy * rmin / ry;
                d = std::hypot(ex, ey) - rmin;
            } else {
                d = std::max(px - hx, py - hy);
            }
            const double fillCover = std::clamp(0.5 - d, 0.0, 1.0);
            const double strokeCover = sp > 0 ? std::clamp(0.5 - (std::abs(d) - sp / 2), 0.0, 1.0) : 0.0;
            // Stroke over fill.
            const double fa = fillCover * fill.a / 255.0, sa = strokeCover * strokeColor.a / 255.0;
            const double a = sa + fa * (1 - sa);
            if (a <= 0) {
                row[x] = 0;
                continue;
            }
            const double r = (strokeColor.r * sa + fill.r * fa * (1 - sa)) / a;
            const double g = (strokeColor.g * sa + fill.g * fa * (1 - sa)) / a;
            const double b = (strokeColor.b * sa + fill.b * fa * (1 - sa)) / a;
            row[x] = (static_cast<std::uint32_t>(channel(a * 255)) << 24) |
                     (static_cast<std::uint32_t>(channel(r)) << 16) |
                     (static_cast<std::uint32_t>(channel(g)) << 8) | channel(b);
        }
    }
    SDL_UnlockSurface(surf);
    sprite.texture = makeTexture(surf);
    sprite.width = W;
    sprite.height = H;
    SDL_FreeSurface(surf);
    if (sprite.texture) {
        SDL_SetTextureBlendMode(sprite.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(sprite.texture, SDL_ScaleModeLinear);
    }
    auto& stored = shapes_[key] = sprite;
    return &stored;
}

SDL_Texture* Renderer::makeTexture(SDL_Surface* s) {
    if (!software_ || !options_.ownLoops || SDL_HasColorKey(s) || s->format->palette)
        return SDL_CreateTextureFromSurface(sdl_, s);
    // The texture format SDL would choose: the surface's own where the renderer takes it (the
    // software renderer takes every 32-bit one), else RGB888 for a picture without alpha.
    const Uint32 f = s->format->format;
    const bool own32 = s->format->BytesPerPixel == 4 && SDL_PIXELTYPE(f) == SDL_PIXELTYPE_PACKED32 &&
                       SDL_PIXELLAYOUT(f) == SDL_PACKEDLAYOUT_8888;
    SDL_Surface* converted = nullptr;
    if (!own32) {
        if (SDL_ISPIXELFORMAT_ALPHA(f) || s->format->BytesPerPixel != 3)
            return SDL_CreateTextureFromSurface(sdl_, s);
        converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB888, 0);
        if (!converted) return SDL_CreateTextureFromSurface(sdl_, s);
    }
    SDL_Surface* from = converted ? converted : s;
    // The software renderer keeps a streaming texture's pixels as they are, readable by locking.
    SDL_Texture* t =
        SDL_CreateTexture(sdl_, from->format->format, SDL_TEXTUREACCESS_STREAMING, from->w, from->h);
    if (t && (SDL_LockSurface(from) != 0 || SDL_UpdateTexture(t, nullptr, from->pixels, from->pitch) != 0)) {
        SDL_DestroyTexture(t);
        t = nullptr;
    }
    SDL_UnlockSurface(from);
    if (converted) SDL_FreeSurface(converted);
    return t ? t : SDL_CreateTextureFromSurface(sdl_, s);
}

bool Renderer::sourceOf(SDL_Texture* tex, blit::Source& out, Uint32* anyFormat) {
    Uint32 format = 0;
    int access = 0, w = 0, h = 0;
    if (!software_ || SDL_QueryTexture(tex, &format, &access, &w, &h) != 0 ||
        access != SDL_TEXTUREACCESS_STREAMING || SDL_BYTESPERPIXEL(format) != 4 ||
        (anyFormat ? false : format != SDL_PIXELFORMAT_ARGB8888))
        return false;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(tex, nullptr, &pixels, &pitch) != 0) return false;
    SDL_UnlockTexture(tex);  // a software texture's pixels stay where they are
    out = blit::Source{static_cast<const std::uint32_t*>(pixels), pitch / 4, w, h};
    if (anyFormat) *anyFormat = format;
    return pitch % 4 == 0;
}

void Renderer::texturedQuad(SDL_Texture* tex, const Point corners[4], SDL_Color c, bool opaque) {
    flush();
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    const bool aligned = corners[0].y == corners[1].y && corners[1].x == corners[2].x &&
                         corners[2].y == corners[3].y && corners[3].x == corners[0].x &&
                         corners[0].x < corners[1].x && corners[0].y < corners[3].y;
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    if (aligned) {
        const SDL_Rect dst = roundRect(Rect{corners[0].x, corners[0].y, corners[2].x, corners[2].y, false});
        const bool copy = opaque && c.a == 255;
        const bool white = c.r == 255 && c.g == 255 && c.b == 255;
        blit::Source src;
        if (directOk_ && dst.w == tw && dst.h == th && (!copy || white) && sourceOf(tex, src)) {
            SDL_RenderFlush(sdl_);  // what SDL has queued goes first
            blit::copy(direct_, dst.x, dst.y, src, clip_.on ? clip_.rect : bounds_, c, !copy);
            return;
        }
        if (copy) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
        if (dst.w > 0 && dst.h > 0) SDL_RenderCopy(sdl_, tex, nullptr, &dst);
        if (copy) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        return;
    }
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    // SDL's software triangle blitter overflows when texture size times triangle area gets
    // large, so big quads go down as a grid of smaller ones (exact: the mapping is affine).
    const double area = std::abs((corners[1].x - corners[0].x) * (corners[3].y - corners[0].y) -
                                 (corners[3].x - corners[0].x) * (corners[1].y - corners[0].y));
    const double budget = 2.0e8 / std::max(1, std::max(tw, th));
    const int k = std::clamp(static_cast<int>(std::ceil(std::sqrt(area / budget))), 1, 64);
    auto at = [&](double u, double v) {
        return Point{corners[0].x + (corners[1].x - corners[0].x) * u + (corners[3].x - corners[0].x) * v,
                     corners[0].y + (corners[1].y - corners[0].y) * u + (corners[3].y - corners[0].y) * v};
    };
    for (int j = 0; j <= k; ++j)
        for (int i = 0; i <= k; ++i) {
            const double u = static_cast<double>(i) / k, v = static_cast<double>(j) / k;
            verts_.push_back(vertex(at(u, v), c, static_cast<float>(u), static_cast<float>(v)));
        }
    for (int j = 0; j < k; ++j)
        for (int i = 0; i < k; ++i) {
            const int a = j * (k + 1) + i, b = a + 1, d = a + (k + 1), e = d + 1;
            for (int q : {a, b, e, a, e, d}) indices_.push_back(q);
        }
    flush(tex);
}

Renderer::ImageTexture Renderer::imageTexture(const std::string& path, bool flipX, bool flipY) {
    auto key = std::make_tuple(path, flipX, flipY);
    if (auto it = images_.find(key); it != images_.end()) {
        it->second.lastUsed = frame_;
        return it->second;
    }
    SDL_Surface* s = runtime_->images().peek(path);
    if (!s) return {};  // not cached: the file may turn up later
    ImageTexture out;
    // A picture without any transparent pixel is copied, not blended, when drawn unfaded.
    out.opaque = true;
    const bool hasAlpha = SDL_ISPIXELFORMAT_ALPHA(s->format->format);
    if (hasAlpha && s->format->BytesPerPixel == 4) {
        SDL_LockSurface(s);
        const std::uint32_t amask = s->format->Amask;
        for (int y = 0; y < s->h && out.opaque; ++y) {
            const auto* row = static_cast<const std::uint32_t*>(
                static_cast<const void*>(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch));
            for (int x = 0; x < s->w; ++x)
                if ((row[x] & amask) != amask) {
                    out.opaque = false;
                    break;
                }
        }
        SDL_UnlockSurface(s);
    }
    if (!flipX && !flipY) {
        // An opaque picture goes in without its alpha channel: fading it then takes SDL's
        // much quicker whole-surface alpha path.
        SDL_Surface* solid =
            out.opaque && hasAlpha ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB888, 0) : nullptr;
        // Its unused byte set, as some of SDL's copies onto a frame with alpha carry it over.
        if (solid && SDL_LockSurface(solid) == 0) {
            for (int y = 0; y < solid->h; ++y) {
                auto* row = static_cast<std::uint32_t*>(
                    static_cast<void*>(static_cast<std::uint8_t*>(solid->pixels) + y * solid->pitch));
                for (int x = 0; x < solid->w; ++x) row[x] |= 0xff000000u;
            }
            SDL_UnlockSurface(solid);
        }
        out.texture = makeTexture(solid ? solid : s);
        if (solid) SDL_FreeSurface(solid);
    } else if (SDL_Surface* f = SDL_CreateRGBSurfaceWithFormat(0, s->w, s->h, 32, s->format->format)) {
        // Mirrored copies are made once: SDL's own flipped copy is slow in software (and
        // crashes on some sizes).
        SDL_LockSurface(s);
        SDL_LockSurface(f);
        for (int y = 0; y < s->h; ++y) {
            const auto* src = static_cast<const std::uint32_t*>(
                static_cast<const void*>(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch));
            auto* dst = static_cast<std::uint32_t*>(static_cast<void*>(
                static_cast<std::uint8_t*>(f->pixels) + (flipY ? s->h - 1 - y : y) * f->pitch));
            for (int x = 0; x < s->w; ++x) dst[flipX ? s->w - 1 - x : x] = src[x];
        }
        SDL_UnlockSurface(f);
        SDL_UnlockSurface(s);
        out.texture = makeTexture(f);
        SDL_FreeSurface(f);
    }
    if (out.texture) {
        SDL_SetTextureBlendMode(out.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(out.texture, SDL_ScaleModeLinear);
        out.bytes = static_cast<std::size_t>(s->w) * static_cast<std::size_t>(s->h) * 4;
        out.width = s->w, out.height = s->h;
        pictureBytes_ += out.bytes;
    }
    out.lastUsed = frame_;
    images_[key] = out;
    if (options_.releaseDecodedPictures) runtime_->images().release(path);
    return out;
}

void Renderer::drawImage(const Image& img, const Affine& m, double alpha) {
    const Rect local = img.localBounds();
    if (!visibleOnTarget(m, local)) return;
    const SDL_Color c = shade(kWhite, img.tint, alpha);
    if (c.a == 0) return;
    if (preparing_) {
        if (!prepareMore()) return;
        // Decoding, the texture and the copy are steps of their own, each checked against the
        // time left; one still decoding on a thread of its own waits for a later call.
        const bool flipX = axisAligned(m) && m.a < 0, flipY = axisAligned(m) && m.d < 0;
        if (!images_.count(std::make_tuple(img.path, flipX, flipY))) {
            ImageCache& images = runtime_->images();
            if (!images.prefetching(img.path)) {
                if (images.isPending(img.path))
                    images.peek(img.path);
                else
                    imageTexture(img.path, flipX, flipY);
            }
            prepareLeft_ = true;
            return;
        }
    }
    if (axisAligned(m)) {
        const Point p = m.apply(Point{local.xMin, local.yMin}), q = m.apply(Point{local.xMax, local.yMax});
        const auto key = std::make_tuple(img.path, m.a < 0, m.d < 0);
        ImageTexture tex = imageTexture(img.path, m.a < 0, m.d < 0);
        if (!tex.texture && !tex.dropped) return;
        const double x0 = std::min(p.x, q.x), x1 = std::max(p.x, q.x), y0 = std::min(p.y, q.y),
                     y1 = std::max(p.y, q.y);
        const Point corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        if (!preparing_ && tex.texture && roughImage(img, key, tex.texture, corners, c, tex.opaque)) return;
        if (drawFromRows(key, tex, corners, c)) return;
        SDL_Texture* scaled = scaledFor(key, tex.texture, corners);
        if (!scaled && tex.dropped) {
            // Drawn at another size than its kept copy: its texture is made again.
            images_.erase(key);
            tex = imageTexture(img.path, m.a < 0, m.d < 0);
            if (!tex.texture) return;
            scaled = scaledFor(key, tex.texture, corners);
        }
        if (preparing_) return;
        if (scaled)
            texturedQuad(scaled, corners, c, tex.opaque);
        else if (((tex.opaque && c.a == 255) || !drawStretched(tex.texture, corners, c)) &&
                 !roughFirst(img, stretchId(key), tex.texture, corners, c))
            texturedQuad(tex.texture, corners, c, tex.opaque);
        return;
    }
    if (auto it = images_.find(std::make_tuple(img.path, false, false));
        it != images_.end() && it->second.dropped)
        images_.erase(it);
    const ImageTexture tex = imageTexture(img.path, false, false);
    if (!tex.texture || preparing_) return;
    const Point corners[4] = {m.apply(Point{local.xMin, local.yMin}), m.apply(Point{local.xMax, local.yMin}),
                              m.apply(Point{local.xMax, local.yMax}), m.apply(Point{local.xMin, local.yMax})};
    texturedQuad(tex.texture, corners, c);
}

SDL_Texture* Renderer::scaledFor(const std::tuple<std::string, bool, bool>& key, SDL_Texture* tex,
                                 const Point corners[4]) {
    stretchNow_ = false;
    if (!software_ || !options_.scalePicturesOnce) return nullptr;
    const bool aligned = corners[0].y == corners[1].y && corners[1].x == corners[2].x &&
                         corners[2].y == corners[3].y && corners[3].x == corners[0].x &&
                         corners[0].x < corners[1].x && corners[0].y < corners[3].y;
    if (!aligned) return nullptr;
    // SDL scales a copy that its target's clip cuts from a part of the texture, which rounds
    // differently, so that one still goes to SDL (a repainted area's clip does not count:
    // the frame must not depend on it). One reaching past the target is scaled whole first.
    const SDL_Rect dst = roundRect(Rect{corners[0].x, corners[0].y, corners[2].x, corners[2].y, false});
    if (dst.w <= 0 || dst.h <= 0) return nullptr;
    SDL_Rect inside;
    const bool unclipped = SDL_IntersectRect(&dst, &frameClip_, &inside) && SDL_RectEquals(&inside, &dst);
    const bool offTarget = dst.x < 0 || dst.y < 0 || dst.x + dst.w > bounds_.w || dst.y + dst.h > bounds_.h;
    if (!unclipped && !offTarget) return nullptr;
    int tw = 0, th = 0;
    if (tex) {
        SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    } else if (auto it = images_.find(key); it != images_.end()) {
        tw = it->second.width, th = it->second.height;
    }
    if (tw == dst.w && th == dst.h) return nullptr;
    return scaledPicture(key, tex, dst.w, dst.h);
}

void Renderer::keepOnlyCopy(const std::tuple<std::string, bool, bool>& key, int w, int h) {
    if (!options_.releaseDecodedPictures || w < bounds_.w || h < bounds_.h) return;
    auto it = images_.find(key);
    if (it == images_.end() || !it->second.texture || it->second.bytes < kBigPictureBytes) return;
    SDL_DestroyTexture(it->second.texture);
    pictureBytes_ -= it->second.bytes;
    it->second.texture = nullptr;
    it->second.bytes = 0;
    it->second.dropped = true;
}

SDL_Texture* Renderer::scaledPicture(const std::tuple<std::string, bool, bool>& key, SDL_Texture* tex, int w,
                                     int h) {
    // Huge scales (a zoom) would hold a lot; SDL scales those as it draws.
    if (static_cast<long long>(w) * h > 2LL * bounds_.w * bounds_.h || w > 8192 || h > 8192) return nullptr;
    const auto k = std::tuple_cat(key, std::make_tuple(w, h, format_));
    if (auto it = scaled_.find(k); it != scaled_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture;
    }
    if (!tex) return nullptr;  // the picture's texture went for a copy at another size
    // Only a size drawn again is kept: one in a scale animation lasts a frame (one made
    // ready under a launch picture is kept at once).
    auto [seen, fresh] = scaledSeen_.try_emplace(k, frame_);
    if (!preparing_ && (fresh || seen->second + 1 < frame_)) {
        seen->second = frame_;
        stretchNow_ = true;
        return nullptr;
    }
    scaledSeen_.erase(seen);
    // SDL's scaled copy with blending or modulation scales the picture into a surface of the
    // target's format (without either) and blends that: doing the first step here once gives
    // the same pixels.
    // With its alpha even where the target has none: it is blended from there.
    const Uint32 blendFormat =
        SDL_ISPIXELFORMAT_ALPHA(format_) ? format_ : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888);
    Uint32 sourceFormat = 0;
    SDL_QueryTexture(tex, &sourceFormat, nullptr, nullptr, nullptr);
    // An opaque picture (kept without alpha) goes through SDL, whose pixels the own stretch
    // would not give.
    const bool opaque = !SDL_ISPIXELFORMAT_ALPHA(sourceFormat) && SDL_BYTESPERPIXEL(sourceFormat) == 4;
    blit::Source src;
    Uint32 srcFormat = 0;
    if (!opaque && blendFormat == SDL_PIXELFORMAT_ARGB8888 && options_.ownLoops &&
        sourceOf(tex, src, &srcFormat)) {
        // That copy is SDL's bilinear stretch of the picture in ARGB8888 (converted first when
        // it is in another format): done here into a texture the own loops can read.
        if (SDL_Texture* out = stretched(src, srcFormat, w, h)) {
            ScaledPicture entry{out, static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, frame_};
            scaledBytes_ += entry.bytes;
            scaled_[k] = entry;
            keepOnlyCopy(key, w, h);
            return out;
        }
    }
    // An opaque picture's copy stays in its own format: SDL scales it straight into the copy,
    // where a change of format takes a buffer of the copy's size in between.
    const Uint32 format = opaque ? sourceFormat : blendFormat;
    SDL_Texture* out = SDL_CreateTexture(sdl_, format, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!out) return nullptr;
    flush();
    SDL_Texture* previous = SDL_GetRenderTarget(sdl_);
    if (SDL_SetRenderTarget(sdl_, out) != 0) {
        SDL_DestroyTexture(out);
        return nullptr;
    }
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_BlendMode mode;
    SDL_GetTextureBlendMode(tex, &mode);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_RenderCopy(sdl_, tex, nullptr, nullptr);
    SDL_RenderFlush(sdl_);
    SDL_SetTextureBlendMode(tex, mode);
    SDL_SetRenderTarget(sdl_, previous);
    applyClip();
    SDL_SetTextureBlendMode(out, SDL_BLENDMODE_BLEND);
    ScaledPicture entry{out, static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, frame_};
    scaledBytes_ += entry.bytes;
    scaled_[k] = entry;
    keepOnlyCopy(key, w, h);
    return out;
}

bool Renderer::drawFromRows(const std::tuple<std::string, bool, bool>& key, const ImageTexture& tex,
                            const Point corners[4], SDL_Color c) {
    if (!options_.rowsForBigCopies || !software_ || !tex.opaque || !(directOk_ || preparing_)) return false;
    const SDL_Rect dst = roundRect(Rect{corners[0].x, corners[0].y, corners[2].x, corners[2].y, false});
    if (dst.w < bounds_.w || dst.h < bounds_.h || dst.w > 8192 || dst.h > 8192) return false;
    const auto k = std::tuple_cat(key, std::make_tuple(dst.w, dst.h, format_));
    auto it = scaledRows_.find(k);
    if (it == scaledRows_.end()) {
        blit::Source src;
        Uint32 srcFormat = 0;
        // Only magnified both ways is it smaller than a copy.
        if (!tex.texture || !sourceOf(tex.texture, src, &srcFormat) || src.width >= dst.w ||
            src.height >= dst.h)
            return false;
        ScaledRows made{Resampler(src.width, src.height, dst.w, dst.h),
                        std::make_unique_for_overwrite<std::uint32_t[]>(static_cast<std::size_t>(dst.w) *
                                                                        static_cast<std::size_t>(src.height)),
                        static_cast<std::size_t>(dst.w) * static_cast<std::size_t>(src.height) * 4, frame_};
        // The top byte as the target keeps it for an opaque pixel (alpha, or nothing), so that
        // an unfaded draw writes the rows' interpolation straight into the target.
        const std::uint32_t top = SDL_ISPIXELFORMAT_ALPHA(format_) ? 0xff000000u : 0;
        for (int y = 0; y < src.height; ++y) {
            std::uint32_t* row = made.rows.get() + static_cast<std::ptrdiff_t>(y) * dst.w;
            made.scaler.acrossRow(src.pixels + static_cast<std::ptrdiff_t>(y) * src.pitch, row);
            for (int x = 0; x < dst.w; ++x) row[x] = (row[x] & 0xffffffu) | top;
        }
        scaledBytes_ += made.bytes;
        it = scaledRows_.emplace(k, std::move(made)).first;
        keepOnlyCopy(key, dst.w, dst.h);
    }
    it->second.lastUsed = frame_;
    if (preparing_) return true;
    const SDL_Rect area = intersect(intersect(dst, clip_.on ? clip_.rect : bounds_), bounds_);
    if (area.w <= 0 || area.h <= 0) return true;
    flush();
    SDL_RenderFlush(sdl_);
    const ScaledRows& made = it->second;
    if (c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255) {
        for (int y = area.y; y < area.y + area.h; ++y)
            made.scaler.downRow(made.rows.get(), dst.w, y - dst.y, area.x - dst.x, area.w,
                                direct_.pixels + static_cast<std::ptrdiff_t>(y) * direct_.pitch + area.x);
        return true;
    }
    // Faded or tinted: each row blended from a scratch one, opaque whatever the target keeps.
    rowScratch_.resize(static_cast<std::size_t>(area.w));
    const blit::Source row{rowScratch_.data(), area.w, area.w, 1};
    for (int y = area.y; y < area.y + area.h; ++y) {
        made.scaler.downRow(made.rows.get(), dst.w, y - dst.y, area.x - dst.x, area.w, rowScratch_.data());
        for (std::uint32_t& p : rowScratch_) p |= 0xff000000u;
        blit::copy(direct_, area.x, y, row, area, c, true);
    }
    return true;
}

bool Renderer::drawStretched(SDL_Texture* tex, const Point corners[4], SDL_Color c) {
    if (!stretchNow_) return false;
    stretchNow_ = false;
    return stretchNow(tex, corners, c);
}

bool Renderer::stretchNow(SDL_Texture* tex, const Point corners[4], SDL_Color c) {
    blit::Source src;
    Uint32 srcFormat = 0;
    if (!directOk_ || !sourceOf(tex, src, &srcFormat)) return false;
    // What SDL does for such a copy at each draw, into a scratch buffer, then blended as a
    // kept copy would be.
    const SDL_Rect dst = roundRect(Rect{corners[0].x, corners[0].y, corners[2].x, corners[2].y, false});
    const SDL_Rect& clip = clip_.on ? clip_.rect : bounds_;
    // SDL stretches only the part inside the clip: a mostly hidden one is quicker there.
    if (2 * area(intersect(dst, clip)) < area(dst)) return false;
    const SDL_Rect whole{0, 0, dst.w, dst.h};
    if (const Stretch* s = madeStretch(tex, dst.w, dst.h, whole, false)) {
        SDL_RenderFlush(sdl_);
        blit::copy(direct_, dst.x, dst.y, blit::Source{s->pixels.get(), dst.w, dst.w, dst.h}, clip, c, true);
        return true;
    }
    // Stretched straight into the copy kept for the rest of the frame; only one over the
    // budget goes into the scratch buffer. Neither is cleared first: every pixel is written.
    const std::size_t n = static_cast<std::size_t>(dst.w) * static_cast<std::size_t>(dst.h);
    const bool keep = stretchBytes_ + n * 4 <= kFrameStretchBytes;
    std::unique_ptr<std::uint32_t[]> kept;
    std::uint32_t* pixels = nullptr;
    if (keep) {
        kept = std::make_unique_for_overwrite<std::uint32_t[]>(n);
        pixels = kept.get();
    } else {
        if (stretchScratchSize_ < n) {
            stretchScratch_ = std::make_unique_for_overwrite<std::uint32_t[]>(n);
            stretchScratchSize_ = n;
        }
        pixels = stretchScratch_.get();
    }
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(src.pixels), src.width,
                                                           src.height, 32, src.pitch * 4, srcFormat);
    if (from && srcFormat != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(from, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(from);
        from = argb;
    }
    SDL_Surface* to =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels, dst.w, dst.h, 32, dst.w * 4, SDL_PIXELFORMAT_ARGB8888);
    const bool ok = from && to && SDL_SoftStretchLinear(from, nullptr, to, nullptr) == 0;
    if (from) SDL_FreeSurface(from);
    if (to) SDL_FreeSurface(to);
    if (ok) {
        SDL_RenderFlush(sdl_);
        blit::copy(direct_, dst.x, dst.y, blit::Source{pixels, dst.w, dst.w, dst.h}, clip, c, true);
        if (keep) {
            stretches_.push_back(Stretch{tex, {}, dst.w, dst.h, whole, false, frame_, std::move(kept)});
            stretchBytes_ += n * 4;
        }
    }
    // Big ones (a zoom of the whole screen) do not stay.
    if (stretchScratchSize_ > (1u << 18)) {
        stretchScratch_.reset();
        stretchScratchSize_ = 0;
    }
    return ok;
}

const Renderer::Stretch* Renderer::madeStretch(SDL_Texture* tex, int w, int h, const SDL_Rect& part,
                                               bool rough) const {
    for (const Stretch& s : stretches_) {
        SDL_Rect both;
        if (s.from == tex && s.w == w && s.h == h && s.rough == rough &&
            SDL_IntersectRect(&s.made, &part, &both) && SDL_RectEquals(&both, &part))
            return &s;
    }
    return nullptr;
}

bool Renderer::roughStretch(const std::string& id, SDL_Texture* tex, const Point corners[4], SDL_Color c) {
    blit::Source src;
    if (!directOk_ || !sourceOf(tex, src)) return false;
    const SDL_Rect dst = roundRect(Rect{corners[0].x, corners[0].y, corners[2].x, corners[2].y, false});
    const SDL_Rect& clip = clip_.on ? clip_.rect : bounds_;
    // Where the stretch to w x h placed at the corner shows, in its own pixels.
    const auto partOf = [&](int w, int h) {
        const SDL_Rect seen = intersect(intersect(SDL_Rect{dst.x, dst.y, w, h}, clip), bounds_);
        return SDL_Rect{seen.x - dst.x, seen.y - dst.y, seen.w, seen.h};
    };
    const SDL_Rect part = partOf(dst.w, dst.h);
    if (part.w <= 0 || part.h <= 0) return true;
    // One made at a size a pixel off, this frame or the last (the tail of a pop), serves.
    // Else one of this texture that shows elsewhere (a shadow a few pixels off, clipped at
    // the screen's edge) is made wider.
    Stretch *s = nullptr, *wider = nullptr;
    for (int dw : {0, -1, 1})
        for (int dh : {0, -1, 1})
            for (Stretch& e : stretches_) {
                if (s || !e.rough || e.w != dst.w + dw || e.h != dst.h + dh || e.id != id) continue;
                SDL_Rect both;
                const SDL_Rect needed = partOf(e.w, e.h);
                if (SDL_IntersectRect(&e.made, &needed, &both) && SDL_RectEquals(&both, &needed))
                    s = &e;
                else if (!wider && e.from == tex && needed.w > 0 && needed.h > 0)
                    wider = &e;
            }
    if (!s && wider) {
        s = wider;
        widen(*s, src, partOf(s->w, s->h));
    }
    if (s) {
        // The most lately drawn go last, so room is made from the longest unused.
        const auto it = stretches_.begin() + (s - stretches_.data());
        std::rotate(it, it + 1, stretches_.end());
        s = &stretches_.back();
    }
    const bool fresh = !s;
    if (fresh) {
        const std::size_t n = static_cast<std::size_t>(dst.w) * static_cast<std::size_t>(dst.h);
        makeRoom(n * 4);
        Stretch made{tex,  id,   dst.w,  dst.h,
                     part, true, frame_, std::make_unique_for_overwrite<std::uint32_t[]>(n)};
        Resampler(src.width, src.height, dst.w, dst.h)
            .scale(src.pixels, src.pitch, SDL_Rect{0, 0, src.width, src.height}, made.pixels.get(), dst.w,
                   part);
        stretches_.push_back(std::move(made));
        stretchBytes_ += n * 4;
        s = &stretches_.back();
    }
    s->used = frame_;
    SDL_RenderFlush(sdl_);
    const SDL_Rect at{dst.x, dst.y, s->w, s->h};
    blit::copy(direct_, at.x, at.y, blit::Source{s->pixels.get(), s->w, s->w, s->h}, intersect(at, clip), c,
               true);
    // Over the budget the newest goes again at once.
    if (fresh && stretchBytes_ > kFrameStretchBytes) {
        stretchBytes_ -= static_cast<std::size_t>(dst.w) * static_cast<std::size_t>(dst.h) * 4;
        stretches_.pop_back();
    }
    return true;
}

void Renderer::makeRoom(std::size_t bytes) {
    // The longest unused go first: a pop's stretches of the last frame (a size each). Those
    // drawn in this frame stay, since a text's face follows its shadow: with the screen's
    // texts over the budget, dropping the oldest would have each one made again at every
    // draw. Without room the new one goes again at once (roughStretch).
    std::size_t freed = 0;
    auto keep = stretches_.begin();
    for (auto it = stretches_.begin(); it != stretches_.end(); ++it) {
        const std::size_t size = static_cast<std::size_t>(it->w) * static_cast<std::size_t>(it->h) * 4;
        if (it->used != frame_ && stretchBytes_ - freed + bytes > kFrameStretchBytes) {
            freed += size;
            continue;
        }
        if (keep != it) *keep = std::move(*it);
        ++keep;
    }
    stretches_.erase(keep, stretches_.end());
    stretchBytes_ -= freed;
}

void Renderer::widen(Stretch& s, const blit::Source& src, const SDL_Rect& part) {
    // Each output pixel is a function of its position alone, so the strips around what was
    // made meet it exactly: above and below across the whole, then left and right of it.
    const SDL_Rect m = s.made, u = unite(m, part);
    const Resampler r(src.width, src.height, s.w, s.h);
    const SDL_Rect strips[4] = {{u.x, u.y, u.w, m.y - u.y},
                                {u.x, m.y + m.h, u.w, u.y + u.h - m.y - m.h},
                                {u.x, m.y, m.x - u.x, m.h},
                                {m.x + m.w, m.y, u.x + u.w - m.x - m.w, m.h}};
    for (const SDL_Rect& strip : strips)
        r.scale(src.pixels, src.pitch, SDL_Rect{0, 0, src.width, src.height}, s.pixels.get(), s.w, strip);
    s.made = u;
}

SDL_Texture* Renderer::nearScaled(const std::tuple<std::string, bool, bool>& key, SDL_Texture* tex, int w,
                                  int h, bool keep) {
    for (int dw : {0, -1, 1})
        for (int dh : {0, -1, 1}) {
            auto it = scaled_.find(std::tuple_cat(key, std::make_tuple(w + dw, h + dh, format_)));
            if (it == scaled_.end()) continue;
            it->second.lastUsed = frame_;
            return it->second.texture;
        }
    if (!keep) return nullptr;
    // Moved but not resized: the copy made now serves the next frames too.
    scaledSeen_[std::tuple_cat(key, std::make_tuple(w, h, format_))] = frame_;
    stretchNow_ = false;
    return scaledPicture(key, tex, w, h);
}

const Renderer::Motion& Renderer::motionOf(const DisplayObject& obj, const Rect& area) {
    Motion& mo = motion_[&obj];
    if (mo.frame == frame_) return mo;  // decided at its first draw this frame
    // Against where it was last drawn: a repaint that leaves it out keeps it there.
    const bool drawnLast = mo.frame != 0;
    mo.was = mo.now;
    mo.now = area;
    const auto differs = [](double a, double b) { return std::abs(a - b) > 1e-6; };
    mo.scaled =
        drawnLast && (differs(mo.was.width(), area.width()) || differs(mo.was.height(), area.height()));
    mo.moved = drawnLast && (mo.scaled || differs(mo.was.xMin, area.xMin) || differs(mo.was.yMin, area.yMin));
    mo.first = !drawnLast;
    mo.frame = frame_;
    return mo;
}

bool Renderer::roughFirst(const DisplayObject& obj, const std::string& id, SDL_Texture* tex,
                          const Point corners[4], SDL_Color c) {
    if (!options_.roughInMotion || !directOk_ || !alignedCorners(corners)) return false;
    auto it = motion_.find(&obj);
    if (it == motion_.end() || it->second.frame != frame_ || !it->second.first) return false;
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    const SDL_Rect dst = roundRect(Rect{corners[0].x, corners[0].y, corners[2].x, corners[2].y, false});
    if ((dst.w == tw && dst.h == th) || !roughStretch(id, tex, corners, c)) return false;
    rough_.insert(&obj);
    return true;
}

void Renderer::drawAtOwnSize(SDL_Texture* tex, const SDL_Rect& dst, SDL_Color c, bool opaque) {
    int w = 0, h = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &w, &h);
    const double x = dst.x, y = dst.y;
    const Point at[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    texturedQuad(tex, at, c, opaque);
}

bool Renderer::roughImage(const Image& img, const std::tuple<std::string, bool, bool>& key, SDL_Texture* tex,
                          const Point corners[4], SDL_Color c, bool opaque) {
    if (!options_.roughInMotion || !directOk_ || !options_.scalePicturesOnce) return false;
    const Motion& mo = motionOf(img, Rect{corners[0].x, corners[0].y, corners[2].x, corners[2].y, false});
    if (!mo.moved) return false;
    const SDL_Rect dst = roundRect(Rect{corners[0].x, corners[0].y, corners[2].x, corners[2].y, false});
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    if (dst.w <= 0 || dst.h <= 0 || (tw == dst.w && th == dst.h)) return false;
    SDL_Texture* near = nearScaled(key, tex, dst.w, dst.h, !mo.scaled);
    if (!near) {
        if (!mo.scaled || !roughStretch(stretchId(key), tex, corners, c)) return false;
        rough_.insert(&img);
        return true;
    }
    drawAtOwnSize(near, dst, c, opaque);
    rough_.insert(&img);
    return true;
}

bool Renderer::roughText(const Text& text, const Affine& m, double onScreen, SDL_Color c) {
    // Only straight onto the target: a masked view's layer is placed by the repainted area.
    if (!options_.roughInMotion || !directOk_) return false;
    const Motion& mo = motionOf(text, m.apply(text.localBounds()));
    if (!mo.moved) return false;
    int px = std::min(kMaxTextPixels, static_cast<int>(std::lround(onScreen)));
    if (mo.scaled) {
        // Glyphs at hand at this size, or at the text's own size while it is smaller (a pop
        // growing to it, or shrinking away: made once and scaled down on the way), or at one
        // of the ladder's sizes near it (from a fifth smaller to twice as big), else
        // rasterised at the next size of the ladder up.
        const auto atHand = [&](int size) {
            auto it = texts_.find(std::make_tuple(text.font(), size, text.text()));
            return it != texts_.end() && it->second.texture;
        };
        const double own = text.size() * contentScale_;
        if (!atHand(px) && onScreen < own && own < kMaxTextPixels) {
            px = static_cast<int>(std::lround(own));
        } else if (!atHand(px)) {
            int found = 0;
            for (int size = ladderPixels(0.8 * onScreen); size <= 2 * onScreen && size < kMaxTextPixels;
                 size = ladderPixels(size + 1.0))
                if (atHand(size)) {
                    found = size;
                    break;
                }
            px = found ? found : ladderPixels(onScreen);
        }
    }
    TextTexture* t = textTexture(text.font(), px, text.text());
    if (!t) return false;
    const double k = text.size() / px;
    const double w = t->width * k, h = t->height * k;
    const Point corners[4] = {m.apply(Point{-w / 2, -h / 2}), m.apply(Point{w / 2, -h / 2}),
                              m.apply(Point{w / 2, h / 2}), m.apply(Point{-w / 2, h / 2})};
    rough_.insert(&text);
    if (!alignedCorners(corners) || !options_.scalePicturesOnce) {
        texturedQuad(t->texture, corners, c);
        return true;
    }
    const SDL_Rect dst = roundRect(Rect{corners[0].x, corners[0].y, corners[2].x, corners[2].y, false});
    if (dst.w <= 0 || dst.h <= 0) return true;
    if (dst.w == t->width && dst.h == t->height) {
        texturedQuad(t->texture, corners, c);
        return true;
    }
    const auto key = std::make_tuple(textId(text.font(), px, text.text()), false, false);
    if (SDL_Texture* near = nearScaled(key, t->texture, dst.w, dst.h, !mo.scaled))
        drawAtOwnSize(near, dst, c, false);
    else if (!roughStretch(std::get<0>(key), t->texture, corners, c))
        texturedQuad(t->texture, corners, c);
    return true;
}

SDL_Texture* Renderer::stretched(const blit::Source& src, Uint32 srcFormat, int w, int h) {
    SDL_Texture* out = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    void* pixels = nullptr;
    int pitch = 0;
    if (!out || SDL_LockTexture(out, nullptr, &pixels, &pitch) != 0) {
        if (out) SDL_DestroyTexture(out);
        return nullptr;
    }
    SDL_Surface* from =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(src.pixels), src.width, src.height, 32,
                                           src.pitch * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, pitch, SDL_PIXELFORMAT_ARGB8888);
    const bool ok = from && to && SDL_SoftStretchLinear(from, nullptr, to, nullptr) == 0;
    if (from) SDL_FreeSurface(from);
    if (to) SDL_FreeSurface(to);
    SDL_UnlockTexture(out);
    if (!ok) {
        SDL_DestroyTexture(out);
        return nullptr;
    }
    SDL_SetTextureBlendMode(out, SDL_BLENDMODE_BLEND);
    return out;
}

Renderer::TextTexture* Renderer::textTexture(const std::string& font, int px, const std::string& text) {
    auto key = std::make_tuple(font, px, text);
    if (auto it = texts_.find(key); it != texts_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture ? &it->second : nullptr;
    }
    TextTexture entry;
    entry.lastUsed = frame_;
    if (TTF_Font* f = runtime_->fonts().get(font, px)) {
        // White glyphs: the colour comes from the colour mod, so one texture serves every colour.
        if (SDL_Surface* s = ttf()->renderUtf8Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255})) {
            entry.texture = makeTexture(s);
            entry.width = s->w;
            entry.height = s->h;
            entry.bytes = static_cast<std::size_t>(s->w) * static_cast<std::size_t>(s->h) * 4;
            textBytes_ += entry.bytes;
            SDL_FreeSurface(s);
            if (entry.texture) {
                SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
            }
        }
    }
    auto& stored = texts_[key] = entry;
    return stored.texture ? &stored : nullptr;
}

void Renderer::drawText(const Text& text, const Affine& m, double alpha) {
    if (text.text().empty() || text.size() <= 0) return;
    if (!visibleOnTarget(m, text.localBounds())) return;
    // Rasterise at the size the text has on screen, so it stays sharp at any stretch or scale.
    const double onScreen = text.size() * std::hypot(m.c, m.d);
    if (onScreen < 1) return;
    const int px = std::min(kMaxTextPixels, static_cast<int>(std::lround(onScreen)));
    if (preparing_ && !prepareMore()) return;
    const SDL_Color c = shade(text.color, text.tint, alpha);
    if (!preparing_ && (c.a == 0 || roughText(text, m, onScreen, c))) return;
    // Under a launch picture its glyphs are made ready whatever its alpha.
    TextTexture* t = textTexture(text.font(), px, text.text());
    if (!t || c.a == 0) return;
    const double k = text.size() / px;  // local points per texture pixel
    const double w = t->width * k, h = t->height * k;
    const Point corners[4] = {m.apply(Point{-w / 2, -h / 2}), m.apply(Point{w / 2, -h / 2}),
                              m.apply(Point{w / 2, h / 2}), m.apply(Point{-w / 2, h / 2})};
    // The whole-pixel font size leaves the glyphs a little off their on-screen size: they are
    // scaled once for it, as pictures are.
    const auto key = std::make_tuple(textId(text.font(), px, text.text()), false, false);
    SDL_Texture* scaled = scaledFor(key, t->texture, corners);
    if (preparing_) return;
    if (scaled)
        texturedQuad(scaled, corners, c);
    else if (!drawStretched(t->texture, corners, c) &&
             !roughFirst(text, std::get<0>(key), t->texture, corners, c))
        texturedQuad(t->texture, corners, c);
}

void Renderer::evict() {
    const std::size_t heldBefore = pictureBytes_ + scaledBytes_ + textBytes_;
    const auto any = [](const auto&) { return true; };
    const std::size_t textBytes = textBudget(bounds_);
    // Drop what was not drawn lately once a cache grows: scale animations and changing
    // numbers make a new texture each frame.
    if (texts_.size() > kMaxTextTextures)
        dropLeastRecent(
            texts_, frame_, any, [this] { return texts_.size() <= kTextTexturesAfterEviction; },
            [this](const auto& t) { textBytes_ -= t.bytes; });
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (it->second.lastUsed + kScaledPictureFrames >= frame_) {
            ++it;
            continue;
        }
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        textBytes_ -= it->second.bytes;
        it = texts_.erase(it);
    }
    if (textBytes_ > textBytes)
        dropLeastRecent(
            texts_, frame_, any, [this, textBytes] { return textBytes_ <= textBytes * 2 / 3; },
            [this](const auto& t) { textBytes_ -= t.bytes; });
    for (auto it = images_.begin(); it != images_.end();) {
        const bool gone = (it->second.bytes >= kBigPictureBytes || it->second.dropped) &&
                          it->second.lastUsed < frame_ &&
                          !std::binary_search(inTree_.begin(), inTree_.end(), std::get<0>(it->first));
        if (!gone) {
            ++it;
            continue;
        }
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        pictureBytes_ -= it->second.bytes;
        it = images_.erase(it);
    }
    if (pictureBytes_ > options_.pictureTextureBudget)
        dropLeastRecent(
            images_, frame_, any, [this] { return pictureBytes_ <= options_.pictureTextureBudget * 2 / 3; },
            [this](const auto& t) { pictureBytes_ -= t.bytes; });
    if (shapes_.size() > kMaxTextTextures)
        dropLeastRecent(
            shapes_, frame_, any, [this] { return shapes_.size() <= kTextTexturesAfterEviction; },
            [](const auto&) {});
    // Scaled pictures (copies and kept rows) go with their picture's last node, once not drawn
    // for a while, or past their budget, oldest first.
    const auto stale = [this](const std::string& id, std::uint64_t lastUsed) {
        const bool gone = lastUsed < frame_ && !id.starts_with('\x01') &&
                          !std::binary_search(inTree_.begin(), inTree_.end(), id);
        return gone || lastUsed + kScaledPictureFrames < frame_;
    };
    std::erase_if(scaled_, [&](const auto& e) {
        if (!stale(std::get<0>(e.first), e.second.lastUsed)) return false;
        SDL_DestroyTexture(e.second.texture);
        scaledBytes_ -= e.second.bytes;
        return true;
    });
    std::erase_if(scaledRows_, [&](const auto& e) {
        if (!stale(std::get<0>(e.first), e.second.lastUsed)) return false;
        scaledBytes_ -= e.second.bytes;
        return true;
    });
    if (scaledSeen_.size() > 256) scaledSeen_.clear();
    std::size_t textCopies = 0;
    for (const auto& [k, v] : scaled_)
        if (std::get<0>(k).starts_with('\x01')) textCopies += v.bytes;
    if (textCopies > textBytes)
        dropLeastRecent(
            scaled_, frame_, [](const auto& e) { return std::get<0>(e.first).starts_with('\x01'); },
            [&textCopies, textBytes] { return textCopies <= textBytes * 2 / 3; },
            [this, &textCopies](const auto& t) {
                scaledBytes_ -= t.bytes;
                textCopies -= t.bytes;
            });
    if (scaledBytes_ > kScaledPictureBytes)
        dropLeastRecent(
            scaled_, frame_, any, [this] { return scaledBytes_ <= kScaledPictureBytes * 2 / 3; },
            [this](const auto& t) { scaledBytes_ -= t.bytes; });
    releaseFreedPixels(heldBefore);
}

void Renderer::releaseFreedPixels(std::size_t heldBefore) {
    // A big copy freed in the middle of the heap (glibc keeps those there once one was freed)
    // stays resident until the heap is trimmed. Only a screen's worth let go at once (a fade's
    // end, a screen change) is worth it: what animations drop each frame is soon reused.
    const std::size_t held = pictureBytes_ + scaledBytes_ + textBytes_;
    const std::size_t screen = static_cast<std::size_t>(std::max(0, bounds_.w)) *
                               static_cast<std::size_t>(std::max(0, bounds_.h)) * 4;
    if (heldBefore < held + std::max(screen, kBigPictureBytes)) return;
    trimHeap();
}

}  // namespace engine
