#pragma once

// Steps between the ticks of a chart's axes, on round values a reader expects.
namespace AxisSteps {

// A step of 1, 2 or 5 times a power of ten that gives about `ticks` intervals over `span`.
double niceStep(double span, int ticks);

// The same on a time axis, in seconds: steps a clock reader expects (1, 2, 5, 10, 15 and 30
// seconds, minutes alike, hours up to 12, a day, two, a week, thirty days).
double timeStep(double span, int ticks);

// Decimal places that tell the ticks of a value step apart (0 for a step of 1 or more, at
// most 6).
int decimals(double step);

} // namespace AxisSteps
