/*
 * Serves the history window from the archive that the ArchiveActions keeper opens for reading.
 * list fetches the kept downloads under a filter, and row and columns turn each summary into table
 * cells. receipt and chainState build multi-line texts in the interface language. exportDataFile
 * and exportCsv write a kept download to a path returned by a caller-supplied callback. Failures
 * are reported through controls_.say, except in chainState, which returns its failure as the state
 * text.
 */
#include "HistoryActions.h"

#include "ArchiveActions.h"
#include "DataFileActions.h"
#include "MainControls.h"
#include "archive/ArchiveKeeper.h"
#include "archive/ArchiveText.h"
#include "archive/DownloadArchive.h"
#include "report/SummaryFormat.h"

#include <QDir>

#include <algorithm>

HistoryActions::HistoryActions(MainControls& controls, ArchiveActions& archive, Regional regional)
    : controls_(controls), archive_(archive), regional_(regional) {}

QString HistoryActions::text(Txt id) const {
    return controls_.text(id);
}

// Reads the archive twice: first unfiltered, so the equipment list covers every kept download
// whatever the filter, then with the filter for the rows. A failed read is said and leaves read
// false. Without a keeper it returns at once with read false, saying nothing.
HistoryActions::Listing HistoryActions::list(const ArchiveFilter& filter) {
    Listing listing;
    ArchiveKeeper* keeper = archive_.keeper();
    if (!keeper)
        return listing;
    DownloadArchive& archive = keeper->reading();
    QList<DownloadSummary> all;
    ArchiveProblem p = archive.list({}, &all);
    if (!p)
        p = archive.list(filter, &listing.downloads);
    if (p) {
        controls_.say(text(Txt::ArchiveReadFailed) + QStringLiteral(" (") + archive.location() +
                      QStringLiteral("): ") + ArchiveActions::reason(p, controls_.UiLanguage));
        return listing;
    }
    // Duplicates are skipped and the result sorted ascending, so equipment 7, 3, 7 gives 3, 7.
    for (const DownloadSummary& d : all)
        if (!listing.equipment.contains(d.equipment))
            listing.equipment.append(d.equipment);
    std::sort(listing.equipment.begin(), listing.equipment.end());
    listing.read = true;
    return listing;
}

QStringList HistoryActions::columns() const {
    return text(Txt::HistoryColumns).split(u'|');
}

QStringList HistoryActions::row(const DownloadSummary& d) const {
    const QString when = SummaryFormat::dateTime(d.finishedLocal, controls_.UiLanguage, regional_) +
                         QStringLiteral(" (UTC") +
                         ArchiveText::utcOffset(d.finishedLocal.offsetFromUtc()) + u')';
    // A complete download shows only its received count; otherwise received over announced, e.g.
    // 120 of 200 announced gives "120 / 200".
    const QString records =
        d.complete ? Texts::count(d.received)
                   : Texts::count(d.received) + QStringLiteral(" / ") + Texts::count(d.announced);
    QStringList files;
    for (const QString& f : d.savedFiles)
        files << QDir::toNativeSeparators(f);
    // Six cells, in the order of the names that columns splits from the HistoryColumns text at
    // '|'. The new-records cell is received minus repeated, e.g. 200 received with 50 repeated
    // gives 150.
    return {QString::number(d.id),
            QString::number(d.equipment),
            when,
            records,
            Texts::count(d.received - d.repeated),
            files.join(QStringLiteral("; "))};
}

