// The play controller: which screen a stored riddle number opens, the road from riddle to
// riddle, the category-completed screen with its reset, the squeeze for the banner, and a
// restart in the middle of a category.

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/system/system.h"
#include "play_fixture.h"

namespace riddle::test {
namespace {

// Fixture riddles differ only in their answer, so a test can tell which one is open by its word.
RiddleEntry entry(const std::string& word) {
    return RiddleEntry{word, "What am I?", "qzxjkvbpyghmwfcludno"};
}

// The category keeps question and completed screens in the same member q, so the cast tells them
// apart. Null means no category, or another kind of screen.
CompletedGroup* completed(PlayHarness& h) {
    auto* c = h.category();
    return c ? dynamic_cast<CompletedGroup*>(c->q.get()) : nullptr;
}

TEST(PlayController, ANewInstallOpensRiddleOneAndTheBarSwitchesToQuiz) {
    PlayHarness h;
    h.startGame();
    auto cat = h.play();
    auto* q = h.question();
    ASSERT_TRUE(q);
    EXPECT_EQ(q->number, 1);
    // contentMaster holds the keys in playing order and contentNames the entry of each key, so
    // riddle 1 is index 0.
    const auto& key = h.app->contentMaster["en"][0];
    EXPECT_EQ(q->wordKey, key);
    EXPECT_EQ(q->word, h.app->contentNames["en"][key].word);
    EXPECT_EQ(q->categoryLength, static_cast<int>(h.app->contentMaster["en"].size()));
    // The link to the category is weak: a question does not keep its parent alive.
    EXPECT_EQ(q->parentG.lock(), cat);
    EXPECT_EQ(h.hooks.last("setMode"), "quiz");
    EXPECT_TRUE(h.sent("game_showCategory_en"));
    EXPECT_TRUE(h.sent("game_showCategory"));
    EXPECT_TRUE(h.sent("game_newQuestion_en"));
    EXPECT_EQ(h.app->options.currentSlideType, "quiz");
    // The play module leaves this callback in the options. The tests below call it directly to
    // move on to the next riddle.
    EXPECT_TRUE(h.app->options.nextQuestion);
}

TEST(PlayController, NextSlidesTheFollowingRiddleInAndTheOldOneOut) {
    PlayHarness h;
    h.startGame(false);
    h.useRiddles("en", {entry("cat"), entry("dog")});
    h.play();
    // Kept so that the old screen can still be examined after the category has put the next one in
    // q.
    auto first = h.category()->q;
    h.solve();
    // The score is the number of the riddle to open next and is stored on solving, so it goes from
    // 1 to 2 before nextQuestion is called.
    EXPECT_EQ(h.app->db.getScore("en"), 2);
    h.advance(1500);
    h.app->options.nextQuestion();
    auto* q = h.question();
    ASSERT_TRUE(q);
    EXPECT_EQ(q->word, "dog");
    EXPECT_EQ(h.category()->prev, first);
    // The new screen starts one stage width to the right. It is looked at again after 250 ms, in
    // mid-slide, and after 500 ms, at rest.
    EXPECT_DOUBLE_EQ(q->x, 320);
    h.advance(250);
    EXPECT_LT(q->x, 320);      // a back ease-out: past 0 already, settling back
    EXPECT_LT(first->x, 160);  // its centre, on its way to -320
    h.advance(250);
    EXPECT_DOUBLE_EQ(q->x, 0);
    EXPECT_FALSE(first->exists());
}

TEST(PlayController, TheLastRiddleLeadsToTheCompletedScreenWhoseResetStartsAgain) {
    PlayHarness h;
    h.startGame(false);
    h.useRiddles("en", {entry("cat"), entry("dog"), entry("owl")});
    h.app->db.updateScore("en", 3);  // the stored number equals the list's length
    h.play();
    ASSERT_EQ(h.question()->word, "owl");
    h.solve();
    h.advance(1500);
    // Solving riddle 3 of 3 stores 4, one past the list, and that number makes nextQuestion open
    // the completed screen.
    EXPECT_EQ(h.app->db.getScore("en"), 4);
    h.app->options.nextQuestion();
    h.advance(600);
    auto* done = completed(h);
    ASSERT_TRUE(done);
    EXPECT_TRUE(h.app->db.isUnlocked("completed_en"));
    EXPECT_TRUE(h.sent("game_completedGategory"));
    EXPECT_TRUE(h.sent("game_completedGategory_en"));
    EXPECT_EQ(h.soundCount("final_screen"), 1);

    // The more-apps button opens its link each time.
    h.app->options.completedMoreAppsButtonLink = "https://example.org/apps";
    h.tap(*done->nextButton);
    h.tap(*done->nextButton);
    EXPECT_EQ(std::count(h.app->system.openedUrls().begin(), h.app->system.openedUrls().end(),
                         "https://example.org/apps"),
              2);
    EXPECT_TRUE(h.sent("completed_checkMoreApps"));

    h.tap(*done->resetButton);
    EXPECT_TRUE(h.sent("game_categoryReset"));
    EXPECT_EQ(h.app->db.getScore("en"), 1);  // forced, though smaller
    auto* q = h.question();
    ASSERT_TRUE(q);
    EXPECT_EQ(q->number, 1);
    EXPECT_EQ(q->word, "cat");
    // Replayed riddles pay no level bonus; the furthest numbers and the flag stay.
    EXPECT_TRUE(q->categoryIsComplete);
    EXPECT_EQ(h.app->db.getCompletedScore("en"), 4);
    EXPECT_TRUE(h.app->db.isUnlocked("completed_en"));

    // A second press on the reset button does nothing (it is still sliding out).
    h.tap(*done->resetButton);
    EXPECT_EQ(std::count(h.events().begin(), h.events().end(), "game_categoryReset"), 1);
    // The same object as before: the second press has not built riddle 1 anew.
    EXPECT_EQ(h.question(), q);
}

TEST(PlayController, PlayPastTheEndOpensTheCompletedScreenDirectly) {
    PlayHarness h;
    h.startGame();
    h.useRiddles("en", {entry("cat")});
    // With a list of one, number 2 lies past the end, so there is no riddle to show.
    h.app->db.updateScore("en", 2);
    h.play();
    EXPECT_TRUE(completed(h));
    EXPECT_FALSE(h.question());
}

TEST(PlayController, ACategoryWithoutAListIsCompleteAtOnce) {
    PlayHarness h;
    h.startGame();
    // Nothing has been loaded under this name. An empty list has length 0, so even the starting
    // number 1 lies past its end.
    h.play("medium");
    EXPECT_TRUE(completed(h));
}

TEST(PlayController, ARestartInTheMiddleOfACategoryGoesOnWhereItStopped) {
    PlayHarness h;
    h.startGame();
    const auto& list = h.app->contentMaster["en"];
    // Two riddles are solved below and the third must open as an ordinary question, so a shorter
    // list would make the test meaningless.
    ASSERT_GT(list.size(), 3u);
    h.play();
    for (int i = 0; i < 2; ++i) {
        h.solve();
        h.advance(1500);
        h.app->options.nextQuestion();
        h.advance(600);
    }
    EXPECT_EQ(h.question()->number, 3);
    // Noted before the restart instead of written as a number, since the amount depends on what
    // the solved riddles paid.
    const long long coins = h.app->db.getCoins();

    // A fresh App on the same documents directory.
    h.hooks = {};
    h.startGame();
    EXPECT_EQ(h.app->db.getScore("en"), 3);
    EXPECT_EQ(h.app->db.getCoins(), coins);
    h.play();
    auto* q = h.question();
    ASSERT_TRUE(q);
    EXPECT_EQ(q->number, 3);
    EXPECT_EQ(q->wordKey, h.app->contentMaster["en"][2]);
    EXPECT_FALSE(q->categoryIsComplete);
}

TEST(PlayController, EveryRiddleOfEachLanguageCanBeBuiltAndSolved) {
    // The real content: every answer's characters land on a keyboard of 14 tiles.
    for (const char* lang : {"en", "da", "sv"}) {
        SCOPED_TRACE(lang);
        PlayHarness h;
        h.profile = testkit::profile("iphone5", lang);
        h.startGame();
        ASSERT_EQ(h.app->language, lang);
        const auto& list = h.app->contentMaster[lang];
        for (std::size_t i = 0; i < list.size(); ++i) {
            QuestionOptions opt;
            const auto& e = h.app->contentNames[lang][list[i]];
            opt.word = e.word;
            opt.letters = e.letters;
            opt.category = lang;
            opt.number = static_cast<int>(i + 1);
            // Built directly, without a category or a slide, so the whole content can be walked
            // through without advancing time.
            auto q = newQuestionGroup(*h.app, opt);
            ASSERT_EQ(q->kb->tiles.size(), 14u) << e.word;
            std::size_t needed = 0;
            for (const auto& s : q->wc->letters) needed += !s->isRemovable;
            // Every slot that is not removable needs its own correct tile. A lower count would
            // mean an answer that cannot be spelled.
            ASSERT_EQ(q->kb->correctTiles.size(), needed) << e.word;
            // Taken off the stage at once, or the screens of the whole list would pile up there.
            q->removeSelf();
        }
    }
}

// Heights and edges are in content points on a stage 568 high, where a larger y is lower. Without
// ads the plate is 0 and closeTop is the stage's lower edge.
struct SqueezeCase {
    const char* device;
    bool ads;
    double plate;     // the ad plate's height
    double closeTop;  // the top of the plate's close button, which stands above its right end
    double rankBar;   // the lower edge of the rank bar
};

TEST(PlayController, WithAdsEveryScreenIsSqueezedClearOfTheAdPlateAndItsCloseButton) {
    const SqueezeCase cases[] = {
        {"iphone5", true, 50, 486, 88},          {"iphone4", true, 60, 476, 104.1},
        {"android-phone", true, 60, 476, 104.1}, {"android-tablet", true, 45, 503, 104.1},
        {"simulator", true, 60, 476, 104.1},     {"iphone5", false, 0, 568, 88},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.device) + (c.ads ? " ads" : " no ads"));
        PlayHarness h;
        h.profile = testkit::profile(c.device);
        h.startGame(c.ads);
        h.useRiddles("en", {entry("cat")});
        h.play();
        // Runs before and after the reset, so it asks for the question afresh each time. A failed
        // ASSERT in here leaves only the lambda, not the test.
        auto keyboardClear = [&](const char* when) {
            auto* q = h.question();
            ASSERT_TRUE(q) << when;
            double bottom = 0, top = 1e9;
            for (const auto& t : q->kb->tiles) {
                bottom = std::max(bottom, t->contentBounds().yMax);
                top = std::min(top, t->contentBounds().yMin);
            }
            if (!c.ads) {
                EXPECT_DOUBLE_EQ(q->yScale, 1) << when;
                // Unsqueezed, the keyboard ends 8 points above the stage's lower edge.
                EXPECT_DOUBLE_EQ(bottom, 560) << when;
                return;
            }
            EXPECT_NEAR(q->yScale, 0.87, 0.01) << when;
            // At least 12 points between the keyboard and the close button, and the squeeze
            // takes the room for the banner, no more.
            EXPECT_LE(bottom, c.closeTop - 12 + 0.5) << when;
            // On iphone5 the keyboard must therefore end between 460 and 486 - 12 + 0.5 = 474.5,
            // on android-tablet between 460 and 491.5.
            EXPECT_GT(bottom, 460) << when;
            // The hint buttons stay clear of the keyboard, the riddle text below the rank bar.
            for (auto& [type, b] : q->hg->hintButtons) EXPECT_LT(b->contentBounds().yMax, top) << type;
            EXPECT_GT(q->riddleText->contentBounds().yMin, c.rankBar) << when;
        };
        keyboardClear("first riddle");
        if (!c.ads) continue;

