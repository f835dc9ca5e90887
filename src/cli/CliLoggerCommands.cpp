// tervix-cli's configure and clear: the configuration dialog's checks and "Enviar", and
// "Limpar", with the logger's answer awaited before disconnecting.
#include "CliRunner.h"

#include "protocol/LoggerFrame.h"
#include "protocol/LoggerReply.h"
#include "session/ConfigurationEditor.h"
#include "session/MainSession.h"

#include <QTextStream>

// Parses and checks every argument before any session starts. It then fills the configuration
// editor as the dialog would, sends the configuration, and prints what was sent once the logger
// has answered.
int CliRunner::configure() {
    const QCommandLineOption interval(QStringLiteral("interval"), {}, QStringLiteral("HH:MM:SS"));
    const QCommandLineOption records(QStringLiteral("records"), {}, QStringLiteral("N"));
    const QCommandLineOption measurements(QStringLiteral("measurements"), {}, QStringLiteral("M"));
    // mode defaults to fixed, so leaving out --mode makes --records and --measurements required.
    const QCommandLineOption mode(QStringLiteral("mode"), {}, QStringLiteral("fixed|continuous"),
                                  QStringLiteral("fixed"));
    const QCommandLineOption yes(QStringLiteral("yes"));
    const CommandArguments args(options_, {interval, records, measurements, mode, yes});
    if (!args.ok())
        return CliOptions::BadUsage;
    const QString modeName = args.value(mode);
    if (modeName != u"fixed" && modeName != u"continuous")
        return args.error(QStringLiteral("--mode takes fixed or continuous"));
    const bool continuous = modeName == u"continuous";
    if (!args.isSet(interval))
        return args.error(QStringLiteral("--interval HH:MM:SS is required"));
    if (!continuous && (!args.isSet(records) || !args.isSet(measurements)))
        return args.error(QStringLiteral("--records N and --measurements M are required"));
    // Continuous mode fills the count fields itself and makes them read-only, as the dialog
    // does; counts given with it must be those.
    if (continuous) {
        // parseCount is given equal lower and upper bounds, so only the single count continuous
        // mode uses can pass; a count left out is not checked at all.
        const bool recordsDiffer =
            args.isSet(records) &&
            !LoggerConfig::parseCount(args.value(records), LoggerConfig::kMaxRecords,
                                      LoggerConfig::kMaxRecords);
        const bool measurementsDiffer =
            args.isSet(measurements) && !LoggerConfig::parseCount(args.value(measurements), 1, 1);
        if (recordsDiffer || measurementsDiffer)
            return args.error(QStringLiteral("continuous mode records 3600 records in 1 "
                                             "measurement; leave out --records and "
                                             "--measurements or give those values"));
    }

    if (!startSession())
        return CliOptions::LinkFailure;
    MainSession& s = *session_;
    // The editor is built on the session once startSession has succeeded, but nothing is connected
    // yet, so every refusal below happens without touching the logger.
    ConfigurationEditor editor(s);
    // The fields as the user would leave them before "Enviar", and the same checks, before
    // anything is opened or sent.
    editor.MaskEdit1Change(args.value(interval));
    if (continuous) {
        // In continuous mode the count arguments are never passed to the editor; the counts it
        // fills in are the ones checked, sent and printed.
        editor.RadioButton3Click();
    } else {
        editor.RadioButton2Click();
        editor.Edit2Change(args.value(records));
        editor.Edit1Change(args.value(measurements));
    }
    std::optional<LoggerConfig> config;
    // config stays empty when the checks refuse the fields, and that ends as BadUsage with no
    // message of its own here.
    s.guarded([&] { config = editor.checkedConfiguration(); });
    if (!config)
        return CliOptions::BadUsage;
    // --yes answers the question about records one download cannot carry.
    prompt_.answer = args.isSet(yes);
    // prompt_.answer is set first because the confirmation takes its answer from the prompt;
    // without --yes, a configuration beyond one download is refused before connect is called.
    if (!editor.confirmBeyondOneDownload(*config))
        return args.error(QStringLiteral("%1 records x %2 measurements exceed the %3 records one "
                                         "download carries; add --yes to send it anyway")
                              .arg(config->recordsPerMeasurement)
                              .arg(config->measurements)
                              .arg(LoggerReply::kMostRecords));

    if (const int status = connect(); status != CliOptions::Success)
        return finish(status);
    // A failed write has been said.
    if (s.sendConfiguration(*config) != CommandStart::Started)
        return finish(CliOptions::LinkFailure);
    // Done comes only once the logger's reply to SendConfiguration is in events_.answered; any
    // other outcome is turned into a status by failure().
    const Wait wait = waitForLogger(QStringLiteral("configuration answer"), [this] {
        return events_.answered.contains(LoggerFrame::SendConfiguration);
    });
    if (wait != Wait::Done)
        return finish(failure(wait));
    // The printed values come from the checked configuration rather than the arguments, so
    // continuous mode prints the counts the editor set, not what was typed.
    out_ << "interval: " << config->interval.toString(QStringLiteral("HH:mm:ss")) << '\n'
         << "records_per_measurement: " << config->recordsPerMeasurement << '\n'
         << "mode: " << modeName << '\n'
         << "configured_measurements: " << config->measurements << '\n';
    out_.flush();
    return finish(CliOptions::Success);
}

// Refuses without --yes before any session starts, then connects, and sends the clear only when
// the logger reports stored measurements.
int CliRunner::clear() {
    const QCommandLineOption yes(QStringLiteral("yes"));
    const CommandArguments args(options_, {yes});
    if (!args.ok())
        return CliOptions::BadUsage;
    if (!args.isSet(yes))
        return args.error(
            QStringLiteral("this erases every record in the logger; add --yes to go ahead"));

    if (!startSession())
        return CliOptions::LinkFailure;
    if (const int status = connect(); status != CliOptions::Success)
        return finish(status);
    MainSession& s = *session_;
    // "Limpar" can only be clicked while the logger holds measurements.
    if (s.loggerInfo().storedMeasurements <= 0) {
        // An empty logger is not an error: the command says so and still ends through finish with
        // Success.
        out_ << "nothing to clear: the logger holds no measurements\n";
        out_.flush();
        return finish(CliOptions::Success);
    }
    // --yes is the answer to the confirmation.
    prompt_.answer = true;
    // An optional that guarded leaves unset compares unequal to Started, so it ends as LinkFailure
    // just like a failed write.
    std::optional<CommandStart> start;
    s.guarded([&] { start = s.clearLogger(); });
    // A failed write has been said.
    if (start != CommandStart::Started)
        return finish(CliOptions::LinkFailure);
    const Wait wait = waitForLogger(QStringLiteral("clear answer"), [this] {
        return events_.answered.contains(LoggerFrame::ClearRecords);
    });
    // The status comes from failure() for every outcome of the wait, Done included.
    return finish(failure(wait));
}
