// Desktop input to the runtime: mouse and fingers as touches, keys as key events, window
// minimising and the suspend key as lifecycle changes; and the window loop's wake-up.

#include "engine/input/input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/loop/loop.h"
#include "engine/loop/window.h"
#include "support/test_app.h"
#include "support/window_input.h"

using namespace engine;

namespace {

// Feeds hand-made SDL events to a router and writes what comes out to one log, so a test can
// compare touches, keys and lifecycle changes in the order they happened. The listeners hold a
// pointer to the fixture, so it has to stay where it was built.
struct InputFixture {
    testkit::TestApp app;
    InputRouter router{app.runtime(), app.lifecycle()};
    std::vector<std::string> log;

    InputFixture() {
        // Window pixels are half-size content points here.
        router.fromWindow = [](double x, double y) { return Point{x * 2, y * 2}; };
        // Finger positions come as fractions of the window, so 0.25, 0.25 becomes 80,142 in
        // content points.
        router.fromNormalized = [](double x, double y) { return Point{x * 320, y * 568}; };
        auto plate = newRect(&app.stage(), 160, 284, 320, 568);
        plate->addTouchListener([this](const TouchEvent& e) {
            // A line reads like "began 100,200 #0": phase, position and touch id. The casts cut
            // off fractions, so the tests use positions that come out whole.
            log.push_back(std::string(toString(e.phase)) + " " + std::to_string(static_cast<int>(e.x)) + "," +
                          std::to_string(static_cast<int>(e.y)) + " #" + std::to_string(e.id));
            return true;
        });
        app.runtime().addEventListener("key", [this](const Event& e) {
            log.push_back("key " + e.data["keyName"].get<std::string>() + " " + e.type);
            return true;
        });
        // Lifecycle changes arrive as system events and go into the same log as keys and touches,
        // which is how a test sees that input was held back between a suspend and a resume.
        app.runtime().addEventListener("system", [this](const Event& e) {
            log.push_back(e.type);
            return false;
        });
    }
    InputRouter::Result send(SDL_Event e) { return router.handle(e); }
};

// `which` names the mouse the event came from. SDL puts SDL_TOUCH_MOUSEID there for mouse events
// it makes up from a finger.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}

SDL_Event mouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// SDL sends further key-down events with repeat set while a key is held, so a test needs the flag
// to tell these from a first press.
SDL_Event key(Uint32 type, SDL_Keycode k, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

}  // namespace

// With the doubling in the fixture, window pixel 50,100 is reported as 100,200 and 60,110 as
// 120,220. The press marked as a finger's echo must leave no line, or one finger would count as
// two touches.
TEST(Input, MouseIsTouchZeroInContentPoints) {
    InputFixture f;
    f.send(mouseMotion(10, 10));  // no button held: nothing
    f.send(mouseButton(SDL_MOUSEBUTTONDOWN, 50, 100));
    f.send(mouseMotion(60, 110));
    f.send(mouseButton(SDL_MOUSEBUTTONUP, 60, 110));
    f.send(mouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_TOUCH_MOUSEID));  // a finger's echo
    EXPECT_EQ(f.log, (std::vector<std::string>{"began 100,200 #0", "moved 120,220 #0", "ended 120,220 #0"}));
}

// SDL's finger ids are arbitrary numbers, while the runtime's count up from 1 in the order fingers
// go down: 77 becomes 1 and 12 becomes 2. Id 0 stays with the mouse.
TEST(Input, FingersGetTheirOwnIds) {
    InputFixture f;
    auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    };
    f.send(finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f));
    f.send(finger(SDL_FINGERDOWN, 12, 0.25f, 0.25f));
    f.send(finger(SDL_FINGERUP, 77, 0.5f, 0.5f));
    f.send(finger(SDL_FINGERMOTION, 99, 0.1f, 0.1f));  // never went down: ignored
    EXPECT_EQ(f.log, (std::vector<std::string>{"began 160,284 #1", "began 80,142 #2", "ended 160,284 #1"}));
}

