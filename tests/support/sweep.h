#pragma once

// Reachability sweep of the screen on show, as a player meets it:
// - every visible object that takes touches gets a touch at the centre of the part of it that
//   nothing above covers, and the sweep checks that this object, not another, received it; an
//   object that is not a backdrop must also own the centre of its on-screen bounds;
// - every visible text lies inside the screen and no opaque object drawn above it covers it.
// The touch begins and is then cancelled, so the screen stays as it is for the next object;
// what a control does on release is for the screens' own tests.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/runtime.h"

namespace testkit {

struct SweepOptions {
    // Objects the sweep leaves alone, with everything below them.
    std::function<bool(const engine::DisplayObject&)> skip;
    // Opaque objects that may lie over texts (a banner over the plate made to lie under it).
    std::function<bool(const engine::DisplayObject&)> ignoreCover;
    // Sampling step, in points, over an object's on-screen bounds.
    double step = 2;
};

struct SweepResult {
    std::vector<std::string> problems;
    int controls = 0;  // objects touched
    int texts = 0;     // texts checked
    ::testing::AssertionResult ok() const;
};

SweepResult sweep(engine::Runtime& rt, const SweepOptions& opt = {});

// "name < parent < ..." for messages.
std::string describe(const engine::DisplayObject& o);

}  // namespace testkit
