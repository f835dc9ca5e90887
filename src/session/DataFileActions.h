#pragma once

#include "records/CsvExport.h"
#include "records/DataFile.h"
#include "records/XlsxExport.h"

#include <QString>

#include <functional>

class MainControls;
class RecordTable;

// The file actions of the main window: saving the record set as a data file, opening one,
// and the CSV and spreadsheet exports of the table.
class DataFileActions {
public:
    // `downloadName` is the name a download proposes for its data file (empty before any).
    DataFileActions(MainControls& controls, RecordTable& table, const QString& downloadName);

    // Told after a data file was written whole from the record set (with its bytes), and
    // after one was opened (with what it held): the session keeps both in the archive.
    std::function<void(const QString& path, const QByteArray& bytes)> fileSaved;
    std::function<void(const QString& path, const DataFile::Content& content)> fileOpened;

    // Asks the user for a file (a dialog, or a name given on the command line); an empty
    // path means the choice was cancelled.
    using FileChooser = std::function<QString()>;
    // "Salvar como...": checks the report fields, asks for a file, writes the record set.
    // The earlier file stays intact unless the whole new one was written.
    void Salvarcomo1Click(const FileChooser& chooseFile);
    // The data file's bytes for the record set on screen and the report fields, once they
    // pass the checks of "Salvar como..."; empty after the message that says why not.
    QByteArray dataFileContent();
    // The report fields as they stand: title, objective, responsible, issue date.
    DataFile::ReportFields reportFields() const;
    // Why report fields cannot go into a data file (no title, a character Windows-1252 does
    // not hold), as the user is told; empty when they can.
    static QString fieldsProblem(const DataFile::ReportFields& fields, char language);
    // Writes a whole file (a data file or CSV): the message for the user when that failed,
    // naming the file and the system's reason; empty when it was written.
    static QString writeProblem(const QString& path, const QByteArray& bytes, char language);
    // What keeps a data file from being read, as the user is told (empty when it was read).
    static QString readProblem(const QString& path, const DataFile::ReadResult& read,
                               char language);
    // How "Abrir..." ended.
    enum class Opened {
        Read,       // the file is shown (perhaps only in part: see openedFileWarning)
        Cancelled,  // unsaved records were kept, or no file was chosen
        Unreadable, // the user was told why the file cannot be read
    };
    // "Abrir...": clears the record set, asks for a file, reads it into the window.
    Opened Abrir1Click(const FileChooser& chooseFile);
    // What the status bar says about the data file last opened when the table shows not all
    // of its rows: a file cut short, or rows beyond the record count of its header. Empty
    // when every row is shown.
    QString openedFileWarning() const;
    // "Exportar CSV...": the records of the table as CSV in the style of the regional
    // settings.
    void ExportarCsvClick(const FileChooser& chooseFile);
    // The CSV in the style given; a file problem is said (false).
    bool exportCsv(const QString& path, CsvExport::Style style);
    // "Exportar planilha...": the workbook of the table, with the statistics sheet given
    // (the session's statistics and limits, laid out by the analysis).
    void ExportarPlanilhaClick(const FileChooser& chooseFile, const XlsxExport::Rows& statistics);
    // The workbook; a file problem is said (false).
    bool exportSpreadsheet(const QString& path, const XlsxExport::Rows& statistics);
    // Names the save dialogs propose: the download's name ("Arqx" before any download), and
    // for the exports the data file shown or that same name.
    QString proposedDataFileName() const;
    QString proposedCsvName() const;
    QString proposedSpreadsheetName() const;
    // "Exportar CSV..." follows the table: its caption, and enabled while it holds records.
    void refreshExportCsv();

private:
    QString proposedExportName(const QString& suffix) const;
    // True for no problem; otherwise the problem is said.
    bool written(const QString& problem);
    // The logger sheet: the report fields, every LoggerInfo field, and what was received.
    XlsxExport::Rows loggerSheet() const;

    MainControls& controls_;
    RecordTable& table_;
    const QString& downloadName_;
};
