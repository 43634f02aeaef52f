/*
 * Exercises the image promotion from the index file to the overlay: which entry is chosen, when it
 * comes back and what a tap does. A check asks for the index, compares its date with "p.cfg",
 * fetches the picture and puts up a PromoOverlay; an index with a frequency is kept in "pc.cfg" so
 * that later checks and runs can repeat it. The tests prepare server and disk first, launch or
 * call displayPromo(), let settleAll() deliver index and picture, then read the overlay, the
 * events and the server's hit counts. An overlay left open blocks further checks, so it has to be
 * closed between them.
 */
#include <gtest/gtest.h>

#include "promo_fixture.h"

namespace riddle::test {
namespace {

using nlohmann::json;
using Events = std::vector<std::string>;

// An index with one promotion "p" for the free edition, its picture at /img/p.png.
json singleIndex(const std::string& date, json entry = json::object()) {
    // The given entry is merged over these defaults key by key. It can replace the link or add a
    // frequency, but a default that should be absent has to be erased afterwards. "current" is the
    // id that the overlay and the show events carry.
    json e = {{"image_en", "@/img/p.png"}, {"link_en", "https://go.kelvaro.example/p"}, {"current", "p"}};
    e.update(entry);
    return {{"date", date}, {"promopairs", {{"k71_free", "p"}}}, {"promotions", {{"p", e}}}};
}

// The picture addresses of an index point at the harness's server.
std::string served(PromoHarness& h, json index) {
    // at + 1 keeps the opening quote, and the two characters "@/" give way to the root, which
    // therefore has to end in a slash: "@/img/p.png" becomes the root followed by "img/p.png". The
    // replaced text no longer matches, so searching again from the same position moves on.
    std::string text = index.dump();
    const std::string root = h.server.root();
    for (std::size_t at = text.find("\"@/"); at != std::string::npos; at = text.find("\"@/", at))
        text.replace(at + 1, 2, root);
    return text;
}

// Serves one platform's index file, so an Android test has to name its own. The five addresses
// return the same picture, which is why the tests use hit counts to tell which one was fetched.
struct Promo : PromoHarness {
    // The index on the server and a date marker from an earlier index, so that the start-up
    // check takes the index as new.
    explicit Promo(const json& index, const std::string& platformFile = "/pios.txt")
        : indexFile(platformFile) {
        server.put(indexFile, served(*this, index));
        for (const char* p : {"/img/p.png", "/img/a.png", "/img/b.png", "/img/c.png", "/img/da.png"})
            server.put(p, picture());
        writeAll(documents / "p.cfg", "older");
    }
    void serve(const json& index) { server.put(indexFile, served(*this, index)); }
    // The start-up with ads off, as the game's start-up leaves an iPad.
    App& launchUnlocked() {
        // The lock state is set between build() and load() because the start-up checks run in
        // load() and pick the edition by it.
        build();
        app->inapp.unlocked = true;
        k_includes::load(*app);
        settleAll();
        return *app;
    }
    PromoOverlay* overlay() { return dynamic_cast<PromoOverlay*>(find("promoOverlay")); }
    // One counted check, 6 seconds after the previous one; true when it put up an overlay.
    bool check() {
        // Six seconds is the shortest whole gap that is accepted. The overlay is closed because an
        // open one would keep the following checks from counting; after close() the pointer is
        // only compared with null.
        later(6);
        displayPromo(*app);
        settleAll();
        auto* o = overlay();
        if (o) o->close(*app);
        return o != nullptr;
    }
    std::string indexFile;
};

TEST(PromoImage, TheFirstCheckOnlyMarksTheInstallAndTheNextSameIndexShows) {
    // The plain harness leaves out the date marker. The launch then writes "first", which differs
    // from "d1", so the next accepted check takes the unchanged index as new.
    PromoHarness h;
    h.server.put("/pios.txt", served(h, singleIndex("d1")));
    h.server.put("/img/p.png", picture());
    App& app = h.launch();
    EXPECT_EQ(h.file("p.cfg"), "first");
    EXPECT_FALSE(h.find("promoOverlay"));
    EXPECT_EQ(h.events("promodebug"), (Events{"rechecking", "online"}));
    EXPECT_NE(h.file("s.cfg").find("laststartpromo=1700000000"), std::string::npos);

    // Five seconds later is still too soon: no request at all, not even a frequency step.
    h.later(5);
    displayPromo(app);
    h.settleAll();
    EXPECT_EQ(h.server.hits("/pios.txt"), 1);
    EXPECT_EQ(h.events("promodebug").back(), "stoppedBecauseLastStartWasToSoon");

    // One second after the refused check is enough, since the wait runs from the last accepted
    // check.
    h.later(1);
    displayPromo(app);
    h.settleAll();
    EXPECT_EQ(h.file("p.cfg"), "d1");
    ASSERT_TRUE(h.find("promoOverlay"));
    EXPECT_TRUE(app.options.promoImageIsShown);
    EXPECT_EQ(h.events("promo"), (Events{"promo_show", "promo_show_style_top", "promo_show_id_p"}));
    EXPECT_EQ(h.server.hits("/img/p.png"), 1);
}

TEST(PromoImage, BadAnswersShowNothingAndOnlyAReadableAnswerReachesTheFrequencyStep) {
    // A promotion on a frequency from an earlier run, with its picture on disk: a frequency
    // step shows it at once.
    const json cached = singleIndex("old", {{"frequency", 3}});
    struct Case {
        const char* what;
        std::function<void(PromoHarness&)> serve;
        Events events;
        bool frequencyStep;
    };
    // A missing file, an unreachable server and a body of about 300 KB all end as
    // "connectionerror" and skip the frequency step. A body that arrives but is not an object with
    // a date still reaches it, even when it is valid JSON like [1,2].
    const std::vector<Case> cases = {
        {"no file", [](PromoHarness&) {}, {"rechecking", "connectionerror"}, false},
        {"server down",
         [](PromoHarness& h) {
             h.settingsFile = settingsPointingAt(h.root / "down",
                                                 "http://127.0.0.1:" + std::to_string(closedPort()) + "/");
         },
         {"rechecking", "connectionerror"},
         false},
        {"too large",
         [](PromoHarness& h) {
             h.server.put("/pios.txt", json{{"date", "x"}, {"pad", std::string(300 * 1024, 'x')}}.dump());
         },
         {"rechecking", "connectionerror"},
         false},
        {"not JSON",
         [](PromoHarness& h) { h.server.put("/pios.txt", "<html>502</html>"); },
         {"rechecking", "online", "nocorrectnewfile"},
         true},
        {"a list",
         [](PromoHarness& h) { h.server.put("/pios.txt", "[1,2]"); },
         {"rechecking", "online", "nocorrectnewfile"},
         true},
        {"no date",
         [](PromoHarness& h) {
             h.server.put("/pios.txt", json{{"promopairs", {}}}.dump());
         },
         {"rechecking", "online", "nodate"},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PromoHarness h;
        writeAll(h.documents / "p.cfg", "old");
        writeAll(h.documents / "pc.cfg", cached.dump());
        writeAll(h.documents / "p.png", picture());
        // Has to run before launch(), because one case replaces the settings file with one that
        // points at a closed port.
        c.serve(h);
        h.launch();
        EXPECT_EQ(h.events("promodebug"), c.events);
        EXPECT_EQ(h.file("p.cfg"), "old");
        EXPECT_EQ(h.find("promoOverlay") != nullptr, c.frequencyStep);
    }
}

TEST(PromoImage, ASinglePromotionOnAFrequencyComesBackAtItsChecksAlsoAfterARestart) {
    Promo h(singleIndex("d1", {{"frequency", 4}}));
    h.launch();
    ASSERT_TRUE(h.overlay());
    EXPECT_EQ(h.file("pc.cfg"), served(h, singleIndex("d1", {{"frequency", 4}})));
    EXPECT_TRUE(h.sent("promoalertdebug", "frequencyexists"));
    h.overlay()->close(*h.app);
    std::vector<bool> shown;
    // Frequency 4 shows at checks 1, 5 and 9. The check right after the arrival shows as well,
    // unlike an alert's frequency, which runs its full count first.
    for (int i = 1; i <= 9; ++i) shown.push_back(h.check());
    // Checks 1 to 9 after the one that brought it: the next one, then every fourth.
    EXPECT_EQ(shown, (std::vector<bool>{true, false, false, false, true, false, false, false, true}));
    EXPECT_EQ(h.server.hits("/img/p.png"), 1);  // repeats show the picture on disk

    // A new run resumes from "pc.cfg": shown at its first check, then when the counter is
    // a multiple of the frequency again.
    h.later(6);
    h.launch();
    EXPECT_TRUE(h.overlay());
    h.overlay()->close(*h.app);
    shown.clear();
    // Taking the launch as count 1, checks 1 to 3 bring the counts 2, 3 and 4, so the third shows.
    // Count 8 would fall on check 7, after this loop.
    for (int i = 1; i <= 6; ++i) shown.push_back(h.check());
    EXPECT_EQ(shown, (std::vector<bool>{false, false, true, false, false, false}));
}

TEST(PromoImage, AnOverlayOnShowStopsTheCount) {
    // Frequency 1 makes each check due, so only the open overlay can hold the promotion back. The
    // round stays at the 1 that the arrival left; if blocked checks raised it, they would shift
    // the later shows of a longer frequency.
    Promo h(singleIndex("d1", {{"frequency", 1}}));
    h.launch();
    ASSERT_TRUE(h.overlay());
    // Left open: the next checks neither show nor count.
    for (int i = 0; i < 3; ++i) {
        h.later(6);
        displayPromo(*h.app);
        h.settleAll();
    }
    EXPECT_EQ(h.findAll("promoOverlay").size(), 1u);
    EXPECT_EQ(promoModules(*h.app).promo.currentRound, 1);
}

TEST(PromoImage, ACampaignShowsItsPicturesInTurnEachDownloadedAfresh) {
    // The edition's key leads to a campaign, the campaign to an ordered list of names, and the
    // names to their entries. The frequency belongs to the campaign and not to the single entries.
    json index = {
        {"date", "c1"},
        {"campaignpairs", {{"k71_free", "spring"}}},
        {"campaignfrequency", {{"spring", 2}}},
        {"campaigns", {{"spring", {"a", "b", "c"}}}},
        {"promotions",
         {{"a", {{"image_en", "@/img/a.png"}, {"link_en", "https://a.example/"}, {"current", "a"}}},
          {"b", {{"image_en", "@/img/b.png"}, {"link_en", "https://b.example/"}, {"current", "b"}}},
          {"c", {{"image_en", "@/img/c.png"}, {"link_en", "https://c.example/"}, {"current", "c"}}}}}};
    Promo h(index);
    h.launch();
    ASSERT_TRUE(h.overlay());
    EXPECT_TRUE(h.sent("promoalertdebug", "campaignsaved"));
    std::vector<std::string> ids = {h.overlay()->id};
    h.overlay()->close(*h.app);
    // With frequency 2 the shows fall on checks 2, 4 and 6: b, c, then a again once the list has
    // ended. check() closes through close(), which logs no "promo" event, so the last one is still
    // the show id.
    for (int i = 1; i <= 6; ++i)
        if (h.check()) ids.push_back(h.events("promo").back().substr(std::string("promo_show_id_").size()));
    EXPECT_EQ(ids, (std::vector<std::string>{"a", "b", "c", "a"}));
    EXPECT_EQ(h.server.hits("/img/a.png"), 2);
    EXPECT_EQ(h.server.hits("/img/b.png"), 1);

    // A picture that cannot be fetched leaves the campaign where it was.
    h.server.drop("/img/b.png");
    // These are checks 7 and 8, and the eighth is due but cannot fetch b. The count goes on while
    // the place in the list stays at b, so b gets its next turn at check 10 and not as soon as its
    // picture is back.
    EXPECT_FALSE(h.check());
    EXPECT_FALSE(h.check());
    EXPECT_TRUE(h.sent("promodebug", "imagedownload_failed"));
    h.server.put("/img/b.png", picture());
    EXPECT_FALSE(h.check());
    EXPECT_TRUE(h.check());
    EXPECT_EQ(h.events("promo").back(), "promo_show_id_b");
}

TEST(PromoImage, ANoneMappingKeepsTheOlderFrequencyGoingAlsoAfterARestart) {
    Promo h(singleIndex("d1", {{"frequency", 2}}));
    h.launch();
    ASSERT_TRUE(h.overlay());
    h.overlay()->close(*h.app);
    json none = singleIndex("d2");
    // "none" cancels the new index but leaves "pc.cfg" with d1 and its frequency. The date d2 is
    // still stored, so the cancellation happens once and the following checks go to the frequency
    // step.
    none["promopairs"]["k71_free"] = "none";
    h.serve(none);
    EXPECT_FALSE(h.check());  // the new index: cancelled, and not counted
    EXPECT_TRUE(h.sent("promodebug", "cancel_currentisHide"));
    EXPECT_EQ(h.file("p.cfg"), "d2");
    std::vector<bool> shown;
    for (int i = 0; i < 3; ++i) shown.push_back(h.check());
    EXPECT_EQ(shown, (std::vector<bool>{true, false, true}));
    h.later(6);
    h.launch();
    EXPECT_TRUE(h.overlay());
}

TEST(PromoImage, TheEditionKeyAndLanguagePickThePromotionAndItsLocalisedFields) {
    struct Case {
        const char* device;
        const char* language;
        json pairs;
        const char* shownId;  // nullptr: nothing
    };
    // Keys are tried from the most to the least specific: k71 with edition and language, with
    // edition, with language, then alone. A phone counts as free and ignores k71_full, while the
    // unlocked iPad uses it. The first key found decides, so "hide" under k71_free shows nothing
    // although k71 names p.
    const std::vector<Case> cases = {
        {"iphone5", "da", {{"k71_free_da", "a"}, {"k71_free", "b"}, {"k71_da", "c"}, {"k71", "p"}}, "a"},
        {"iphone5", "en", {{"k71_free_da", "a"}, {"k71_free", "b"}, {"k71_da", "c"}, {"k71", "p"}}, "b"},
        {"iphone5", "da", {{"k71_full", "a"}, {"k71_da", "c"}, {"k71", "p"}}, "c"},
        {"iphone5", "sv", {{"k71_full", "a"}, {"k71_da", "c"}, {"k71", "p"}}, "p"},
        {"ipad", "en", {{"k71_free", "a"}, {"k71_full", "b"}}, "b"},
        {"iphone5", "en", {{"k71_full", "a"}}, nullptr},
        {"iphone5", "en", {{"k71_free", "hide"}, {"k71", "p"}}, nullptr},
        {"iphone5", "en", {{"k71_free", "missing"}}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.device) + " " + c.language + " " + c.pairs.dump());
        json index = singleIndex("d1");
        index["promopairs"] = c.pairs;
        for (const char* id : {"a", "b", "c"})
            index["promotions"][id] = {{"image_en", std::string("@/img/") + id + ".png"},
                                       {"link_en", "https://x.example/"},
                                       {"current", id}};
        Promo h(index);
        h.profile = testkit::profile(c.device, c.language);
        if (std::string(c.device) == "ipad")
            h.launchUnlocked();
        else
            h.launch();
        auto* o = h.overlay();
        if (!c.shownId) {
            EXPECT_FALSE(o);
            continue;
        }
        ASSERT_TRUE(o);
        EXPECT_EQ(o->id, c.shownId);
    }

    // Danish fields where they are given, English ones otherwise.
    json index = singleIndex("d1", {{"image_da", "@/img/da.png"}, {"link_da", "https://da.example/"}});
    // Hit counts prove which picture address was used. Swedish has no fields of its own here and
    // gets the English picture and link.
    Promo da(index);
    da.profile = testkit::profile("iphone5", "da");
    da.launch();
    ASSERT_TRUE(da.overlay());
    EXPECT_EQ(da.server.hits("/img/da.png"), 1);
    EXPECT_EQ(da.overlay()->link, "https://da.example/");
    Promo sv(index);
    sv.profile = testkit::profile("iphone5", "sv");
    sv.launch();
    ASSERT_TRUE(sv.overlay());
    EXPECT_EQ(sv.server.hits("/img/p.png"), 1);
    EXPECT_EQ(sv.overlay()->link, "https://go.kelvaro.example/p");

    // Android reads its own link fields, down to the English iOS one.
    json android = singleIndex("d1", {{"androidLink", "https://android.example/"}});
    // Android asks for its own index file and prefers androidLink to the link_en that the entry
    // also has.
    Promo a(android, "/p_android.txt");
    a.profile = testkit::profile("android-phone");
    a.launch();
    ASSERT_TRUE(a.overlay());
    EXPECT_EQ(a.overlay()->link, "https://android.example/");
}

TEST(PromoImage, TheFreeOnlyFilterSkipsTheArrivalButNotTheFrequencyShows) {
    // On an iPad ads are off, so the edition is the full one.
    json index = singleIndex("d1", {{"displayfor", "free"}, {"frequency", 3}});
    index["promopairs"] = {{"k71_full", "p"}};
    Promo h(index);
    h.profile = testkit::profile("ipad");
    writeAll(h.documents / "p.png", picture());  // an earlier promotion's picture
    h.launchUnlocked();
    // The cancelled arrival fetches nothing, so the next check can show the promotion only because
    // p.png is already on disk. That check is a frequency step, which does not apply displayfor.
    EXPECT_FALSE(h.overlay());
    EXPECT_TRUE(h.sent("promodebug", "cancel_onlyForFreeAndAppIsUnlocked"));
    EXPECT_EQ(h.server.hits("/img/p.png"), 0);
    EXPECT_TRUE(h.check());

    // A paid-only entry on a phone is cancelled the same way.
    Promo phone(singleIndex("d1", {{"displayfor", "paid"}}));
    phone.launch();
    EXPECT_FALSE(phone.overlay());
    EXPECT_TRUE(phone.sent("promodebug", "cancel_onlyForPaidAndAppIsLocked"));
}

TEST(PromoImage, AFullScreenAdEntryAsksTheFullScreenNetworkOncePerIndex) {
    Promo h(singleIndex("d1", {{"isRevMob", "true"},
                               {"revMobIdiOS", "ios-id"},
                               {"revMobIdAndroid", "droid-id"},
                               {"frequency", 2}}));
    std::vector<std::string> calls;
    h.start();
    // Both hooks write to one list, so the order of the calls is tested too: first the start with
    // both ids, then the request to show.
    h.app->hooks.rvmbStarter = [&](const std::string& i, const std::string& a) {
        calls.push_back(i + "/" + a);
    };
    h.app->hooks.rvmbShowFullScreen = [&](bool force) {
        calls.push_back(force ? "forced" : "unforced");
        return true;
    };
    h.settleAll();
    EXPECT_EQ(calls, (std::vector<std::string>{"ios-id/droid-id"}));
    // The client gets 800 ms between its start and the request for an ad: nothing yet at 799, the
    // forced show at 800.
    h.advance(799);
    EXPECT_EQ(calls.size(), 1u);
    h.advance(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"ios-id/droid-id", "forced"}));
    EXPECT_FALSE(h.overlay());
    // The index is not saved for repeating, so its frequency of 2 has no effect, and its date is
    // known by the next check. That is why the network is asked once.
    EXPECT_FALSE(h.hasFile("pc.cfg"));
    EXPECT_FALSE(h.check());
    h.advance(1000);
    EXPECT_EQ(calls.size(), 2u);
}