QString HistoryActions::receipt(const ArchivedDownload& e) const {
    const Download& d = e.download;
    const DownloadReceipt& r = d.receipt;
    QStringList lines;
    lines << text(Txt::ReceiptHeader)
                 .arg(QString::number(e.id), QString::number(d.info.equipmentNumber), d.address);
    lines << text(Txt::ReceiptFinished)
                 .arg(SummaryFormat::date(d.finishedLocal.date(), controls_.UiLanguage, regional_),
                      SummaryFormat::time(d.finishedLocal.time(), regional_),
                      ArchiveText::utcOffset(d.utcOffsetSeconds), e.origin.host);
    lines << text(Txt::ReceiptCounts)
                 .arg(Texts::count(r.announced), Texts::count(r.expected),
                      Texts::count(r.received));
    // The beyond-one-reply line appears only when that count is positive.
    if (r.beyondOneReply() > 0)
        lines << text(Txt::ReceiptBeyond).arg(Texts::count(r.beyondOneReply()));
    lines << text(r.complete() ? Txt::ReceiptComplete : Txt::ReceiptStopped);
    lines << SummaryFormat::anomalies(archive_.anomaliesOf(e), controls_.UiLanguage, regional_);
    // With repeats, the line names the download this one overlaps and the count of new records;
    // otherwise every received record counts as new.
    lines << (e.repeated > 0 ? text(Txt::ReceiptRepeats)
                                   .arg(Texts::count(e.repeated), QString::number(e.overlapsId),
                                        Texts::count(e.newRecords()))
                             : text(Txt::ReceiptAllNew).arg(Texts::count(r.received)));
    if (e.savedFiles.isEmpty())
        lines << text(Txt::ReceiptNotSaved);
    for (const SavedFileEntry& f : e.savedFiles)
        lines << text(Txt::ReceiptSavedAs).arg(QDir::toNativeSeparators(f.path));
    lines << text(Txt::ReceiptHash).arg(QString::fromLatin1(e.contentHash));
    return lines.join(u'\n');
}

// Returns an empty string when there is no keeper. A firstBadId of 0 means the whole chain
// verified.
QString HistoryActions::chainState() {
    ArchiveKeeper* keeper = archive_.keeper();
    if (!keeper)
        return {};
    DownloadArchive& archive = keeper->reading();
    VerifyReport report;
    if (const ArchiveProblem p = archive.verify(&report))
        return text(Txt::ArchiveReadFailed) + QStringLiteral(": ") +
               ArchiveActions::reason(p, controls_.UiLanguage);
    QStringList lines;
    lines << (report.firstBadId == 0
                  ? text(Txt::HistoryChainIntact).arg(Texts::count(report.downloads))
                  : text(Txt::HistoryChainBroken)
                        .arg(QString::number(report.firstBadId), report.firstBadReason));
    for (const VerifyReport::FileFinding& f : report.changedFiles)
        lines << text(Txt::HistoryFileChanged).arg(QDir::toNativeSeparators(f.path));
    if (report.firstBadImport != 0)
        lines << text(Txt::HistoryImportChanged).arg(report.firstBadImport);
    return lines.join(u'\n');
}

// Takes the fields of the most recently saved file, which is the last entry of savedFiles; returns
// default fields when nothing was saved.
DataFile::ReportFields HistoryActions::lastFields(const ArchivedDownload& entry) {
    if (entry.savedFiles.isEmpty())
        return {};
    return entry.savedFiles.last().fields;
}

// The fields are checked before the file is chosen, so refused fields never open the chooser. A
// null chooseFile counts as a cancelled choice. Once the file is written, the fields recorded with
// it take the download's issue date in place of the given one. A failure to record the file is
// said, yet the export still returns true because the file exists.
bool HistoryActions::exportDataFile(const ArchivedDownload& entry,
                                    const DataFile::ReportFields& fields,
                                    const std::function<QString()>& chooseFile) {
    if (const QString problem = DataFileActions::fieldsProblem(fields, controls_.UiLanguage);
        !problem.isEmpty()) {
        controls_.say(problem);
        return false;
    }
    const QByteArray bytes = archive_.dataFileOf(entry, fields);
    const QString path = chooseFile ? chooseFile() : QString();
    if (path.isEmpty())
        return false;
    if (const QString problem = DataFileActions::writeProblem(path, bytes, controls_.UiLanguage);
        !problem.isEmpty()) {
        controls_.say(problem);
        return false;
    }
    DataFile::ReportFields kept = fields;
    kept.date = ArchiveActions::issueDate(entry.download);
    if (const QString m = archive_.keepSavedFile(path, bytes, kept, entry.uid); !m.isEmpty())
        controls_.say(m);
    return true;
}

// Decimals use the regional separator. Unlike the data file export, the written CSV is not
// recorded in the archive.
bool HistoryActions::exportCsv(const ArchivedDownload& entry,
                               const std::function<QString()>& chooseFile) {
    const QByteArray csv =
        archive_.csvOf(entry, CsvExport::Style::regional(regional_.decimalSeparator));
    const QString path = chooseFile ? chooseFile() : QString();
    if (path.isEmpty())
        return false;
    if (const QString problem = DataFileActions::writeProblem(path, csv, controls_.UiLanguage);
        !problem.isEmpty()) {
        controls_.say(problem);
        return false;
    }
    return true;
}
