#pragma once

// Decorative glowing sparks: a cloud that blinks at random places inside a box for as long as
// it exists, and a short swipe that streams sparks from left to right and removes itself.
// Both groups are centred on their own origin; the caller inserts and places them.

#include <memory>
#include <optional>
#include <vector>

#include "engine/display/display_object.h"

namespace riddle {

class App;

struct SparkleGroupOptions {
    double w = 200;
    double h = 20;
    int amount = 20;
    double time = 300;  // ms
};

struct SparkleSwipeOptions {
    double w = 200;
    double h = 40;
    int amount = 50;
    double time = 100;      // ms, one spark's flight
    double anitime = 800;   // ms, the sweep
    double sparklew = 200;  // how far each spark flies to the right
};

struct Spark {
    engine::ObjectPtr obj;
    double delay = 0;
    double duration = 0;
    double scale = 1;
};

struct SparkleGroup : engine::Group {
    SparkleGroupOptions opt;
    std::vector<Spark> sparks;
};

struct SparkleSwipe : engine::Group {
    SparkleSwipeOptions opt;
    std::vector<Spark> sparks;
    engine::ObjectPtr leader;
    bool isDone = false;
};

std::shared_ptr<SparkleGroup> createSparkleGroup(App& app, const SparkleGroupOptions& opt = {});
// Gone 2 x anitime + 400 ms after creation.
std::shared_ptr<SparkleSwipe> createSparkleSwipe(App& app, const SparkleSwipeOptions& opt = {});

}  // namespace riddle
