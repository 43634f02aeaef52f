/*
 * Animates glowing sparks with chains of tweens, each completion callback starting the next step.
 * In a cloud, blink() fades a spark in and out, moves it and calls itself for as long as the spark
 * exists. In a swipe, an invisible leader crosses the width while fly() launches sparks from
 * wherever it is at that moment, until isDone stops new flights. The callbacks hold only weak
 * references, so removing a group ends its chains.
 */
#include "game/main_sparkles.h"

#include <cmath>
#include <random>

#include "engine/runtime.h"
#include "framework/app.h"

namespace riddle {

using engine::ObjectPtr;
using engine::Tween;
using engine::WeakObject;

namespace {

// A whole number drawn evenly from 1 to max (at least 1).
int random1(App& app, double max) {
    // The distribution needs an upper bound of at least 1, so a max of 0.5 or below 0 always
    // yields 1.
    const int hi = std::max(1, static_cast<int>(std::floor(max)));
    std::uniform_int_distribution<int> pick(1, hi);
    return pick(app.random);
}

double randomScale(App& app) {
    // Steps of 0.1 from 0.9 down to 0.5.
    return 1.0 - random1(app, 5) / 10.0;
}

ObjectPtr makeSpark(App& app, engine::Group* parent, double size) {
    if (auto img = app.runtime.newImage(parent, "images/spark_glow.png", size, size)) return img;
    auto dot = engine::newCircle(parent, 0, 0, size / 2);
    dot->name = "images/spark_glow.png";
    dot->fill = engine::Color::rgb(255, 245, 190);
    return dot;
}

void placeInBox(App& app, engine::DisplayObject& s, double w, double h) {
    // For a width of 200 this gives -99 to 100, roughly centred on the group's origin.
    s.x = random1(app, w) - w / 2;
    s.y = random1(app, h) - h / 2;
    s.xScale = s.yScale = randomScale(app);
}

// One blink of a cloud spark; it starts the next one from a new place while it exists.
void blink(App& app, WeakObject weak, double delay, double duration, double w, double h) {
    auto s = weak.lock();
    if (!s || !s->exists()) return;
    // The same delay comes before each blink, so with delay 400 and duration 500 a spark repeats
    // every 1400 ms.
    Tween in;
    in.alpha = 1;
    in.delay = delay;
    in.time = duration;
    in.onComplete = [&app, weak, delay, duration, w, h] {
        auto lit = weak.lock();
        if (!lit || !lit->exists()) return;
        Tween out;
        out.alpha = 0;
        out.time = duration;
        out.onComplete = [&app, weak, delay, duration, w, h] {
            auto spark = weak.lock();
            if (!spark || !spark->exists()) return;
            placeInBox(app, *spark, w, h);
            blink(app, weak, delay, duration, w, h);
        };
        app.time.to(lit, out);
    };
    app.time.to(s, in);
}

// One flight of a swipe spark from the leader's position at this moment.
void fly(App& app, std::weak_ptr<SparkleSwipe> group, WeakObject weak, double duration) {
    auto g = group.lock();
    auto s = weak.lock();
    // Once the leader has arrived no new flight starts; a spark already in the air finishes its
    // own.
    if (!g || !s || !s->exists() || g->isDone) return;
    s->x = g->leader->x;
    s->y = g->leader->y;
    s->xScale = s->yScale = randomScale(app);
    s->alpha = 0;
    const double h = g->opt.h;
    Tween in;
    in.alpha = 1;
    in.x = s->x + g->opt.sparklew;
    // For a height of 40 the target lies between 19 above and 20 below the leader.
    in.y = s->y + random1(app, h) - h / 2;
    in.time = duration;
    in.onComplete = [&app, group, weak, duration] {
        auto lit = weak.lock();
        if (!lit || !lit->exists()) return;
        Tween out;
        out.alpha = 0;
        out.time = duration;
        out.onComplete = [&app, group, weak, duration] { fly(app, group, weak, duration); };
        app.time.to(lit, out);
    };
    app.time.to(s, in);
}

}  // namespace

std::shared_ptr<SparkleGroup> createSparkleGroup(App& app, const SparkleGroupOptions& opt) {
    auto g = std::make_shared<SparkleGroup>();
    g->name = "sparkleGroup";
    g->opt = opt;
    for (int i = 0; i < opt.amount; ++i) {
        Spark sp;
        sp.obj = makeSpark(app, g.get(), 20);
        sp.obj->alpha = 0;
        // With the default time of 300, delay and duration each fall between 301 and 600 ms, which
        // keeps the sparks out of step.
        sp.delay = opt.time + random1(app, opt.time);
        sp.duration = opt.time + random1(app, opt.time);
        placeInBox(app, *sp.obj, opt.w, opt.h);
        sp.scale = sp.obj->xScale;
        blink(app, sp.obj, sp.delay, sp.duration, opt.w, opt.h);
        g->sparks.push_back(std::move(sp));
    }
    return g;
}

std::shared_ptr<SparkleSwipe> createSparkleSwipe(App& app, const SparkleSwipeOptions& opt) {
    auto g = std::make_shared<SparkleSwipe>();
    g->name = "sparkleSwipe";
    g->opt = opt;

    g->leader = makeSpark(app, g.get(), 40);
    g->leader->isVisible = false;
    g->leader->x = -opt.w / 2;
    std::weak_ptr<SparkleSwipe> weakGroup = g;
    Tween lead;
    lead.x = opt.w / 2;
    lead.time = opt.anitime;
    lead.onComplete = [weakGroup] {
        if (auto swipe = weakGroup.lock()) swipe->isDone = true;
    };
    app.time.to(g->leader, lead);

    // Starts one sweep after the leader arrives. With the defaults the last flights, at most 2 x
    // 200 ms long, end by about 1200 ms, before the fade at 1600.
    Tween fade;
    fade.alpha = 0;
    fade.delay = 2 * opt.anitime;
    fade.time = 400;
    fade.onComplete = [weakGroup] {
        if (auto swipe = weakGroup.lock()) swipe->removeSelf();
    };
    app.time.to(g, fade);

    for (int i = 0; i < opt.amount; ++i) {
        Spark sp;
        sp.obj = makeSpark(app, g.get(), 40);
        sp.obj->alpha = 0;
        sp.duration = opt.time + random1(app, opt.time);
        g->sparks.push_back(sp);
        fly(app, weakGroup, sp.obj, sp.duration);
        // Read after fly(), which picks the first random scale; sp was copied into the list before
        // that.
        g->sparks.back().scale = sp.obj->xScale;
    }
    return g;
}

}  // namespace riddle
