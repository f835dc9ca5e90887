#pragma once

#include <QFont>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>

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

// Sets the device to an A4 page in `orientation` with 10 mm margins and starts painting on
// it; nullopt when the device cannot be painted on.
inline std::optional<Millimetres> begin(QPainter& p, QPagedPaintDevice& device,
                                        QPageLayout::Orientation orientation) {
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), orientation,
                                     QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    if (!p.begin(&device))
        return std::nullopt;
    return Millimetres{device.logicalDpiY() / 25.4};
}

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
