#pragma once

#include "ArchiveActions.h"
#include "BleLink.h"
#include "ChartActions.h"
#include "CommandStart.h"
#include "DataFileActions.h"
#include "LoggerCommands.h"
#include "MainControls.h"
#include "RecordTable.h"
#include "ReportActions.h"
#include "analysis/LimitStore.h"
#include "analysis/Statistics.h"
#include "base/Regional.h"
#include "base/Ticker.h"
#include "chart/ChartSource.h"
#include "link/ReceivePoll.h"
#include "link/UsbInterface.h"
#include "protocol/LoggerConfig.h"
#include "records/DeviceListEditor.h"
#include "report/SummaryInput.h"

#include <QObject>

#include <functional>
#include <memory>

class Clock;
class Prompt;
class SerialTransport;

// The one session of a run. It keeps the handlers the windows call, named after the
// described handlers, and the main window's shared state, and sequences the parts: the USB
// interface, the receive poll, the Bluetooth link, the logger commands, the record table,
// the data-file actions, the chart's menu item and the report's variables. Each handler
// changes the state, then the view, then tells the window.
class MainSession : public QObject, public DeviceListTarget {
    Q_OBJECT
public:
    struct Services {
        TimeBase& time;
        const Clock& clock;
        Prompt& prompt;
        std::unique_ptr<SerialTransport> transport;
        Regional regional;
    };

    explicit MainSession(Services services, QObject* parent = nullptr);
    ~MainSession() override;

    // A language given on the command line; 0 reads it from the settings file.
    char languageOverride = 0;
    // What stands between the machine and the board, in a language: offered by a button on
    // the message of a failed open. Empty: the message alone.
    std::function<QString(char language)> boardReport;
    // The window follows the message of a failed write with the reset's own; the command
    // line says the failure once.
    bool showsResetMessage = true;
    // The program and its version, as the pages it makes name it.
    QString programVersion = QStringLiteral("TERVIX");

    // --- main window ---
    // The main window is shown for the first time: settings, texts, initial state.
    void FormShow();
    // The interface button: opens or closes the USB interface.
    void Button2Click();
    // Run after a failed write anywhere: marks the interface closed and resets the controls.
    // `why` is the message shown.
    void LinkFailureReset(Txt why = Txt::UsbOpenFailed);
    // The port reported an error or hang-up (an adapter unplugged): as a failed write.
    void InterfaceLost();
    // The report data fields as the user types them (at most 50 characters each).
    void Edit3Change(const QString& text);
    void Edit4Change(const QString& text);
    void Edit5Change(const QString& text);
    // "Ativar registrar": recording is switched on at the next disconnect when checked.
    void CheckBox1Click(bool checked);
    // The remote button: connects to the logger at the "MAC:" address, or disconnects.
    void Button3Click() { link_.Button3Click(); }
    // "Selecionar": forces a new address check; the window then opens the device list.
    // Like the record commands, it does nothing while the logger is busy. True when the
    // window may open the device list.
    bool Button7Click() {
        if (commands_.busy())
            return false;
        link_.Button7Click();
        return true;
    }
    void Button5Click() { clearLogger(); }      // "Limpar"
    void Button6Click() { download(); }         // "Carregar ": download every record
    void Timer1Timer() { link_.Timer1Timer(); } // PIO sequence
    void Timer2Timer() { poll_.Timer2Timer(); } // receive poll
    void Timer3Timer() { link_.Timer3Timer(); } // supervision

    // --- configuration dialog ---
    // "Configurar": the poll reads frames; the window then shows the dialog (when true: not
    // while the logger is busy).
    bool Button4Click();
    // The dialog was shown or closed: status panel 2 is emptied.
    void ClearStatusPanel2();

    // --- device list ---
    void DeviceChosen(const QString& number, const QString& address) override;
    void DeviceNumberSet(const QString& number) override;
    void DeviceListShown() override;
    void DeviceListClosed() override;

