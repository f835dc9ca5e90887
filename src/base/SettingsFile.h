#pragma once

#include "DataFolder.h"

#include <QString>

// The settings file: its first byte is the interface language, read once at start. It is
// created empty when missing; one that cannot be read leaves Portuguese. Only the language
// menu writes it, and only its first byte.
namespace SettingsFile {

inline const QString kName = QStringLiteral("prg.IDO");

struct Result {
    char language = 'p';
    // Neither readable nor creatable: the user is told, the language is Portuguese.
    bool cannotOpen = false;
    QString problem; // cannotOpen: the file's name and the system's reason
};

Result read(const QString& path = DataFolder::filePath(kName));

// Puts `language` into the first byte, keeping any further bytes. False, with "path: reason"
// in *problem, when the file cannot be read or written.
bool writeLanguage(char language, QString* problem,
                   const QString& path = DataFolder::filePath(kName));

} // namespace SettingsFile
