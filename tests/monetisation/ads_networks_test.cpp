/*
 * Drives the house ads through text commands and checks the events, the stage and the JSON answers
 * that result. The commands and the library act on one shared HouseAds object, so a fill or error
 * switch stays in force for later shows until another command turns it back.
 */
#include <gtest/gtest.h>

#include "engine/loop/control.h"
#include "engine/runtime.h"
#include "engine/services/ads.h"
#include "support/test_app.h"

namespace riddle::test {
namespace {

// The house ads' control commands, as a person at the desktop uses them.
TEST(AdsNetworks, ControlCommandsSteerAndCloseTheHouseAds) {
    testkit::TestApp t;
    auto ads = std::make_shared<engine::HouseAds>(t.runtime());
    engine::ControlRegistry registry;
    engine::addAdCommands(registry, ads);
    std::vector<engine::AdEvent> heard;
    auto& lib = ads->library();
    auto at = [](double y, const std::string& unit) {
        engine::AdRequest r;
        r.y = y;
        r.unit = unit;
        return r;
    };
    lib.init("admob", "id", [&](const engine::AdEvent& e) { heard.push_back(e); });

    EXPECT_EQ(registry.handle("ads-latency admob 0")["latencyMs"], 0);
    EXPECT_TRUE(registry.handle("ads-latency admob soon").contains("error"));
    EXPECT_TRUE(registry.handle("ads-fill admob maybe").contains("error"));
    EXPECT_TRUE(registry.handle("ads-close").contains("error"));  // nothing in front

    registry.handle("ads-fill admob off");
    lib.show("interstitial", at(0, "unit-1"));
    // A step of 0 ms is enough because the latency was set to 0 above.
    t.advance(0);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].phase, "failed");
    EXPECT_EQ(heard[0].response, "no fill");

    registry.handle("ads-fill admob on");
    lib.show("interstitial", at(0, "unit-1"));
    t.advance(0);
    EXPECT_EQ(registry.handle("ads")["front"]["kind"], "interstitial");
    EXPECT_EQ(heard.back().phase, "shown");
    EXPECT_TRUE(t.findByName("houseAd_interstitial"));
    EXPECT_EQ(registry.handle("ads-click")["ok"], true);
    // One click raises two events, clicked and then closed, so the clicked one is second from the
    // end.
    EXPECT_EQ(heard[heard.size() - 2].phase, "clicked");
    EXPECT_EQ(heard.back().phase, "closed");
    EXPECT_FALSE(t.findByName("houseAd_interstitial"));

    registry.handle("ads-error admob on");
    lib.show("banner", at(568, "b"));
    t.advance(0);
    EXPECT_TRUE(heard.back().isError);
    EXPECT_TRUE(registry.handle("ads")["banner"].is_null());
    registry.handle("ads-error admob off");
    lib.show("banner", at(568, "b"));
    lib.hide();  // a hide after a show leaves the banner hidden
    t.advance(0);
    EXPECT_TRUE(registry.handle("ads")["banner"].is_null());

    EXPECT_EQ(registry.handle("ads-video 10 20")["lengthMs"], 20);
    // The registry outlives the ads. Its commands must not keep the object alive: once the test
    // lets go, the ads leave the stage and the commands answer with an error.
    ads.reset();
    EXPECT_TRUE(registry.handle("ads").contains("error"));
    EXPECT_FALSE(t.findByName("houseAds"));
}

}  // namespace
}  // namespace riddle::test
