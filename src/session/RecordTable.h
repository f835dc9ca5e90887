#pragma once

#include "base/Regional.h"
#include "records/Download.h"
#include "records/LoggerInfo.h"
#include "records/RecordSet.h"
#include "records/RecordView.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class Clock;
class MainControls;

// The record table of the main window: the record set, the logger it describes, where its
// records came from, and how a download fills it.
class RecordTable {
public:
    RecordTable(MainControls& controls, const Clock& clock, Regional regional);

    LoggerInfo loggerInfo;
    FillState fill;
    RecordOriginKind RecordOrigin = RecordOriginKind::Downloaded;
    // Record count of the data file last opened (its line 14): the records held while
    // RecordOrigin is FromFile.
    int fileRecordCount = 0;
    // Record lines the data file last opened announced (records and separators); fewer
    // were read when rowsWritten of `fill` is below it (a cut file, a NUL in it).
    int fileRowsAnnounced = 0;
    // Record lines the data file last opened holds; the table shows fewer when the record
    // count of its header is smaller.
    int fileRowsHeld = 0;
    // The record dates of the data file last opened are month first (English interface).
    bool fileDatesMonthFirst = false;
    // The data file last opened, as the user named it, and the SHA-256 of its bytes (empty
    // when it could not be read).
    QString filePath;
    QByteArray fileSha256;
    // The configuration dialog's records field (Edit2) and measurements field (Edit1); every
    // configuration reply writes the logger's counts into them.
    struct {
        QString Edit2 = "10";
        QString Edit1 = "1";
    } TForm3;
    // The table holds downloaded records not saved since.
    bool unsavedRecords = false;
    // The record set (and with it LoggerInfo) was cleared since the last configuration reply.
    bool configurationStale = false;
    // Asked before unsaved records are cleared (set by the session): true when the action
    // may go on.
    std::function<bool()> askBeforeClearing;

    RecordSet& records() { return records_; }
    const RecordSet& records() const { return records_; }
    const Regional& regional() const { return regional_; }
    // The record set as typed values (dates with their year, values as numbers), built
    // again only after the table or what it is read with changed.
    const RecordView& recordView() const;

    // Run first by every action that clears the record set: unsaved records are saved,
    // discarded or kept as the user answers. True when the action may go on.
    bool mayClearRecords() { return !unsavedRecords || !askBeforeClearing || askBeforeClearing(); }
    // Writes the record grid's header row in the interface language and empties the rest.
    void ClearRecordSet();
    // The header row in the interface language.
    void writeHeaderRow();
    // Shows LoggerInfo in the instrument panel and the value header; cuts the table back.
    void ShowLoggerInfo();
    // Writes the records of a download as rows, by the cell rules, and keeps the download
    // as what the table shows. Returns false when the reply announced more than was
    // received. A record whose date or time cannot be converted stops it with a
    // ConversionError; the rows before it stay, and no download is kept.
    bool AppendRecords(Download download);
    // The same for a records reply as it came: `length` is the reply's own total length
    // (its bytes 3-4); only the whole records within the `received` bytes are decoded.
    bool AppendRecords(const uint8_t* reply, uint32_t length, uint32_t received);
    // The download whose records the table shows as they were written; nullptr once the
    // table changed since, or when its records came from a file.
    const Download* shownDownload() const;
    // The typed values are read from the shown download's records, not from the cells.
    bool typedFromDownload() const { return shownDownload() && layoutExact_; }
    // Shows the type and unit of loggerInfo in the panel and the value header; an unknown
    // type or unit leaves what they showed.
    void showTypeAndUnit();
    // Records the record set holds, as the chart counts them.
    int chartRecordTotal() const;

private:
    MainControls& controls_;
    const Clock& clock_;
    Regional regional_;
    RecordSet records_;
    mutable RecordViewCache recordView_;
    // The last download written, where its records went, and the table's revision then.
    std::optional<Download> download_;
    RecordLayout layout_;
    bool layoutExact_ = false;
    quint64 downloadRevision_ = 0;
};
