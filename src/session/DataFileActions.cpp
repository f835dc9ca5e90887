// The session's file actions: saving the record set as a data file, opening one, and the CSV
// and spreadsheet exports of the table.
#include "DataFileActions.h"

#include "MainControls.h"
#include "RecordTable.h"
#include "archive/ArchiveText.h"
#include "base/AtomicFile.h"
#include "base/InputFile.h"
#include "records/CsvExport.h"
#include "records/DataFile.h"
#include "records/MeasurementUnits.h"
#include "records/RecordAnomalies.h"
#include "records/RecordCells.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

namespace {

constexpr QLatin1String kCaptionPrefix("Datalogger ");

// The window caption while a data file is shown: the prefix and the file's full path.
QString captionFor(const QString& path) {
    return kCaptionPrefix + QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// The message for the user when writing a whole file failed (naming the file and the
// system's reason), empty when it was written.
QString saveProblem(const QString& path, const AtomicFile::Result& written, char language) {
    if (written.ok())
        return {};
    const Txt message = written.status == AtomicFile::Result::CannotOpen ? Txt::FileCannotBeSaved
                                                                         : Txt::FileWriteError;
    return Texts::text(message, language) + AtomicFile::describe(path, written);
}

// What a malformed header line holds, fit for a message: control characters (a binary file)
// are shown as '?'.
QString printable(QString text) {
    for (QChar& c : text)
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F))
            c = u'?';
    return text;
}

// The SHA-256 of a file's bytes as they are on disk, which the summary report prints so that
// the file it stands for can be told apart; empty when the file cannot be read.
QByteArray sha256Of(const QString& path) {
    QFile file(path);
    QString reason;
    if (!InputFile::open(file, &reason))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    return hash.addData(&file) ? hash.result() : QByteArray();
}

} // namespace

DataFileActions::DataFileActions(MainControls& controls, RecordTable& table,
                                 const QString& downloadName)
    : controls_(controls), table_(table), downloadName_(downloadName) {}

QString DataFileActions::writeProblem(const QString& path, const QByteArray& bytes, char language) {
    return saveProblem(path, AtomicFile::write(path, bytes), language);
}

QString DataFileActions::fieldsProblem(const DataFile::ReportFields& fields, char language) {
    const auto text = [language](Txt id) { return Texts::text(id, language); };
    if (fields.title.isEmpty())
        return text(Txt::TitleEmpty);
    // A field the code page cannot hold is refused before any file is touched: the file
    // would otherwise keep an altered text.
    for (const auto& [name, value] : {std::pair{Txt::FieldTitle, &fields.title},
                                      std::pair{Txt::FieldObjective, &fields.objective},
                                      std::pair{Txt::FieldResponsible, &fields.responsible}}) {
        if (!DataFile::storable(*value))
            return text(Txt::FieldNotStorable)
                .arg(text(name), DataFile::unstorableCharacters(*value));
    }
    return {};
}

DataFile::ReportFields DataFileActions::reportFields() const {
    const MainViewState& v = controls_.view;
    return {v.Edit3.text, v.Edit4.text, v.Edit5.text, v.Edit1.text};
}

QByteArray DataFileActions::dataFileContent() {
    const DataFile::ReportFields report = reportFields();
    if (const QString problem = fieldsProblem(report, controls_.UiLanguage); !problem.isEmpty()) {
        controls_.say(problem);
        return {};
    }
    return DataFile::write(report, table_.loggerInfo, table_.records(), table_.fill.rowsWritten);
}

void DataFileActions::Salvarcomo1Click(const FileChooser& chooseFile) {
    const QByteArray content = dataFileContent();
    if (content.isEmpty())
        return;
    const QString path = chooseFile ? chooseFile() : QString();
    if (path.isEmpty())
        return;
    if (const QString problem = writeProblem(path, content, controls_.UiLanguage);
        !problem.isEmpty()) {
        controls_.say(problem);
        return;
    }
    if (fileSaved)
        fileSaved(path, content);

    controls_.view.caption = captionFor(path);
    // The fields keep the text as written, the line end of the report fields included.
    for (EditState* e : {&controls_.view.Edit3, &controls_.view.Edit4, &controls_.view.Edit5}) {
        e->text = DataFile::padded(e->text, DataFile::kFieldWidth) + u'\n';
        e->readOnly = true;
    }
    controls_.view.Edit1.text = DataFile::padded(controls_.view.Edit1.text, DataFile::kDateWidth);
    controls_.view.Salvarcomo1.enabled = false;
    table_.unsavedRecords = false;
    controls_.changed();
}

