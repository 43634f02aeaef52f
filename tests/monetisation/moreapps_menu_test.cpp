/*
 * Runs the promotion button, the menu it opens and the list behind both against a local test
 * server and a documents folder on disk. Making a button starts a check: the list is downloaded or
 * read from "m.cfg", compared by date, stored if it is new, and then drawn with an icon and a
 * caption. The time of the last check is kept in "s.cfg" and decides whether a later start sends a
 * request. Files that stand for an earlier run must therefore be written before the launch. The
 * debug events name the branch each check took, and the last tests repeat the main path inside the
 * whole game.
 */
#include <gtest/gtest.h>

#include "promo_fixture.h"

namespace riddle::test {
namespace {

using nlohmann::json;
using Events = std::vector<std::string>;

// The Android link differs from the English one, so a test can tell which platform's link a row
// took.
json app(const std::string& name, const std::string& id) {
    return {{"image", "@/img/" + id + ".png"},
            {"name_en", name},
            {"link_en", "https://" + id + ".example/"},
            {"android_link_en", "https://" + id + ".example/android"}};
}

// The extra keys replace whole top-level values and are not merged into them: an "order" given
// here drops the three default ids. A test that changes a single app edits the entry under "apps"
// afterwards instead.
json maList(json extra = json::object()) {
    json j = {{"date", "d1"},
              {"order", {"k72", "k73", "k74"}},
              {"apps",
               {{"k72", app("Wordwhirl", "k72")},
                {"k73", app("Tilequest", "k73")},
                {"k74", app("Numberknot", "k74")}}},
              {"icontext_en", "More apps!"},
              {"icontext_da", "Flere apps!"},
              {"featured", "k72"}};
    j.update(extra);
    return j;
}

struct MoreApps : PromoHarness {
    // Without a list the index address serves nothing, which is how a test plays being offline;
    // the pictures are served all the same. Android asks for another index file, hence the second
    // parameter.
    explicit MoreApps(const std::optional<json>& list = maList(), const std::string& file = "/ma.txt")
        : indexFile(file) {
        if (list) server.put(indexFile, withRoot(*list));
        for (const char* id : {"k72", "k73", "k74"})
            server.put(std::string("/img/") + id + ".png", picture());
        server.put("/img/banner.jpg", picture("tools/server-files/img/banner_en.jpg"));
    }
    // Swaps the list between two checks of one running app.
    void serve(const json& list) { server.put(indexFile, withRoot(list)); }
    // A button as the main menu makes it, on the stage, with its check answered and its
    // entrance played.
    MoreAppsButton& make() {
        button = createMoreAppsButton(*app, mainMenuMoreAppsOptions(*app));
        app->runtime.stage().insert(button);
        settleAll();
        // The entrance waits 600 ms and then slides, so 1200 ms leaves it finished.
        advance(1200);
        return *button;
    }
    // Both parts matter: the icon group exists as soon as a list is drawn, while the button stays
    // at alpha 0 until its entrance. The answer is therefore meaningful only after make().
    bool drawn() { return button && button->iconGroup && button->button->alpha == 1; }
    Events debug() { return events("moreappsdebug"); }
    // Needs a button from make(), which it taps without checking. Returns null when no menu came
    // up.
    MoreAppsMenu* open() {
        tap(*button->button);
        settleAll();
        advance(400);
        return moreAppsMenuOnShow(*app);
    }
    // The ids in row order; empty without a menu as well as for a menu without rows.
    std::vector<std::string> rowIds() {
        std::vector<std::string> out;
        if (auto* m = moreAppsMenuOnShow(*app))
            for (const auto& r : m->rows) out.push_back(r->id);
        return out;
    }
    std::shared_ptr<MoreAppsButton> button;
    std::string indexFile;
};

TEST(MoreAppsList, TheCheckStoresUsableDownloadsAndFallsBackToTheCache) {
    // The events are compared as a complete list in order, so an additional step fails a case just
    // as a missing one does.
    struct Case {
        const char* what;
        std::optional<json> served;
        bool cached;  // "m.cfg" holds an older list
        Events events;
        bool stored;  // the download replaced the cache
        bool drawn;
    };
    // An "activated" table lets a list through only with the text "true" under k71. The text
    // "false", a table without k71 and a JSON true all end in "error_deActivatedApp", and then the
    // cache is not drawn either. A list without the table passes.
    const std::vector<Case> cases = {
        {"offline, first launch", std::nullopt, false, {"rechecking", "offlinefile"}, false, false},
        {"offline with a cache", std::nullopt, true, {"rechecking", "offlinefile"}, false, true},
        {"a first download", maList(), false, {"rechecking", "onlinefile", "noFileGetNewOne"}, true, true},
        {"a new date", maList(), true, {"rechecking", "onlinefile", "notSameValueInFiles"}, true, true},
        {"no order",
         json{{"date", "x"}},
         true,
         {"rechecking", "onlinefile", "error_noCorrectNewFile", "offlinefile"},
         false,
         true},
        {"switched off for this app",
         maList({{"activated", {{"k71", "false"}}}}),
         false,
         {"rechecking", "onlinefile", "error_deActivatedApp"},
         false,
         false},
        {"not switched on for this app",
         maList({{"activated", {{"k72", "true"}}}}),
         true,
         {"rechecking", "onlinefile", "error_deActivatedApp"},
         false,
         false},
        {"switched on with a JSON boolean",
         maList({{"activated", {{"k71", true}}}}),
         false,
         {"rechecking", "onlinefile", "error_deActivatedApp"},
         false,
         false},
        {"switched on",
         maList({{"activated", {{"k71", "true"}}}}),
         false,
         {"rechecking", "onlinefile", "noFileGetNewOne"},
         true,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MoreApps h(c.served);
        // Differs from the served list in date and order, "d0" against "d1", so the two files can
        // never be mistaken for each other.
        const std::string older = h.withRoot(maList({{"date", "d0"}, {"order", {"k74"}}}));
        if (c.cached) writeAll(h.documents / "m.cfg", older);
        h.launch();
        h.make();
        EXPECT_EQ(h.debug(), c.events);
        // The time is stamped in all cases, also when the download failed or was refused.
        EXPECT_NE(h.file("s.cfg").find("laststart=1700000000"), std::string::npos);
        // Three outcomes on disk: replaced by the download, left as it was, or never created. A
        // refused download must not touch an older cache.
        if (c.stored)
            EXPECT_EQ(h.file("m.cfg"), h.withRoot(*c.served));  // byte for byte
        else if (c.cached)
            EXPECT_EQ(h.file("m.cfg"), older);
        else
            EXPECT_FALSE(h.hasFile("m.cfg"));
        EXPECT_EQ(h.drawn(), c.drawn);
        // "switched off" with a cache: an older list that was in force would still serve, but
        // the check itself adopted nothing; "not switched on" leaves the cache untouched.
    }
}

TEST(MoreAppsList, AStartWithinAMinuteDrawsTheCacheAtOnceWithoutARequest) {
    MoreApps h;
    h.launch();
    h.make();
    ASSERT_TRUE(h.drawn());
    EXPECT_EQ(h.server.hits("/ma.txt"), 1);
    // Exactly 60 seconds still counts as within the minute; the limit is passed at 61.
    h.later(60);
    h.launch();
    // Made without make(), because settling the requests first would hide whether the button was
    // drawn at once.
    auto button = createMoreAppsButton(*h.app, mainMenuMoreAppsOptions(*h.app));
    // Drawn before any answer could come.
    EXPECT_TRUE(button->iconGroup);
    // The log holds only the steps of this launch, not those of the first one.
    EXPECT_EQ(h.debug(), (Events{"notrechecking", "offlinefile"}));
    h.settleAll();
    EXPECT_EQ(h.server.hits("/ma.txt"), 1);
    // A minute and a second later the next start downloads again.
    h.later(1);
    h.launch();
    h.make();
    EXPECT_EQ(h.server.hits("/ma.txt"), 2);
    EXPECT_EQ(h.debug(), (Events{"rechecking", "onlinefile", "sameValues"}));
}

TEST(MoreAppsList, DatesCompareAsValuesAndOnlyAStoredFileAppliesItsUpdateFlags) {
    struct Case {
        json cachedDate, newDate;
        const char* outcome;
    };
    // A null stands for a list without any date, and two such lists count as the same. The number
    // 5 and the text "5" differ, and so do two empty objects, although their JSON is equal: an
    // object as a date makes the list count as new.
    const std::vector<Case> cases = {
        {"d1", "d1", "sameValues"},
        {5, 5, "sameValues"},
        {5, "5", "notSameValueInFiles"},
        {nullptr, nullptr, "sameValues"},
        {json::object(), json::object(), "notSameValueInFiles"},
        {5, 5.5, "notSameValueInFiles"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cachedDate.dump() + " / " + c.newDate.dump());
        // Only the new list carries the flag, so the two files differ even where their dates
        // agree, and the icon can disappear only if the new list was adopted.
        json cached = maList(), fresh = maList({{"shouldupdateicons", "true"}});
        cached.erase("date");
        fresh.erase("date");
        if (!c.cachedDate.is_null()) cached["date"] = c.cachedDate;
        if (!c.newDate.is_null()) fresh["date"] = c.newDate;
        MoreApps h(fresh);
        writeAll(h.documents / "m.cfg", h.withRoot(cached));
        // k73 is not the featured app, so its icon is not fetched again after a deletion and its
        // absence can be seen.
        writeAll(h.documents / "k73.png", picture());
        h.launch();
        h.make();
        EXPECT_EQ(h.debug().back(), c.outcome);
        const bool stored = std::string(c.outcome) != "sameValues";
        EXPECT_EQ(h.file("m.cfg") == h.withRoot(cached), !stored);
        EXPECT_EQ(h.hasFile("k73.png"), !stored);
    }
}

TEST(MoreAppsList, UpdateFlagsDeleteCachedIconsAndBannersOnlyAsTheText_true) {
    struct Case {
        json flags;
        bool iconsGone, bannersGone;
    };
    // The flags act only as the text "true"; a JSON true and "yes" do nothing. Deleting banners
    // also needs "bannerid", since it forms the file names: "kb" stands for kb_en.jpg, kb_da.jpg
    // and kb_sv.jpg.
    const std::vector<Case> cases = {
        {{{"shouldupdateicons", "true"}}, true, false},
        {{{"shouldupdateicons", true}}, false, false},
        {{{"shouldupdatebanner", "true"}, {"bannerid", "kb"}}, false, true},
        {{{"shouldupdatebanner", "true"}}, false, false},
        {{{"shouldupdatebanner", "yes"}, {"bannerid", "kb"}}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags.dump());
        MoreApps h(maList(c.flags));
        for (const char* f :
             {"k72.png", "k73.png", "k74.png", "other.png", "kb_en.jpg", "kb_da.jpg", "kb_sv.jpg"})
            writeAll(h.documents / f, picture());
        h.launch();
        h.make();
        for (const char* f : {"k72.png", "k73.png", "k74.png"}) {
            // The featured icon is fetched again at once when it was deleted.
            if (std::string(f) == "k72.png") continue;
            EXPECT_EQ(h.hasFile(f), !c.iconsGone) << f;
        }
        // No app in the list has this id, which shows that the deletion goes by the listed ids and
        // does not sweep up all pictures.
        EXPECT_TRUE(h.hasFile("other.png"));
        for (const char* f : {"kb_en.jpg", "kb_da.jpg", "kb_sv.jpg"})
            EXPECT_EQ(h.hasFile(f), !c.bannersGone) << f;
    }
}

TEST(MoreAppsList, TheKillSwitchStopsEveryCheck) {
    MoreApps h;
    // The last start lies 1000 seconds back, far more than a minute, so a check would be due if
    // the switch did not forbid it.
    writeAll(h.documents / "s.cfg", "moreapps=false\nlaststart=1699999000\n");
    h.launch();
    h.make();
    // With the switch off the stamp is set to 0 instead of the current time.
    EXPECT_NE(h.file("s.cfg").find("laststart=0"), std::string::npos);
    // A different value is written so that the 0 found below must come from this launch or its
    // resume and not from the first half.
    writeAll(h.documents / "s.cfg", "moreapps=false\nlaststart=5\n");
    h.launch();
    h.app->runtime.dispatchEvent(engine::Event{"system", "applicationResume"});
    h.settleAll();
    EXPECT_NE(h.file("s.cfg").find("laststart=0"), std::string::npos);
    EXPECT_EQ(h.server.hits("/ma.txt"), 0);
    EXPECT_FALSE(h.drawn());
    // Not even "rechecking" is reported: the switch is asked before the check begins.
    EXPECT_TRUE(h.debug().empty());
}

TEST(MoreAppsList, AResumeChecksAndRedrawsTheLatestButton) {
    MoreApps h;
    h.launch();
    h.make();
    ASSERT_TRUE(h.drawn());
    // Held here because the button replaces its group when it redraws; the old one can then still
    // be asked whether it left the stage.
    auto firstIcons = h.button->iconGroup;
    h.serve(maList({{"date", "d2"}, {"featured", "k73"}}));
    // One second past the minute, or the resume would send no request.
    h.later(61);
    h.app->runtime.dispatchEvent(engine::Event{"system", "applicationResume"});
    h.settleAll();
    EXPECT_EQ(h.server.hits("/ma.txt"), 2);
    EXPECT_FALSE(firstIcons->exists());
    EXPECT_EQ(h.button->featured, "k73");
    // The entrance plays again.
    EXPECT_EQ(h.button->button->alpha, 0);
    h.advance(1200);
    EXPECT_EQ(h.button->button->alpha, 1);
}

TEST(MoreAppsButton, WithoutAListTheInvisibleButtonStillTakesARelease) {
    MoreApps h(std::nullopt);
    h.launch();
    h.make();
    ASSERT_FALSE(h.drawn());
    EXPECT_EQ(h.button->button->alpha, 0);
    // The release is swallowed by the button, asks for the menu (which cannot open) and is reported.
    EXPECT_TRUE(h.tap(*h.button->button));
    h.settleAll();
    EXPECT_FALSE(moreAppsMenuOnShow(*h.app));
    // Both events count the release, not a menu on screen.
    EXPECT_EQ(h.events("moreapps"), (Events{"openmenu", "moreapps_opened"}));
}

TEST(MoreAppsButton, ShowsTheFeaturedIconUnderItsCaptionAndSlidesIn) {
    struct Case {
        const char* language;
        json extra;
        const char* featured;
        const char* caption;
    };
    // The featured id is looked up from the most specific key to the plainest: "featured_k71_da",
    // then "featured_k71", then "featured". Danish therefore takes k74, English skips the Danish
    // key and takes k73, and Swedish, given neither, takes k72. The caption falls back to English,
    // as there is no Swedish one.
    const std::vector<Case> cases = {
        {"da", {{"featured_k71_da", "k74"}, {"featured_k71", "k73"}}, "k74", "Flere apps!"},
        {"en", {{"featured_k71_da", "k74"}, {"featured_k71", "k73"}}, "k73", "More apps!"},
        {"sv", json::object(), "k72", "More apps!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        MoreApps h(maList(c.extra));
        h.profile = testkit::profile("iphone5", c.language);
        h.launch();
        // The steps of make() are done one by one here, to look at the button before the answer,
        // after it and during the entrance.
        auto b = createMoreAppsButton(*h.app, mainMenuMoreAppsOptions(*h.app));
        h.app->runtime.stage().insert(b);
        h.button = b;
        EXPECT_EQ(b->button->alpha, 0);  // invisible until drawn
        // The button's place: the bottom-left corner, above the ad plate.
        const auto frame = b->contentBounds();
        EXPECT_NEAR(frame.xMin, 2, 1e-9);
        EXPECT_NEAR(frame.yMax, 568 - h.app->options.adHeight, 1e-9);
        h.settleAll();
        EXPECT_EQ(b->featured, c.featured);
        EXPECT_EQ(b->caption->text(), c.caption);
        // A caption wider than the 56-point button is scaled down, so the width is measured with
        // its scale applied.
        EXPECT_LE(b->captionGroup->contentWidth() * b->captionGroup->xScale, 56 + 1e-9);
        // The icon downloads, fades in over the placeholder and is kept.
        EXPECT_TRUE(h.hasFile(std::string(c.featured) + ".png"));
        // The placeholder is child 0 and the downloaded icon child 1, which starts invisible above
        // it.
        ASSERT_EQ(b->iconGroup->numChildren(), 2u);
        EXPECT_EQ(b->iconGroup->child(1)->alpha, 0);
        h.advance(200);
        EXPECT_EQ(b->iconGroup->child(1)->alpha, 1);
        // Slides up from below the screen after 600 ms.
        EXPECT_GE(b->button->contentBounds().yMin, 568 - 1e-9);
        // 1100 ms in all since the drawing, enough for the wait of 600 ms and the slide.
        h.advance(900);
        EXPECT_NEAR(b->button->contentBounds().yMax, 568 - h.app->options.adHeight, 1e-6);
        EXPECT_EQ(b->button->alpha, 1);
        // A later button of the run draws from memory, with the cached icon.
        auto again = createMoreAppsButton(*h.app, mainMenuMoreAppsOptions(*h.app));
        // With the file on disk the icon goes in directly, with no placeholder beneath it and no
        // second request.
        EXPECT_EQ(again->iconGroup->numChildren(), 1u);
        EXPECT_EQ(h.server.hits(std::string("/img/") + c.featured + ".png"), 1);
    }
}

TEST(MoreAppsButton, ALanguageChangeRenamesTheCaptionAndAnEmptyOrderShowsThePlaceholder) {
    MoreApps h;
    h.launch();
    h.make();
    h.app->language = "da";
    // Calling an empty std::function would throw, so the test stops here if the button did not set
    // the hook.
    ASSERT_TRUE(h.app->hooks.maChangeLang);
    h.app->hooks.maChangeLang();
    EXPECT_EQ(h.button->caption->text(), "Flere apps!");
    // The caption is drawn twice, and both copies have to change together or the old word would
    // show behind the new one.
    EXPECT_EQ(h.button->captionShadow->text(), "Flere apps!");

    // An empty order is still a usable list, unlike a missing one, which the check refuses. With
    // "featured" gone too, no id is left to take an icon from.
    json empty = maList({{"order", json::array()}});
    empty.erase("featured");
    MoreApps e(empty);
    e.launch();
    e.make();
    ASSERT_TRUE(e.drawn());
    EXPECT_EQ(e.button->featured, "");
    ASSERT_EQ(e.button->iconGroup->numChildren(), 1u);
    auto* icon = dynamic_cast<engine::Image*>(e.button->iconGroup->child(0).get());
    ASSERT_TRUE(icon);
    EXPECT_NE(icon->path.find("k_moreapps/empty.png"), std::string::npos);
    auto* m = e.open();
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->rows.empty());
}

TEST(MoreAppsMenu, ListsTheAppsUnderTheBannerAndOpensARowsLink) {
    json list = maList({{"bannerid", "kb"},
                        {"banner_en", "@/img/banner.jpg"},
                        {"banner_da", "@/img/banner.jpg"},
                        {"bannerlink_en", "https://banner.example/"},
                        {"order_da", {"k74", "k73", "k72"}}});
    // k73 keeps only a Danish link. It gets no row even in Danish, since the English link decides,
    // so the Danish order k74, k73, k72 shows as k74, k72.
    list["apps"]["k73"].erase("link_en");
    list["apps"]["k73"]["link_da"] = "https://k73.example/da";
    struct Case {
        const char* language;
        std::vector<std::string> rows;
        const char* bannerFile;
    };
    const std::vector<Case> cases = {
        {"en", {"k72", "k74"}, "kb_en.jpg"},
        {"da", {"k74", "k72"}, "kb_da.jpg"},
        {"sv", {"k72", "k74"}, "kb_en.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        MoreApps h(list);
        h.profile = testkit::profile("iphone5", c.language);
        h.launch();
        h.make();
        auto* m = h.open();
        ASSERT_TRUE(m);
        EXPECT_EQ(h.events("moreapps"), (Events{"openmenu", "moreapps_opened"}));
        // A row per app with an English link; the next row takes the cell of one without.
        EXPECT_EQ(h.rowIds(), c.rows);
        EXPECT_EQ(m->bannerFile, c.bannerFile);
        EXPECT_TRUE(h.hasFile(c.bannerFile));
        // Banner: 200 × 0.75 points high, its top 6 points above the header's bottom.
        const auto pb = m->bannerPicture->contentBounds();
        EXPECT_NEAR(pb.yMin, 52, 1e-6);
        EXPECT_NEAR(pb.height(), 150, 1e-6);
        // Rows: one column, 10 points in, 10 points apart, under the banner's shadow.
        for (std::size_t i = 0; i < m->rows.size(); ++i) {
            const auto rb = m->rows[i]->plate->contentBounds();
            EXPECT_NEAR(rb.xMin, 10, 1e-6);
            // The first row starts at 52 + 150 + 22 = 224 and the second at 338: each step of 114
            // is a row of 104 points and the gap of 10.
            EXPECT_NEAR(rb.yMin, 52 + 150 + 22 + i * 114.0, 1e-6);
        }
        // A second opening finds every picture cached.
        m->removeMe(*h.app);
        const int before =
            h.server.hits("/img/banner.jpg") + h.server.hits("/img/k72.png") + h.server.hits("/img/k74.png");
        m = h.open();
        ASSERT_TRUE(m);
        EXPECT_EQ(
            h.server.hits("/img/banner.jpg") + h.server.hits("/img/k72.png") + h.server.hits("/img/k74.png"),
            before);

        // A release on a row closes the menu and opens the row's store link.
        h.tap(*m->rows[0]->touchArea);
        EXPECT_FALSE(moreAppsMenuOnShow(*h.app));
        EXPECT_FALSE(h.find("moreAppsBlocker"));
        // The first row is k74 in Danish and k72 otherwise. k74 has no Danish link, so its English
        // one opens there too.
        const std::string link = std::string("https://") + c.rows[0] + ".example/";
        EXPECT_EQ(h.urls(), (std::vector<std::string>{link}));
        EXPECT_EQ(h.events("moreapps").back(), "link_open_" + link);
    }
}

TEST(MoreAppsMenu, ATouchThatMovesMoreThan16PointsScrollsInsteadOfOpening) {
    MoreApps h(maList({{"bannerid", "kb"}, {"banner_en", "@/img/banner.jpg"}}));
    h.launch();
    h.make();
    // One point over the limit in either direction scrolls; the touch further down moves exactly
    // 16 and still counts as a tap.
    for (double dy : {17.0, -17.0}) {
        auto* m = h.open();
        ASSERT_TRUE(m);
        const double rest = m->rows[1]->y;
        h.drag(*m->rows[1]->touchArea, dy);
        EXPECT_TRUE(moreAppsMenuOnShow(*h.app)) << dy;
        EXPECT_TRUE(h.urls().empty());
        EXPECT_NEAR(m->rows[1]->y, rest, 1e-9);  // back at rest
        m->removeMe(*h.app);
    }
    auto* m = h.open();
    const double rest = m->rows[1]->y;
    // Read before the press, which shifts the row 4 points down.
    const double y = m->rows[1]->touchArea->contentBounds().centerY();
    h.app->runtime.touch(engine::TouchPhase::Began, 150, y);
    EXPECT_NEAR(m->rows[1]->y, rest + 4, 1e-9);  // pressed down
    h.app->runtime.touch(engine::TouchPhase::Moved, 150, y + 16);
    h.app->runtime.touch(engine::TouchPhase::Ended, 150, y + 16);
    EXPECT_FALSE(moreAppsMenuOnShow(*h.app));
    EXPECT_EQ(h.urls(), (std::vector<std::string>{"https://k73.example/"}));

    // The banner opens its link too; without one, the maker's default page.
    m = h.open();
    // This list has a banner but no "bannerlink_en", so the default page is used.
    h.tap(*m->banner);
    EXPECT_EQ(h.urls().back(), "http://127.0.0.1:9/go/more-apps/kelvaro");
    // The close button closes without opening anything.
    m = h.open();
    h.tap(*m->closeButton);
    EXPECT_FALSE(moreAppsMenuOnShow(*h.app));
    // The two links are the row's and the banner's; closing added none.
    EXPECT_EQ(h.urls().size(), 2u);
}

TEST(MoreAppsMenu, HeadlineBannerFeaturesAndTabletLayout) {
    // The maker's name at the end is cut from the headline text and shown as the logo beside it.
    // "bannerfeatured" names k71, the running app, and so calls up the extra banner.
    json list = maList({{"headline_en", "Fun games by KELVARO!"},
                        {"bannerid", "kb"},
                        {"bannerheight", 300},
                        {"banner_en", "@/img/none.jpg"},
                        {"bannerfeatured", "k71"},
                        {"extrabanner_en", "@/img/banner.jpg"},
                        {"extrabannerlink_en", "https://featured.example/"}});
    MoreApps h(list);
    h.launch();
    h.make();
    auto* m = h.open();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->headline->text(), "Fun games by ");
    EXPECT_EQ(m->headline->size(), 17);
    // The logo stands 2 points right of the headline, the pair centred.
    const auto hb = m->headline->contentBounds(), lb = m->logo->contentBounds();
    EXPECT_NEAR(lb.xMin - hb.xMax, 2, 1e-6);
    EXPECT_NEAR((hb.xMin + lb.xMax) / 2, 160, 1e-6);
    // 300 × 0.75 = 225, where the list without "bannerheight" above got 150.
    EXPECT_NEAR(m->bannerPicture->contentBounds().height(), 225, 1e-6);
    EXPECT_EQ(h.server.hits("/img/banner.jpg"), 1);
    // The extra banner takes the place of the ordinary one, link included, so the ordinary picture
    // is never requested.
    EXPECT_EQ(h.server.hits("/img/none.jpg"), 0);
    EXPECT_EQ(m->bannerLink, "https://featured.example/");

    // An iOS banner needs "banner_en": a Danish banner alone shows none, in any language.
    json danish = maList({{"bannerid", "kb"}, {"banner_da", "@/img/banner.jpg"}});
    MoreApps d(danish);
    d.profile = testkit::profile("iphone5", "da");
    d.launch();
    d.make();
    auto* dm = d.open();
    ASSERT_TRUE(dm);
    EXPECT_FALSE(dm->banner);
    // Without a banner the rows begin 10 points below the 58-point header.
    EXPECT_NEAR(dm->rows[0]->plate->contentBounds().yMin, 58 + 10, 1e-6);

    // On an iPad: the phone's 58-point header and 17-point headline (content points are the
    // same on every screen), and two columns of half-size rows.
    MoreApps t;
    t.profile = testkit::profile("ipad");
    t.launch();
    t.make();
    auto* tm = t.open();
    ASSERT_TRUE(tm);
    EXPECT_NEAR(tm->header->contentBounds().height(), 58, 1e-6);
    EXPECT_EQ(tm->headline->size(), 17);
    ASSERT_EQ(tm->rows.size(), 3u);
    const auto r0 = tm->rows[0]->plate->contentBounds(), r1 = tm->rows[1]->plate->contentBounds(),
               r2 = tm->rows[2]->plate->contentBounds();
    EXPECT_NEAR(r0.width(), 150, 1e-6);
    EXPECT_NEAR(r0.xMin, 8, 1e-6);
    // The second column starts at 8 + 154 = 162, on the same line as the first.
    EXPECT_NEAR(r1.xMin, 8 + (300 + 8) * 0.5, 1e-6);
    EXPECT_NEAR(r1.yMin, r0.yMin, 1e-6);
    // The third row wraps to the first column, 52 + 10 = 62 points further down.
    EXPECT_NEAR(r2.yMin, r0.yMin + 104 * 0.5 + 10, 1e-6);
}

TEST(MoreAppsText, TheOneByteReductionOfAndroid) {
    struct Case {
        std::string in, out;
    };
    // Characters below 255 become one byte: å is U+00E5 and turns into E5. Higher ones vanish
    // whole, such as € (U+20AC) or the four bytes of the emoji.
    const std::vector<Case> cases = {
        {"Abc", "Abc"},
        {"Må", std::string("M\xE5")},
        {"a€b", "ab"},
        {"ÿ!", "!"},                                   // 255 is dropped
        {"é\xC3", std::string("\xE9")},                // a character cut short at the end
        {std::string("\x80z"), std::string("\x80z")},  // a stray continuation byte stands for itself
        {"\xF0\x9F\x98\x80 smile", " smile"},
    };
    for (const auto& c : cases) EXPECT_EQ(oneByteText(c.in), c.out) << c.in;

    // On Android the menu shows the reduced names; on iOS they stand as they are.
    json list = maList();
    list["apps"]["k72"]["name_en"] = "Må€ÿ";
    // The list has to be served under the Android name, or this app would find none.
    MoreApps a(list, "/ma_android.txt");
    a.profile = testkit::profile("android-phone");
    a.launch();
    a.make();
    auto* m = a.open();
    ASSERT_TRUE(m);
    auto texts = a.texts(m->rows[0]->title.get());
    ASSERT_FALSE(texts.empty());
    // The title holds "Må" in UTF-8 again and not the single byte E5; only the characters that
    // were dropped stay lost.
    EXPECT_NE(texts[0].find("Må"), std::string::npos);
    EXPECT_EQ(texts[0].find("€"), std::string::npos);
    EXPECT_EQ(m->rows[0]->link, "https://k72.example/android");
    MoreApps i(list);
    i.launch();
    i.make();
    m = i.open();
    EXPECT_NE(i.texts(m->rows[0]->title.get()).at(0).find("Må€ÿ"), std::string::npos);
}

TEST(MoreAppsList, HostileIdsNameNoFiles) {
    // Three ids but two rows: "a/b" has no entry under "apps" and is skipped, while "../../s" has
    // one and keeps its row, only without an icon.
    json list = maList({{"order", {"../../s", "k72", "a/b"}}, {"featured", "../../s"}});
    // The picture address is one the server does answer, so the missing icon comes from the id and
    // not from a failed download.
    list["apps"]["../../s"] = app("Bad", "k73");
    MoreApps h(list);
    h.launch();
    h.make();
    ASSERT_TRUE(h.drawn());
    // A featured id that cannot name a file is reported, and the button is drawn all the same.
    EXPECT_TRUE(h.sent("moreappsdebug", "error_CouldNotGetFeaturedIcon"));
    auto* m = h.open();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->rows.size(), 2u);
    EXPECT_TRUE(h.sent("moreappsdebug", "error_couldNotGetIcon"));
    EXPECT_FALSE(std::filesystem::exists(h.root / "s.png"));
    EXPECT_FALSE(std::filesystem::exists(h.documents / ".." / "s.png"));
}

}  // namespace
}  // namespace riddle::test

