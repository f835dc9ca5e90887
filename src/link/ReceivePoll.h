#pragma once

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class Ticker;
class TimeBase;
class UsbInterface;

enum class ReceiveModeKind { Frame = 0, Text = 1 };

// The receive poll (Timer2): reads what the interface has queued and hands it on, as module
// text or as a logger reply frame, as the receive mode says.
class ReceivePoll {
public:
    static constexpr int kRxBufferSize = 26000;
    static constexpr int kTextBufferSize = 36;

    ReceivePoll(TimeBase& time, UsbInterface& usb);
    ~ReceivePoll();

    std::vector<uint8_t> RxBuffer;
    QByteArray TextBuffer;  // the text of the last text-mode read
    uint32_t bytesRead = 0; // bytes of the last read

    // How the next read is taken: as module text or as a reply frame.
    ReceiveModeKind receiveMode() const { return ReceiveMode; }
    void setReceiveMode(ReceiveModeKind mode) { ReceiveMode = mode; }
    // The poll's timer (Timer2): started, stopped and paced by those who wait for a reply.
    void start();
    void stop();
    void setInterval(int ms);
    int interval() const;
    bool isActive() const;
    // What runs at each tick (Timer2Timer, wrapped by the session).
    void setTickHandler(std::function<void()> handler);

    // Where the poll hands what it read: a module text, or a frame in RxBuffer.
    std::function<void(const QByteArray&)> onText;
    std::function<void()> onFrame;
    // The port failed (an adapter unplugged): it is reset as after a failed write.
    std::function<void()> onInterfaceLost;

    void Timer2Timer();
    // Enables the poll once a whole reply of `replyLength` bytes can be waiting, or as much
    // of it as the buffer takes.
    void RearmReceivePoll(uint32_t replyLength);
    // Reads whatever is queued into RxBuffer as a frame, without handing it on (a transfer
    // that stopped keeps what came). False when the port failed.
    bool readFrameNow();
    // The next `bytes` bytes belong to a reply nobody waits for any more: text reads drop
    // them, so that record bytes are never taken for module texts. A read that ends with
    // the module's "link lost" ends the wait early: after it nothing more of the reply comes.
    void discardIncoming(uint32_t bytes) { discarding_ = bytes; }
    uint32_t discarding() const { return discarding_; }

private:
    // The bytes waiting; false (after the lost-interface reset) when the port failed.
    bool queryQueue(uint32_t* waiting);
    // Reads `count` queued bytes into RxBuffer and stops the poll. False when the port failed.
    bool readFrame(uint32_t count);
    // Drops the bytes of a reply being discarded from a text read.
    void dropDiscarded(QByteArray& bytes);

    UsbInterface& usb_;
    ReceiveModeKind ReceiveMode = ReceiveModeKind::Frame;
    std::unique_ptr<Ticker> Timer2;
    uint32_t discarding_ = 0;
};
