/*
 * Runs the promotion and cross-promotion screens on a phone profile of each platform against
 * sample files put on the harness's own server. The samples must be on the server and the marker
 * files on disk before launch, because the start-up decides from both what to show. One harness
 * checks the image promotion alone. A second makes both promotions due, then builds the button,
 * carousel and menu in the same app.
 */
#include <gtest/gtest.h>

#include "promo_fixture.h"
#include "server_samples.h"

namespace riddle::test {
namespace {

void serveSamples(PromoHarness& h) {
    for (const auto& [path, body] : sampleServerFiles(h.server.root())) h.server.put(path, body);
}

TEST(PromoSamples, TheLocalServersFilesDriveEveryFeature) {
    for (const char* device : {"iphone5", "android-phone"}) {
        SCOPED_TRACE(device);
        // The image promotion alone.
        {
            // The block destroys this harness before the next one is built, so neither its markers
            // nor its app reach the second launch.
            PromoHarness p;
            p.profile = testkit::profile(device);
            serveSamples(p);
            writeAll(p.documents / "p.cfg", "older");
            p.launch();
            auto* promo = dynamic_cast<PromoOverlay*>(p.find("promoOverlay"));
            ASSERT_TRUE(promo);
            EXPECT_EQ(promo->style, "big");
            EXPECT_EQ(promo->lockTime, 3);
        }
        // Both due at once: one promotion at a time, never one over the other.
        PromoHarness h;
        h.profile = testkit::profile(device);
        serveSamples(h);
        writeAll(h.documents / "p.cfg", "older");
        writeAll(h.documents / "pa.cfg", "older");
        App& app = h.launch();
        const bool alert = app.nativeUI->openAlert() != nullptr, image = h.find("promoOverlay") != nullptr;
        // Exactly one of the two must show. Which one wins is left open, so the title is checked
        // only when it is the alert.
        EXPECT_NE(alert, image);
        if (alert) {
            EXPECT_EQ(app.nativeUI->openAlert()->title, "New from Kelvaro!");
        }

        auto button = createMoreAppsButton(app, mainMenuMoreAppsOptions(app));
        auto carousel = createCarousel(app);
        // Button and carousel fill from downloads, so their contents can be checked only once
        // requests have settled.
        h.settleAll();
        EXPECT_TRUE(button->iconGroup);
        EXPECT_EQ(button->caption->text(), "More apps!");
        EXPECT_EQ(carousel->rows.size(), 3u);
        openMoreAppsMenu(app);
        h.settleAll();
        auto* menu = moreAppsMenuOnShow(app);
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu->rows.size(), 3u);
        EXPECT_TRUE(menu->banner);
        EXPECT_TRUE(h.hasFile("kelvaro1_en.jpg"));
    }
}

}  // namespace
}  // namespace riddle::test
