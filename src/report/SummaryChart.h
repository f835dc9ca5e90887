#pragma once

#include "ReportPage.h"
#include "SummaryInput.h"

#include <QList>
#include <QRectF>

class AnalysisChart;
class QPainter;

// The summary page's chart: every measurement on one time axis (on record numbers when a
// record has no time), the limit lines, and beyond them the stretch of every excursion
// shaded; the value axis names the quantity and its unit. Drawn with vector lines and text,
// so that it prints sharp at any resolution.
namespace SummaryChart {

// A stretch of time (or of record numbers) a measurement spent outside one limit: from its
// first record outside to one interval after its last, as the time outside is counted.
struct Stretch {
    int series = 0;
    bool above = false;
    double x0 = 0, x1 = 0;
};
QList<Stretch> stretches(const AnalysisChart& chart, const SummaryInput& input);

// Paints the chart into `frame` (millimetres on the page).
void paint(QPainter& p, const ReportPage::Millimetres& mm, const QRectF& frame,
           const SummaryInput& input);

} // namespace SummaryChart
