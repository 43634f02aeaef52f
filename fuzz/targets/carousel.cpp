// The more-apps carousel's list: the input is the server's answer, or the cached list, a NUL
// byte, then the answer. The list is checked and set up, and the main menu's carousel drawn.

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_game.h"
#include "game/main.h"
#include "monetisation/k_morecarousel2.h"
#include "monetisation/promo_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace riddle;
    auto& g = fuzz::game(fuzz::Start::Game);
    auto& app = g.app();
    g.serveWithCache(data, size, k_morecarousel2::kCacheFile, "/mc.txt");
    g.laterOn();
    riddle::main(app);  // a fresh main menu, whose carousel checks the list
    g.settle(600);
    checkCarouselList(app);
    g.settle(1500);
    g.closeEverything();
    return 0;
}
