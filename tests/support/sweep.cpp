#include "sweep.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <sstream>

namespace testkit {

namespace {

using engine::DisplayObject;
using Kind = engine::DisplayObject::Kind;

constexpr double kW = engine::Runtime::kContentWidth;
constexpr double kH = engine::Runtime::kContentHeight;
constexpr double kSlack = 0.5;         // rounding of layouts
constexpr double kCoveredText = 0.25;  // share of a text's box that may lie under opaque objects

engine::Rect intersect(const engine::Rect& a, const engine::Rect& b) {
    engine::Rect r;
    if (a.empty || b.empty) return r;
    r.xMin = std::max(a.xMin, b.xMin);
    r.yMin = std::max(a.yMin, b.yMin);
    r.xMax = std::min(a.xMax, b.xMax);
    r.yMax = std::min(a.yMax, b.yMax);
    r.empty = r.xMin >= r.xMax || r.yMin >= r.yMax;
    return r;
}

engine::Rect screenRect() {
    engine::Rect r;
    r.include(engine::Point{0, 0});
    r.include(engine::Point{kW, kH});
    return r;
}

bool within(const DisplayObject* o, const DisplayObject* ancestor) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

bool takesTouches(const DisplayObject& o) {
    return o.hasTouchListeners() || o.kind() == Kind::ScrollView;
}

// The object that a touch at the point would reach first: the first object with a handler on
// the way up from the topmost hit.
DisplayObject* candidateAt(engine::Runtime& rt, double x, double y) {
    for (auto& leaf : rt.hitTest(x, y))
        for (DisplayObject* o = leaf.get(); o; o = o->parent())
            if (takesTouches(*o)) return o;
    return nullptr;
}

struct Entry {
    engine::WeakObject obj;
    engine::Rect clip;  // of the containers above it; the screen when none
    bool inScrollView = false;
    int order = 0;  // drawing order
};

// Opacity of pictures, read once per file.
class Pictures {
  public:
    ~Pictures() {
        for (auto& [path, s] : surfaces_)
            if (s) SDL_FreeSurface(s);
    }
    // Opaque at the point (content coordinates) of the image as placed.
    bool opaqueAt(const engine::Image& img, engine::Point p) {
        SDL_Surface* s = surface(img.path);
        if (!s) return true;  // a stand-in box
        const engine::Point local = img.contentToLocal(p);
        const engine::Rect b = img.localBounds();
        if (!b.contains(local) || b.width() <= 0 || b.height() <= 0) return false;
        const int px = std::clamp(static_cast<int>((local.x - b.xMin) / b.width() * s->w), 0, s->w - 1);
        const int py = std::clamp(static_cast<int>((local.y - b.yMin) / b.height() * s->h), 0, s->h - 1);
        const auto* row = static_cast<const Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(py) * s->pitch;
        return row[px * 4 + 3] >= 200;
    }

