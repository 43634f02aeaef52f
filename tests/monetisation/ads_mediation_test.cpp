/*
 * Tests the banner mediation: a pool draws a network by weight, hands over by priority when one
 * has no ad, and shows the answer in a web popup. Some tests use fake networks that just note that
 * they were asked, and the test plays their answer through dispatchAdResponse. Others use the two
 * real adapters, whose hosts the harness points at a loopback server that records what they send.
 * Two clocks are involved: HTTP runs in real time and must be waited for with settle(), while pick
 * intervals and popup delays pass only when the runtime is advanced.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <set>

#include "engine/files/files.h"
#include "engine/net/http.h"
#include "engine/system/system.h"
#include "framework/fixture.h"
#include "monetisation/ads_state.h"
#include "monetisation/bannerpool.h"
#include "monetisation/bannerpool_admob.h"
#include "monetisation/bannerpool_inmobi.h"
#include "support/loopback.h"
#include "tests/monetisation/server_samples.h"

namespace riddle::test {
namespace {

using nlohmann::json;
using Strings = std::vector<std::string>;

// The ad networks' hosts on a loopback server: it keeps every request and answers what the
// test put under a path (anything else is a 404).
class NetworkServer {
  public:
    // A copy of what the adapters are checked on. It outlives the request, so a test can look at
    // it after the answer has gone out.
    struct Seen {
        std::string method, path, query, body;
        httplib::Headers headers;
    };
    NetworkServer()
        : server_([this](httplib::Server& s) {
              auto handle = [this](const httplib::Request& req, httplib::Response& res) { serve(req, res); };
              // One request per connection, so stopping never waits for an idle keep-alive.
              s.set_keep_alive_max_count(1);
              s.Get(R"(/(.*))", handle);
              s.Post(R"(/(.*))", handle);
          }) {}
    std::string host() const { return server_.url(); }
    // May be called while the server is running: the handler runs on the server's side, so the
    // answers and the record share one mutex. A second put under the same path replaces the first.
    void put(const std::string& path, const std::string& body) {
        std::lock_guard<std::mutex> lock(mutex_);
        answers_[path] = body;
    }
    // Returns a copy made under the lock, so the caller can walk through it while further requests
    // come in.
    std::vector<Seen> seen() {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }

  private:
    void serve(const httplib::Request& req, httplib::Response& res) {
        std::lock_guard<std::mutex> lock(mutex_);
        std::string query;
        for (const auto& [k, v] : req.params) query += k + "=" + v + "&";
        // Recorded before the answer is looked up, so requests that end in a 404 are kept too. The
        // sample-file test relies on this, since neither network has an answer there.
        seen_.push_back({req.method, req.path, query, req.body, req.headers});
        auto it = answers_.find(req.path);
        if (it == answers_.end()) {
            res.status = 404;
            return;
        }
        res.status = 200;
        res.set_content(it->second, "text/html");
    }

    std::mutex mutex_;
    std::map<std::string, std::string> answers_;
    std::vector<Seen> seen_;
    testkit::LoopbackServer server_;  // last: stopped before what its handler uses goes
};

// A network whose answers the test gives.
struct FakeNetwork : BannerNetwork {
    // Keeps a reference to the harness's log, so several fakes write into one list and the order
    // between networks can be read from it.
    explicit FakeNetwork(std::vector<std::string>& log) : asked(log) {}
    std::vector<std::string>& asked;
    void init(const json&) override {}
    // Notes the name and gives no answer. The pool stays waiting until the test reports success or
    // failure itself.
    void requestAd() override { asked.push_back(name); }
};

struct PoolHarness : Harness {
    NetworkServer net;
    Strings asked;
    // The hosts go into the settings after the start-up and before a test sets up its pool. The
    // sandbox shares the server but has its own path prefix, so a recorded path tells which of the
    // two was asked.
    App& launch(const std::string& device = "iphone5") {
        profile = testkit::profile(device);
        start();
        auto& common = app->settings["common"];
        common["bannerPoolAdmobHost"] = net.host();
        common["bannerPoolInmobiHost"] = net.host();
        common["bannerPoolInmobiSandboxHost"] = net.host() + "/sandbox";
        common["bannerPoolAdmobTestPublisherId"] = "test-pub";
        return *app;
    }
    BannerPool& pool() { return *app->adModules->bannerPool; }
    // Waits in real time until HTTP is idle, then runs what is due without moving virtual time. A
    // callback may start another request, so a chain of requests needs one settle() per step.
    void settle() {
        ASSERT_TRUE(app->http.waitIdle(20000));
        app->runtime.advance(0);
    }
    // Adds a network directly, without a configuration. idx is the position counted from 1, which
    // is why it is taken from the size before the push. A lower priority number is asked earlier
    // in a hand-over.
    std::shared_ptr<FakeNetwork> fake(const std::string& name, double weight, double priority) {
        auto n = std::make_shared<FakeNetwork>(asked);
        n->name = name;
        n->weight = weight;
        n->priority = priority;
        n->idx = pool().networks.size() + 1;
        pool().networks.push_back(n);
        return n;
    }
};

TEST(AdsMediation, WeightsAreToppedUpTo100AndGiveTheRanges) {
    struct Case {
        std::vector<double> weights, topped;
        std::vector<std::pair<int, int>> ranges;
    };
    // 30 and 20 make 50, so both double. Three weights of 1 come to 33 each, and the 1 left over
    // goes to the first. The ranges are running sums: each starts one above the end of the one
    // before.
    const std::vector<Case> cases = {
        {{30, 20}, {60, 40}, {{1, 60}, {61, 100}}},
        {{1, 1, 1}, {34, 33, 33}, {{1, 34}, {35, 67}, {68, 100}}},
        {{80, 50}, {80, 50}, {{1, 80}, {81, 130}}},  // not scaled down: the second only by backfill
    };
    for (const auto& c : cases) {
        PoolHarness h;
        App& app = h.launch();
        auto& pool = bannerPool(app);
        for (std::size_t i = 0; i < c.weights.size(); ++i) h.fake("n" + std::to_string(i), c.weights[i], 0);
        // Pins the random draw. 100 lies in 61-100, in 68-100 and in 81-130, so the last network
        // is the one asked in each case.
        pool.draw = [] { return 100; };
        pool.start();
        std::vector<double> topped;
        for (const auto& n : pool.networks) topped.push_back(n->weight);
        EXPECT_EQ(topped, c.topped);
        EXPECT_EQ(pool.ranges, c.ranges);
        // A draw of 100 asks the network whose range holds it.
        EXPECT_EQ(h.asked, (Strings{"n" + std::to_string(c.weights.size() - 1)}));
    }
}

TEST(AdsMediation, ANetworkWithoutAnAdHandsOverByPriorityEachOncePerPick) {
    PoolHarness h;
    App& app = h.launch();
    auto& pool = bannerPool(app);
    pool.init(0, 518, 30);
    h.fake("a", 50, 2);
    h.fake("b", 30, 1);
    h.fake("c", 20, 3);
    int draw = 10;
    pool.draw = [&] { return draw; };
    pool.start();
    // A draw of 10 falls into the range 1-50 and asks a. Its failure passes to b (priority 1), b's
    // failure to c (priority 3), and c's failure finds nobody left.
    for (int i = 0; i < 3; ++i) dispatchAdResponse(app, false);
    dispatchAdResponse(app, false);  // all have failed: nothing more
    EXPECT_EQ(h.asked, (Strings{"a", "b", "c"}));

    // The next pick, 30 s later, clears the marks.
    draw = 90;
    // The delay given to init is in seconds, the runtime counts milliseconds. The draw of 90 lies
    // in 81-100 and asks c; after its failure b is asked again, which shows that its mark from the
    // last pick is gone.
    app.runtime.advance(30000);
    dispatchAdResponse(app, false);
    EXPECT_EQ(h.asked, (Strings{"a", "b", "c", "c", "b"}));
    // While hidden there is no backfill and no pick.
    pool.hide();
    dispatchAdResponse(app, false);
    // Twice the pick interval passes while hidden, so a timer still picking would have added to
    // the list.
    app.runtime.advance(60000);
    EXPECT_EQ(h.asked.size(), 5u);
    pool.show();
    app.runtime.advance(30000);
    EXPECT_EQ(h.asked.size(), 6u);
}

TEST(AdsMediation, TheConfigurationSetsUpTheNetworksAndSkipsDisabledOnes) {
    PoolHarness h;
    App& app = h.launch("iphone4");
    // Four entries, of which two survive: the disabled one and the one with an unknown name are
    // dropped. The second network appears twice to show that a disabled entry does not block a
    // later enabled one.
    const json config = {
        {"x", 0},
        {"y", 508},
        {"adDelay", 20},
        {"useWebView", true},
        {"networks",
         {{{"name", "bannerpool_admob"},
           {"weight", 70},
           {"backfillpriority", 2},
           {"networkParams", {{"publisherId", "pub-1"}}}},
          {{"name", "bannerpool_inmobi"}, {"enabled", false}, {"weight", 30}},
          {{"name", "bannerpool_unknown"}, {"weight", 10}},
          {{"name", "bannerpool_inmobi"},
           {"weight", 30},
           {"backfillpriority", 1},
           {"networkParams", {{"clientKey", "site-9"}}}}}},
    };
    h.net.put("/ads.json", config.dump());
    h.net.put("/bad.json", "{networks");
    auto& pool = bannerPool(app);
    std::vector<bool> done;
    pool.initFromUrl(h.net.host() + "/missing.json", [&](bool ok) { done.push_back(ok); });
    pool.initFromUrl(h.net.host() + "/bad.json", [&](bool ok) { done.push_back(ok); });
    // Both failures are collected before the good file is asked for. Their answers may come in
    // either order, which does not matter as both report false.
    h.settle();
    pool.initFromUrl(h.net.host() + "/ads.json", [&](bool ok) { done.push_back(ok); });
    h.settle();
    EXPECT_EQ(done, (std::vector<bool>{false, false, true}));
    ASSERT_EQ(pool.networks.size(), 2u);
    EXPECT_EQ(pool.networks[0]->name, "bannerpool_admob");
    EXPECT_EQ(pool.networks[1]->name, "bannerpool_inmobi");
    // The index counts the networks that were accepted: this one is fourth in the configuration
    // but second in the pool.
    EXPECT_EQ(pool.networks[1]->idx, 2u);
    EXPECT_EQ(static_cast<BannerPoolInmobi&>(*pool.networks[1]).clientKey, "site-9");
    EXPECT_DOUBLE_EQ(pool.adDelay, 20);
    EXPECT_TRUE(pool.useWebViewFlag);
    // Not tall: 10 higher, then 6 lower for the container.
    EXPECT_DOUBLE_EQ(pool.y, 498);
    EXPECT_DOUBLE_EQ(pool.container->y, 504);
    // The option keeps the configured 508; the shifts for the short screen apply to the pool and
    // its container.
    EXPECT_EQ(app.options.adYPos, 508);
    EXPECT_FALSE(app.options.isRevMobAds);

    // The full-screen network's banner in place of the mediation.
    auto& other = bannerPool(app);
    // The networks are passed along on purpose. With isRevMobAds set they must be ignored, and the
    // full-screen network's banner is created instead.
    EXPECT_TRUE(other.applyConfiguration(
        {{"isRevMobAds", true}, {"revMobIdiOS", "rm"}, {"networks", config["networks"]}}));
    EXPECT_TRUE(other.networks.empty());
    EXPECT_TRUE(app.options.isRevMobAds);
    EXPECT_TRUE(app.adModules->revMobBanner);
}

TEST(AdsMediation, TheLocalServersSampleFilesSetUpTheNetworksThatAreAsked) {
    struct Case {
        const char* device;
        const char* file;
        Strings networks;
    };
    const std::vector<Case> cases = {
        {"iphone5", "/bannerpool_ios.txt", {"bannerpool_admob", "bannerpool_inmobi"}},
        {"android-phone", "/bannerpool_android.txt", {"bannerpool_inmobi", "bannerpool_admob"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        PoolHarness h;
        App& app = h.launch(c.device);
        for (const auto& [path, body] : sampleServerFiles(h.net.host())) h.net.put(path, body);
        auto& pool = bannerPool(app);
        std::vector<bool> done;
        pool.initFromUrl(h.net.host() + c.file, [&](bool ok) { done.push_back(ok); });
        h.settle();
        EXPECT_EQ(done, std::vector<bool>{true});
        Strings names;
        for (const auto& n : pool.networks) names.push_back(n->name);
        EXPECT_EQ(names, c.networks);  // the disabled entry is left out
        EXPECT_DOUBLE_EQ(pool.adDelay, 30);
        EXPECT_DOUBLE_EQ(pool.y, app.isTall ? 518 : 508);  // 10 higher on a screen that is not tall
        EXPECT_FALSE(app.options.isRevMobAds);
        // A pick asks one of them, on the loopback hosts the test gave the adapters; neither has
        // an ad there, so the other is asked next, and then nothing more until the next pick.
        auto asked = [&] {
            // A multiset, because the draw decides which network goes first, so the order is open,
            // while a network asked twice must still show up as a difference.
            std::multiset<std::string> out;
            for (const auto& s : h.net.seen())
                if (s.path == "/mads/gma" || s.path == "/showad.asm") out.insert(s.path);
            return out;
        };
        pool.start();
        h.settle();  // the first answer, and the hand-over it starts
        h.settle();  // the second answer
        // By now both networks have failed. This extra round gives an unwanted third request the
        // time to appear.
        h.settle();
        EXPECT_EQ(asked(), (std::multiset<std::string>{"/mads/gma", "/showad.asm"}));
    }
}

TEST(AdsMediation, TheBannerNetworksRequestAndItsPageInThePopup) {
    PoolHarness h;
    App& app = h.launch();
    h.net.put(
        "/mads/gma",
        "<html><head><meta name=\"viewport\" content=\"width=device-width\"></head><body>ad</body></html>");
    auto& pool = bannerPool(app);
    pool.applyConfiguration(
        {{"networks",
          {{{"name", "bannerpool_admob"},
            {"weight", 100},
            {"networkParams", {{"publisherId", "pub-1"}, {"appIdentifier", "com.kelvaro.tallowick"}}}}}}});
    pool.start();
    h.settle();
    auto seen = h.net.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].path, "/mads/gma");
    EXPECT_EQ(seen[0].headers.find("User-Agent")->second, pool.getUserAgentString());
    auto* admob = static_cast<BannerPoolAdmob*>(pool.networks[0].get());
    ASSERT_TRUE(pool.popup.isOpen());
    EXPECT_NE(pool.popup.url().find("webview.html?"), std::string::npos);
    const auto page = readAll(app.files.temporaryDir() / "webview.html");
    // The pool's own viewport tag and the charset go directly behind the opening head tag. The
    // ad's own viewport tag is renamed, so that it cannot override the one put in.
    EXPECT_NE(page.find("<head>" + pool.viewportMetaTagForPlatform() + "<meta charset=\"UTF-8\"/>"),
              std::string::npos);
    EXPECT_NE(page.find("name=\"viewport-disabled\""), std::string::npos);
    EXPECT_TRUE(pool.networks[0]->usesPopup);

    // The popup's links: the network's own messages and hosts.
    struct Case {
        std::string url;
        // What navigate() returns: true when the popup itself goes on to load the link, false when
        // the link is handled elsewhere.
        bool loads;
        bool opened;  // by the system, 10 ms later, the popup closing
    };
    const std::vector<Case> cases = {
        {"file:///tmp/webview.html", true, false},
        {h.net.host() + "/landing", true, false},
        {"gmsg://mobileads.google.com/click?u=" + urlEncode(h.net.host() + "/clicked") + "&amp;x=1", false,
         false},
        {"market://details?id=x", true, false},
        {"https://elsewhere.example/page", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // A case that hands its link to the system closes the popup, so the next one may have to
        // open it again.
        if (!pool.popup.isOpen())
            pool.popup.show(0, 518, 320, 50, "file:///x", admob->customWebPopupListener());
        const auto before = app.system.openedUrls().size();
        EXPECT_EQ(pool.popup.navigate(c.url), c.loads);
        app.runtime.advance(10);
        EXPECT_EQ(app.system.openedUrls().size(), before + (c.opened ? 1 : 0));
        EXPECT_EQ(pool.popup.isOpen(), !c.opened);
    }
    // The click is fetched once; a repeat of the same link is ignored.
    pool.popup.show(0, 518, 320, 50, "file:///x", admob->customWebPopupListener());
    // The same target as in the table, this time without the trailing "&amp;x=1". It still counts
    // as a repeat, so the server sees one fetch in total.
    pool.popup.navigate("gmsg://mobileads.google.com/click?u=" + urlEncode(h.net.host() + "/clicked"));
    h.settle();
    int clicks = 0;
    for (const auto& s : h.net.seen()) clicks += s.path == "/clicked";
    EXPECT_EQ(clicks, 1);
    // Unlike a click message, which is fetched in the background with the popup left open, an open
    // message sends its target to the system and closes the popup.
    const std::string open = "gmsg://mobileads.google.com/open?u=" + urlEncode("https://store.example/app");
    EXPECT_FALSE(pool.popup.navigate(open));
    app.runtime.advance(10);
    EXPECT_EQ(app.system.openedUrls().back(), "https://store.example/app");
    EXPECT_FALSE(pool.popup.isOpen());
}

TEST(AdsMediation, TheBannerNetworksQueryCountsItsRequests) {
    PoolHarness h;
    App& app = h.launch();
    auto& pool = bannerPool(app);
    // Built by hand and not added to the pool: the test just reads the address the adapter would
    // ask, and nothing goes to the server.
    BannerPoolAdmob admob(app, pool);
    admob.init({{"publisherId", "pub-1"}});
    const std::string first = admob.requestUrl();
    EXPECT_EQ(
        first,
        h.net.host() +
            "/mads/gma?u_audio=1&hl=en&preqs=1&app_name=com%2Eyourcompany%2Eyourapp&u_h=480&cap_bs=1"
            "&u_so=p&u_w=320&ptime=1&js=afma-sdk-i-v5.0.5&slotname=pub%2D1&platform=iPhone&submodel=armv7"
            "&u_sd=2&format=320x50_mb&output=html&region=mobile_app&u_tz=-120&ex=1&client_sdk=1&askip=1"
            "&caps=SdkAdmobApiForAds&jsv=3");
    app.runtime.advance(2500);
    const std::string second = admob.requestUrl();
    EXPECT_NE(second.find("&preqs=2&"), std::string::npos);
    // The time since the first request is given in whole seconds, written as milliseconds: 2500
    // becomes 2000.
    EXPECT_NE(second.find("&ptime=2000&"), std::string::npos);
    EXPECT_NE(second.find("&askip=2&"), std::string::npos);
    const auto prl = second.find("&jsv=3&prl=");
    ASSERT_NE(prl, std::string::npos);
    // The prefix is 11 characters long, so the three digits behind it are the number. It varies
    // from run to run, hence the range instead of a fixed value.
    const int value = std::stoi(second.substr(prl + 11, 3));
    EXPECT_GE(value, 500);
    EXPECT_LE(value, 600);
    EXPECT_EQ(second.substr(second.size() - 7), "&net=wi");
    std::vector<std::string> askips;
    for (int i = 0; i < 4; ++i) {
        const auto url = admob.requestUrl();
        askips.push_back(url.substr(url.find("askip=") + 6, 1));
    }
    // askip goes up with each request and wraps after 4: requests 3 to 6 give 3, 4, 0 and 1. A
    // test that adds a request before this point shifts the sequence.
    EXPECT_EQ(askips, (Strings{"3", "4", "0", "1"}));
    admob.test = true;
    const auto test = admob.requestUrl();
    // Test mode replaces the configured publisher with the test id from the settings, "test-pub",
    // whose hyphen is escaped as %2D.
    EXPECT_NE(test.find("&slotname=test%2Dpub&"), std::string::npos);
    EXPECT_EQ(test.substr(test.size() - 10), "&adtest=on");
    // The encoding is the one used for forms: a space turns into a plus, and a lone newline is
    // sent as carriage return and line feed.
    EXPECT_EQ(urlEncode("a b\nc&d"), "a+b%0D%0Ac%26d");
}

TEST(AdsMediation, TheSecondNetworkPostsAFormAndItsAnswerBecomesAPage) {
    PoolHarness h;
    App& app = h.launch();
    h.net.put("/showad.asm",
              "<Ad><ImageURL>http://img.example/a.png</ImageURL><AdURL>http://go.example/?a=1&b=\"2\"</"
              "AdURL></Ad>");
    auto& pool = bannerPool(app);
    pool.applyConfiguration(
        {{"networks",
          {{{"name", "bannerpool_inmobi"}, {"weight", 100}, {"networkParams", {{"clientKey", "site-9"}}}}}}});
    pool.start();
    h.settle();
    auto seen = h.net.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].path, "/showad.asm");
    auto header = [&](const char* k) { return seen[0].headers.find(k)->second; };
    EXPECT_EQ(header("X-Mkhoj-SiteID"), "site-9");
    EXPECT_EQ(header("User-Agent"), "inmobi_iossdk=3.0.2 (iPhone; iPhone OS 4.2; HW iPhone3,1)");
    // Two agents are sent: the usual header names the network's own client, and this one carries
    // the pool's browser string.
    EXPECT_EQ(header("X-Inmobi-Phone-Useragent"), pool.getUserAgentString());
    EXPECT_EQ(header("Mk-Banner-Size"), "9");
    // rfind with position 0 can match only at the start, so this checks that the body begins with
    // the site id.
    EXPECT_EQ(seen[0].body.rfind("mk-siteid=site%2D9&u-id=", 0), 0u);
    EXPECT_NE(seen[0].body.find("&mk-carrier=&mk-version=pr-SPEC-ATATA-20090521&h-user-agent=inmobi%5Fiossdk%"
                                "3D3%2E0%2E2+%28iPhone"),
              std::string::npos);
    EXPECT_NE(seen[0].body.find("&d-localization=en_US&d-netType=wifi&mk-ad-slot=9"), std::string::npos);
    ASSERT_TRUE(pool.popup.isOpen());
    const auto page = readAll(app.files.temporaryDir() / "webview.html");
    // The address arrives with a raw ampersand and raw quotes. Both must be escaped in the page,
    // because a bare quote would end the href attribute early.
    EXPECT_NE(page.find("<a href=\"http://go.example/?a=1&amp;b=&quot;2&quot;\"><img "
                        "src=\"http://img.example/a.png\"/></a>"),
              std::string::npos);
    // Test mode asks the sandbox; an answer without both parts is no ad.
    auto& inmobi = static_cast<BannerPoolInmobi&>(*pool.networks[0]);
    EXPECT_TRUE(inmobi.pageFrom("<ImageURL>x</ImageURL>").empty());
    inmobi.test = true;
    // Asked directly, without a pick by the pool. The adapter reads the test flag at request time,
    // so switching it after the set-up is enough, and the sandbox prefix shows up in front of the
    // same path.
    inmobi.requestAd();
    h.settle();
    EXPECT_EQ(h.net.seen().back().path, "/sandbox/showad.asm");
}

TEST(AdsMediation, ViewportTagPerPlatform) {
    struct Case {
        const char* device;
        bool dontScale;
        std::string content;
    };
    // Both iPads expect the same 2.4, so the pixel density plays no part. With scaling turned off
    // the width halves to 160 at a scale of 1, and the iPhone's tag carries no scale at all.
    for (const auto& c :
         {Case{"android-phone", false,
               "width=320, initial-scale=1, minimum-scale=1, maximum-scale=2, user-scalable=no"},
          Case{"ipad", false, "width=320, initial-scale=2.4, minimum-scale=2.4, maximum-scale=2.4"},
          Case{"ipad-retina", false, "width=320, initial-scale=2.4, minimum-scale=2.4, maximum-scale=2.4"},
          Case{"ipad", true, "width=160, initial-scale=1, minimum-scale=1, maximum-scale=1"},
          Case{"iphone5", false, "width=320, user-scalable=no"}}) {
        SCOPED_TRACE(c.device);
        PoolHarness h;
        App& app = h.launch(c.device);
        auto& pool = bannerPool(app);
        pool.dontScaleOnIPAD = c.dontScale;
        EXPECT_EQ(pool.viewportMetaTagForPlatform(),
                  "<meta name=\"viewport\" content=\"" + c.content + "\"/>");
    }
}

}  // namespace
}  // namespace riddle::test
