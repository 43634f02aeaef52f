// A scripted session in a window, driven through the control channel: the main menu, the
// question screen, key taps, the win overlay (sparkles, rank bar) and the slide to the next
// riddle, three riddles in all. Per phase: the time to draw and show a frame (median, 95th
// percentile, max), and for the animated phases the frames per second; then the peak memory.
// Last line: "busiest_p95_ms: X animation_fps: Y peak_rss_mb: Z".
//   frames-bench [--device NAME] [--program PATH] [--riddles N]
// Needs a display large enough for the device's full pixel size (bench/frames starts one).

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "bench/child.h"

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

// Takes its own copy, since it sorts. The rank is rounded to the nearest index rather than
// interpolated: with 10 values, 0.95 * 9 + 0.5 = 9.05 picks index 9, the largest, and the median
// is index 5. No values give 0.
double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t i =
        std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

// atMs is when this program read the frame line, in ms since the game was forked; drawMs is the
// figure the game printed.
struct Frame {
    double atMs = 0, drawMs = 0;
};

// The game with its stdin (commands), stdout (answers) and stderr (frame lines) on pipes.
class Game {
  public:
    explicit Game(const std::vector<std::string>& argv) {
        int in[2], out[2], err[2];
        // On failure pid_ keeps its -1, which is what ok() and stop() go by.
        if (pipe(in) || pipe(out) || pipe(err)) return;
        started_ = Clock::now();
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            dup2(err[1], STDERR_FILENO);
            // The dup2 copies stay open, the originals go. A child that kept in[1] would hold its
            // own stdin open and never see it end.
            for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
            prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives the benchmark
            bench::execOnLoopback(argv);
        }
        // The parent drops the child's ends, so that the child is the one holding them and its
        // exit shows as end of file here.
        close(in[0]);
        close(out[1]);
        close(err[1]);
        in_ = in[1];
        out_ = out[0];
        err_ = err[0];
    }
    ~Game() { stop(); }
    bool ok() const { return pid_ > 0; }

    // Reads what comes in for `ms`, or until `until` says enough.
    void pump(double ms, const std::function<bool()>& until = {}) {
        const auto deadline = Clock::now() + std::chrono::duration<double, std::milli>(ms);
        // until is asked before the first wait, so an answer or frame that has already been
        // collected ends the call at once.
        while (Clock::now() < deadline && !(until && until())) {
            pollfd p[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
            const double left = std::chrono::duration<double, std::milli>(deadline - Clock::now()).count();
            // The cast drops the fraction, so 1 is added: with 0.4 ms left, poll would otherwise
            // get 0 and return without waiting.
            if (poll(p, 2, static_cast<int>(left) + 1) <= 0) continue;
            if (p[0].revents)
                readInto(out_, outBuf_, [this](const std::string& l) { answers_.push_back(l); });
            if (p[1].revents) readInto(err_, errBuf_, [this](const std::string& l) { frameLine(l); });
        }
    }
    // Sends one line and waits up to 10 s for its answer; the game gives one JSON line per
    // command, so the oldest answer belongs to this one. Frame lines that arrive meanwhile are
    // collected too. A failed write or a timeout gives a null value, and unreadable text a
    // discarded one, not an exception.
    json command(const std::string& line) {
        const std::string l = line + "\n";
        if (write(in_, l.data(), l.size()) != static_cast<ssize_t>(l.size())) return json();
        pump(10000, [this] { return !answers_.empty(); });
        if (answers_.empty()) return json();
        const std::string a = answers_.front();
        answers_.erase(answers_.begin());
        return json::parse(a, nullptr, false);
    }
    std::vector<Frame>& frames() { return frames_; }
    double nowMs() const {
        return std::chrono::duration<double, std::milli>(Clock::now() - started_).count();
    }
    // VmHWM is the kernel's peak resident size in kB. It has to be read while the game still runs,
    // since the entry loses its memory figures when the process ends; -1 means it was not found.
    long peakRssKb() const {
        std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
        for (std::string line; std::getline(in, line);)
            if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
        return -1;
    }
    // Waits until the process is gone, so its documents folder is free afterwards. Setting pid_ to
    // -1 makes a second call harmless, such as the destructor's after main's own.
    void stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int st = 0;
        waitpid(pid_, &st, 0);
        pid_ = -1;
        for (int fd : {in_, out_, err_})
            if (fd >= 0) close(fd);
    }

  private:
    // Does one read and hands on the complete lines. A line cut by the end of the chunk stays in
    // buf until its rest arrives: "frame 1 20.0 dr" waits for "aw 3.10".
    template <typename F>
    void readInto(int fd, std::string& buf, F each) {
        char chunk[8192];
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n <= 0) return;
        buf.append(chunk, static_cast<std::size_t>(n));
        for (std::size_t nl; (nl = buf.find('\n')) != std::string::npos;) {
            each(buf.substr(0, nl));
            buf.erase(0, nl + 1);
        }
    }
    // Only lines with all three numbers count, so the "stage" lines of --report-frames drop out.
    // The game's own time is discarded for nowMs, because phases are stamped on that clock and the
    // two are compared later.
    void frameLine(const std::string& l) {
        unsigned long long n = 0;
        double at = 0, draw = 0;
        if (std::sscanf(l.c_str(), "frame %llu %lf draw %lf", &n, &at, &draw) == 3)
            frames_.push_back({nowMs(), draw});
    }
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1, err_ = -1;
    Clock::time_point started_;
    std::string outBuf_, errBuf_;
    std::vector<std::string> answers_;
    std::vector<Frame> frames_;
};

