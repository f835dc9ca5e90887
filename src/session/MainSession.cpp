/*
 * Builds every part of the session and wires them together. The constructor links the poll, the
 * link, the commands, the table, the files and the archive through callbacks, and it turns each
 * control event into a Qt signal. The handlers below change the shared state in MainControls, call
 * the part that does the work, and end with changed(). That call refreshes the CSV action and the
 * value marks, then emits viewChanged. The three timer ticks and every handler pass through
 * `guarded`, so a conversion error becomes a message instead of an escaping exception.
 */
#include "MainSession.h"

#include "analysis/StatisticsFormat.h"
#include "base/Clock.h"
#include "base/ConversionError.h"
#include "base/Prompt.h"
#include "base/SettingsFile.h"
#include "link/SerialTransport.h"
#include "records/MeasurementUnits.h"
#include "records/RecordCells.h"

#include <QFileInfo>

// Members are built in the order the header declares them, and each part takes references to parts
// declared before it. Moving a member in the header could hand a part an object that has not been
// built yet.
MainSession::MainSession(Services services, QObject* parent)
    : QObject(parent), time_(services.time), clock_(services.clock), prompt_(services.prompt),
      controls_(services.prompt), usb_(std::move(services.transport)), poll_(time_, usb_),
      link_(time_, controls_, usb_, poll_), table_(controls_, clock_, services.regional),
      commands_({controls_, usb_, poll_, link_, table_, clock_, prompt_}),
      files_(controls_, table_, commands_.defaultFileName), chart_(controls_, table_),
      reports_(controls_, table_), archive_(controls_, table_, clock_) {
    // This runs on every state change, so the export action and the out-of-limit marks always
    // follow the current record set before the window redraws.
    controls_.onChanged = [this] {
        files_.refreshExportCsv();
        refreshValueMarks();
        emit viewChanged();
    };
    poll_.onText = [this](const QByteArray& text) { link_.handleTextReply(text); };
    poll_.onFrame = [this] { commands_.dispatchFrame(); };
    // Leaving the logger ends any running command and empties the record set. mayClearRecords lets
    // the link ask about unsaved records before it does so.
    link_.hooks.disconnecting = [this] {
        commands_.leaving();
        table_.ClearRecordSet();
    };
    link_.hooks.mayClearRecords = [this] { return table_.mayClearRecords(); };
    table_.askBeforeClearing = [this] { return askBeforeClearing(); };
    // Once supervision starts, the receive poll is armed for the records reply length the
    // configuration reply announced.
    link_.hooks.supervised = [this] {
        commands_.supervise();
        poll_.RearmReceivePoll(commands_.RecordsReplyLength);
    };
    link_.hooks.linkFailure = [this] { LinkFailureReset(); };
    link_.hooks.linkGone = [this] { commands_.abandon(); };
    poll_.onInterfaceLost = [this] { InterfaceLost(); };
    MainControls::Events& events = controls_.events;
    events.linked = [this] { emit linked(); };
    events.unlinked = [this] { emit unlinked(); };
    events.configurationRead = [this] { emit configurationRead(); };
    events.downloadFinished = [this](bool complete) { emit downloadFinished(complete); };
    events.loggerAnswered = [this](int code) { emit loggerAnswered(code); };
    events.failed = [this](const QString& message, bool shown) { emit failed(message, shown); };
    // Every download is kept in the archive at its end; so are the data files saved from it
    // and those opened.
    commands_.keepDownload = [this](const Download& d) { return archive_.keepDownload(d); };
    // A message comes back only when the archive could not keep the file. The save itself has
    // already happened, so this is told as a plain message and not through `say`.
    files_.fileSaved = [this](const QString& path, const QByteArray& bytes) {
        if (const QString m = archive_.keepSavedFile(path, bytes, files_.reportFields());
            !m.isEmpty())
            prompt_.message(m);
    };
    files_.fileOpened = [this](const QString& path, const DataFile::Content& content) {
        if (const QString m = archive_.keepImport(path, content); !m.isEmpty())
            prompt_.message(m);
    };
    // Each timer tick is wrapped in `guarded`: a ConversionError during the PIO sequence, the poll
    // or the supervision is shown as a message, and that tick's work stops.
    link_.Timer1->setCallback([this] { guarded([this] { Timer1Timer(); }); });
    poll_.setTickHandler([this] { guarded([this] { Timer2Timer(); }); });
    link_.Timer3->setCallback([this] { guarded([this] { Timer3Timer(); }); });
}

