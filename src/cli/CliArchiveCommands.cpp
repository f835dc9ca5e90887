// tervix-cli archive: the downloads kept, listed, shown, exported as data files, data files
// imported, the archive checked, and a site's server given what it lacks.
#include "CliRunner.h"

#include "TerminalText.h"
#include "archive/ArchiveKeeper.h"
#include "archive/ArchiveSetting.h"
#include "archive/ArchiveText.h"
#include "archive/DownloadArchive.h"
#include "archive/PostgresArchive.h"
#include "archive/SqliteArchive.h"
#include "records/MeasurementUnits.h"
#include "session/MainSession.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace {

// Subcommands, named "archive list" and so on in usage messages.
struct Subcommand {
    // Holds the usage entry; its address is handed to the subcommand as the options' command, so
    // it must outlive the call.
    CliOptions::Command command;
    // A plain function pointer, so the table's lambdas capture nothing and reach the runner
    // through their first argument.
    int (*run)(CliRunner&, CliOptions&);
};

// Renders JSON booleans in the text form of "archive show".
QString yesNo(bool b) {
    return b ? QStringLiteral("yes") : QStringLiteral("no");
}

} // namespace

// Builds the keeper once, on first use, and reuses it after that. The language falls back to 'p'
// while no session exists. A problem in the archive setting is printed as a warning, and the
// keeper is still built from whatever choose returned.
ArchiveKeeper& CliRunner::keeper() {
    if (!keeper_) {
        const char language = session_ ? session_->controls().UiLanguage : 'p';
        // Without --archive, the server chosen in the window.
        ArchiveSetting::Result setting;
        keeper_ =
            std::make_unique<ArchiveKeeper>(ArchiveSetting::choose(options_.archive, &setting));
        if (!setting.problem.isEmpty())
            TerminalText::error(
                Texts::text(Txt::ArchiveSettingIgnored, language).arg(setting.problem));
        // The language is read again when trouble is reported, so a session started after the
        // keeper was built decides the wording.
        keeper_->serverTrouble = [this](const ArchiveProblem& problem, const QString& server) {
            const char language = session_ ? session_->controls().UiLanguage : 'p';
            TerminalText::error(Texts::text(Txt::ArchiveServerTrouble, language)
                                    .arg(server, ArchiveActions::reason(problem, language)));
        };
    }
    return *keeper_;
}

// Prints "location: reason" to the error stream. Unreachable, LoginRefused and TimedOut map to
// LinkFailure; every other problem kind maps to FileError.
int CliRunner::archiveFailure(const ArchiveProblem& problem, const QString& location) {
    const char language = session_ ? session_->controls().UiLanguage : 'p';
    TerminalText::error(location + QStringLiteral(": ") +
                        ArchiveActions::reason(problem, language));
    switch (problem.kind) {
    case ArchiveProblem::Unreachable:
    case ArchiveProblem::LoginRefused:
    case ArchiveProblem::TimedOut:
        return CliOptions::LinkFailure;
    default:
        return CliOptions::FileError;
    }
}

int CliRunner::archive() {
    // The table is static, so &s.command stays valid while the chosen subcommand runs.
    static const QList<Subcommand> subcommands = {
        {{"archive list", "", false, false, nullptr},
         [](CliRunner& r, CliOptions& o) { return r.archiveList(o); }},
        {{"archive show", "", false, false, nullptr},
         [](CliRunner& r, CliOptions& o) { return r.archiveShow(o); }},
        {{"archive export", "", false, false, nullptr},
         [](CliRunner& r, CliOptions& o) { return r.archiveExport(o); }},
        {{"archive import", "", false, false, nullptr},
         [](CliRunner& r, CliOptions& o) { return r.archiveImport(o); }},
        {{"archive verify", "", false, false, nullptr},
         [](CliRunner& r, CliOptions& o) { return r.archiveVerify(o); }},
        {{"archive sync", "", false, false, nullptr},
         [](CliRunner& r, CliOptions& o) { return r.archiveSync(o); }},
    };
    const QString name = options_.commandArguments.value(0);
    for (const Subcommand& s : subcommands) {
        // Dropping the first eight characters ("archive ") leaves the bare word, so "archive list"
        // matches the argument "list".
        if (QLatin1String(s.command.name).sliced(8) == name) {
            // The subcommand gets a copy of the options whose arguments start after its name, so
            // "archive show 7" passes just "7".
            CliOptions sub = options_;
            sub.command = &s.command;
            sub.commandArguments = options_.commandArguments.mid(1);
            return s.run(*this, sub);
        }
    }
    return CliOptions::usageError(
        name.isEmpty() ? QStringLiteral("archive: needs list, show, export, import, verify or sync")
                       : QStringLiteral("archive: unknown subcommand: ") + name);
}

