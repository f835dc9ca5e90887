// The logger's commands (configuration request, download, recording switch, clear) and the
// handling of its replies.
#include "LoggerCommands.h"

#include "BleLink.h"
#include "MainControls.h"
#include "RecordTable.h"
#include "base/Clock.h"
#include "base/ConversionError.h"
#include "base/Prompt.h"
#include "base/Ticker.h"
#include "link/ReceivePoll.h"
#include "link/UsbInterface.h"
#include "protocol/LoggerFrame.h"
#include "protocol/LoggerReply.h"

#include <algorithm>
#include <utility>

LoggerCommands::LoggerCommands(Parts parts) : p_(parts) {}

MainViewState& LoggerCommands::view() {
    return p_.controls.view;
}

QString LoggerCommands::text(Txt id) const {
    return p_.controls.text(id);
}

bool LoggerCommands::ReadLoggerConfiguration() {
    p_.link.restartSupervision();
    p_.poll.setReceiveMode(ReceiveModeKind::Frame);
    p_.usb.write(LoggerFrame::readConfiguration());
    p_.poll.start();
    view().StatusBar1[2] = text(Txt::LoadingConfiguration);
    if (p_.usb.UsbStatus() == 0)
        return true;
    p_.link.sendFailed();
    return false;
}

void LoggerCommands::SendRecordingSwitch() {
    p_.poll.setReceiveMode(ReceiveModeKind::Frame);
    if (p_.usb.UsbStatus() != 0)
        return;
    p_.link.restartSupervision();
    p_.usb.write(LoggerFrame::recordingSwitch(p_.controls.RecordingRequested));
    view().StatusBar1[2] = text(Txt::RecordingSwitchSent);
}

void LoggerCommands::leaving() {
    if (operation_ == LoggerOperation::Download) {
        // The partial reply is abandoned; what is still on its way is dropped as it comes.
        p_.poll.discardIncoming(RecordsReplyLength);
    }
    abandon();
    SendRecordingSwitch();
}

void LoggerCommands::abandon() {
    downloadAfterConfiguration_ = false;
    operation_ = LoggerOperation::None;
    view().DownloadProgress = -1;
}

CommandStart LoggerCommands::Button5Click() {
    if (busy())
        return CommandStart::Busy;
    p_.poll.setReceiveMode(ReceiveModeKind::Frame);
    p_.controls.changed();
    // Erasing the logger is never done without asking, whatever the language, and the
    // question says what would be lost.
    const int held = recordsHeld();
    QString question = text(Txt::ClearHeldRecords).arg(Texts::count(held));
    if (const int notDownloaded = held - downloadedThisConnection_; notDownloaded > 0)
        question += u' ' + text(Txt::ClearNotDownloaded).arg(Texts::count(notDownloaded));
    question += QStringLiteral("\n\n") + text(Txt::ClearQuestion);
    if (!p_.prompt.askYesNo(text(Txt::ClearTitle), question, true) || !p_.table.mayClearRecords())
        return CommandStart::Declined;
    p_.table.ClearRecordSet();
    return ClearLoggerRecords();
}

int LoggerCommands::recordsHeld() const {
    return LoggerReply::recordsIn(RecordsReplyLength);
}

CommandStart LoggerCommands::ClearLoggerRecords() {
    p_.link.restartSupervision();
    p_.usb.write(LoggerFrame::clearRecords());
    view().StatusBar1[2] = p_.usb.UsbStatus() == 0 ? text(Txt::ClearingRecords) : QString();

    view().Grafico1.enabled = false;
    for (EditState* e : {&view().Edit1, &view().Edit3, &view().Edit4, &view().Edit5})
        e->text.clear();
    view().Label13.clear();
    view().Label14.clear();
    for (EditState* e : {&view().Edit3, &view().Edit4, &view().Edit5})
        e->readOnly = true;
    p_.table.loggerInfo.decimalsCode = 0;
    p_.table.loggerInfo.measurementType = 0;
    p_.table.loggerInfo.unitCode = 0;
    p_.table.loggerInfo.spareCode = 0;
    p_.table.RecordOrigin = RecordOriginKind::Downloaded;

    p_.table.records().setRowCountTotal(40);
    p_.table.records().clearBody();
    view().StringGrid1CurrentRow = 1;

    if (p_.usb.UsbStatus() != 0) {
        p_.link.sendFailed();
        return CommandStart::SendFailed;
    }
    // The poll is started for the answer: without it the reply would wait in the queue
    // until the next disconnect.
    p_.poll.setInterval(180);
    p_.poll.start();
    startOperation(LoggerOperation::Clear);
    p_.controls.changed();
    return CommandStart::Started;
}