MainSession::~MainSession() = default;

Limits MainSession::limits() const {
    // Limits are stored per measurement type and unit code, so a record set of another quantity
    // reads its own limits.
    return limitStore_.get(table_.loggerInfo.measurementType, table_.loggerInfo.unitCode);
}

bool MainSession::setLimits(const QString& lower, const QString& upper, const QString& delay) {
    const Limits::Parsed parsed =
        Limits::parse(lower, upper, table_.regional().decimalSeparator, delay);
    // Each refused input names the trimmed text the user typed and returns false. The store is not
    // touched in that case.
    switch (parsed.problem) {
    case Limits::Problem::LowerNotANumber:
        say(text(Txt::LimitLowerNotANumber).arg(lower.trimmed()));
        return false;
    case Limits::Problem::UpperNotANumber:
        say(text(Txt::LimitUpperNotANumber).arg(upper.trimmed()));
        return false;
    case Limits::Problem::LowerAboveUpper:
        say(text(Txt::LimitLowerAboveUpper));
        return false;
    case Limits::Problem::DelayNotMinutes:
        say(text(Txt::LimitDelayNotMinutes).arg(delay.trimmed()));
        return false;
    case Limits::Problem::None:
        break;
    }
    const bool saved = limitStore_.put(table_.loggerInfo.measurementType,
                                       table_.loggerInfo.unitCode, parsed.limits);
    // The function still returns true when the store cannot write, because the input itself was
    // valid. The message names the store's path so the user can see where it failed.
    if (saved)
        changed();
    else
        say(text(Txt::LimitsCannotSave).arg(limitStore_.path()));
    return true;
}

Statistics MainSession::statistics(const Limits& limits) const {
    return Statistics::of(
        recordView(),
        Statistics::Quantity::of(table_.loggerInfo.measurementType, table_.loggerInfo.unitCode),
        limits);
}

SummaryInput MainSession::summaryInput(const Limits& limits) const {
    const MainViewState& v = controls_.view;
    const LoggerInfo& info = table_.loggerInfo;
    SummaryInput in;
    const DataFile::ReportFields fields = files_.reportFields();
    in.fields = {fields.title, fields.objective, fields.responsible, fields.date};
    in.logger = {v.Label19,
                 v.Label13,
                 v.Label14,
                 info.recordsPerMeasurement,
                 info.storedMeasurements,
                 info.configuredMeasurements,
                 RecordCells::decimalPlaces(info.decimalsCode)};
    // The number of records the logger announced. Example: 100 stored measurements at 2 records
    // each gives 200, which the file receipt sets against the records the file held and those that
    // were read.
    const int expected = info.storedMeasurements * info.recordsPerMeasurement;
    // A shown download takes precedence over the file origin. When neither applies, the summary
    // has no address, wire, file or receipt.
    if (const Download* d = table_.shownDownload()) {
        in.address = d->address;
        // The archive's row of the download shown, once it was kept there.
        std::optional<qint64> archiveId;
        // An id of 0 or less means the download was not kept, so no archive row is named.
        if (const ArchiveActions::Outcome& kept = archive_.lastDownload(); kept.id > 0)
            archiveId = kept.id;
        in.wire = SummaryInput::FromWire{d->finishedLocal, d->utcOffsetSeconds, archiveId};
        in.receipt = d->receipt;
    } else if (table_.RecordOrigin == RecordOriginKind::FromFile) {
        in.file = SummaryInput::FromFile{QFileInfo(table_.filePath).fileName(), table_.fileSha256};
        in.receipt =
            DownloadReceipt{table_.fileRecordCount, expected, recordView().recordCount(), false};
    }
    in.statistics = statistics(limits);
    in.limits = limits;
    in.records = recordView();
    // Records the statistics could not read are added as a note in the summary only when there are
    // any.
    if (const QString left =
            StatisticsFormat::unreadable(in.statistics, records(), text(Txt::StatsRecordDamaged));
        !left.isEmpty())
        in.notes << left;
    in.language = controls_.UiLanguage;
    in.regional = table_.regional();
    in.program = programVersion;
    in.madeAt = clock_.now();
    return in;
}

