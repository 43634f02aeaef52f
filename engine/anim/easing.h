#pragma once

namespace engine {

// An easing curve maps progress 0..1 to eased progress (0 -> 0, 1 -> 1; some overshoot between).
using Easing = double (*)(double);

namespace easing {
double linear(double t);
double inQuad(double t);
double outQuad(double t);
double inOutQuad(double t);
double inCubic(double t);
double outCubic(double t);
double inOutCubic(double t);
double inExpo(double t);
double outExpo(double t);
double inOutExpo(double t);
double inBack(double t);
double outBack(double t);
double inOutBack(double t);
double outElastic(double t);
double inElastic(double t);
double outBounce(double t);
double inBounce(double t);
double inSine(double t);
double outSine(double t);
double inOutSine(double t);
// Looks a curve up by its usual name ("outQuad", "outElastic", ...); linear when unknown.
Easing byName(const char* name);
}  // namespace easing

}  // namespace engine
