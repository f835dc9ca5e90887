/*
 * Parses tervix-cli's command line in two passes. parse reads the global options up to the command
 * name, checks each one, finds the command in the static table from commands and keeps the
 * remaining arguments. CommandArguments then parses those remaining arguments with the options the
 * command declares. The global pass stops at the first positional argument, while the command pass
 * reads options anywhere, so options after a file still count. --timeout is one shared option
 * accepted in both passes, but after the command only for commands that connect; usage builds the
 * help from the same option set and table, and every refusal goes out through usageError as
 * BadUsage.
 */
#include "CliOptions.h"

#include "CliRunner.h"
#include "TerminalText.h"
#include "records/DeviceListEditor.h"
#include "sim/SimulatedBoard.h"

#include <limits>

namespace {

// One static option object is shared by the global parser and each command parser, so isSet and
// value find --timeout through either of them.
const QCommandLineOption& timeoutOption() {
    static const QCommandLineOption option(
        QStringLiteral("timeout"),
        QStringLiteral("Give up talking to the logger after S seconds (default 120)."),
        QStringLiteral("S"));
    return option;
}

// The waits count milliseconds in an int.
constexpr int kMaxTimeoutSeconds = std::numeric_limits<int>::max() / 1000;

// --timeout, wherever it is given.
bool parseTimeout(const QString& text, int* seconds, QString* error) {
    // toInt fails on text that is not a whole number or that overflows int, and zero and negatives
    // are refused as well. With a 32-bit int the bound is 2147483647 / 1000 = 2147483 seconds, and
    // 2147483 × 1000 = 2147483000 ms still fits in an int.
    bool ok = false;
    const int s = text.toInt(&ok);
    if (!ok || s <= 0 || s > kMaxTimeoutSeconds) {
        *error = QStringLiteral("--timeout takes a whole number of seconds from 1 to %1 "
                                "(about 24 days)")
                     .arg(kMaxTimeoutSeconds);
        return false;
    }
    *seconds = s;
    return true;
}

// Shared by parse and usage, so the help lists exactly the global options that parse accepts.
void addGlobalOptions(QCommandLineParser& parser) {
    // Everything from the first positional argument on, the command name included, stays
    // positional, so command options such as -o pass through this parser untouched and reach
    // CommandArguments.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    parser.addHelpOption();
    // Answered by main before any parsing; listed here for the help text.
    parser.addOption({QStringLiteral("version"),
                      QStringLiteral("Print the version (and the commit when built from a "
                                     "checkout).")});
    // The options added here are read back by TransportChoice::fromParser in parse.
    TransportChoice::addOptions(parser);
    parser.addOption({QStringLiteral("address"),
                      QStringLiteral("Module address of the logger, 12 hexadecimal digits "
                                     "(default: first entry of the device list file lidi.IDO)."),
                      QStringLiteral("ADDR")});
    parser.addOption(
        {QStringLiteral("lang"),
         QStringLiteral("Language of the messages: p, e or i (default: settings file)."),
         QStringLiteral("p|e|i")});
    parser.addOption({QStringLiteral("trace"),
                      QStringLiteral("Write every block sent and received to stderr, in hex.")});
    // The same object CommandArguments adds for commands that connect, so --timeout may stand
    // before or after the command name.
    parser.addOption(timeoutOption());
    parser.addOption({QStringLiteral("archive"),
                      QStringLiteral("Where downloads are kept: sqlite:PATH (default: "
                                     "archive.sqlite in the data folder) or "
                                     "postgresql://user@host:port/db, a site's server, written "
                                     "after the local file (default: the server chosen in the "
                                     "window, archive.ini)."),
                      QStringLiteral("URL")});
}

} // namespace

