// Every screen as a player meets it, on every device profile and in every content language:
// each visible control takes a touch at the centre of its visible part, and no text is cut off
// or covered. The whole game runs against a loopback content server with the sample files.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bonus_fixture.h"
#include "engine/system/device.h"
#include "game/content.h"
#include "game/main_play.h"
#include "game/main_topbar.h"
#include "game/main_win.h"
#include "monetisation/k_promo.h"
#include "support/sweep.h"

namespace riddle::test {
namespace {

namespace fs = std::filesystem;

struct SweepGame : ServerSide, GameHarness {
    bool splash = false;  // the first run's connect splash shows

    SweepGame(const std::string& device, const std::string& language) {
        profile = testkit::profile(device, language);
        settingsFile = settingsPointingAt(root / "config", server.root());
        serveSamples();
    }

    // The sample server files with their addresses on this server, and their pictures.
    void serveSamples() {
        std::string base = server.root();
        if (!base.empty() && base.back() == '/') base.pop_back();
        const fs::path dir = fs::path(RIDDLE_SOURCE_DIR) / "tools/server-files";
        for (const auto& f : fs::recursive_directory_iterator(dir)) {
            if (!f.is_regular_file()) continue;
            const std::string rel = fs::relative(f.path(), dir).generic_string();
            std::string body = readAll(f.path());
            if (f.path().extension() == ".txt")
                for (auto at = body.find("@ROOT@"); at != std::string::npos; at = body.find("@ROOT@", at))
                    body.replace(at, 6, base);
            server.put("/" + rel, body);
        }
    }