void MainSession::refreshValueMarks() {
    const Limits l = limits();
    // With no limit set, the marks are replaced by an empty list, so marks from earlier limits do
    // not stay in the table.
    table_.records().setValueMarks(l.any() ? l.marks(recordView(), table_.records().rowCountTotal())
                                           : QList<RecordSet::Mark>());
}

void MainSession::guarded(const std::function<void()>& action) {
    // Only ConversionError is caught here; any other exception passes through to the caller.
    try {
        action();
    } catch (const ConversionError& e) {
        say(e.message());
    }
}

void MainSession::FormShow() {
    // A valid command-line language skips the settings file entirely, so no settings warning can
    // appear in that case.
    const SettingsFile::Result settings = Texts::isLanguage(languageOverride)
                                              ? SettingsFile::Result{languageOverride, false, {}}
                                              : SettingsFile::read();
    controls_.UiLanguage = settings.language;
    // A warning only: the program goes on in the language it has.
    if (settings.cannotOpen)
        prompt_.message(text(Txt::SettingsFileCannotOpen) + settings.problem);

    // This must come after the language is set: the captions and the header row are written in it.
    applyMainWindowTexts();

    // All three timers stop before the state is reset, so no tick runs against half-reset parts.
    link_.Timer1->stop();
    poll_.stop();
    link_.Timer3->stop();

    MainViewState& view = controls_.view;
    view.Edit1.text.clear();
    for (EditState* e : {&view.Edit3, &view.Edit4, &view.Edit5}) {
        e->text.clear();
        e->readOnly = true;
    }
    for (QString* label :
         {&view.Label13, &view.Label14, &view.Label17, &view.Label18, &view.Label19})
        label->clear();
    view.Grafico1.enabled = false;

    controls_.stateWindowShown();

    // The record set starts empty, below the header row the texts gave it.
    table_.loggerInfo = {};
    table_.fill = {};
    // Two rows: the header row written by applyMainWindowTexts, and one cleared body row, which
    // becomes the current row.
    table_.records().setRowCountTotal(2);
    table_.records().clearBody();
    view.StringGrid1CurrentRow = 1;

    usb_.reset();
    poll_.setReceiveMode(ReceiveModeKind::Frame);
    link_.reset();
    commands_.RecordsReplyLength = 0;
    table_.RecordOrigin = RecordOriginKind::Downloaded;
    // The recording choice starts off, matching the unticked box that stateWindowShown left.
    controls_.RecordingRequested = false;
    changed();
}

void MainSession::Button2Click() {
    if (usb_.UsbOpen())
        closeInterface();
    else
        openInterface();
}

bool MainSession::openInterface() {
    if (usb_.UsbOpen())
        return true;
    MainViewState& view = controls_.view;
    // The status panels for link and transfer are emptied before the attempt, whatever its
    // outcome.
    view.StatusBar1[1].clear();
    view.StatusBar1[2].clear();
    if (usb_.open()) {
        controls_.stateUsbOpened();
        view.StatusBar1[0] = text(Txt::UsbConnected);
        changed();
        return true;
    }
    // On failure, the poll and the supervision timer are stopped so nothing polls a port that is
    // not open.
    poll_.stop();
    link_.Timer3->stop();
    controls_.stateUsbOpenFailed();
    MessageDetails details;
    // The details button is offered only when a board report exists. The report is built when the
    // user asks for it, in the language current at that moment.
    if (boardReport)
        details = {text(Txt::DetailsButton), text(Txt::DoctorTitle),
                   [this] { return boardReport(controls_.UiLanguage); }};
    controls_.say(text(Txt::UsbOpenFailed), details);
    view.StatusBar1[0] = text(Txt::UsbDisconnected);
    changed();
    return false;
}

