/*
 * Wraps QFileDialog in two modal helpers that return the chosen path. When the user cancels they
 * return an empty string, so callers test isEmpty() to know that nothing was picked.
 */
#include "FileDialogs.h"

#include <QFileDialog>

namespace FileDialogs {

QString askSaveFile(QWidget* parent, const QString& title, const QStringList& filters,
                    const QString& suffix, const QString& proposed) {
    QFileDialog dialog(parent, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(suffix);
    // An empty proposal leaves the dialog's own starting name; otherwise that name is filled in as
    // the file to save.
    if (!proposed.isEmpty())
        dialog.selectFile(proposed);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

QString askOpenFile(QWidget* parent, const QStringList& filters) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

} // namespace FileDialogs
