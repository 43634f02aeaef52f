// The desktop program: command line, device profile, then either the window loop or a
// headless run on virtual time (screenshot or control channel).

#include <SDL.h>
#include <sys/resource.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "app/app_config.h"
#include "app/game_entry.h"
#include "engine/display/decoded_copy.h"
#include "engine/display/images.h"
#include "engine/files/files.h"
#include "engine/input/input.h"
#include "engine/loop/control.h"
#include "engine/loop/loop.h"
#include "engine/loop/window.h"
#include "engine/render/screenshot.h"
#include "engine/render/test_scene.h"
#include "engine/runtime.h"

namespace {

using Clock = std::chrono::steady_clock;

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Answers of the control channel. Everything else the process writes to stdout is sent to
// stderr, so a stray print cannot break the one-line-per-command protocol.
class AnswerChannel {
  public:
    AnswerChannel() {
        std::fflush(stdout);
        const int fd = dup(STDOUT_FILENO);
        out_ = fd >= 0 ? fdopen(fd, "w") : nullptr;
        if (out_)
            dup2(STDERR_FILENO, STDOUT_FILENO);
        else
            out_ = stdout;
    }
    ~AnswerChannel() {
        if (out_ && out_ != stdout) std::fclose(out_);
    }
    void send(const nlohmann::json& j) {
        const std::string line = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        std::fputs(line.c_str(), out_);
        std::fputc('\n', out_);
        std::fflush(out_);
    }

