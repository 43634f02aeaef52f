#pragma once

namespace riddle {

class App;

namespace content_options {
// Writes the game tuning into `options`: prices, rewards, bonus actions and rank thresholds.
// The default bonus actions depend on `isAndroid`, which is set before this runs.
void load(App& app);
}  // namespace content_options

}  // namespace riddle
