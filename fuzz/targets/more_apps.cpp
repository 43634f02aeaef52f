// The more-apps list: the input is the server's answer, or the cached list, a NUL byte, then
// the answer. The list is checked and set up, the main menu's button drawn, and the menu opened.

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_game.h"
#include "game/main.h"
#include "monetisation/k_moreapps.h"
#include "monetisation/promo_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace riddle;
    auto& g = fuzz::game(fuzz::Start::Game);
    auto& app = g.app();
    g.serveWithCache(data, size, k_moreapps::kCacheFile, "/ma.txt");
    promoModules(app).moreApps.lastCheck = 0;
    g.laterOn();
    riddle::main(app);  // a fresh main menu, whose button checks the list
    g.settle(600);
    checkMoreAppsList(app);
    g.settle(600);
    openMoreAppsMenu(app);
    g.settle(600);
    g.closeEverything();
    return 0;
}
