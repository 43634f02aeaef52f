/*
 * Runs the game in a scratch directory against an HTTP server on the loopback address, so that a
 * fuzz target can feed it bytes as server answers, documents or resources. The constructor sets up
 * directories, server, settings and app in that order, as each needs the one before. A target then
 * places its input, lets the game work with `settle` and clears the screen with `closeEverything`.
 * The served answers are shared with the server's threads and guarded by a mutex. Through `game`
 * one instance serves a whole process, so documents, answers and clock carry over from input to
 * input.
 */
#include "fuzz/fuzz_game.h"

#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "app/game_entry.h"
#include "engine/display/display_object.h"
#include "engine/files/json.h"
#include "engine/input/input.h"
#include "engine/loop/control.h"
#include "engine/native/native_ui.h"
#include "engine/net/http.h"
#include "framework/k_includes.h"
#include "game/main.h"
#include "game/main_topbar.h"
#include "monetisation/k_moreapps.h"
#include "monetisation/k_promo.h"

namespace riddle::fuzz {

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

// Answers a request from `answers` first, then with the stock picture if the path looks like one,
// else with 404. A target can thus put broken bytes or an error status in place of a picture.
struct FuzzGame::Server {
    httplib::Server http;
    std::thread thread;
    int port = 0;
    std::mutex mutex;
    std::map<std::string, std::pair<int, std::string>> answers;
    std::string picture;

    Server() {
        picture = readAll(fs::path(RIDDLE_SOURCE_DIR) / "assets/images/emptyfb.png");
        auto handler = [this](const httplib::Request& req, httplib::Response& res) {
            // Handlers run on the server's own threads while the target may be calling `serve` or
            // `clearServed`.
            std::lock_guard<std::mutex> lock(mutex);
            if (auto it = answers.find(req.path); it != answers.end()) {
                // As the content server does: "@ROOT@/" names this server, so seeds taken from
                // the sample server files download their pictures from here.
                std::string body = it->second.second;
                const std::string from = "@ROOT@/", to = root() + "/";
                for (auto pos = body.find(from); pos != std::string::npos;
                     pos = body.find(from, pos + to.size()))
                    body.replace(pos, from.size(), to);
                res.status = it->second.first;
                res.set_content(body, "text/plain");
                return;
            }
            const std::string& p = req.path;
            auto endsWith = [&p](std::string_view s) {
                // The length test comes first: for a path shorter than the suffix the subtraction
                // would wrap around.
                return p.size() >= s.size() && p.compare(p.size() - s.size(), s.size(), s) == 0;
            };
            if (endsWith(".png") || endsWith(".jpg") || endsWith("/picture")) {
                res.status = 200;
                res.set_content(picture, "image/png");
                return;
            }
            res.status = 404;
            res.set_content("not found", "text/plain");
        };
        http.Get(R"(/.*)", handler);
        http.Post(R"(/.*)", handler);
        // One request per connection, so stopping never waits for an idle keep-alive.
        http.set_keep_alive_max_count(1);
        // Bound before the thread starts, because `root` needs the port both in the handler and
        // when the settings are written.
        port = http.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { http.listen_after_bind(); });
    }
    ~Server() {
        // The thread sits in the listen call until `stop`, so joining first would hang.
        http.stop();
        thread.join();
    }
    std::string root() const { return "http://127.0.0.1:" + std::to_string(port); }
};

