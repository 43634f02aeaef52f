/*
 * Checks two more-apps carousels, a scrolling strip and an auto-rotating one, in Apps that fetch
 * their list file and icons from a loopback server. The Carousel harness puts the list and the
 * pictures on the server when it is built; launch() then starts the App, and make() draws the
 * container and waits for the downloads. Settings such as profile, releaseBuild or prepared files
 * in the documents folder have to be in place before launch(). Results are read from the rows, the
 * server's request counts, the logged events and the files left on disk. Rotating reuses all of
 * this with another container.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "framework/k_language.h"
#include "monetisation/list_files.h"
#include "promo_fixture.h"

namespace riddle::test {
namespace {

using nlohmann::json;
using Events = std::vector<std::string>;

// One app entry with English texts only. Keys in extra replace those of the same name or are
// added, so passing "link_da" leaves "link_en" in place.
json row(const std::string& name, const std::string& id, json extra = json::object()) {
    json j = {{"image", "@/img/" + id + ".png"},
              {"name_en", name},
              {"desc_en", "A fine game"},
              {"button_en", "FREE!"},
              {"link_en", "https://" + id + ".example/"}};
    j.update(extra);
    return j;
}

// A list of three apps in which only k73 has a badge text. update() works on the top level and
// replaces whole values: an "order" of one id replaces all three, and an "apps" passed in drops
// the three default entries instead of joining them.
json mcList(json extra = json::object()) {
    json j = {{"date", "d1"},
              {"order", {"k72", "k73", "k74"}},
              {"apps",
               {{"k72", row("Wordwhirl", "k72")},
                {"k73", row("Tilequest", "k73", {{"newtext_en", "NEW"}})},
                {"k74", row("Numberknot", "k74")}}},
              {"headline_en", "Check these out"}};
    j.update(extra);
    return j;
}

// One App with one list file. The calls go in the order constructor, launch(), make(); ids() needs
// the container from make().
struct Carousel : PromoHarness {
    // With std::nullopt nothing is put under the list's path, which stands for a list that cannot
    // be fetched. The pictures are served in either case.
    explicit Carousel(const std::optional<json>& list = mcList(), const std::string& file = "/mc.txt")
        : indexFile(file) {
        if (list) server.put(indexFile, withRoot(*list));
        for (const char* id : {"k72", "k73", "k74"})
            server.put(std::string("/img/") + id + ".png", picture());
    }
    void serve(const json& list) { server.put(indexFile, withRoot(list)); }
    // Needs launch() first, as it uses the App. The container goes on the stage before the wait,
    // so icons that arrive during settleAll() find it there. A second call replaces the member,
    // and a reference from the first call should not be relied on after that.
    CarouselContainer& make() {
        container = createCarousel(*app);
        app->runtime.stage().insert(container);
        settleAll();
        return *container;
    }
    std::vector<std::string> ids() {
        std::vector<std::string> out;
        for (const auto& r : container->rows) out.push_back(r->id);
        return out;
    }
    // The clock moves between the two events, so the App measures exactly this many seconds. The
    // wait at the end lets a check started by the resume finish.
    void suspendFor(double seconds) {
        app->runtime.dispatchEvent(engine::Event{"system", "applicationSuspend"});
        later(seconds);
        app->runtime.dispatchEvent(engine::Event{"system", "applicationResume"});
        settleAll();
    }
    Events debug() { return events("morecarouseldebug"); }
    std::shared_ptr<CarouselContainer> container;
    std::string indexFile;
};

TEST(MoreAppsCarousel, NoListLeavesTheContainerEmpty) {
    Carousel h(std::nullopt);
    h.launch();
    auto& c = h.make();
    EXPECT_EQ(h.debug(), (Events{"rechecking", "offlinefile"}));
    EXPECT_EQ(c.numChildren(), 0u);
    // The start is recorded even though no list came and nothing was drawn.
    EXPECT_NE(h.file("s.cfg").find("laststartmorecarousel=1700000000"), std::string::npos);
}

TEST(MoreAppsCarousel, RowsStackUnderTheHeadlineAndFreshIconsFadeIn) {
    // "gone" stands between two real ids, so a gap left for it would show in the positions of the
    // rows after it.
    json list = mcList({{"order", {"k72", "gone", "k73", "k74"}}});
    Carousel h(list);
    App& app = h.launch();
    auto& c = h.make();
    EXPECT_EQ(h.debug(), (Events{"rechecking", "onlinefile", "noFileGetNewOne"}));
    // The cache holds the text exactly as it was served, including the id without an entry.
    EXPECT_EQ(h.file("mc.cfg"), h.withRoot(list));
    // An id without an app entry leaves no gap.
    EXPECT_EQ(h.ids(), (std::vector<std::string>{"k72", "k73", "k74"}));
    EXPECT_EQ(c.x, 5);
    ASSERT_TRUE(c.strip);
    EXPECT_EQ(c.strip->maskPath().empty(), false);
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
        const auto b = c.rows[i]->plate->contentBounds();
        // Tops at 390, 470 and 550. If "gone" took a place, k73 would start at 550 instead of 470.
        EXPECT_NEAR(b.yMin, 390 + 80.0 * i, 1e-6);
        EXPECT_NEAR(b.centerX(), 160, 1e-6);
    }
    ASSERT_TRUE(c.headline);
    EXPECT_EQ(h.texts(c.headline.get()).back(), "Check these out");
    EXPECT_NEAR(c.headline->contentBounds().centerX(), 5 + 160 - 4, 1.5);
    // The badge only where the entry has a text for it, turned by 45 degrees.
    EXPECT_FALSE(c.rows[0]->badgeText);
    ASSERT_TRUE(c.rows[1]->badgeText);
    EXPECT_EQ(c.rows[1]->badgeText->rotation, 45);
    EXPECT_EQ(h.texts(c.rows[1]->badgeText.get()).back(), "NEW");
    // Downloaded icons come in at 70 x 70 and are kept for the menu too.
    for (const auto& r : c.rows) {
        ASSERT_EQ(r->icon->numChildren(), 1u) << r->id;
        EXPECT_NEAR(r->icon->child(0)->contentWidth(), 70, 1e-9);
        EXPECT_TRUE(h.hasFile(r->id + ".png"));
    }
    // The next drawing takes them from the cache at 64 x 64, without a request.
    auto again = createCarousel(app);
    // The rows are there without any wait, because both the list and the icons now come from disk.
    ASSERT_EQ(again->rows.size(), 3u);
    EXPECT_NEAR(again->rows[0]->icon->child(0)->contentWidth(), 64, 1e-9);
    // Still one request each, counted over both drawings.
    EXPECT_EQ(h.server.hits("/mc.txt"), 1);
    EXPECT_EQ(h.server.hits("/img/k72.png"), 1);
    // The older container keeps its drawing.
    EXPECT_EQ(h.container->rows.size(), 3u);
}

// The carousel and the more-apps button ask for the same icon at start: one download serves
// both, and each asker hears how it went.
TEST(MoreAppsCarousel, OneIconAskedForTwiceIsDownloadedOnce) {
    Carousel h;
    App& app = h.launch();
    const std::string url = h.server.root() + "img/k72.png", missing = h.server.root() + "img/none.png";
    std::vector<std::string> heard;
    // Makes a callback that notes who was told and how it ended. The name is captured by value,
    // since the callback runs after note() has returned; the list is captured by reference and has
    // to outlive the downloads.
    auto note = [&heard](const std::string& who) {
        return [&heard, who](bool ok) { heard.push_back(who + (ok ? " ok" : " failed")); };
    };
    // Both askers come before settleAll(), so the second one meets a download that has not been
    // handed back yet and joins it.
    list_files::downloadIcon(app, "k72", url, note("carousel"));
    list_files::downloadIcon(app, "k72", url, note("button"));
    // The same for a picture the server does not have: one request, and both askers are told of
    // the failure.
    list_files::downloadIcon(app, "k80", missing, note("other"));
    list_files::downloadIcon(app, "k80", missing, note("other again"));
    h.settleAll();
    EXPECT_EQ(h.server.hits("/img/k72.png"), 1);
    EXPECT_EQ(h.server.hits("/img/none.png"), 1);
    // Two different downloads may end in either order, so the notes are sorted before they are
    // compared.
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard,
              (std::vector<std::string>{"button ok", "carousel ok", "other again failed", "other failed"}));
    EXPECT_TRUE(h.hasFile("k72.png"));
    // Once it has ended, a later ask downloads afresh.
    list_files::downloadIcon(app, "k72", url, note("later"));
    h.settleAll();
    EXPECT_EQ(h.server.hits("/img/k72.png"), 2);
    // Added after the sort, so the newest note is the last one.
    EXPECT_EQ(heard.back(), "later ok");
}

TEST(MoreAppsCarousel, TheRowOrderAndLinksFollowProductLanguageAndPlatform) {
    // The most specific list wins: Danish has both "order_k71_da" and "order_da" and shows k74
    // alone. Swedish has only its language's list, and English falls back to the plain "order".
    json list = mcList({{"order_k71_da", {"k74"}}, {"order_da", {"k73", "k72"}}, {"order_sv", {"k73"}}});
    list["apps"]["k72"] = row("Wordwhirl", "k72", {{"link_da", "https://k72.example/da"}});
    // An entry with only a name: its row must still appear and get the built-in link.
    list["apps"]["k73"] = {{"name_en", "Bare"}};
    // Only an Android device takes the "android_link_en" address. k72 has no such key, so its
    // "link_en" serves both platforms.
    list["apps"]["k74"] = row("Numberknot", "k74", {{"android_link_en", "https://k74.example/android"}});
    // ids and links run in parallel: the link at a position belongs to the id at the same
    // position.
    struct Case {
        const char* device;
        const char* language;
        std::vector<std::string> ids;
        std::vector<std::string> links;
    };
    const std::vector<Case> cases = {
        {"iphone5", "da", {"k74"}, {"https://k74.example/"}},
        {"iphone5", "sv", {"k73"}, {"http://127.0.0.1:9/go/more-apps/kelvaro"}},
        {"iphone5",
         "en",
         {"k72", "k73", "k74"},
         {"https://k72.example/", "http://127.0.0.1:9/go/more-apps/kelvaro", "https://k74.example/"}},
        {"android-phone",
         "en",
         {"k72", "k73", "k74"},
         {"https://k72.example/", "http://127.0.0.1:9/go/more-apps/kelvaro", "https://k74.example/android"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.device) + " " + c.language);
        // The file's name depends on the platform. Served under the other name, the list would not
        // be found and no rows would appear.
        Carousel h(list, std::string(c.device) == "iphone5" ? "/mc.txt" : "/mc_android.txt");
        h.profile = testkit::profile(c.device, c.language);
        h.launch();
        auto& con = h.make();
        EXPECT_EQ(h.ids(), c.ids);
        std::vector<std::string> links;
        for (const auto& r : con.rows) links.push_back(r->link);
        EXPECT_EQ(links, c.links);
    }
    // With "order_k71" present, it wins over the language's own list.
    list["order_k71"] = {"k72"};
    // Has to go, as it would still win over "order_k71". "order_da" stays in the list and is the
    // one being beaten.
    list.erase("order_k71_da");
    Carousel h(list);
    h.profile = testkit::profile("iphone5", "da");
    h.launch();
    h.make();
    EXPECT_EQ(h.ids(), (std::vector<std::string>{"k72"}));
    // Texts fall back to the built-in ones.
    EXPECT_EQ(h.texts(h.container->rows[0]->title.get()).back(), "Wordwhirl");
    // Now the entry has a link and no texts at all, so title and button come from the built-in
    // texts.
    list["apps"]["k72"] = {{"link_en", "https://k72.example/"}};
    Carousel d(list);
    d.launch();
    d.make();
    const auto shown = d.texts(d.container->rows[0].get());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Quiz App"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "FREE!"), shown.end());
    EXPECT_EQ(d.texts(d.container->headline.get()).back(), "Check these out");
}

TEST(MoreAppsCarousel, ATapOpensTheLinkAndAMovingTouchScrollsTheStrip) {
    Carousel h;
    h.launch();
    auto& c = h.make();
    auto& r = *c.rows[0];
    const double rest = r.y;
    // A movement of 17 makes the touch a scroll: no link opens and the row goes back to its
    // resting place. The touch below moves by 16 and still counts as a tap.
    h.drag(*r.plate, 17);
    EXPECT_TRUE(h.urls().empty());
    EXPECT_NEAR(r.y, rest, 1e-9);
    const double y = r.plate->contentBounds().centerY();
    h.app->runtime.touch(engine::TouchPhase::Began, 160, y);
    // A pressed row sits 4 points lower while the finger is down.
    EXPECT_NEAR(r.y, rest + 4, 1e-9);
    h.app->runtime.touch(engine::TouchPhase::Moved, 160, y + 16);
    h.app->runtime.touch(engine::TouchPhase::Ended, 160, y + 16);
    EXPECT_EQ(h.urls(), (std::vector<std::string>{"https://k72.example/"}));
    EXPECT_EQ(h.events("morecaro"), (Events{"link_open_https://k72.example/"}));
    EXPECT_TRUE(c.rows[0]->exists());  // the carousel stays
}

TEST(MoreAppsCarousel, OnlyAResumeAfterMoreThanTenSecondsChecks) {
    Carousel h;
    App& app = h.launch();
    auto& c = h.make();
    // Kept here because the redraw puts another strip into c.strip, and the old one is asked below
    // whether it still exists.
    auto first = c.strip;
    // Exactly ten seconds is still short: no request, and the strip stays as it was.
    h.suspendFor(10);
    EXPECT_EQ(app.options.wasSuspendedTimeCarousel, 10);
    EXPECT_EQ(h.server.hits("/mc.txt"), 1);
    EXPECT_TRUE(first->exists());
    h.suspendFor(11);
    EXPECT_EQ(h.server.hits("/mc.txt"), 2);
    // The check is logged through `print`, which a release build silences.
    EXPECT_TRUE(app.printSilenced);
    EXPECT_FALSE(h.logged("CHECK CAROUSEL"));
    // The same date: the cache is set up and the carousel redrawn from its top.
    EXPECT_EQ(h.debug().back(), "sameValues");
    EXPECT_FALSE(first->exists());
    ASSERT_TRUE(c.strip);
    // A resume with no suspend before it counts as short.
    Carousel s;
    s.launch();
    s.make();
    // A hundred seconds go by, but with no suspend event there is no length to measure and the
    // list is not requested again.
    s.later(100);
    s.app->runtime.dispatchEvent(engine::Event{"system", "applicationResume"});
    s.settleAll();
    EXPECT_EQ(s.server.hits("/mc.txt"), 1);
    // A test build shows the log line, for a long suspension only.
    Carousel t;
    t.releaseBuild = false;
    t.launch();
    t.make();
    t.suspendFor(10);
    EXPECT_FALSE(t.logged("CHECK CAROUSEL"));
    t.suspendFor(11);
    // One line for two suspensions: the one of 10 s added none, the one of 11 s added this.
    EXPECT_EQ(t.countLogged("CHECK CAROUSEL"), 1);
    EXPECT_EQ(t.server.hits("/mc.txt"), 2);
}

TEST(MoreAppsCarousel, KillSwitchAndASwitchedOffCache) {
    Carousel h;
    // Written before launch(), so the App starts with the carousel switched off and the time of an
    // earlier start on record. That time is expected to be set back to 0.
    writeAll(h.documents / "s.cfg", "morecarousel=false\nlaststartmorecarousel=1699999999\n");
    h.launch();
    auto& c = h.make();
    EXPECT_EQ(c.numChildren(), 0u);
    EXPECT_NE(h.file("s.cfg").find("laststartmorecarousel=0"), std::string::npos);
    // A second start on the same folder, this time without a container. The 20 s would be long
    // enough for a check, yet the request count stays at 0 and the stored 7 also becomes 0.
    writeAll(h.documents / "s.cfg", "morecarousel=false\nlaststartmorecarousel=7\n");
    h.launch();
    h.suspendFor(20);
    EXPECT_NE(h.file("s.cfg").find("laststartmorecarousel=0"), std::string::npos);
    EXPECT_EQ(h.server.hits("/mc.txt"), 0);

    // A cache that switches the carousel off draws nothing, now or at later calls.
    Carousel off(std::nullopt);
    // The list is not served but is already in the cache, so the App works from the offline copy,
    // and it is that copy's "activated" entry that stops the drawing.
    writeAll(off.documents / "mc.cfg", off.withRoot(mcList({{"activated", {{"k71", "no"}}}})));
    off.launch();
    auto& oc = off.make();
    EXPECT_EQ(off.debug(), (Events{"rechecking", "offlinefile", "error_deActivatedApp"}));
    EXPECT_EQ(oc.numChildren(), 0u);
    auto later = createCarousel(*off.app);
    EXPECT_EQ(later->numChildren(), 0u);
}

TEST(MoreAppsCarousel, ItsIconUpdateAlsoClearsTheMenusIcons) {
    Carousel h(mcList({{"shouldupdateicons", "true"}, {"order", {"k73"}}}));
    // Both icons are on disk before the start. Without the clearing, k73 would be taken from there
    // and the server would count no request for it.
    writeAll(h.documents / "k73.png", picture());
    writeAll(h.documents / "k72.png", picture());
    h.launch();
    auto& c = h.make();
    // Deleted before the store, so the row downloads it again.
    EXPECT_EQ(h.server.hits("/img/k73.png"), 1);
    EXPECT_TRUE(h.hasFile("k72.png"));  // not in this file's order
    ASSERT_EQ(c.rows.size(), 1u);
}

// The older, auto-rotating carousel.
struct Rotating : Carousel {
    using Carousel::Carousel;
    // load() comes before the hook is called, and the cast relies on the hook returning the
    // rotating container. Like make(), it needs launch() first.
    RotatingCarouselContainer& makeRotating() {
        k_morecarousel::load(*app);
        rotating = std::static_pointer_cast<RotatingCarouselContainer>(app->hooks.createCarousel());
        app->runtime.stage().insert(rotating);
        settleAll();
        return *rotating;
    }
    // Follows the list's order. The drawing order is no use here, as the row coming in is moved to
    // the top.
    std::vector<double> alphas() {
        std::vector<double> out;
        for (const auto& r : rotating->carousel->rows) out.push_back(r->alpha);
        return out;
    }
    std::shared_ptr<RotatingCarouselContainer> rotating;
};

TEST(MoreAppsRotatingCarousel, ShowsOneRowAtATimeAndFadesToTheNextEveryFourSeconds) {
    Rotating h;
    App& app = h.launch();
    auto& c = h.makeRotating();
    EXPECT_EQ(c.x, 160);
    EXPECT_EQ(c.y, 400);
    ASSERT_TRUE(c.carousel);
    ASSERT_EQ(c.carousel->rows.size(), 3u);
    h.advance(300);
    EXPECT_EQ(h.alphas(), (std::vector<double>{1, 0, 0}));
    // 300 + 3700 ms, the moment of the first step.
    h.advance(3700);  // 4 s: the second row comes in on top
    EXPECT_EQ(c.carousel->children().back(), c.carousel->rows[1]);
    h.advance(300);
    // At 4.3 s both rows are fully visible: the new one has faded in over the old one, which only
    // now begins to fade out. So the strip is not empty in between.
    EXPECT_EQ(h.alphas(), (std::vector<double>{1, 1, 0}));
    h.advance(300);  // the first fades out behind it from 0.3 s to 0.6 s
    EXPECT_EQ(h.alphas(), (std::vector<double>{0, 1, 0}));
    h.advance(3400 + 600);  // 8.6 s
    EXPECT_EQ(h.alphas(), (std::vector<double>{0, 0, 1}));
    h.advance(4000);  // 12.6 s: back to the first
    EXPECT_EQ(h.alphas(), (std::vector<double>{1, 0, 0}));
    // Counts from 1, so 1 is the first row.
    EXPECT_EQ(c.carousel->currentApp, 1);

    // A language change redraws it and starts again at the first row.
    auto old = c.carousel;
    h.advance(4000);
    EXPECT_EQ(c.carousel->currentApp, 2);
    // The step just before moved currentApp to 2, so the 1 below can only come from the restart.
    chooseLanguage(app, "da");
    EXPECT_FALSE(old->exists());
    EXPECT_EQ(c.carousel->currentApp, 1);
    h.advance(300);
    EXPECT_EQ(h.alphas(), (std::vector<double>{1, 0, 0}));
    // Once the carousel is gone the rotation stops.
    const auto pending = app.options.carouselTimer;
    c.carousel->removeSelf();
    // Time for two more steps. The timer's id stays the same and is no longer active, so no new
    // step was scheduled after the removal.
    h.advance(8000);
    EXPECT_EQ(app.options.carouselTimer, pending);
    EXPECT_FALSE(app.runtime.timers().active(pending));
}

TEST(MoreAppsRotatingCarousel, PlateColoursSingleRowsAndEmptyLists) {
    json list = mcList({{"order", {"k72", "k73", "k74", "none"}}});
    list["apps"]["k72"]["platecolor"] = {255, 0, 0};
    // A colour with two parts is not accepted; the row gets the same default tint as k74, which
    // names no colour.
    list["apps"]["k73"]["platecolor"] = {255, 0};
    Rotating h(list);
    h.launch();
    auto& c = h.makeRotating();
    ASSERT_EQ(c.carousel->rows.size(), 3u);  // "none" takes no step
    EXPECT_EQ(c.carousel->rows[0]->plate->tint, engine::Color::rgb(255, 0, 0));
    EXPECT_EQ(c.carousel->rows[1]->plate->tint, engine::Color::rgb(25, 215, 115));
    EXPECT_EQ(c.carousel->rows[2]->plate->tint, engine::Color::rgb(25, 215, 115));
    // A tap opens the row's link, with no analytics event.
    h.advance(300);
    h.tap(*c.carousel->rows[0]->plate);
    EXPECT_EQ(h.urls(), (std::vector<std::string>{"https://k72.example/"}));
    EXPECT_TRUE(h.events("morecaro").empty());

    // A single row: later steps fade it in at once and out after the fade time.
    Rotating one(mcList({{"order", {"k72"}}}));
    one.launch();
    auto& oc = one.makeRotating();
    one.advance(4000 + 300);
    EXPECT_EQ(one.alphas(), (std::vector<double>{1}));
    one.advance(300);
    EXPECT_EQ(one.alphas(), (std::vector<double>{0}));

    // No rows: a step every 4 s that shows nothing.
    Rotating none(mcList({{"order", json::array()}}));
    App& app = none.launch();
    auto& nc = none.makeRotating();
    EXPECT_TRUE(nc.carousel->rows.empty());
    const auto timer = app.options.carouselTimer;
    none.advance(4000);
    // A new timer id shows that the step ran and scheduled the next one although there was no row
    // to show.
    EXPECT_NE(app.options.carouselTimer, timer);
    EXPECT_TRUE(app.runtime.timers().active(app.options.carouselTimer));
    (void)oc;
}

TEST(MoreAppsRotatingCarousel, ALongListMakesAtMostAHundredRows) {
    json order = json::array();
    // The same id each time: repeated ids are not merged, so without the limit there would be 5000
    // rows.
    for (int i = 0; i < 5000; ++i) order.push_back("k99");
    // No picture, so nothing is downloaded: only the rows count.
    Rotating h(mcList({{"order", order},
                       {"apps", {{"k99", {{"name_en", "Plain"}, {"link_en", "https://k99.example/"}}}}}}));
    h.launch();
    auto& c = h.makeRotating();
    EXPECT_EQ(c.carousel->rows.size(), 100u);
}

TEST(MoreAppsRotatingCarousel, WritesItsLogLinesInTestBuilds) {
    Rotating h;
    // A release build silences print, so the lines can be seen only with this off.
    h.releaseBuild = false;
    h.launch();
    h.makeRotating();
    for (const char* line :
         {"IS FIRST CARO CREATION", "Showing carousel!", "Creating app:k72", "Getting CAROSEL online file!",
          "File does not exist! Let's get a new one!", "Updated file with new text!", "Using inputarray"})
        EXPECT_TRUE(h.logged(line)) << line;
    // A second creation in the same App takes the other branch of the first-time check.
    createRotatingCarousel(*h.app);
    EXPECT_TRUE(h.logged("IS NOT FIRST CREATION"));
}

}  // namespace
}  // namespace riddle::test
