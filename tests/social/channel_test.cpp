// Notifications from outside the game: the command line's notification file, the control
// channel's commands, and the built program with both.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/loop/control.h"
#include "tests/social/notify_fixture.h"

namespace riddle::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Sends notifications in by three routes: a JSON file turned into launch arguments, text commands
// handled by a ControlRegistry bound to an app inside the test, and the built executable fed a
// script of commands. The first two routes are checked directly on return values and on the
// harness. The third goes through runProgram, which gives back one JSON value per output line, so
// the last test matches answers to commands by position. That test runs the program twice on one
// documents directory, so the second start works from what the first one stored.
TEST(Channel, ANotificationFileBecomesTheLaunchOrATokenForLater) {
    const testkit::TempDir folder("notefile");
    const fs::path dir = folder.path();
    auto file = [&](const std::string& name, const std::string& text) {
        writeAll(dir / name, text);
        return (dir / name).string();
    };
    // The unrelated key shows that the notification is added to the arguments and does not replace
    // them.
    json args = {{"other", 1}};
    std::optional<engine::NotificationEvent> later;
    std::string error;

    ASSERT_TRUE(applyNotificationFile(
        file("remote.json",
             R"({"type":"remote","alert":"Hi","custom":{"coins":2,"url":"https://a.example/"}})"),
        args, later, &error))
        << error;
    EXPECT_EQ(args["other"], 1);
    EXPECT_EQ(args["notification"]["type"], "remote");
    EXPECT_EQ(args["notification"]["alert"], "Hi");
    EXPECT_EQ(args["notification"]["custom"], json({{"coins", 2}, {"url", "https://a.example/"}}));
    EXPECT_FALSE(later);

    json untouched = json::object();
    // A registration goes into `later` and leaves the launch arguments alone, which is why
    // `untouched` must still be an empty object.
    ASSERT_TRUE(applyNotificationFile(file("token.json", R"({"type":"remoteRegistration","token":"abc123"})"),
                                      untouched, later, &error));
    ASSERT_TRUE(later);
    EXPECT_EQ(later->token, "abc123");
    EXPECT_TRUE(untouched.empty());

    // Each text breaks one thing: coins that are no number, coins far beyond any integer type, an
    // unknown type, a token with a space in it, and text that is not JSON.
    const std::string bad[] = {
        R"({"type":"remote","custom":{"coins":"lots"}})",
        R"({"type":"remote","custom":{"coins":1e300}})",
        R"({"type":"push"})",
        R"({"type":"remoteRegistration","token":"a b"})",
        "not json",
    };
    for (const auto& text : bad) {
        // Cleared on each pass, so that a message left by the previous case cannot satisfy the
        // check below.
        error.clear();
        EXPECT_FALSE(applyNotificationFile(file("bad.json", text), untouched, later, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_TRUE(untouched.empty()) << text;
    }
    EXPECT_FALSE(applyNotificationFile((dir / "missing.json").string(), untouched, later, &error));
}

TEST(Channel, ControlCommandsInjectNotificationsAndListTheReminders) {
    NotifyHarness h;
    auto& app = h.start();
    const long long before = h.coins();
    engine::ControlRegistry registry;
    // The deleter does nothing because the harness owns the app; without it the app would be freed
    // twice.
    std::shared_ptr<App> shared(&app, [](App*) {});
    addNotificationCommands(registry, shared);

    auto listed = registry.handle("local-notifications");
    ASSERT_TRUE(listed.value("ok", false)) << listed.dump();
    // Entry 1 of the twenty is the day-2 reminder, 172800 seconds away, and carries both the
    // rating request and one coin.
    ASSERT_EQ(listed["pending"].size(), 20u);
    EXPECT_EQ(listed["pending"][1]["inSeconds"], 2 * 86400);
    EXPECT_EQ(listed["pending"][1]["custom"], json({{"rate", true}, {"coins", 1}}));
    EXPECT_EQ(listed["scheduledOnce"], true);

    auto sent = registry.handle(R"(remote-notification "Two coins for you" coins=2 url=https://a.example/x)");
    ASSERT_TRUE(sent.value("ok", false)) << sent.dump();
    h.advance(200);
    ASSERT_TRUE(h.alert());
    EXPECT_EQ(h.alert()->message, "Two coins for you");
    h.answer(1);
    h.advance(3000);
    EXPECT_EQ(h.coins(), before + 2);
    EXPECT_EQ(h.urls().back(), "https://a.example/x");

    EXPECT_TRUE(registry.handle("device-token feedc0de").value("ok", false));
    ASSERT_EQ(h.push->calls().size(), 1u);
    EXPECT_EQ(h.push->calls()[0].registration.pushToken, "feedc0de");

    // Refused before anything reaches the game.
    for (const char* line : {"remote-notification Hi coins=lots", "remote-notification Hi coins=1e300",
                             "remote-notification Hi rate", "remote-notification", "device-token \"a b\"",
                             "notification /nonexistent/file.json"}) {
        auto answer = registry.handle(line);
        EXPECT_TRUE(answer.contains("error")) << line << " -> " << answer.dump();
    }
    // Still the one registration from feedc0de: the token with a space never got as far as the
    // push service.
    EXPECT_EQ(h.push->calls().size(), 1u);

    // Due ones are handed over on request once the calendar clock has moved.
    h.clock += 86400;
    // One day on, just the first reminder is due. It leaves the pending list when delivered, so 20
    // become 19.
    auto due = registry.handle("local-notifications-due");
    EXPECT_EQ(due["delivered"], 1);
    EXPECT_EQ(registry.handle("local-notifications")["pending"].size(), 19u);

    // Both the shared pointer and the harness's app go, while the registry lives on. Its commands
    // must then answer with an error instead of reaching into a destroyed app.
    shared.reset();
    h.app.reset();
    EXPECT_TRUE(registry.handle("local-notifications").contains("error"));
}

// build/<preset>/tests/social_tests -> build/<preset>/app/riddle, unless RIDDLE_PROGRAM says.
std::string programPath() {
    if (const char* p = std::getenv("RIDDLE_PROGRAM")) return p;
    std::error_code ec;
    // The error_code overload does not throw. If the link cannot be read, `self` is empty and the
    // result is the relative path app/riddle.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return (self.parent_path().parent_path() / "app" / "riddle").string();
}

// The program headless on the control channel; one JSON answer per command.
std::vector<json> runProgram(const fs::path& dir, const std::vector<std::string>& args,
                             const std::string& input) {
    // Input and output go through files, not pipes, so the parent can simply wait: no pipe can
    // fill up and block the child.
    const std::string in = (dir / "stdin.txt").string(), out = (dir / "stdout.txt").string();
    // The temporary stream is closed at the end of this statement, so the whole script is on disk
    // before the fork.
    std::ofstream(in) << input;
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives the test
        // _exit skips the exit handlers and stdio buffers the child inherited from the test
        // process. The 126 here and the 127 after execv both fail the exit status check in the
        // parent.
        if (!freopen(in.c_str(), "r", stdin) || !freopen(out.c_str(), "w", stdout) ||
            !freopen("/dev/null", "w", stderr))
            _exit(126);
        setenv("LANGUAGE", "en", 1);
        setenv("LANG", "en_GB.UTF-8", 1);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("RIDDLE_SETTINGS", loopbackSettings().c_str(), 1);
        std::string prog = programPath();
        // execv takes writable char pointers and a null at the end, so the arguments are copied
        // into strings that stay alive until the call. It returns only on failure.
        std::vector<std::string> copy = args;
        std::vector<char*> argv{prog.data()};
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(prog.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // An EXPECT, since the fatal ASSERT macros cannot be used in a function that returns a value.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::vector<json> answers;
    std::ifstream o(out);
    // With exceptions off, a line that is not JSON becomes a discarded value and keeps its place,
    // so later answers do not shift.
    for (std::string line; std::getline(o, line);) answers.push_back(json::parse(line, nullptr, false));
    return answers;
}

TEST(Channel, TheProgramStartsFromANotificationFileAndTakesNotificationCommands) {
    ASSERT_TRUE(fs::exists(programPath())) << programPath();
    const testkit::TempDir folder("notify-program");
    const fs::path dir = folder.path();
    const std::string docs = (dir / "docs").string();
    writeAll(dir / "note.json",
             R"({"type":"remote","alert":"News","custom":{"url":"https://news.kelvaro.example/1"}})");
    auto a = runProgram(
        dir, {"--headless", "--control", "--documents", docs, "--notification", (dir / "note.json").string()},
        "advance 799\nurls\nadvance 1\nurls\nlocal-notifications\n"
        "advance 10000\nremote-notification Hello coins=3\nadvance 200\nalert\nalert-answer 1\n"
        "advance 3100\nstate\nquit\n");
    // Thirteen commands, thirteen answers. a[1] is the url list at 799 ms, still empty, and a[3]
    // the list one millisecond later, with the file's url opened.
    ASSERT_EQ(a.size(), 13u);
    EXPECT_TRUE(a[1]["urls"].empty()) << a[1].dump();
    ASSERT_EQ(a[3]["urls"].size(), 1u) << a[3].dump();
    EXPECT_EQ(a[3]["urls"][0]["url"], "https://news.kelvaro.example/1");
    EXPECT_EQ(a[4]["pending"].size(), 20u);
    EXPECT_EQ(a[8]["message"], "Hello");
    // Includes the 3 coins of the Hello message, paid after its alert was answered.
    EXPECT_EQ(a[11]["coins"], 103);

    // Reminders that came due while the program was closed: the next start is opened from the
    // latest, the day-2 one, which asks for a rating and pays a coin without an alert.
    auto events = [&] { return readAll(fs::path(docs) / "analytics.log"); };
    std::error_code ec;
    // Removed so that the event looked for further down can only come from the second run.
    fs::remove(fs::path(docs) / "analytics.log", ec);
    auto stored = json::parse(readAll(fs::path(docs) / "notifications.json"));
    // Moves every reminder back by 172810 seconds. The day-2 one then lies 10 seconds before the
    // moment it was scheduled, so it and the day-1 one are overdue at the next start, and 18 of 20
    // remain.
    for (auto& n : stored["pending"]) n["fireAt"] = n["fireAt"].get<double>() - 2 * 86400 - 10;
    writeAll(fs::path(docs) / "notifications.json", stored.dump());
    auto b = runProgram(dir, {"--headless", "--control", "--documents", docs},
                        "advance 4000\nstate\nlocal-notifications\n"
                        "clock 172800\nlocal-notifications-due\nadvance 100\nstate\nquit\n");
    ASSERT_EQ(b.size(), 8u);
    // The 103 coins saved by the first run plus the one from the day-2 reminder.
    EXPECT_EQ(b[1]["coins"], 104);
    EXPECT_EQ(b[1]["badge"], 0);  // the start clears it
    EXPECT_EQ(b[2]["pending"].size(), 18u);
    EXPECT_NE(events().find("push_rate_regular"), std::string::npos);
    // A reminder delivered while the game runs puts 1 on the icon.
    EXPECT_EQ(b[4]["delivered"], 1) << b[4].dump();
    EXPECT_EQ(b[6]["badge"], 1) << b[6].dump();
}

}  // namespace
}  // namespace riddle::test
