#pragma once

#include "engine/system/device.h"

namespace riddle {

class App;

namespace k_includes {
// A tall iPhone screen (640 x 1136 and the like): the screens that set `App::isTall`.
bool isTallScreen(const engine::DeviceProfile& profile);
// The framework's start-up: screen and device globals, the settings bag, the texts (the
// start language is chosen here), then the settings hub and every module it loads.
void load(App& app);
}  // namespace k_includes

namespace k_options {
// Builds `options` (tuning, build flags, fonts, links and ids for the platform), sets up
// audio, logging and analytics, and loads the modules in their fixed order.
void load(App& app);
// Reads the links, ids and keys for the platform from the settings file into `options`.
void applySettings(App& app);
}  // namespace k_options

}  // namespace riddle