CommandStart LoggerCommands::Button6Click() {
    if (busy())
        return CommandStart::Busy;
    // Records are decoded with the logger's description (decimals, unit, measurements): once
    // the record set was cleared it is read again, and its reply starts the download.
    if (p_.table.configurationStale) {
        downloadAfterConfiguration_ = true;
        const bool sent = ReadLoggerConfiguration();
        p_.controls.changed();
        return sent ? CommandStart::Started : CommandStart::SendFailed;
    }
    return startDownload();
}

CommandStart LoggerCommands::startDownload() {
    p_.poll.setReceiveMode(ReceiveModeKind::Frame);
    p_.link.restartSupervision();
    view().StatusBar1[2] = text(Txt::Transferring);
    // The poll listened for module texts; the reply is read once it is whole.
    p_.poll.stop();
    p_.poll.setInterval(300);
    p_.usb.write(LoggerFrame::downloadRecords());
    if (p_.usb.UsbStatus() != 0) {
        // The records on screen stay whole, with their row count, so they can still be saved.
        p_.link.sendFailed();
        return CommandStart::SendFailed;
    }
    p_.table.RecordOrigin = RecordOriginKind::Downloaded;
    p_.table.fill = {};
    view().DownloadProgress = 0;
    view().DownloadAnnounced = recordsHeld();
    // The supervision re-arms the poll once the whole reply is queued, and ends a transfer
    // that stopped; it was stopped by an earlier download, so a repeated download starts it.
    startOperation(LoggerOperation::Download);
    p_.controls.changed();
    return CommandStart::Started;
}

void LoggerCommands::startOperation(LoggerOperation operation) {
    operation_ = operation;
    operationSeconds_ = 0;
    quietSeconds_ = 0;
    lastWaiting_ = 0;
    p_.controls.stateOperationStarted();
    p_.link.superviseFromNow();
}

void LoggerCommands::endOperation() {
    operation_ = LoggerOperation::None;
    view().DownloadProgress = -1;
    p_.controls.stateOperationEnded(p_.table.loggerInfo.storedMeasurements > 0);
}

void LoggerCommands::listen() {
    p_.poll.setReceiveMode(ReceiveModeKind::Text);
    p_.poll.setInterval(180);
    p_.poll.start();
}

void LoggerCommands::supervise() {
    switch (operation_) {
    case LoggerOperation::Download:
        superviseDownload();
        break;
    case LoggerOperation::Configuration:
    case LoggerOperation::Clear:
        if (++operationSeconds_ < kStallSeconds)
            break;
        endOperation();
        listen();
        p_.controls.say(text(Txt::LoggerNoAnswer));
        break;
    case LoggerOperation::None:
        break;
    }
}

void LoggerCommands::superviseDownload() {
    const uint32_t waiting = p_.usb.waiting();
    if (waiting > lastWaiting_) {
        lastWaiting_ = waiting;
        quietSeconds_ = 0;
    } else {
        ++quietSeconds_;
    }
    ++operationSeconds_;
    // No records reply is shorter than its header, whatever a configuration announced.
    const uint32_t length =
        std::max<uint32_t>(RecordsReplyLength, LoggerReply::kRecordsHeaderLength);
    view().DownloadAnnounced = LoggerReply::recordsIn(length);
    view().DownloadProgress =
        std::min(LoggerReply::recordsIn(waiting), LoggerReply::recordsIn(length));
    // A whole reply (or a buffer's worth) is read by the poll the supervision re-arms.
    if (waiting >= std::min<uint32_t>(length, ReceivePoll::kRxBufferSize))
        return;
    // The reply's time on the line at 9600 baud, ten bits a byte, rounded up.
    const int wireSeconds = int((uint64_t(length) * 10 + 9599) / 9600);
    if (quietSeconds_ < kStallSeconds && operationSeconds_ < wireSeconds + kStallSeconds)
        return;
    if (p_.poll.readFrameNow())
        finishDownload(true);
}

