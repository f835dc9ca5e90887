#pragma once

#include <QStringList>

// The archive's tables, the same on SQLite and on PostgreSQL but for the spelling of a few
// types. A schema is brought forward one version at a time; a version is never changed once
// released, only followed by the next.
namespace ArchiveSchema {

enum class Dialect { Sqlite, Postgres };

// The version this program writes.
inline constexpr int kVersion = 2;

// The statements that bring a schema of version - 1 to `version` (1: create it).
QStringList migration(int version, Dialect dialect);

} // namespace ArchiveSchema
