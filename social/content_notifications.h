#pragma once

// The reminder series as data: `localNotifications` of `options`, scheduled in list order.

namespace riddle {

class App;

namespace content_notifications {
// Twenty reminders from day 1 to day 91 after the first start; none in a test build.
void load(App& app);
}  // namespace content_notifications

}  // namespace riddle