    // --- files, chart and report ---
    using FileChooser = DataFileActions::FileChooser;
    void Salvarcomo1Click(const FileChooser& chooseFile) { files_.Salvarcomo1Click(chooseFile); }
    DataFileActions::Opened Abrir1Click(const FileChooser& chooseFile) {
        return files_.Abrir1Click(chooseFile);
    }
    void ExportarCsvClick(const FileChooser& chooseFile) { files_.ExportarCsvClick(chooseFile); }
    QString proposedDataFileName() const { return files_.proposedDataFileName(); }
    QString proposedCsvName() const { return files_.proposedCsvName(); }
    // "Exportar planilha...": the workbook of the table, its statistics with the limits in use.
    void ExportarPlanilhaClick(const FileChooser& chooseFile);
    QString proposedSpreadsheetName() const { return files_.proposedSpreadsheetName(); }
    void Grafico1Click() { chart_.Grafico1Click(); }
    void ChartClosed() { chart_.ChartClosed(); }
    // What the chart window reads and tells.
    ChartSource chartSource() {
        return {controls_.UiLanguage,
                controls_.view.Label13,
                controls_.view.Label14,
                table_.loggerInfo,
                table_.records(),
                [this]() -> const RecordView& { return table_.recordView(); },
                [this] { return table_.chartRecordTotal(); },
                table_.regional(),
                prompt_,
                [this] { ChartClosed(); }};
    }
    QString frxReport1GetValue(const QString& name) const {
        return reports_.frxReport1GetValue(name);
    }

    // --- unsaved records ---
    // The save dialog, for records saved on the way out of an action that clears them.
    FileChooser chooseSaveFile;
    // The table holds downloaded records that were not saved.
    bool recordsUnsaved() const { return table_.unsavedRecords; }
    // Run first by every action that clears the record set: unsaved records are saved,
    // discarded or kept as the user answers. True when the action may go on.
    bool mayClearRecords() { return table_.mayClearRecords(); }

    // --- domain operations ---
    // What the command line and tests ask of the session. Each takes the path of the control
    // it stands for; how it began is returned, how it ended is told by the signals below.
    // Opens the USB interface, as its button does while it is closed. False when it could
    // not be opened (the user was told).
    bool openInterface();
    // Closes the USB interface, as its button does while it is open (unsaved records are
    // asked about first); nothing when it is closed.
    void closeInterface();
    // Connects to the logger at `address`, shown as device 1, as the remote button does.
    // Busy while a logger is connected or being left (the button would disconnect it).
    CommandStart connectTo(const QString& address);
    // "Carregar ": every record; the download's end is `downloadFinished`.
    CommandStart download();
    // "Enviar" of the configuration dialog once its fields passed their checks: the
    // configuration goes out with the PC's time; the logger's answer is `loggerAnswered`.
    CommandStart sendConfiguration(const LoggerConfig& config);
    // "Limpar": asks, then erases the logger's records; its answer is `loggerAnswered`.
    CommandStart clearLogger();
    // Leaves the logger with its recording switched on or off (the choice is taken as
    // "Ativar registrar" takes it: not while an operation runs). Whatever the link is doing
    // (the access still under way included) ends with the disconnect sequence, unless it
    // already runs. True while a disconnect is under way; its end is `unlinked`.
    bool disconnectLogger(bool recording);

    // The logger's description as its configuration reply (or the data file) gave it.
    const LoggerInfo& loggerInfo() const { return table_.loggerInfo; }
    // Its quantity and unit as the instrument panel names them in the interface language;
    // empty for a code the tables do not know.
    QString typeText() const;
    QString unitText() const;
    // The records reply's length that the configuration reply announced.
    uint32_t recordsReplyLength() const { return commands_.RecordsReplyLength; }
    // The report fields as they stand: title, objective, responsible, issue date.
    DataFile::ReportFields reportFields() const { return files_.reportFields(); }
    // The address the remote button connects to.
    QString loggerAddress() const { return controls_.view.Edit7.text; }
    // The disconnect sequence went out whole (its final "AT" included): only the module's
    // report that the link dropped is awaited.
    bool disconnectSent() const {
        return link_.disconnecting() && link_.PioStep() == PioStepKind::Done;
    }