// Depth-first search of the tree the "tree" command gives.
void collect(const json& node, const std::function<void(const json&, const json*)>& each,
             const json* parent = nullptr) {
    // The node comes before its children, which is what lets textOf and findNamed take the first
    // match from the top. The pointers handed out lead into the caller's tree.
    each(node, parent);
    if (node.is_object() && node.contains("children") && node["children"].is_array())
        for (const auto& c : node["children"]) collect(c, each, &node);
}

std::string nameOf(const json& n) {
    return n.is_object() && n.contains("name") && n["name"].is_string() ? n["name"].get<std::string>() : "";
}

// Leaves x and y unset when the node has no bounds, so callers test the result before using them.
bool centre(const json& node, double& x, double& y) {
    if (!node.is_object() || !node.contains("bounds") || !node["bounds"].is_object()) return false;
    const auto& b = node["bounds"];
    x = (b["xMin"].get<double>() + b["xMax"].get<double>()) / 2;
    y = (b["yMin"].get<double>() + b["yMax"].get<double>()) / 2;
    return true;
}

// The first non-empty text at or below the node, so a slot or key tile may carry its letter in a
// child.
std::string textOf(const json& node) {
    std::string t;
    collect(node, [&](const json& n, const json*) {
        if (t.empty() && n.is_object() && n.contains("text") && n["text"].is_string())
            t = n["text"].get<std::string>();
    });
    return t;
}

// The result points into tree and is valid only as long as that tree lives, so callers keep the
// tree in a variable while they use it.
const json* findNamed(const json& tree, const std::string& name) {
    const json* found = nullptr;
    collect(tree, [&](const json& n, const json*) {
        if (!found && nameOf(n) == name) found = &n;
    });
    return found;
}

// One stretch of the session on Game's clock. fromMs belongs to it and toMs does not, so a frame
// on a border is counted once.
struct Phase {
    std::string name;
    bool animated = false;
    double fromMs = 0, toMs = 0;
};

}  // namespace