namespace riddle::test {
namespace {

TEST(MoreAppsInTheGame, TheMainMenuShowsTheCachedButtonAndCarousel) {
    // Declared before the game so that it is destroyed after it and the server outlasts anything
    // that may still ask it.
    ServerSide side;
    GameHarness h;
    h.settingsFile = settingsPointingAt(h.root / "config", side.server.root());
    // Checked a moment ago: both lists come from their caches, the icons from the documents.
    writeAll(h.documents / "s.cfg", "laststart=1699999990\nlaststartmorecarousel=1699999995\n");
    // Written with its "@" picture addresses unresolved, which does no harm here as the icons
    // already lie in the documents.
    writeAll(h.documents / "m.cfg", maList().dump());
    json carousel = {{"date", "c"},
                     {"order", {"k72", "k73"}},
                     {"apps",
                      {{"k72", {{"name_en", "Wordwhirl"}, {"link_en", "https://k72.example/"}}},
                       {"k73", {{"name_en", "Tilequest"}, {"link_en", "https://k73.example/"}}}}}};
    writeAll(h.documents / "mc.cfg", carousel.dump());
    for (const char* id : {"k72", "k73", "k74"})
        writeAll(h.documents / (std::string(id) + ".png"), picture());
    App& app = h.startGame();
    h.advance(1200);
    auto* menu = h.menu();
    ASSERT_TRUE(menu);
    auto more = std::dynamic_pointer_cast<MoreAppsButton>(menu->moreBtn);
    ASSERT_TRUE(more);
    EXPECT_EQ(more->button->alpha, 1);
    const auto b = more->button->contentBounds();
    EXPECT_NEAR(b.xMin, 2, 1e-6);
    EXPECT_NEAR(b.yMax, 568 - app.options.adHeight, 1e-6);
    EXPECT_EQ(app.options.adHeight, 50);
    auto c = std::dynamic_pointer_cast<CarouselContainer>(menu->moreCarousel);
    ASSERT_TRUE(c);
    ASSERT_EQ(c->rows.size(), 2u);
    // Neither list was requested, so all that is on stage came from the caches.
    EXPECT_EQ(side.server.hits("/ma.txt") + side.server.hits("/mc.txt"), 0);

    // The carousel stands right of the button, clear of it, and both take their taps: a
    // row opens its link, the button the menu above the whole interface, and a row's link
    // closes that again.
    EXPECT_GT(c->strip->contentBounds().xMin, b.xMax);
    EXPECT_GT(c->contentBounds().xMin, b.xMax);
    h.tap(*c->rows[0]);
    EXPECT_EQ(app.system.openedUrls().back(), "https://k72.example/");
    h.tap(*more->button);
    h.advance(400);
    auto* m = moreAppsMenuOnShow(app);
    ASSERT_TRUE(m);
    // The menu and the carousel read separate lists: three rows from "m.cfg" against two from
    // "mc.cfg".
    EXPECT_EQ(m->rows.size(), 3u);
    h.tap(*m->rows[2]->touchArea);
    EXPECT_FALSE(moreAppsMenuOnShow(app));
    EXPECT_EQ(app.system.openedUrls().back(), "https://k74.example/");
    // A rebuilt menu draws a new button from memory, with its entrance again.
    reCreateMainMenu(app);
    auto again = std::dynamic_pointer_cast<MoreAppsButton>(h.menu()->moreBtn);
    ASSERT_TRUE(again);
    // The old button is still held, so the new one cannot have been given its address and compare
    // equal by chance.
    EXPECT_NE(again, more);
    EXPECT_TRUE(again->iconGroup);
    EXPECT_EQ(again->button->alpha, 0);
    h.advance(1200);
    EXPECT_EQ(again->button->alpha, 1);
}

}  // namespace
}  // namespace riddle::test

