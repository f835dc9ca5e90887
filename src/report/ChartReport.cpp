/*
 * Prints one chart picture on a landscape A4 page. ReportPage::begin sets the page and starts the
 * painter; the picture is scaled into a fixed millimetre frame, and a null picture leaves an empty
 * grey-outlined frame instead. Returns false when painting cannot start, else what ending the
 * painter reports.
 */
#include "ChartReport.h"

#include "ReportPage.h"

#include <QImage>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

namespace ChartReport {

bool print(QPagedPaintDevice& device, const QImage& picture) {
    QPainter p;
    const std::optional<ReportPage::Millimetres> mm =
        ReportPage::begin(p, device, QPageLayout::Landscape);
    if (!mm)
        return false;
    const QRectF frame = mm->rect(19, 14, 229, 145);
    p.fillRect(frame, Qt::white); // the frame is not transparent
    if (picture.isNull()) {
        p.setPen(Qt::gray);
        p.drawRect(frame);
    } else {
        // The picture keeps its proportions, centred in the frame.
        QSizeF size = picture.size();
        // Scales to the largest size that fits the frame without changing the width-to-height
        // ratio.
        size.scale(frame.size(), Qt::KeepAspectRatio);
        QRectF target(QPointF(), size);
        target.moveCenter(frame.center());
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p.drawImage(target, picture);
    }
    return p.end();
}

} // namespace ChartReport
