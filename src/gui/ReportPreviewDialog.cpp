/*
 * Extends the toolkit's print preview so that one painter callback draws the report for two
 * targets: the preview's printer, and a PDF file written through AtomicFile. An added toolbar
 * action asks for a file name, exports to it, and warns with the described failure.
 */
#include "ReportPreviewDialog.h"

#include "FileDialogs.h"
#include "base/Texts.h"

#include <QAction>
#include <QFile>
#include <QMessageBox>
#include <QPdfWriter>
#include <QPrinter>
#include <QToolBar>

ReportPreviewDialog::Texts ReportPreviewDialog::textsFor(char language) {
    return {::Texts::text(Txt::ExportPdf, language), ::Texts::text(Txt::PdfFilter, language),
            ::Texts::text(Txt::PdfCannotWrite, language)};
}

ReportPreviewDialog::ReportPreviewDialog(Painter paint, Texts texts, QWidget* parent)
    : QPrintPreviewDialog(parent), paint_(std::move(paint)), texts_(std::move(texts)) {
    setObjectName(QStringLiteral("ReportPreview"));
    connect(this, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* printer) { paint_(*printer); });
    // The export action is added only when the preview's own toolbar is found. Without a toolbar
    // the dialog still previews and prints, but offers no export.
    if (auto* toolbar = findChild<QToolBar*>()) {
        toolbar->addSeparator();
        QAction* action = toolbar->addAction(texts_.exportAction);
        action->setObjectName(QStringLiteral("ExportarPdf"));
        connect(action, &QAction::triggered, this, [this] {
            const QString path = FileDialogs::askSaveFile(
                this, texts_.exportAction, {texts_.pdfFilter}, QStringLiteral("pdf"));
            if (path.isEmpty())
                return;
            if (const AtomicFile::Result written = exportPdf(path); !written.ok())
                QMessageBox::warning(this, windowTitle(),
                                     texts_.cannotWrite + AtomicFile::describe(path, written));
        });
    }
}

AtomicFile::Result ReportPreviewDialog::exportPdf(const QString& path) {
    // The painter's boolean result is handed back to AtomicFile::write as the outcome of the
    // writing callback.
    return AtomicFile::write(path, [&](QIODevice& device) {
        QPdfWriter writer(&device);
        writer.setCreator(QStringLiteral("TERVIX"));
        return paint_(writer);
    });
}
