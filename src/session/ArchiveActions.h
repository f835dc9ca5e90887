#pragma once

#include "archive/ArchiveEntries.h"
#include "base/Regional.h"
#include "records/CsvExport.h"
#include "records/RecordAnomalies.h"

#include <QString>

#include <optional>

class ArchiveKeeper;
enum class Txt;
class Clock;
class MainControls;
struct MainViewState;
class RecordTable;

// The session's part of the archive: every download kept at its end, the data files saved
// from it and those opened, and a kept download shown again. Messages in the interface
// language; no archive, nothing kept (a session made for a test of something else).
class ArchiveActions {
public:
    ArchiveActions(MainControls& controls, RecordTable& table, const Clock& clock);

    void use(ArchiveKeeper* keeper) { keeper_ = keeper; }
    // The window keeps a download that was not kept on screen, and says so; the command line
    // writes its file instead.
    bool recordsStayOnScreen = true;
    ArchiveKeeper* keeper() const { return keeper_; }

    // What became of the last download the table was given.
    struct Outcome {
        bool tried = false;
        qint64 id = 0; // in the store it was read from or kept in; 0: not kept
        QString uid;
        int repeated = 0; // records it repeats of the equipment's download before it
        ArchiveProblem problem;
    };
    const Outcome& lastDownload() const { return last_; }

    // Keeps a download that just ended: the message for the user when it could not be kept
    // (empty when it was, or with no archive).
    QString keepDownload(const Download& download);
    // A data file was written whole with `bytes` from the kept download `uid` (by default the
    // last download the table was given: saving is offered for nothing else): kept with its
    // path, report fields and hash. The message when that failed; a file of a download not
    // kept, or written into a device or a pipe, is not recorded.
    QString keepSavedFile(const QString& path, const QByteArray& bytes,
                          const DataFile::ReportFields& fields, const QString& uid = {});
    // A data file was opened: its bytes are kept as an import. The message when that failed.
    QString keepImport(const QString& path, const DataFile::Content& content);
    // Shows a kept download in the main window as an opened data file is shown (report
    // fields of the last file saved from it, read-only; nothing to save). False, with the
    // message said, when it cannot be read; false when the user keeps unsaved records. A
    // record that cannot be converted stops it with a ConversionError.
    bool showDownload(qint64 id);
    // The same with a kept download already read.
    bool show(const ArchivedDownload& entry);
    // A kept download, read from the archive; nullopt after the message that says why not.
    std::optional<ArchivedDownload> read(qint64 id);
    // The data file a kept download gives with the report fields of `fields` (its issue date
    // is the day the download ended), the bytes its download wrote in the same language and
    // regional settings; and its records as CSV. Made aside: the window's
    // table stays as it is. A record that cannot be converted stops it with a
    // ConversionError.
    QByteArray dataFileOf(const ArchivedDownload& entry, const DataFile::ReportFields& fields);
    QByteArray csvOf(const ArchivedDownload& entry, CsvExport::Style style);
    // What its records' times hold that a user must know (none when its records cannot be
    // converted: showing it says why).
    RecordAnomalies anomaliesOf(const ArchivedDownload& entry) const;

    // "reason (what the database said)" in a language.
    static QString reason(const ArchiveProblem& problem, char language);

    // Fills a record table with a kept download as its download's end filled the window's:
    // the logger's description and panel, the rows by the same rules, the issue date of the
    // day it ended.
    static void fillTable(RecordTable& table, MainViewState& view, const Download& download);
    // The issue date of a download's data file: the day it ended, dd/mm/yyyy.
    static QString issueDate(const Download& download);

private:
    QString message(Txt id, const ArchiveProblem& problem) const;

    MainControls& controls_;
    RecordTable& table_;
    const Clock& clock_;
    ArchiveKeeper* keeper_ = nullptr;
    Outcome last_;
};
