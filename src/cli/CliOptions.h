#pragma once

#include "analysis/Limits.h"
#include "archive/ArchiveLocation.h"
#include "link/TransportChoice.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

#include <optional>

class CliRunner;

// The command line of tervix-cli: global options, then a command and its own arguments.
// This is the one place that knows the commands, parses arguments and prints usage.
struct CliOptions {
    enum ExitStatus {
        Success = 0,
        BadUsage = 1,
        LinkFailure = 2, // the interface, the link, the logger, or the archive's server
        FileError = 3,   // a file, the archive's file included
        ArchiveIntegrity = 4,
    };

    // A command: its name, its usage lines, whether it talks to the logger (and so takes
    // --timeout) or draws (and so needs fonts), and the runner's method that carries it out.
    struct Command {
        const char* name;
        const char* usage;
        bool talksToLogger;
        bool draws;
        int (CliRunner::*run)();
    };
    static const QList<Command>& commands();

    TransportChoice transport;
    QString address;   // empty: the first entry of the device list
    char language = 0; // 0: from the settings file
    bool trace = false;
    int timeoutSeconds = 120;
    // --archive: where downloads are kept; nullopt: archive.sqlite in the data folder.
    std::optional<ArchiveLocation> archive;
    const Command* command = nullptr;
    QStringList commandArguments;

    bool helpRequested = false;

    // Parses arguments (program name first). On a bad command line returns false with a
    // message for stderr.
    static bool parse(const QStringList& arguments, CliOptions* options, QString* error);
    static QString usage();
    // Prints a usage error to stderr; returns BadUsage.
    static int usageError(const QString& message);
};

// A command's own arguments: its options (and --timeout for the commands that talk to the
// logger) and exactly `files` file names. A bad command line is reported on stderr.
class CommandArguments {
public:
    // `files` may be kOneOrMore, or kAtMostOne (the command says what stands in its place).
    static constexpr int kOneOrMore = -1;
    static constexpr int kAtMostOne = -2;
    CommandArguments(CliOptions& options, const QList<QCommandLineOption>& own, int files = 0);

    // -o FILE, as every command that writes a file takes it.
    static const QCommandLineOption& output();
    // --lower X and --upper Y, as the commands that apply limits take them; --delay MIN where
    // excursions are counted.
    static const QCommandLineOption& lower();
    static const QCommandLineOption& upper();
    static const QCommandLineOption& delay();
    // The limits given (read with "." or ","), with the delay when the command takes one, or
    // nullopt after a usage error.
    std::optional<Limits> limits(bool withDelay = false) const;

    bool ok() const { return ok_; }
    bool isSet(const QCommandLineOption& option) const { return parser_.isSet(option); }
    QString value(const QCommandLineOption& option) const { return parser_.value(option); }
    QString file() const { return parser_.positionalArguments().value(0); }
    QStringList files() const { return parser_.positionalArguments(); }
    // The download id given in place of a file (see archive list), or nullopt after a usage
    // error.
    std::optional<qint64> downloadId() const { return downloadId(file()); }
    std::optional<qint64> downloadId(const QString& given) const;
    // Reports a problem with this command's arguments; returns BadUsage.
    int error(const QString& message) const;

private:
    const CliOptions& options_;
    QCommandLineParser parser_;
    bool ok_ = false;
};
