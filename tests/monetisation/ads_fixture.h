#pragma once

// The whole game with the real ad modules on the house-ad networks, whose answers the tests
// steer (latency, no fill, errors), and helpers to read banner, plate and the ad in front.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/ads.h"
#include "framework/app.h"
#include "game/around_fixture.h"
#include "monetisation/ads_state.h"
#include "monetisation/k_ads.h"

namespace riddle::test {

// Every network answers after this much virtual time.
constexpr double kLatency = 100;

struct AdsHarness : GameHarness {
    std::vector<std::string> resumeCalls;  // the long-resume block's promotions and rating offer

    AdsHarness() {
        beforeStart = [this](App& a) {
            // The game harness stands in for the ad operations; here the ad modules answer.
            a.hooks.showAds = nullptr;
            a.hooks.hideAds = nullptr;
            a.adNetworks = std::make_shared<engine::HouseAds>(a.runtime);
            for (const char* n : {"admob", "vungle", "fullscreen", "interstitials"})
                a.adNetworks->network(n).latencyMs = kLatency;
            a.adNetworks->videoDownloadMs = 0;
            a.adNetworks->videoLengthMs = 3000;
            a.hooks.displayPromo = [this] { resumeCalls.push_back("displayPromo"); };
            a.hooks.showPromoAlert = [this] { resumeCalls.push_back("showPromoAlert"); };
            a.hooks.offerRating = [this](int n) { resumeCalls.push_back("offerRating" + std::to_string(n)); };
            a.hooks.checkOnlineBonusCoins = [] {};
            if (setup) setup(a);
        };
    }
    std::function<void(App&)> setup;  // more before the start-up

    engine::HouseAds& ads() { return *app->adNetworks; }
    AdPlate* plate() { return app->adModules ? app->adModules->adPlate.get() : nullptr; }
    bool bannerShown() { return ads().banner().has_value(); }
    // The plate at rest on screen (its bottom at the screen's bottom) or below it.
    bool plateUp() { return plate() && plate()->y == app->screenHeight && plate()->isShown(); }
    // Down means gone: nothing of the plate, its close button included, shows or takes touches.
    bool plateDown() {
        return !plate() || (plate()->closeButton->contentBounds().yMin >= app->screenHeight &&
                            plate()->y >= app->screenHeight + plate()->height && !plate()->isShown());
    }
    std::string frontKind() {
        auto f = ads().front();
        return f ? f->kind : "";
    }

    // A suspension of `seconds` (calendar clock) and the resume.
    void suspendFor(double seconds) {
        app->runtime.dispatchEvent(engine::Event{"system", "applicationSuspend"});
        clock += seconds;
        app->runtime.dispatchEvent(engine::Event{"system", "applicationResume"});
    }
    // Taps the answer's tiles at their centres and waits for the win overlay; every tap must
    // reach its tile (the plate's close button stands clear of the keyboard).
    void solve() {
        auto* q = question();
        ASSERT_TRUE(q);
        for (const auto& ch : engine::utf8Chars(q->wordNoSpace)) {
            std::shared_ptr<KeyTile> pick;
            for (const auto& t : q->kb->tiles)
                if (t->value == ch && t->isVisible && (!pick || (t->isCorrect && !pick->isCorrect))) pick = t;
            ASSERT_TRUE(pick) << "no tile for " << ch;
            tap(*pick);
            EXPECT_FALSE(pick->isVisible) << "the tap at the centre of " << ch << " did not place it";
        }
        advance(40.0 * static_cast<double>(q->wordArray.size()) + 900);
    }
    // One right answer on the question screen, then "next" and the new riddle's slide.
    void winAndNext() {
        solve();
        next();
    }
};

}  // namespace riddle::test
