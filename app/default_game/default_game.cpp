#include "app/game_entry.h"

// Fallback while no game library defines startGame: an empty stage. Weak as well, so that a
// game definition pulled in for any reason always takes precedence.
__attribute__((weak)) std::shared_ptr<void> startGame(engine::Runtime&, const AppConfig&) {
    return nullptr;
}

__attribute__((weak)) std::string launchPicture(const engine::DeviceProfile&) {
    return {};
}
