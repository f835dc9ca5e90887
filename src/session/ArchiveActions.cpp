/*
 * Records downloads, saved data files and opened data files in the archive through `keeper_`, and
 * turns each `ArchiveProblem` into a message in the interface language. It also reads kept
 * downloads back, either into the window's own table or into a separate `AsideTable` that yields a
 * data file, CSV or anomalies without touching the window. `last_` is the state these share:
 * `keepDownload` and `show` set it, and `keepSavedFile` takes its uid by default. Until `use`
 * hands over a keeper, every method keeps nothing and returns an empty message or nullopt.
 */
#include "ArchiveActions.h"

#include "MainControls.h"
#include "RecordTable.h"
#include "archive/ArchiveKeeper.h"
#include "archive/SqliteArchive.h"
#include "base/Clock.h"
#include "base/ConversionError.h"
#include "base/Prompt.h"
#include "base/Texts.h"
#include "records/DataFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

namespace {

// A data file is far smaller; anything larger opened as one is not copied into the archive.
constexpr qint64 kMostImportBytes = 16 * 1024 * 1024;

} // namespace

ArchiveActions::ArchiveActions(MainControls& controls, RecordTable& table, const Clock& clock)
    : controls_(controls), table_(table), clock_(clock) {}

// `WriteFailed` is the starting text, so `None` and `WriteFailed` both end with it. A non-empty
// detail is appended in parentheses after the text.
QString ArchiveActions::reason(const ArchiveProblem& problem, char language) {
    Txt id = Txt::ArchiveWriteFailed;
    switch (problem.kind) {
    case ArchiveProblem::CannotOpen:
        id = Txt::ArchiveCannotOpen;
        break;
    case ArchiveProblem::NotAnArchive:
        id = Txt::ArchiveNotAnArchive;
        break;
    case ArchiveProblem::NewerSchema:
        id = Txt::ArchiveNewerSchema;
        break;
    case ArchiveProblem::ReadOnly:
        id = Txt::ArchiveReadOnly;
        break;
    case ArchiveProblem::ReadFailed:
        id = Txt::ArchiveReadFailed;
        break;
    case ArchiveProblem::UnknownDownload:
        id = Txt::ArchiveUnknownDownload;
        break;
    case ArchiveProblem::Unreachable:
        id = Txt::ArchiveUnreachable;
        break;
    case ArchiveProblem::LoginRefused:
        id = Txt::ArchiveLoginRefused;
        break;
    case ArchiveProblem::TimedOut:
        id = Txt::ArchiveTimedOut;
        break;
    case ArchiveProblem::None:
    case ArchiveProblem::WriteFailed:
        break;
    }
    const QString text = Texts::text(id, language);
    return problem.detail.isEmpty() ? text : text + QStringLiteral(" (") + problem.detail + u')';
}

// The first placeholder gets the local archive's location and the second gets the reason. Callers
// reach this only after checking that `keeper_` is set.
QString ArchiveActions::message(Txt id, const ArchiveProblem& problem) const {
    return controls_.text(id).arg(keeper_->local().location(),
                                  reason(problem, controls_.UiLanguage));
}

QString ArchiveActions::keepDownload(const Download& download) {
    // Cleared before the keeper check, so with no archive `lastDownload()` shows `tried` false and
    // an empty uid. A later `keepSavedFile` without a uid then records nothing.
    last_ = {};
    if (!keeper_)
        return {};
    ArchivedDownload entry;
    entry.download = download;
    entry.origin = {QSysInfo::machineHostName(), controls_.UiLanguage};
    last_.tried = true;
    // The window says "Concluido" once the local file holds the download; a site's server
    // gets it after that.
    last_.problem = keeper_->keepDownload(entry, ArchiveKeeper::Push::Later);
    // On failure `id` and `uid` stay at 0 and empty, so files saved from this download are not
    // recorded.
    if (last_.problem)
        return message(Txt::ArchiveDownloadNotKept, last_.problem) +
               (recordsStayOnScreen ? u'\n' + controls_.text(Txt::ArchiveRecordsOnScreen)
                                    : QString());
    // These are read back from `entry`, which the keeper has filled in while keeping it.
    last_.id = entry.id;
    last_.uid = entry.uid;
    last_.repeated = entry.repeated;
    return {};
}

QString ArchiveActions::keepSavedFile(const QString& path, const QByteArray& bytes,
                                      const DataFile::ReportFields& fields, const QString& uid) {
    // An explicit uid wins; an empty one falls back to the last download the table was given.
    const QString download = uid.isEmpty() ? last_.uid : uid;
    // `isFile` is false for devices and pipes, so writes into those are skipped without a message.
    if (!keeper_ || download.isEmpty() || !QFileInfo(path).isFile())
        return {};
    SavedFileEntry entry = SavedFileEntry::of(path, bytes, fields, clock_.now());
    entry.downloadUid = download;
    if (const ArchiveProblem p = keeper_->keepSavedFile(entry))
        return message(Txt::ArchiveSavedFileNotKept, p);
    return {};
}

QString ArchiveActions::keepImport(const QString& path, const DataFile::Content& content) {
    if (!keeper_)
        return {};
    QFile file(path);
    // The size is checked before opening, so an oversized file is never read. Any of these
    // failures returns an empty string, so the user sees nothing.
    if (!QFileInfo(path).isFile() || file.size() > kMostImportBytes ||
        !file.open(QIODevice::ReadOnly))
        return {};
    ImportEntry entry = ImportEntry::of(path, file.readAll(), content, clock_.now());
    if (const ArchiveProblem p = keeper_->keepImport(entry))
        return message(Txt::ArchiveImportNotKept, p);
    return {};
}