        // The completed screen is squeezed too, its buttons above the plate.
        h.solve();
        h.advance(1500);
        h.app->options.nextQuestion();
        h.advance(600);
        auto* done = completed(h);
        ASSERT_TRUE(done);
        // The limit is the plate's upper edge: 518 for a plate of 50, 508 for one of 60.
        EXPECT_LE(done->resetButton->contentBounds().yMax, 568 - c.plate);
        EXPECT_GT(done->headline->contentBounds().yMin, c.rankBar);
        // "Play again" from there: riddle 1 is squeezed as a question screen, not as the
        // completed screen was.
        h.tap(*done->resetButton);
        h.advance(600);
        keyboardClear("riddle 1 again");
    }
}

TEST(PlayController, AResetFromACompletedScreenShownFirstSqueezesRiddleOneAsAQuestion) {
    PlayHarness h;
    h.startGame(true);
    h.useRiddles("en", {entry("cat"), entry("dog")});
    // Two riddles and number 3: the completed screen comes first and no question has been laid out
    // before the reset. The squeeze for riddle 1 must be worked out then.
    h.app->db.updateScore("en", 3, true);
    h.play();
    auto* done = completed(h);
    ASSERT_TRUE(done);
    h.tap(*done->resetButton);
    h.advance(600);
    auto* q = h.question();
    ASSERT_TRUE(q);
    double bottom = 0;
    for (const auto& t : q->kb->tiles) bottom = std::max(bottom, t->contentBounds().yMax);
    EXPECT_LE(bottom, 486 - 12 + 0.5);
}

