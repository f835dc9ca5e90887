// tervix-cli report and summary: "Imprimir" and "Relatório resumido" on a data file, the pages
// written as PDF.
#include "CliRunner.h"

#include "base/AtomicFile.h"
#include "report/RecordReport.h"
#include "report/SummaryReport.h"
#include "session/MainSession.h"

#include <QPdfWriter>

int CliRunner::pdfOfDataFile(const CommandArguments& args,
                             const std::function<bool(QPagedPaintDevice&)>& paint) {
    const QString path = args.value(CommandArguments::output());
    if (path.isEmpty())
        return args.error(QStringLiteral("needs -o OUT.pdf"));
    if (const int status = openDataFile(args.file(), path); status != CliOptions::Success)
        return status;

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
    return pdfOfDataFile(args, [this](QPagedPaintDevice& device) {
        const MainSession& s = *session_;
        const RecordReport report(s.frxReport1GetValue(QStringLiteral("file")),
                                  s.frxReport1GetValue(QStringLiteral("file1")),
                                  s.frxReport1GetValue(QStringLiteral("file2")));
        return report.print(device);
    });
}

int CliRunner::summary() {
    const CommandArguments args(options_,
                                {CommandArguments::output(), CommandArguments::lower(),
                                 CommandArguments::upper(), CommandArguments::delay()},
                                1);
    if (!args.ok())
        return CliOptions::BadUsage;
    const std::optional<Limits> limits = args.limits(true);
    if (!limits)
        return CliOptions::BadUsage;
    return pdfOfDataFile(args, [&](QPagedPaintDevice& device) {
        return SummaryReport(session_->summaryInput(*limits)).print(device);
    });
}