// The order here is both the order of the help text and the order of the search in parse. The
// first flag is set only for info, download, configure and clear, the commands that connect, and
// each entry ends with the CliRunner member that runs it.
const QList<CliOptions::Command>& CliOptions::commands() {
    static const QList<Command> list = {
        {"info",
         "  info      connect, print the logger configuration as \"key: value\" lines, "
         "disconnect\n",
         true, false, &CliRunner::info},
        {"download",
         "  download -o FILE --title T [--objective O] [--responsible R] [--record on|off]\n"
         "           [--timeout S]\n"
         "            connect, download every record, save the data file, disconnect with the\n"
         "            recording switch on or off (default off); a transfer that stops (no\n"
         "            byte for 10 s) fails with the counts and writes no file\n",
         true, false, &CliRunner::download},
        {"show",
         "  show FILE\n"
         "            print the record table of a data file, one 40-character row a line; on a\n"
         "            terminal, control characters of the file are shown as \\xNN\n",
         false, false, &CliRunner::show},
        {"export",
         "  export FILE -o OUT.csv [--delimiter C --decimal C | --regional]\n"
         "            the records of a data file as CSV (UTF-8) with a header line:\n"
         "            measurement,record,date,time,timestamp,value,unit\n"
         "            \",\" between fields and \".\" in numbers unless --delimiter (, ; | or a\n"
         "            tab) and --decimal (. or ,) say otherwise; --regional: as the window, in\n"
         "            the style of the regional settings (a decimal comma: \";\" between fields)\n"
         "  export FILE -o OUT.xlsx [--lower X] [--upper Y]\n"
         "            the records as a spreadsheet: sheets of the records (real date-times and\n"
         "            numbers), the statistics as stats gives them, the logger, and a chart of\n"
         "            every measurement against time\n",
         false, false, &CliRunner::exportRecords},
        {"configure",
         "  configure --interval HH:MM:SS --records N --measurements M [--mode fixed|continuous]\n"
         "           [--yes]\n"
         "            connect, send a recording configuration with the PC's date and time, wait\n"
         "            for the logger's answer, disconnect; continuous mode records 3600 records\n"
         "            in 1 measurement (--records and --measurements may then be left out);\n"
         "            more than 3713 records in all (more than one download carries) only\n"
         "            with --yes\n",
         true, false, &CliRunner::configure},
        {"clear",
         "  clear --yes\n"
         "            connect, erase every record in the logger, wait for its answer,\n"
         "            disconnect\n",
         true, false, &CliRunner::clear},
        {"chart",
         "  chart FILE -m K (--start J | --all) -o OUT.bmp\n"
         "            draw measurement K (1-based, as listed) as the chart window does and\n"
         "            write the picture as a bitmap: --start J the J-th entry of the start\n"
         "            record list, --all \"Todos os registros\"\n",
         false, true, &CliRunner::chart},
        {"report",
         "  report FILE -o OUT.pdf\n"
         "            the record report of a data file (cover and listing) as PDF\n",
         false, true, &CliRunner::report},
        {"summary",
         "  summary (FILE | --archive-id N) -o OUT.pdf [--lower X] [--upper Y] [--delay MIN]\n"
         "            the summary report of a data file, or of a kept download, as PDF: one\n"
         "            page to sign with the receipt, the verdict against the limits given,\n"
         "            the statistics of each measurement and a chart of all of them; the\n"
         "            tables of measurements beyond ten continue on further pages; --delay\n"
         "            MIN as for stats\n",
         false, true, &CliRunner::summary},
        {"stats",
         "  stats FILE [--lower X] [--upper Y] [--delay MIN] [--json]\n"
         "            statistics per measurement and for the whole file: records, first and\n"
         "            last date-time, span, usual interval, extremes, mean, standard deviation,\n"
         "            mean kinetic temperature, and the records outside the limits given;\n"
         "            --delay MIN: an excursion shorter than MIN minutes is not counted, nor\n"
         "            is its time (its records still are)\n",
         false, false, &CliRunner::stats},
        {"plot",
         "  plot FILE -o OUT.svg|OUT.png [--format svg|png] [--measurement K] [--lower X]\n"
         "       [--upper Y]\n"
         "            the analysis chart's full view (every record on a time axis) as a picture,\n"
         "            in the format of OUT's suffix or --format (SVG into - or a device)\n",
         false, true, &CliRunner::plot},
        {"archive",
         "  archive list [--equipment N] [--json]\n"
         "            the downloads kept, newest first, one a line: id, equipment, local time,\n"
         "            UTC offset, records received, the data files saved from it (tabs\n"
         "            between)\n"
         "  archive show N [--json]\n"
         "            a kept download's logger fields, its receipt, how many of its records\n"
         "            are new, its hashes and saved files\n"
         "  archive export N -o FILE.dat --title T [--objective O] [--responsible R]\n"
         "            the data file of a kept download, the bytes download -o writes with the\n"
         "            same fields, language and regional settings\n"
         "  archive import FILE.dat...\n"
         "            keep existing data files in the archive (the same bytes once)\n"
         "  archive verify\n"
         "            recompute every download's hash and the chain, compare the typed\n"
         "            records with the replies, hash the saved data files again; exit 4 and\n"
         "            the first row that does not match, or a saved file that changed\n"
         "  archive sync\n"
         "            push the downloads the server of --archive postgresql://... (or of\n"
         "            archive.ini) lacks\n",
         false, false, &CliRunner::archive},
        {"doctor",
         "  doctor    what stands between this machine and a board: every serial port and\n"
         "            FTDI device, whether this user may open it and why not, the udev rule,\n"
         "            the kernel driver, ModemManager; each finding with the command that\n"
         "            fixes it (exit 0 when the interface chosen can be opened, 2 otherwise)\n",
         false, false, &CliRunner::doctor},
    };
    // The list is a function-local static built on the first call, so the pointer parse keeps to
    // an entry stays valid for the rest of the run.
    return list;
}