DataFileActions::Opened DataFileActions::Abrir1Click(const FileChooser& chooseFile) {
    if (!table_.mayClearRecords())
        return Opened::Cancelled;
    // The record set is cleared before the dialog: a cancelled choice leaves it empty.
    table_.ClearRecordSet();
    const QString path = chooseFile ? chooseFile() : QString();
    if (path.isEmpty())
        return Opened::Cancelled;

    const DataFile::ReadResult read = DataFile::read(path);
    // Nothing of a file that is not a data file is shown: the window stays cleared. The
    // message names the file, as every message about a file does.
    if (read.status != DataFile::ReadStatus::Ok &&
        read.status != DataFile::ReadStatus::CannotOpen) {
        controls_.say(readProblem(path, read, controls_.UiLanguage));
        return Opened::Unreadable;
    }

    table_.RecordOrigin = RecordOriginKind::FromFile;
    table_.fill = {};
    table_.fileRecordCount = 0;
    table_.fileRowsAnnounced = 0;
    table_.fileRowsHeld = 0;
    table_.fileDatesMonthFirst = false;
    table_.filePath = path;
    table_.fileSha256.clear();
    const bool opened = read.status == DataFile::ReadStatus::Ok;
    if (opened) {
        const DataFile::Content& c = read.content;
        controls_.view.caption = captionFor(path);
        controls_.view.Edit3.text = c.fields.title;
        controls_.view.Edit4.text = c.fields.objective;
        controls_.view.Edit5.text = c.fields.responsible;
        controls_.view.Edit1.text = c.fields.date;
        table_.loggerInfo = c.info;
        controls_.view.Label17 = c.recordsText;
        controls_.view.Label18 = QStringLiteral("%1/%2")
                                     .arg(table_.loggerInfo.storedMeasurements)
                                     .arg(table_.loggerInfo.configuredMeasurements);
        controls_.view.Label19 = c.equipmentText;
        table_.fileRecordCount = c.recordCount;
        table_.fileDatesMonthFirst = DataFile::monthFirstDates(c.columnTitles);
        table_.fileSha256 = sha256Of(path);

        // Record lines beyond the table's row count are not shown.
        const int rowCount = c.tableRowCount();
        const qsizetype shown = std::min<qsizetype>(c.rows.size(), rowCount - 1);
        QList<RecordSet::Row> rows = c.rows.first(shown);
        rows.resize(rowCount - 1);
        table_.records().replaceRowsFrom(1, std::move(rows));
        table_.fill.rowsWritten = int(shown);
        table_.fileRowsAnnounced = c.rowsAnnounced();
        table_.fileRowsHeld = int(c.rows.size());
        // What was read is shown all the same; the status bar says that it is not all.
        if (const QString warning = openedFileWarning(); !warning.isEmpty())
            controls_.view.StatusBar1[2] = warning;
        if (fileOpened)
            fileOpened(path, c);
    }

    // A file that cannot be opened still ends here, with the cleared record set (a pressure
    // record set in BAR with no rows).
    // An unknown type or unit leaves the texts the clearing wrote.
    table_.showTypeAndUnit();
    controls_.view.Grafico1.enabled = true;
    controls_.view.Imprimir1.enabled = true;
    controls_.view.Salvarcomo1.enabled = false;
    for (EditState* e : {&controls_.view.Edit3, &controls_.view.Edit4, &controls_.view.Edit5})
        e->readOnly = true;
    controls_.view.StringGrid1Enabled = true;
    if (!opened) {
        controls_.say(readProblem(path, read, controls_.UiLanguage));
        return Opened::Unreadable;
    }
    controls_.changed();
    return Opened::Read;
}