namespace riddle::test {
namespace {

TEST(MoreAppsInTheGame, LongCachedListsBuildAtMostAHundredRows) {
    // 40,000 entries fit under the size cap; each would make a row.
    json order = json::array();
    // The same id each time: repeats are not merged, so without a limit there would be 40,000
    // rows.
    for (int i = 0; i < 40000; ++i) order.push_back("k72");
    json entry = {{"name_en", "Wordwhirl"}, {"link_en", "https://k72.example/"}};
    json menuList = {{"date", "d"}, {"order", order}, {"apps", {{"k72", entry}}}};
    json carousel = {{"date", "c"}, {"order", order}, {"apps", {{"k72", entry}}}};
    // An entry takes 6 bytes with its quotes and comma, about 240,000 in all against 262,144. The
    // menu's list has the same length, differing only in the date's letter.
    ASSERT_LT(carousel.dump().size(), 256u * 1024u);
    ServerSide side;
    GameHarness h;
    h.settingsFile = settingsPointingAt(h.root / "config", side.server.root());
    writeAll(h.documents / "s.cfg", "laststart=1699999990\nlaststartmorecarousel=1699999995\n");
    writeAll(h.documents / "m.cfg", menuList.dump());
    writeAll(h.documents / "mc.cfg", carousel.dump());
    writeAll(h.documents / "k72.png", picture());
    App& app = h.startGame();
    h.advance(1200);
    auto* menu = h.menu();
    ASSERT_TRUE(menu);
    auto c = std::dynamic_pointer_cast<CarouselContainer>(menu->moreCarousel);
    ASSERT_TRUE(c);
    // The limit holds for the carousel and, further down, for the menu as well.
    EXPECT_EQ(c->rows.size(), 100u);
    auto more = std::dynamic_pointer_cast<MoreAppsButton>(menu->moreBtn);
    ASSERT_TRUE(more);
    // Taken off first, so that no part of it can receive the tap meant for the button.
    c->removeSelf();
    h.tap(*more->button);
    h.advance(400);
    auto* m = moreAppsMenuOnShow(app);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->rows.size(), 100u);
}

}  // namespace
}  // namespace riddle::test
