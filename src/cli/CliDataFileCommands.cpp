// tervix-cli download, show and export: a download and what "Salvar como...", "Abrir...",
// "Exportar CSV..." and "Exportar planilha..." do, with file names from the command line.
#include "CliRunner.h"

#include "TerminalText.h"
#include "analysis/StatisticsFormat.h"
#include "base/AtomicFile.h"
#include "records/DataFile.h"
#include "session/MainSession.h"

#include <QDir>
#include <QTextStream>

#include <unistd.h>

namespace {

// A report field given on the command line: the window takes at most 50 characters, and a
// data file holds only what Windows-1252 can.
QString reportFieldProblem(const QString& option, const QString& value) {
    if (value.size() > DataFile::kFieldWidth)
        return QStringLiteral("--%1 takes at most %2 characters")
            .arg(option)
            .arg(DataFile::kFieldWidth);
    if (!DataFile::storable(value))
        return QStringLiteral("--%1 holds characters a data file cannot hold: %2")
            .arg(option, DataFile::unstorableCharacters(value));
    return {};
}

// --title, --objective and --responsible: the report fields of a data file written by
// download or archive export.
struct ReportOptions {
    QCommandLineOption title{QStringLiteral("title"), QStringLiteral("Report title."),
                             QStringLiteral("T")};
    QCommandLineOption objective{QStringLiteral("objective"), QStringLiteral("Report objective."),
                                 QStringLiteral("O")};
    QCommandLineOption responsible{QStringLiteral("responsible"),
                                   QStringLiteral("Person responsible."), QStringLiteral("R")};
};

const ReportOptions& reportOptions() {
    static const ReportOptions options;
    return options;
}

// Success when the fields given are ones a data file holds, a title among them; otherwise
// BadUsage after the message.
int checkReportFields(const CommandArguments& args) {
    const ReportOptions& o = reportOptions();
    if (args.value(o.title).isEmpty())
        return args.error(QStringLiteral("needs --title T"));
    for (const QCommandLineOption* field : {&o.title, &o.objective, &o.responsible}) {
        const QString problem = reportFieldProblem(field->names().first(), args.value(*field));
        if (!problem.isEmpty())
            return args.error(problem);
    }
    return CliOptions::Success;
}

} // namespace

bool CliRunner::outputWritable(const QString& path) {
    const AtomicFile::Result problem = AtomicFile::check(path);
    if (!problem.ok())
        prompt_.message(session_->text(Txt::FileCannotBeSaved) +
                        AtomicFile::describe(path, problem));
    return problem.ok();
}

QByteArray CliRunner::dataFileFor(const CommandArguments& args) {
    const ReportOptions& o = reportOptions();
    MainSession& s = *session_;
    s.Edit3Change(args.value(o.title));
    s.Edit4Change(args.value(o.objective));
    s.Edit5Change(args.value(o.responsible));
    return s.files().dataFileContent();
}

