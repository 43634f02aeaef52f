#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/anim/timers.h"
#include "engine/anim/transitions.h"
#include "engine/display/display_object.h"
#include "engine/system/device.h"
#include "engine/system/dispatcher.h"

namespace engine {

class Fonts;
class ImageCache;
class ScrollView;

// A named runtime event ("system", "notification", "key", ...). `type` is the sub-kind
// ("applicationSuspend", "local", "up"); `data` carries the rest.
struct Event {
    std::string name;
    std::string type;
    nlohmann::json data = nlohmann::json::object();
};
// Returns true when the event was handled (only key events care).
using EventListener = std::function<bool(const Event&)>;
using ListenerId = std::uint64_t;

// The display engine of one run: stage, virtual clock, timers, transitions, touches and
// runtime events. Nothing here reads the wall clock; the loop (or a test) advances time.
class Runtime {
  public:
    static constexpr double kContentWidth = 320;
    static constexpr double kContentHeight = 568;

    Runtime(DeviceProfile profile, std::string resourceDir);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    const DeviceProfile& profile() const { return profile_; }
    const std::string& resourceDir() const { return resourceDir_; }
    // Content is stretched to fill the device ("zoomStretch").
    double pixelScaleX() const { return profile_.pixelWidth / kContentWidth; }
    double pixelScaleY() const { return profile_.pixelHeight / kContentHeight; }
    // Content points per pixel, as a platform reports its content scale.
    double contentScaleX() const { return kContentWidth / profile_.pixelWidth; }
    double contentScaleY() const { return kContentHeight / profile_.pixelHeight; }
    double screenOriginX() const { return 0; }
    double screenOriginY() const { return 0; }

    Group& stage() { return *stage_; }
    const std::shared_ptr<Group>& stagePtr() const { return stage_; }

    // Texts and images.
    Fonts& fonts() { return *fonts_; }
    ImageCache& images() { return *images_; }
    std::shared_ptr<Text> newText(Group* parent, const std::string& text, double x, double y,
                                  const std::string& font, double size);
    // `file` is relative to the resource directory unless absolute. Returns nullptr when the
    // file is missing or unreadable. A size of 0 takes the picture's own pixel size.
    std::shared_ptr<Image> newImage(Group* parent, const std::string& file, double w = 0, double h = 0);
    std::string resourcePath(const std::string& file) const;
    // Rendered size of a string, without creating an object.
    Point measureText(const std::string& font, double size, const std::string& text) const;

    // Time.
    double now() const { return now_; }
    // Runs everything due up to now + ms, in deadline order.
    void advance(double ms);
    void advanceTo(double target);
    // The next moment something is due (timer or transition), or negative when idle.
    double nextDeadline() const;
    bool animating() const { return transitions_.animating(); }
    // True while a transition is moving something, so a display needs frames until it ends.
    bool needsFrames() const { return transitions_.inProgress(now_); }

    Timers& timers() { return timers_; }
    Transitions& transitions() { return transitions_; }
    TimerId performWithDelay(double ms, std::function<void()> fn, int iterations = 1, WeakObject owner = {}) {
        return timers_.performWithDelay(ms, std::move(fn), iterations, std::move(owner));
    }
    TransitionId to(const ObjectPtr& obj, Tween t) { return transitions_.to(obj, std::move(t)); }
    TransitionId from(const ObjectPtr& obj, Tween t) { return transitions_.from(obj, std::move(t)); }

    // Work handed over from worker threads; drained by the loop and by advance().
    Dispatcher& dispatcher() { return dispatcher_; }
    std::size_t drainDispatcher();

    // Touches, in content coordinates. True when some listener swallowed it.
    bool touch(TouchPhase phase, double x, double y, int id = 0);
    // Hands the rest of a touch to a scroll view: whoever had it gets "cancelled". From inside
    // a touch handler this happens once that handler returns.
    void handOverTouch(int id, ScrollView* view);
    // Sends the rest of a touch straight to `obj` (nullptr releases).
    void setFocus(DisplayObject* obj, int id = 0);
    DisplayObject* focus(int id = 0) const;
    // The topmost objects under a point that may take touches, topmost first.
    std::vector<ObjectPtr> hitTest(double x, double y);
    // Keeps a top-level object (the native panels' layer) above whatever the app puts on the
    // stage later: it is raised back to the top before each touch and after each advance.
    void keepOnTop(const ObjectPtr& obj);

    // Runtime events.
    ListenerId addEventListener(const std::string& name, EventListener fn);
    void removeEventListener(ListenerId id);
    bool dispatchEvent(const Event& e);

    // Redraw bookkeeping: true when something ran since the last call.
    bool takeDirty() {
        bool d = dirty_;
        dirty_ = false;
        return d;
    }
    void markDirty() { dirty_ = true; }

  private:
    void runPass(double t);
    DeviceProfile profile_;
    std::string resourceDir_;
    std::shared_ptr<Group> stage_;
    std::unique_ptr<Fonts> fonts_;
    std::unique_ptr<ImageCache> images_;
    Timers timers_;
    Transitions transitions_;
    Dispatcher dispatcher_;
    double now_ = 0;
    std::uint64_t pass_ = 1;
    bool dirty_ = true;

    struct TouchState {
        WeakObject focus;
        WeakObject owner;                  // who swallowed the latest phase, when nothing had the focus
        std::vector<WeakObject> watchers;  // scroll views under the point where the touch began
        WeakObject handOver;               // a scroll view asked for the touch from inside a handler
        double xStart = 0, yStart = 0;
        double lastX = 0, lastY = 0;
        int depth = 0;  // > 0 while this touch's handlers run
    };
    bool dispatchTouch(TouchState& st, const TouchEvent& ev);
    void takeOver(int id, const ObjectPtr& view, const TouchEvent& ev);
    std::map<int, TouchState> touches_;
    std::vector<WeakObject> onTop_;
    void raiseKeptOnTop();
    struct Listener {
        ListenerId id;
        std::string name;
        EventListener fn;
    };
    std::vector<Listener> listeners_;
    ListenerId nextListener_ = 1;
};

}  // namespace engine
