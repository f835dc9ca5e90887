/*
 * Rounds a tick spacing up from span/ticks: to 1, 2, 5 or 10 times a power of ten, or to a fixed
 * ladder of clock steps in seconds; decimals gives the label places for a step.
 */
#include "AxisSteps.h"

#include <algorithm>
#include <cmath>

namespace AxisSteps {

// Example: span 730 over 8 ticks gives raw 91.25 and power 10; 10, 20 and 50 fall short, so the
// step is 100.
double niceStep(double span, int ticks) {
    const double raw = span / ticks;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 5.0})
        if (m * power >= raw)
            return m * power;
    return 10 * power;
}

double timeStep(double span, int ticks) {
    static constexpr double kSteps[] = {1,     2,     5,     10,    15,     30,     60,
                                        120,   300,   600,   900,   1800,   3600,   7200,
                                        10800, 21600, 43200, 86400, 172800, 604800, 2592000};
    const double raw = span / ticks;
    for (const double s : kSteps)
        if (s >= raw)
            return s;
    return niceStep(span, ticks);
}

int decimals(double step) {
    return step >= 1 ? 0 : std::min(6, int(std::ceil(-std::log10(step) - 1e-9)));
}

} // namespace AxisSteps
