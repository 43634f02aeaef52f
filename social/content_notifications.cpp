/*
 * Rebuilds the app's list of local notifications from a fixed table of day offsets. The list is
 * emptied first, so a second call doesn't double the entries, and it stays empty unless this is a
 * release build.
 */
#include "social/content_notifications.h"

#include <string>

#include "framework/app.h"

namespace riddle {

namespace content_notifications {

namespace {

struct Reminder {
    int day;
    bool rate;
    int coins;
};

// Some reminders ask for a rating or carry a few coins when the player opens them.
constexpr Reminder kSeries[] = {
    {1, false, 0},  {2, true, 1},   {4, false, 0},  {7, false, 0},  {9, true, 1},
    {12, false, 0}, {14, false, 1}, {18, false, 0}, {21, false, 0}, {25, false, 3},
    {30, false, 0}, {35, false, 0}, {40, false, 3}, {45, false, 0}, {52, false, 0},
    {60, false, 0}, {67, false, 4}, {75, false, 0}, {83, false, 0}, {91, false, 5},
};

constexpr double kSecondsPerDay = 86400;

}  // namespace

void load(App& app) {
    auto& list = app.options.localNotifications;
    list.clear();
    if (!app.options.releaseBuild) return;
    for (const auto& r : kSeries) {
        LocalNotificationEntry e;
        // Day 2 gives 2 * 86400 = 172800 seconds, and its message is the key "noti_2day".
        e.time = r.day * kSecondsPerDay;
        e.message = "noti_" + std::to_string(r.day) + "day";
        if (r.rate) e.custom["rate"] = true;
        // A row without coins gets no such key.
        if (r.coins > 0) e.custom["coins"] = r.coins;
        list.push_back(std::move(e));
    }
}

}  // namespace content_notifications

}  // namespace riddle