// Builds the help by hand around Qt's options list: a fixed usage line, the global options, every
// command's usage in table order, then notes on outputs and exit statuses.
QString CliOptions::usage() {
    QCommandLineParser parser;
    addGlobalOptions(parser);
    QString text = QStringLiteral("Usage: tervix-cli [--port PATH | --ftdi | --simulate] "
                                  "[--address ADDR] [--lang p|e|i] [--trace] [--timeout S] "
                                  "[--archive URL] COMMAND ...\n\n");
    // section from index 2 keeps Qt's help text from its third line on, so Qt's own usage line
    // gives way to the one written above.
    text += parser.helpText().section(QLatin1Char('\n'), 2);
    text += QStringLiteral("\nCommands:\n");
    for (const Command& command : commands())
        text += QString::fromUtf8(command.usage);
    text += QStringLiteral(
        "\n-o writes into a device or a FIFO; - is standard output. An output that is the\n"
        "file read is refused. download writes its file once the logger is released.\n"
        "Messages show control characters of files as \\xNN.\n"
        "download keeps every download in the archive before it writes its file; a\n"
        "download the archive cannot take is said, its file written all the same (exit 3).\n"
        "Exit status: 0 success, 1 bad usage, 2 interface, link or logger failure (or the\n"
        "archive's server), 3 file error (the archive's file included), 4 archive\n"
        "integrity failure; 129, 130, 141 and 143 after SIGHUP, SIGINT, SIGPIPE and\n"
        "SIGTERM (the logger released first).\n");
    return text;
}

// Returning BadUsage lets a caller end with a single return usageError(...); the pointer to --help
// follows every message.
int CliOptions::usageError(const QString& message) {
    TerminalText::error(QStringLiteral("tervix-cli: ") + message +
                        QStringLiteral("\nTry 'tervix-cli --help'."));
    return BadUsage;
}

