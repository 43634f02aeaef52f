// The alert promotion's index: the input is the server's answer, or the cached index, a NUL
// byte, then the answer. Two checks run, each showing whatever alert the index asks for.

#include <cstddef>
#include <cstdint>

#include "engine/native/native_ui.h"
#include "fuzz/fuzz_game.h"
#include "monetisation/k_alertpromo.h"
#include "monetisation/promo_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace riddle;
    auto& g = fuzz::game(fuzz::Start::Game);
    auto& app = g.app();
    promoModules(app).alert = AlertPromoState{};
    g.writeDocument(k_alertpromo::kDateMarker, "0");
    g.serveWithCache(data, size, k_alertpromo::kFrequencyCache, "/pa_ios.txt");
    for (int round = 0; round < 2; ++round) {
        g.laterOn();
        showPromoAlert(app);
        g.settle(500);
        // The alert's second button takes the player to the promoted app.
        if (app.nativeUI && app.nativeUI->openAlert()) app.nativeUI->answerAlert(round);
        g.closeEverything();
    }
    return 0;
}