void MainSession::closeInterface() {
    // Closing leaves the records on screen, but the next connection would clear them. The
    // interface may have failed while the question was open: then there is nothing to close.
    if (!usb_.UsbOpen() || !table_.mayClearRecords() || !usb_.UsbOpen())
        return;
    MainViewState& view = controls_.view;
    usb_.close();
    link_.interfaceClosed();
    poll_.stop();
    controls_.stateUsbClosed();
    view.StatusBar1 = {text(Txt::UsbDisconnected), QString(), QString()};
    changed();
    controls_.events.unlinked();
}

CommandStart MainSession::connectTo(const QString& address) {
    // A connected logger is refused as Busy because the remote button would disconnect it. One
    // being left is refused because the disconnect sequence is still running.
    if (link_.RemoteConnected() || link_.disconnecting())
        return CommandStart::Busy;
    // Filling in device 1 and the address also enables the remote button, which the click below
    // relies on.
    DeviceChosen(QStringLiteral("1"), address);
    return link_.Button3Click();
}

CommandStart MainSession::download() {
    return commands_.Button6Click();
}

CommandStart MainSession::sendConfiguration(const LoggerConfig& config) {
    return commands_.SendConfigurationFrame(config.frame(clock_.now()));
}

CommandStart MainSession::clearLogger() {
    return commands_.Button5Click();
}

bool MainSession::disconnectLogger(bool recording) {
    // The recording choice goes first, so the disconnect sequence reads it. While a command is
    // busy, CheckBox1Click ignores it and the stored choice is used.
    CheckBox1Click(recording);
    return link_.ReleaseLogger();
}

QString MainSession::typeText() const {
    return MeasurementUnits::typeText(table_.loggerInfo.measurementType, controls_.UiLanguage)
        .value_or(QString());
}

QString MainSession::unitText() const {
    const std::optional<MeasurementUnits::UnitTexts> unit = MeasurementUnits::unitTexts(
        table_.loggerInfo.measurementType, table_.loggerInfo.unitCode, controls_.UiLanguage);
    return unit ? unit->unit : QString();
}

void MainSession::LinkFailureReset(Txt why) {
    // The device is closed too, so that the interface can be opened again without a restart.
    usb_.close();
    poll_.stop();
    link_.failureReset();
    controls_.view.DownloadProgress = -1;
    controls_.stateLinkFailureReset();
    // A reason other than the default is always shown. The default reason is shown only when
    // showsResetMessage is set, so the command line does not report the same failure twice.
    if (showsResetMessage || why != Txt::UsbOpenFailed)
        say(text(why));
    controls_.view.StatusBar1 = {text(Txt::UsbDisconnectedAfterReset), QString(), QString()};
    changed();
    // The unlinked signal comes last, after the view has been updated.
    controls_.events.unlinked();
}

void MainSession::InterfaceLost() {
    // Nothing more can go out: the PIO sequence stops with the poll and the supervision.
    link_.Timer1->stop();
    poll_.setReceiveMode(ReceiveModeKind::Frame);
    LinkFailureReset(Txt::InterfaceLost);
}

void MainSession::Edit3Change(const QString& text) {
    // Longer input is cut to kReportFieldMaxLength characters, and only the first part is kept.
    controls_.view.Edit3.text = text.left(kReportFieldMaxLength);
}

void MainSession::Edit4Change(const QString& text) {
    controls_.view.Edit4.text = text.left(kReportFieldMaxLength);
}

void MainSession::Edit5Change(const QString& text) {
    controls_.view.Edit5.text = text.left(kReportFieldMaxLength);
}

