// tervix-cli report and summary: "Imprimir" and "Relatório resumido" on a data file, the pages
// written as PDF.
#include "CliRunner.h"

#include "base/AtomicFile.h"
#include "report/RecordReport.h"
#include "report/SummaryReport.h"
#include "session/MainSession.h"

#include <QPdfWriter>

// Common path of report and summary for a data file. It checks -o before anything is opened, then
// opens the file. The file is refused if it is the -o file itself. It then writes the PDF, and the
// first status other than Success is returned unchanged.
int CliRunner::pdfOfDataFile(const CommandArguments& args,
                             const std::function<bool(QPagedPaintDevice&)>& paint) {
    const QString path = args.value(CommandArguments::output());
    if (path.isEmpty())
        return args.error(QStringLiteral("needs -o OUT.pdf"));
    if (const int status = openDataFile(args.file(), path); status != CliOptions::Success)
        return status;
    return writePdf(path, paint);
}

// AtomicFile::write hands the lambda its device, and paint's bool becomes the write's result. On
// failure the session's text plus AtomicFile's description of the path goes to stderr, with
// FileError (3).
int CliRunner::writePdf(const QString& path, const std::function<bool(QPagedPaintDevice&)>& paint) {
    const AtomicFile::Result written = AtomicFile::write(path, [&](QIODevice& device) {
        QPdfWriter writer(&device);
        writer.setCreator(QStringLiteral("TERVIX"));
        return paint(writer);
    });
    if (!written.ok()) {
        prompt_.message(session_->text(Txt::PdfCannotWrite) + AtomicFile::describe(path, written));
        return CliOptions::FileError;
    }
    return CliOptions::Success;
}

int CliRunner::report() {
    const CommandArguments args(options_, {CommandArguments::output()}, 1);
    if (!args.ok())
        return CliOptions::BadUsage;
    // The lambda runs only inside writePdf, after openDataFile succeeded, so the three report
    // fields are read from the session once the file is loaded.
    return pdfOfDataFile(args, [this](QPagedPaintDevice& device) {
        const MainSession& s = *session_;
        const RecordReport report(s.frxReport1GetValue(QStringLiteral("file")),
                                  s.frxReport1GetValue(QStringLiteral("file1")),
                                  s.frxReport1GetValue(QStringLiteral("file2")));
        return report.print(device);
    });
}

// The source is one data file or --archive-id N, never both and never neither. kAtMostOne lets the
// file be absent, so the choice is checked below.
int CliRunner::summary() {
    const QCommandLineOption archiveId(QStringLiteral("archive-id"),
                                       QStringLiteral("A kept download (see archive list)."),
                                       QStringLiteral("N"));
    const CommandArguments args(options_,
                                {CommandArguments::output(), CommandArguments::lower(),
                                 CommandArguments::upper(), CommandArguments::delay(), archiveId},
                                CommandArguments::kAtMostOne);
    if (!args.ok())
        return CliOptions::BadUsage;
    // Limits are read before the source is checked, so a bad --lower, --upper or --delay is a
    // usage error even when the file is missing. The true argument takes the delay too.
    const std::optional<Limits> limits = args.limits(true);
    if (!limits)
        return CliOptions::BadUsage;
    // summaryInput is built at paint time, after the file or archived download has been put into
    // the session.
    const auto paint = [&](QPagedPaintDevice& device) {
        return SummaryReport(session_->summaryInput(*limits)).print(device);
    };
    if (!args.isSet(archiveId)) {
        if (args.file().isEmpty())
            return args.error(QStringLiteral("takes one file, or --archive-id N"));
        return pdfOfDataFile(args, paint);
    }
    if (!args.file().isEmpty())
        return args.error(QStringLiteral("takes a file or --archive-id N, not both"));
    const std::optional<qint64> id = args.downloadId(args.value(archiveId));
    if (!id)
        return CliOptions::BadUsage;
    // The order matters: -o is checked, then the download is read, then outputWritable runs, all
    // before the entry is shown. So nothing is loaded for a PDF that cannot be written.
    const QString path = args.value(CommandArguments::output());
    if (path.isEmpty())
        return args.error(QStringLiteral("needs -o OUT.pdf"));
    ArchivedDownload entry;
    if (const int status = readKept(*id, &entry); status != CliOptions::Success)
        return status;
    if (!outputWritable(path))
        return CliOptions::FileError;
    // Shown as the history window's "Abrir" shows it, so the page is the window's. A record
    // that cannot be converted has been said.
    bool shown = false;
    session_->guarded([&] { shown = session_->archive().show(entry); });
    // shown stays false unless show returned true inside guarded, giving FileError without a
    // message here.
    return shown ? writePdf(path, paint) : CliOptions::FileError;
}
