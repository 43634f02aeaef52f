// The riddle content: the input is the English riddles ("content_en.json"), or the play
// order ("content_master.json"), a NUL byte, then the riddles. Both are loaded and the first
// riddles of the English category are played from the main menu's controller.

#include "game/content.h"

#include <cstddef>
#include <cstdint>

#include "framework/k_db.h"
#include "fuzz/fuzz_game.h"
#include "game/main.h"
#include "game/main_play.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace riddle;
    auto& g = fuzz::game(fuzz::Start::Game);
    auto& app = g.app();
    const auto [master, riddles] = fuzz::splitAtNul(data, size);
    if (master)
        g.writeResource("content/content_master.json", *master);
    else
        g.restoreResource("content/content_master.json");
    g.writeResource("content/content_en.json", riddles);
    content_master::load(app);
    content_lang::load(app, "en");
    for (int number = 1; number <= 3; ++number) {
        app.db.updateScore("en", number, true);
        auto cat = showCategory(app, {.category = "en"});
        if (cat) app.sg->insert(cat);
        g.settle(700);
        if (cat) cat->removeSelf();
    }
    riddle::main(app);
    g.settle(100);
    return 0;
}