FuzzGame::FuzzGame(Start start) {
    // Server files name other hosts at will: every address but the loopback one goes to a
    // proxy port where nothing listens, so nothing (not even a name lookup) leaves the machine.
    for (const char* var : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        ::setenv(var, "http://127.0.0.1:9", 1);
    for (const char* var : {"no_proxy", "NO_PROXY"}) ::setenv(var, "127.0.0.1", 1);
    // The process id keeps fuzzers running side by side apart; the removal below clears what an
    // earlier process with the same id left.
    root_ = fs::temp_directory_path() / ("riddle-fuzz-" + std::to_string(::getpid()));
    documents_ = root_ / "documents";
    temporary_ = root_ / "tmp";
    std::error_code ec;
    fs::remove_all(root_, ec);
    fs::create_directories(documents_, ec);
    fs::create_directories(temporary_, ec);
    // Has to run before the settings are written, since they carry its port.
    server_ = std::make_unique<Server>();

    // The shipped resources, linked one by one, so a target may put a file of its own in
    // place of one of them (a riddle list, say).
    const fs::path source = RIDDLE_SOURCE_DIR;
    resources_ = root_ / "resources";
    fs::create_directories(resources_ / "content", ec);
    // These two are links to whole directories; only "content" is a real directory with a link for
    // each file.
    for (const char* dir : {"assets", "config"})
        fs::create_directory_symlink(source / dir, resources_ / dir, ec);
    for (const auto& f : fs::directory_iterator(source / "content", ec))
        fs::create_symlink(f.path(), resources_ / "content" / f.path().filename(), ec);

    // The shipped settings, with every host the game talks to on the loopback server.
    auto text = engine::readFile(fs::path(RIDDLE_SOURCE_DIR) / "config/settings.json");
    auto j = text ? engine::parseJson(*text) : std::nullopt;
    // Missing or malformed settings leave an empty object, so the three addresses below are set in
    // any case.
    nlohmann::json s = j && j->is_object() ? *j : nlohmann::json::object();
    s["common"]["contentServer"] = server_->root() + "/";
    s["common"]["socialGraphHost"] = server_->root();
    s["common"]["pushHost"] = server_->root();
    const fs::path settings = root_ / "settings.json";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // app starts.
    std::ofstream(settings) << s.dump(2);

    StartConfig c;
    const engine::DeviceProfile* p = engine::findDeviceProfile("iphone5");
    c.profile = p ? *p : engine::deviceProfiles().front();
    c.profile.interfaceLanguage = c.profile.localeLanguage = "en";
    c.resourceDir = resources_.string();
    c.documentsDir = documents_.string();
    c.temporaryDir = temporary_.string();
    c.settingsFile = settings.string();
    c.releaseBuild = true;
    // The app reads its time from `clock_`, which moves by `laterOn` and not with the machine's
    // clock.
    c.clock = [this] { return clock_; };
    c.logSink = [](const std::string&) {};
    c.openAudio = false;
    if (start == Start::Program) {
        // As the program starts the game: its runtime, lifecycle and command table first.
        ::setenv("RIDDLE_SETTINGS", settings.c_str(), 1);
        ::unsetenv("RIDDLE_CONTENT_SERVER");
        runtime_ = std::make_unique<engine::Runtime>(c.profile, c.resourceDir);
        lifecycle_ = std::make_unique<engine::Lifecycle>(*runtime_);
        controls_ = std::make_unique<engine::ControlRegistry>();
        engine::ControlContext context;
        context.runtime = runtime_.get();
        context.lifecycle = lifecycle_.get();
        // Caps one command at five seconds of game time: a request for 1000000 ms advances 5000,
        // so a single input cannot keep the fuzzer busy for long.
        context.advance = [this](double ms) { runtime_->advance(std::min(ms, 5000.0)); };
        engine::addStandardCommands(*controls_, context);
        controls_->add("screenshot",
                       [](const engine::ControlRegistry::Args&) { return nlohmann::json::object(); });
        controls_->add("quit", [](const engine::ControlRegistry::Args&) { return nlohmann::json::object(); });
        AppConfig config;
        config.profile = c.profile;
        config.resourceDir = c.resourceDir;
        config.documentsDir = c.documentsDir;
        config.temporaryDir = c.temporaryDir;
        config.headless = true;
        config.controlMode = true;
        config.controls = controls_.get();
        // The cast is unchecked and relies on `startGame` returning an `App`.
        app_ = std::static_pointer_cast<App>(startGame(*runtime_, config));
        lifecycle_->start();
        settle(1500);
        return;
    }
    app_ = std::make_shared<App>(std::move(c));
    if (start == Start::Game) {
        startMain(*app_);
        settle(1500);
    } else {
        // Loads the modules without starting the game's main part, and no time passes.
        k_includes::load(*app_);
    }
}

FuzzGame::~FuzzGame() {
    // The order matters: the app and the lifecycle work on `runtime_`, so they go before it. The
    // server goes after them, and the directories last, when nothing here uses them any more.
    app_.reset();
    controls_.reset();
    lifecycle_.reset();
    runtime_.reset();
    server_.reset();
    std::error_code ec;
    fs::remove_all(root_, ec);
}

// Replaces an earlier answer for the same path. `path` is compared with the request's path, so it
// starts with "/" and has no query string.
void FuzzGame::serve(const std::string& path, std::string body, int status) {
    std::lock_guard<std::mutex> lock(server_->mutex);
    server_->answers[path] = {status, std::move(body)};
}

void FuzzGame::clearServed() {
    std::lock_guard<std::mutex> lock(server_->mutex);
    server_->answers.clear();
}

void FuzzGame::laterOn(double seconds) {
    // Moves the clock alone; timers of the runtime wait for `settle` or another advance.
    clock_ += seconds;
}

void FuzzGame::settle(double ms) {
    // An answer may start the next request (a picture after its index).
    for (int i = 0; i < 4; ++i) {
        app_->http.waitIdle(5000);
        app_->runtime.advance(0);
    }
    if (ms > 0) app_->runtime.advance(ms);
}

void FuzzGame::closeEverything() {
    auto& a = *app_;
    // Closing one panel may open the next, hence the loop; the limit of 8 ends it if panels keep
    // coming.
    for (int i = 0; i < 8 && a.nativeUI && a.nativeUI->openPanel(); ++i)
        if (!a.nativeUI->cancelOpenAlert()) a.nativeUI->finishComposer(false);
    for (auto* weak : {&a.options.coinsAlert, &a.options.infoGroup}) {
        // An expired reference or an object that is no `ModalPanel` gives null and is skipped.
        if (auto panel = std::dynamic_pointer_cast<ModalPanel>(weak->lock()); panel && panel->close)
            panel->close();
    }
    // Collected first and removed after the walk, which would otherwise run over a tree that is
    // changing. The shared pointers keep an object alive even if its parent is removed before it.
    std::vector<engine::ObjectPtr> doomed;
    engine::walk(a.runtime.stage(), [&](engine::DisplayObject& o, int) {
        if (dynamic_cast<PromoOverlay*>(&o) || dynamic_cast<MoreAppsMenu*>(&o))
            doomed.push_back(o.shared_from_this());
    });
    for (auto& o : doomed) o->removeSelf();
    // Reset by hand to match a stage from which every `PromoOverlay` has been taken.
    a.options.promoImageIsShown = false;
    a.runtime.advance(300);
}

void FuzzGame::writeDocument(const std::string& name, std::string_view bytes) {
    std::ofstream(documents_ / name, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Meant for names under "content". "assets" and "config" are links to whole directories, so a name
// below them would reach the shipped file itself.
void FuzzGame::writeResource(const std::string& name, std::string_view bytes) {
    std::error_code ec;
    fs::remove(resources_ / name, ec);  // a link to the shipped file goes, the shipped file stays
    std::ofstream(resources_ / name, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Undoes `writeResource`: the target's own file goes and the link to the shipped one returns.
void FuzzGame::restoreResource(const std::string& name) {
    std::error_code ec;
    fs::remove(resources_ / name, ec);
    fs::create_symlink(fs::path(RIDDLE_SOURCE_DIR) / name, resources_ / name, ec);
}

void FuzzGame::removeDocument(const std::string& name) {
    std::error_code ec;
    // The error code is ignored, so a document that does not exist is no failure.
    fs::remove(documents_ / name, ec);
}

FuzzGame& game(Start start) {
    // One kind per target. Kept for the whole fuzzing process and never destroyed: the
    // process ends with exit(), and the App's threads must not go under a static destructor.
    static FuzzGame* const one = new FuzzGame(start);
    return *one;
}

void FuzzGame::serveWithCache(const std::uint8_t* data, std::size_t size, const std::string& cacheFile,
                              const std::string& path) {
    // "AB", a zero byte and "CD" put "AB" into the cache file and serve "CD". Without a zero byte
    // the cache file is removed, so nothing cached by an earlier input is left in it.
    const auto [cached, answer] = splitAtNul(data, size);
    if (cached)
        writeDocument(cacheFile, *cached);
    else
        removeDocument(cacheFile);
    serve(path, std::string(answer));
}

// Splits at the first zero byte; later ones stay in the second part. A leading zero byte gives an
// empty first part, which differs from none. Both views point into `data` and are valid only as
// long as it is.
std::pair<std::optional<std::string_view>, std::string_view> splitAtNul(const std::uint8_t* data,
                                                                        std::size_t size) {
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    const auto nul = all.find('\0');
    if (nul == std::string_view::npos) return {std::nullopt, all};
    return {all.substr(0, nul), all.substr(nul + 1)};
}

}  // namespace riddle::fuzz