void LoggerCommands::onAccessReply() {
    p_.link.accessConfirmed();
    view().StatusBar1[2] = text(Txt::AccessConfirmed);
    p_.controls.RecordingRequested = false;
    view().CheckBox1.checked = false;
    downloadAfterConfiguration_ = false;
    downloadedThisConnection_ = 0;
    p_.controls.stateAccessConfirmed();
    ReadLoggerConfiguration();
    p_.controls.changed();
}

void LoggerCommands::onConfigurationReply() {
    const LoggerReply::Configuration reply = LoggerReply::configuration(p_.poll.RxBuffer.data());
    // Whatever the window showed (a data file opened before connecting, records kept after
    // a lost link) no longer describes what is on screen.
    p_.table.ClearRecordSet();
    p_.table.loggerInfo = reply.info;
    RecordsReplyLength = reply.recordsReplyLength;
    p_.table.ShowLoggerInfo();

    p_.link.configurationReceived();
    view().StatusBar1[2] = text(Txt::ConfigurationReceived);
    p_.controls.stateConfigurationReceived(p_.table.loggerInfo.storedMeasurements > 0);
    p_.table.configurationStale = false;
    listen();
    if (std::exchange(downloadAfterConfiguration_, false)) {
        if (p_.table.loggerInfo.storedMeasurements > 0)
            startDownload();
        else
            p_.controls.say(text(Txt::LoggerHoldsNoRecords));
    }
    p_.controls.changed();
    p_.controls.events.configurationRead();
}

void LoggerCommands::onRecordsReply() {
    finishDownload(false);
}

void LoggerCommands::finishDownload(bool stopped) {
    const uint8_t* reply = p_.poll.RxBuffer.data();
    const uint32_t got = p_.poll.bytesRead;
    // A transfer that stopped may have brought no header, or bytes of something else.
    const bool header = got >= uint32_t(LoggerReply::kRecordsHeaderLength) &&
                        LoggerReply::code(reply) == LoggerFrame::DownloadRecords;
    if (header)
        RecordsReplyLength = LoggerReply::recordsLength(reply);
    const uint32_t length = RecordsReplyLength;

    Download download;
    download.announcedLength = length;
    if (header) {
        download.receivedLength = got;
        download.reply = QByteArray(reinterpret_cast<const char*>(reply), qsizetype(got));
    }
    download.records = Download::decodeRecords(header ? reply : nullptr, length, got);
    download.finishedLocal = p_.clock.now();
    download.utcOffsetSeconds = download.finishedLocal.offsetFromUtc();
    download.address = p_.link.deviceAddress();
    const LoggerInfo& info = p_.table.loggerInfo;
    download.receipt = {LoggerReply::recordsIn(length),
                        info.storedMeasurements * info.recordsPerMeasurement,
                        int(download.records.size()), stopped};
    download.info = info;
    const DownloadReceipt receipt = download.receipt;
    const QDate today = download.finishedLocal.date();
    // Kept whole before the window shows anything of it; what cannot be kept stays on screen.
    const QString notKept = keepDownload ? keepDownload(download) : QString();
    try {
        p_.table.AppendRecords(std::move(download));
    } catch (const ConversionError&) {
        // The rows before the damaged record stay, and the window says where it stopped;
        // the commands are offered again.
        endOperation();
        throw;
    }
    endOperation();

    receipt_ = receipt;
    downloadedThisConnection_ = std::max(downloadedThisConnection_, receipt.received);
    p_.table.unsavedRecords = receipt.received > 0;
    // The caption named the file the earlier records were saved to.
    view().caption = text(Txt::WindowCaption);
    p_.poll.setReceiveMode(ReceiveModeKind::Text);
    view().StatusBar1[2] = receipt.complete() ? text(Txt::Done)
                                              : text(Txt::DownloadIncompleteStatus)
                                                    .arg(Texts::count(receipt.received),
                                                         Texts::count(receipt.announced));
    p_.controls.stateDownloadFinished();
    p_.poll.stop();
    p_.link.stopSupervision();
    p_.link.restartSupervision();
    view().Edit1.text = today.toString(QStringLiteral("dd/MM/yyyy"));
    defaultFileName = today.toString(QStringLiteral("yyyy_MM_dd")) + QStringLiteral("_D00");
    // The rest of the reply (beyond the buffer, or late) may still be on its way.
    if (length > got)
        p_.poll.discardIncoming(length - got);
    listen();
    if (stopped) {
        p_.controls.say(text(Txt::DownloadStopped)
                            .arg(Texts::count(receipt.received), Texts::count(receipt.announced)));
    } else if (receipt.beyondOneReply() > 0) {
        // The records that fit are good: said, not a failure.
        p_.controls.changed();
        p_.prompt.message(text(Txt::DownloadLeftRecords)
                              .arg(Texts::count(receipt.announced),
                                   Texts::count(LoggerReply::kMostRecords),
                                   Texts::count(receipt.announced - receipt.received)));
    } else if (!receipt.complete()) {
        p_.controls.say(text(Txt::RecordsIncomplete));
    }
    if (!notKept.isEmpty()) {
        // Said, not a failure of the download: its records are on screen.
        p_.controls.changed();
        p_.prompt.message(notKept);
    }
    p_.controls.changed();
    p_.controls.events.downloadFinished(receipt.complete());
}

