#include "SettingsFile.h"

#include "AtomicFile.h"
#include "InputFile.h"
#include "Texts.h"

#include <QDir>
#include <QFile>

namespace SettingsFile {

Result read(const QString& path) {
    Result result;
    QFile file(path);
    QString reason;
    if (!InputFile::open(file, &reason)) {
        // Missing: leave an empty file behind, as the program always has. One that exists
        // (unreadable, a folder, a FIFO) is left alone.
        if (!file.exists()) {
            const AtomicFile::Result created = AtomicFile::write(path, QByteArray());
            if (created.ok())
                return result;
            reason = created.reason;
        }
        result.cannotOpen = true;
        result.problem = QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason;
        return result;
    }
    char first = 0;
    if (file.getChar(&first) && Texts::isLanguage(first))
        result.language = first;
    return result;
}

bool writeLanguage(char language, QString* problem, const QString& path) {
    QByteArray bytes;
    QFile file(path);
    QString reason;
    if (InputFile::open(file, &reason)) {
        bytes = file.readAll();
        file.close();
    } else if (file.exists()) {
        // Something that is not a readable file (a folder, a FIFO) is not replaced.
        *problem = QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason;
        return false;
    }
    if (bytes.isEmpty())
        bytes.append(language);
    else
        bytes[0] = language;
    const AtomicFile::Result written = AtomicFile::write(path, bytes);
    if (!written.ok())
        *problem = AtomicFile::describe(path, written);
    return written.ok();
}

} // namespace SettingsFile
