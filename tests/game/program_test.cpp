// The built program on a fresh documents directory: a start, a long suspension, quitting,
// and a second start that reads the settings file and the store back.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/storage/storage.h"
#include "tests/framework/fixture.h"

namespace riddle::test {
namespace {

namespace fs = std::filesystem;

// build/<preset>/tests/game_tests -> build/<preset>/app/riddle, unless RIDDLE_PROGRAM says.
std::string programPath() {
    if (const char* p = std::getenv("RIDDLE_PROGRAM")) return p;
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return (self.parent_path().parent_path() / "app" / "riddle").string();
}

// Starts the program with `language` as the desktop's language, reading `inFd` (when not -1)
// or the file `in`, writing to the files `out` and `err`.
pid_t spawn(const std::vector<std::string>& args, const std::string& language, int inFd,
            const std::string& in, const std::string& out, const std::string& err = "/dev/null") {
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives the test
        if (inFd >= 0 ? dup2(inFd, STDIN_FILENO) < 0 : !freopen(in.c_str(), "r", stdin)) _exit(126);
        if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr)) _exit(126);
        setenv("LANGUAGE", language.c_str(), 1);
        setenv("LANG", (language + ".UTF-8").c_str(), 1);
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("RIDDLE_SETTINGS", loopbackSettings().c_str(), 1);
        std::string prog = programPath();
        std::vector<std::string> copy = args;
        std::vector<char*> argv{prog.data()};
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(prog.c_str(), argv.data());
        _exit(127);
    }
    return pid;
}

// Runs the program in control mode with `language` as the desktop's language; the answers,
// one JSON object per line.
std::vector<nlohmann::json> run(const fs::path& dir, const std::vector<std::string>& args,
                                const std::string& input, const std::string& language) {
    const std::string in = (dir / "stdin.txt").string(), out = (dir / "stdout.txt").string();
    std::ofstream(in) << input;
    const pid_t pid = spawn(args, language, -1, in, out);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::vector<nlohmann::json> answers;
    std::ifstream o(out);
    for (std::string line; std::getline(o, line);)
        answers.push_back(nlohmann::json::parse(line, nullptr, false));
    return answers;
}

TEST(Program, ASecondStartReadsBackWhatTheFirstLeft) {
    ASSERT_TRUE(fs::exists(programPath())) << programPath();
    const testkit::TempDir folder("program");
    const fs::path dir = folder.path();
    const std::string docs = (dir / "docs").string();
    const std::vector<std::string> args{"--headless", "--control", "--documents", docs};

    auto first =
        run(dir, args, "state\nsuspend\nclock 11\nresume\nstate\nadvance 2500\nstate\nquit\n", "da_DK");
    ASSERT_EQ(first.size(), 8u);
    EXPECT_EQ(first[0]["language"], "da");
    EXPECT_EQ(first[0]["coins"], 100);
    EXPECT_EQ(first[0]["releaseBuild"], true);
    EXPECT_EQ(first[4]["pushItWasSuspended"], true);  // a long resume clears it 2000 ms later
    EXPECT_EQ(first[6]["pushItWasSuspended"], false);
    // The language choice, and the time stamps of server checks that other modules keep.
    {
        std::stringstream lines(readAll(fs::path(docs) / "s.cfg"));
        std::vector<std::string> all;
        for (std::string l; std::getline(lines, l);) all.push_back(l);
        EXPECT_NE(std::find(all.begin(), all.end(), "language=da"), all.end());
        for (const auto& l : all)
            EXPECT_TRUE(l == "language=da" || l.rfind("laststart", 0) == 0 ||
                        l.find("_lastStart") != std::string::npos)
                << l;
    }
    {
        engine::Storage store(engine::Storage::defaultPath(docs));
        EXPECT_GE(store.box("snd").keys().size(), 4u);  // at least the three counters and the note
    }

    // The settings overlay's switch, as it would have stored it.
    std::ofstream(fs::path(docs) / "s.cfg", std::ios::app) << "sound=false\n";
    auto second = run(dir, args, "state\nquit\n", "en_GB");
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0]["language"], "da");  // the stored choice, not the desktop's
    EXPECT_EQ(second[0]["category"], "da");
    EXPECT_EQ(second[0]["sound"], false);
    EXPECT_EQ(second[0]["coins"], 100);
    EXPECT_EQ(second[0]["bombs"], 2);
    EXPECT_EQ(second[0]["reveals"], 3);

    // A test build starts from an empty store and says so.
    auto test = run(dir, {"--headless", "--control", "--test-build", "--documents", docs},
                    "state\ntree\nquit\n", "en_GB");
    ASSERT_EQ(test.size(), 3u);
    EXPECT_EQ(test[0]["releaseBuild"], false);
    EXPECT_NE(test[1].dump().find("TEST VERSION"), std::string::npos);
}

