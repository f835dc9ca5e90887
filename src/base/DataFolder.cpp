/*
 * Chooses where the program's small files live: the user's data folder when an installed marker
 * sits beside the executable, otherwise bare names resolved against the current folder.
 */
#include "DataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace DataFolder {

bool isInstalled() {
    // The marker's path comes from TERVIX_INSTALLED_MARKER, relative to the executable's folder.
    return QFileInfo::exists(QCoreApplication::applicationDirPath() +
                             QStringLiteral("/" TERVIX_INSTALLED_MARKER));
}

QString path() {
    if (!isInstalled())
        return {};
    // The desktop program and the command line share one folder, whatever each calls itself.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/tervix");
}

QString filePath(const QString& name) {
    const QString folder = path();
    if (folder.isEmpty())
        return name;
    // Every call tries to create the folder, so one removed while the program runs is made again.
    QDir().mkpath(folder);
    return folder + u'/' + name;
}

QString helpText() {
    // Names the current folder when path() is empty, otherwise the data folder itself.
    const QString folder = path();
    return QStringLiteral(
               "Files:\n"
               "  prg.IDO (language), lidi.IDO (device list) and imagraf.bmp (chart picture)\n"
               "  are kept in the current folder when the program runs from its build folder,\n"
               "  and in the user's data folder (created when missing) when it is installed.\n"
               "  This copy keeps them in: %1\n")
        .arg(folder.isEmpty() ? QStringLiteral("the current folder") : folder);
}

} // namespace DataFolder
