/*
 * Formats archive times for scripts: the wall-clock text without a zone, the offset as signed
 * hours and minutes, the two joined, and one download's list line.
 */
#include "ArchiveText.h"

namespace ArchiveText {

QString localTime(const QDateTime& t) {
    return t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

QString utcOffset(int seconds) {
    // The sign is taken off before dividing, so the magnitude is split cleanly: -10800 gives 180
    // minutes, written -03:00, and 5400 gives +01:30.
    const int minutes = std::abs(seconds) / 60;
    return QStringLiteral("%1%2:%3")
        .arg(QChar(seconds < 0 ? u'-' : u'+'))
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString isoTime(const QDateTime& t) {
    return localTime(t) + utcOffset(t.offsetFromUtc());
}

QStringList listFields(const DownloadSummary& d) {
    return QStringList{QString::number(d.id), QString::number(d.equipment),
                       localTime(d.finishedLocal), utcOffset(d.finishedLocal.offsetFromUtc()),
                       QString::number(d.received)} +
           d.savedFiles;
}

} // namespace ArchiveText
