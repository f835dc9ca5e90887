/*
 * Implements the Prompt interface with modal Qt message boxes. Each box is parented to the active
 * window and run with exec(), so the caller waits for the answer. message delegates to
 * messageWithDetails, which adds an extra button only when the details carry text; a click on it
 * opens a second modal window from showDetails. The two questions map the pressed standard button
 * back to a bool or a SaveChoice.
 */
#include "MessageBox.h"

#include "base/Texts.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The details in a window of their own, to read and copy.
void showDetails(const MessageDetails& details) {
    // Lives on the stack; the layout, view and buttons are its children and go with it once exec
    // returns.
    QDialog window(QApplication::activeWindow());
    window.setObjectName(QStringLiteral("DetailsWindow"));
    window.setWindowTitle(details.title);
    auto* layout = new QVBoxLayout(&window);
    auto* view = new QPlainTextEdit(details.text(), &window);
    view->setObjectName(QStringLiteral("DetailsText"));
    view->setReadOnly(true);
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(view);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &window);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &window, &QDialog::reject);
    layout->addWidget(buttons);
    // Wide and tall enough for the whole text, within a common screen.
    const QFontMetrics metrics(view->font());
    // The size comes from the longest line and the block count, with caps. A 500 px line gives
    // width 560. With 16 px spacing, 20 blocks give height 432 and 40 blocks are capped at 700.
    int widest = 0;
    for (const QString& line : view->toPlainText().split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    window.resize(std::min(widest + 60, 1100),
                  std::min(metrics.lineSpacing() * (view->blockCount() + 2) + 80, 700));
    window.exec();
}

} // namespace

void MessageBoxPrompt::message(const QString& text) {
    messageWithDetails(text, {});
}

void MessageBoxPrompt::messageWithDetails(const QString& text, const MessageDetails& details) {
    QMessageBox box(QMessageBox::NoIcon, Texts::design(Txt::ApplicationTitle), text,
                    QMessageBox::Ok, QApplication::activeWindow());
    box.setDefaultButton(QMessageBox::Ok);
    QPushButton* more =
        details.text ? box.addButton(details.button, QMessageBox::ActionRole) : nullptr;
    box.exec();
    // Ok, Escape or closing the box leaves more unclicked, so the details open only from that
    // button.
    if (more && box.clickedButton() == more)
        showDetails(details);
}

bool MessageBoxPrompt::askYesNo(const QString& title, const QString& text, bool defaultNo) {
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    box.setDefaultButton(defaultNo ? QMessageBox::No : QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    // Escape maps to No, so it returns false.
    return box.exec() == QMessageBox::Yes;
}

SaveChoice MessageBoxPrompt::askSaveDiscardCancel(const SaveQuestion& q) {
    QMessageBox box(QMessageBox::Question, q.title, q.text,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                    QApplication::activeWindow());
    box.button(QMessageBox::Save)->setText(q.save);
    box.button(QMessageBox::Discard)->setText(q.discard);
    box.button(QMessageBox::Cancel)->setText(q.cancel);
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save:
        return SaveChoice::Save;
    case QMessageBox::Discard:
        return SaveChoice::Discard;
    // Cancel or any other close result counts as Cancel, so nothing is saved or discarded.
    default:
        return SaveChoice::Cancel;
    }
}