int CliRunner::download() {
    const QCommandLineOption record(QStringLiteral("record"),
                                    QStringLiteral("Recording switch at disconnection."),
                                    QStringLiteral("on|off"), QStringLiteral("off"));
    const ReportOptions& o = reportOptions();
    const CommandArguments args(
        options_, {CommandArguments::output(), o.title, o.objective, o.responsible, record});
    if (!args.ok())
        return CliOptions::BadUsage;
    const QString path = args.value(CommandArguments::output());
    if (path.isEmpty())
        return args.error(QStringLiteral("needs -o FILE"));
    if (checkReportFields(args) != CliOptions::Success)
        return CliOptions::BadUsage;
    const QString recordSwitch = args.value(record);
    if (recordSwitch != u"on" && recordSwitch != u"off")
        return args.error(QStringLiteral("--record takes on or off"));

    if (!startSession())
        return CliOptions::LinkFailure;
    MainSession& s = *session_;
    // An output that cannot be written is found before the logger is disturbed.
    if (!outputWritable(path))
        return CliOptions::FileError;
    s.archive().use(&keeper());
    s.archive().recordsStayOnScreen = false;
    if (const int status = connect(); status != CliOptions::Success)
        return finish(status);
    // "Carregar " can only be clicked while the logger holds measurements.
    if (s.loggerInfo().storedMeasurements <= 0)
        return finish(fail(s.text(Txt::LoggerHoldsNoRecords)));
    // A failed write has been said.
    if (s.download() != CommandStart::Started)
        return finish(CliOptions::LinkFailure);
    if (const Wait wait =
            waitForLogger(QStringLiteral("download"), [this] { return events_.downloadFinished; });
        wait != Wait::Done)
        return finish(failure(wait));
    // A reply that stopped or came short has been said as a failure.
    if (!events_.failures.isEmpty())
        return finish(CliOptions::LinkFailure);

    // The file's bytes are made while the records are there; they are written only once
    // the logger is released, since the output (a FIFO, a pipe) may keep its reader waiting.
    const QByteArray content = dataFileFor(args);
    if (content.isEmpty())
        return finish(CliOptions::FileError);
    const DataFile::ReportFields fields = s.reportFields();
    const int released = finish(CliOptions::Success, recordSwitch == u"on");
    // After a signal during the release nothing is written (status 128 + the signal).
    if (const int written = writeAfterRelease(path, content); written != CliOptions::Success)
        return written;
    // A download the archive could not take was said at its end; the file is written all
    // the same, and the status tells a script.
    int archived = CliOptions::Success;
    if (s.archive().lastDownload().problem) {
        TerminalText::error(QStringLiteral("tervix-cli: the data file %1 was saved; the download "
                                           "is not in the archive")
                                .arg(path));
        archived = CliOptions::FileError;
    }
    if (const QString m = s.archive().keepSavedFile(path, content, fields); !m.isEmpty()) {
        prompt_.message(m);
        archived = CliOptions::FileError;
    }
    if (released == CliOptions::LinkFailure)
        TerminalText::error(QStringLiteral("tervix-cli: the data file %1 was saved; only the "
                                           "disconnect failed")
                                .arg(path));
    return released != CliOptions::Success ? released : archived;
}

int CliRunner::archiveExport(CliOptions& options) {
    const ReportOptions& o = reportOptions();
    const CommandArguments args(
        options, {CommandArguments::output(), o.title, o.objective, o.responsible}, 1);
    if (!args.ok())
        return CliOptions::BadUsage;
    const std::optional<qint64> id = args.downloadId();
    if (!id)
        return CliOptions::BadUsage;
    const QString path = args.value(CommandArguments::output());
    if (path.isEmpty())
        return args.error(QStringLiteral("needs -o FILE.dat"));
    if (checkReportFields(args) != CliOptions::Success)
        return CliOptions::BadUsage;

    if (!startSession())
        return CliOptions::LinkFailure;
    MainSession& s = *session_;
    if (!outputWritable(path))
        return CliOptions::FileError;
    s.archive().use(&keeper());
    // Made as at the download's end, so the file is the one download wrote.
    const std::optional<ArchivedDownload> entry = s.archive().read(*id);
    if (!entry)
        return CliOptions::FileError;
    const DataFile::ReportFields fields{args.value(o.title), args.value(o.objective),
                                        args.value(o.responsible),
                                        ArchiveActions::issueDate(entry->download)};
    QByteArray content;
    const int messages = prompt_.count;
    s.guarded([&] { content = s.archive().dataFileOf(*entry, fields); });
    if (prompt_.count != messages)
        return CliOptions::FileError;
    if (const QString problem =
            DataFileActions::writeProblem(path, content, s.controls().UiLanguage);
        !problem.isEmpty()) {
        prompt_.message(problem);
        return CliOptions::FileError;
    }
    if (const QString m = s.archive().keepSavedFile(path, content, fields, entry->uid);
        !m.isEmpty()) {
        prompt_.message(m);
        return CliOptions::FileError;
    }
    return CliOptions::Success;
}

int CliRunner::openDataFile(const QString& path, const QString& output) {
    if (!startSession())
        return CliOptions::LinkFailure;
    MainSession& s = *session_;
    // Writing the output would destroy the file the command reads (a link to it included).
    if (!output.isEmpty() && AtomicFile::overwrites(output, path)) {
        prompt_.message(s.text(Txt::OutputIsInput) + QDir::toNativeSeparators(output));
        return CliOptions::FileError;
    }
    if (s.Abrir1Click([&] { return path; }) == DataFileActions::Opened::Unreadable)
        return CliOptions::FileError;
    // What was read is used all the same; the user is told that it is not all.
    if (const QString warning = s.files().openedFileWarning(); !warning.isEmpty())
        TerminalText::error(warning);
    return CliOptions::Success;
}

