// The built program, run as a child process: the control channel and the headless screenshot.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_app.h"

namespace {

namespace fs = std::filesystem;

// build/<preset>/tests/engine_tests -> build/<preset>/app/riddle, unless RIDDLE_PROGRAM says.
std::string programPath() {
    if (const char* p = std::getenv("RIDDLE_PROGRAM")) return p;
    std::error_code ec;
    // The error_code overload does not throw. If the link can't be read, the result is the
    // relative path app/riddle, and the tests' exists() check reports it.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return (self.parent_path().parent_path() / "app" / "riddle").string();
}

// A status of -1 means the program did not exit by itself, for example because a signal ended it.
struct ProgramRun {
    int status = -1;
    std::vector<std::string> lines;  // standard output
};

// Runs the program with `input` on stdin; stderr is discarded.
ProgramRun run(const std::vector<std::string>& args, const std::string& input, const std::string& dir) {
    // Files instead of pipes let the parent wait first and read afterwards, with no full pipe to
    // block the child. The names are fixed, so each run in a folder overwrites the last one's
    // output.
    const std::string in = dir + "/stdin.txt", out = dir + "/stdout.txt";
    // The temporary stream closes at the end of this statement, so the input is on disk before the
    // child opens it.
    std::ofstream(in) << input;
    ProgramRun r;
    const pid_t pid = fork();
    if (pid == 0) {
        // The setting survives execv, so it goes on to bind the program itself.
        prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives the test
        freopen(in.c_str(), "r", stdin);
        freopen(out.c_str(), "w", stdout);
        freopen("/dev/null", "w", stderr);
        std::vector<char*> argv;
        std::string prog = programPath();
        argv.push_back(prog.data());
        // execv wants writable, null-terminated strings. The copy is complete before its pointers
        // are taken, and must not change afterwards or they would dangle.
        std::vector<std::string> copy = args;
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(prog.c_str(), argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stream buffers
        // inherited from the test process; 127 is the shell's code for a command not found.
        _exit(127);
    }
    int st = 0;
    waitpid(pid, &st, 0);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    std::ifstream o(out);
    for (std::string line; std::getline(o, line);) r.lines.push_back(line);
    return r;
}

// Searches depth first, a node before its children, and returns the first match. The pointer leads
// into the caller's tree and is valid only as long as that is.
const nlohmann::json* findNamed(const nlohmann::json& node, const std::string& name) {
    if (node.value("name", "") == name) return &node;
    if (node.contains("children"))
        for (const auto& c : node["children"])
            if (auto* f = findNamed(c, name)) return f;
    return nullptr;
}

}  // namespace

TEST(Program, ControlChannelAnswersEveryCommandWithOneJsonLine) {
    ASSERT_TRUE(fs::exists(programPath())) << programPath();
    testkit::TempDir dir("control");
    const ProgramRun r = run({"--headless", "--control", "--test-scene", "--documents", dir.file("docs")},
                             "tree\n"
                             "tap 160 400\n"
                             "tap 5 200\n"
                             "advance 250\n"
                             "frobnicate 1 2\n"
                             "tap 12\n"
                             "touch sideways 1 2\n"
                             "key back\n"
                             "screenshot " +
                                 dir.file("shot.png") +
                                 "\n"
                                 "suspend\n"
                                 "suspend\n"
                                 "resume\n"
                                 "quit\n"
                                 "tree\n",  // after quit: never answered
                             dir.path());
    EXPECT_EQ(r.status, 0);
    // Fourteen commands go in and quit is the thirteenth. a[i] answers command i counted from
    // zero, so inserting a command shifts every index after it.
    ASSERT_EQ(r.lines.size(), 13u);
    std::vector<nlohmann::json> a;
    for (const auto& l : r.lines) {
        // With exceptions off, a malformed line gives a discarded value, which is not an object,
        // and the assertion then prints the line.
        a.push_back(nlohmann::json::parse(l, nullptr, false));
        ASSERT_TRUE(a.back().is_object()) << l;
    }
    const auto& tree = a[0]["tree"];
    EXPECT_EQ(tree["type"], "group");
    const auto* title = findNamed(tree, "title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ((*title)["text"], "Blåbærgrød: æøå ÆØÅ äö");
    EXPECT_EQ((*title)["type"], "text");
    EXPECT_GT((*title)["bounds"]["xMax"].get<double>(), (*title)["bounds"]["xMin"].get<double>());
    EXPECT_EQ((*findNamed(tree, "fadedGroup"))["alpha"], 0.5);
    EXPECT_EQ(a[1]["handled"], true);   // the scroll view takes it
    EXPECT_EQ(a[2]["handled"], false);  // nothing listens at the left edge
    // Exactly 250, so the two taps before it did not move the clock.
    EXPECT_EQ(a[3]["now"], 250.0);
    EXPECT_EQ(a[4]["error"], "unknown command: frobnicate");
    EXPECT_TRUE(a[5].contains("error"));
    EXPECT_EQ(a[5]["usage"], "tap X Y");
    EXPECT_TRUE(a[6].contains("error"));
    EXPECT_EQ(a[7]["ok"], true);
    EXPECT_EQ(a[8]["ok"], true);
    EXPECT_TRUE(fs::exists(dir.file("shot.png")));
    // The first suspend changes the state, the second finds it already suspended, and resume
    // changes it back.
    EXPECT_EQ(a[9]["changed"], true);
    EXPECT_EQ(a[10]["changed"], false);
    EXPECT_EQ(a[11]["changed"], true);
    EXPECT_EQ(a[12]["ok"], true);
}

TEST(Program, HeadlessScreenshotsAreIdenticalAndBadArgumentsAreRefused) {
    ASSERT_TRUE(fs::exists(programPath())) << programPath();
    testkit::TempDir dir("shots");
    // Both runs share one documents folder, so whatever the first leaves there must not alter the
    // second's picture.
    for (const char* name : {"a.png", "b.png"}) {
        const ProgramRun r = run({"--test-scene", "--device", "ipad", "--documents", dir.file("docs"),
                                  "--screenshot", dir.file(name), "--after", "500"},
                                 "", dir.path());
        EXPECT_EQ(r.status, 0);
    }
    const auto shot = engine::loadPicture(dir.file("a.png"));
    ASSERT_TRUE(shot.has_value());
    EXPECT_EQ(shot->width, 768);
    EXPECT_EQ(shot->height, 1024);
    EXPECT_EQ(testkit::readAll(dir.file("a.png")), testkit::readAll(dir.file("b.png")));

    // Status 2 is the program's own refusal, distinct from 127 for a failed start and -1 for a
    // crash.
    EXPECT_EQ(run({"--device", "nokia3310"}, "", dir.path()).status, 2);
    EXPECT_EQ(run({"--after", "soon"}, "", dir.path()).status, 2);
    EXPECT_EQ(run({"--screenshot"}, "", dir.path()).status, 2);
    // 4294967296 is 2^32, one more than 32 unsigned bits hold. C's strtoul would wrap "-1" and
    // stop quietly at the letter in "12a", so both need an explicit check.
    for (const char* seed : {"x", "-1", "4294967296", "12a", ""})
        EXPECT_EQ(run({"--seed", seed}, "", dir.path()).status, 2) << seed;
}
