#pragma once

// The cross-promotion modules against a loopback content server: the framework's start-up
// (which runs the image and alert promotion checks at once and the rating offer 400 ms
// later), with the clock, the server's files and pictures, and helpers to read what shows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bonus_fixture.h"
#include "engine/native/native_ui.h"
#include "engine/services/analytics.h"
#include "framework/app.h"
#include "framework/fixture.h"
#include "monetisation/k_alertpromo.h"
#include "monetisation/k_moreapps.h"
#include "monetisation/k_morecarousel.h"
#include "monetisation/k_morecarousel2.h"
#include "monetisation/k_promo.h"
#include "monetisation/k_rate.h"
#include "monetisation/promo_state.h"

namespace riddle::test {

// A small PNG picture of the repository, as a server would send one.
inline std::string picture(const std::string& name = "tools/server-files/img/k72.png") {
    return readAll(std::string(RIDDLE_SOURCE_DIR) + "/" + name);
}

struct PromoHarness : ServerSide, Harness {
    PromoHarness() { settingsFile = settingsPointingAt(root / "config", server.root()); }

    // Lets every request end and hands the answers over, including the downloads that the
    // answers start.
    void settleAll() {
        for (int i = 0; i < 10; ++i) {
            ASSERT_TRUE(app->http.waitIdle(20000));
            app->runtime.advance(0);
            if (app->http.inFlight() == 0) {
                app->runtime.advance(0);
                if (app->http.inFlight() == 0) return;
            }
        }
    }
    // The start-up with its first checks answered.
    App& launch() {
        start();
        settleAll();
        return *app;
    }
    // The text of a server file whose "@/" addresses point at this harness's server.
    std::string withRoot(const nlohmann::json& file) const {
        std::string text = file.dump();
        const std::string base = server.root();
        for (std::size_t at = text.find("\"@/"); at != std::string::npos; at = text.find("\"@/", at))
            text.replace(at + 1, 2, base);
        return text;
    }
    // Seconds later by the clock the App reads.
    void later(double seconds) { clock += seconds; }

    std::vector<std::string> events(const std::string& category) const { return eventsIn(*app, category); }
    bool sent(const std::string& category, const std::string& name) const {
        for (const auto& e : events(category))
            if (e == name) return true;
        return false;
    }
    void clearEvents() { seenEvents = app->analytics.events().size(); }
    // Events of a category since the last clearEvents().
    std::vector<std::string> newEvents(const std::string& category) const {
        std::vector<std::string> out;
        const std::string prefix = category + "_";
        const auto& all = app->analytics.events();
        for (std::size_t i = seenEvents; i < all.size(); ++i)
            if (all[i].rfind(prefix, 0) == 0) out.push_back(all[i].substr(prefix.size()));
        return out;
    }

    const std::vector<std::string>& urls() const { return app->system.openedUrls(); }

    std::size_t seenEvents = 0;
};

}  // namespace riddle::test
