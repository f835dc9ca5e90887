// The connection to the logger through the Bluetooth module: address check, link, PIO
// sequence, supervision and the module's replies.
#include "BleLink.h"

#include "MainControls.h"
#include "base/Ticker.h"
#include "link/ReceivePoll.h"
#include "link/UsbInterface.h"
#include "protocol/LoggerFrame.h"
#include "protocol/ModuleText.h"

#include <utility>

namespace {

// "AT+CON" and the address are composed in a 20-byte buffer with its terminating zero.
constexpr int kMaxAddressLength = 13;

} // namespace

BleLink::BleLink(TimeBase& time, MainControls& controls, UsbInterface& usb, ReceivePoll& poll)
    : Timer1(time.createTicker()), Timer3(time.createTicker()), controls_(controls), usb_(usb),
      poll_(poll) {
    Timer1->setInterval(400);
    Timer3->setInterval(1000);
}

BleLink::~BleLink() = default;

MainViewState& BleLink::view() {
    return controls_.view;
}

QString BleLink::text(Txt id) const {
    return controls_.text(id);
}

QString BleLink::deviceAddress() const {
    return controls_.view.Edit7.text;
}

void BleLink::reset() {
    connectPending_ = false;
    releaseOnLink_ = false;
    btState_ = BtStateKind::Unchecked;
    remoteConnected_ = false;
    moduleLinked_ = false;
    phase_ = ConnectionPhase::Idle;
    tempoDisp_ = 0;
    pioStep_ = PioStepKind::Pio30;
}

void BleLink::linkEnded() {
    connectPending_ = false;
    releaseOnLink_ = false;
    moduleLinked_ = false;
    addressCheckPending_ = false;
    disconnectPending_ = false;
    poll_.discardIncoming(0);
    hooks.linkGone();
}

void BleLink::interfaceClosed() {
    linkEnded();
    // A PIO sequence still running after a refused link would write to the closed device.
    Timer1->stop();
    Timer3->stop();
}

void BleLink::failureReset() {
    linkEnded();
    Timer3->stop();
    remoteConnected_ = false;
}

CommandStart BleLink::Button3Click() {
    // A second click while the disconnect sequence runs sends nothing more.
    if (disconnectPending_ && Timer1->isActive())
        return CommandStart::Busy;
    if (!remoteConnected_ && usb_.UsbStatus() == 0 && btState_ != BtStateKind::Linked) {
        // Refuse an address that cannot be sent before anything goes out.
        const QString address = deviceAddress();
        if (address.isEmpty() || address.size() > kMaxAddressLength) {
            controls_.say(text(address.isEmpty() ? Txt::NoAddress : Txt::AddressTooLong));
            return CommandStart::BadAddress;
        }
    }
    // Disconnecting clears the record set, and so does the configuration reply of a new
    // connection. The link may have changed while the question was open.
    const bool connected = remoteConnected_;
    if (!hooks.mayClearRecords() || remoteConnected_ != connected)
        return CommandStart::Declined;
    const CommandStart start = connectOrDisconnect();
    controls_.changed();
    return start;
}

void BleLink::accessConfirmed() {
    phase_ = ConnectionPhase::AccessConfirmed;
    remoteConnected_ = true;
}

void BleLink::superviseFromNow() {
    // Restarted, so that its seconds count from the command.
    Timer3->stop();
    Timer3->start();
}

void BleLink::stopSupervision() {
    Timer3->stop();
}

void BleLink::assume(ConnectionPhase phase, BtStateKind bt) {
    phase_ = phase;
    btState_ = bt;
    remoteConnected_ = phase >= ConnectionPhase::PioAcknowledged;
}

void BleLink::Button7Click() {
    btState_ = BtStateKind::Unchecked;
    controls_.changed();
}