// Starts the session, attaches the keeper to the session's archive and pushes before any reading.
// A session that fails to start ends in LinkFailure.
int CliRunner::archiveStart() {
    if (!startSession())
        return CliOptions::LinkFailure;
    session_->archive().use(&keeper());
    // A site's server gets what it lacks first, so that what is read from it is whole.
    keeper().push();
    return CliOptions::Success;
}

// Loads the kept download with the given id into entry. A lookup that raises no problem but finds
// nothing becomes UnknownDownload, with the id as its detail.
int CliRunner::readKept(qint64 id, ArchivedDownload* entry) {
    if (const int status = archiveStart(); status != CliOptions::Success)
        return status;
    DownloadArchive& archive = keeper().reading();
    bool found = false;
    ArchiveProblem p = archive.download(id, entry, &found);
    if (!p && !found)
        p = {ArchiveProblem::UnknownDownload, QString::number(id)};
    return p ? archiveFailure(p, archive.location()) : CliOptions::Success;
}

// Lists the kept downloads, optionally only those of one equipment number, as tab-separated lines
// or as one indented JSON array.
int CliRunner::archiveList(CliOptions& options) {
    const QCommandLineOption equipment(QStringLiteral("equipment"),
                                       QStringLiteral("Only downloads of this equipment."),
                                       QStringLiteral("N"));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("One JSON array."));
    const CommandArguments args(options, {equipment, json});
    if (!args.ok())
        return CliOptions::BadUsage;
    ArchiveFilter filter;
    if (args.isSet(equipment)) {
        bool ok = false;
        filter.equipment = args.value(equipment).toInt(&ok);
        // Non-numeric text and negative numbers such as "-1" are both refused; zero is accepted.
        if (!ok || *filter.equipment < 0)
            return args.error(QStringLiteral("--equipment takes an equipment number"));
    }
    if (const int status = archiveStart(); status != CliOptions::Success)
        return status;
    DownloadArchive& archive = keeper().reading();
    QList<DownloadSummary> list;
    if (const ArchiveProblem p = archive.list(filter, &list))
        return archiveFailure(p, archive.location());
    if (args.isSet(json)) {
        QJsonArray array;
        for (const DownloadSummary& d : list) {
            QJsonArray files;
            for (const QString& f : d.savedFiles)
                files.append(f);
            array.append(QJsonObject{
                {QStringLiteral("id"), d.id},
                {QStringLiteral("equipment"), d.equipment},
                {QStringLiteral("finished_local"), ArchiveText::isoTime(d.finishedLocal)},
                {QStringLiteral("utc_offset_seconds"), d.finishedLocal.offsetFromUtc()},
                {QStringLiteral("records_received"), d.received},
                {QStringLiteral("records_announced"), d.announced},
                {QStringLiteral("complete"), d.complete},
                {QStringLiteral("records_new"), d.received - d.repeated},
                {QStringLiteral("repeats_download"),
                 d.overlapsId ? QJsonValue(d.overlapsId) : QJsonValue()},
                {QStringLiteral("saved_files"), files},
            });
        }
        out_ << QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
    } else {
        for (const DownloadSummary& d : list) {
            // Each field is escaped on its own before the fields are joined with tabs, one
            // download per line.
            QStringList fields = ArchiveText::listFields(d);
            for (QString& f : fields)
                f = TerminalText::escaped(f);
            out_ << fields.join(u'\t') << '\n';
        }
    }
    out_.flush();
    return CliOptions::Success;
}

