#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "engine/display/geometry.h"

namespace engine {

class Runtime;

// The name the game sees for a key: "back" (Escape, Backspace, the Android back key), "menu"
// (F1, the menu key), letters and digits as themselves, otherwise SDL's name in lower case.
std::string keyName(SDL_Keycode key);

// Runtime "key" event, type = phase ("down" or "up"), data {keyName, phase}. True when a
// listener handled it.
bool sendKey(Runtime& runtime, const std::string& name, const std::string& phase);
// Runtime "system" event of the given type ("applicationStart", "applicationSuspend", ...).
void sendSystemEvent(Runtime& runtime, const std::string& type);

// Whether the app runs or is suspended, with the "system" events that go with each change.
// While suspended the window loop stops the virtual clock, as a phone stops an app's timers.
class Lifecycle {
  public:
    explicit Lifecycle(Runtime& runtime) : runtime_(runtime) {}
    void start();    // "applicationStart", once
    bool suspend();  // "applicationSuspend" unless already suspended; true when it changed
    bool resume();   // "applicationResume" unless running
    bool toggle();   // suspend or resume
    void exit();     // "applicationExit", once
    bool suspended() const { return suspended_; }
    bool started() const { return started_; }

  private:
    Runtime& runtime_;
    bool started_ = false, suspended_ = false, exited_ = false;
};

// Turns SDL input events into touches, key events and lifecycle changes. The mouse is touch 0;
// fingers get ids from 1.
class InputRouter {
  public:
    enum class Result { Handled, Ignored, Redraw, Quit };

    InputRouter(Runtime& runtime, Lifecycle& lifecycle) : runtime_(runtime), lifecycle_(lifecycle) {}
    // Window coordinates (points) and normalised window coordinates (0..1) to content points.
    std::function<Point(double, double)> fromWindow;
    std::function<Point(double, double)> fromNormalized;
    // The key that suspends and resumes, for trying those paths at the desk.
    SDL_Keycode suspendKey = SDLK_F5;

    Result handle(const SDL_Event& event);

  private:
    int fingerId(SDL_FingerID finger, bool create);
    Runtime& runtime_;
    Lifecycle& lifecycle_;
    bool mouseDown_ = false;
    std::map<SDL_FingerID, int> fingers_;
    int nextFinger_ = 1;
};

}  // namespace engine
