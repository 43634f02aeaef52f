// The bonus-actions file: the input is the server's answer, or the cached copy, a NUL byte,
// then the answer. It is fetched, compared, stored and set up, and the hints menu shows it.

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_game.h"
#include "monetisation/k_bonuscoins.h"
#include "monetisation/k_hintsmenu.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace riddle;
    auto& g = fuzz::game(fuzz::Start::Game);
    auto& app = g.app();
    g.serveWithCache(data, size, k_bonuscoins::kCacheFile, "/xtra_ios.txt");
    g.laterOn();
    checkOnlineBonusCoins(app);
    g.settle();
    for (const auto& name : bonusActionsInForce(app)) {
        (void)bonusActionValue(app, name, 1);
        (void)bonusActionColor(app, name);
        (void)bonusActionText(app, name);
        (void)bonusActionLink(app, name);
    }
    (void)countUnearnedBonusActions(app);
    showCoinsAlert(app, "fuzz");
    g.settle(1200);
    g.closeEverything();
    return 0;
}
