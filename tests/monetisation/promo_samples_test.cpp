#include <gtest/gtest.h>

#include <filesystem>

#include "promo_fixture.h"

namespace riddle::test {
namespace {

// The sample files of the local content server, served as it serves them.
void serveSamples(PromoHarness& h) {
    const auto dir = std::filesystem::path(RIDDLE_SOURCE_DIR) / "tools/server-files";
    std::string root = h.server.root();
    root.pop_back();
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file()) continue;
        std::string body = readAll(e.path());
        if (e.path().extension() == ".txt")
            for (std::size_t at = body.find("@ROOT@"); at != std::string::npos; at = body.find("@ROOT@", at))
                body.replace(at, 6, root);
        h.server.put("/" + std::filesystem::relative(e.path(), dir).generic_string(), body);
    }
}

TEST(PromoSamples, TheLocalServersFilesDriveEveryFeature) {
    for (const char* device : {"iphone5", "android-phone"}) {
        SCOPED_TRACE(device);
        // The image promotion alone.
        {
            PromoHarness p;
            p.profile = profileNamed(device);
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
        h.profile = profileNamed(device);
        serveSamples(h);
        writeAll(h.documents / "p.cfg", "older");
        writeAll(h.documents / "pa.cfg", "older");
        App& app = h.launch();
        const bool alert = app.nativeUI->openAlert() != nullptr, image = h.find("promoOverlay") != nullptr;
        EXPECT_NE(alert, image);
        if (alert) EXPECT_EQ(app.nativeUI->openAlert()->title, "New from Kelvaro!");

        auto button = createMoreAppsButton(app, mainMenuMoreAppsOptions(app));
        auto carousel = createCarousel(app);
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
