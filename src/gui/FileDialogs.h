#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The program's file dialogs. A file to write gets `suffix` when the name typed has no
// extension, before the dialog checks for a file to replace: the overwrite question names
// the file that would really be replaced, and the file written is the one the filter says.
namespace FileDialogs {

QString askSaveFile(QWidget* parent, const QString& title, const QStringList& filters,
                    const QString& suffix, const QString& proposed = {});
QString askOpenFile(QWidget* parent, const QStringList& filters);

} // namespace FileDialogs