int main(int argc, char** argv) {
    std::string device = "iphone5", program = RIDDLE_PROGRAM;
    int riddles = 3;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        // Text that is not a number reads as 0 and is raised to 1, so at least one riddle is
        // played.
        if (a == "--device")
            device = argv[i + 1];
        else if (a == "--program")
            program = argv[i + 1];
        else if (a == "--riddles")
            riddles = std::max(1, std::atoi(argv[i + 1]));
        else {
            std::fprintf(stderr, "usage: frames-bench [--device NAME] [--program PATH] [--riddles N]\n");
            return 2;
        }
    }
    // The process id keeps two benchmark runs apart, as the game allows one running copy per
    // documents folder.
    const std::string docs =
        (std::filesystem::temp_directory_path() / ("riddle-frames-" + std::to_string(getpid()))).string();
    const std::vector<std::string> args = {program, "--device",        device,     "--documents",
                                           docs,    "--report-frames", "--control"};
    {
        // A first start, so the session is a returning player's (no first-run splash).
        Game first(args);
        first.pump(30000, [&] { return !first.frames().empty(); });
        first.pump(1500);
        first.command("quit");
        first.pump(2000);
    }
    // The first game's destructor has waited for its process to end, so the folder is free for
    // this one, which starts with the data the first left there.
    Game g(args);
    if (!g.ok()) return 1;
    std::vector<Phase> phases;
    // The start is stamped before the action, so frames drawn while its commands are being
    // answered belong to the phase. ms is the time watched after the action, not the length of the
    // whole phase.
    auto phase = [&](const std::string& name, bool animated, double ms, const std::function<void()>& action) {
        Phase p{name, animated, g.nowMs(), 0};
        if (action) action();
        g.pump(ms);
        p.toMs = g.nowMs();
        phases.push_back(p);
    };
    // The launch picture's "frame 0" line has the same form and can end this wait before the game
    // has drawn.
    g.pump(30000, [&] { return !g.frames().empty(); });
    if (g.frames().empty()) {
        std::fprintf(stderr, "frames-bench: the game showed no frame\n");
        return 1;
    }
    phase("launch fade", true, 1200, {});
    phase("main menu", false, 1000, {});
    auto tapNamed = [&](const std::string& name) {
        // The tree is asked for again at each tap, since positions change from screen to screen,
        // and is held here because n points into it.
        const json tree = g.command("tree").value("tree", json());
        double x, y;
        const json* n = findNamed(tree, name);
        if (n && centre(*n, x, y)) g.command("tap " + std::to_string(x) + " " + std::to_string(y));
        return n != nullptr;
    };
    phase("to question", true, 1200, [&] { tapNamed("menuButton_play"); });
    int solved = 0;
    // The first riddle's tutorial takes taps until it has shown all its slides.
    for (int i = 0; i < 12 && findNamed(g.command("tree").value("tree", json()), "tutorial"); ++i)
        phase("tutorial", false, 400, [&] { tapNamed("tutorialPlate"); });
    for (int r = 0; r < riddles; ++r) {
        // The answer's letters are the slots' texts; each is typed on a key tile showing it.
        const json tree = g.command("tree").value("tree", json());
        std::vector<std::string> answer;
        std::vector<std::pair<std::string, std::pair<double, double>>> keys;
        collect(tree, [&](const json& n, const json* parent) {
            if (nameOf(n) == "slot") answer.push_back(textOf(n));
            double x, y;
            if (nameOf(n) == "keyTile" && centre(n, x, y)) keys.push_back({textOf(n), {x, y}});
            (void)parent;
        });
        // Leaves the riddle unsolved, which shows in the exit status; the measurements so far are
        // still printed.
        if (answer.empty() || keys.empty()) break;
        phase("key taps", true, 200, {});
        for (const auto& letter : answer) {
            auto it =
                std::find_if(keys.begin(), keys.end(), [&](const auto& k) { return k.first == letter; });
            // Ends the typing of this riddle only; the check for winGroup below decides whether it
            // was solved.
            if (it == keys.end()) break;
            // Copied out before the erase, which would leave a reference to the tile's position
            // dangling.
            const auto [x, y] = it->second;
            // A used tile is dropped, so a letter that occurs twice in the answer is tapped on two
            // different tiles.
            keys.erase(it);
            phase("key taps", true, 250,
                  [&, x = x, y = y] { g.command("tap " + std::to_string(x) + " " + std::to_string(y)); });
        }
        phase("win overlay", true, 3500, {});
        // The win overlay's node is the proof that the answer was accepted; without it the session
        // stops here.
        if (!findNamed(g.command("tree").value("tree", json()), "winGroup")) break;
        ++solved;
        phase("next riddle slide", true, 1200, [&] { tapNamed("nextButton"); });
    }
    const long rssKb = g.peakRssKb();
    g.command("quit");
    g.pump(1000);
    g.stop();
    std::error_code ec;
    // Comes after stop(), when the game can no longer write to the folder. A failed removal does
    // not affect the result.
    std::filesystem::remove_all(docs, ec);

    // Phases of the same name are merged.
    std::vector<std::string> order;
    std::map<std::string, std::vector<double>> draws;
    std::map<std::string, std::pair<int, double>> rate;  // frames, ms
    std::map<std::string, bool> animated;
    for (const auto& p : phases) {
        // Has to come before draws[p.name], which creates the entry. order keeps the phases as
        // they were played, while the maps sort by name.
        if (!draws.count(p.name)) order.push_back(p.name);
        auto& d = draws[p.name];
        int n = 0;
        double first = -1, last = -1;
        for (const auto& f : g.frames())
            if (f.atMs >= p.fromMs && f.atMs < p.toMs) {
                d.push_back(f.drawMs);
                ++n;
                if (first < 0) first = f.atMs;
                last = f.atMs;
            }
        // n frames span n - 1 intervals, and adding them up per run leaves out the time between
        // runs of one name. Runs of 5 frames over 200 ms and 3 over 100 ms give 6 intervals in 300
        // ms, so 20 fps.
        if (n > 1) {
            rate[p.name].first += n - 1;
            rate[p.name].second += last - first;
        }
        animated[p.name] = p.animated;
    }
    double busiest = 0, slowestFps = -1;
    std::printf("device: %s riddles_solved: %d\n", device.c_str(), solved);
    for (const auto& name : order) {
        const auto& d = draws[name];
        // A phase with fewer than two frames in each run has no entry yet; it is created here as 0
        // and 0 and prints 0 fps.
        const auto& [n, ms] = rate[name];
        const double fps = ms > 0 ? n * 1000.0 / ms : 0;
        std::printf("%-18s frames %4zu  draw_ms median %6.2f p95 %6.2f max %6.2f  fps %5.1f\n", name.c_str(),
                    d.size(), percentile(d, 0.5), percentile(d, 0.95),
                    d.empty() ? 0.0 : *std::max_element(d.begin(), d.end()), fps);
        if (name != "launch fade") busiest = std::max(busiest, percentile(d, 0.95));
        // The lowest rate among the animated phases, with key taps left out and phases without a
        // measured rate skipped. -1 means none has been seen yet and is printed as 0.
        if (animated[name] && ms > 0 && name != "key taps" && (slowestFps < 0 || fps < slowestFps))
            slowestFps = fps;
    }
    std::printf("busiest_p95_ms: %.2f animation_fps: %.1f peak_rss_mb: %.1f\n", busiest,
                std::max(0.0, slowestFps), static_cast<double>(rssKb) / 1024.0);
    // Success means every riddle asked for was solved; the speed figures have no say in it.
    return solved == riddles ? 0 : 1;
}