QString DataFileActions::readProblem(const QString& path, const DataFile::ReadResult& read,
                                     char language) {
    const QString name = QDir::toNativeSeparators(path);
    const auto text = [language](Txt id) { return Texts::text(id, language); };
    switch (read.status) {
    case DataFile::ReadStatus::Foreign:
        return text(Txt::DataFileForeign) + name;
    case DataFile::ReadStatus::TooShort:
        return text(Txt::DataFileTooShort) + name;
    case DataFile::ReadStatus::NotANumber:
        return text(Txt::DataFileNotANumber)
                   .arg(QString::number(read.badLine), printable(read.badText)) +
               name;
    case DataFile::ReadStatus::CannotOpen:
        return text(Txt::FileCannotBeOpened) + name + QStringLiteral(": ") + read.reason;
    case DataFile::ReadStatus::Ok:
        break;
    }
    return {};
}

QString DataFileActions::openedFileWarning() const {
    if (table_.RecordOrigin != RecordOriginKind::FromFile)
        return {};
    const int shown = table_.fill.rowsWritten;
    if (table_.fileRowsHeld < table_.fileRowsAnnounced)
        return controls_.text(Txt::DataFilePartlyRead).arg(shown).arg(table_.fileRowsAnnounced);
    // A record count too small for the rows keeps the rows beyond it out of the table, as
    // the window always has; the user is told how many there are.
    if (table_.fileRowsHeld > shown)
        return controls_.text(Txt::DataFileRowsBeyondCount)
            .arg(table_.fileRecordCount)
            .arg(table_.fileRowsHeld)
            .arg(shown);
    return {};
}

void DataFileActions::ExportarCsvClick(const FileChooser& chooseFile) {
    const QString path = chooseFile ? chooseFile() : QString();
    if (!path.isEmpty())
        exportCsv(path, CsvExport::Style::regional(table_.regional().decimalSeparator));
}

bool DataFileActions::exportCsv(const QString& path, CsvExport::Style style) {
    const QByteArray csv = CsvExport::write(table_.records(), table_.recordView(), style);
    return written(writeProblem(path, csv, controls_.UiLanguage));
}

void DataFileActions::ExportarPlanilhaClick(const FileChooser& chooseFile,
                                            const XlsxExport::Rows& statistics) {
    const QString path = chooseFile ? chooseFile() : QString();
    if (!path.isEmpty())
        exportSpreadsheet(path, statistics);
}

bool DataFileActions::exportSpreadsheet(const QString& path, const XlsxExport::Rows& statistics) {
    const XlsxExport::Content content{controls_.UiLanguage, table_.records(), table_.recordView(),
                                      statistics, loggerSheet()};
    return written(saveProblem(path, XlsxExport::write(path, content), controls_.UiLanguage));
}

bool DataFileActions::written(const QString& problem) {
    if (problem.isEmpty())
        return true;
    controls_.say(problem);
    return false;
}