// Prints everything known about one kept download: its logger settings, its receipt counts,
// anomalies found in its records, its hashes and its saved files.
int CliRunner::archiveShow(CliOptions& options) {
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("One JSON object."));
    const CommandArguments args(options, {json}, 1);
    if (!args.ok())
        return CliOptions::BadUsage;
    const std::optional<qint64> id = args.downloadId();
    if (!id)
        return CliOptions::BadUsage;
    ArchivedDownload e;
    if (const int status = readKept(*id, &e); status != CliOptions::Success)
        return status;

    const char language = session_->controls().UiLanguage;
    const Download& d = e.download;
    const LoggerInfo& i = d.info;
    const DownloadReceipt& r = d.receipt;
    const auto typeText = MeasurementUnits::typeText(i.measurementType, language);
    const auto unitTexts = MeasurementUnits::unitTexts(i.measurementType, i.unitCode, language);
    // Joins a code with its trimmed text when one exists: code 3 with " Celsius " gives "3
    // Celsius"; a code without text prints as the bare number.
    const auto coded = [](int code, const std::optional<QString>& text) {
        return text ? QString::number(code) + u' ' + text->trimmed() : QString::number(code);
    };
    // The anomaly counts are computed now from the entry's records by the session's archive.
    const RecordAnomalies anomalies = session_->archive().anomaliesOf(e);
    // Keys and values in the order they are printed; numbers stay numbers in JSON.
    const QList<std::pair<QString, QJsonValue>> fields = {
        {"id", e.id},
        {"uid", e.uid},
        {"equipment", i.equipmentNumber},
        {"address", d.address},
        {"finished_local", ArchiveText::isoTime(d.finishedLocal)},
        {"utc_offset_seconds", d.utcOffsetSeconds},
        {"host", e.origin.host},
        {"language", QString(QChar::fromLatin1(e.origin.language))},
        {"type", coded(i.measurementType, typeText)},
        {"unit", coded(i.unitCode, unitTexts ? std::optional(unitTexts->unit) : std::nullopt)},
        {"decimals", i.decimalsCode},
        {"spare", i.spareCode},
        {"range", i.rangeValue},
        {"records_per_measurement", i.recordsPerMeasurement},
        {"configured_measurements", i.configuredMeasurements},
        {"stored_measurements", i.storedMeasurements},
        {"records_reply_length", qint64(d.announcedLength)},
        {"bytes_received", qint64(d.receivedLength)},
        {"records_announced", r.announced},
        {"records_expected", r.expected},
        {"records_received", r.received},
        {"records_beyond_one_reply", r.beyondOneReply()},
        {"transfer_stopped", r.stopped},
        {"complete", r.complete()},
        {"records_undated", anomalies.undated.count},
        {"times_backwards", anomalies.backwards.count},
        {"times_after_pc_clock", anomalies.future.count},
        {"intervals_irregular", anomalies.irregular.count},
        {"repeats_download", e.overlapsId ? QJsonValue(e.overlapsId) : QJsonValue()},
        {"records_repeated", e.repeated},
        {"records_new", e.newRecords()},
        {"content_hash", QString::fromLatin1(e.contentHash)},
        {"chain_hash", QString::fromLatin1(e.chainHash)},
    };
    if (args.isSet(json)) {
        QJsonObject object;
        for (const auto& [key, value] : fields)
            object.insert(key, value);
        QJsonArray files;
        for (const SavedFileEntry& f : e.savedFiles)
            files.append(QJsonObject{{"path", f.path},
                                     {"title", f.fields.title},
                                     {"objective", f.fields.objective},
                                     {"responsible", f.fields.responsible},
                                     {"issue_date", f.fields.date},
                                     {"sha256", QString::fromLatin1(f.sha256)},
                                     {"saved_local", ArchiveText::isoTime(f.savedLocal)}});
        object.insert(QStringLiteral("saved_files"), files);
        out_ << QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
    } else {
        for (const auto& [key, value] : fields) {
            QString text;
            if (value.isBool())
                text = yesNo(value.toBool());
            else if (value.isNull())
                text = QStringLiteral("none");
            else if (value.isDouble())
                text = QString::number(value.toInteger());
            else
                text = value.toString();
            out_ << TerminalText::escaped(key + QStringLiteral(": ") + text) << '\n';
        }
        for (const SavedFileEntry& f : e.savedFiles)
            out_ << TerminalText::escaped(QStringLiteral("saved_file: %1 sha256 %2")
                                              .arg(f.path, QString::fromLatin1(f.sha256)))
                 << '\n';
    }
    out_.flush();
    return CliOptions::Success;
}

