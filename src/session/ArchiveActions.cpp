#include "ArchiveActions.h"

#include "MainControls.h"
#include "RecordTable.h"
#include "archive/ArchiveKeeper.h"
#include "archive/SqliteArchive.h"
#include "base/Clock.h"
#include "base/Texts.h"

#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

namespace {

// A data file is far smaller; anything larger opened as one is not copied into the archive.
constexpr qint64 kMostImportBytes = 16 * 1024 * 1024;

} // namespace

ArchiveActions::ArchiveActions(MainControls& controls, RecordTable& table, const Clock& clock)
    : controls_(controls), table_(table), clock_(clock) {}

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

QString ArchiveActions::message(Txt id, const ArchiveProblem& problem) const {
    return controls_.text(id).arg(keeper_->local().location(),
                                  reason(problem, controls_.UiLanguage));
}

QString ArchiveActions::keepDownload(const Download& download) {
    last_ = {};
    if (!keeper_)
        return {};
    ArchivedDownload entry;
    entry.download = download;
    entry.origin = {QSysInfo::machineHostName(), controls_.UiLanguage};
    last_.tried = true;
    last_.problem = keeper_->keepDownload(entry);
    if (last_.problem)
        return message(Txt::ArchiveDownloadNotKept, last_.problem) +
               (recordsStayOnScreen ? u'\n' + controls_.text(Txt::ArchiveRecordsOnScreen)
                                    : QString());
    last_.id = entry.id;
    last_.uid = entry.uid;
    last_.repeated = entry.repeated;
    return {};
}

QString ArchiveActions::keepSavedFile(const QString& path, const QByteArray& bytes,
                                      const DataFile::ReportFields& fields) {
    if (!keeper_ || last_.uid.isEmpty() || !QFileInfo(path).isFile())
        return {};
    SavedFileEntry entry = SavedFileEntry::of(path, bytes, fields, clock_.now());
    entry.downloadUid = last_.uid;
    if (const ArchiveProblem p = keeper_->keepSavedFile(entry))
        return message(Txt::ArchiveSavedFileNotKept, p);
    return {};
}

QString ArchiveActions::keepImport(const QString& path, const DataFile::Content& content) {
    if (!keeper_)
        return {};
    QFile file(path);
    if (!QFileInfo(path).isFile() || file.size() > kMostImportBytes ||
        !file.open(QIODevice::ReadOnly))
        return {};
    ImportEntry entry = ImportEntry::of(path, file.readAll(), content, clock_.now());
    if (const ArchiveProblem p = keeper_->keepImport(entry))
        return message(Txt::ArchiveImportNotKept, p);
    return {};
}

bool ArchiveActions::showDownload(qint64 id) {
    if (!keeper_)
        return false;
    ArchivedDownload entry;
    bool found = false;
    ArchiveProblem p = keeper_->reading().download(id, &entry, &found);
    if (!p && !found)
        p = {ArchiveProblem::UnknownDownload, QString::number(id)};
    if (p) {
        controls_.say(controls_.text(Txt::ArchiveReadFailed) + QStringLiteral(": ") +
                      reason(p, controls_.UiLanguage));
        return false;
    }
    if (!table_.mayClearRecords())
        return false;

    // As a data file is read into the window: the logger's description, its panel, then
    // the rows, written by the same rules as at the download's end.
    table_.ClearRecordSet();
    const Download& d = entry.download;
    table_.loggerInfo = d.info;
    table_.showTypeAndUnit();
    MainViewState& view = controls_.view;
    view.Label17 = QString::number(d.info.recordsPerMeasurement);
    view.Label18 =
        QStringLiteral("%1/%2").arg(d.info.storedMeasurements).arg(d.info.configuredMeasurements);
    view.Label19 = QString::number(d.info.equipmentNumber);
    table_.fill = {};
    last_ = {true, entry.id, entry.uid, entry.repeated, {}};
    table_.AppendRecords(d);

    // The issue date is the day it was downloaded; the report fields those of the last file
    // saved from it.
    view.Edit1.text = d.finishedLocal.date().toString(QStringLiteral("dd/MM/yyyy"));
    if (!entry.savedFiles.isEmpty()) {
        const DataFile::ReportFields& f = entry.savedFiles.last().fields;
        view.Edit3.text = f.title;
        view.Edit4.text = f.objective;
        view.Edit5.text = f.responsible;
    }
    for (EditState* e : {&view.Edit3, &view.Edit4, &view.Edit5})
        e->readOnly = true;
    view.Grafico1.enabled = true;
    view.Imprimir1.enabled = true;
    view.Salvarcomo1.enabled = false;
    table_.unsavedRecords = false;
    controls_.changed();
    return true;
}