// Headless runs draw from a fixed seed: the same start gives the same picture, sparkles and
// letter order included.
TEST(Program, TwoHeadlessScreenshotsOnFreshDocumentsAreTheSameFile) {
    ASSERT_TRUE(fs::exists(programPath())) << programPath();
    const testkit::TempDir folder("program-shots");
    const fs::path dir = folder.path();
    for (const char* name : {"a", "b"}) {
        const std::string docs = (dir / name).string(), shot = (dir / name).string() + ".png";
        run(dir, {"--headless", "--documents", docs, "--screenshot", shot, "--after", "2000"}, "", "en_GB");
    }
    const std::string a = readAll(dir / "a.png"), b = readAll(dir / "b.png");
    EXPECT_FALSE(a.empty());
    EXPECT_TRUE(a == b) << "the two screenshots differ";
}

// A second copy on the same documents folder would write the store and the settings from its
// own stale view: it says so and exits, and the folder is as the first copy keeps it.
TEST(Program, ASecondCopyOnTheSameDocumentsSaysSoAndLeavesThemAlone) {
    ASSERT_TRUE(fs::exists(programPath())) << programPath();
    const testkit::TempDir folder("program-twice");
    const fs::path dir = folder.path();
    const std::string docs = (dir / "docs").string();
    const std::vector<std::string> args{"--headless", "--control", "--documents", docs};
    int input[2];
    ASSERT_EQ(pipe(input), 0);
    const std::string firstOut = (dir / "first.txt").string();
    const pid_t first = spawn(args, "en_GB", input[0], "", firstOut);
    close(input[0]);
    auto say = [&](const std::string& line) {
        ASSERT_EQ(write(input[1], line.data(), line.size()), (ssize_t)line.size());
    };
    // Its first answer: it runs and holds the folder.
    say("state\n");
    for (int i = 0; i < 500 && readAll(firstOut).find('\n') == std::string::npos; ++i) usleep(10000);
    ASSERT_NE(readAll(firstOut).find("\"coins\":100"), std::string::npos) << readAll(firstOut);

    auto listing = [&] {
        std::map<std::string, std::string> all;
        for (const auto& e : fs::directory_iterator(docs))
            all[e.path().filename().string()] = readAll(e.path());
        return all;
    };
    const auto before = listing();
    const std::string in = (dir / "second-in.txt").string(), err = (dir / "second-err.txt").string();
    std::ofstream(in) << "state\nquit\n";
    const pid_t second = spawn(args, "en_GB", -1, in, (dir / "second-out.txt").string(), err);
    int status = 0;
    waitpid(second, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3);
    EXPECT_NE(readAll(err).find("another copy of the game is already running"), std::string::npos)
        << readAll(err);
    EXPECT_TRUE(readAll(dir / "second-out.txt").empty());
    EXPECT_EQ(listing(), before);

    say("quit\n");
    close(input[1]);
    waitpid(first, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Once the first has gone, the folder is free again.
    auto again = run(dir, args, "state\nquit\n", "en_GB");
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0]["coins"], 100);
}

}  // namespace
}  // namespace riddle::test