TEST(PromoImage, TheCloseButtonCountsDownWhileThePictureCanBeTappedAtOnce) {
    // The two lock times differ so that the countdown reveals which one is used: a phone is the
    // free edition and gets 3 seconds. The coins come as a string and still pay 20.
    Promo h(singleIndex("d1", {{"locktime_free", 3}, {"locktime_paid", 0}, {"coins", "20"}}));
    App& app = h.launch();
    std::vector<std::pair<std::string, double>> toasts;
    app.hooks.showPurchasePopup = [&](const std::string& t, double n) { toasts.emplace_back(t, n); };
    auto* o = h.overlay();
    ASSERT_TRUE(o);
    std::vector<std::string> plate;
    // The plate is read before its second has passed, which gives 3, 2, 1. The close button takes
    // its place after 3000 ms.
    for (int s = 0; s < 3; ++s) {
        ASSERT_TRUE(o->countdown && o->countdown->exists());
        plate.push_back(o->countdown->text());
        EXPECT_FALSE(o->closeButton->isVisible);
        // The plate swallows taps on the locked close button.
        h.tap(*o->closePlate);
        EXPECT_TRUE(h.overlay());
        h.advance(1000);
    }
    EXPECT_EQ(plate, (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_TRUE(o->closeButton->isVisible);
    EXPECT_FALSE(o->closePlate->exists());

    // A tap on the picture opens the link; the coins come 2 s later with the sound and toast.
    const long long coins = app.db.getCoins();
    // The tap removes the overlay, so o is not to be used after this line.
    h.tap(*o->picture);
    EXPECT_FALSE(h.overlay());
    EXPECT_FALSE(app.options.promoImageIsShown);
    EXPECT_EQ(h.urls().back(), "https://go.kelvaro.example/p");
    EXPECT_EQ(h.events("promo"), (Events{"promo_show", "promo_show_style_top", "promo_show_id_p",
                                         "promo_link", "promo_link_style_top", "promo_link_id_p"}));
    // The reward does not depend on the overlay, which is already gone when the 2000 ms are up.
    h.advance(1999);
    EXPECT_EQ(app.db.getCoins(), coins);
    h.advance(1);
    EXPECT_EQ(app.db.getCoins(), coins + 20);
    EXPECT_EQ(toasts, (std::vector<std::pair<std::string, double>>{{"coins", 20}}));
    ASSERT_FALSE(app.playedSounds.empty());
    EXPECT_EQ(app.playedSounds.back().name, "ka_ching");
}

TEST(PromoImage, ALinkOfNoneOnlyClosesAndPaysNothing) {
    Promo h(singleIndex("d1", {{"link_en", "none"}, {"coins", 20}}));
    App& app = h.launch();
    const long long coins = app.db.getCoins();
    ASSERT_TRUE(h.overlay());
    h.tap(*h.overlay()->picture);
    // Goes past the 2 seconds after which a followed link pays, so an unchanged balance means that
    // no payment was pending.
    h.advance(3000);
    EXPECT_FALSE(h.overlay());
    EXPECT_TRUE(h.urls().empty());
    EXPECT_EQ(app.db.getCoins(), coins);
    EXPECT_FALSE(h.sent("promo", "promo_link"));

    // An entry without any link for the platform shows nothing.
    Promo bare(singleIndex("d1"));
    // Replaces the index that the constructor served. The link is erased because merging an entry
    // could only change it, and an absent link differs from "none", which still shows the picture.
    bare.server.put("/pios.txt", served(bare, [] {
                        json j = singleIndex("d1");
                        j["promotions"]["p"].erase("link_en");
                        return j;
                    }()));
    bare.launch();
    EXPECT_FALSE(bare.overlay());
}

TEST(PromoImage, EachStyleHasItsPlaceCloseButtonAndEntrance) {
    struct Case {
        const char* style;
        bool shouldNotShowAds;
        engine::Rect picture;   // after the entrance
        double closeX, closeY;  // the close button's centre
        bool backdrop;
    };
    // The screen is 320 by 568 and the ad strip takes 50, which leaves 518. "bottom" with height
    // 120 starts at 518 - 120 = 398. "big" fills the 518, or all 568 when no ads are to show.
    // "centre" is 200 wide, from 60 to 260, and its 224 to 344 on the full height is scaled by 518
    // / 568 to about 204 to 314. "top" and "bottom" span the screen whatever the width says.
    const std::vector<Case> cases = {
        {"top", false, {0, 0, 320, 120, false}, 294, 120, false},
        {"bottom", false, {0, 398, 320, 518, false}, 294, 398, false},
        {"big", false, {0, 0, 320, 518, false}, 298, 44, false},
        {"big", true, {0, 0, 320, 568, false}, 298, 44, false},
        {"centre",
         false,
         {60, 224 * 518.0 / 568, 260, 344 * 518.0 / 568, false},
         298,
         22 * 518.0 / 568,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.style) + (c.shouldNotShowAds ? " on the main menu" : ""));
        Promo h(singleIndex("d1", {{"style", c.style}, {"w", "200"}, {"h", 120}}));
        h.build();
        k_includes::load(*h.app);
        // These options shape the layout, so they have to be set before settleAll() delivers the
        // picture and the overlay is built.
        h.app->options.adHeight = 50;
        h.app->options.shouldNotShowAdsOnLoad = c.shouldNotShowAds;
        h.settleAll();
        auto* o = h.overlay();
        ASSERT_TRUE(o);
        EXPECT_EQ(o->backdrop != nullptr, c.backdrop);
        // Lets the entrance finish, since the expected bounds are those of the picture at rest.
        h.advance(600);
        const auto b = o->picture->contentBounds();
        EXPECT_NEAR(b.xMin, c.picture.xMin, 0.6);
        EXPECT_NEAR(b.yMin, c.picture.yMin, 0.6);
        EXPECT_NEAR(b.xMax, c.picture.xMax, 0.6);
        EXPECT_NEAR(b.yMax, c.picture.yMax, 0.6);
        const auto cb = o->closeButton->contentBounds();
        EXPECT_NEAR(cb.centerX(), c.closeX, 0.6);
        EXPECT_NEAR(cb.centerY(), c.closeY, 0.6);
        // Only "centre" has a backdrop to catch touches around the picture; x = 20 lies left of
        // its edge at 60.
        if (c.backdrop) {
            // A tap beside the picture closes without link or coins.
            h.tapAt(20, 500);
            EXPECT_FALSE(h.overlay());
            EXPECT_TRUE(h.urls().empty());
        } else {
            // Beside the picture touches reach the screen below.
            if (std::string(c.style) == "top") {
                EXPECT_FALSE(h.tapAt(160, 400));
            }
            h.tap(*o->closeButton);
            EXPECT_FALSE(h.overlay());
            EXPECT_EQ(h.events("promo").back(), "promo_closed");
        }
    }
}

TEST(PromoImage, StandsDownWhileAnAlertPromotionIsOpen) {
    // An alert promotion is open when the picture has arrived: no overlay over it.
    Promo h(singleIndex("d1"));
    h.build();
    k_includes::load(*h.app);
    h.app->options.promoAlertIsShown = true;
    // The flag is raised after the check has started, so it has to be looked at again when the
    // picture is ready. The alert module does the same with the image's flag, which keeps the two
    // from covering each other.
    h.settleAll();
    EXPECT_FALSE(h.overlay());
    EXPECT_FALSE(h.app->options.promoImageIsShown);

    // Without the alert the same start shows it.
    Promo free(singleIndex("d1"));
    free.launch();
    EXPECT_TRUE(free.overlay());
}

}  // namespace
}  // namespace riddle::test