    // --- the parts ---
    MainControls& controls() { return controls_; }
    const MainControls& controls() const { return controls_; }
    UsbInterface& usb() { return usb_; }
    const UsbInterface& usb() const { return usb_; }
    ReceivePoll& poll() { return poll_; }
    const ReceivePoll& poll() const { return poll_; }
    BleLink& link() { return link_; }
    const BleLink& link() const { return link_; }
    LoggerCommands& commands() { return commands_; }
    const LoggerCommands& commands() const { return commands_; }
    RecordTable& table() { return table_; }
    const RecordTable& table() const { return table_; }
    DataFileActions& files() { return files_; }
    // The archive every download is kept in (none until one is given).
    ArchiveActions& archive() { return archive_; }
    const ArchiveActions& archive() const { return archive_; }

    // --- analysis: statistics and limits over the typed view ---
    // Where the limits are kept (limits.ini unless replaced before FormShow).
    LimitStore& limitStore() { return limitStore_; }
    // The limits of the record set's quantity and unit.
    Limits limits() const;
    // Limits as the user typed them (empty: none) and the excursion delay in minutes (empty:
    // none); a text that is no number, a lower limit above the upper one or a delay that is
    // no whole minutes is refused with a message and the limits in use stay.
    bool setLimits(const QString& lower, const QString& upper, const QString& delay = QString());
    Statistics statistics() const { return statistics(limits()); }
    Statistics statistics(const Limits& limits) const;
    // What the summary report shows of the record set, with the limits in use or those
    // given (the command line's).
    SummaryInput summaryInput() const { return summaryInput(limits()); }
    SummaryInput summaryInput(const Limits& limits) const;
    // The record table as typed values (dates with their year, values as numbers), built
    // again only after the table or what it is read with changed.
    const RecordView& recordView() const { return table_.recordView(); }

    const MainViewState& view() const { return controls_.view; }
    RecordSet& records() { return table_.records(); }
    const RecordSet& records() const { return table_.records(); }
    SerialTransport& transport() { return usb_.transport(); }
    Prompt& prompt() override { return prompt_; }
    const Clock& clock() const { return clock_; }
    const Regional& regional() const { return table_.regional(); }
    TimeBase& timeBase() { return time_; }
    QString text(Txt id) const override { return controls_.text(id); }

    // Runs an action; a conversion error stops it and its message is shown, as the
    // toolkit's default handler would.
    void guarded(const std::function<void()>& action);

signals:
    void viewChanged();
    // What those who wait on the logger (the command line, tests) wait for.
    void linked();   // the module reports the link to the logger
    void unlinked(); // the link is gone: dropped, lost, or the interface closed
    void configurationRead();
    void downloadFinished(bool complete); // false: fewer records came than announced
    void loggerAnswered(int code);        // a reply frame with this command code was handled
    // An action gave up; the message says why. `shown`: a message told the user, otherwise
    // only the status bar did.
    void failed(const QString& message, bool shown);

private:
    // The question about unsaved records (app/UnsavedRecords.cpp).
    bool askBeforeClearing();
    void applyMainWindowTexts();
    // The record table shows the values outside the limits.
    void refreshValueMarks();
    void changed() { controls_.changed(); }
    void say(const QString& message) { controls_.say(message); }

    TimeBase& time_;
    const Clock& clock_;
    Prompt& prompt_;
    MainControls controls_;
    UsbInterface usb_;
    ReceivePoll poll_;
    BleLink link_;
    RecordTable table_;
    LoggerCommands commands_;
    DataFileActions files_;
    ChartActions chart_;
    ReportActions reports_;
    LimitStore limitStore_;
    ArchiveActions archive_;
};