CommandStart BleLink::connectOrDisconnect() {
    if (remoteConnected_) {
        controls_.stateRemoteDisconnectStarted();
        disconnectPending_ = true;
        view().DownloadProgress = -1;
        hooks.disconnecting();
        poll_.setReceiveMode(ReceiveModeKind::Text);
        pioStep_ = PioStepKind::LeavingPio30;
        tempoDisp_ = 0;
        poll_.setInterval(180);
        poll_.start();
        Timer1->setInterval(500);
        Timer1->start();
    } else if (usb_.UsbStatus() != 0) {
        // An earlier write failed: straight to the failure branch below.
    } else if (btState_ == BtStateKind::Unchecked) {
        poll_.setReceiveMode(ReceiveModeKind::Text);
        pioStep_ = PioStepKind::Pio30;
        controls_.stateRemoteConnectStarted();
        usb_.write(ModuleText::addressQuery());
        addressCheckPending_ = usb_.UsbStatus() == 0;
        tempoDisp_ = 0;
        poll_.setInterval(180);
        poll_.start();
        Timer3->start();
    } else if (btState_ == BtStateKind::Linked) {
        view().StatusBar1[1] = text(Txt::BtConnected) + deviceAddress();
        view().StatusBar1[2] = text(Txt::Accessing);
        controls_.stateAlreadyLinked();
        Timer1->setInterval(180);
        Timer1->start();
        moduleLinked_ = true;
        controls_.events.linked();
    } else {
        const QByteArray address = deviceAddress().toLatin1();
        if (address.isEmpty() || address.size() > kMaxAddressLength) {
            // The address changed while the check was under way: nothing can be sent.
            view().Button2.enabled = true;
            controls_.say(text(address.isEmpty() ? Txt::NoAddress : Txt::AddressTooLong));
            return CommandStart::BadAddress;
        }
        controls_.stateRemoteConnectStarted();
        if (usb_.UsbStatus() == 0) {
            poll_.setReceiveMode(ReceiveModeKind::Text);
            pioStep_ = PioStepKind::Pio30;
            usb_.write(ModuleText::connectTo(address));
            connectPending_ = usb_.UsbStatus() == 0;
            tempoDisp_ = 0;
            poll_.setInterval(180);
            poll_.start();
            Timer1->setInterval(500);
            Timer1->start();
        }
    }
    if (usb_.UsbStatus() != 0) {
        connectFailed();
        return CommandStart::SendFailed;
    }
    return CommandStart::Started;
}

void BleLink::connectFailed() {
    poll_.setReceiveMode(ReceiveModeKind::Frame);
    Timer1->stop();
    poll_.stop();
    Timer3->stop();
    usb_.markClosed();
    view().StatusBar1[1].clear();
    view().StatusBar1[2].clear();
    view().DownloadProgress = -1;
    controls_.stateSendFailureConnecting();
    sendFailed();
}

void BleLink::sendFailed() {
    controls_.say(text(Txt::SendFailed));
    hooks.linkFailure();
}

void BleLink::handleTextReply(const QByteArray& reply) {
    using ModuleText::Reply;
    const Reply kind = ModuleText::classify(reply);
    if (btState_ == BtStateKind::Unchecked) {
        if (!addressCheckPending_)
            return;
        addressCheckPending_ = false;
        if (kind == Reply::Address && ModuleText::addressOf(reply) == deviceAddress().toLatin1()) {
            btState_ = BtStateKind::Linked;
            view().StatusBar1[1] = text(Txt::BtConnected) + deviceAddress();
        } else {
            btState_ = BtStateKind::MustConnect;
        }
        connectOrDisconnect();
        controls_.changed();
        return;
    }

    switch (kind) {
    case Reply::Connecting:
        view().StatusBar1[1] = text(Txt::BtConnecting);
        break;
    case Reply::Connected:
        view().StatusBar1[1] = text(Txt::BtConnected) + deviceAddress();
        view().StatusBar1[2] = text(Txt::Accessing);
        controls_.stateNewLink();
        Timer1->setInterval(200);
        Timer1->start();
        phase_ = ConnectionPhase::ModuleLinked;
        moduleLinked_ = true;
        connectPending_ = false;
        controls_.events.linked();
        // Released while the link was being made: it is left at once.
        if (std::exchange(releaseOnLink_, false))
            ReleaseLogger();
        break;
    case Reply::ConnectError:
    case Reply::ConnectFailed:
        view().StatusBar1[1] =
            text(kind == Reply::ConnectError ? Txt::BtConnectionError : Txt::BtConnectionFailed);
        remoteConnected_ = false;
        btState_ = BtStateKind::Unchecked;
        controls_.stateLinkError();
        phase_ = ConnectionPhase::Idle;
        connectPending_ = false;
        controls_.events.failed(view().StatusBar1[1], false);
        // A release that waited for the link's outcome is over: no link was made.
        if (std::exchange(releaseOnLink_, false))
            controls_.events.unlinked();
        break;
    case Reply::Ok:
        // A plain "OK" to the final "AT" means the module had no link left to drop: the link
        // is gone all the same, and waiting for "OK+LOST" would leave the window stuck.
        if (!disconnectPending_ || pioStep_ != PioStepKind::Done)
            return;
        enterLinkLost();
        break;
    case Reply::Lost:
        enterLinkLost();
        break;
    case Reply::AccessGranted:
        view().StatusBar1[2] = text(Txt::AccessFinished);
        remoteConnected_ = true;
        controls_.statePioAcknowledged();
        phase_ = ConnectionPhase::PioAcknowledged;
        break;
    case Reply::Address:
    case Reply::Other:
        return; // not a module reply this program waits for
    }
    controls_.changed();
}

