#pragma once

// What the fuzz targets share: one App per fuzzing process on temporary folders, whose every
// host is a loopback server in the same process. That server answers each request with the
// text the current input puts there, so a server file travels the whole way a hostile answer
// would: download, comparison with the cache, storage, set-up and drawing.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "framework/app.h"

namespace engine {
class ControlRegistry;
class Lifecycle;
}  // namespace engine

namespace riddle::fuzz {

enum class Start {
    Framework,  // the framework's start-up only (settings bag, texts, settings hub, store)
    Game,       // the whole game, main menu shown
    Program,    // the whole game as the program starts it, with its control channel's commands
};

class FuzzGame {
  public:
    explicit FuzzGame(Start start);
    ~FuzzGame();
    FuzzGame(const FuzzGame&) = delete;
    FuzzGame& operator=(const FuzzGame&) = delete;

    App& app() { return *app_; }
    // The control channel's commands (Program only); "screenshot" and "quit" do nothing here
    // and "advance" is capped, so no input writes files, ends the run or stalls it.
    engine::ControlRegistry* controls() { return controls_.get(); }
    const std::filesystem::path& documents() const { return documents_; }
    const std::filesystem::path& root() const { return root_; }

    // What the loopback server answers for `path` ("/pios.txt"); other paths get 404, except
    // pictures (".png", ".jpg" and "/picture"), which get a small real picture.
    void serve(const std::string& path, std::string body, int status = 200);
    void clearServed();

    // Moves the App's calendar clock on, so every rate-limited check runs again.
    void laterOn(double seconds = 100000);
    // Lets requests end and their answers reach the game, then runs `ms` of virtual time.
    void settle(double ms = 0);
    // Closes whatever a check opened: alerts, composers, modal panels, promotion pictures,
    // the more-apps menu.
    void closeEverything();

    // The input as a cached copy and a server answer (see splitAtNul): the copy goes into the
    // documents folder as `cacheFile` (removed when the input has none), the answer to `path`.
    void serveWithCache(const std::uint8_t* data, std::size_t size, const std::string& cacheFile,
                        const std::string& path);

    void writeDocument(const std::string& name, std::string_view bytes);
    void removeDocument(const std::string& name);
    // Puts `bytes` in place of the resource `name` ("content/content_en.json").
    void writeResource(const std::string& name, std::string_view bytes);
    void restoreResource(const std::string& name);

  private:
    struct Server;
    std::filesystem::path root_, documents_, temporary_, resources_;
    double clock_ = 1700000000;
    std::unique_ptr<Server> server_;
    std::unique_ptr<engine::Runtime> runtime_;
    std::unique_ptr<engine::Lifecycle> lifecycle_;
    std::unique_ptr<engine::ControlRegistry> controls_;
    std::shared_ptr<App> app_;
};

// The process's one game of the given kind, built at the first call and kept for the run
// (a fuzzing process runs its inputs one after another on it).
FuzzGame& game(Start start);

// Splits an input at its first NUL byte: (before, after); no NUL gives (nullopt, whole).
std::pair<std::optional<std::string_view>, std::string_view> splitAtNul(const std::uint8_t* data,
                                                                        std::size_t size);

}  // namespace riddle::fuzz
