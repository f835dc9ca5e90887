/*
 * Builds the bytes hashed for a download and the hashes over them. canonicalContent writes
 * labelled lines in a fixed order, and contentHash is SHA-256 of that text. chainHash folds the
 * previous row's chain hash into this row's content hash, so changing, removing or inserting a row
 * changes every chain hash after it. Any change to these lines, their labels or their order
 * changes every stored hash.
 */
#include "DownloadDigest.h"

#include "ArchiveEntries.h"

#include <QCryptographicHash>
#include <QUrl>

namespace DownloadDigest {

QByteArray canonicalContent(const ArchivedDownload& entry) {
    const Download& d = entry.download;
    const LoggerInfo& i = d.info;
    const DownloadReceipt& r = d.receipt;
    // Texts could hold line ends or blanks; encoded, every line has one meaning.
    const auto text = [](const QString& s) { return QUrl::toPercentEncoding(s); };
    const auto number = [](qint64 n) { return QByteArray::number(n); };
    QByteArray out;
    // Hex doubles the reply's size; 512 bytes are set aside for the other lines.
    out.reserve(512 + d.reply.size() * 2);
    out += "tervix-download 1\n";
    out += "uid " + text(entry.uid) + '\n';
    out += "address " + text(d.address) + '\n';
    out += "finished_local " +
           d.finishedLocal.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1() + '\n';
    out += "utc_offset " + number(d.utcOffsetSeconds) + '\n';
    out += "host " + text(entry.origin.host) + '\n';
    // The language is a single byte written as it is, not percent-encoded.
    out += "language " + QByteArray(1, entry.origin.language) + '\n';
    out += "logger " + number(i.decimalsCode) + ' ' + number(i.measurementType) + ' ' +
           number(i.unitCode) + ' ' + number(i.spareCode) + ' ' + number(i.rangeValue) + ' ' +
           number(i.equipmentNumber) + ' ' + number(i.recordsPerMeasurement) + ' ' +
           number(i.configuredMeasurements) + ' ' + number(i.storedMeasurements) + '\n';
    out += "lengths " + number(d.announcedLength) + ' ' + number(d.receivedLength) + '\n';
    out += "receipt " + number(r.announced) + ' ' + number(r.expected) + ' ' + number(r.received) +
           ' ' + number(r.stopped ? 1 : 0) + '\n';
    out += "reply " + d.reply.toHex() + '\n';
    return out;
}

QByteArray sha256(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

QByteArray contentHash(const ArchivedDownload& entry) {
    return sha256(canonicalContent(entry));
}

// Both arguments are hex text, so the hash runs over 128 ASCII characters, not 64 raw bytes;
// kChainStart's 64 zeros fit the same shape.
QByteArray chainHash(const QByteArray& previousChainHash, const QByteArray& contentHash) {
    return sha256(previousChainHash + contentHash);
}

} // namespace DownloadDigest
