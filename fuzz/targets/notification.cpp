// Notification payloads: a notification file (or control-channel payload) read and checked,
// then handed to the running game, which acts on its link, rating, coins and video fields.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/services/notifications.h"
#include "fuzz/fuzz_game.h"
#include "social/k_push.h"
#include "social/notification_channel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace riddle;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto e = engine::parseNotificationJson(text);
    if (!e) return 0;
    (void)readPushPayload(e->custom);
    (void)engine::validNotificationPayload(e->custom);
    (void)e->toJson();
    auto& g = fuzz::game(fuzz::Start::Game);
    injectNotification(g.app(), *e);
    g.settle(3500);
    g.closeEverything();
    return 0;
}