void LoggerCommands::onClearReply() {
    endOperation();
    const bool hasRecords = p_.table.loggerInfo.storedMeasurements != 0;
    view().Button5.enabled = hasRecords;
    view().Button6.enabled = hasRecords;
    view().StatusBar1[2] = text(Txt::Done);
    listen();
    p_.controls.changed();
}

void LoggerCommands::onConfigurationStored() {
    if (operation_ == LoggerOperation::Configuration)
        endOperation();
    view().StatusBar1[2] = text(Txt::Done);
    listen();
    p_.controls.changed();
}

void LoggerCommands::onRecordingSwitched() {
    p_.poll.setReceiveMode(ReceiveModeKind::Text);
    p_.controls.changed();
}

CommandStart LoggerCommands::SendConfigurationFrame(const QByteArray& frame) {
    // "Enviar" may be clicked again while the logger has not answered; nothing else may run.
    if (busy() && operation_ != LoggerOperation::Configuration)
        return CommandStart::Busy;
    p_.poll.setReceiveMode(ReceiveModeKind::Frame);
    view().StatusBar1[2].clear();
    p_.usb.write(frame);
    if (p_.usb.UsbStatus() != 0) {
        // The dialog stays open over the main window; only the interface is marked closed,
        // and nothing more is read from it.
        p_.usb.markClosed();
        p_.poll.stop();
        p_.controls.say(text(Txt::SendFailed));
        return CommandStart::SendFailed;
    }
    view().StatusBar1[2] = text(Txt::ConfigSent);
    // The poll is off once the connection is ready; without it the answer would wait in the
    // queue until the next disconnect.
    p_.poll.setInterval(180);
    p_.poll.start();
    startOperation(LoggerOperation::Configuration);
    p_.controls.changed();
    return CommandStart::Started;
}

void LoggerCommands::dispatchFrame() {
    const int code = LoggerReply::code(p_.poll.RxBuffer.data());
    switch (code) {
    case LoggerFrame::ReadConfiguration:
        // Only a reply that is not shorter than the bytes read, and complete.
        if (p_.poll.RxBuffer[0] < p_.poll.bytesRead ||
            p_.poll.bytesRead < LoggerReply::kConfigurationLength)
            return;
        onConfigurationReply();
        break;
    case LoggerFrame::DownloadRecords:
        onRecordsReply();
        break;
    case LoggerFrame::ClearRecords:
        onClearReply();
        break;
    case LoggerFrame::SendConfiguration:
        onConfigurationStored();
        break;
    case LoggerFrame::RecordingSwitch:
        onRecordingSwitched();
        break;
    case LoggerFrame::AccessRequest:
        onAccessReply();
        break;
    default:
        // While the logger is ready and nothing is awaited, what was read is the module's
        // text ("OK+LOST" above all), read as a frame because "Configurar" or "Limpar" set
        // the frame mode before asking.
        if (!busy() && p_.link.Status_conexao() == ConnectionPhase::Ready &&
            !p_.link.disconnecting()) {
            const auto* bytes = reinterpret_cast<const char*>(p_.poll.RxBuffer.data());
            p_.link.handleTextReply(QByteArray(
                bytes, std::min<qsizetype>(p_.poll.bytesRead, ReceivePoll::kTextBufferSize)));
            if (p_.link.RemoteConnected())
                p_.poll.start();
        }
        return; // otherwise ignored; the poll waits for the next re-arming
    }
    p_.controls.events.loggerAnswered(code);
}
