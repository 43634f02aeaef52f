// crash-trials: kills a process that is writing at random moments and checks, after each
// kill, that every change the writer had acknowledged is there and that nothing is damaged.
//
//   crash-trials [--layer storage|game] [--trials N] [--max-delay-ms MS] [--seed S] [--dir DIR]
//
// "storage" (the default) drives the storage package's boxes directly; "game" drives the
// game's store (hidden numbers: coins and a score; proof values: bonus flags, each paid in
// one transaction with its coins) and the settings bag "s.cfg".
//
// Prints, last, "trials: N lost: L corrupt: C"; exits non-zero when L or C is not 0.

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
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/files/files.h"
#include "engine/storage/storage.h"
#include "framework/app.h"

namespace fs = std::filesystem;
using Model = std::map<std::string, std::string>;

namespace {

// Writer and checker must open the same box, so both take its name from here.
const char* const kBox = "snd";

// Change number n of the stream, the same for the writer and for the checker's model: a
// coins-like counter, flags set and cleared, store-if-new markers, scores, and now and then
// a clear of the whole box.
template <typename Target>
bool applyStep(Target& t, long long n) {
    // Everything a step does follows from n alone, so the checker can replay it without hearing
    // more than the number. For example, n = 26 gives 26 % 5 = 1 and 26 % 23 = 3, and stores
    // "on:26" under "flag_3".
    const std::string v = std::to_string(n);
    // Tested before the switch, so a clear takes the place of the usual step: n = 996 empties the
    // box instead of setting a flag.
    if (n % 997 == 996) return t.clear();
    switch (n % 5) {
        case 0:
            return t.store("coins", v);
        case 1:
            return t.store("flag_" + std::to_string(n % 23), "on:" + v);
        case 2:
            return t.remove("flag_" + std::to_string((n * 7) % 23));
        case 3:
            // A marker that is already there is a normal outcome, so the result is not passed on.
            // n = 3 and n = 508 both name "once_3"; the second must leave the value "3" as it is.
            t.storeIfNew("once_" + std::to_string(n % 101), v);
            return true;
        default:
            return t.store("score_" + std::to_string(n % 4), v);
    }
}

// The in-memory side of applyStep. It has the same four calls as BoxTarget and works on the
// caller's map through a reference, so one template drives both the expected and the real
// contents.
struct ModelTarget {
    Model& m;
    bool store(const std::string& k, const std::string& v) {
        m[k] = v;
        return true;
    }
    bool remove(const std::string& k) {
        m.erase(k);
        return true;
    }
    // emplace leaves an existing entry untouched, which is the rule the box is checked against.
    bool storeIfNew(const std::string& k, const std::string& v) { return m.emplace(k, v).second; }
    bool clear() {
        m.clear();
        return true;
    }
};

// The real side of applyStep. It refers to a box of an open Storage, so that Storage must outlive
// it, as it does in runChild.
struct BoxTarget {
    engine::Box& b;
    bool store(const std::string& k, const std::string& v) { return b.store(k, v); }
    bool remove(const std::string& k) { return b.remove(k); }
    bool storeIfNew(const std::string& k, const std::string& v) {
        static_cast<void>(b.storeIfNew(k, v));
        return true;
    }
    bool clear() { return b.clear(); }
};

// The writer: streams changes from `start` on and acknowledges each one on stdout once
// the call has returned. Runs until it is killed.
int runChild(const std::string& db, long long start) {
    // The return value becomes the writer's exit status: 3 for a store that opened badly, 4 for a
    // change that failed, 5 for an acknowledgement that could not be written. The parent counts
    // each of them as corrupt.
    engine::Storage storage(db);
    if (!storage.ok() || !storage.movedAside().empty()) return 3;
    BoxTarget target{storage.box(kBox)};
    for (long long n = start; n < start + 10'000'000; ++n) {
        if (!applyStep(target, n)) return 4;
        char line[32];
        int len = std::snprintf(line, sizeof line, "%lld\n", n);
        // Written with the plain system call, since a line held in a stdio buffer would die with
        // the process. When the pipe is full the call waits, and the writer with it, until the
        // parent reads.
        if (::write(STDOUT_FILENO, line, static_cast<std::size_t>(len)) != len) return 5;
    }
    return 0;
}

// A key that is listed but yields no value gets "<vanished>", which applyStep never stores, so the
// comparison fails instead of passing over the key.
Model readBox(engine::Storage& storage) {
    Model m;
    auto& box = storage.box(kBox);
    for (const auto& k : box.keys()) m[k] = box.retrieve(k).value_or("<vanished>");
    return m;
}

void usage() {
    std::fprintf(stderr,
                 "usage: crash-trials [--layer storage|game] [--trials N] [--max-delay-ms MS] [--seed S] "
                 "[--dir DIR]\n");
}

// The game layer: what the player has, as the checker expects it.
struct GameModel {
    // These starting values must equal what a new store reports, or a kill before the first change
    // would count as a loss. The coins match standardCoins in openGame.
    long long coins = 100;
    long long score = 1;
    std::set<int> flags;  // bonus_url1 .. bonus_url6
    std::map<std::string, std::string> settings;
    // Compares every field, so one added later becomes part of the check, and readGame must then
    // fill it in.
    bool operator==(const GameModel&) const = default;
};

std::string flagName(int i) {
    return "bonus_url" + std::to_string(i);
}

// Change number n of the game stream, on the model and (when given) on a running App.
void gameStep(GameModel& m, riddle::App* app, long long n) {
    // As with applyStep, the calls on the app depend on n alone and not on the model's contents.
    // The checker passes no app and moves just the model.
    switch (n % 6) {
        case 0: {
            const long long gain = n % 7 + 1;
            m.coins += gain;
            if (app) app->db.changeCoins(gain, true);
            break;
        }
        case 1: {
            const long long spend = n % 5 + 60;
            // The model stops at zero while the app is asked for the full amount, so the store has
            // to stop at zero too. From 100 coins, steps 0 to 12 leave 41; step 13 spends 63 and
            // the model holds 0, not -22.
            m.coins = std::max(0LL, m.coins - spend);
            if (app) app->db.changeCoins(-spend, true);
            break;
        }
        case 2: {  // a reward: its flag and its coins together
            const int f = static_cast<int>(n % 6) + 1;
            m.flags.insert(f);
            m.coins += 25;
            // One transaction, so a kill leaves both the flag and the coins or neither. Half a
            // reward would match neither state that the checker accepts.
            if (app)
                app->db.transaction([&] {
                    app->db.unlock(flagName(f));
                    app->db.changeCoins(25, true);
                });
            break;
        }
        case 3: {
            const int f = static_cast<int>((n * 5) % 6) + 1;
            m.flags.erase(f);
            if (app) app->db.lock(flagName(f));
            break;
        }
        case 4:
            m.score = n;
            if (app) app->db.updateScore("en", n, true);
            break;
        // Keys and values hold no "=" and no line break, so readGame can split the file by lines.
        // n = 11 sets "k4" to "11".
        default: {
            const std::string key = "k" + std::to_string(n % 7);
            m.settings[key] = std::to_string(n);
            if (app) app->propertyBag.setProperty(key, std::to_string(n));
            break;
        }
    }
}

riddle::StartConfig gameConfig(const std::string& dir) {
    riddle::StartConfig c;
    c.documentsDir = dir + "/docs";
    c.temporaryDir = dir + "/tmp";
    c.openAudio = false;
    // Log lines are dropped: in the writer, stdout is the acknowledgement pipe, and other text
    // there would be read as change numbers.
    c.logSink = [](const std::string&) {};
    return c;
}

// Writer and checker both open the game here, so they see the store under the same options.
std::unique_ptr<riddle::App> openGame(const std::string& dir) {
    auto app = std::make_unique<riddle::App>(gameConfig(dir));
    app->options.standardCoins = 100;
    app->options.hintStartValues = {{"bomb", 2}, {"reveal", 3}};
    app->propertyBag.init();
    app->db.open();
    return app;
}

int runGameChild(const std::string& dir, long long start) {
    auto app = openGame(dir);
    if (!app->db.readable() || !app->storage->movedAside().empty()) return 3;
    // Needed just to call gameStep; its values are never read, so it may start from the defaults
    // even when start is not 0.
    GameModel scratch;
    for (long long n = start; n < start + 10'000'000; ++n) {
        gameStep(scratch, app.get(), n);
        // gameStep returns nothing, so the storage is asked instead. A change is acknowledged only
        // when nothing waits to be written and no problem is reported.
        if (app->storage->hasPending() || !app->storage->problem().empty()) return 4;
        char line[32];
        int len = std::snprintf(line, sizeof line, "%lld\n", n);
        if (::write(STDOUT_FILENO, line, static_cast<std::size_t>(len)) != len) return 5;
    }
    return 0;
}

// What the store and "s.cfg" hold now; false (with `why`) when something is damaged.
bool readGame(const std::string& dir, GameModel& out, std::string& why) {
    // The app lives until this function returns, so its store is closed again before the next
    // trial's writer starts.
    auto app = openGame(dir);
    std::string report;
    if (!app->db.readable() || !app->storage->movedAside().empty() ||
        !app->storage->integrityCheck(&report)) {
        why = "store damaged: " + app->storage->lastError() + " " + report;
        return false;
    }
    out.coins = app->db.getCoins();
    out.score = app->db.getScore("en");
    for (int f = 1; f <= 6; ++f)
        if (app->db.isUnlocked(flagName(f))) out.flags.insert(f);
    // The file is read as raw text and not through the property bag, so that a torn or broken line
    // shows. A missing file means no settings, as after a kill before the first one was written.
    const auto text = engine::readFile(fs::path(dir) / "docs" / "s.cfg");
    if (text) {
        std::size_t pos = 0;
        while (pos < text->size()) {
            const auto nl = text->find('\n', pos);
            if (nl == std::string::npos) {
                why = "s.cfg ends in a torn line";
                return false;
            }
            const std::string line = text->substr(pos, nl - pos);
            // The first "=" divides key from value: "k5=5" gives "k5" and "5". A line without one,
            // or with nothing before it, counts as damage.
            const auto eq = line.find('=');
            if (eq == std::string::npos || eq == 0) {
                why = "s.cfg holds a broken line: " + line;
                return false;
            }
            out.settings[line.substr(0, eq)] = line.substr(eq + 1);
            pos = nl + 1;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // The program starts itself again as the writer, so these two forms are handled before the
    // ordinary options, which would reject them.
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0) return runChild(argv[2], std::atoll(argv[3]));
    if (argc == 4 && std::strcmp(argv[1], "--game-child") == 0)
        return runGameChild(argv[2], std::atoll(argv[3]));
    // A driver already set in the environment is kept, and the writers inherit these values
    // through fork and exec.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    bool gameLayer = false;

    int trials = 200;
    int maxDelayMs = 25;
    unsigned seed = static_cast<unsigned>(std::random_device{}());
    std::string dirArg;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Steps i on to the option's value, so the loop does not take that value for an option; a
        // missing one ends the program with status 2.
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--trials")
            trials = std::atoi(value());
        else if (a == "--max-delay-ms")
            maxDelayMs = std::atoi(value());
        else if (a == "--seed")
            seed = static_cast<unsigned>(std::strtoul(value(), nullptr, 10));
        else if (a == "--dir")
            dirArg = value();
        else if (a == "--layer") {
            const std::string layer = value();
            if (layer != "storage" && layer != "game") {
                usage();
                return 2;
            }
            gameLayer = layer == "game";
        } else {
            usage();
            return 2;
        }
    }
    // atoi turns text that is not a number into 0, so "--trials abc" ends here. A delay of 0 is
    // allowed and kills the writer almost at once.
    if (trials < 1 || maxDelayMs < 0) {
        usage();
        return 2;
    }

    fs::path dir;
    bool ownDir = dirArg.empty();
    if (ownDir) {
        // mkdtemp writes the final name over the X's, so it needs a buffer of its own that it may
        // change.
        std::string tmpl = (fs::temp_directory_path() / "crash-trials-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) {
            std::perror("mkdtemp");
            return 2;
        }
        dir = tmpl;
    } else {
        dir = dirArg;
        fs::create_directories(dir);
    }
    const std::string db = (dir / "storage.sqlite").string();
    // The path of the running program, so that the writer can be started whatever the current
    // directory or argv[0] is.
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    // Printed so that a run's delays can be drawn again with --seed. The point a writer has
    // reached when it is killed still varies with timing.
    std::printf("seed: %u\n", seed);
    std::mt19937 rng(seed);

    // The expected contents and the next change number carry over from trial to trial. They start
    // from nothing, so a directory given with --dir must not hold the store of an earlier run.
    Model model;
    GameModel gameModel;
    long long next = 0;
    int lost = 0, corrupt = 0;
    long long totalAcks = 0;
    for (int trial = 1; trial <= trials; ++trial) {
        int fds[2];
        // Both ends close on exec, while the copy that dup2 puts on stdout stays open, so the
        // writer keeps the pipe through stdout alone.
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            std::perror("pipe");
            return 2;
        }
        pid_t pid = ::fork();
        if (pid < 0) {
            std::perror("fork");
            return 2;
        }
        if (pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives the trials
            ::dup2(fds[1], STDOUT_FILENO);
            std::string start = std::to_string(next);
            if (gameLayer)
                ::execl(self.c_str(), "crash-trials", "--game-child", dir.c_str(), start.c_str(),
                        static_cast<char*>(nullptr));
            else
                ::execl(self.c_str(), "crash-trials", "--child", db.c_str(), start.c_str(),
                        static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);

        // Read acknowledgements until a random moment, then kill; what was written to
        // the pipe before the kill still counts as acknowledged.
        const int delayUs =
            maxDelayMs > 0 ? static_cast<int>(rng() % (static_cast<unsigned>(maxDelayMs) * 1000u)) : 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(delayUs);
        std::string acks;
        char buf[4096];
        bool eof = false;
        while (!eof) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            // The cast cuts toward zero, so the count is still 0 until a full millisecond past the
            // deadline. The 1 added below keeps poll from spinning with a zero timeout in that
            // span.
            if (left.count() < 0) break;
            pollfd p{fds[0], POLLIN, 0};
            // A timeout or an interrupted wait goes back to the deadline check.
            if (::poll(&p, 1, static_cast<int>(left.count()) + 1) <= 0) continue;
            ssize_t n = ::read(fds[0], buf, sizeof buf);
            if (n <= 0)
                eof = true;
            else
                acks.append(buf, static_cast<std::size_t>(n));
        }
        ::kill(pid, SIGKILL);
        // Empties the pipe up to its end. That end comes because the writer is dead and the parent
        // has closed its own write end; with that still open, this read would wait forever.
        for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
            acks.append(buf, static_cast<std::size_t>(n));
        ::close(fds[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A writer ended by the kill has not "exited" in this sense, so only one that stopped by
        // itself with an error is counted, including 127 when exec failed.
        if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "trial %d: writer failed with status %d\n", trial, WEXITSTATUS(status));
            ++corrupt;
        }

        // Acknowledged changes: next, next+1, ... in order.
        long long last = next - 1;
        // With next = 5 and "5\n6\n7" read, last becomes 6: the 7 has no line end. If nothing was
        // acknowledged, last stays at next - 1 and the loops below replay nothing.
        for (std::size_t pos = 0; pos < acks.size();) {
            std::size_t end = acks.find('\n', pos);
            if (end == std::string::npos) break;  // a torn last line is not an acknowledgement
            long long n = std::atoll(acks.substr(pos, end - pos).c_str());
            if (n != last + 1)
                std::fprintf(stderr, "trial %d: acknowledgement %lld out of order\n", trial, n);
            last = n;
            pos = end + 1;
        }
        totalAcks += last - next + 1;

        if (gameLayer) {
            GameModel acked = gameModel;
            for (long long n = next; n <= last; ++n) gameStep(acked, nullptr, n);
            // The writer acknowledges each change before it starts another, so at most one change
            // beyond last can be in the store.
            GameModel ahead = acked;
            gameStep(ahead, nullptr, last + 1);
            GameModel actual;
            std::string why;
            // Damage does not end the trial: the comparison below still runs on what was read, so
            // one trial can count as both corrupt and lost.
            if (!readGame(dir.string(), actual, why)) {
                std::fprintf(stderr, "trial %d: %s\n", trial, why.c_str());
                ++corrupt;
            }
            // With changes up to 9 acknowledged, a match here goes on at 10; a match with the
            // state ahead means 10 has landed too, so the next writer starts at 11.
            if (actual == acked) {
                gameModel = std::move(acked);
                next = last + 1;
            } else if (actual == ahead) {
                gameModel = std::move(ahead);
                next = last + 2;
            } else {
                std::fprintf(stderr, "trial %d: the game's store or settings lost changes up to %lld\n",
                             trial, last);
                ++lost;
                // The model takes over what was read, so the same loss is not counted again in
                // later trials.
                gameModel = std::move(actual);
                next = last + 2;
            }
            continue;
        }
        Model acked = model;
        ModelTarget acker{acked};
        for (long long n = next; n <= last; ++n) applyStep(acker, n);
        Model ahead = acked;  // the change in flight at the kill may have landed too
        ModelTarget aheadTarget{ahead};
        applyStep(aheadTarget, last + 1);

        // Opened after the writer is dead and closed at the end of this pass, before the next
        // writer opens the same file.
        engine::Storage storage(db);
        std::string report;
        if (!storage.ok() || !storage.movedAside().empty() || !storage.integrityCheck(&report)) {
            std::fprintf(stderr, "trial %d: database damaged: %s %s\n", trial, storage.lastError().c_str(),
                         report.c_str());
            ++corrupt;
        }
        Model actual = readBox(storage);
        // When the change in flight alters nothing, such as removing a flag that is not there,
        // both states are equal; this branch wins and the change is simply made again.
        if (actual == acked) {
            model = std::move(acked);
            next = last + 1;
        } else if (actual == ahead) {
            model = std::move(ahead);
            next = last + 2;
        } else {
            std::fprintf(stderr, "trial %d: box does not hold the acknowledged changes up to %lld\n", trial,
                         last);
            ++lost;
            model = std::move(actual);  // go on from what is there
            next = last + 2;
        }
    }
    // A directory named with --dir is left in place for a look. Failing to remove the program's
    // own one does not alter the result.
    if (ownDir) {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::printf("changes acknowledged: %lld\n", totalAcks);
    std::printf("trials: %d lost: %d corrupt: %d\n", trials, lost, corrupt);
    // Status 1 stands for lost or corrupt data; 2 is used above for bad arguments and failed
    // system calls.
    return lost == 0 && corrupt == 0 ? 0 : 1;
}
