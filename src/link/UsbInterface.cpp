/*
 * Wraps a SerialTransport so that open, write and read each store the transport's status, which
 * UsbStatus reports, while open() and close() keep the open_ flag that UsbOpen reports.
 */
#include "UsbInterface.h"

#include "SerialTransport.h"

UsbInterface::UsbInterface(std::unique_ptr<SerialTransport> transport)
    : transport_(std::move(transport)) {}

UsbInterface::~UsbInterface() = default;

bool UsbInterface::open() {
    status_ = transport_->open(0);
    // A failed open leaves open_ false and status_ holding the reason.
    if (status_ != SerialTransport::Ok) {
        open_ = false;
        return false;
    }
    open_ = true;
    transport_->setDataCharacteristics(8, 0, 0);
    transport_->setBaudRate(9600);
    transport_->setTimeouts(1, 0);
    // Purging both queues last drops whatever was queued before the line was set up.
    transport_->purge(SerialTransport::PurgeRx | SerialTransport::PurgeTx);
    return true;
}

void UsbInterface::close() {
    transport_->close();
    open_ = false;
}

void UsbInterface::write(const QByteArray& bytes) {
    uint32_t written = 0;
    status_ = transport_->write(bytes, &written);
}

uint32_t UsbInterface::waiting() {
    uint32_t count = 0;
    // The query's status is neither returned nor stored; queryQueue reports it.
    transport_->queueStatus(&count);
    return count;
}

bool UsbInterface::queryQueue(uint32_t* waiting) {
    return transport_->queueStatus(waiting) == SerialTransport::Ok;
}

uint32_t UsbInterface::read(char* buffer, uint32_t max) {
    uint32_t got = 0;
    status_ = transport_->read(buffer, max, &got);
    return got;
}
