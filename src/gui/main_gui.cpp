// The desktop program: the main window over one session.
#include "MainWindow.h"
#include "MessageBox.h"
#include "ToolkitTranslation.h"
#include "archive/ArchiveKeeper.h"
#include "archive/ArchiveSetting.h"
#include "base/BuildInfo.h"
#include "base/Clock.h"
#include "base/DataFolder.h"
#include "base/QtTimeBase.h"
#include "base/Regional.h"
#include "base/Texts.h"
#include "link/BoardDoctor.h"
#include "link/SerialTransport.h"
#include "session/MainSession.h"
#include "session/TransportFactory.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

void setUpParser(QCommandLineParser& parser) {
    parser.setApplicationDescription(
        QStringLiteral("Downloads, shows, charts and prints the records of a data logger "
                       "reached through the USB Bluetooth interface board.\n\n") +
        DataFolder::helpText().trimmed());
    parser.addHelpOption();
    TransportChoice::addOptions(parser);
    parser.addOption({QStringLiteral("lang"),
                      QStringLiteral("Language of the interface for this run: p, e or i "
                                     "(default: the settings file prg.IDO)."),
                      QStringLiteral("p|e|i")});
    parser.addOption({QStringLiteral("archive"),
                      QStringLiteral("Where every download is kept: sqlite:PATH (default: "
                                     "archive.sqlite in the data folder) or "
                                     "postgresql://user@host:port/db, a site's server, written "
                                     "after the local file (default: the server chosen in the "
                                     "window, archive.ini)."),
                      QStringLiteral("URL")});
    parser.addPositionalArgument(QStringLiteral("file"),
                                 QStringLiteral("A data file to open, as \"Abrir...\" does."),
                                 QStringLiteral("[file]"));
}

int usageError(const QString& message) {
    std::fprintf(stderr, "%s\n", qPrintable(message));
    std::fprintf(stderr, "%s\n",
                 qPrintable(QStringLiteral("Try '%1 --help'.")
                                .arg(QCoreApplication::applicationFilePath().section(u'/', -1))));
    return 1;
}

void nameApplication() {
    // The title names the program in the task bar; the display name is left unset because
    // on some desktops it would be appended to every window caption.
    QCoreApplication::setApplicationName(Texts::design(Txt::ApplicationTitle));
    QCoreApplication::setApplicationVersion(BuildInfo::version());
}

bool asksForHelp(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--help" || a == "-h" || a == "-?" || a == "--help-all")
            return true;
        if (a == "--")
            break;
    }
    return false;
}

} // namespace

int main(int argc, char* argv[]) {
    if (BuildInfo::printVersionIfAsked(argc, argv, "tervix"))
        return 0;
    // Help is printed without a window system, so that it also works without a display.
    if (asksForHelp(argc, argv)) {
        QCoreApplication core(argc, argv);
        nameApplication();
        QCommandLineParser parser;
        setUpParser(parser);
        parser.process(core);
        parser.showHelp(0);
    }

    QApplication app(argc, argv);
    nameApplication();
    // Started from a menu the current folder may be "/"; the data-file dialogs open there, so
    // an installed copy starts them in the home folder instead (its own files do not move).
    if (DataFolder::isInstalled() && QDir::currentPath() == QDir::rootPath())
        QDir::setCurrent(QDir::homePath());

    QCommandLineParser parser;
    setUpParser(parser);
    if (!parser.parse(QApplication::arguments()))
        return usageError(parser.errorText());
    // One file at most: the desktop menu and file managers pass the data file to open.
    if (parser.positionalArguments().size() > 1)
        return usageError(
            QStringLiteral("Unexpected argument: %1").arg(parser.positionalArguments().at(1)));

    TransportChoice choice;
    QString error;
    if (!TransportChoice::fromParser(parser, &choice, &error))
        return usageError(error);
    const QString language = parser.value(QStringLiteral("lang"));
    if (parser.isSet(QStringLiteral("lang")) &&
        (language.size() != 1 || !Texts::isLanguage(language.at(0).toLatin1())))
        return usageError(QStringLiteral("--lang takes p, e or i"));

    std::optional<ArchiveLocation> given;
    if (parser.isSet(QStringLiteral("archive"))) {
        given = ArchiveLocation::parse(parser.value(QStringLiteral("archive")), &error);
        if (!given)
            return usageError(error);
    }
    ArchiveSetting::Result setting;
    const ArchiveLocation archive = ArchiveSetting::choose(given, &setting);

    QtTimeBase time;
    SystemClock clock;
    MessageBoxPrompt prompt;
    std::unique_ptr<SerialTransport> transport = createTransport(choice, time, &error);
    if (!transport)
        return usageError(error);

    MainSession session({time, clock, prompt, std::move(transport), Regional::system()});
    if (!language.isEmpty())
        session.languageOverride = language.at(0).toLatin1();
    session.programVersion = BuildInfo::versionLine("TERVIX");
    // The open-failure message offers what stands between this machine and the board.
    session.boardReport = [choice](char language) {
        return BoardDoctor::reportFor(choice, language);
    };
    // Every download is kept; a site's server that cannot take them is said once. Pushes run
    // beside the window, which a server that does not answer would otherwise freeze.
    ArchiveKeeper keeper(archive, ArchiveKeeper::Pushing::Background);
    keeper.serverTrouble = [&](const ArchiveProblem& problem, const QString& server) {
        const char language = session.controls().UiLanguage;
        prompt.message(Texts::text(Txt::ArchiveServerTrouble, language)
                           .arg(server, ArchiveActions::reason(problem, language)));
    };
    session.archive().use(&keeper);
    MainWindow window(session);
    // The main window is the program: closing it ends the run even if another window is open.
    QObject::connect(&window, &MainWindow::closed, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    window.show();
    // The interface language is known once the window has been shown.
    ToolkitTranslation toolkitTexts;
    toolkitTexts.apply(session.controls().UiLanguage);
    if (const QString file = parser.positionalArguments().value(0); !file.isEmpty())
        session.guarded([&] { session.Abrir1Click([&] { return file; }); });
    // What a site's server lacks is pushed at start, once the window is up (and the language
    // known for what is said).
    QTimer::singleShot(0, &window, [&] {
        if (!setting.problem.isEmpty())
            prompt.message(session.text(Txt::ArchiveSettingIgnored).arg(setting.problem));
        keeper.push();
    });
    const int status = QApplication::exec();
    // A push the server still holds is not waited for long: what it lacks stays in the local
    // file and goes at the next start. Its thread is then still in the client library, so
    // the program ends without the teardown that would close that connection under it.
    if (!keeper.finishPushing(std::chrono::seconds(2))) {
        std::fprintf(stderr, "%s\n",
                     qPrintable(session.text(Txt::ArchivePushLeft).arg(archive.server->text())));
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
