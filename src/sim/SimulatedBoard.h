#pragma once

#include "link/SerialTransport.h"
#include "protocol/LoggerReply.h"
#include "protocol/ModuleText.h"
#include "sim/SimOptions.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

class TimeBase;

// The interface board in process: a Bluetooth module answering AT commands and a logger
// answering command frames, its output paced at 9600 baud 8N1 on the given time base.
// Every call first brings the board up to the time base's now; nothing runs on its own
// thread or timer, so on a ManualClock every byte appears at an exact, repeatable time.
class SimulatedBoard : public SerialTransport {
public:
    static constexpr int kMaxRecords = 3713;         // a reply that fits 26000 bytes
    static constexpr int kMaxOversizeRecords = 9361; // a length that fits two bytes

    struct Block {
        qint64 timeMs;
        QByteArray bytes;
    };
    struct Record {
        int day, month, hour, minute, second;
        qint16 value;
    };

    SimulatedBoard(TimeBase& time, SimOptions options);
    ~SimulatedBoard() override;

    int32_t open(int index) override;
    void close() override;
    bool isOpen() const override { return open_; }
    int32_t setDataCharacteristics(int wordLength, int stopBits, int parity) override;
    int32_t setBaudRate(int baud) override;
    int32_t setTimeouts(int readMs, int writeMs) override;
    int32_t purge(int mask) override;
    int32_t write(const QByteArray& bytes, uint32_t* written) override;
    int32_t queueStatus(uint32_t* rxBytes) override;
    int32_t read(char* buffer, uint32_t max, uint32_t* got) override;
    QString description() const override;

    const SimOptions& options() const { return options_; }

    // Module state, as of now.
    bool isLinked();
    QString linkedAddress();
    int pio2() const { return pio2_; }
    int pio3() const { return pio3_; }

    // Logger state.
    const std::vector<Record>& records() const { return records_; }
    int storedMeasurements() const { return stored_; }
    int recordsPerMeasurement() const { return recordsPerMeasurement_; }
    int configuredMeasurements() const { return configured_; }
    int mode() const { return mode_; }
    bool recording() const { return recording_; }
    int recordsReplyLength() const { return LoggerReply::recordsReplyLength(int(records_.size())); }

    // Line state and traffic.
    int baudRate() const { return baud_; }
    const QList<Block>& receivedBlocks() const { return blocks_; }
    int failedWrites() const { return failedWrites_; }
    // The earliest time at which a byte becomes visible or the board acts by itself;
    // nullopt when nothing is pending.
    std::optional<qint64> nextActivityMs() const;

private:
    struct Event {
        qint64 tick;
        quint64 order;
        std::function<void(qint64 tick)> action;
    };
    struct Segment {
        qint64 startTick;
        QByteArray bytes;
        qsizetype delivered = 0;
        qint64 readyTick = 0;    // when its sender had it ready
        bool fromLogger = false; // sent by the logger over the link, not by the module
    };

    qint64 nowTick() const;
    void catchUp();
    void schedule(qint64 tick, std::function<void(qint64)> action);
    void reply(char key, QByteArray bytes, qint64 readyTick);
    qint64 transmit(const QByteArray& bytes, qint64 readyTick, bool fromLogger);

    void handleBlock(const QByteArray& block);
    void handleAtCommand(const QByteArray& text);
    void handleFrame(const QByteArray& frame);
    void linkTo(const QString& address, qint64 tick);
    // The link drops at `tick`: what the logger had not yet got onto the line never comes.
    void unlink(qint64 tick);

    QByteArray configurationReply() const;
    QByteArray recordsReply() const;

    TimeBase& time_;
    SimOptions options_;

    bool open_ = false;
    int baud_ = 0;
    int successfulWrites_ = 0;
    int failedWrites_ = 0;
    QList<Block> blocks_;

    // The wire: events in time order, then the bytes on their way, then what can be read.
    std::vector<Event> events_;
    quint64 nextOrder_ = 0;
    std::deque<Segment> wire_;
    qint64 wireFreeTick_ = 0;
    QByteArray rx_;

    QString linked_;
    quint64 linkGeneration_ = 0;
    int pio2_ = 0;
    int pio3_ = 0;

    std::vector<Record> records_;
    int stored_;
    int recordsPerMeasurement_;
    int configured_;
    int mode_;
    QByteArray clock_;
    bool recording_ = false;
};
