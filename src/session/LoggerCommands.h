#pragma once

#include "CommandStart.h"
#include "records/Download.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

class BleLink;
class Clock;
class MainControls;
struct MainViewState;
enum class Txt;
class Prompt;
class ReceivePoll;
class RecordTable;
class UsbInterface;

// What the logger is busy with at the program's request: while one runs, no other may start
// (only the disconnect, which abandons it).
enum class LoggerOperation { None, Download, Configuration, Clear };

// The logger's commands (configuration request, download, recording switch, clear,
// configuration frame) and the handling of its replies.
class LoggerCommands {
public:
    struct Parts {
        MainControls& controls;
        UsbInterface& usb;
        ReceivePoll& poll;
        BleLink& link;
        RecordTable& table;
        const Clock& clock;
        Prompt& prompt;
    };
    explicit LoggerCommands(Parts parts);

    // Seconds without a new byte after which a download counts as stopped; also the margin
    // over a reply's wire time, and the time the logger is given to answer a clear or a
    // configuration.
    static constexpr int kStallSeconds = 10;

    uint32_t RecordsReplyLength = 0;
    // Keeps a download in the archive at its end, before anything is shown: the message for
    // the user when it could not be kept (empty when it was, or when there is no archive).
    std::function<QString(const Download&)> keepDownload;
    // Save dialog's proposed name after a download ("yyyy_MM_dd_D00").
    QString defaultFileName;
    // What the last download brought (its receipt tells whether it is whole).
    const DownloadReceipt& receipt() const { return receipt_; }

    LoggerOperation operation() const { return operation_; }
    bool busy() const { return operation_ != LoggerOperation::None; }
    // Records the logger holds, as its configuration reply announced them.
    int recordsHeld() const;

    // False when the write failed (the link-failure reset has run).
    bool ReadLoggerConfiguration();
    void SendRecordingSwitch();
    // The logger is being left: a download waiting for the configuration is dropped and
    // the recording switch goes out.
    void leaving();
    // The link is gone or being left: an operation under way is abandoned.
    void abandon();
    CommandStart Button5Click(); // "Limpar"
    CommandStart ClearLoggerRecords();
    CommandStart Button6Click(); // "Carregar ": download every record
    // Writes a configuration frame and starts the poll for the logger's answer. A failed
    // write marks the interface closed and says so, without the link-failure reset.
    CommandStart SendConfigurationFrame(const QByteArray& frame);
    // Each supervision tick: a download's progress and its end when it stopped; a clear or
    // a configuration the logger does not answer.
    void supervise();
    // A reply frame arrived in the poll's buffer.
    void dispatchFrame();

private:
    CommandStart startDownload();
    void startOperation(LoggerOperation operation);
    // The operation ended: the commands are offered again.
    void endOperation();
    // No frame is awaited: the poll reads module texts, so that a lost link shows at once.
    void listen();
    // The download ends with what came; `stopped` when the transfer stopped short.
    void finishDownload(bool stopped);
    void superviseDownload();
    MainViewState& view();
    QString text(Txt id) const;
    void onAccessReply();
    void onConfigurationReply();
    void onRecordsReply();
    void onClearReply();
    void onConfigurationStored();
    void onRecordingSwitched();

    Parts p_;
    DownloadReceipt receipt_;
    // "Carregar " asked for the configuration first; its reply starts the download.
    bool downloadAfterConfiguration_ = false;
    LoggerOperation operation_ = LoggerOperation::None;
    // Supervision ticks since the operation started, and since the queue last grew.
    int operationSeconds_ = 0;
    int quietSeconds_ = 0;
    uint32_t lastWaiting_ = 0;
    // Records downloaded since the logger granted access.
    int downloadedThisConnection_ = 0;
};