int CliRunner::show() {
    const CommandArguments args(options_, {}, 1);
    if (!args.ok())
        return CliOptions::BadUsage;
    if (const int status = openDataFile(args.file()); status != CliOptions::Success)
        return status;
    const RecordSet& table = session_->records();
    const int lastRow = std::min(session_->table().fill.rowsWritten, table.rowCountTotal() - 1);
    // A terminal would take control bytes of the file as commands; a pipe or a file gets
    // the rows as they are.
    const bool terminal = ::isatty(STDOUT_FILENO) == 1;
    for (int r = 1; r <= lastRow; ++r) {
        const RecordSet::Row& row = table.row(r);
        const QString line = row[0] + row[1] + row[2] + row[3];
        out_ << (terminal ? TerminalText::escaped(line) : line) << '\n';
    }
    out_.flush();
    return CliOptions::Success;
}

int CliRunner::exportRecords() {
    const QCommandLineOption delimiter(QStringLiteral("delimiter"),
                                       QStringLiteral("Field separator of the CSV."),
                                       QStringLiteral("C"));
    const QCommandLineOption decimal(QStringLiteral("decimal"),
                                     QStringLiteral("Decimal separator of the CSV's values."),
                                     QStringLiteral("C"));
    const QCommandLineOption regional(QStringLiteral("regional"),
                                      QStringLiteral("The CSV in the regional settings' style."));
    const CommandArguments args(options_,
                                {CommandArguments::output(), delimiter, decimal, regional,
                                 CommandArguments::lower(), CommandArguments::upper()},
                                1);
    if (!args.ok())
        return CliOptions::BadUsage;
    const QString path = args.value(CommandArguments::output());
    if (path.isEmpty())
        return args.error(QStringLiteral("needs -o OUT.csv or -o OUT.xlsx"));
    const bool spreadsheet = path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive);
    const bool csvStyleGiven = args.isSet(delimiter) || args.isSet(decimal) || args.isSet(regional);
    if (spreadsheet && csvStyleGiven)
        return args.error(QStringLiteral("--delimiter, --decimal and --regional are for CSV"));
    if (!spreadsheet &&
        (args.isSet(CommandArguments::lower()) || args.isSet(CommandArguments::upper())))
        return args.error(QStringLiteral("--lower and --upper are for OUT.xlsx"));
    if (args.isSet(regional) && (args.isSet(delimiter) || args.isSet(decimal)))
        return args.error(QStringLiteral("--regional takes no --delimiter or --decimal"));

    // Today's style unless told otherwise, so that scripts keep reading the same file.
    CsvExport::Style style;
    if (args.isSet(delimiter)) {
        const QString d = args.value(delimiter);
        if (d.size() != 1 || !QStringLiteral(",;|\t").contains(d))
            return args.error(QStringLiteral("--delimiter takes , ; | or a tab"));
        style.delimiter = d.front();
    }
    if (args.isSet(decimal)) {
        const QString d = args.value(decimal);
        if (d != u"." && d != u",")
            return args.error(QStringLiteral("--decimal takes . or ,"));
        style.decimal = d.front();
    }
    if (style.delimiter == style.decimal)
        return args.error(QStringLiteral("--delimiter and --decimal need two different "
                                         "characters"));
    const std::optional<Limits> limits = args.limits();
    if (!limits)
        return CliOptions::BadUsage;

    if (const int status = openDataFile(args.file(), path); status != CliOptions::Success)
        return status;
    DataFileActions& files = session_->files();
    const bool written =
        spreadsheet
            ? files.exportSpreadsheet(path,
                                      StatisticsFormat::sheet(session_->statistics(*limits),
                                                              *limits, session_->records(),
                                                              session_->controls().UiLanguage))
            : files.exportCsv(
                  path, args.isSet(regional)
                            ? CsvExport::Style::regional(session_->regional().decimalSeparator)
                            : style);
    return written ? CliOptions::Success : CliOptions::FileError;
}