// Returns false with *error set at the first problem found. options is reset first, so no field
// from an earlier call survives into this one.
bool CliOptions::parse(const QStringList& arguments, CliOptions* options, QString* error) {
    QCommandLineParser parser;
    addGlobalOptions(parser);
    *options = {};
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return false;
    }
    // --help is answered before the other checks, so it works even with no command, an unknown
    // command or a bad --address.
    if (parser.isSet(QStringLiteral("help"))) {
        options->helpRequested = true;
        return true;
    }
    // fromParser writes its own error text; the simulator's arguments it collects are then checked
    // by SimOptions::parse.
    if (!TransportChoice::fromParser(parser, &options->transport, error))
        return false;
    // The simulated board's options are checked before anything runs.
    if (options->transport.kind == TransportChoice::Kind::Simulated &&
        !SimOptions::parse(options->transport.simulatorArguments, error))
        return false;
    // The value is copied even when --address is absent; the device-list check runs only when it
    // was given.
    options->address = parser.value(QStringLiteral("address"));
    // Only an address the device list would take is ever sent.
    if (parser.isSet(QStringLiteral("address")) &&
        !DeviceListEditor::isValidCode(options->address)) {
        *error = QStringLiteral("--address takes exactly 12 hexadecimal digits");
        return false;
    }
    // Only p, e or i pass, stored as that single Latin-1 character; when --lang is absent the
    // field keeps its reset value.
    if (parser.isSet(QStringLiteral("lang"))) {
        const QString lang = parser.value(QStringLiteral("lang"));
        if (lang != u"p" && lang != u"e" && lang != u"i") {
            *error = QStringLiteral("--lang takes p, e or i");
            return false;
        }
        options->language = lang.at(0).toLatin1();
    }
    options->trace = parser.isSet(QStringLiteral("trace"));
    // ArchiveLocation::parse reports its own problem through error, and an empty result ends the
    // parse.
    if (parser.isSet(QStringLiteral("archive"))) {
        options->archive = ArchiveLocation::parse(parser.value(QStringLiteral("archive")), error);
        if (!options->archive)
            return false;
    }
    if (parser.isSet(timeoutOption()) &&
        !parseTimeout(parser.value(timeoutOption()), &options->timeoutSeconds, error))
        return false;
    // Because the global pass leaves everything from the command on as positional, the first entry
    // is the command name and the rest belong to the command.
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty()) {
        *error = QStringLiteral("no command given");
        return false;
    }
    // The loop does not stop at a match, but the table's names all differ, so at most one entry
    // matches. Example: "--lang e stats f.dat --json" matches stats and leaves f.dat and --json
    // for the command.
    for (const Command& command : commands())
        if (positional.first() == QLatin1String(command.name))
            options->command = &command;
    if (!options->command) {
        *error = QStringLiteral("unknown command: ") + positional.first();
        return false;
    }
    options->commandArguments = positional.mid(1);
    return true;
}

// Parses one command's own arguments. ok() becomes true only if every check passes; otherwise a
// message has already been printed through error().
CommandArguments::CommandArguments(CliOptions& options, const QList<QCommandLineOption>& own,
                                   int files)
    : options_(options) {
    // Options may follow the file, as in export FILE -o OUT.csv, because this parser reads options
    // wherever they stand.
    parser_.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    parser_.addOptions(own);
    if (options.command->talksToLogger)
        parser_.addOption(timeoutOption());
    const QString name = QLatin1String(options.command->name);
    // The command name goes first because QCommandLineParser::parse treats the first element as
    // the program name and skips it.
    if (!parser_.parse(QStringList{name} + options.commandArguments)) {
        error(parser_.errorText());
        return;
    }
    const QStringList positional = parser_.positionalArguments();
    // With files 1, as in show, "show a b" fails with "unexpected argument: b" and a bare "show"
    // fails with "takes one file". kOneOrMore skips the upper check, and 0 and kAtMostOne skip the
    // lower one.
    const int most = files == kAtMostOne ? 1 : files;
    if (files != kOneOrMore && positional.size() > most) {
        error(QStringLiteral("unexpected argument: ") + positional.at(most));
        return;
    }
    if (positional.size() < std::max(files, 1) && files != 0 && files != kAtMostOne) {
        error(files == kOneOrMore ? QStringLiteral("takes one or more files")
                                  : QStringLiteral("takes one file"));
        return;
    }
    // A value given after the command is parsed after the global one, so it overrides it in
    // options.timeoutSeconds.
    if (options.command->talksToLogger && parser_.isSet(timeoutOption())) {
        QString message;
        if (!parseTimeout(parser_.value(timeoutOption()), &options.timeoutSeconds, &message)) {
            error(message);
            return;
        }
    }
    // Set only here, so every early return above leaves ok() false.
    ok_ = true;
}

