#pragma once

#include <QByteArray>

struct ArchivedDownload;

// The tamper evidence of the archive: a download's canonical content, its SHA-256, and the
// chain that ties each row to the row before it. The README spells the content out; a
// program of its own can recompute every hash from the archive's columns.
namespace DownloadDigest {

// Everything the logger sent and what is known of where and when, as text lines in a fixed
// order (see the README). Texts are percent-encoded, the reply is lower-case hex.
QByteArray canonicalContent(const ArchivedDownload& entry);

// Lower-case hex SHA-256 of the canonical content.
QByteArray contentHash(const ArchivedDownload& entry);

// The chain hash of a row: SHA-256 of the previous row's chain hash and this row's content
// hash (both as hex text). The first row follows kChainStart.
QByteArray chainHash(const QByteArray& previousChainHash, const QByteArray& contentHash);
inline const QByteArray kChainStart(64, '0');

// Lower-case hex SHA-256 of any bytes (the data files saved and imported).
QByteArray sha256(const QByteArray& bytes);

} // namespace DownloadDigest