TEST(PlayScreens, LookAsStored) {
    struct Case {
        const char* name;
        const char* device;
        const char* language;
        bool ads;
        int riddles;  // solved before the picture; past the list's end shows the completed screen
    };
    const Case cases[] = {
        {"question_en_iphone5", "iphone5", "en", true, 0},
        {"question_da_iphone4", "iphone4", "da", true, 0},
        {"question_sv_ipad", "ipad", "sv", false, 0},
        {"completed_en_iphone5", "iphone5", "en", true, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayHarness h;
        h.profile = testkit::profile(c.device, c.language);
        h.startGame(c.ads);
        ASSERT_EQ(h.app->language, c.language);
        // A negative value stores the number one past the list, which opens the completed screen.
        // With 0 the new database opens riddle 1.
        if (c.riddles < 0)
            h.app->db.updateScore(c.language,
                                  static_cast<long long>(h.app->contentMaster[c.language].size()) + 1);
        h.play();
        // The completed screen has no question, so its picture is taken without taps.
        if (auto* q = h.question()) {
            // One letter revealed (orange), then one tile placed (white).
            h.app->db.changeCoins(100, true);
            h.tap(*q->hg->hintButtons.at("reveal"));
            h.tap(*q->kb->correctTiles.front());
        }
        // Lets the animations started by the taps run on before the picture is compared.
        h.advance(2000);
        EXPECT_TRUE(h.matchesGolden(c.name));
    }
}

// The built program driven through --control, one command at a time, by reading the tree.
class ControlSession {
  public:
    // Forks the program with its standard input and output on two pipes, one for commands and one
    // for answers. If a pipe cannot be made, both streams stay null and ok() returns false.
    ControlSession(const std::string& docs, const std::string& language) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives the test
            dup2(in[0], 0);
            dup2(out[1], 1);
            // Keeps the program's messages out of the test's output. _exit leaves the child
            // without running the exit handlers or flushing the buffers it inherited from the test
            // process.
            if (!freopen("/dev/null", "w", stderr)) _exit(126);
            // If the child kept the write end of its own input, it would never see that input end.
            close(in[1]);
            close(out[0]);
            setenv("LANGUAGE", language.c_str(), 1);
            setenv("LANG", (language + ".UTF-8").c_str(), 1);
            // LC_ALL and LC_MESSAGES outrank LANG, so values from the tester's shell could
            // override the language chosen here.
            unsetenv("LC_ALL");
            unsetenv("LC_MESSAGES");
            // With SDL's dummy drivers the program needs neither a display nor a sound device.
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            setenv("RIDDLE_SETTINGS", loopbackSettings().c_str(), 1);
            std::string prog = programPath();
            std::vector<std::string> args{prog, "--headless", "--control", "--documents", docs};
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            // execv expects the list to end with a null pointer. The other pointers lead into the
            // strings of args, which must stay unchanged until the call.
            argv.push_back(nullptr);
            execv(prog.c_str(), argv.data());
            // Reached only when execv fails. The pipe then closes and the first send reports an
            // answer that cannot be parsed.
            _exit(127);
        }
        // The parent gives up the child's ends. With out[1] still open here, reading would wait
        // forever after the program had died instead of meeting the end of the file.
        close(in[0]);
        close(out[1]);
        to_ = fdopen(in[1], "w");
        from_ = fdopen(out[0], "r");
    }
    // Asks the program to quit, closes the pipes and waits for it to end, so a later session on
    // the same documents folder starts after this one has stopped.
    ~ControlSession() {
        if (to_) {
            std::fputs("quit\n", to_);
            std::fflush(to_);
            std::fclose(to_);
        }
        if (from_) std::fclose(from_);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }
    static std::string programPath() {
        if (const char* p = std::getenv("RIDDLE_PROGRAM")) return p;
        std::error_code ec;
        const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
        // Two levels up from the test binary, then into app: /b/tests/play_test gives
        // /b/app/riddle. RIDDLE_PROGRAM, when set, takes precedence.
        return (self.parent_path().parent_path() / "app" / "riddle").string();
    }
    bool ok() const { return to_ && from_; }

    nlohmann::json send(const std::string& command) {
        std::fprintf(to_, "%s\n", command.c_str());
        // Without the flush the command could stay in the buffer while the loop below waits for
        // its answer.
        std::fflush(to_);
        std::string line;
        for (int c; (c = std::fgetc(from_)) != EOF && c != '\n';) line += static_cast<char>(c);
        // Parsing without exceptions turns a broken or empty line into a value that is not an
        // object, so the check below reports it with the command. EXPECT is used because ASSERT
        // cannot stand in a function that returns a value.
        auto j = nlohmann::json::parse(line, nullptr, false);
        EXPECT_TRUE(j.is_object() && j.value("ok", false)) << command << " -> " << line;
        return j;
    }
    nlohmann::json tree() { return send("tree")["tree"]; }
    void advance(double ms) { send("advance " + std::to_string(static_cast<int>(ms))); }
    void tap(const nlohmann::json& node) {
        const auto& b = node["bounds"];
        // Taps the middle of the bounds: xMin 10 and xMax 50 give x = 30. The node is a snapshot,
        // so it must come from a tree read after the last move.
        const double x = (b["xMin"].get<double>() + b["xMax"].get<double>()) / 2;
        const double y = (b["yMin"].get<double>() + b["yMax"].get<double>()) / 2;
        send("tap " + std::to_string(x) + " " + std::to_string(y));
    }

  private:
    pid_t pid_ = -1;
    FILE* to_ = nullptr;
    FILE* from_ = nullptr;
};

