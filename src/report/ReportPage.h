#pragma once

#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>

// What the reports share to lay out a page in millimetres on a paged device of any resolution
// (printer, PDF writer, preview).
namespace ReportPage {

// Millimetres to the device's units.
struct Millimetres {
    double perMm;
    double operator()(double mm) const { return mm * perMm; }
    QRectF rect(double x, double y, double w, double h) const {
        return {(*this)(x), (*this)(y), (*this)(w), (*this)(h)};
    }
};

// A font of `family` in points, falling back to a metric-compatible family that every
// machine of ours has (Liberation for Arial and Courier New).
inline QFont font(const QString& family, const char* fallback, double points, bool bold) {
    QFont f;
    f.setFamilies({family, QString::fromLatin1(fallback)});
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

inline QFont arial(double points, bool bold = false) {
    return font(QStringLiteral("Arial"), "Liberation Sans", points, bold);
}

} // namespace ReportPage
