/*
 * Evaluates easing curves as plain functions without state, and finds one by its name. The "in"
 * curves start slowly, the "out" curves end slowly, and the "inOut" curves join two halves at t =
 * 0.5. Curves with an exponential term return exact values at the ends where the formula alone
 * would miss them slightly.
 */
#include "engine/anim/easing.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace engine::easing {

namespace {
constexpr double kPi = std::numbers::pi;
// Sets how far the back curves overshoot: inBack dips to about -0.1 near t = 0.42.
constexpr double kBack = 1.70158;
}  // namespace

double linear(double t) {
    return t;
}
double inQuad(double t) {
    return t * t;
}
double outQuad(double t) {
    return t * (2 - t);
}
double inOutQuad(double t) {
    return t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t;
}
double inCubic(double t) {
    return t * t * t;
}
double outCubic(double t) {
    const double u = t - 1;
    return u * u * u + 1;
}
double inOutCubic(double t) {
    return t < 0.5 ? 4 * t * t * t : 1 + 4 * (t - 1) * (t - 1) * (t - 1);
}
double inExpo(double t) {
    // Without the test the curve would start at 2^-10, about 0.001, instead of 0.
    return t <= 0 ? 0 : std::pow(2, 10 * (t - 1));
}
double outExpo(double t) {
    return t >= 1 ? 1 : 1 - std::pow(2, -10 * t);
}
double inOutExpo(double t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2;
}
double inBack(double t) {
    return t * t * ((kBack + 1) * t - kBack);
}
double outBack(double t) {
    const double u = t - 1;
    return u * u * ((kBack + 1) * u + kBack) + 1;
}
double inOutBack(double t) {
    // Each half covers only half the range, which would halve the overshoot; the larger factor
    // keeps it at about 0.1.
    const double s = kBack * 1.525;
    if (t < 0.5) return (2 * t) * (2 * t) * ((s + 1) * 2 * t - s) / 2;
    const double u = 2 * t - 2;
    return (u * u * ((s + 1) * u + s) + 2) / 2;
}
double outElastic(double t) {
    if (t <= 0) return 0;
    // The sine term has not died out at t = 1, where the formula gives about 1.0005, so the end is
    // pinned.
    if (t >= 1) return 1;
    return std::pow(2, -10 * t) * std::sin((t * 10 - 0.75) * (2 * kPi / 3)) + 1;
}
double inElastic(double t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return -std::pow(2, 10 * t - 10) * std::sin((t * 10 - 10.75) * (2 * kPi / 3));
}
double outBounce(double t) {
    // n is d squared, so the first parabola reaches exactly 1 at t = 1/d. Each later branch shifts
    // t to the middle of its bounce and adds that bounce's lowest value: t = 0.5 becomes about
    // -0.045 and gives 0.015625 + 0.75 = 0.765625.
    const double n = 7.5625, d = 2.75;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5 / d;
        return n * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return n * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}
double inBounce(double t) {
    return 1 - outBounce(1 - t);
}
double inSine(double t) {
    return 1 - std::cos(t * kPi / 2);
}
double outSine(double t) {
    return std::sin(t * kPi / 2);
}
double inOutSine(double t) {
    return -(std::cos(kPi * t) - 1) / 2;
}

// The match is exact, including case. A null name also gives linear, so the result can be called
// without a test.
Easing byName(const char* name) {
    struct Entry {
        const char* name;
        Easing fn;
    };
    static constexpr Entry table[] = {
        {"linear", linear},         {"inQuad", inQuad},         {"outQuad", outQuad},
        {"inOutQuad", inOutQuad},   {"inCubic", inCubic},       {"outCubic", outCubic},
        {"inOutCubic", inOutCubic}, {"inExpo", inExpo},         {"outExpo", outExpo},
        {"inOutExpo", inOutExpo},   {"inBack", inBack},         {"outBack", outBack},
        {"inOutBack", inOutBack},   {"outElastic", outElastic}, {"inElastic", inElastic},
        {"outBounce", outBounce},   {"inBounce", inBounce},     {"inSine", inSine},
        {"outSine", outSine},       {"inOutSine", inOutSine},
    };
    if (name)
        for (const auto& e : table)
            if (std::strcmp(e.name, name) == 0) return e.fn;
    return linear;
}

}  // namespace engine::easing
