#pragma once

#include "analysis/Limits.h"
#include "analysis/Statistics.h"
#include "base/Regional.h"
#include "records/DownloadReceipt.h"
#include "records/RecordView.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// Everything the summary report shows, gathered beforehand: the report knows no session.
struct SummaryInput {
    // The report fields as the user gave them.
    struct Fields {
        QString title, objective, responsible, issueDate;
    };
    // The logger's description (LoggerInfo) as the instrument panel shows it.
    struct Logger {
        QString equipment; // equipment number
        QString quantity;  // type text
        QString unit;      // unit text
        int recordsPerMeasurement = 0;
        int storedMeasurements = 0;
        int configuredMeasurements = 0;
        int decimals = 0; // decimal places of the values
    };
    // Records that came from the wire: when the download ended on the PC's clock.
    struct FromWire {
        QDateTime finishedLocal;
        int utcOffsetSeconds = 0;
        std::optional<qint64> archiveId; // the download's row in the archive, once kept there
    };
    // Records read from a data file.
    struct FromFile {
        QString name;
        QByteArray sha256; // empty when the file could not be read
    };

    Fields fields;
    Logger logger;
    QString address; // module address the download came from; empty for a file
    std::optional<FromWire> wire;
    std::optional<FromFile> file;
    // Announced, expected and received records; for a file, its header's count, what the
    // configuration leads one to expect, and the records read. None when nothing says.
    std::optional<DownloadReceipt> receipt;
    // What the reader must know besides (a record left out of the statistics).
    QStringList notes;

    Statistics statistics; // computed with `limits`
    Limits limits;
    RecordView records; // for the chart and the anomalies of the times

    char language = 'p';
    Regional regional;
    QString program;  // the program and its version
    QDateTime madeAt; // the PC's local time when the page was made
};
