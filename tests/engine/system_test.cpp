/*
 * Checks what a program learns about its device and may ask of it (profile facts, a kept id,
 * languages, switches, addresses to open), and then a pool of worker threads. The SystemTest
 * fixture builds each services object from a named profile, a documents directory and a made-up
 * environment, so the language results do not hang on the settings of the machine. Objects made
 * within one test share that directory, which is how the device id is seen to outlast the object
 * that created it.
 */
#include "engine/system/system.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <thread>
#include <vector>

#include "engine/files/files.h"
#include "engine/system/work_threads.h"
#include "support/harness.h"

namespace fs = std::filesystem;
using engine::SystemOptions;
using engine::SystemServices;

namespace {

class SystemTest : public ::testing::Test {
  protected:
    // The profile name must be a known one, since the lookup result is dereferenced unchecked. The
    // returned object may call back into this fixture through the lambda, so it must not outlive
    // the test.
    SystemServices make(const std::string& profile, std::map<std::string, std::string> env = {}) {
        SystemOptions options;
        options.getenv = [env = std::move(env), this](const char* name) -> const char* {
            auto it = env.find(name);
            if (it == env.end()) return nullptr;
            // The pointer handed out stays good only until the next variable is found, as held_ is
            // then overwritten.
            held_ = it->second;
            return held_.c_str();
        };
        return SystemServices(*engine::findDeviceProfile(profile), docs_, options);
    }

    testkit::TempDir folder_{"system"};
    fs::path docs_ = fs::path(folder_.path()) / "docs";
    std::string held_;
};

TEST(DeviceProfiles, TheBuiltInProfiles) {
    const auto& all = engine::deviceProfiles();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front().name, "iphone5");
    struct Row {
        const char* name;
        const char* platform;
        const char* model;
        int w, h;
        bool sim;
    };
    const Row rows[] = {
        {"iphone4", "iPhone OS", "iPhone", 640, 960, false},
        {"iphone5", "iPhone OS", "iPhone", 640, 1136, false},
        {"ipad", "iPhone OS", "iPad", 768, 1024, false},
        {"ipad-retina", "iPhone OS", "iPad", 1536, 2048, false},
        {"android-phone", "Android", "Nexus 4", 720, 1280, false},
        {"android-tablet", "Android", "Nexus 10", 1536, 2048, false},
        {"simulator", "Mac OS X", "iPhone", 640, 1136, true},
    };
    // With the counts equal, a profile added to the engine fails here until it gets a row in this
    // table.
    EXPECT_EQ(all.size(), std::size(rows));
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const auto* p = engine::findDeviceProfile(r.name);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->platformName, r.platform);
        EXPECT_EQ(p->model, r.model);
        EXPECT_EQ(p->pixelWidth, r.w);
        EXPECT_EQ(p->pixelHeight, r.h);
        EXPECT_EQ(p->simulator, r.sim);
        // No built-in profile fixes a language, which leaves the choice to the environment.
        EXPECT_TRUE(p->interfaceLanguage.empty());
    }
    EXPECT_EQ(engine::findDeviceProfile("nokia"), nullptr);
}

TEST_F(SystemTest, DeviceFacts) {
    auto s = make("android-phone");
    EXPECT_EQ(s.platformName(), "Android");
    EXPECT_EQ(s.model(), "Nexus 4");
    EXPECT_FALSE(s.isSimulator());
    // 720 / 320.0 is 2.25; with a whole-number 320 the division would give 2.
    EXPECT_DOUBLE_EQ(s.contentScaleX(), 720 / 320.0);
    EXPECT_TRUE(make("simulator").isSimulator());
}

TEST_F(SystemTest, TheDeviceIdIsKeptPerDocumentsDirectory) {
    std::string id = make("iphone5").deviceId();
    EXPECT_EQ(id.size(), 32u);
    // Another profile with the same directory gets the same id, so the id belongs to the directory
    // and not to the device model.
    EXPECT_EQ(make("ipad").deviceId(), id);
    // Content that is no proper id is replaced by a new one instead of being handed out.
    ASSERT_TRUE(engine::writeFileAtomic(docs_ / ".device_id", "garbage"));
    std::string fresh = make("iphone5").deviceId();
    EXPECT_EQ(fresh.size(), 32u);
    EXPECT_NE(fresh, id);
    // With the whole directory gone the next id differs, so it is not worked out from the profile
    // or the path.
    fs::remove_all(docs_);
    EXPECT_NE(make("iphone5").deviceId(), fresh);
}

