#include "ReceivePoll.h"

#include "UsbInterface.h"
#include "base/Ticker.h"
#include "protocol/LoggerReply.h"
#include "protocol/ModuleText.h"

#include <algorithm>
#include <cstring>

static_assert(ReceivePoll::kRxBufferSize == LoggerReply::kLongestReply);

ReceivePoll::ReceivePoll(TimeBase& time, UsbInterface& usb)
    : RxBuffer(kRxBufferSize, 0), usb_(usb), Timer2(time.createTicker()) {
    Timer2->setInterval(180);
}

ReceivePoll::~ReceivePoll() = default;

bool ReceivePoll::queryQueue(uint32_t* waiting) {
    if (usb_.queryQueue(waiting))
        return true;
    // Only an open interface can be lost; a closed one answers every call so.
    if (usb_.UsbOpen())
        onInterfaceLost();
    return false;
}

void ReceivePoll::start() {
    Timer2->start();
}

void ReceivePoll::stop() {
    Timer2->stop();
}

void ReceivePoll::setInterval(int ms) {
    Timer2->setInterval(ms);
}

int ReceivePoll::interval() const {
    return Timer2->interval();
}

bool ReceivePoll::isActive() const {
    return Timer2->isActive();
}

void ReceivePoll::setTickHandler(std::function<void()> handler) {
    Timer2->setCallback(std::move(handler));
}

void ReceivePoll::Timer2Timer() {
    uint32_t waiting = 0;
    if (!queryQueue(&waiting))
        return;
    const uint32_t count = std::min<uint32_t>(waiting, kRxBufferSize);
    if (count == 0)
        return;

    if (ReceiveMode == ReceiveModeKind::Text) {
        // The whole queue is taken, so that no stale text lingers into a later tick; a text
        // longer than the 36-byte buffer cannot be a module reply and is cut there.
        QByteArray bytes(count, Qt::Uninitialized);
        bytesRead = usb_.read(bytes.data(), count);
        if (usb_.UsbStatus() != 0) {
            onInterfaceLost();
            return;
        }
        bytes.truncate(bytesRead);
        dropDiscarded(bytes);
        if (bytes.isEmpty())
            return;
        TextBuffer = bytes.left(kTextBufferSize);
        if (onText)
            onText(TextBuffer);
        return;
    }

    if (readFrame(count) && onFrame)
        onFrame();
}

void ReceivePoll::dropDiscarded(QByteArray& bytes) {
    if (discarding_ == 0)
        return;
    const QByteArray lost = ModuleText::lostReply();
    if (bytes.endsWith(lost)) {
        discarding_ = 0;
        bytes = lost;
        return;
    }
    const uint32_t dropped = std::min<uint32_t>(discarding_, uint32_t(bytes.size()));
    bytes.remove(0, dropped);
    discarding_ -= dropped;
}

bool ReceivePoll::readFrame(uint32_t count) {
    auto* buffer = reinterpret_cast<char*>(RxBuffer.data());
    const uint32_t got = usb_.read(buffer, count);
    Timer2->stop();
    bytesRead = std::min<uint32_t>(got, kRxBufferSize);
    if (usb_.UsbStatus() != 0) {
        onInterfaceLost();
        return false;
    }
    // Bytes of an older frame are never read as part of this one.
    std::memset(buffer + bytesRead, 0, kRxBufferSize - bytesRead);
    return true;
}

bool ReceivePoll::readFrameNow() {
    uint32_t waiting = 0;
    if (!queryQueue(&waiting))
        return false;
    return readFrame(std::min<uint32_t>(waiting, kRxBufferSize));
}

void ReceivePoll::RearmReceivePoll(uint32_t replyLength) {
    uint32_t waiting = 0;
    if (!queryQueue(&waiting))
        return;
    // A reply longer than the buffer is read when the buffer's worth has come; the rest is
    // left to the reader.
    if (waiting >= std::min<uint32_t>(replyLength, kRxBufferSize))
        Timer2->start();
}