std::optional<ArchivedDownload> ArchiveActions::read(qint64 id) {
    if (!keeper_)
        return std::nullopt;
    ArchivedDownload entry;
    bool found = false;
    ArchiveProblem p = keeper_->reading().download(id, &entry, &found);
    // A read that worked but found no row becomes `UnknownDownload`, with the id as its detail.
    if (!p && !found)
        p = {ArchiveProblem::UnknownDownload, QString::number(id)};
    if (p) {
        controls_.say(controls_.text(Txt::ArchiveReadFailed) + QStringLiteral(": ") +
                      reason(p, controls_.UiLanguage));
        return std::nullopt;
    }
    return entry;
}

// Clears first and sets `loggerInfo` before `showTypeAndUnit` and `AppendRecords`, which work from
// it. `fill` is reset so that `rowsWritten` counts only this download's rows. `Label18` reads
// stored/configured, for example "120/500".
void ArchiveActions::fillTable(RecordTable& table, MainViewState& view, const Download& d) {
    table.ClearRecordSet();
    table.loggerInfo = d.info;
    table.showTypeAndUnit();
    view.Label17 = QString::number(d.info.recordsPerMeasurement);
    view.Label18 =
        QStringLiteral("%1/%2").arg(d.info.storedMeasurements).arg(d.info.configuredMeasurements);
    view.Label19 = QString::number(d.info.equipmentNumber);
    table.fill = {};
    table.AppendRecords(d);
    view.Edit1.text = issueDate(d);
}

QString ArchiveActions::issueDate(const Download& download) {
    return download.finishedLocal.date().toString(QStringLiteral("dd/MM/yyyy"));
}

bool ArchiveActions::showDownload(qint64 id) {
    const std::optional<ArchivedDownload> entry = read(id);
    // `show` runs only when `read` returned an entry; otherwise `read` has already said why.
    return entry && show(*entry);
}

bool ArchiveActions::show(const ArchivedDownload& entry) {
    // When the user keeps unsaved records, nothing changes, `last_` included.
    if (!table_.mayClearRecords())
        return false;
    // As a data file is read into the window, with nothing to save.
    last_ = {true, entry.id, entry.uid, entry.repeated, {}};
    MainViewState& view = controls_.view;
    fillTable(table_, view, entry.download);
    // The report fields of the last file saved from it.
    if (!entry.savedFiles.isEmpty()) {
        const DataFile::ReportFields& f = entry.savedFiles.last().fields;
        view.Edit3.text = f.title;
        view.Edit4.text = f.objective;
        view.Edit5.text = f.responsible;
    }
    // The three report fields become read-only even when no saved file supplied their text.
    for (EditState* e : {&view.Edit3, &view.Edit4, &view.Edit5})
        e->readOnly = true;
    view.Grafico1.enabled = true;
    view.Imprimir1.enabled = true;
    view.Salvarcomo1.enabled = false;
    table_.unsavedRecords = false;
    controls_.changed();
    return true;
}

namespace {

// Drops every message and answers no to every question, so an aside table never waits on the user.
class SilentPrompt : public Prompt {
public:
    void message(const QString&) override {}
    bool askYesNo(const QString&, const QString&, bool) override { return false; }
};

// A record table of its own in the window's language and regional settings, filled with a
// kept download.
struct AsideTable {
    // Members are built in declaration order, so `controls` exists before `table` is given it. The
    // language is set before filling, so that texts match the window.
    AsideTable(char language, const Clock& clock, const Regional& regional, const Download& d)
        : table(controls, clock, regional) {
        controls.UiLanguage = language;
        ArchiveActions::fillTable(table, controls.view, d);
    }
    SilentPrompt prompt;
    MainControls controls{prompt};
    RecordTable table;
};

} // namespace

QByteArray ArchiveActions::dataFileOf(const ArchivedDownload& entry,
                                      const DataFile::ReportFields& fields) {
    // `loggerInfo` and `rowsWritten` come from the aside table that `fillTable` filled.
    AsideTable aside(controls_.UiLanguage, clock_, table_.regional(), entry.download);
    DataFile::ReportFields f = fields;
    // The date in `fields` is always replaced by the download's issue date.
    f.date = issueDate(entry.download);
    return DataFile::write(f, aside.table.loggerInfo, aside.table.records(),
                           aside.table.fill.rowsWritten);
}

RecordAnomalies ArchiveActions::anomaliesOf(const ArchivedDownload& entry) const {
    // Only `ConversionError` is caught here; `dataFileOf` and `csvOf` let it reach their callers.
    try {
        AsideTable aside(controls_.UiLanguage, clock_, table_.regional(), entry.download);
        return RecordAnomalies::of(aside.table.recordView(), entry.download.finishedLocal);
    } catch (const ConversionError&) {
        // The records cannot be shown either; opening it says why.
        return {};
    }
}

QByteArray ArchiveActions::csvOf(const ArchivedDownload& entry, CsvExport::Style style) {
    AsideTable aside(controls_.UiLanguage, clock_, table_.regional(), entry.download);
    return CsvExport::write(aside.table.records(), aside.table.recordView(), style);
}
