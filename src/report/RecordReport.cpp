/*
 * Prints the record report on portrait A4: a cover page with the cover text, then listing pages
 * that each carry the title line in bold maroon and the listing lines flowing down a left column,
 * then a right one. Every page gets a right-aligned footer with its number and the page count. The
 * constructor splits the listing into lines once. print() measures the device's line height and
 * asks layout() how many lines fit per column and how many listing pages follow, then uses that
 * both to place lines and to number pages.
 */
#include "RecordReport.h"

#include "ReportPage.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

#include <cmath>

namespace {

// Millimetres inside the margins of an A4 portrait page.
constexpr double kPageHeight = 277;
constexpr double kFooterHeight = 6;
constexpr double kHeaderHeight = 8;
constexpr double kColumnWidth = 95;
constexpr double kListingTop = kHeaderHeight;
constexpr double kListingBottom = kPageHeight - kFooterHeight;

QFont coverFont() {
    return ReportPage::arial(12, true);
}
QFont footerFont() {
    return ReportPage::arial(8);
}
QFont listingFont(bool bold) {
    QFont f = ReportPage::font(QStringLiteral("Courier New"), "Liberation Mono", 8, bold);
    f.setStyleHint(QFont::Monospace);
    return f;
}

using ReportPage::Millimetres;

} // namespace

RecordReport::RecordReport(QString file, QString file1, QString file2)
    : file_(std::move(file)), file1_(std::move(file1)) {
    lines_ = file2.split(QLatin1Char('\n'));
    if (!lines_.isEmpty() && lines_.last().isEmpty())
        lines_.removeLast(); // the line feed after the last row ends it; it is no extra line
    // Trailing line feeds are dropped so the title line draws no empty lines below it.
    while (file1_.endsWith(QLatin1Char('\n')))
        file1_.chop(1);
}

QString RecordReport::footerText(int page, int pageCount) {
    return QStringLiteral("Page %1 of %2").arg(page).arg(pageCount);
}

RecordReport::Layout RecordReport::layout(double lineHeightMm) const {
    Layout l;
    // The listing height is 277 − 6 − 8 = 263 mm, divided by the line height and floored, at least
    // 1; for example, a 3.5 mm line gives floor(75.1) = 75 lines per column.
    l.linesPerColumn = std::max(1, int(std::floor((kListingBottom - kListingTop) / lineHeightMm)));
    const int perPage = 2 * l.linesPerColumn;
    // Ceiling division of the line count by two columns' worth, at least one page, so an empty
    // listing still prints one titled page; for example, 200 lines at 150 per page give 2 pages.
    l.listingPages = std::max(1, int((lines_.size() + perPage - 1) / perPage));
    return l;
}

bool RecordReport::print(QPagedPaintDevice& device) const {
    QPainter p;
    const std::optional<Millimetres> started = ReportPage::begin(p, device, QPageLayout::Portrait);
    if (!started)
        return false;
    const Millimetres& mm = *started;

    const QFont listing = listingFont(false);
    // Measured against the device itself so the spacing matches its resolution; dividing by perMm
    // turns it into millimetres for layout().
    const double lineHeight = QFontMetricsF(listing, &device).lineSpacing();
    const Layout l = layout(lineHeight / mm.perMm);

    // The footer sits in the last 6 mm of the usable height, 1 mm in from the left and 188 mm
    // wide, right-aligned.
    auto footer = [&](int page) {
        p.setFont(footerFont());
        p.setPen(Qt::black);
        p.drawText(mm.rect(1, kPageHeight - kFooterHeight, 188, 4), Qt::AlignRight | Qt::AlignTop,
                   footerText(page, l.pageCount()));
    };

    // The cover.
    p.setFont(coverFont());
    p.setPen(Qt::black);
    p.drawText(mm.rect(30, 90, 133, 77), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, file_);
    footer(1);

    // The listing: left column, right column, next page.
    const int perPage = 2 * l.linesPerColumn;
    for (int page = 0; page < l.listingPages; ++page) {
        // Each listing page starts a fresh device page after the cover or the previous listing
        // page.
        device.newPage();
        p.setFont(listingFont(true));
        p.setPen(QColor(0x80, 0, 0)); // maroon
        p.drawText(mm.rect(0, 0, 92, kHeaderHeight), Qt::AlignLeft | Qt::AlignTop, file1_);
        p.setFont(listing);
        p.setPen(Qt::black);
        const int first = page * perPage;
        const int last = std::min<int>(int(lines_.size()), first + perPage);
        for (int i = first; i < last; ++i) {
            const int inPage = i - first;
            // The first linesPerColumn lines of a page go in the left column and the rest go in
            // the right one at 95 mm.
            const double x = inPage < l.linesPerColumn ? 0 : kColumnWidth;
            const double y = mm(kListingTop) + (inPage % l.linesPerColumn) * lineHeight;
            p.drawText(QRectF(mm(x), y, mm(kColumnWidth), lineHeight), Qt::AlignLeft | Qt::AlignTop,
                       lines_.at(i));
        }
        // Page numbers count the cover as page 1, so listing page 0 is printed as page 2.
        footer(page + 2);
    }
    return p.end();
}