  private:
    FILE* out_ = nullptr;
};

// Reads control commands on a thread of its own while the window loop runs, and hands each
// line to the main thread.
struct StdinPump {
    std::mutex mutex;
    engine::Dispatcher* dispatcher = nullptr;
    bool open = true;
};

void startStdinPump(const std::shared_ptr<StdinPump>& pump, std::function<void(std::string)> onLine,
                    std::function<void()> onEnd) {
    std::thread([pump, onLine = std::move(onLine), onEnd = std::move(onEnd)] {
        std::string line;
        while (std::getline(std::cin, line)) {
            std::lock_guard<std::mutex> lock(pump->mutex);
            if (!pump->open) return;
            pump->dispatcher->post([onLine, line] { onLine(line); });
        }
        std::lock_guard<std::mutex> lock(pump->mutex);
        if (pump->open) pump->dispatcher->post(onEnd);
    }).detach();
}

std::shared_ptr<void> buildScene(engine::Runtime& runtime, const AppConfig& cfg) {
    if (cfg.testScene) {
        engine::buildTestScene(runtime, cfg.temporaryDir + "/test-scene");
        return nullptr;
    }
    return startGame(runtime, cfg);
}

int runHeadless(engine::Runtime& runtime, const AppConfig& cfg, engine::ControlRegistry& registry,
                AnswerChannel* answers, bool& quit) {
    if (cfg.afterMs > 0) runtime.advance(cfg.afterMs);
    if (!cfg.screenshotFile.empty()) {
        std::string error;
        if (!engine::saveScreenshot(runtime, cfg.screenshotFile, &error)) {
            std::fprintf(stderr, "riddle: could not write %s: %s\n", cfg.screenshotFile.c_str(),
                         error.c_str());
            return 1;
        }
    }
    if (!answers) return 0;
    std::string line;
    while (!quit && std::getline(std::cin, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        answers->send(registry.handle(line));
    }
    return 0;
}

void writeStats(const AppConfig& cfg, const engine::LoopStats& stats, Clock::time_point started) {
    if (cfg.statsFile.empty()) return;
    nlohmann::json j = {
        {"redraws", stats.redraws},
        {"firstFrameMs", stats.firstFrameMs},
        {"cpuSeconds", cpuSeconds()},
        {"wallMs", std::chrono::duration<double, std::milli>(Clock::now() - started).count()}};
    std::ofstream(cfg.statsFile) << j.dump() << "\n";
}

// One copy of the game per documents folder: a second one would write the same store and
// settings from its own stale view. It says so and leaves the folder as it is.
bool holdsDocuments(const engine::InstanceLock& instance, const AppConfig& cfg) {
    if (instance.held()) return true;
    const std::string text =
        instance.why() + (instance.busy() ? "; close it first, or use another --documents" : "");
    std::fprintf(stderr, "riddle: %s\n", text.c_str());
    if (!cfg.headless) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Riddlewit", text.c_str(), nullptr);
    return false;
}

// The launch picture shows as soon as the window is open, as a phone shows an app's launch
// picture before the app has drawn anything: from the copy an earlier start kept, decoded and
// scaled to the window, so nothing waits for a decode. Without one (a first start, a changed
// picture or window size) it shows once decoded, and a copy is kept for the next start.
void showLaunchPicture(engine::Window& window, engine::Runtime& runtime, const AppConfig& cfg,
                       Clock::time_point started) {
    const std::string file = launchPicture(cfg.profile);
    if (file.empty()) return;
    const auto begun = Clock::now();
    const std::string source = runtime.resourcePath(file);
    const std::filesystem::path copyFile = engine::DecodedCopy::fileFor(cfg.temporaryDir, source);
    const engine::Viewport v = window.viewport();
    bool shown = false;
    Clock::time_point shownAt;
    if (auto copy = engine::DecodedCopy::read(copyFile, source);
        copy && copy->surface().w == v.width && copy->surface().h == v.height) {
        shown = window.showPicture(copy->surface());
        shownAt = Clock::now();
    } else if (const SDL_Surface* pixels = runtime.images().peek(source)) {
        if (SDL_Surface* fitted = window.fitToScreen(*pixels)) {
            shown = window.showPicture(*fitted);
            shownAt = Clock::now();
            // Kept for the next start once it shows.
            engine::DecodedCopy::write(copyFile, source, *fitted);
            SDL_FreeSurface(fitted);
        }
    }
    if (shown && cfg.reportFrames) {
        std::fprintf(stderr, "frame 0 %.1f draw %.2f\n",
                     std::chrono::duration<double, std::milli>(shownAt - started).count(),
                     std::chrono::duration<double, std::milli>(shownAt - begun).count());
        std::fflush(stderr);
    }
}

// Process-wide settings that keep memory down, before any other thread starts.
void limitMemory() {
#if defined(__GLIBC__)
    // The worker threads share two heaps rather than one each. (A fixed mmap threshold would
    // hand big pixel buffers back when freed, but fresh pages for each big copy cost more
    // frame time than the memory is worth.)
    mallopt(M_ARENA_MAX, 2);
#endif
    // GnuTLS, loaded by the first https request, is started by engine/net itself
    // (gnutls_global_init, whose failure it can report), so it need not start itself on load.
    setenv("GNUTLS_NO_IMPLICIT_INIT", "1", 0);
}

bool startLibraries(const AppConfig& cfg) {
    if (SDL_Init(cfg.headless ? 0 : SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "riddle: SDL could not start: %s\n", SDL_GetError());
        return false;
    }
    // Held for the whole run: when the sound device cannot be opened, the audio's own
    // init-and-quit would otherwise tear the audio driver down at once, and that waits ~100 ms
    // for the driver's device-watching thread. A failure here just means no sound. A window
    // starts it after its first frame.
    if (cfg.headless) SDL_InitSubSystem(SDL_INIT_AUDIO);
    return true;
}

// The window's event loop until the player or the control channel quits; commands read from
// stdin are handled on the main thread.
void runWindow(engine::Loop& loop, engine::Runtime& runtime, const AppConfig& cfg,
               engine::ControlRegistry& registry, AnswerChannel* answers,
               const std::function<void()>& afterFirstFrame, Clock::time_point started) {
    if (cfg.reportFrames) {
        loop.onPresent = [started](std::uint64_t n, double drawMs) {
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
            std::fprintf(stderr, "frame %llu %.1f draw %.2f\n", static_cast<unsigned long long>(n), ms,
                         drawMs);
            std::fflush(stderr);
        };
    }
    auto pump = std::make_shared<StdinPump>();
    pump->dispatcher = &runtime.dispatcher();
    if (answers) {
        startStdinPump(
            pump,
            [&registry, answers](const std::string& line) {
                if (line.find_first_not_of(" \t\r") != std::string::npos)
                    answers->send(registry.handle(line));
            },
            [&loop] { loop.quit(); });
    }
    loop.onFirstFrame = [&afterFirstFrame] {
        SDL_InitSubSystem(SDL_INIT_AUDIO);
        if (afterFirstFrame) afterFirstFrame();
    };
    loop.run();
    std::lock_guard<std::mutex> lock(pump->mutex);
    pump->open = false;
}

}  // namespace

int main(int argc, char** argv) {
    const auto started = Clock::now();
    limitMemory();
    std::string error;
    bool help = false;
    auto parsed = parseCommandLine(std::vector<std::string>(argv, argv + argc), &error, &help);
    if (!parsed) {
        std::fprintf(stderr, "riddle: %s\n%s", error.c_str(), usageText());
        return 2;
    }
    if (help) {
        std::fputs(usageText(), stdout);
        return 0;
    }
    AppConfig cfg = std::move(*parsed);

    engine::InstanceLock instance(cfg.documentsDir);
    if (!holdsDocuments(instance, cfg)) return 3;

    std::unique_ptr<AnswerChannel> answers;
    if (cfg.controlMode) answers = std::make_unique<AnswerChannel>();
    if (cfg.headless) setenv("SDL_AUDIODRIVER", "dummy", 0);

    // With --report-frames the start-up's stages are stamped too, to see where its time goes.
    auto stamp = [&](const char* stage) {
        if (!cfg.reportFrames) return;
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
        std::fprintf(stderr, "stage %s %.1f\n", stage, ms);
    };
    stamp("main");

    int status = 0;
    engine::LoopStats stats;
    {
        engine::Runtime runtime(cfg.profile, cfg.resourceDir);
        // The first frame's pictures are decoded on threads of their own while SDL's video
        // starts and the window opens (mostly waiting for the display server).
        if (!cfg.headless && !cfg.testScene)
            if (const std::string launch = launchPicture(cfg.profile); !launch.empty())
                runtime.images().prefetch(runtime.resourcePath(launch));
        if (!startLibraries(cfg)) return 1;
        engine::Lifecycle lifecycle(runtime);
        engine::ControlRegistry registry;
        cfg.controls = cfg.controlMode ? &registry : nullptr;

        std::unique_ptr<engine::Window> window;
        if (!cfg.headless) {
            engine::WindowOptions wo;
            wo.accelerated = cfg.accelerated;
            window = engine::Window::open(cfg.profile, &error, wo);
            if (!window) {
                std::fprintf(stderr, "riddle: no window (%s); try --headless\n", error.c_str());
                SDL_Quit();
                return 1;
            }
        }
        stamp("window");
        if (window && !cfg.testScene) showLaunchPicture(*window, runtime, cfg, started);
        std::unique_ptr<engine::Loop> loop;
        if (window) loop = std::make_unique<engine::Loop>(runtime, *window, lifecycle);
        cfg.windowEvents = loop ? &loop->onEvent : nullptr;
        std::function<void()> afterFirstFrame;
        cfg.afterFirstFrame = loop ? &afterFirstFrame : nullptr;

        bool quit = false;
        engine::ControlContext ctx;
        ctx.runtime = &runtime;
        ctx.lifecycle = &lifecycle;
        if (loop) ctx.advance = [&loop](double ms) { loop->skip(ms); };
        ctx.quit = [&quit, &loop] {
            quit = true;
            if (loop) loop->quit();
        };
        engine::addStandardCommands(registry, ctx);

        std::shared_ptr<void> game = buildScene(runtime, cfg);
        stamp("game");
        lifecycle.start();

        if (!loop) {
            status = runHeadless(runtime, cfg, registry, answers.get(), quit);
        } else {
            runWindow(*loop, runtime, cfg, registry, answers.get(), afterFirstFrame, started);
        }
        lifecycle.exit();
        runtime.drainDispatcher();
        if (loop) {
            // Everything the player changed is durable by now (the store commits each change,
            // files are rewritten atomically, the log is written line by line; changes a broken
            // store would not take are not saved by a teardown either): a window skips the
            // teardown, whose biggest part is waiting for the audio thread to wind down.
            stats = loop->stats();
            writeStats(cfg, stats, started);
            // Not fflush(nullptr): that would wait for stdin, which the command reader holds.
            std::fflush(stdout);
            std::fflush(stderr);
            std::_Exit(status);
        }
        game.reset();  // the game goes before the engine it stands on
        loop.reset();
        window.reset();
    }

    writeStats(cfg, stats, started);
    SDL_Quit();
    return status;
}