XlsxExport::Rows DataFileActions::loggerSheet() const {
    using XlsxExport::Cell;
    const char language = controls_.UiLanguage;
    const auto text = [&](Txt id) { return Texts::text(id, language); };
    const auto whole = [](int n) -> Cell {
        return RecordCells::CellNumber{quint64(n < 0 ? -qint64(n) : n), 0, n < 0};
    };
    const MainViewState& v = controls_.view;
    const LoggerInfo& info = table_.loggerInfo;
    const std::optional<QString> quantity =
        MeasurementUnits::typeText(info.measurementType, language);
    const std::optional<MeasurementUnits::UnitTexts> unit =
        MeasurementUnits::unitTexts(info.measurementType, info.unitCode, language);
    const bool fromFile = table_.RecordOrigin == RecordOriginKind::FromFile;
    XlsxExport::Rows rows = {
        {text(Txt::SheetField), text(Txt::SheetValue)},
        {text(Txt::FieldTitle), v.Edit3.text.trimmed()},
        {text(Txt::FieldObjective), v.Edit4.text.trimmed()},
        {text(Txt::FieldResponsible), v.Edit5.text.trimmed()},
        {text(Txt::SheetIssueDate), v.Edit1.text.trimmed()},
        {text(Txt::SheetEquipment), whole(info.equipmentNumber)},
        {text(Txt::SheetQuantity), quantity ? quantity->trimmed() : QString()},
        {text(Txt::SheetQuantityCode), whole(info.measurementType)},
        {text(Txt::SheetUnit), unit ? unit->unit.trimmed() : QString()},
        {text(Txt::SheetUnitCode), whole(info.unitCode)},
        {text(Txt::SheetDecimalsCode), whole(info.decimalsCode)},
        {text(Txt::SheetSpareCode), whole(info.spareCode)},
        {text(Txt::SheetRangeValue), whole(info.rangeValue)},
        {text(Txt::SheetRecordsPerMeasurement), whole(info.recordsPerMeasurement)},
        {text(Txt::SheetConfiguredMeasurements), whole(info.configuredMeasurements)},
        {text(Txt::SheetStoredMeasurements), whole(info.storedMeasurements)},
        {text(Txt::SheetOrigin), text(fromFile ? Txt::SheetOriginFile : Txt::SheetOriginDownload)},
    };
    // The data file shown (opened, or saved from the download), as the caption names it.
    if (v.caption.startsWith(kCaptionPrefix))
        rows.append({text(Txt::SheetFile), v.caption.mid(kCaptionPrefix.size())});
    // A download's receipt counts the expected records from the configuration it was read
    // with.
    const Download* download = table_.shownDownload();
    rows.append({text(Txt::SheetRecordsExpected),
                 whole(download ? download->receipt.expected
                                : info.storedMeasurements * info.recordsPerMeasurement)});
    rows.append({text(Txt::SheetRecordsHeld), whole(table_.recordView().recordCount())});
    if (fromFile) {
        rows.append({text(Txt::SheetRowsAnnounced), whole(table_.fileRowsAnnounced)});
        rows.append({text(Txt::SheetRowsRead), whole(table_.fill.rowsWritten)});
    }
    // The receipt, so that the workbook can be traced back to what it came from: the
    // download (where from, when by the PC's clock, what arrived), or the file's very bytes.
    if (download) {
        const DownloadReceipt& receipt = download->receipt;
        rows += XlsxExport::Rows{
            {text(Txt::SummaryModuleAddress), download->address},
            {text(Txt::SheetDownloadFinished), download->finishedLocal},
            {text(Txt::SheetUtcOffset), ArchiveText::utcOffset(download->utcOffsetSeconds)},
            {text(Txt::SheetRecordsAnnounced), whole(receipt.announced)},
            {text(Txt::SheetRecordsReceived), whole(receipt.received)},
            {text(Txt::SheetRecordsBeyondOneReply), whole(receipt.beyondOneReply())},
            {text(Txt::SheetTransferStopped), text(receipt.stopped ? Txt::SheetYes : Txt::SheetNo)},
        };
    } else if (fromFile) {
        rows.append({QStringLiteral("SHA-256"), QString::fromLatin1(table_.fileSha256.toHex())});
    }
    // The odd times, judged as the summary report judges them; a file has no PC clock to be
    // ahead of.
    if (download || fromFile) {
        const RecordAnomalies odd = RecordAnomalies::of(
            table_.recordView(), download ? download->finishedLocal : QDateTime());
        rows.append({text(Txt::SheetUndated), whole(odd.undated.count)});
        rows.append({text(Txt::SheetBackwards), whole(odd.backwards.count)});
        if (download)
            rows.append({text(Txt::SheetFuture), whole(odd.future.count)});
        rows.append({text(Txt::SheetIrregular), whole(odd.irregular.count)});
    }
    return rows;
}

QString DataFileActions::proposedDataFileName() const {
    return downloadName_.isEmpty() ? QStringLiteral("Arqx") : downloadName_;
}

QString DataFileActions::proposedExportName(const QString& suffix) const {
    // The caption names the data file on screen, if any.
    const QString base =
        controls_.view.caption.startsWith(kCaptionPrefix)
            ? QFileInfo(controls_.view.caption.mid(kCaptionPrefix.size())).completeBaseName()
            : proposedDataFileName();
    return base + u'.' + suffix;
}

QString DataFileActions::proposedCsvName() const {
    return proposedExportName(QStringLiteral("csv"));
}

QString DataFileActions::proposedSpreadsheetName() const {
    return proposedExportName(QStringLiteral("xlsx"));
}

void DataFileActions::refreshExportCsv() {
    controls_.view.ExportarCsv1.caption = controls_.text(Txt::ExportarCsv1);
    bool holdsRecords = false;
    const RecordSet& records = table_.records();
    for (int r = 1; r < records.rowCountTotal() && !holdsRecords; ++r) {
        const RecordSet::Row& row = records.row(r);
        holdsRecords = !row[0].trimmed().isEmpty() && !RecordCells::isSeparatorRow(row);
    }
    controls_.view.ExportarCsv1.enabled = holdsRecords;
}