// Nodes named `name` below `n`; `shown` keeps only those drawn on screen.
void collect(const nlohmann::json& n, const std::string& name, bool shown, std::vector<nlohmann::json>& out,
             bool parentShown = true) {
    // A node below a hidden or fully transparent parent counts as hidden too. Fields absent from
    // the tree count as visible and opaque.
    const bool vis = parentShown && n.value("isVisible", true) && n.value("alpha", 1.0) > 0;
    if (n.value("name", "") == name && (vis || !shown)) out.push_back(n);
    if (n.contains("children"))
        for (const auto& c : n["children"]) collect(c, name, shown, out, vis);
}
std::vector<nlohmann::json> nodes(const nlohmann::json& tree, const std::string& name, bool shown = true) {
    std::vector<nlohmann::json> out;
    collect(tree, name, shown, out);
    return out;
}
// The last text below a node (a tile's or slot's letter).
std::string letterOf(const nlohmann::json& n) {
    std::string t = n.value("text", "");
    if (n.contains("children"))
        for (const auto& c : n["children"]) {
            auto s = letterOf(c);
            // A later or deeper text replaces an earlier one, and empty ones are passed over.
            // Visibility plays no part, so hidden letters are found as well.
            if (!s.empty()) t = s;
        }
    return t;
}

