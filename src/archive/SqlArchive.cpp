/*
 * Implements the archive over Qt SQL, for the local SQLite file and for a server alike;
 * connecting, starting a write and reading errors are left to subclasses. Every public call first
 * runs open(), which connects, reads and checks the schema version, and migrates. Every change
 * runs inside write(), which starts the subclass's transaction, runs a body, and then commits or
 * rolls back. A download is kept as a row, a reply blob and typed records. One that repeats an
 * earlier download's records stores only the records after that prefix, and readers rebuild the
 * full list by following overlaps_id back.
 */
#include "SqlArchive.h"

#include "DownloadDigest.h"
#include "records/RecordCells.h"

#include <QAtomicInteger>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

#include <algorithm>

namespace {

// The columns of a download row, in the order rowToDownload reads them.
const char* const kDownloadColumns =
    "d.id, d.uid, d.equipment, d.address, d.finished_local, d.utc_offset, d.host, d.language, "
    "d.decimals_code, d.measurement_type, d.unit_code, d.spare_code, d.range_value, "
    "d.records_per_measurement, d.configured_measurements, d.stored_measurements, "
    "d.announced_length, d.received_length, r.reply, d.receipt_announced, d.receipt_expected, "
    "d.receipt_received, d.receipt_stopped, d.content_hash, d.chain_hash, d.overlaps_id, "
    "d.repeated";
// A download with its reply.
const char* const kDownloadsWithReplies = "downloads d JOIN replies r ON r.download_id = d.id";

// This is the same text format the canonical content and ArchiveText write, so the stored time and
// the hashed time agree.
const QString kLocalTimeFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss");

// Rows per INSERT statement of typed records sent to a server: few round trips, each
// statement of a modest length.
constexpr int kRecordsPerStatement = 500;

// "yyyy-MM-ddTHH:mm:ss" at its UTC offset. Read field by field: going through the PC's own
// time zone would cost a look at the system's zone files for every row of a list.
QDateTime localTime(QStringView text, int offsetSeconds) {
    // Fields sit at fixed offsets: year at 0, month at 5, day at 8, hour at 11, minute at 14,
    // second at 17. For example, "…T14:05:30" with -10800 gives 14:05:30 at UTC-3. A malformed
    // text gives zeros and so an invalid date.
    const auto field = [&](int at, int length) { return text.mid(at, length).toInt(); };
    return QDateTime(QDate(field(0, 4), field(5, 2), field(8, 2)),
                     QTime(field(11, 2), field(14, 2), field(17, 2)), Qt::OffsetFromUTC,
                     offsetSeconds);
}

// A text column never takes NULL: an empty text from the program is an empty text.
QVariant text(const QString& s) {
    // A null QString would bind as SQL NULL, while an empty non-null one binds as ''.
    return s.isNull() ? QVariant(QString::fromLatin1("")) : QVariant(s);
}

QVariant blob(const QByteArray& b) {
    // The same rule holds for bytes: a null QByteArray becomes a zero-length, non-null one.
    return b.isNull() ? QVariant(QByteArray("", 0)) : QVariant(b);
}

QString newUid() {
    // Uids name a row in every store; ids are each store's own. This is why pushes and links match
    // by uid.
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Columns are read by position in kDownloadColumns order, so adding or reordering a column there
// needs the same change here.
ArchivedDownload rowToDownload(const QSqlQuery& q) {
    ArchivedDownload e;
    int c = 0;
    const auto next = [&] { return q.value(c++); };
    e.id = next().toLongLong();
    e.uid = next().toString();
    Download& d = e.download;
    d.info.equipmentNumber = next().toInt();
    d.address = next().toString();
    const QString finished = next().toString();
    d.utcOffsetSeconds = next().toInt();
    // The time text is parsed only after the offset is read, since localTime needs both.
    d.finishedLocal = localTime(finished, d.utcOffsetSeconds);
    e.origin.host = next().toString();
    const QString language = next().toString();
    // An empty language column falls back to 'p'.
    e.origin.language = language.isEmpty() ? 'p' : language.at(0).toLatin1();
    d.info.decimalsCode = next().toInt();
    d.info.measurementType = next().toInt();
    d.info.unitCode = next().toInt();
    d.info.spareCode = next().toInt();
    d.info.rangeValue = next().toInt();
    d.info.recordsPerMeasurement = next().toInt();
    d.info.configuredMeasurements = next().toInt();
    d.info.storedMeasurements = next().toInt();
    // Lengths are stored as 64-bit integers, so the full unsigned 32-bit range fits and comes back
    // unchanged.
    d.announcedLength = uint32_t(next().toLongLong());
    d.receivedLength = uint32_t(next().toLongLong());
    d.reply = next().toByteArray();
    d.receipt.announced = next().toInt();
    d.receipt.expected = next().toInt();
    d.receipt.received = next().toInt();
    d.receipt.stopped = next().toInt() != 0;
    e.contentHash = next().toByteArray();
    e.chainHash = next().toByteArray();
    e.overlapsId = next().toLongLong();
    e.repeated = next().toInt();
    return e;
}

// The records the stored reply holds: what the typed rows must say.
QList<LoggerReply::Record> replyRecords(const Download& d) {
    // Decoding starts from the stored bytes, not the typed rows, and is given both the announced
    // length and the count of bytes actually held.
    return Download::decodeRecords(reinterpret_cast<const uint8_t*>(d.reply.constData()),
                                   d.announcedLength, uint32_t(d.reply.size()));
}

// Counts the leading records that are equal in both lists: [A,B,C] and [A,B,D] give 2, and an
// empty list gives 0.
int commonPrefix(const QList<LoggerReply::Record>& a, const QList<LoggerReply::Record>& b) {
    const qsizetype n = std::min(a.size(), b.size());
    qsizetype i = 0;
    while (i < n && a[i] == b[i])
        ++i;
    return int(i);
}

// Why a download row does not hold what it should (empty when it does): its content hash,
// its link in the chain after `previous`, and its typed records against its reply (its own
// rows, and the repeated ones as the earlier download's reply has them).
QString checkRow(const ArchivedDownload& e, const QByteArray& previous, QSqlQuery& rows,
                 QSqlQuery& earlier, bool* readFailed) {
    const QByteArray content = DownloadDigest::contentHash(e);
    if (content != e.contentHash)
        return QStringLiteral("its content does not match its hash");
    if (DownloadDigest::chainHash(previous, content) != e.chainHash)
        return QStringLiteral("its chain hash does not follow from the row before it (a row "
                              "was changed, removed or put in between)");
    // The reply is decoded afresh, so the typed rows are held to the same bytes the content hash
    // covers.
    const QList<LoggerReply::Record> fromReply = replyRecords(e.download);
    if (fromReply.size() != e.download.receipt.received)
        return QStringLiteral("its receipt counts %1 records, its reply holds %2")
            .arg(e.download.receipt.received)
            .arg(fromReply.size());
    // A repeating row's prefix must really lie in the earlier download: overlaps_id must be
    // smaller than this id, and the two replies must agree on at least `repeated` leading records.
    // With repeated 3, an earlier [A,B,C] against [A,B,C,D] passes, while [A,B,X] fails.
    if (e.repeated > 0) {
        earlier.addBindValue(e.overlapsId);
        if (!earlier.exec()) {
            *readFailed = true;
            // An empty reason with readFailed set tells verify to report a read failure rather
            // than a bad row.
            return {};
        }
        Download before;
        // If the earlier row is gone, `before` stays empty, its prefix is 0, and the check fails
        // for any repeated above 0.
        if (earlier.next()) {
            before.reply = earlier.value(0).toByteArray();
            before.announcedLength = uint32_t(earlier.value(1).toLongLong());
        }
        // finish() frees the prepared query, so the next row can bind and run it without preparing
        // again.
        earlier.finish();
        if (e.overlapsId >= e.id || commonPrefix(replyRecords(before), fromReply) < e.repeated)
            return QStringLiteral("it repeats records download %1 does not hold").arg(e.overlapsId);
    }
    rows.addBindValue(e.id);
    if (!rows.exec()) {
        *readFailed = true;
        return {};
    }
    // Typed rows start at seq = repeated, because the repeated records live under the earlier
    // download. With repeated 2 and a reply of 5, the rows must be seq 2, 3 and 4.
    qsizetype expected = e.repeated;
    QString why;
    while (why.isEmpty() && rows.next()) {
        const int seq = rows.value(0).toInt();
        const LoggerReply::Record r{rows.value(1).toInt(), rows.value(2).toInt(),
                                    rows.value(3).toInt(), rows.value(4).toInt(),
                                    rows.value(5).toInt(), uint16_t(rows.value(6).toInt())};
        // A gap, a duplicate or a seq past the reply's end fails here, just as a differing value
        // does.
        if (seq != expected || seq >= fromReply.size() || !(fromReply[seq] == r))
            why = QStringLiteral("its typed record %1 differs from its reply").arg(seq + 1);
        ++expected;
    }
    rows.finish();
    // Too few rows leave expected short. Two rows against a reply of 5 with repeated 2 end at
    // expected 4, giving "it has 2 typed records, its reply 3".
    if (why.isEmpty() && expected != fromReply.size())
        why = QStringLiteral("it has %1 typed records, its reply %2")
                  .arg(expected - e.repeated)
                  .arg(fromReply.size() - e.repeated);
    return why;
}

// Column 3 is the download's uid from the join, so a pushed saved file can name its download by
// uid. The offset in column 11 is read before the time in column 10, which needs it.
SavedFileEntry rowToSavedFile(const QSqlQuery& q) {
    SavedFileEntry f;
    f.id = q.value(0).toLongLong();
    f.uid = q.value(1).toString();
    f.downloadId = q.value(2).toLongLong();
    f.downloadUid = q.value(3).toString();
    f.path = q.value(4).toString();
    f.fields = {q.value(5).toString(), q.value(6).toString(), q.value(7).toString(),
                q.value(8).toString()};
    f.sha256 = q.value(9).toByteArray();
    f.utcOffsetSeconds = q.value(11).toInt();
    f.savedLocal = localTime(q.value(10).toString(), f.utcOffsetSeconds);
    return f;
}

// The join with downloads gives each saved file its download's uid.
const char* const kSavedFileSelect =
    "SELECT s.id, s.uid, s.download_id, d.uid, s.path, s.title, s.objective, s.responsible, "
    "s.issue_date, s.sha256, s.saved_local, s.utc_offset FROM saved_files s JOIN downloads d "
    "ON d.id = s.download_id";

const char* const kImportSelect =
    "SELECT id, uid, path, sha256, content, title, objective, responsible, issue_date, "
    "equipment, imported_local, utc_offset FROM imports";

// Reads columns by position in kImportSelect order; the offset in column 11 is read before the
// time it qualifies.
ImportEntry rowToImport(const QSqlQuery& q) {
    ImportEntry f;
    f.id = q.value(0).toLongLong();
    f.uid = q.value(1).toString();
    f.path = q.value(2).toString();
    f.sha256 = q.value(3).toByteArray();
    f.content = q.value(4).toByteArray();
    f.fields = {q.value(5).toString(), q.value(6).toString(), q.value(7).toString(),
                q.value(8).toString()};
    f.equipment = q.value(9).toInt();
    f.utcOffsetSeconds = q.value(11).toInt();
    f.importedLocal = localTime(q.value(10).toString(), f.utcOffsetSeconds);
    return f;
}

} // namespace

// One atomic counter serves all instances, so connection names stay distinct even when archives
// are built on several threads: tervix-archive-0, tervix-archive-1, and so on.
SqlArchive::SqlArchive(ArchiveSchema::Dialect dialect, const QString& driver) : dialect_(dialect) {
    // Each object has a connection of its own, so that several archives (a local file and a
    // server, two files in a test) live side by side.
    static QAtomicInteger<quint64> serial = 0;
    connection_ = QStringLiteral("tervix-archive-%1").arg(serial.fetchAndAddRelaxed(1));
    // This only registers the connection; connecting waits for connect(), called from open().
    QSqlDatabase::addDatabase(driver, connection_);
}

SqlArchive::~SqlArchive() {
    {
        // The handle lives in its own scope, so it is gone before removeDatabase, which expects no
        // copy of the connection still in use.
        QSqlDatabase db = database();
        db.close();
    }
    QSqlDatabase::removeDatabase(connection_);
}

QSqlDatabase SqlArchive::database() const {
    // Passing false returns the handle without opening it, which leaves connecting to open().
    return QSqlDatabase::database(connection_, false);
}

ArchiveProblem SqlArchive::problemOf(const QSqlError& error, ArchiveProblem::Kind fallback) const {
    // The base keeps the kind it is given; PostgresArchive refines the kind from the server's
    // words.
    return {fallback, error.text()};
}

ArchiveProblem SqlArchive::failure(const QSqlQuery& query, ArchiveProblem::Kind kind) const {
    return problemOf(query.lastError(), kind);
}

ArchiveProblem SqlArchive::open() {
    // open_ is set only after every step succeeds, so a failed open is tried again on the next
    // call.
    if (open_)
        return {};
    QSqlDatabase db = database();
    // A connection left open by an earlier failed attempt is reused, not made again.
    if (!db.isOpen()) {
        if (const ArchiveProblem p = connect(db))
            return p;
    }
    int version = 0;
    bool present = false, otherTables = false;
    if (const ArchiveProblem p = readVersion(db, &version, &present, &otherTables))
        return p;
    if (const ArchiveProblem p = checkVersion(version, present, otherTables))
        return p;
    if (const ArchiveProblem p = configure(db))
        return p;
    // An empty store reads as version 0 with no schema_version, and migration builds it from step
    // 1.
    if (version < ArchiveSchema::kVersion) {
        if (const ArchiveProblem p = migrate())
            return p;
    }
    version_ = ArchiveSchema::kVersion;
    open_ = true;
    return {};
}

ArchiveProblem SqlArchive::readVersion(QSqlDatabase& db, int* version, bool* present,
                                       bool* otherTables) {
    QSqlQuery q(db);
    const bool sqlite = dialect_ == ArchiveSchema::Dialect::Sqlite;
    // Lists only the store's own tables: sqlite_master for SQLite, and information_schema limited
    // to the current schema on a server.
    if (!q.exec(sqlite ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")
                       : QStringLiteral("SELECT table_name FROM information_schema.tables "
                                        "WHERE table_schema = current_schema()")))
        return failure(q, ArchiveProblem::ReadFailed);
    *present = false;
    *otherTables = false;
    // Any table other than schema_version counts as foreign. Tables without schema_version are
    // refused by checkVersion, while an empty store passes.
    while (q.next()) {
        if (q.value(0).toString() == u"schema_version")
            *present = true;
        else
            *otherTables = true;
    }
    *version = 0;
    if (!*present)
        return {};
    if (!q.exec(QStringLiteral("SELECT version FROM schema_version")))
        return failure(q, ArchiveProblem::ReadFailed);
    // A schema_version table without a row is not taken for an archive.
    if (!q.next())
        return {ArchiveProblem::NotAnArchive, QStringLiteral("it has no schema version")};
    *version = q.value(0).toInt();
    return {};
}

ArchiveProblem SqlArchive::checkVersion(int version, bool present, bool otherTables) {
    // Someone else's tables are left alone, and so is an archive of a newer program: what
    // this one would write there could be wrong.
    if (!present && otherTables)
        return {ArchiveProblem::NotAnArchive, QStringLiteral("it holds other tables")};
    // A newer version is refused before anything is written; an equal or older one passes, and
    // open() migrates the older one.
    if (version > ArchiveSchema::kVersion)
        return {ArchiveProblem::NewerSchema,
                QStringLiteral("schema version %1, this program knows up to %2")
                    .arg(version)
                    .arg(ArchiveSchema::kVersion)};
    return {};
}

ArchiveProblem SqlArchive::migrate() {
    return write([this](QSqlDatabase& db) -> ArchiveProblem {
        // Another program may have created or migrated it since the version was read.
        int version = 0;
        bool present = false, otherTables = false;
        if (const ArchiveProblem p = readVersion(db, &version, &present, &otherTables))
            return p;
        if (const ArchiveProblem p = checkVersion(version, present, otherTables))
            return p;
        QSqlQuery q(db);
        // Steps run one version at a time from the one after the stored version: stored 2 with
        // kVersion 4 runs 3 and then 4. schema_version is updated after each step, all in one
        // transaction, so a failed step leaves the version as it was.
        for (int v = present ? version + 1 : 1; v <= ArchiveSchema::kVersion; ++v) {
            for (const QString& statement : ArchiveSchema::migration(v, dialect_))
                if (!q.exec(statement))
                    return failure(q, ArchiveProblem::WriteFailed);
            if (!q.exec(QStringLiteral("UPDATE schema_version SET version = %1").arg(v)))
                return failure(q, ArchiveProblem::WriteFailed);
        }
        return {};
    });
}

ArchiveProblem SqlArchive::write(const std::function<ArchiveProblem(QSqlDatabase&)>& body) {
    // The opening statements come from the subclass (on the server, BEGIN and then an advisory
    // lock). If one of them fails, what was started is rolled back at once.
    QSqlDatabase db = database();
    QSqlQuery q(db);
    for (const QString& statement : beginWrite()) {
        if (!q.exec(statement)) {
            const ArchiveProblem p = failure(q, ArchiveProblem::WriteFailed);
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            return p;
        }
    }
    // Whether the body fails or COMMIT fails, the result is a ROLLBACK, so a write leaves all of
    // its rows or none.
    ArchiveProblem p = body(db);
    if (!p && !q.exec(QStringLiteral("COMMIT")))
        p = failure(q, ArchiveProblem::WriteFailed);
    if (p)
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
    return p;
}

ArchiveProblem SqlArchive::addDownload(ArchivedDownload& entry) {
    if (const ArchiveProblem p = open())
        return p;
    // Works on a copy. The caller's entry takes the filled-in copy only after a commit, so a
    // failed write leaves it as it was.
    ArchivedDownload e = entry;
    const ArchiveProblem p = write([&](QSqlDatabase& db) -> ArchiveProblem {
        QSqlQuery q(db);
        // A given uid marks a download pushed from another store; an empty one marks a download
        // made here.
        const bool pushed = !e.uid.isEmpty();
        if (pushed) {
            // Kept here already: a push that was cut short after the server committed.
            q.prepare(QStringLiteral("SELECT id FROM downloads WHERE uid = ?"));
            q.addBindValue(e.uid);
            if (!q.exec())
                return failure(q, ArchiveProblem::WriteFailed);
            // When the row is found, its id is taken and nothing is written, so a push retried
            // after the server committed keeps one row.
            if (q.next()) {
                e.id = q.value(0).toLongLong();
                return {};
            }
        } else {
            e.uid = newUid();
        }

        // The earlier download whose records this one repeats: as the other store linked
        // it, or the equipment's last download when the logger kept its records since.
        e.overlapsId = 0;
        if (pushed) {
            // A pushed download keeps the other store's repeated count and is linked by uid. If
            // that uid is not here, overlapsId stays 0 and the link is dropped below.
            if (e.repeated > 0) {
                q.prepare(QStringLiteral("SELECT id FROM downloads WHERE uid = ?"));
                q.addBindValue(e.overlapsUid);
                if (!q.exec())
                    return failure(q, ArchiveProblem::WriteFailed);
                if (q.next())
                    e.overlapsId = q.value(0).toLongLong();
            }
        } else {
            // Only the equipment's newest download is compared, with its reply decoded again from
            // the stored bytes.
            q.prepare(QStringLiteral("SELECT d.id, d.uid, r.reply, d.announced_length FROM %1 "
                                     "WHERE d.equipment = ? ORDER BY d.id DESC LIMIT 1")
                          .arg(QLatin1String(kDownloadsWithReplies)));
            q.addBindValue(e.download.info.equipmentNumber);
            if (!q.exec())
                return failure(q, ArchiveProblem::WriteFailed);
            if (q.next()) {
                Download earlier;
                earlier.reply = q.value(2).toByteArray();
                earlier.announcedLength = uint32_t(q.value(3).toLongLong());
                // A logger that kept its records sends every one of them again, first; one
                // that was cleared may start alike by chance, but not all the way.
                const QList<LoggerReply::Record> before = replyRecords(earlier);
                const int k = commonPrefix(before, e.download.records);
                // The whole earlier download must form the prefix. Earlier [A,B,C] against new
                // [A,B,C,D,E] gives k 3 and repeated 3; new [A,B,X] gives k 2, below 3, so there
                // is no link. An earlier download with no records gives k 0, which is also no
                // link.
                if (k > 0 && k == before.size()) {
                    e.overlapsId = q.value(0).toLongLong();
                    e.overlapsUid = q.value(1).toString();
                    e.repeated = k;
                }
            }
        }
        // Without a link nothing counts as repeated, so insertRecords stores every record of this
        // download.
        if (e.overlapsId == 0) {
            e.overlapsUid.clear();
            e.repeated = 0;
        }

        // The chain follows the highest id over all equipment, read inside the transaction. On the
        // server, the advisory lock keeps two writers from reading the same last row.
        if (!q.exec(QStringLiteral("SELECT chain_hash FROM downloads ORDER BY id DESC LIMIT 1")))
            return failure(q, ArchiveProblem::WriteFailed);
        // An empty table starts the chain from kChainStart.
        const QByteArray previous =
            q.next() ? q.value(0).toByteArray() : DownloadDigest::kChainStart;
        // The hash is taken only after the uid is settled, since the uid is part of the canonical
        // content.
        e.contentHash = DownloadDigest::contentHash(e);
        e.chainHash = DownloadDigest::chainHash(previous, e.contentHash);

        const Download& d = e.download;
        const LoggerInfo& i = d.info;
        q.prepare(QStringLiteral(
            "INSERT INTO downloads (uid, equipment, address, finished_local, utc_offset, host, "
            "language, decimals_code, measurement_type, unit_code, spare_code, range_value, "
            "records_per_measurement, configured_measurements, stored_measurements, "
            "announced_length, received_length, receipt_announced, receipt_expected, "
            "receipt_received, receipt_stopped, content_hash, chain_hash, overlaps_id, repeated) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
            "RETURNING id"));
        // Values bind in the order of the column list above. An overlapsId of 0 binds as a typed
        // NULL, not as 0.
        for (const QVariant& v : std::initializer_list<QVariant>{
                 e.uid,
                 i.equipmentNumber,
                 text(d.address),
                 d.finishedLocal.toString(kLocalTimeFormat),
                 d.utcOffsetSeconds,
                 text(e.origin.host),
                 QString(QChar::fromLatin1(e.origin.language)),
                 i.decimalsCode,
                 i.measurementType,
                 i.unitCode,
                 i.spareCode,
                 i.rangeValue,
                 i.recordsPerMeasurement,
                 i.configuredMeasurements,
                 i.storedMeasurements,
                 qint64(d.announcedLength),
                 qint64(d.receivedLength),
                 d.receipt.announced,
                 d.receipt.expected,
                 d.receipt.received,
                 d.receipt.stopped ? 1 : 0,
                 QString::fromLatin1(e.contentHash),
                 QString::fromLatin1(e.chainHash),
                 e.overlapsId ? QVariant(e.overlapsId) : QVariant(QMetaType(QMetaType::LongLong)),
                 e.repeated})
            q.addBindValue(v);
        // RETURNING id puts the new id in the result, and next() reads it.
        if (!q.exec() || !q.next())
            return failure(q, ArchiveProblem::WriteFailed);
        e.id = q.value(0).toLongLong();
        // finish() releases the result before q is prepared again for the reply.
        q.finish();
        q.prepare(QStringLiteral("INSERT INTO replies (download_id, reply) VALUES (?, ?)"));
        q.addBindValue(e.id);
        q.addBindValue(blob(d.reply));
        if (!q.exec())
            return failure(q, ArchiveProblem::WriteFailed);
        // Records are inserted in the same transaction, so a failure there also removes the row
        // and its reply.
        return insertRecords(db, e);
    });
    if (!p)
        entry = e;
    return p;
}

ArchiveProblem SqlArchive::insertRecords(QSqlDatabase& db, const ArchivedDownload& e) {
    const Download& d = e.download;
    const qsizetype total = d.records.size();
    double scale = 1;
    // The scale is 10 raised to the decimal places: 2 places give 100, so a signed raw value of
    // 1234 is kept as 12.34.
    for (int i = RecordCells::decimalPlaces(d.info.decimalsCode); i > 0; --i)
        scale *= 10;
    const auto value = [&](const LoggerReply::Record& r) {
        return RecordCells::signedValue(r.raw) / scale;
    };
    QSqlQuery q(db);
    const QString insert = QStringLiteral("INSERT INTO records (download_id, seq, measurement, "
                                          "day, month, hour, minute, second, raw, value) VALUES ");

    // SQLite runs in the program: one prepared statement run for each row costs least.
    if (dialect_ == ArchiveSchema::Dialect::Sqlite) {
        if (!q.prepare(insert + QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")))
            return failure(q, ArchiveProblem::WriteFailed);
        // Starts at `repeated`, because the linked download already holds records 0 to repeated-1.
        for (qsizetype seq = e.repeated; seq < total; ++seq) {
            const LoggerReply::Record& r = d.records[seq];
            int at = 0;
            for (const QVariant& v :
                 {QVariant(e.id), QVariant(int(seq)), QVariant(d.measurementOf(int(seq))),
                  QVariant(r.day), QVariant(r.month), QVariant(r.hour), QVariant(r.minute),
                  QVariant(r.second), QVariant(int(r.raw)), QVariant(value(r))})
                q.bindValue(at++, v);
            if (!q.exec())
                return failure(q, ArchiveProblem::WriteFailed);
        }
        return {};
    }

    // A server is a round trip for each statement: the rows go 500 at a time, their numbers
    // written into the statement (each value as the shortest text that reads back as the same
    // double).
    for (qsizetype from = e.repeated; from < total; from += kRecordsPerStatement) {
        // Batches of up to 500 start at `repeated`. With 1203 records and repeated 3, the batches
        // are seq 3–502, 503–1002 and 1003–1202.
        const qsizetype to = std::min<qsizetype>(total, from + kRecordsPerStatement);
        QByteArray rows;
        rows.reserve((to - from) * 48);
        const QByteArray id = QByteArray::number(e.id);
        for (qsizetype seq = from; seq < to; ++seq) {
            const LoggerReply::Record& r = d.records[seq];
            if (seq != from)
                rows += ',';
            // Every value is a number written as text, so the statement needs no quoting.
            rows += '(' + id + ',' + QByteArray::number(seq) + ',' +
                    QByteArray::number(d.measurementOf(int(seq))) + ',' +
                    QByteArray::number(r.day) + ',' + QByteArray::number(r.month) + ',' +
                    QByteArray::number(r.hour) + ',' + QByteArray::number(r.minute) + ',' +
                    QByteArray::number(r.second) + ',' + QByteArray::number(r.raw) + ',' +
                    QByteArray::number(value(r), 'g', QLocale::FloatingPointShortest) + ')';
        }
        if (!q.exec(insert + QString::fromLatin1(rows)))
            return failure(q, ArchiveProblem::WriteFailed);
    }
    return {};
}

ArchiveProblem SqlArchive::addSavedFile(SavedFileEntry& entry) {
    if (const ArchiveProblem p = open())
        return p;
    SavedFileEntry f = entry;
    const ArchiveProblem p = write([&](QSqlDatabase& db) -> ArchiveProblem {
        QSqlQuery q(db);
        // An empty uid is a file saved here. A given uid is a pushed file, looked up first so that
        // a retried push keeps one row.
        if (f.uid.isEmpty()) {
            f.uid = newUid();
        } else {
            q.prepare(QStringLiteral("SELECT id FROM saved_files WHERE uid = ?"));
            q.addBindValue(f.uid);
            if (!q.exec())
                return failure(q, ArchiveProblem::WriteFailed);
            if (q.next()) {
                f.id = q.value(0).toLongLong();
                return {};
            }
        }
        // A pushed file names its download by uid, since ids differ between stores. A download not
        // kept here is refused with UnknownDownload, which is why push sends downloads first.
        if (!f.downloadUid.isEmpty()) {
            q.prepare(QStringLiteral("SELECT id FROM downloads WHERE uid = ?"));
            q.addBindValue(f.downloadUid);
            if (!q.exec())
                return failure(q, ArchiveProblem::WriteFailed);
            if (!q.next())
                return {ArchiveProblem::UnknownDownload,
                        QStringLiteral("no download %1 is kept here").arg(f.downloadUid)};
            f.downloadId = q.value(0).toLongLong();
        }
        q.prepare(QStringLiteral(
            "INSERT INTO saved_files (uid, download_id, path, title, objective, responsible, "
            "issue_date, sha256, saved_local, utc_offset) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
            "RETURNING id"));
        for (const QVariant& v : std::initializer_list<QVariant>{
                 f.uid, f.downloadId, text(f.path), text(f.fields.title), text(f.fields.objective),
                 text(f.fields.responsible), text(f.fields.date), QString::fromLatin1(f.sha256),
                 f.savedLocal.toString(kLocalTimeFormat), f.utcOffsetSeconds})
            q.addBindValue(v);
        if (!q.exec() || !q.next())
            return failure(q, ArchiveProblem::WriteFailed);
        f.id = q.value(0).toLongLong();
        return {};
    });
    // The caller's entry is replaced only after a commit.
    if (!p)
        entry = f;
    return p;
}

ArchiveProblem SqlArchive::addImport(ImportEntry& entry, bool* alreadyKept) {
    if (const ArchiveProblem p = open())
        return p;
    ImportEntry f = entry;
    bool kept = false;
    const ArchiveProblem p = write([&](QSqlDatabase& db) -> ArchiveProblem {
        QSqlQuery q(db);
        // The same bytes are one import, wherever they were read.
        q.prepare(QStringLiteral("SELECT id, uid FROM imports WHERE sha256 = ?"));
        q.addBindValue(QString::fromLatin1(f.sha256));
        if (!q.exec())
            return failure(q, ArchiveProblem::WriteFailed);
        if (q.next()) {
            f.id = q.value(0).toLongLong();
            f.uid = q.value(1).toString();
            kept = true;
            return {};
        }
        // A given uid is kept, which is the pushed case; otherwise a new one is made.
        if (f.uid.isEmpty())
            f.uid = newUid();
        q.prepare(QStringLiteral(
            "INSERT INTO imports (uid, path, sha256, content, title, objective, responsible, "
            "issue_date, equipment, imported_local, utc_offset) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?, ?) RETURNING id"));
        for (const QVariant& v : std::initializer_list<QVariant>{
                 f.uid, text(f.path), QString::fromLatin1(f.sha256), f.content,
                 text(f.fields.title), text(f.fields.objective), text(f.fields.responsible),
                 text(f.fields.date), f.equipment, f.importedLocal.toString(kLocalTimeFormat),
                 f.utcOffsetSeconds})
            q.addBindValue(v);
        if (!q.exec() || !q.next())
            return failure(q, ArchiveProblem::WriteFailed);
        f.id = q.value(0).toLongLong();
        return {};
    });
    if (!p) {
        entry = f;
        // alreadyKept is set only on success, and false means a new row was written.
        if (alreadyKept)
            *alreadyKept = kept;
    }
    return p;
}

ArchiveProblem SqlArchive::list(const ArchiveFilter& filter, QList<DownloadSummary>* out) {
    // Cleared first, so a failure leaves an empty list.
    out->clear();
    if (const ArchiveProblem p = open())
        return p;
    QSqlDatabase db = database();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // "WHERE 1 = 1" lets each filter add " AND …" without tracking whether it comes first.
    QString sql = QStringLiteral(
        "SELECT id, equipment, finished_local, utc_offset, receipt_received, receipt_announced, "
        "receipt_stopped, repeated, overlaps_id FROM downloads WHERE 1 = 1");
    if (filter.equipment)
        sql += QStringLiteral(" AND equipment = ?");
    // The local time is kept as ISO text, which sorts as the time does.
    if (filter.from.isValid())
        sql += QStringLiteral(" AND finished_local >= ?");
    if (filter.to.isValid())
        sql += QStringLiteral(" AND finished_local < ?");
    sql += QStringLiteral(" ORDER BY id DESC");
    q.prepare(sql);
    // Values bind in the same order as their clauses were added.
    if (filter.equipment)
        q.addBindValue(*filter.equipment);
    if (filter.from.isValid())
        q.addBindValue(filter.from.toString(Qt::ISODate));
    // The end day is included: a filter ending on day D binds the text of D+1, and every time on
    // D, such as "…T23:59:59", sorts below it.
    if (filter.to.isValid())
        q.addBindValue(filter.to.addDays(1).toString(Qt::ISODate));
    if (!q.exec())
        return failure(q, ArchiveProblem::ReadFailed);
    QHash<qint64, qsizetype> at;
    while (q.next()) {
        DownloadSummary s;
        s.id = q.value(0).toLongLong();
        s.equipment = q.value(1).toInt();
        s.finishedLocal = localTime(q.value(2).toString(), q.value(3).toInt());
        s.received = q.value(4).toInt();
        s.announced = q.value(5).toInt();
        // A download is complete when it was not stopped and received at least what was announced:
        // 100 of 100 is complete, while 99 of 100 or a stopped one is not.
        s.complete = q.value(6).toInt() == 0 && s.received >= s.announced;
        s.repeated = q.value(7).toInt();
        s.overlapsId = q.value(8).toLongLong();
        // `at` maps a download id to its position in out, so saved files can be attached
        // afterwards.
        at.insert(s.id, out->size());
        out->append(s);
    }
    // Looks for an error that ended the row loop early.
    if (q.lastError().isValid())
        return failure(q, ArchiveProblem::ReadFailed);
    QSqlQuery files(db);
    files.setForwardOnly(true);
    // Every saved file is read, but only those of listed downloads are kept. Ordering by id gives
    // each download its files in the order they were saved.
    if (!files.exec(QStringLiteral("SELECT download_id, path FROM saved_files ORDER BY id")))
        return failure(files, ArchiveProblem::ReadFailed);
    while (files.next()) {
        const auto it = at.constFind(files.value(0).toLongLong());
        if (it != at.constEnd())
            (*out)[*it].savedFiles << files.value(1).toString();
    }
    return {};
}

// For example, download 7 received 10 and repeats 4 of download 5; download 5 received 6 and
// repeats 2 of download 2; download 2 received 3 and repeats none. The segments are (2, 0–2), (5,
// 2–4) and (7, 4–10), giving records 0 to 9.
ArchiveProblem SqlArchive::assembledRecords(qint64 id, QList<LoggerReply::Record>* out) {
    // The download's own rows follow the rows it repeats, which the downloads before it keep:
    // walked back as far as the first record.
    struct Segment {
        qint64 id;
        int from, to;
    };
    QList<Segment> segments;
    QSqlDatabase db = database();
    QSqlQuery q(db);
    q.prepare(QStringLiteral(
        "SELECT receipt_received, repeated, overlaps_id FROM downloads WHERE id = ?"));
    int to = -1;
    // The first row's received count sets the end. Each earlier download supplies only the records
    // below the repeated count of the download after it.
    for (qint64 at = id; at != 0;) {
        q.addBindValue(at);
        if (!q.exec())
            return failure(q, ArchiveProblem::ReadFailed);
        // A row missing from the walk is reported as a read failure.
        if (!q.next())
            return {ArchiveProblem::ReadFailed, QStringLiteral("download %1 is missing").arg(at)};
        const int received = q.value(0).toInt();
        const int repeated = q.value(1).toInt();
        const qint64 overlaps = q.value(2).toLongLong();
        if (to < 0)
            to = received;
        segments.prepend({at, repeated, to});
        to = repeated;
        // Repeated 0 ends the walk, whatever overlaps_id holds.
        at = repeated > 0 ? overlaps : 0;
    }
    out->clear();
    QSqlQuery rows(db);
    rows.setForwardOnly(true);
    rows.prepare(QStringLiteral("SELECT day, month, hour, minute, second, raw FROM records "
                                "WHERE download_id = ? AND seq >= ? AND seq < ? ORDER BY seq"));
    // Segments were prepended, so they run oldest first and the records come out in seq order.
    for (const Segment& s : segments) {
        rows.addBindValue(s.id);
        rows.addBindValue(s.from);
        rows.addBindValue(s.to);
        if (!rows.exec())
            return failure(rows, ArchiveProblem::ReadFailed);
        while (rows.next())
            out->append({rows.value(0).toInt(), rows.value(1).toInt(), rows.value(2).toInt(),
                         rows.value(3).toInt(), rows.value(4).toInt(),
                         uint16_t(rows.value(5).toInt())});
    }
    return {};
}

template <typename Entry, typename Read>
ArchiveProblem SqlArchive::select(const QString& sql, qint64 value, Read read, QList<Entry>* out) {
    QSqlQuery q(database());
    q.prepare(sql);
    q.addBindValue(value);
    if (!q.exec())
        return failure(q, ArchiveProblem::ReadFailed);
    while (q.next())
        out->append(read(q));
    return {};
}

ArchiveProblem SqlArchive::savedFilesOf(qint64 downloadId, QList<SavedFileEntry>* out) {
    return select(QString::fromLatin1(kSavedFileSelect) +
                      QStringLiteral(" WHERE s.download_id = ? ORDER BY s.id"),
                  downloadId, rowToSavedFile, out);
}

ArchiveProblem SqlArchive::download(qint64 id, ArchivedDownload* out, bool* found) {
    *found = false;
    if (const ArchiveProblem p = open())
        return p;
    QSqlQuery q(database());
    q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE d.id = ?")
                  .arg(QLatin1String(kDownloadColumns), QLatin1String(kDownloadsWithReplies)));
    q.addBindValue(id);
    if (!q.exec())
        return failure(q, ArchiveProblem::ReadFailed);
    // No such row means not found, which is not a problem.
    if (!q.next())
        return {};
    ArchivedDownload e = rowToDownload(q);
    q.finish();
    // The linked download's uid is read for pushing; a row gone since then leaves overlapsUid
    // empty.
    if (e.overlapsId != 0) {
        q.prepare(QStringLiteral("SELECT uid FROM downloads WHERE id = ?"));
        q.addBindValue(e.overlapsId);
        if (!q.exec())
            return failure(q, ArchiveProblem::ReadFailed);
        if (q.next())
            e.overlapsUid = q.value(0).toString();
    }
    // Records come from the walk through earlier downloads, so a repeating download still returns
    // its full list.
    if (const ArchiveProblem p = assembledRecords(id, &e.download.records))
        return p;
    if (const ArchiveProblem p = savedFilesOf(id, &e.savedFiles))
        return p;
    *out = std::move(e);
    *found = true;
    return {};
}

ArchiveProblem SqlArchive::equipmentRecords(int equipment, QList<ArchivedRecord>* out) {
    out->clear();
    if (const ArchiveProblem p = open())
        return p;
    QSqlDatabase db = database();
    QSqlQuery downloads(db);
    downloads.prepare(QStringLiteral(
        "SELECT id, decimals_code, records_per_measurement, stored_measurements, repeated, "
        "receipt_received FROM downloads WHERE equipment = ? ORDER BY id"));
    downloads.addBindValue(equipment);
    if (!downloads.exec())
        return failure(downloads, ArchiveProblem::ReadFailed);
    struct Own {
        qint64 id;
        Download layout; // what places a record in its measurement and gives its value
        int from, to;    // the records it brought first
    };
    QList<Own> owns;
    qsizetype total = 0;
    while (downloads.next()) {
        // from is `repeated` and to is `received`: the range of records this download was the
        // first to bring.
        Own o{downloads.value(0).toLongLong(),
              {},
              downloads.value(4).toInt(),
              downloads.value(5).toInt()};
        o.layout.info.decimalsCode = downloads.value(1).toInt();
        o.layout.info.recordsPerMeasurement = downloads.value(2).toInt();
        o.layout.info.storedMeasurements = downloads.value(3).toInt();
        // max keeps the reservation from going negative for a row whose repeated count exceeds
        // received.
        total += std::max(0, o.to - o.from);
        owns.append(o);
    }
    out->reserve(total);
    // Each value costs the driver far more than the database does: a record's time and raw
    // value come packed into one number and are taken apart here. Its own records are kept
    // in order, one for each position from the first it did not repeat (archive verify holds
    // them to that).
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // One number per record: the day sits in bits 48–55, month 40–47, hour 32–39, minute 24–31,
    // second 16–23 and raw 0–15. Each time field must be below 256 and raw below 65536 to be
    // unpacked as it was stored.
    q.prepare(QStringLiteral("SELECT ((((CAST(day AS BIGINT) * 256 + month) * 256 + hour) * 256 "
                             "+ minute) * 256 + second) * 65536 + raw FROM records "
                             "WHERE download_id = ? ORDER BY seq"));
    for (const Own& o : owns) {
        double scale = 1;
        for (int i = RecordCells::decimalPlaces(o.layout.info.decimalsCode); i > 0; --i)
            scale *= 10;
        q.addBindValue(o.id);
        if (!q.exec())
            return failure(q, ArchiveProblem::ReadFailed);
        // seq is counted from `from`, not read back. This relies on the rows running without gaps
        // from `repeated`, which verify checks.
        for (int seq = o.from; q.next(); ++seq) {
            const quint64 packed = q.value(0).toULongLong();
            ArchivedRecord r;
            r.downloadId = o.id;
            r.seq = seq;
            r.measurement = o.layout.measurementOf(seq);
            r.record = {int((packed >> 48) & 0xff), int((packed >> 40) & 0xff),
                        int((packed >> 32) & 0xff), int((packed >> 24) & 0xff),
                        int((packed >> 16) & 0xff), uint16_t(packed & 0xffff)};
            r.value = RecordCells::signedValue(r.record.raw) / scale;
            out->append(r);
        }
        // Looks for an error that ended this download's rows early.
        if (q.lastError().isValid())
            return failure(q, ArchiveProblem::ReadFailed);
    }
    return {};
}

ArchiveProblem SqlArchive::imports(QList<ImportEntry>* out) {
    // An id of 0 asks for every import, the same call push makes with its mark.
    return importsAfter(0, out);
}

ArchiveProblem SqlArchive::verify(VerifyReport* out) {
    *out = {};
    QList<qint64> ids;
    // Ids come in ascending order, the order in which the chain was built.
    if (const ArchiveProblem p = downloadIdsAfter(0, &ids))
        return p;
    QSqlDatabase db = database();
    // One row at a time: a server's driver runs one statement at a time on a connection.
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE d.id = ?")
                  .arg(QLatin1String(kDownloadColumns), QLatin1String(kDownloadsWithReplies)));
    QSqlQuery rows(db);
    rows.prepare(QStringLiteral("SELECT seq, day, month, hour, minute, second, raw FROM records "
                                "WHERE download_id = ? ORDER BY seq"));
    QSqlQuery earlier(db);
    earlier.prepare(QStringLiteral("SELECT r.reply, d.announced_length FROM %1 WHERE d.id = ?")
                        .arg(QLatin1String(kDownloadsWithReplies)));
    QByteArray previous = DownloadDigest::kChainStart;
    for (const qint64 id : ids) {
        q.addBindValue(id);
        if (!q.exec())
            return failure(q, ArchiveProblem::ReadFailed);
        ++out->downloads;
        // A download without a reply drops out of the join, and the walk stops there.
        if (!q.next()) {
            out->firstBadId = id;
            out->firstBadReason = QStringLiteral("its reply is missing");
            break;
        }
        ArchivedDownload e = rowToDownload(q);
        q.finish();
        bool readFailed = false;
        const QString why = checkRow(e, previous, rows, earlier, &readFailed);
        // Reports whichever query holds an error: rows first, otherwise earlier.
        if (readFailed)
            return failure(rows.lastError().isValid() ? rows : earlier, ArchiveProblem::ReadFailed);
        // Only the first bad row is reported, and the walk through the chain stops there.
        if (!why.isEmpty()) {
            out->firstBadId = id;
            out->firstBadReason = why;
            break;
        }
        // The chain continues from the stored hash, which checkRow has just shown to follow from
        // `previous`.
        previous = e.chainHash;
    }

    // Saved files are checked on disk at their recorded paths, whether or not the chain held. A
    // file that is missing or unreadable goes to missingFiles, and one with different bytes goes
    // to changedFiles.
    QList<SavedFileEntry> saved;
    QSqlQuery files(db);
    files.setForwardOnly(true);
    if (!files.exec(QString::fromLatin1(kSavedFileSelect) + QStringLiteral(" ORDER BY s.id")))
        return failure(files, ArchiveProblem::ReadFailed);
    while (files.next())
        saved.append(rowToSavedFile(files));
    for (const SavedFileEntry& f : saved) {
        QFile file(f.path);
        VerifyReport::FileFinding finding{f.path, f.downloadId, f.sha256, {}};
        if (!QFileInfo(f.path).isFile() || !file.open(QIODevice::ReadOnly)) {
            out->missingFiles << finding;
            continue;
        }
        finding.actualSha256 = DownloadDigest::sha256(file.readAll());
        if (finding.actualSha256 != f.sha256)
            out->changedFiles << finding;
    }

    QSqlQuery imported(db);
    imported.setForwardOnly(true);
    if (!imported.exec(QStringLiteral("SELECT id, sha256, content FROM imports ORDER BY id")))
        return failure(imported, ArchiveProblem::ReadFailed);
    // Imports keep their own bytes, so each stored content is hashed again. Only the first
    // mismatch is kept, and the loop stops once it is found.
    while (imported.next() && out->firstBadImport == 0)
        if (DownloadDigest::sha256(imported.value(2).toByteArray()) !=
            imported.value(1).toByteArray())
            out->firstBadImport = imported.value(0).toLongLong();
    return {};
}

ArchiveProblem SqlArchive::downloadIdsAfter(qint64 afterId, QList<qint64>* out) {
    out->clear();
    if (const ArchiveProblem p = open())
        return p;
    // push passes its sync mark here, and verify passes 0.
    return select(
        QStringLiteral("SELECT id FROM downloads WHERE id > ? ORDER BY id"), afterId,
        [](const QSqlQuery& q) { return q.value(0).toLongLong(); }, out);
}

ArchiveProblem SqlArchive::savedFilesAfter(qint64 afterId, QList<SavedFileEntry>* out) {
    out->clear();
    if (const ArchiveProblem p = open())
        return p;
    return select(QString::fromLatin1(kSavedFileSelect) +
                      QStringLiteral(" WHERE s.id > ? ORDER BY s.id"),
                  afterId, rowToSavedFile, out);
}

ArchiveProblem SqlArchive::importsAfter(qint64 afterId, QList<ImportEntry>* out) {
    out->clear();
    if (const ArchiveProblem p = open())
        return p;
    return select(QString::fromLatin1(kImportSelect) + QStringLiteral(" WHERE id > ? ORDER BY id"),
                  afterId, rowToImport, out);
}

ArchiveProblem SqlArchive::syncMark(const QString& server, const QString& kind, qint64* lastId) {
    *lastId = 0;
    if (const ArchiveProblem p = open())
        return p;
    QSqlQuery q(database());
    q.prepare(QStringLiteral("SELECT last_id FROM sync_marks WHERE server = ? AND kind = ?"));
    q.addBindValue(server);
    q.addBindValue(kind);
    if (!q.exec())
        return failure(q, ArchiveProblem::ReadFailed);
    if (q.next())
        *lastId = q.value(0).toLongLong();
    return {};
}

ArchiveProblem SqlArchive::setSyncMark(const QString& server, const QString& kind, qint64 lastId) {
    if (const ArchiveProblem p = open())
        return p;
    return write([&](QSqlDatabase& db) -> ArchiveProblem {
        QSqlQuery q(db);
        // Delete and insert in one transaction replace the mark for this server and kind, leaving
        // one row per pair.
        q.prepare(QStringLiteral("DELETE FROM sync_marks WHERE server = ? AND kind = ?"));
        q.addBindValue(server);
        q.addBindValue(kind);
        if (!q.exec())
            return failure(q, ArchiveProblem::WriteFailed);
        q.prepare(
            QStringLiteral("INSERT INTO sync_marks (server, kind, last_id) VALUES (?, ?, ?)"));
        q.addBindValue(server);
        q.addBindValue(kind);
        q.addBindValue(lastId);
        if (!q.exec())
            return failure(q, ArchiveProblem::WriteFailed);
        return {};
    });
}
