#pragma once

#include <cstdint>
#include <functional>

#include "engine/input/input.h"

namespace engine {

class Runtime;
class Window;

struct LoopStats {
    std::uint64_t redraws = 0;  // frames drawn and presented
    double firstFrameMs = -1;   // wall time from the loop's start to its first present
};

// The window's event loop. It sleeps in SDL_WaitEventTimeout until the next input, timer or
// transition deadline (or work posted by another thread), feeds real time to the virtual clock
// (not while suspended), and draws only when the runtime reports a change, so an idle screen
// costs no frames. While a transition runs it wakes at 60 frames a second.
class Loop {
  public:
    Loop(Runtime& runtime, Window& window, Lifecycle& lifecycle);
    ~Loop();
    Loop(const Loop&) = delete;
    Loop& operator=(const Loop&) = delete;

    // Runs until quit() or the window closes.
    void run();
    void quit();
    // Moves the virtual clock ahead at once (the control channel's "advance").
    void skip(double ms);

    // Called after every present with the frame's number (from 1).
    std::function<void(std::uint64_t frame, double drawMs)> onPresent;
    std::function<void()>
        onFirstFrame;  // once, after the first frame is shown  // drawMs: drawing and showing it
    // Called for each SDL event before the loop handles it; true means it was consumed.
    std::function<bool(const SDL_Event&)> onEvent;
    const LoopStats& stats() const { return stats_; }
    InputRouter& input() { return input_; }

    static constexpr double kFrameMs = 1000.0 / 60.0;
    // Left of a frame's time when making things ready between frames.
    static constexpr double kPrepareMarginMs = 2;
    // While frames are drawn, the heap's free pages go back to the system twice a
    // second, in frames with this much time to spare (glibc keeps the pages of blocks freed
    // in the middle of its heaps, and animations make and drop textures every frame; a trim
    // takes about a millisecond).
    static constexpr double kTrimEveryMs = 500;
    static constexpr double kTrimSpareMs = 4;

  private:
    void handle(const SDL_Event& ev);
    int timeoutMs(double untilFrameMs) const;

    Runtime& runtime_;
    Window& window_;
    Lifecycle& lifecycle_;
    InputRouter input_;
    std::uint32_t wakeEvent_ = 0;
    bool quit_ = false;
    bool redraw_ = true;
    LoopStats stats_;
};

}  // namespace engine