    // The more-apps icons as an earlier launch left them, so that no screen races their download.
    void iconsFromEarlierLaunch() {
        fs::create_directories(documents);
        for (const char* id : {"k72", "k73", "k74"})
            fs::copy_file(fs::path(RIDDLE_SOURCE_DIR) / "tools/server-files/img" / (std::string(id) + ".png"),
                          documents / (std::string(id) + ".png"), fs::copy_options::overwrite_existing);
    }
    // The desktop simulator opens no promotion at start: it is opened as a device opens it.
    void opensAtStart(const std::function<void()>& open) {
        if (!app->isSimulator || !open) return;
        open();
        settleAll();
        advance(1000);
    }
    void mark(const std::vector<const char*>& files) {
        for (const char* f : files) writeAll(documents / f, "older");
    }
    App& launch() {
        build();
        if (!splash) app->hooks.showFacebookStartMenu = [](double) {};
        if (beforeStart) beforeStart(*app);
        startMain(*app);
        app->db.unlock("first_play");
        settleAll();
        advance(1500);
        settleAll();
        advance(1000);
        return *app;
    }
    void settleAll() {
        for (int i = 0; i < 6; ++i) {
            ASSERT_TRUE(app->http.waitIdle(20000));
            advance(0);
            if (app->http.inFlight() == 0) return;
        }
    }
    void tapNamed(const std::string& name) {
        auto* o = find(name);
        ASSERT_TRUE(o) << "no " << name << " on screen";
        tap(*o);
    }
    std::string dumpTreeShort() {
        std::string out;
        engine::walk(app->runtime.stage(), [&](engine::DisplayObject& o, int depth) {
            if (!o.isShown() || depth > 4) return;
            const auto b = o.contentBounds();
            out += std::string(static_cast<std::size_t>(depth) * 2, ' ') +
                   testkit::describe(o).substr(0, 60) + " " + std::to_string(int(b.xMin)) + "," +
                   std::to_string(int(b.yMin)) + " " + std::to_string(int(b.xMax)) + "," +
                   std::to_string(int(b.yMax)) + "\n";
        });
        return out;
    }
    // The stored riddle number one past the end of the category's list.
    void pastTheEnd() {
        const auto& cat = app->options.currentCategory;
        app->db.updateScore(cat, static_cast<long long>(app->contentMaster[cat].size()) + 1, true);
    }
    void play() {
        pressPlay();
        advance(1000);
    }
};

struct Screen {
    const char* name;
    std::function<void(SweepGame&)> show;
    bool splash = false;
    // Promotion markers of an earlier launch, so that the start's check takes the index as new.
    std::vector<const char*> markers = {};
};

const std::vector<Screen>& screens() {
    static const std::vector<Screen> list = {
        {"menu", [](SweepGame&) {}},
        {"splash", [](SweepGame&) {}, true},
        {"question", [](SweepGame& g) { g.play(); }},
        {"question_noads",
         [](SweepGame& g) {
             g.app->inapp.unlocked = true;  // bought before playing
             g.play();
         }},
        {"hints",
         [](SweepGame& g) {
             g.play();
             g.app->hooks.showCoinsAlert("barbutton");
             g.advance(600);
         }},
        {"hints_menu",
         [](SweepGame& g) {
             g.app->hooks.showCoinsAlert("mainmenubutton");
             g.advance(600);
         }},
        {"win",
         [](SweepGame& g) {
             g.play();
             g.solve();
             g.advance(3000);
         }},
        {"rankup",
         [](SweepGame& g) {
             // Riddle 10 takes the player to the next rank.
             g.app->db.updateScore(g.app->options.currentCategory, 9, true);
             if (auto* bar = topBar(*g.app)) bar->updateRankBar();
             g.play();
             g.solve();
             g.advance(3000);
             ASSERT_TRUE(g.find("rankName"));
         }},
        {"settings",
         [](SweepGame& g) {
             g.tapNamed("settingsButton");
             g.advance(500);
         }},
        {"language",
         [](SweepGame& g) {
             g.tapNamed("languageButton");
             g.advance(800);
         }},
        {"moreapps",
         [](SweepGame& g) {
             g.tapNamed("moreAppsPlate");
             g.advance(800);
             g.settleAll();
             g.advance(500);
         }},
        {"completed",
         [](SweepGame& g) {
             g.pastTheEnd();
             g.play();
         }},
        {"replay",
         [](SweepGame& g) {
             g.pastTheEnd();
             g.play();
             g.tapNamed("completedReset");
             g.advance(1000);
         }},
        {"promo_image",
         [](SweepGame& g) {
             g.opensAtStart(g.app->hooks.displayPromo);
             g.advance(800);
             ASSERT_TRUE(g.find("promoOverlay"));
         },
         false,
         {"p.cfg"}},
        {"promo_alert",
         [](SweepGame& g) {
             g.opensAtStart(g.app->hooks.showPromoAlert);
             g.advance(800);
             ASSERT_TRUE(g.app->options.promoAlertIsShown);
         },
         false,
         {"pa.cfg"}},
        {"rating",
         [](SweepGame& g) {
             offerRating(*g.app, 1);
             g.advance(800);
             ASSERT_TRUE(g.find("ratePrompt"));
         }},
    };
    return list;
}

const Screen& screenNamed(const std::string& name) {
    for (const auto& s : screens())
        if (name == s.name) return s;
    throw std::invalid_argument("no screen " + name);
}

// Starts the game as the screen wants it and brings the screen up; with `iconsOnDevice` the
// more-apps icons are there from an earlier launch.
void bringUp(SweepGame& g, const Screen& screen, bool iconsOnDevice) {
    g.splash = screen.splash;
    g.mark(screen.markers);
    if (iconsOnDevice) g.iconsFromEarlierLaunch();
    g.launch();
    screen.show(g);
}

struct Where {
    std::string device, language, screen;
};
// Names the case in test listings.
void PrintTo(const Where& w, std::ostream* os) {
    *os << w.screen << " " << w.device << " " << w.language;
}

std::string caseName(const ::testing::TestParamInfo<Where>& i) {
    std::string n = i.param.screen + "_" + i.param.device + "_" + i.param.language;
    for (auto& c : n)
        if (c == '-') c = '_';
    return n;
}

class Sweep : public ::testing::TestWithParam<Where> {};

TEST_P(Sweep, EveryControlTakesItsTouchAndEveryTextReads) {
    const Where& where = GetParam();
    const Screen& screen = screenNamed(where.screen);
    SweepGame g(where.device, where.language);
    bringUp(g, screen, false);
    testkit::SweepOptions opt;
    // The ad network's banner lies over the plate, whose caption shows only around it.
    opt.ignoreCover = [](const engine::DisplayObject& o) {
        for (const engine::DisplayObject* p = &o; p; p = p->parent())
            if (p->name == "houseBanner") return true;
        return false;
    };
    // RIDDLE_SWEEP_LOOK=1 prints the tree and keeps a picture of the screen, to look at.
    if (const char* look = std::getenv("RIDDLE_SWEEP_LOOK"); look && *look == '1') {
        std::cout << g.dumpTreeShort() << "\n";
        const auto kept = fs::temp_directory_path() / ("riddle-sweep-" + where.screen + "-" + where.device +
                                                       "-" + where.language + ".png");
        const auto& p = g.app->runtime.profile();
        if (engine::savePng(engine::renderStage(g.app->runtime, p.pixelWidth / 2, p.pixelHeight / 2),
                            kept.string()))
            std::cout << "picture kept at " << kept.string() << "\n";
    }
    auto result = testkit::sweep(g.app->runtime, opt);
    EXPECT_TRUE(result.ok());
    EXPECT_GT(result.controls, 0);
}

// The look of every screen on a phone and a tablet, in English.
class SweepLook : public ::testing::TestWithParam<Where> {};

TEST_P(SweepLook, AsStored) {
    const Where& where = GetParam();
    const Screen& screen = screenNamed(where.screen);
    SweepGame g(where.device, where.language);
    bringUp(g, screen, true);
    g.settleAll();
    // The rank-up's sparkles twinkle on their own.
    if (auto* w = dynamic_cast<WinGroup*>(g.find("winGroup")); w && w->sparkles)
        w->sparkles->isVisible = false;
    g.advance(0);
    EXPECT_TRUE(g.matchesGolden("screen_" + where.screen + "_" + where.device));
}

std::vector<Where> everywhere() {
    std::vector<Where> out;
#ifdef RIDDLE_SANITIZED
    // Under the sanitizers the sweep is about memory, not layout: a phone and a tablet do.
    const std::vector<std::pair<std::string, std::string>> places = {{"iphone5", "en"},
                                                                     {"ipad-retina", "sv"}};
#else
    std::vector<std::pair<std::string, std::string>> places;
    for (const auto& p : engine::deviceProfiles())
        for (const char* l : {"en", "da", "sv"}) places.emplace_back(p.name, l);
#endif
    for (const auto& [device, language] : places)
        for (const auto& s : screens()) out.push_back({device, language, s.name});
    return out;
}

std::vector<Where> stored() {
    std::vector<Where> out;
    for (const char* device : {"iphone5", "ipad"})
        for (const auto& s : screens()) {
            // The splash's sparkles and the picker's entrance never stand still.
            if (std::string(s.name) == "splash" || std::string(s.name) == "language") continue;
            out.push_back({device, "en", s.name});
        }
    return out;
}

INSTANTIATE_TEST_SUITE_P(AllScreens, Sweep, ::testing::ValuesIn(everywhere()), caseName);
INSTANTIATE_TEST_SUITE_P(Phone_and_tablet, SweepLook, ::testing::ValuesIn(stored()), caseName);

}  // namespace
}  // namespace riddle::test
