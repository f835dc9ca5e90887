#pragma once

#include "records/DataFile.h"
#include "records/Download.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What the archive keeps and gives back: downloads with where they were made, the data files
// saved from them, the data files imported, and what a check of the archive found.

// The PC and the interface language a download was made with.
struct DownloadOrigin {
    QString host;
    char language = 'p';

    bool operator==(const DownloadOrigin&) const = default;
};

// A data file written from an archived download.
struct SavedFileEntry {
    qint64 id = 0;
    QString uid; // the same in every store the entry was pushed to
    qint64 downloadId = 0;
    QString downloadUid;
    QString path; // absolute
    DataFile::ReportFields fields;
    QByteArray sha256; // of the file's bytes, lower-case hex
    QDateTime savedLocal;
    int utcOffsetSeconds = 0;

    // The entry for `bytes` written to `path` with `fields` at `now` (local time).
    static SavedFileEntry of(const QString& path, const QByteArray& bytes,
                             const DataFile::ReportFields& fields, const QDateTime& now);
};

// An existing data file kept in the archive, bytes and all.
struct ImportEntry {
    qint64 id = 0;
    QString uid;
    QString path; // absolute, where it was read
    QByteArray sha256;
    QByteArray content;
    DataFile::ReportFields fields;
    int equipment = 0;
    QDateTime importedLocal;
    int utcOffsetSeconds = 0;

    // The entry for the data file `bytes` read from `path`, which read as `content`.
    static ImportEntry of(const QString& path, const QByteArray& bytes,
                          const DataFile::Content& content, const QDateTime& now);
};

// A download as the archive holds it.
struct ArchivedDownload {
    qint64 id = 0;
    QString uid;
    Download download;
    DownloadOrigin origin;
    // The earlier download of the same equipment whose records this one repeats first (the
    // logger was not cleared in between), and how many it repeats.
    qint64 overlapsId = 0;
    QString overlapsUid;
    int repeated = 0;
    QByteArray contentHash; // SHA-256 of the canonical content, lower-case hex
    QByteArray chainHash;   // SHA-256 of the previous row's chain hash and this content hash
    QList<SavedFileEntry> savedFiles;

    int newRecords() const { return int(download.records.size()) - repeated; }
};

// One line of the archive's list.
struct DownloadSummary {
    qint64 id = 0;
    int equipment = 0;
    QDateTime finishedLocal; // with its UTC offset
    int received = 0;
    int announced = 0;
    bool complete = false;
    int repeated = 0;
    qint64 overlapsId = 0;
    QStringList savedFiles;
};

// Which downloads a list shows: of one equipment, ended within local dates (inclusive).
struct ArchiveFilter {
    std::optional<int> equipment;
    QDate from, to;
};

// A record as the typed rows keep it, with the download that brought it.
struct ArchivedRecord {
    qint64 downloadId = 0;
    int seq = 0; // position in that download's records
    int measurement = 0;
    LoggerReply::Record record;
    double value = 0;
};

// Why the archive could not do what it was asked.
struct ArchiveProblem {
    enum Kind {
        None,
        CannotOpen,      // the file or folder cannot be opened (missing, unreadable, read-only)
        NotAnArchive,    // a file that is something else; it is left as it is
        NewerSchema,     // written by a newer program
        ReadOnly,        // the file or its folder cannot be written
        WriteFailed,     // a write did not go through (disk full, locked too long)
        UnknownDownload, // a saved file names a download this store does not hold
        ReadFailed,
        Unreachable,  // the server does not answer at its address
        LoginRefused, // the server refuses the user or password
        TimedOut,     // the server did not answer in time
    };
    Kind kind = None;
    QString detail; // what the database or the system said

    explicit operator bool() const { return kind != None; }
    static ArchiveProblem none() { return {}; }
};

// What a check of the archive found.
struct VerifyReport {
    int downloads = 0; // rows checked
    // The first download whose content, chain or typed records do not match, and why.
    qint64 firstBadId = 0;
    QString firstBadReason;
    struct FileFinding {
        QString path;
        qint64 downloadId = 0;
        QByteArray recordedSha256;
        QByteArray actualSha256; // empty: the file is no longer there
    };
    QList<FileFinding> changedFiles; // saved data files whose bytes changed
    QList<FileFinding> missingFiles; // saved data files no longer at their path
    qint64 firstBadImport = 0;       // an import whose kept bytes no longer match its hash

    bool intact() const { return firstBadId == 0 && changedFiles.isEmpty() && firstBadImport == 0; }
};
