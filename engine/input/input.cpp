/*
 * Translates SDL events into touches, key events and system events for the runtime.
 * InputRouter::handle is the entry point; it converts positions through the caller's fromWindow
 * and fromNormalized functions and tells the caller through its Result whether to quit or redraw.
 * Lifecycle holds the started, suspended and exited flags and announces changes to them. The
 * router asks it before passing on touches and keys, so a suspended app gets neither.
 */
#include "engine/input/input.h"

#include <cctype>

#include "engine/runtime.h"

namespace engine {

// Several keys share one name, so listeners see "back" for Escape, Backspace and the Android back
// button alike.
std::string keyName(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_BACKSPACE:
        case SDLK_AC_BACK:
            return "back";
        case SDLK_F1:
        case SDLK_MENU:
        case SDLK_APPLICATION:
            return "menu";
        case SDLK_SPACE:
            return "space";
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return "enter";
        default:
            break;
    }
    // SDL gives these keys their ASCII codes, with letters in lower case, so the code is the name.
    if ((key >= SDLK_a && key <= SDLK_z) || (key >= SDLK_0 && key <= SDLK_9))
        return std::string(1, static_cast<char>(key));
    // Other keys take SDL's own name in lower case, "Left" becoming "left". A key SDL has no name
    // for yields an empty string.
    std::string name = SDL_GetKeyName(key);
    for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

bool sendKey(Runtime& runtime, const std::string& name, const std::string& phase) {
    Event e;
    e.name = "key";
    e.type = phase;
    e.data = {{"keyName", name}, {"phase", phase}};
    return runtime.dispatchEvent(e);
}

void sendSystemEvent(Runtime& runtime, const std::string& type) {
    Event e;
    e.name = "system";
    e.type = type;
    e.data = {{"type", type}};
    runtime.dispatchEvent(e);
}

// As in the other transitions, the flag changes before the event goes out, so a listener that
// calls back in sees the new state and cannot trigger the same event twice.
void Lifecycle::start() {
    if (started_) return;
    started_ = true;
    sendSystemEvent(runtime_, "applicationStart");
}

// Returns true only when the state really changed, so repeated requests send one event.
bool Lifecycle::suspend() {
    if (suspended_ || exited_) return false;
    suspended_ = true;
    sendSystemEvent(runtime_, "applicationSuspend");
    return true;
}

bool Lifecycle::resume() {
    if (!suspended_ || exited_) return false;
    suspended_ = false;
    sendSystemEvent(runtime_, "applicationResume");
    return true;
}

bool Lifecycle::toggle() {
    return suspended_ ? resume() : suspend();
}

// Final: suspend and resume do nothing from here on. It may come while suspended, and no resume
// event is sent first.
void Lifecycle::exit() {
    if (exited_) return;
    exited_ = true;
    sendSystemEvent(runtime_, "applicationExit");
}

// Maps SDL's finger ids to small numbers taken from a growing counter. With `create` false an
// unknown finger gives -1, which handle uses to drop moves and releases whose press it never
// passed on.
int InputRouter::fingerId(SDL_FingerID finger, bool create) {
    if (auto it = fingers_.find(finger); it != fingers_.end()) return it->second;
    if (!create) return -1;
    const int id = nextFinger_++;
    fingers_[finger] = id;
    return id;
}

InputRouter::Result InputRouter::handle(const SDL_Event& ev) {
    switch (ev.type) {
        case SDL_QUIT:
            return Result::Quit;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION: {
            // Touch screens also send mouse events; the finger events already carry them.
            const bool synthetic =
                (ev.type == SDL_MOUSEMOTION ? ev.motion.which : ev.button.which) == SDL_TOUCH_MOUSEID;
            if (synthetic || !fromWindow || lifecycle_.suspended()) return Result::Ignored;
            if (ev.type == SDL_MOUSEMOTION) {
                // Motion counts only as a drag; hovering with no button down is ignored.
                if (!mouseDown_) return Result::Ignored;
                const Point p = fromWindow(ev.motion.x, ev.motion.y);
                runtime_.touch(TouchPhase::Moved, p.x, p.y, 0);
                return Result::Handled;
            }
            if (ev.button.button != SDL_BUTTON_LEFT) return Result::Ignored;
            const Point p = fromWindow(ev.button.x, ev.button.y);
            if (ev.type == SDL_MOUSEBUTTONDOWN) {
                mouseDown_ = true;
                // The mouse always reports as touch 0.
                runtime_.touch(TouchPhase::Began, p.x, p.y, 0);
            } else if (mouseDown_) {
                mouseDown_ = false;
                runtime_.touch(TouchPhase::Ended, p.x, p.y, 0);
            }
            return Result::Handled;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (!fromNormalized || lifecycle_.suspended()) return Result::Ignored;
            const int id = fingerId(ev.tfinger.fingerId, ev.type == SDL_FINGERDOWN);
            if (id < 0) return Result::Ignored;
            const Point p = fromNormalized(ev.tfinger.x, ev.tfinger.y);
            const TouchPhase phase = ev.type == SDL_FINGERDOWN     ? TouchPhase::Began
                                     : ev.type == SDL_FINGERMOTION ? TouchPhase::Moved
                                                                   : TouchPhase::Ended;
            runtime_.touch(phase, p.x, p.y, id);
            // Forgotten only after the touch is delivered under its id; the next press by this
            // finger gets a new one.
            if (phase == TouchPhase::Ended) fingers_.erase(ev.tfinger.fingerId);
            return Result::Handled;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Tested ahead of the suspended check below, or the key could suspend the app but
            // never resume it. Auto-repeat and release are swallowed without toggling, so holding
            // the key switches once.
            if (ev.key.keysym.sym == suspendKey) {
                if (ev.type == SDL_KEYDOWN && !ev.key.repeat) lifecycle_.toggle();
                return Result::Handled;
            }
            if (ev.key.repeat || lifecycle_.suspended()) return Result::Ignored;
            sendKey(runtime_, keyName(ev.key.keysym.sym), ev.type == SDL_KEYDOWN ? "down" : "up");
            return Result::Handled;
        }
        case SDL_WINDOWEVENT:
            switch (ev.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                    lifecycle_.suspend();
                    return Result::Handled;
                case SDL_WINDOWEVENT_RESTORED:
                    lifecycle_.resume();
                    // Asks for a redraw even when resume changed nothing, as the window is visible
                    // again either way.
                    return Result::Redraw;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_SHOWN:
                    return Result::Redraw;
                default:
                    return Result::Ignored;
            }
        default:
            return Result::Ignored;
    }
}

}  // namespace engine
