#pragma once

// The whole game with the push module and the reminders, a scripted push service unless a
// test asks for the real one, and helpers that hand notifications over as the platform does.

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/native/native_ui.h"
#include "engine/services/notifications.h"
#include "engine/services/push.h"
#include "engine/system/system.h"
#include "game/around_fixture.h"
#include "social/notification_channel.h"

namespace riddle::test {

struct NotifyHarness : GameHarness {
    std::shared_ptr<engine::ScriptedPushService> push = std::make_shared<engine::ScriptedPushService>();
    bool scriptedPush = true;
    nlohmann::json launchArgs = nlohmann::json::object();
    int videos = 0;           // rewarded videos started
    bool countVideos = true;  // false: the video module's own videos play

    NotifyHarness() {
        beforeStart = [this](App& a) {
            if (scriptedPush) a.pushService = push;
            if (!launchArgs.empty()) a.system.setLaunchArgs(launchArgs);
        };
    }

    App& start() {
        auto& a = startGame();
        if (countVideos) a.hooks.triggerVungle = [this] { ++videos; };
        return a;
    }

    // A notification event as the platform sends it.
    static engine::NotificationEvent event(const std::string& type, const nlohmann::json& custom,
                                           const std::string& alert = "Come back!") {
        engine::NotificationEvent e;
        e.type = type;
        e.alert = alert;
        e.custom = custom;
        return e;
    }
    void remote(const nlohmann::json& custom, const std::string& alert = "Come back!") {
        injectNotification(*app, event("remote", custom, alert));
    }
    void local(const nlohmann::json& custom, const std::string& alert = "Come back!") {
        injectNotification(*app, event("local", custom, alert));
    }
    void systemEvent(const std::string& type) { app->runtime.dispatchEvent(engine::Event{"system", type}); }

    const engine::NativeUI::PanelInfo* alert() { return app->nativeUI->openAlert(); }
    // Presses a button of the open alert and lets its answer arrive.
    void answer(int index) {
        ASSERT_TRUE(alert());
        ASSERT_TRUE(app->nativeUI->answerAlert(index));
        advance(0);
        advance(0);
    }
    const std::vector<std::string>& urls() { return app->system.openedUrls(); }
    int rated() const { return count("rateTheApp"); }
    int toasts() { return static_cast<int>(findAll("purchasePopup").size()); }
    int sentCount(const std::string& event) const {
        int n = 0;
        for (const auto& e : events()) n += e == event;
        return n;
    }
};

}  // namespace riddle::test
