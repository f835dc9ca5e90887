#pragma once

#include "archive/ArchiveEntries.h"
#include "base/Regional.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class ArchiveActions;
class MainControls;
enum class Txt;

// The history window's part of the session: the downloads kept, as the table shows them, the
// receipt of one, the state of the hash chain, and a kept download exported as a data file or
// CSV. Texts in the interface language; what fails is said.
class HistoryActions {
public:
    HistoryActions(MainControls& controls, ArchiveActions& archive, Regional regional);

    struct Listing {
        QList<DownloadSummary> downloads; // newest first
        QList<int> equipment;             // every equipment kept, for the filter
        bool read = false;                // false: the archive could not be read (said)
    };
    Listing list(const ArchiveFilter& filter);
    // A table row: number, equipment, date and time with the UTC offset, records received (of
    // those announced when incomplete), new records, saved files.
    QStringList row(const DownloadSummary& d) const;
    QStringList columns() const;

    // The receipt of a kept download, a line for each fact.
    QString receipt(const ArchivedDownload& entry) const;
    // The hash chain checked anew, and the saved files against their hashes.
    QString chainState();

    // The report fields of the last data file saved from a download (empty: none).
    static DataFile::ReportFields lastFields(const ArchivedDownload& entry);
    // Writes the data file of a kept download with `fields` to the file `chooseFile` gives,
    // and records it; false (said) when the fields are refused, the choice cancelled or the
    // file not written.
    bool exportDataFile(const ArchivedDownload& entry, const DataFile::ReportFields& fields,
                        const std::function<QString()>& chooseFile);
    // Its records as CSV in the style of the regional settings, as "Exportar CSV...".
    bool exportCsv(const ArchivedDownload& entry, const std::function<QString()>& chooseFile);

private:
    QString text(Txt id) const;

    MainControls& controls_;
    ArchiveActions& archive_;
    Regional regional_;
};