// Imports each named data file into the local archive and prints one line per file. A file that
// does not read as a data file is reported, the final status becomes FileError, and the loop goes
// on. An archive problem stops the whole run at once.
int CliRunner::archiveImport(CliOptions& options) {
    const CommandArguments args(options, {}, CommandArguments::kOneOrMore);
    if (!args.ok())
        return CliOptions::BadUsage;
    if (const int status = archiveStart(); status != CliOptions::Success)
        return status;
    MainSession& s = *session_;
    int status = CliOptions::Success;
    for (const QString& path : args.files()) {
        // Only what reads as a data file is kept as one.
        DataFile::ReadResult read = DataFile::read(path);
        // The file is opened a second time for its raw bytes, and an open that fails after a good
        // read is treated as a read problem.
        QFile file(path);
        if (read.status == DataFile::ReadStatus::Ok && !file.open(QIODevice::ReadOnly)) {
            read.status = DataFile::ReadStatus::CannotOpen;
            read.reason = file.errorString();
        }
        if (read.status != DataFile::ReadStatus::Ok) {
            prompt_.message(DataFileActions::readProblem(path, read, s.controls().UiLanguage));
            status = CliOptions::FileError;
            continue;
        }
        // The entry keeps the raw bytes, the parsed content and the clock's current time.
        ImportEntry entry = ImportEntry::of(path, file.readAll(), read.content, clock_.now());
        bool again = false;
        // again is set when the archive already held this import, which prints "kept already:"
        // instead of "imported:".
        if (const ArchiveProblem p = keeper().keepImport(entry, &again))
            return archiveFailure(p, keeper().local().location());
        out_ << TerminalText::escaped(
                    QStringLiteral("%1 %2 %3")
                        .arg(again ? QStringLiteral("kept already:") : QStringLiteral("imported:"))
                        .arg(entry.id)
                        .arg(entry.path))
             << '\n';
    }
    out_.flush();
    return status;
}

// Checks the archive and prints its findings. The status is ArchiveIntegrity unless the report
// counts as intact.
int CliRunner::archiveVerify(CliOptions& options) {
    const CommandArguments args(options, {});
    if (!args.ok())
        return CliOptions::BadUsage;
    if (const int status = archiveStart(); status != CliOptions::Success)
        return status;
    DownloadArchive& archive = keeper().reading();
    VerifyReport report;
    if (const ArchiveProblem p = archive.verify(&report))
        return archiveFailure(p, archive.location());
    out_ << "archive: " << TerminalText::escaped(archive.location()) << '\n'
         << "downloads_checked: " << report.downloads << '\n';
    // A first bad id of zero stands for no broken download, printed as an intact chain.
    if (report.firstBadId != 0)
        out_ << "first_bad_download: " << report.firstBadId << " ("
             << TerminalText::escaped(report.firstBadReason) << ")\n";
    else
        out_ << "chain: intact\n";
    for (const VerifyReport::FileFinding& f : report.changedFiles)
        out_ << "saved_file_changed: " << TerminalText::escaped(f.path) << " (download "
             << f.downloadId << ", recorded sha256 " << f.recordedSha256 << ", now "
             << f.actualSha256 << ")\n";
    for (const VerifyReport::FileFinding& f : report.missingFiles)
        out_ << "saved_file_missing: " << TerminalText::escaped(f.path) << " (download "
             << f.downloadId << ")\n";
    if (report.firstBadImport != 0)
        out_ << "first_bad_import: " << report.firstBadImport << '\n';
    out_.flush();
    return report.intact() ? CliOptions::Success : CliOptions::ArchiveIntegrity;
}

// Sends the local archive's downloads, saved files and imports to the chosen server, then prints
// how many of each were pushed.
int CliRunner::archiveSync(CliOptions& options) {
    const CommandArguments args(options, {});
    if (!args.ok())
        return CliOptions::BadUsage;
    if (!startSession())
        return CliOptions::LinkFailure;
    ArchiveKeeper& k = keeper();
    // With no server in the keeper's location there is nothing to sync with, which counts as bad
    // usage.
    if (!k.location().server)
        return args.error(QStringLiteral("needs --archive postgresql://user@host:port/db or a "
                                         "server chosen in the window (archive.ini)"));
    // The problem is said here, once, with its status.
    k.serverTrouble = {};
    const ArchiveSync::Report report = k.push();
    // A local problem is reported before a server problem, against the local archive's location.
    if (report.local)
        return archiveFailure(report.local, k.local().location());
    if (report.server)
        return archiveFailure(report.server, k.location().server->text());
    out_ << "pushed_downloads: " << report.downloads << '\n'
         << "pushed_saved_files: " << report.savedFiles << '\n'
         << "pushed_imports: " << report.imports << '\n';
    out_.flush();
    return CliOptions::Success;
}