// Prefixes the command's name, giving for example "tervix-cli: clear: this erases every record…",
// and returns BadUsage so a caller can return it directly.
int CommandArguments::error(const QString& message) const {
    return CliOptions::usageError(QLatin1String(options_.command->name) + QStringLiteral(": ") +
                                  message);
}

// A shared static, so the object a command passes to the constructor is the same one it later
// hands to value and isSet.
const QCommandLineOption& CommandArguments::output() {
    static const QCommandLineOption option({QStringLiteral("o"), QStringLiteral("output")},
                                           QStringLiteral("File to write (- for stdout)."),
                                           QStringLiteral("FILE"));
    return option;
}

const QCommandLineOption& CommandArguments::lower() {
    static const QCommandLineOption option(QStringLiteral("lower"), QStringLiteral("Lower limit."),
                                           QStringLiteral("X"));
    return option;
}

const QCommandLineOption& CommandArguments::upper() {
    static const QCommandLineOption option(QStringLiteral("upper"), QStringLiteral("Upper limit."),
                                           QStringLiteral("Y"));
    return option;
}

const QCommandLineOption& CommandArguments::delay() {
    static const QCommandLineOption option(
        QStringLiteral("delay"), QStringLiteral("Ignore excursions shorter than MIN minutes."),
        QStringLiteral("MIN"));
    return option;
}

// toLongLong fails on text that is not a number or that overflows, and zero and negative ids are
// refused too; the message is printed before nullopt is returned.
std::optional<qint64> CommandArguments::downloadId(const QString& given) const {
    bool number = false;
    const qint64 id = given.toLongLong(&number);
    if (!number || id <= 0) {
        error(QStringLiteral("takes the id of a download (see archive list)"));
        return std::nullopt;
    }
    return id;
}

// Limits::parse is given '.' as the decimal separator, so --lower 2.5 reads the same whatever the
// regional settings; without withDelay it gets an empty delay. Each problem is printed here, so
// callers return BadUsage with no message of their own. Example: --lower 8 --upper 2 ends at
// LowerAboveUpper.
std::optional<Limits> CommandArguments::limits(bool withDelay) const {
    const Limits::Parsed limits =
        Limits::parse(value(lower()), value(upper()), u'.', withDelay ? value(delay()) : QString());
    switch (limits.problem) {
    case Limits::Problem::LowerNotANumber:
        error(QStringLiteral("--lower takes a number"));
        return std::nullopt;
    case Limits::Problem::UpperNotANumber:
        error(QStringLiteral("--upper takes a number"));
        return std::nullopt;
    case Limits::Problem::LowerAboveUpper:
        error(QStringLiteral("--lower is above --upper"));
        return std::nullopt;
    case Limits::Problem::DelayNotMinutes:
        // The upper bound of the message comes from Limits::kMaxDelayMinutes, so the text follows
        // any change to that constant.
        error(QStringLiteral("--delay takes whole minutes, 0 to %1").arg(Limits::kMaxDelayMinutes));
        return std::nullopt;
    case Limits::Problem::None:
        break;
    }
    return limits.limits;
}
