#pragma once

#include "CommandStart.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class MainControls;
struct MainViewState;
enum class Txt;
class ReceivePoll;
class Ticker;
class TimeBase;
class UsbInterface;

// BtState: what is known of the module's link to the chosen address.
enum class BtStateKind {
    Unchecked = 0,   // the address has not been checked
    Linked = 1,      // the module is already linked to the chosen logger
    MustConnect = 2, // the module must be told to connect
};

// Status_conexao: the phase of the connection. No event sets 5; the supervision treats 4 and
// 5 alike.
enum class ConnectionPhase {
    Idle = 0,            // idle, or address check / connection pending
    ModuleLinked = 1,    // the module reported a new link; PIO sequence running
    PioAcknowledged = 2, // the module acknowledged PIO2 = 1 ("Acesso finalizado")
    AccessRequested = 3, // access request sent to the logger; waiting for its reply
    AccessConfirmed = 4, // access confirmed; configuration requested
    Ready = 6,           // configuration received; the logger is ready
};

// PioStep: the next step of the PIO sequence (connection 0-4, disconnection 5-7).
enum class PioStepKind {
    Pio30 = 0,
    Pio31 = 1,
    Pio20 = 2,
    Pio21 = 3,
    AccessRequest = 4,
    LeavingPio30 = 5,
    LeavingPio31 = 6,
    Attention = 7, // the final "AT"
    Done = 8,      // nothing more to send
};

// The connection to the logger through the Bluetooth module: the address check, the link,
// the PIO sequence that wakes the logger (Timer1), the supervision of time-outs and
// progress (Timer3), and the module's replies.
class BleLink {
public:
    BleLink(TimeBase& time, MainControls& controls, UsbInterface& usb, ReceivePoll& poll);
    ~BleLink();

    BtStateKind BtState() const { return btState_; }
    // Access to the logger is established: the remote button disconnects.
    bool RemoteConnected() const { return remoteConnected_; }
    ConnectionPhase Status_conexao() const { return phase_; }
    // Supervision ticks since the last reset (0 to 59).
    int32_t tempo_disp() const { return tempoDisp_; }
    PioStepKind PioStep() const { return pioStep_; }

    // What the logger's commands tell the link.
    // A command went out, or a download finished: the supervision counts from now.
    void restartSupervision() { tempoDisp_ = 0; }
    // The logger granted access ('7'): its configuration is asked for next.
    void accessConfirmed();
    // The logger's configuration arrived ('1'): it is ready.
    void configurationReceived() { phase_ = ConnectionPhase::Ready; }
    // A transfer or a command awaits the logger: the supervision ticks from now on.
    void superviseFromNow();
    // A download ended: the supervision stops until the next command.
    void stopSupervision();
    // Puts the link into a phase as if its sequence had led there, for those who start in
    // the middle of a session (tests, replays).
    void assume(ConnectionPhase phase, BtStateKind bt = BtStateKind::Linked);

    std::unique_ptr<Ticker> Timer1; // PIO sequence
    std::unique_ptr<Ticker> Timer3; // supervision

    // What the link asks of the rest of the session.
    struct Hooks {
        // A disconnect starts: the recording switch goes out and the record set is cleared.
        std::function<void()> disconnecting;
        // Each supervision tick after the time-outs: the logger's commands and the poll's
        // re-arming.
        std::function<void()> supervised;
        // A write failed: the interface is reset.
        std::function<void()> linkFailure;
        // The link is gone (lost, failed, or the interface closed): nothing the logger was
        // asked can still be answered.
        std::function<void()> linkGone;
        // Unsaved records are asked for before an action that clears them; true when it may
        // go on.
        std::function<bool()> mayClearRecords;
    } hooks;

    // The remote button: connects to the logger at the "MAC:" address, or disconnects.
    CommandStart Button3Click();
    // "Selecionar": forces a new address check.
    void Button7Click();
    void Timer1Timer();
    void Timer3Timer();
    // A text the module sent.
    void handleTextReply(const QByteArray& reply);

    // A write failed: the message, then the link-failure reset.
    void sendFailed();
    // Seconds the module is given to answer the address check.
    static constexpr int kModuleAnswerSeconds = 3;
    // The disconnect sequence has run and waits for the module to drop the link.
    bool disconnecting() const { return disconnectPending_; }
    // Ends whatever the link to the logger is doing (the access still under way included)
    // with the disconnect sequence, unless it is already running. True while a disconnect
    // is under way.
    bool ReleaseLogger();
    // Back to the state of a window just shown.
    void reset();
    // The interface was closed by its button: nothing may still write to it.
    void interfaceClosed();
    // The link-failure reset: nothing is pending and the logger counts as disconnected.
    void failureReset();

    // The module address the logger is reached at ("MAC:").
    QString deviceAddress() const;

private:
    MainViewState& view();
    QString text(Txt id) const;
    CommandStart connectOrDisconnect();
    void connectFailed();
    void enterLinkLost();
    // Nothing is pending on a link that ended; what the logger was asked is abandoned.
    void linkEnded();

    MainControls& controls_;
    UsbInterface& usb_;
    ReceivePoll& poll_;
    BtStateKind btState_ = BtStateKind::Unchecked;
    bool remoteConnected_ = false;
    ConnectionPhase phase_ = ConnectionPhase::Idle;
    int32_t tempoDisp_ = 0;
    PioStepKind pioStep_ = PioStepKind::Pio30;
    // An "AT+ADDR?" is waiting for its answer; texts that arrive otherwise while the address
    // is unchecked (late PIO answers after a refused link) are not taken for it.
    bool addressCheckPending_ = false;
    // The disconnect sequence has run and waits for the module to drop the link.
    bool disconnectPending_ = false;
    // The module reported the link up ("OK+CONN", or linked at the address check).
    bool moduleLinked_ = false;
    // "AT+CON" went out; the module has not yet reported how it went.
    bool connectPending_ = false;
    // The logger is to be released as soon as the pending link is reported.
    bool releaseOnLink_ = false;
};