void BleLink::enterLinkLost() {
    view().StatusBar1[1] = text(Txt::BtDisconnected) + deviceAddress();
    view().StatusBar1[2] = text(Txt::LinkLost);
    view().DownloadProgress = -1;
    remoteConnected_ = false;
    btState_ = BtStateKind::Unchecked;
    phase_ = ConnectionPhase::Idle;
    poll_.stop();
    Timer3->stop();
    linkEnded();
    controls_.stateLinkLost();
    controls_.events.unlinked();
}

bool BleLink::ReleaseLogger() {
    if (disconnectPending_ || releaseOnLink_)
        return true;
    // "AT+CON" went out and the module has not said how it went: the link it may still make
    // is left as soon as it is reported.
    if (connectPending_) {
        releaseOnLink_ = true;
        return true;
    }
    if (!remoteConnected_ && !moduleLinked_)
        return false;
    // Linked but not yet accessed: the PIO sequence of the connection gives way to that of
    // the disconnection.
    remoteConnected_ = true;
    phase_ = ConnectionPhase::Idle;
    connectOrDisconnect();
    controls_.changed();
    return disconnectPending_;
}

void BleLink::Timer1Timer() {
    if (usb_.UsbStatus() == 0) {
        switch (pioStep_) {
        case PioStepKind::Pio30:
            usb_.write(ModuleText::pio(3, 0));
            pioStep_ = PioStepKind::Pio31;
            Timer1->setInterval(1000);
            poll_.setInterval(180);
            poll_.start();
            break;
        case PioStepKind::Pio31:
            usb_.write(ModuleText::pio(3, 1));
            pioStep_ = PioStepKind::Pio20;
            Timer1->setInterval(200);
            break;
        case PioStepKind::Pio20:
            usb_.write(ModuleText::pio(2, 0));
            pioStep_ = PioStepKind::Pio21;
            Timer1->setInterval(1000);
            break;
        case PioStepKind::Pio21:
            usb_.write(ModuleText::pio(2, 1));
            pioStep_ = PioStepKind::AccessRequest;
            Timer1->setInterval(1000);
            break;
        case PioStepKind::AccessRequest:
            phase_ = ConnectionPhase::AccessRequested;
            poll_.setReceiveMode(ReceiveModeKind::Frame);
            usb_.write(LoggerFrame::accessRequest());
            pioStep_ = PioStepKind::Done;
            Timer1->stop();
            poll_.setInterval(250);
            poll_.start();
            break;
        case PioStepKind::LeavingPio30:
            usb_.write(ModuleText::pio(3, 0));
            pioStep_ = PioStepKind::LeavingPio31;
            Timer1->setInterval(1000);
            break;
        case PioStepKind::LeavingPio31:
            usb_.write(ModuleText::pio(3, 1));
            pioStep_ = PioStepKind::Attention;
            Timer1->setInterval(500);
            break;
        case PioStepKind::Attention:
            usb_.write(ModuleText::attention());
            pioStep_ = PioStepKind::Done;
            Timer1->stop();
            poll_.setInterval(250);
            break;
        default:
            break;
        }
    }
    if (usb_.UsbStatus() != 0)
        connectFailed();
    controls_.changed();
}

void BleLink::Timer3Timer() {
    if (addressCheckPending_ && tempoDisp_ >= kModuleAnswerSeconds) {
        // A module that never answers would leave the connection attempt hanging.
        poll_.setReceiveMode(ReceiveModeKind::Frame);
        poll_.stop();
        Timer3->stop();
        linkEnded();
        controls_.stateLinkError();
        controls_.say(text(Txt::ModuleNoAnswer));
        return;
    }
    if (phase_ == ConnectionPhase::AccessRequested && tempoDisp_ > 5) {
        controls_.stateAccessTimedOut();
        phase_ = ConnectionPhase::Idle;
        connectOrDisconnect();
        if (Texts::shownIn(Txt::AccessTimedOut, controls_.UiLanguage))
            controls_.say(text(Txt::AccessTimedOut));
        else
            controls_.events.failed(text(Txt::LoggerNoAnswer), false);
    }
    if (phase_ >= ConnectionPhase::AccessConfirmed && phase_ < ConnectionPhase::Ready &&
        tempoDisp_ >= 5) {
        phase_ = ConnectionPhase::Idle;
        connectOrDisconnect();
        if (Texts::shownIn(Txt::ConfigurationTimedOut, controls_.UiLanguage))
            controls_.say(text(Txt::ConfigurationTimedOut));
        else
            controls_.events.failed(text(Txt::LoggerNoAnswer), false);
    }
    tempoDisp_ = (tempoDisp_ + 1) % 60;
    hooks.supervised();
    controls_.changed();
}