TEST(PlayProgram, ARiddleIsPlayedThroughTheControlChannel) {
    const testkit::TempDir folder("control");
    const std::filesystem::path dir = folder.path();
    const std::string docs = (dir / "docs").string();
    ASSERT_TRUE(std::filesystem::exists(ControlSession::programPath()));
    {
        // The inner block ends this session, and with it the program, before the second one opens
        // the same folder.
        ControlSession s(docs, "en_GB");
        ASSERT_TRUE(s.ok());
        s.advance(1500);
        // The first run opens the connect splash over the menu: decline it.
        if (auto cancel = nodes(s.tree(), "splashCancelButton"); !cancel.empty()) {
            s.tap(cancel[0]);
            s.advance(100);
            // Declining raises an alert, which has to be answered before the menu is used.
            s.send("alert-answer 0");
            s.advance(100);
        }
        auto play = nodes(s.tree(), "menuButton_play");
        ASSERT_FALSE(play.empty());
        s.tap(play[0]);
        s.advance(1000);
        // Taps the tutorial away step by step. The limit of five keeps one that never closes from
        // hanging the test, and without a tutorial the loop does nothing.
        for (int i = 0; i < 5 && !nodes(s.tree(), "tutorial").empty(); ++i) {
            s.send("tap 160 300");
            s.advance(300);
        }
        s.advance(500);

        // The answer stands, hidden, in the slots; the tiles on the keyboard.
        auto t = s.tree();
        std::string answer;
        for (const auto& slot : nodes(t, "slot")) answer += letterOf(slot);
        const auto letters = engine::utf8Chars(answer);
        // A single letter cannot be put in a wrong order.
        ASSERT_GE(letters.size(), 2u);
        auto wrong = letters;
        std::reverse(wrong.begin(), wrong.end());
        // A palindrome reads the same reversed, so it is rotated instead: "level" becomes "evell".
        // A word of one repeated letter stays equal and stops at the assertion below.
        if (wrong == letters) std::rotate(wrong.begin(), wrong.begin() + 1, wrong.end());
        ASSERT_NE(wrong, letters) << answer;
        auto keyTiles = [&](const nlohmann::json& tree) {
            std::map<std::string, std::vector<nlohmann::json>> m;
            // Several tiles can carry the same letter, so each letter leads to a list of tiles.
            for (const auto& k : nodes(tree, "keyTile")) m[letterOf(k)].push_back(k);
            return m;
        };
        auto keys = keyTiles(t);
        ASSERT_EQ(nodes(t, "keyTile").size(), 14u);

        // Wrong order: the red wave, and a blocked keyboard.
        std::map<std::string, int> used;
        // The counter moves on to the next tile when a letter repeats: the two g of "egg" use
        // tiles 0 and 1. A letter without enough tiles makes at() throw.
        for (const auto& ch : wrong) s.tap(keys[ch].at(used[ch]++));
        s.advance(100);
        t = s.tree();
        double red = 0;
        // The highest alpha is enough, since the wave need not have reached every tile after 100
        // ms.
        for (const auto& r : nodes(t, "images/tile_red.png")) red = std::max(red, r.value("alpha", 0.0));
        EXPECT_GT(red, 0);
        EXPECT_FALSE(nodes(t, "word_wrong").empty());
        s.tap(nodes(t, "keyTile")[0]);
        // The extra tap must place nothing. With a three-letter answer 11 of the 14 tiles are
        // left.
        EXPECT_EQ(nodes(s.tree(), "keyTile").size(), 14 - letters.size());

        // Taking the tiles back reopens the keyboard; the right order wins.
        s.advance(1000);
        // Each tap removes a placed tile, so the tree is read again and the first remaining one is
        // taken.
        for (std::size_t i = 0; i < letters.size(); ++i) s.tap(nodes(s.tree(), "placedTile")[0]);
        t = s.tree();
        EXPECT_EQ(nodes(t, "keyTile").size(), 14u);
        keys = keyTiles(t);
        used.clear();
        for (const auto& ch : letters) s.tap(keys[ch].at(used[ch]++));
        s.advance(3500);
        auto next = nodes(s.tree(), "nextButton");
        ASSERT_FALSE(next.empty());
        s.tap(next.back());
        s.advance(700);
        std::string badge;
        // The last badge found counts, in case the screen that is leaving still has one.
        for (const auto& b : nodes(s.tree(), "levelBadge")) badge = letterOf(b);
        EXPECT_EQ(badge, "2");
    }
    // The next start opens on riddle 2.
    ControlSession again(docs, "en_GB");
    again.advance(1500);
    auto badge = nodes(again.tree(), "levelBadge");
    ASSERT_FALSE(badge.empty());
    // A new process shows 2, so the progress was read from the documents folder and not from
    // memory.
    EXPECT_EQ(letterOf(badge[0]), "2");
}

}  // namespace
}  // namespace riddle::test
