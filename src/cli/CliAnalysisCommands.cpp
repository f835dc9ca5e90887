// tervix-cli stats and plot: the statistics and the analysis chart's full view of a data file.
#include "CliRunner.h"
#include "TerminalText.h"

#include "analysis/AnalysisChart.h"
#include "analysis/StatisticsFormat.h"
#include "base/AtomicFile.h"
#include "session/MainSession.h"

#include <QFileInfo>
#include <QTextStream>

#include <optional>

// Reads the single data file named after the lower, upper and delay options and prints its
// statistics, as text or as one JSON object. Bad arguments end in BadUsage, a file that cannot be
// opened ends in the status openDataFile gives, and everything else ends in Success.
int CliRunner::stats() {
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("One JSON object."));
    const CommandArguments args(
        options_,
        {CommandArguments::lower(), CommandArguments::upper(), CommandArguments::delay(), json}, 1);
    if (!args.ok())
        return CliOptions::BadUsage;
    // An empty optional means the given bounds were refused, so the run stops as bad usage before
    // any file is opened.
    const std::optional<Limits> limits = args.limits(true);
    if (!limits)
        return CliOptions::BadUsage;
    if (const int status = openDataFile(args.file()); status != CliOptions::Success)
        return status;

    const Statistics st = session_->statistics(*limits);
    // The statistics stand for the records that parse; the first that does not is named.
    const QString unreadable = StatisticsFormat::unreadable(
        st, session_->records(), session_->text(Txt::StatsRecordDamaged));
    // The notice about the first damaged record goes to the error stream, so standard output holds
    // only the statistics, and the run still ends in Success.
    if (!unreadable.isEmpty())
        TerminalText::error(unreadable);
    if (args.isSet(json))
        out_ << QString::fromUtf8(StatisticsFormat::json(st));
    else
        out_ << StatisticsFormat::text(st);
    return CliOptions::Success;
}

// Draws the analysis chart of one data file into OUT. The picture format comes from --format if
// set, otherwise from OUT's suffix, otherwise SVG when OUT is written in place. For example, "-o
// chart.png" gives PNG, "-o -" gives SVG, and "-o chart.txt" alone is refused.
int CliRunner::plot() {
    const QCommandLineOption measurement(QStringLiteral("measurement"),
                                         QStringLiteral("Only measurement K (from 1)."),
                                         QStringLiteral("K"));
    const QCommandLineOption format(QStringLiteral("format"),
                                    QStringLiteral("Picture format (default: from OUT's suffix; "
                                                   "svg for - and devices)."),
                                    QStringLiteral("svg|png"));
    const CommandArguments args(options_,
                                {CommandArguments::output(), measurement, CommandArguments::lower(),
                                 CommandArguments::upper(), format},
                                1);
    if (!args.ok())
        return CliOptions::BadUsage;
    const std::optional<Limits> limits = args.limits();
    if (!limits)
        return CliOptions::BadUsage;
    const QString path = args.value(CommandArguments::output());
    if (path.isEmpty())
        return args.error(QStringLiteral("needs -o OUT.svg or -o OUT.png"));
    std::optional<AnalysisChart::Format> pictureFormat;
    if (args.isSet(format)) {
        pictureFormat = AnalysisChart::formatNamed(args.value(format));
        if (!pictureFormat)
            return args.error(QStringLiteral("--format takes svg or png"));
    } else {
        // The suffix is taken without its dot, so "out.svg" is looked up as "svg".
        pictureFormat = AnalysisChart::formatNamed(QFileInfo(path).suffix());
        // Standard output and devices have no suffix to go by.
        if (!pictureFormat && AtomicFile::writesInPlace(path))
            pictureFormat = AnalysisChart::Format::Svg;
        if (!pictureFormat)
            return args.error(QStringLiteral("needs -o OUT.svg or -o OUT.png (or --format)"));
    }
    // Zero stands for every measurement; "--measurement 2" leaves k at 2, which keeps only series
    // index 1.
    int k = 0;
    if (args.isSet(measurement)) {
        bool ok = false;
        k = args.value(measurement).toInt(&ok);
        if (!ok || k < 1)
            return args.error(QStringLiteral("--measurement takes a measurement from 1"));
    }
    if (const int status = openDataFile(args.file(), path); status != CliOptions::Success)
        return status;

    AnalysisChart chart;
    // The labels are taken in the session's language, in the order record, time, measurement,
    // lower, upper.
    chart.setWords({session_->text(Txt::AnalysisRecord), session_->text(Txt::AnalysisTime),
                    session_->text(Txt::AnalysisMeasurement), session_->text(Txt::StatsLower),
                    session_->text(Txt::StatsUpper)});
    chart.setDecimalSeparator(session_->regional().decimalSeparator);
    chart.setData(session_->recordView(), *limits);
    if (k > 0) {
        // With three series, "--measurement 5" is refused here as bad usage, after the file has
        // been read.
        if (k > chart.series().size()) {
            TerminalText::error(session_->text(Txt::ChartNoRecords).arg(k));
            return CliOptions::BadUsage;
        }
        // Every series except k - 1 is hidden, and reset() runs only once all the flags are set.
        for (int i = 0; i < chart.series().size(); ++i)
            chart.setVisible(i, i == k - 1);
        chart.reset();
    }
    QString error;
    // The picture is always 1200 by 700. On failure, the message names OUT and the writer's
    // reason, and the run ends in FileError.
    if (!chart.save(path, *pictureFormat, QSize(1200, 700), &error)) {
        TerminalText::error(session_->text(Txt::ChartPictureCannotWrite).arg(path, error));
        return CliOptions::FileError;
    }
    return CliOptions::Success;
}