void MainSession::CheckBox1Click(bool checked) {
    // The box is greyed while the logger is busy; a click that still comes changes nothing.
    if (commands_.busy()) {
        // The box is not updated, but changed() redraws it, so the window shows the stored tick
        // again instead of the one the user clicked.
        changed();
        return;
    }
    controls_.view.CheckBox1.checked = checked;
    controls_.RecordingRequested = checked;
}

bool MainSession::Button4Click() {
    if (commands_.busy())
        return false;
    // The configuration dialog's replies arrive as frames, so the poll is switched to frame mode
    // before the window shows the dialog.
    poll_.setReceiveMode(ReceiveModeKind::Frame);
    changed();
    return true;
}

void MainSession::ClearStatusPanel2() {
    controls_.view.StatusBar1[2].clear();
    changed();
}

void MainSession::DeviceChosen(const QString& number, const QString& address) {
    controls_.view.Edit6.text = number;
    controls_.view.Edit7.text = address;
    controls_.view.Button3.enabled = true;
    changed();
}

void MainSession::DeviceNumberSet(const QString& number) {
    controls_.view.Edit6.text = number;
    changed();
}

void MainSession::DeviceListShown() {
    controls_.view.Button3.enabled = true;
    changed();
}

void MainSession::DeviceListClosed() {
    // Panel 6 turns lime only when an address was chosen. With no address, nothing changes and the
    // window is not told.
    if (!controls_.view.Edit7.text.isEmpty()) {
        controls_.view.Panel6 = PanelColour::Lime;
        changed();
    }
}

void MainSession::applyMainWindowTexts() {
    MainViewState& view = controls_.view;
    // Pairs each caption or label in the view with its text id, so a single loop fills them all in
    // the current language.
    const std::pair<QString*, Txt> captions[] = {
        {&view.Arquivo1.caption, Txt::Arquivo1},
        {&view.Abrir1.caption, Txt::Abrir1},
        {&view.Salvarcomo1.caption, Txt::Salvarcomo1},
        {&view.Imprimir1.caption, Txt::Imprimir1},
        {&view.mnSair.caption, Txt::mnSair},
        {&view.Grafico1.caption, Txt::Grafico1},
        {&view.mnSobre.caption, Txt::mnSobre},
        {&view.Label1, Txt::Label1},
        {&view.Label2, Txt::Label2},
        {&view.Label3, Txt::Label3},
        {&view.Label4, Txt::Label4},
        {&view.Label5, Txt::Label5},
        {&view.Label6, Txt::Label6},
        {&view.Label7, Txt::Label7},
        {&view.Label8, Txt::Label8},
        {&view.Label9, Txt::Label9},
        {&view.Label10, Txt::Label10},
        {&view.Label11, Txt::Label11},
        {&view.Label12, Txt::Label12},
        {&view.Label15, Txt::Label15},
        {&view.Label16, Txt::Label16},
        {&view.GroupBox1, Txt::GroupBox1},
        {&view.GroupBox2, Txt::GroupBox2},
        {&view.GroupBox3, Txt::GroupBox3},
        {&view.Registros, Txt::Registros},
        {&view.Button2.caption, Txt::Button2},
        {&view.Button3.caption, Txt::Button3},
        {&view.Button4.caption, Txt::Button4},
        {&view.Button5.caption, Txt::Button5},
        {&view.Button6.caption, Txt::Button6},
        {&view.Button7.caption, Txt::Button7},
        {&view.CheckBox1.caption, Txt::CheckBox1},
    };
    for (const auto& [caption, id] : captions)
        *caption = text(id);
    // The header row is there from the start, so that the first download is saved with it.
    table_.writeHeaderRow();
}

void MainSession::ExportarPlanilhaClick(const FileChooser& chooseFile) {
    // The workbook is built with the statistics and the limits that are in use when the click
    // happens.
    files_.ExportarPlanilhaClick(
        chooseFile,
        StatisticsFormat::sheet(statistics(), limits(), records(), controls_.UiLanguage));
}
