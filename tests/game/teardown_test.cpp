// The App on a runtime it does not own, as the program builds it: once the App is gone,
// nothing a module started on that runtime runs, however long the runtime goes on.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "game/around_fixture.h"
#include "support/test_app.h"

namespace riddle::test {
namespace {

TEST(Teardown, NoTimerOrCompletionOfAModuleRunsOnceItsAppIsGone) {
    testkit::TestApp outer;  // declared first: outlives the App
    auto& rt = outer.runtime();
    GameHarness h;
    h.runtime = &rt;
    App& app = h.startGame();
    // Four riddles, so the fifth win also plans a promotion; the fifth is won and the App
    // goes at once, with the win's sounds, overlay, interstitial and promotion still to come.
    for (int i = 0; i < 4; ++i) {
        ASSERT_NO_FATAL_FAILURE(i == 0 ? h.pressPlay() : h.next());
        ASSERT_NO_FATAL_FAILURE(h.solve());
    }
    ASSERT_NO_FATAL_FAILURE(h.next());
    ASSERT_NO_FATAL_FAILURE(h.tapAnswer());
    ASSERT_TRUE(h.question() && h.question()->hasWon);

    // Two of the App's own on an object that stays on the stage, so no layer's removal ends them.
    bool timerRan = false, completionRan = false;
    auto stays = engine::newRect(&rt.stage(), 0, 0, 10, 10);
    app.time.performWithDelay(
        100,
        [&app, &timerRan] {
            timerRan = true;
            ++app.options.coinsAmount;
        },
        1, stays);
    engine::Tween fade;
    fade.alpha = 0;
    fade.time = 100;
    fade.onComplete = [&app, &completionRan] {
        completionRan = true;
        ++app.options.coinsAmount;
    };
    app.time.to(stays, fade);

    const engine::ScopeId scope = app.time.id();
    EXPECT_GT(rt.timers().countInScope(scope), 2u);
    EXPECT_GT(rt.transitions().countInScope(scope), 1u);
    const std::size_t logged = h.log.size();
    h.app.reset();
    EXPECT_EQ(rt.timers().countInScope(scope), 0u);
    EXPECT_EQ(rt.transitions().countInScope(scope), 0u);

    // An hour of the runtime's time, in frames and in one step.
    for (int i = 0; i < 600; ++i) rt.advance(16);
    rt.advance(60 * 60 * 1000);
    EXPECT_FALSE(timerRan);
    EXPECT_FALSE(completionRan);
    EXPECT_TRUE(stays->exists());
    EXPECT_DOUBLE_EQ(stays->alpha, 1);
    EXPECT_EQ(h.log.size(), logged);
}

// The guarantee holds only while module code starts its timers and transitions on `app.time`:
// one started on the runtime itself would outlive the App again.
TEST(Teardown, ModulesStartNoTimerOrTransitionOnTheRuntimeItself) {
    const std::regex direct(
        R"((\bruntime|\brt)\s*(\.|->)\s*(performWithDelay|to|from)\s*\(|)"
        R"((timers|transitions)\(\)\s*\.\s*(performWithDelay|packageTimer|to|from)\s*\()");
    std::vector<std::string> found;
    for (const char* folder : {"framework", "game", "monetisation", "social", "devtools"}) {
        const auto root = std::filesystem::path(RIDDLE_SOURCE_DIR) / folder;
        ASSERT_TRUE(std::filesystem::is_directory(root)) << root;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            const auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            std::ifstream in(entry.path());
            int number = 0;
            for (std::string line; std::getline(in, line);) {
                ++number;
                // The regex only where it may match: it is slow in an unoptimised build.
                const bool maybe =
                    line.find("runtime") != std::string::npos || line.find("rt.") != std::string::npos ||
                    line.find("rt->") != std::string::npos || line.find("timers()") != std::string::npos ||
                    line.find("transitions()") != std::string::npos;
                if (maybe && std::regex_search(line, direct))
                    found.push_back(entry.path().lexically_relative(RIDDLE_SOURCE_DIR).string() + ":" +
                                    std::to_string(number) + ": " + line);
            }
        }
    }
    EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
}

}  // namespace
}  // namespace riddle::test
