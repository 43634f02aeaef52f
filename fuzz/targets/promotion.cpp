// The image promotion's index: the input is the server's answer, or the cached index, a NUL
// byte, then the answer. Two checks run (the new index, then its frequency), each showing
// whatever picture the index asks for.

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_game.h"
#include "monetisation/k_promo.h"
#include "monetisation/promo_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace riddle;
    auto& g = fuzz::game(fuzz::Start::Game);
    auto& app = g.app();
    promoModules(app).promo = PromoState{};
    g.writeDocument(k_promo::kDateMarker, "0");
    g.serveWithCache(data, size, k_promo::kFrequencyCache, "/pios.txt");
    for (int round = 0; round < 2; ++round) {
        g.laterOn();
        displayPromo(app);
        g.settle(800);
        g.closeEverything();
    }
    return 0;
}
