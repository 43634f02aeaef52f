#include "engine/loop/loop.h"

#include <chrono>
#include <cmath>

#include "engine/loop/window.h"
#include "engine/runtime.h"
#include "engine/system/heap.h"

namespace engine {

Loop::Loop(Runtime& runtime, Window& window, Lifecycle& lifecycle)
    : runtime_(runtime), window_(window), lifecycle_(lifecycle), input_(runtime, lifecycle) {
    input_.fromWindow = [this](double x, double y) { return window_.windowToContent(x, y); };
    input_.fromNormalized = [this](double x, double y) { return window_.normalizedToContent(x, y); };
    wakeEvent_ = SDL_RegisterEvents(1);
    if (wakeEvent_ != static_cast<std::uint32_t>(-1)) {
        const std::uint32_t type = wakeEvent_;
        // Work posted by a worker thread wakes the sleeping loop.
        runtime_.dispatcher().setWakeup([type] {
            SDL_Event e{};
            e.type = type;
            SDL_PushEvent(&e);
        });
    }
}

Loop::~Loop() {
    runtime_.dispatcher().setWakeup({});
}

void Loop::quit() {
    quit_ = true;
}

void Loop::skip(double ms) {
    runtime_.advance(ms);
}

void Loop::handle(const SDL_Event& ev) {
    if (ev.type == wakeEvent_) return;  // the dispatcher is drained with the next advance
    if (onEvent && onEvent(ev)) return;
    switch (input_.handle(ev)) {
        case InputRouter::Result::Quit:
            quit_ = true;
            break;
        case InputRouter::Result::Redraw:
            redraw_ = true;
            window_.renderer().invalidate();  // exposed or resized: the old pixels are gone
            break;
        default:
            break;
    }
}

int Loop::timeoutMs(double untilFrameMs) const {
    if (runtime_.dispatcher().pending()) return 0;
    if (lifecycle_.suspended()) return -1;
    // Rounded down: waking a little early keeps the average at the frame rate, while whole
    // milliseconds rounded up would lose a frame or two a second.
    // A draw owed (the renderer's exact one after motion) comes at the next frame.
    if (runtime_.needsFrames() || redraw_) return std::max(0, static_cast<int>(std::floor(untilFrameMs)));
    const double deadline = runtime_.nextDeadline();
    if (deadline < 0) return -1;
    const double wait = std::ceil(deadline - runtime_.now());
    // Clamp absurd deadlines so the int stays sane; the loop simply waits again.
    return static_cast<int>(std::clamp(wait, 0.0, 3600.0 * 1000));
}

void Loop::run() {
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    const auto start = Clock::now();
    auto last = start;
    // When the next frame is due: frames keep to a 60 Hz schedule from the first one.
    auto frameDue = start;
    auto trimmed = start;
    const auto frame =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(kFrameMs));
    SDL_Event ev;
    while (!quit_) {
        while (!quit_ && SDL_PollEvent(&ev)) handle(ev);
        if (quit_) break;

        const auto now = Clock::now();
        const double elapsed = ms(now - last);
        last = now;
        if (lifecycle_.suspended())
            runtime_.drainDispatcher();
        else
            runtime_.advance(elapsed);

        const bool changed = runtime_.takeDirty();
        if ((changed || redraw_) && !lifecycle_.suspended()) {
            const auto drawStart = Clock::now();
            window_.present(runtime_);
            redraw_ = window_.renderer().owesDraw();
            // Frames are paced from their start: the draw is part of the frame's 16.7 ms; one
            // that came too late starts the schedule afresh instead of hurrying the next ones.
            if (now - frameDue > frame) frameDue = now;
            frameDue += frame;
            ++stats_.redraws;
            if (stats_.redraws == 1) stats_.firstFrameMs = ms(Clock::now() - start);
            if (onPresent) onPresent(stats_.redraws, ms(Clock::now() - drawStart));
            if (stats_.redraws == 1 && onFirstFrame) onFirstFrame();
            // The rest of the frame's time goes to what a launch picture hides, so its fade
            // starts with everything ready.
            window_.prepare(runtime_, ms(frameDue - Clock::now()) - kPrepareMarginMs);
            if (ms(Clock::now() - trimmed) >= kTrimEveryMs && ms(frameDue - Clock::now()) >= kTrimSpareMs) {
                trimHeap();
                trimmed = Clock::now();
            }
        } else if (changed) {
            redraw_ = true;  // show it once resumed
        }
        if (quit_) break;
        if (SDL_WaitEventTimeout(&ev, timeoutMs(ms(frameDue - Clock::now())))) handle(ev);
    }
}

}  // namespace engine
