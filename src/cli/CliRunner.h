#pragma once

#include "base/Clock.h"
#include "base/Prompt.h"
#include "base/QtTimeBase.h"
#include "cli/CliOptions.h"

#include <QDeadlineTimer>

#include <functional>
#include <memory>

class ArchiveKeeper;
struct ArchiveProblem;
struct ArchivedDownload;
class CommandArguments;
class MainSession;
class QEventLoop;
class QPagedPaintDevice;
class QSocketNotifier;
class QTextStream;

// Runs one tervix-cli command through the session's operations, on the real event loop, and
// turns the outcome into an exit status. It learns what happened from what the operations
// return and from the session's events, never from what the window would show.
class CliRunner {
public:
    CliRunner(CliOptions options, QTextStream& out);
    ~CliRunner();

    int run();

    // The commands (see CliOptions::commands()).
    int info();
    int download(); // CliDataFileCommands.cpp
    int show();
    int exportRecords(); // CSV or spreadsheet, by the output's extension
    int configure();     // CliLoggerCommands.cpp
    int clear();
    int chart();  // CliChartCommand.cpp
    int report(); // CliReportCommand.cpp
    int summary();
    int stats(); // CliAnalysisCommands.cpp
    int plot();
    int doctor();  // CliDoctorCommand.cpp
    int archive(); // CliArchiveCommands.cpp

private:
    // Messages go to stderr; a question gets `answer`.
    class StderrPrompt : public Prompt {
    public:
        void message(const QString& text) override;
        bool askYesNo(const QString& title, const QString& text, bool defaultNo) override;
        bool answer = false;
        int count = 0; // messages shown
    };

    // What the session reported since the runner started listening.
    struct Events {
        struct Failure {
            QString message;
            bool shown; // the prompt showed it already
        };
        bool linked = false;
        bool unlinked = false;
        bool configurationRead = false;
        bool downloadFinished = false;
        QList<int> answered;
        QList<Failure> failures; // in the order they came
    };
    enum class Wait { Done, Failed, TimedOut, Interrupted };

    // Makes the session on the chosen transport and shows the main window. For the commands
    // that talk to the logger, SIGHUP, SIGINT, SIGPIPE and SIGTERM end the command (after
    // releasing the logger) from now on.
    bool startSession();
    // Opens a data file as "Abrir..." does; a file error ends the command with status 3.
    // A file read only in part, or shown only in part, is said on stderr. An `output` that
    // is the data file itself is refused (status 3) before the file is read.
    int openDataFile(const QString& path, const QString& output = {});

    // Opens the interface and links to the logger up to its configuration reply.
    int connect();
    // Runs the event loop until done() holds, the session failed, the deadline passed or a
    // signal came. Waiting costs no CPU: the loop wakes only on events.
    Wait waitFor(const std::function<bool()>& done, QDeadlineTimer deadline);
    // Waits for the logger during `step` (named in a time-out message), bounded by --timeout.
    Wait waitForLogger(const QString& step, const std::function<bool()>& done);
    // The status for a wait that did not end in done(): says why on stderr (once).
    int failure(Wait wait);
    // Releases the logger: a disconnect already under way is waited for, else the disconnect
    // sequence runs once (one recording switch, on or off as `recording` says, the PIO
    // steps, "AT"), with a deadline of its own; then the interface is closed. Returns the
    // status of that.
    int release(bool recording);
    // Ends a logger command: `status` (Success or a failure already reported), then the
    // logger released; a signal turns into 128 + its number.
    int finish(int status, bool recording = false);
    // Writes a command's output once the logger is released; a failure is said (status 3).
    int writeAfterRelease(const QString& path, const QByteArray& bytes);
    int fail(const QString& message);
    // Opens the command's data file, then writes the pages `paint` makes of it as PDF into
    // the -o file; a file that cannot be read or written is said (status 3).
    int pdfOfDataFile(const CommandArguments& args,
                      const std::function<bool(QPagedPaintDevice&)>& paint);
    // Writes the pages `paint` makes as PDF into `path`; a failure is said (status 3).
    int writePdf(const QString& path, const std::function<bool(QPagedPaintDevice&)>& paint);
    // The archive of --archive (or the data folder's), given to the session; a server that
    // cannot take the pushes is said once on stderr (CliArchiveCommands.cpp).
    ArchiveKeeper& keeper();
    // Says an archive problem on stderr; its exit status (2 for the server, else 3).
    int archiveFailure(const ArchiveProblem& problem, const QString& location);
    // What keeps `path` from being written, found before anything is produced: said (status
    // 3 for the caller) when it cannot be.
    bool outputWritable(const QString& path);
    // The data file of the record set shown, with the report fields of the command line
    // (`args` took reportOptions()); empty after the message that says why not.
    QByteArray dataFileFor(const CommandArguments& args);
    int archiveExport(CliOptions& options); // CliDataFileCommands.cpp
    // The archive subcommands (CliArchiveCommands.cpp). archiveStart makes the session and
    // gives a site's server what it lacks.
    int archiveStart();
    // A kept download read from the archive (archiveStart first); a problem is said, with
    // its exit status.
    int readKept(qint64 id, ArchivedDownload* entry);
    int archiveList(CliOptions& options);
    int archiveShow(CliOptions& options);
    int archiveImport(CliOptions& options);
    int archiveVerify(CliOptions& options);
    int archiveSync(CliOptions& options);

    CliOptions options_;
    QTextStream& out_;
    QtTimeBase time_;
    SystemClock clock_;
    StderrPrompt prompt_;
    std::unique_ptr<ArchiveKeeper> keeper_; // the session keeps its downloads with it
    std::unique_ptr<MainSession> session_;
    QDeadlineTimer commandDeadline_;
    Events events_;
    QString step_;
    bool releasing_ = false; // a signal no longer stops a wait
    QEventLoop* loop_ = nullptr;
    std::unique_ptr<QSocketNotifier> signalNotifier_;
};
