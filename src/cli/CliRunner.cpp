#include "CliRunner.h"

#include "TerminalText.h"
#include "archive/ArchiveKeeper.h"
#include "base/BuildInfo.h"
#include "link/SerialTransport.h"
#include "link/TracingTransport.h"
#include "records/DeviceListEditor.h"
#include "records/DeviceListFile.h"
#include "session/DataFileActions.h"
#include "session/MainSession.h"
#include "session/TransportFactory.h"

#include <QDir>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace {

// The disconnect sequence takes about 2.5 s; this bounds it whatever --timeout says.
constexpr int kReleaseMs = 6000;

// The signals that end a command that talks to the logger; each releases it first. SIGPIPE
// comes from a reader of stdout or stderr that went away, SIGHUP from a closed terminal.
constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGPIPE, SIGTERM};

// The first ending signal received; a byte written into the pipe wakes the event loop.
volatile std::sig_atomic_t caught = 0;
int signalPipe[2] = {-1, -1};
// Set once the logger is released and only the output is left to write: a signal then ends
// the program at once (see writeAfterRelease).
volatile std::sig_atomic_t endAtOnce = 0;

const char* signalName(int signo) {
    switch (signo) {
    case SIGHUP:
        return "SIGHUP";
    case SIGINT:
        return "SIGINT";
    case SIGPIPE:
        return "SIGPIPE";
    default:
        return "SIGTERM";
    }
}