// The log at the end is the whole check: what is missing from it matters as much as what is there.
// Escape appears as the key name "back", with one down despite the repeat, and nothing is logged
// from the key and the click sent while suspended.
TEST(Input, KeysBecomeKeyEventsAndTheSuspendKeyAndMinimisingSuspend) {
    InputFixture f;
    f.app.lifecycle().start();
    f.send(key(SDL_KEYDOWN, SDLK_ESCAPE));
    f.send(key(SDL_KEYDOWN, SDLK_ESCAPE, true));  // auto-repeat is not a new press
    f.send(key(SDL_KEYUP, SDLK_ESCAPE));
    f.send(key(SDL_KEYDOWN, SDLK_F5));  // suspend
    f.send(key(SDL_KEYUP, SDLK_F1));    // keys and touches wait while suspended
    f.send(mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1));
    f.send(key(SDL_KEYDOWN, SDLK_F5));  // resume
    f.send(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    // A second minimise while already suspended adds no second applicationSuspend; the log holds
    // one for the F5 press and one for the window.
    f.send(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    // Restoring asks for a redraw besides resuming.
    EXPECT_EQ(f.send(windowEvent(SDL_WINDOWEVENT_RESTORED)), InputRouter::Result::Redraw);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(f.send(quit), InputRouter::Result::Quit);
    EXPECT_EQ(f.log, (std::vector<std::string>{"applicationStart", "key back down", "key back up",
                                               "applicationSuspend", "applicationResume",
                                               "applicationSuspend", "applicationResume"}));
}

TEST(Input, ClicksAtWindowPixelsReachTheObjectUnderThemOnAScaledScreen) {
    // A tablet's screen in a window scaled down to fit the desktop, stretched from the content's
    // shape.
    testkit::TestApp app("ipad");
    testkit::WindowInput window(app.runtime());
    ASSERT_TRUE(window.ok());
    // Guards the test itself: if window and screen had the same pixel size, a click that skipped
    // the scaling would still land on target.
    ASSERT_NE(window.width(), app.runtime().profile().pixelWidth);
    std::vector<std::string> got;
    auto stand = [&](const std::string& name, double x, double y) {
        auto r = newRect(&app.stage(), x, y, 40, 40);
        // The name is copied because the listener outlives this call. Positions are rounded since
        // a click on a whole window pixel may map back to a fraction of a content point.
        r->addTouchListener([&got, name](const TouchEvent& e) {
            got.push_back(name + " " + toString(e.phase) + " " + std::to_string(std::lround(e.x)) + "," +
                          std::to_string(std::lround(e.y)));
            return true;
        });
        return r;
    };
    auto left = stand("left", 60, 100);
    auto right = stand("right", 260, 480);
    // Without bars, window pixels are in proportion to content points.
    const double sx = window.width() / Runtime::kContentWidth, sy = window.height() / Runtime::kContentHeight;
    EXPECT_TRUE(
        window.click(static_cast<int>(std::lround(60 * sx)), static_cast<int>(std::lround(100 * sy))));
    // The squares are centred on their positions, so left spans 40 to 80 by 80 to 120 and right
    // 240 to 280 by 460 to 500; the middle of the window lies in neither.
    EXPECT_TRUE(window.click(window.width() / 2, window.height() / 2));  // between the two: nobody's
    EXPECT_EQ(got, (std::vector<std::string>{"left began 60,100", "left ended 60,100"}));
    got.clear();
    EXPECT_TRUE(window.tap(*right));
    EXPECT_EQ(got, (std::vector<std::string>{"right began 260,480", "right ended 260,480"}));
}

// run() returns only after quit(), which here is called from the posted work alone, so a lost
// wake-up shows as a test that hangs and not as a failed expectation.
TEST(Loop, WorkPostedFromAnotherThreadWakesTheSleepingLoop) {
    // The dummy video driver gives a window without a display.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    {
        // The inner block ends the window and the loop before the video subsystem they depend on
        // is shut down below.
        testkit::TestApp app;
        auto window = Window::open(app.runtime().profile());
        ASSERT_NE(window, nullptr);
        Loop loop(app.runtime(), *window, app.lifecycle());
        bool ran = false;
        // Nothing is due, so the loop sleeps without a deadline until the post arrives.
        std::thread worker([&] {
            app.runtime().dispatcher().post([&] {
                ran = true;
                loop.quit();
            });
        });
        loop.run();
        worker.join();
        EXPECT_TRUE(ran);
        EXPECT_GE(loop.stats().redraws, 1u);
        // Window pixel 0,0 is the top left corner and has to map to the content's origin, which
        // shows that no offset is added on either axis.
        const Point centre = window->windowToContent(0, 0);
        EXPECT_NEAR(centre.x, 0, 1e-9);
        EXPECT_NEAR(centre.y, 0, 1e-9);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
