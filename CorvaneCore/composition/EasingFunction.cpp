/*
 * Maps a progress to an eased value with one closed formula per curve, and blends two rectangles
 * edge by edge with that value. Nothing is stored between calls, so the result depends on the
 * arguments alone.
 */
#include "CorvaneCore/composition/EasingFunction.h"

#include <cmath>

namespace corvane {
namespace {

constexpr double halfPi = 1.5707963267948966;
constexpr double pi = 3.141592653589793;

double cube(double x) { return x * x * x; }
double fifth(double x) { return x * x * x * x * x; }

} // namespace

double easingValue(EasingFunction curve, double t)
{
    switch (curve) {
    case EasingFunction::none:
    case EasingFunction::linear: return t;
    case EasingFunction::easeInSine: return 1 - std::cos(t * halfPi);
    case EasingFunction::easeOutSine: return std::sin(t * halfPi);
    case EasingFunction::easeInOutSine: return -(std::cos(pi * t) - 1) / 2;
    case EasingFunction::easeInCubic: return cube(t);
    case EasingFunction::easeOutCubic: return 1 - cube(1 - t);
    // Both halves meet at 0.5; at 0.75 the second gives 1 - 0.5³ / 2 = 0.9375.
    case EasingFunction::easeInOutCubic: return t < 0.5 ? 4 * cube(t) : 1 - cube(2 - 2 * t) / 2;
    case EasingFunction::easeInQuint: return fifth(t);
    case EasingFunction::easeOutQuint: return 1 - fifth(1 - t);
    case EasingFunction::easeInOutQuint: return t < 0.5 ? 16 * fifth(t) : 1 - fifth(2 - 2 * t) / 2;
    // Past 1 the root's argument is negative and the result is NaN, so progress must stay within 0
    // to 1 here.
    case EasingFunction::easeInCirc: return 1 - std::sqrt(1 - t * t);
    case EasingFunction::easeOutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
    case EasingFunction::easeInOutCirc:
        return t < 0.5 ? (1 - std::sqrt(1 - (2 * t) * (2 * t))) / 2
                       : (std::sqrt(1 - (2 - 2 * t) * (2 - 2 * t)) + 1) / 2;
    // The power alone would give 1/1024 at 0, so the exact start is a case of its own.
    case EasingFunction::easeInExpo: return t == 0 ? 0 : std::exp2(10 * t - 10);
    case EasingFunction::easeOutExpo: return t == 1 ? 1 : 1 - std::exp2(-10 * t);
    case EasingFunction::easeInOutExpo:
        if (t == 0) return 0;
        if (t == 1) return 1;
        return t < 0.5 ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(10 - 20 * t)) / 2;
    }
    // Reached only by a value outside the named cases, which is treated as linear.
    return t;
}

wren::Rect interpolate(EasingFunction curve, const wren::Rect& from, const wren::Rect& to, double progress)
{
    const double eased = easingValue(curve, progress);
    // All four edges share one eased value: easeInCubic at 0.5 gives 0.125, taking an edge from 0
    // towards 100 to 12.5.
    const auto between = [eased](double a, double b) { return a + (b - a) * eased; };
    const double minX = between(from.minX(), to.minX());
    const double minY = between(from.minY(), to.minY());
    const double maxX = between(from.maxX(), to.maxX());
    const double maxY = between(from.maxY(), to.maxY());
    return {minX, minY, maxX - minX - 1, maxY - minY - 1};
}

} // namespace corvane