void onSignal(int signo) {
    const int saved = errno;
    if (endAtOnce) {
        // Only async-signal-safe calls here.
        const char* name = signalName(signo);
        [[maybe_unused]] ssize_t n = ::write(STDERR_FILENO, "tervix-cli: ", 12);
        n = ::write(STDERR_FILENO, name, std::strlen(name));
        n = ::write(STDERR_FILENO, " received\n", 10);
        ::_exit(128 + signo);
    }
    if (caught == 0)
        caught = signo;
    const char byte = char(signo);
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

void CliRunner::StderrPrompt::message(const QString& text) {
    ++count;
    TerminalText::error(text);
}

bool CliRunner::StderrPrompt::askYesNo(const QString&, const QString&, bool) {
    return answer;
}

CliRunner::CliRunner(CliOptions options, QTextStream& out)
    : options_(std::move(options)), out_(out) {}

CliRunner::~CliRunner() {
    if (signalNotifier_) {
        for (int signo : kEndingSignals)
            std::signal(signo, SIG_DFL);
        signalNotifier_.reset();
        ::close(signalPipe[0]);
        ::close(signalPipe[1]);
        signalPipe[0] = signalPipe[1] = -1;
    }
}

int CliRunner::run() {
    return (this->*options_.command->run)();
}

int CliRunner::fail(const QString& message) {
    prompt_.message(message);
    return CliOptions::LinkFailure;
}

bool CliRunner::startSession() {
    QString error;
    std::unique_ptr<SerialTransport> transport = createTransport(options_.transport, time_, &error);
    if (!transport) {
        prompt_.message(error);
        return false;
    }
    if (options_.trace) {
        transport = std::make_unique<TracingTransport>(
            std::move(transport), time_,
            [](const QString& line) { std::fprintf(stderr, "%s\n", qPrintable(line)); });
    }
    session_ = std::make_unique<MainSession>(
        MainSession::Services{time_, clock_, prompt_, std::move(transport), Regional::system()});
    MainSession& s = *session_;
    // The limits the commands use are given as options; the window's limits file is not read.
    s.limitStore() = LimitStore::inMemory();
    s.showsResetMessage = false;
    auto wake = [this] {
        if (loop_)
            loop_->quit();
    };
    QObject::connect(&s, &MainSession::linked, [this, wake] {
        events_.linked = true;
        wake();
    });
    QObject::connect(&s, &MainSession::unlinked, [this, wake] {
        events_.unlinked = true;
        wake();
    });
    QObject::connect(&s, &MainSession::configurationRead, [this, wake] {
        events_.configurationRead = true;
        wake();
    });
    QObject::connect(&s, &MainSession::downloadFinished, [this, wake] {
        // A download that stopped or came short also says so as a failure.
        events_.downloadFinished = true;
        wake();
    });
    QObject::connect(&s, &MainSession::loggerAnswered, [this, wake](int code) {
        events_.answered << code;
        wake();
    });
    QObject::connect(&s, &MainSession::failed, [this, wake](const QString& message, bool shown) {
        events_.failures.append({message, shown});
        wake();
    });

    s.languageOverride = options_.language;
    s.programVersion = BuildInfo::versionLine("TERVIX");
    // The settings file's message is a warning: the command goes on.
    s.FormShow();

    if (options_.command->talksToLogger) {
        commandDeadline_ = QDeadlineTimer(qint64(options_.timeoutSeconds) * 1000);
        if (::pipe(signalPipe) == 0) {
            for (int fd : signalPipe)
                ::fcntl(fd, F_SETFD, FD_CLOEXEC);
            ::fcntl(signalPipe[1], F_SETFL, O_NONBLOCK);
            signalNotifier_ =
                std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
            QObject::connect(signalNotifier_.get(), &QSocketNotifier::activated, [wake] {
                char byte = 0;
                [[maybe_unused]] const ssize_t n = ::read(signalPipe[0], &byte, 1);
                wake();
            });
            struct sigaction action {};
            action.sa_handler = onSignal;
            sigemptyset(&action.sa_mask);
            for (int signo : kEndingSignals)
                sigaction(signo, &action, nullptr);
        }
    }
    return true;
}

CliRunner::Wait CliRunner::waitFor(const std::function<bool()>& done, QDeadlineTimer deadline) {
    auto outcome = [&]() -> std::optional<Wait> {
        if (caught && !releasing_)
            return Wait::Interrupted;
        if (done())
            return Wait::Done;
        if (!events_.failures.isEmpty() || events_.unlinked)
            return Wait::Failed;
        if (deadline.hasExpired())
            return Wait::TimedOut;
        return std::nullopt;
    };
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    loop_ = &loop;
    std::optional<Wait> result;
    while (!(result = outcome())) {
        timer.start(std::chrono::milliseconds(std::max<qint64>(0, deadline.remainingTime())));
        loop.exec();
    }
    loop_ = nullptr;
    return *result;
}

CliRunner::Wait CliRunner::waitForLogger(const QString& step, const std::function<bool()>& done) {
    step_ = step;
    return waitFor(done, commandDeadline_);
}

int CliRunner::failure(Wait wait) {
    MainSession& s = *session_;
    switch (wait) {
    case Wait::Done:
        return CliOptions::Success;
    case Wait::Interrupted:
        std::fprintf(stderr, "tervix-cli: %s received, releasing the logger\n", signalName(caught));
        return CliOptions::LinkFailure;
    case Wait::TimedOut:
        return fail(s.text(Txt::CommandTimedOut) + QStringLiteral(" (") + step_ +
                    QStringLiteral(")"));
    case Wait::Failed:
        break;
    }
    // The session's own message has been shown, unless it failed without one (a refused or
    // lost link shows only in the window's status bar).
    if (!events_.failures.isEmpty()) {
        const Events::Failure& first = events_.failures.constFirst();
        return first.shown ? int(CliOptions::LinkFailure) : fail(first.message);
    }
    return fail(s.text(Txt::BtDisconnected) + s.loggerAddress());
}

int CliRunner::connect() {
    MainSession& s = *session_;
    QString address = options_.address;
    if (address.isEmpty()) {
        // The device list is a file like any other: what keeps an address from it is a file
        // error, said in the language of the messages.
        const QString list = DeviceListFile::defaultPath();
        QString problem;
        address = DeviceListFile::firstEntry(list, &problem);
        if (!problem.isEmpty()) {
            prompt_.message(s.text(Txt::FileCannotBeOpened) + problem);
            return CliOptions::FileError;
        }
        if (address.isEmpty())
            return fail(s.text(Txt::NoAddress));
        if (!DeviceListEditor::isValidCode(address)) {
            prompt_.message(
                s.text(Txt::DeviceListEntryInvalid).arg(QDir::toNativeSeparators(list), address));
            return CliOptions::FileError;
        }
    }
    if (!s.openInterface()) {
        const QString reason = s.transport().errorText();
        if (!reason.isEmpty())
            TerminalText::error(s.transport().description() + QStringLiteral(": ") + reason);
        return CliOptions::LinkFailure;
    }
    // A refused address and a failed write have been said.
    if (s.connectTo(address) != CommandStart::Started)
        return CliOptions::LinkFailure;
    const Wait wait =
        waitForLogger(QStringLiteral("connect"), [this] { return events_.configurationRead; });
    if (wait == Wait::TimedOut)
        step_ = events_.linked ? QStringLiteral("access and configuration")
                               : QStringLiteral("link to the logger");
    return failure(wait);
}

int CliRunner::release(bool recording) {
    if (!session_)
        return CliOptions::Success;
    MainSession& s = *session_;
    releasing_ = true;
    events_.failures.clear();
    events_.unlinked = false;
    int status = CliOptions::Success;
    if (s.disconnectLogger(recording)) {
        step_ = QStringLiteral("disconnect");
        const Wait wait = waitFor([this] { return events_.unlinked; }, QDeadlineTimer(kReleaseMs));
        // The whole sequence went out (the final "AT" is behind it) and only the module's
        // "OK+LOST" is late. The logger was released all the same.
        const bool sequenceSent = wait == Wait::TimedOut && s.disconnectSent();
        if (wait != Wait::Done && !sequenceSent)
            status = failure(wait);
    }
    // A write of the sequence failed, the first one included; the session said so.
    if (status == CliOptions::Success &&
        std::any_of(events_.failures.cbegin(), events_.failures.cend(),
                    [](const Events::Failure& f) { return f.shown; }))
        status = CliOptions::LinkFailure;
    s.closeInterface();
    releasing_ = false;
    return status;
}

int CliRunner::finish(int status, bool recording) {
    const int released = release(recording);
    if (caught)
        return 128 + caught;
    return status != CliOptions::Success ? status : released;
}

int CliRunner::writeAfterRelease(const QString& path, const QByteArray& bytes) {
    // Nothing is left to release, and opening a FIFO that nobody reads or writing into a
    // pipe that nobody empties would wait for ever: from here a signal ends the program at
    // once. A regular file is put in place only once written whole, so none of it is left.
    endAtOnce = 1;
    // A signal that came while the logger was being released ends the command here.
    if (caught)
        return 128 + caught;
    const QString problem =
        DataFileActions::writeProblem(path, bytes, session_->controls().UiLanguage);
    endAtOnce = 0;
    if (problem.isEmpty())
        return CliOptions::Success;
    prompt_.message(problem);
    return CliOptions::FileError;
}

int CliRunner::info() {
    const CommandArguments args(options_, {});
    if (!args.ok())
        return CliOptions::BadUsage;
    if (!startSession())
        return CliOptions::LinkFailure;
    if (const int status = connect(); status != CliOptions::Success)
        return finish(status);
    const MainSession& s = *session_;
    const LoggerInfo& i = s.loggerInfo();
    out_ << "equipment: " << i.equipmentNumber << '\n'
         << "type: " << i.measurementType << ' ' << s.typeText().trimmed() << '\n'
         << "unit: " << i.unitCode << ' ' << s.unitText().trimmed() << '\n'
         << "decimals: " << i.decimalsCode << '\n'
         << "records_per_measurement: " << i.recordsPerMeasurement << '\n'
         << "stored_measurements: " << i.storedMeasurements << '\n'
         << "configured_measurements: " << i.configuredMeasurements << '\n'
         << "records_reply_length: " << s.recordsReplyLength() << '\n';
    out_.flush();
    return finish(CliOptions::Success);
}