  private:
    SDL_Surface* surface(const std::string& path) {
        auto it = surfaces_.find(path);
        if (it != surfaces_.end()) return it->second;
        SDL_Surface* s = nullptr;
        if (SDL_Surface* raw = IMG_Load(path.c_str())) {
            s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(raw);
        }
        surfaces_[path] = s;
        return s;
    }
    std::map<std::string, SDL_Surface*> surfaces_;
};

bool opaqueCover(const DisplayObject& o) {
    if (o.worldAlpha() < 0.95) return false;
    switch (o.kind()) {
        case Kind::Image:
            return true;
        case Kind::Rect:
        case Kind::RoundedRect:
        case Kind::Circle:
            return static_cast<const engine::Shape&>(o).fill.a >= 240;
        default:
            return false;
    }
}

std::string rectText(const engine::Rect& r) {
    std::ostringstream os;
    os.precision(1);
    os << std::fixed << r.xMin << "-" << r.xMax << " x " << r.yMin << "-" << r.yMax;
    return os.str();
}

}  // namespace

std::string describe(const DisplayObject& o) {
    std::string out;
    int n = 0;
    for (const DisplayObject* p = &o; p && n < 4; p = p->parent(), ++n) {
        if (!out.empty()) out += " < ";
        std::string label = p->name.empty() ? p->typeName() : p->name;
        if (p->kind() == Kind::Text)
            label += " \"" + static_cast<const engine::Text*>(p)->text().substr(0, 30) + "\"";
        out += label;
    }
    return out;
}

::testing::AssertionResult SweepResult::ok() const {
    if (problems.empty()) return ::testing::AssertionSuccess();
    auto r = ::testing::AssertionFailure();
    for (const auto& p : problems) r << "\n  " << p;
    return r;
}

SweepResult sweep(engine::Runtime& rt, const SweepOptions& opt) {
    SweepResult result;
    rt.advance(0);

    // Everything on show, in drawing order, with the clip of the containers holding it.
    std::vector<Entry> shown;
    std::map<const DisplayObject*, Entry> info;
    std::vector<const DisplayObject*> skipped;
    int order = 0;
    engine::walk(rt.stage(), [&](DisplayObject& o, int) {
        ++order;
        for (const auto* s : skipped)
            if (within(&o, s)) return;
        if (opt.skip && opt.skip(o)) {
            skipped.push_back(&o);
            return;
        }
        if (!o.isShown()) return;
        Entry e;
        e.obj = o.weak();
        e.order = order;
        e.clip = screenRect();
        if (auto* p = o.parent()) {
            auto it = info.find(p);
            if (it != info.end()) {
                e.clip = it->second.clip;
                e.inScrollView = it->second.inScrollView;
            }
        }
        info[&o] = e;
        // Children of a container or a scroll view are cut to its area.
        if (o.kind() == Kind::Container || o.kind() == Kind::ScrollView) {
            Entry inner = e;
            inner.clip = intersect(e.clip, o.contentBounds());
            inner.inScrollView = e.inScrollView || o.kind() == Kind::ScrollView;
            info[&o] = inner;
        }
        shown.push_back(e);
    });
    const double screenArea = kW * kH;

    // The screen on show starts at the topmost object that covers the whole screen and either
    // takes every touch (a modal plate, seen or not) or hides what lies beneath (a backdrop).
    int floorOrder = 0;
    {
        int n = 0;
        std::vector<const DisplayObject*> closed;  // subtrees that take no touches
        engine::walk(rt.stage(), [&](DisplayObject& o, int) {
            ++n;
            for (const auto* c : closed)
                if (within(&o, c)) return;
            const bool mayTake = (o.isVisible && o.alpha > 0) || o.isHitTestable;
            if (!mayTake) {
                closed.push_back(&o);
                return;
            }
            const engine::Rect b = intersect(o.contentBounds(), screenRect());
            const bool whole = !b.empty && b.width() >= 0.98 * kW && b.height() >= 0.8 * kH;
            if (!whole || o.kind() == Kind::Group) return;
            if (takesTouches(o) || (o.isShown() && opaqueCover(o))) floorOrder = n;
        });
    }
    std::size_t floor = 0;
    while (floor < shown.size() && shown[floor].order < floorOrder) ++floor;
    shown.erase(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(floor));

    // Controls.
    for (const auto& e : shown) {
        auto c = e.obj.lock();
        if (!c || !c->exists() || !c->isShown() || !takesTouches(*c) || c.get() == &rt.stage()) continue;
        const engine::Rect visible = intersect(c->contentBounds(), e.clip);
        if (visible.empty || visible.width() < 1 || visible.height() < 1) continue;
        // The part that is its own: sample points where a touch reaches it (or a part of it).
        // At most about 24 points along its longer side: enough to find the part of a control
        // that is its own, and the sweep stays quick over a screen of big buttons.
        const double step = std::max(opt.step, std::max(visible.width(), visible.height()) / 24);
        double sx = 0, sy = 0;
        int own = 0, total = 0;
        std::map<DisplayObject*, int> others;
        std::vector<engine::Point> ownPoints;
        for (double y = visible.yMin + step / 2; y < visible.yMax; y += step)
            for (double x = visible.xMin + step / 2; x < visible.xMax; x += step) {
                ++total;
                DisplayObject* cand = candidateAt(rt, x, y);
                if (cand && within(cand, c.get())) {
                    ++own;
                    sx += x;
                    sy += y;
                    ownPoints.push_back({x, y});
                } else {
                    ++others[cand];
                }
            }
        auto coverer = [&]() -> std::string {
            DisplayObject* most = nullptr;
            int best = -1;
            for (auto& [o, n] : others)
                if (n > best) most = o, best = n;
            return most ? describe(*most) : std::string("nothing (the touch is not taken)");
        };
        if (own == 0) {
            result.problems.push_back(describe(*c) + " at " + rectText(visible) + " is covered by " +
                                      coverer());
            continue;
        }
        const bool backdrop =
            visible.width() * visible.height() >= 0.5 * screenArea || c->kind() == Kind::ScrollView;
        if (!backdrop) {
            DisplayObject* mid = candidateAt(rt, visible.centerX(), visible.centerY());
            if (!mid || !within(mid, c.get()))
                result.problems.push_back(describe(*c) + " at " + rectText(visible) +
                                          ": its centre is covered by " +
                                          (mid ? describe(*mid) : std::string("nothing")));
        }
        // The touch: at the own point nearest the middle of the own part.
        const engine::Point middle{sx / own, sy / own};
        engine::Point at = ownPoints.front();
        double bestD = 1e18;
        for (const auto& p : ownPoints) {
            const double d = (p.x - middle.x) * (p.x - middle.x) + (p.y - middle.y) * (p.y - middle.y);
            if (d < bestD) bestD = d, at = p;
        }
        // A listener that only notes the touch: every listener of an object is called.
        bool reached = false;
        auto saved = c->touchListeners();
        std::weak_ptr<DisplayObject> wc = c;
        c->addTouchListener([&reached](const engine::TouchEvent& ev) {
            if (ev.phase == engine::TouchPhase::Began) reached = true;
            return false;
        });
        // A control that is a part of a bigger control counts too: the touch reaches it first.
        std::vector<std::pair<std::weak_ptr<DisplayObject>, std::vector<engine::TouchListener>>> inner;
        engine::walk(*c, [&](DisplayObject& o, int) {
            if (&o == c.get() || !o.hasTouchListeners()) return;
            inner.emplace_back(o.weak(), o.touchListeners());
            o.addTouchListener([&reached](const engine::TouchEvent& ev) {
                if (ev.phase == engine::TouchPhase::Began) reached = true;
                return false;
            });
        });
        constexpr int kTouchId = 97;
        rt.touch(engine::TouchPhase::Began, at.x, at.y, kTouchId);
        rt.touch(engine::TouchPhase::Cancelled, at.x, at.y, kTouchId);
        if (auto back = wc.lock()) {
            back->clearTouchListeners();
            for (auto& l : saved) back->addTouchListener(l);
        }
        for (auto& [w, ls] : inner)
            if (auto o = w.lock()) {
                o->clearTouchListeners();
                for (auto& l : ls) o->addTouchListener(l);
            }
        ++result.controls;
        if (!reached) {
            DisplayObject* cand = candidateAt(rt, at.x, at.y);
            std::ostringstream os;
            os.precision(1);
            os << std::fixed << describe(*c) << ": a touch at (" << at.x << ", " << at.y << ") went to "
               << (cand ? describe(*cand) : std::string("nothing"));
            result.problems.push_back(os.str());
        }
        rt.advance(0);
    }

    // Texts.
    Pictures pictures;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        auto t = shown[i].obj.lock();
        if (!t || !t->exists() || t->kind() != Kind::Text || !t->isShown() || t->worldAlpha() < 0.1) continue;
        const auto& text = static_cast<const engine::Text&>(*t);
        if (text.text().find_first_not_of(" \n\t") == std::string::npos) continue;
        const engine::Rect b = t->contentBounds();
        if (b.empty) continue;
        const engine::Rect onScreen = intersect(b, shown[i].clip);
        if (onScreen.empty) continue;  // scrolled away or wholly off screen: not on show
        ++result.texts;
        const engine::Rect& clip = shown[i].clip;
        // A list scrolls its texts in and out at the top and bottom, never at the sides.
        const bool cut =
            b.xMin < clip.xMin - kSlack || b.xMax > clip.xMax + kSlack ||
            (!shown[i].inScrollView && (b.yMin < clip.yMin - kSlack || b.yMax > clip.yMax + kSlack));
        if (cut) {
            result.problems.push_back(describe(*t) + " at " + rectText(b) + " is cut off at " +
                                      rectText(clip));
            continue;
        }
        // Opaque objects drawn later.
        std::vector<std::pair<std::shared_ptr<DisplayObject>, engine::Rect>> covers;
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            auto o = shown[j].obj.lock();
            if (!o || !o->exists() || !o->isShown() || !opaqueCover(*o) || within(t.get(), o.get())) continue;
            if (opt.ignoreCover && opt.ignoreCover(*o)) continue;
            const engine::Rect area = intersect(o->contentBounds(), shown[j].clip);
            if (intersect(area, onScreen).empty) continue;
            covers.emplace_back(o, area);
        }
        if (covers.empty()) continue;
        const double step = std::max(0.5, std::max(onScreen.width(), onScreen.height()) / 40);
        int total = 0, covered = 0;
        const DisplayObject* by = nullptr;
        for (double y = onScreen.yMin + step / 2; y < onScreen.yMax; y += step)
            for (double x = onScreen.xMin + step / 2; x < onScreen.xMax; x += step) {
                ++total;
                for (auto& [o, area] : covers) {
                    if (!area.contains({x, y})) continue;
                    const bool opaque = o->kind() != Kind::Image ||
                                        pictures.opaqueAt(static_cast<const engine::Image&>(*o), {x, y});
                    if (opaque) {
                        ++covered;
                        by = o.get();
                        break;
                    }
                }
            }
        if (total > 0 && covered > kCoveredText * total)
            result.problems.push_back(describe(*t) + " at " + rectText(b) + " is covered by " +
                                      describe(*by));
    }
    return result;
}

}  // namespace testkit