TEST_F(SystemTest, LanguagesComeFromTheProfileElseTheEnvironment) {
    struct Case {
        std::map<std::string, std::string> env;
        const char* ui;
        const char* locale;
    };
    // LANGUAGE sets only the interface language, and its first entry wins: "sv:en" gives sv while
    // the locale follows LANG with da. C and POSIX name no language, so LC_ALL=C falls through to
    // LANG. Region, encoding and modifier are cut off, and when nothing usable is left, both are
    // en.
    const Case cases[] = {
        {{}, "en", "en"},
        {{{"LANG", "da_DK.UTF-8"}}, "da", "da"},
        {{{"LANGUAGE", "sv:en"}, {"LANG", "da_DK.UTF-8"}}, "sv", "da"},
        {{{"LC_ALL", "C"}, {"LANG", "sv_SE"}}, "sv", "sv"},
        {{{"LC_ALL", "de_DE@euro"}}, "de", "de"},
        {{{"LANG", "POSIX"}}, "en", "en"},
        {{{"LANG", "123"}}, "en", "en"},
    };
    for (const auto& c : cases) {
        auto s = make("iphone5", c.env);
        EXPECT_EQ(s.interfaceLanguage(), c.ui);
        EXPECT_EQ(s.localeLanguage(), c.locale);
    }
    auto profile = *engine::findDeviceProfile("iphone5");
    profile.interfaceLanguage = "sv";
    profile.localeLanguage = "da";
    // This environment answers en_US to every name, so sv and da can only have come from the
    // profile.
    SystemServices fixed(profile, docs_,
                         {.desktopOpener = false, .getenv = [](const char*) { return "en_US"; }});
    EXPECT_EQ(fixed.interfaceLanguage(), "sv");
    EXPECT_EQ(fixed.localeLanguage(), "da");
}

TEST_F(SystemTest, SwitchesAndLaunchArguments) {
    auto s = make("iphone5");
    EXPECT_EQ(s.badge(), 0);
    s.setBadge(3);
    EXPECT_EQ(s.badge(), 3);
    s.setBadge(-2);
    EXPECT_EQ(s.badge(), 0);
    s.setIdleTimer(false);
    EXPECT_FALSE(s.idleTimer());
    s.setStatusBarVisible(false);
    EXPECT_FALSE(s.statusBarVisible());
    EXPECT_TRUE(s.launchArgs().is_object());
    s.setLaunchArgs({{"notification", {{"alert", "hi"}}}});
    EXPECT_EQ(s.launchArgs()["notification"]["alert"], "hi");
    // Anything but an object is turned into one, so callers can look up names without checking the
    // type first.
    s.setLaunchArgs(nlohmann::json::array());
    EXPECT_TRUE(s.launchArgs().is_object());
}

TEST_F(SystemTest, OnlyWebAndMailAddressesOpenAndEveryRequestIsRecorded) {
    auto s = make("iphone5");
    const struct {
        const char* url;
        bool opens;
    } cases[] = {
        {"http://example.com/x", true},
        {"HTTPS://example.com", true},
        {"mailto:someone@example.com", true},
        {"fb://profile/123", false},
        {"instagram://user?username=x", false},
        {"itms-apps://itunes.apple.com/app/id1", false},
        {"market://details?id=x", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"http:/x", false},
        {"https://a.b/\n--help", false},
        {"", false},
        {"no scheme", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(SystemServices::canOpenUrl(c.url), c.opens);
        EXPECT_EQ(s.openUrl(c.url), c.opens);
    }
    // Refused addresses are recorded too, in the order asked, while canOpenUrl records nothing: 13
    // cases give 13 entries.
    ASSERT_EQ(s.openedUrls().size(), std::size(cases));
    EXPECT_EQ(s.openedUrls()[3], "fb://profile/123");
}

}  // namespace

// Everything posted runs once, from any thread, including what is still queued when the
// threads are let go.
TEST(WorkThreads, RunEverythingPostedOnceAndFinishItBeforeGoing) {
    // The counters are declared outside the block because jobs still write to them while the pool
    // is being destroyed at its end.
    std::atomic<int> ran{0};
    std::atomic<int> onCaller{0};
    const auto caller = std::this_thread::get_id();
    {
        engine::WorkThreads threads(3);
        EXPECT_EQ(threads.count(), 3u);
        std::vector<std::thread> posters;
        for (int t = 0; t < 4; ++t)
            posters.emplace_back([&] {
                for (int i = 0; i < 250; ++i)
                    threads.post([&] {
                        onCaller += std::this_thread::get_id() == caller;
                        ++ran;
                    });
            });
        // All posters must be done before the pool goes out of scope, or they would post to a
        // destroyed object.
        for (auto& p : posters) p.join();
    }
    // 4 posters with 250 jobs each; fewer would mean the queue was dropped, more that a job ran
    // twice.
    EXPECT_EQ(ran.load(), 1000);
    // Even the jobs left over at destruction run on the workers and not on the thread that
    // destroys the pool.
    EXPECT_EQ(onCaller.load(), 0);
    // Asking for no threads still gives one, as posted jobs would otherwise never run.
    EXPECT_EQ(engine::WorkThreads(0).count(), 1u);
}
