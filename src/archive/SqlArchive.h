#pragma once

#include "ArchiveSchema.h"
#include "DownloadArchive.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>

class QSqlError;
class QSqlQuery;

// The archive over a Qt SQL connection: every statement but the connection itself, the
// opening of a write transaction and the reading of errors is the same on both databases.
// One object owns one connection, used from the thread that made the object.
class SqlArchive : public DownloadArchive {
public:
    ~SqlArchive() override;
    SqlArchive(const SqlArchive&) = delete;
    SqlArchive& operator=(const SqlArchive&) = delete;

    ArchiveProblem open() override;
    ArchiveProblem addDownload(ArchivedDownload& entry) override;
    ArchiveProblem addSavedFile(SavedFileEntry& entry) override;
    ArchiveProblem addImport(ImportEntry& entry, bool* alreadyKept = nullptr) override;
    ArchiveProblem list(const ArchiveFilter& filter, QList<DownloadSummary>* out) override;
    ArchiveProblem download(qint64 id, ArchivedDownload* out, bool* found) override;
    ArchiveProblem equipmentRecords(int equipment, QList<ArchivedRecord>* out) override;
    ArchiveProblem imports(QList<ImportEntry>* out) override;
    ArchiveProblem verify(VerifyReport* out) override;

    // What the push to a server reads and marks (see ArchiveSync).
    ArchiveProblem downloadIdsAfter(qint64 afterId, QList<qint64>* out);
    ArchiveProblem savedFilesAfter(qint64 afterId, QList<SavedFileEntry>* out);
    ArchiveProblem importsAfter(qint64 afterId, QList<ImportEntry>* out);
    ArchiveProblem syncMark(const QString& server, const QString& kind, qint64* lastId);
    ArchiveProblem setSyncMark(const QString& server, const QString& kind, qint64 lastId);

    // The schema version of the open store (0 before it is open).
    int schemaVersion() const { return version_; }
    // The name of its Qt SQL connection (this thread's).
    const QString& connectionName() const { return connection_; }

protected:
    SqlArchive(ArchiveSchema::Dialect dialect, const QString& driver);

    QSqlDatabase database() const;
    // Sets the connection up and opens it.
    virtual ArchiveProblem connect(QSqlDatabase& db) = 0;
    // Settings of a store known to be an archive (or empty), before anything is written.
    virtual ArchiveProblem configure(QSqlDatabase&) { return {}; }
    // The statements that start a write transaction holding the archive's write lock, so
    // that two programs writing at once take turns and the chain stays one line.
    virtual QStringList beginWrite() const = 0;
    // What an error of this database means.
    virtual ArchiveProblem problemOf(const QSqlError& error, ArchiveProblem::Kind fallback) const;

private:
    // Runs `body` in a write transaction: committed when it returns no problem.
    ArchiveProblem write(const std::function<ArchiveProblem(QSqlDatabase&)>& body);
    ArchiveProblem failure(const QSqlQuery& query, ArchiveProblem::Kind kind) const;
    // The schema version (0 with `present` false when there is none), and whether the
    // store holds tables other than the version's.
    ArchiveProblem readVersion(QSqlDatabase& db, int* version, bool* present, bool* otherTables);
    ArchiveProblem checkVersion(int version, bool present, bool otherTables);
    ArchiveProblem migrate();
    // Every record of a download, those kept by the downloads it repeats included.
    ArchiveProblem assembledRecords(qint64 id, QList<LoggerReply::Record>* out);
    ArchiveProblem insertRecords(QSqlDatabase& db, const ArchivedDownload& entry);
    ArchiveProblem savedFilesOf(qint64 downloadId, QList<SavedFileEntry>* out);
    // Runs `sql` with its one value bound and appends each row as `read` makes it.
    template <typename Entry, typename Read>
    ArchiveProblem select(const QString& sql, qint64 value, Read read, QList<Entry>* out);

    ArchiveSchema::Dialect dialect_;
    QString connection_;
    bool open_ = false;
    int version_ = 0;
};
