/*
 * Simulates a serial interface board with a Bluetooth module and a logger behind it, on a timeline
 * of ticks read from the TimeBase. A write goes through handleBlock either to the module's text
 * commands or to logger frames; their answers pass through reply(), which applies the configured
 * faults and schedules them as events. A due event puts a segment on one shared wire via
 * transmit(), where each byte takes a fixed number of ticks. catchUp() runs the due events and
 * moves the bytes whose time has passed into rx_, so the read, write, queue and link queries call
 * it before answering. linkGeneration_ ties logger replies and the loss timer to the link they
 * were made on.
 */
#include "SimulatedBoard.h"

#include "protocol/LoggerFrame.h"
#include "protocol/LoggerReply.h"
#include "protocol/ModuleText.h"

#include "base/Ticker.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Time on the board is counted in 1/960 ms, so that one byte at 9600 baud 8N1 (ten bits,
// 1000/960 ms) is exactly 1000 ticks and no rounding error adds up along a long reply.
constexpr qint64 kTicksPerMs = 960;
// A 26-byte configuration reply therefore lasts 26000 ticks, about 27.08 ms.
constexpr qint64 kByteTicks = 1000;

// The default module latency of 20 ms becomes 19200 ticks.
qint64 msToTicks(qint64 ms) {
    return ms * kTicksPerMs;
}

constexpr const int (&kMonthDays)[12] = SimOptions::kMonthDays;
// Record times are wrapped modulo this value, so a time past 31/12 23:59:59 continues at 01/01.
constexpr qint64 kYearSeconds = 365LL * 86400;

// Records carry no year and the reader checks them against the current year, so the
// logger's calendar is a common year: 29 February never occurs and 31/12 runs into 01/01.
int dayOfYear(int day, int month) {
    // Zero-based: 14/03 gives 13 + 31 + 28 = 72.
    int doy = day - 1;
    for (int m = 0; m < month - 1; ++m)
        doy += kMonthDays[m];
    return doy;
}

// Inverse of dayOfYear; doy must be below 365, which the wrap by kYearSeconds ensures. For
// example, 72 minus 31 minus 28 leaves 13 in March, giving 14/03.
void fromDayOfYear(int doy, int* day, int* month) {
    int m = 0;
    while (doy >= kMonthDays[m]) {
        doy -= kMonthDays[m];
        ++m;
    }
    *day = doy + 1;
    *month = m + 1;
}

// splitmix64: a small, generator defined bit for bit, so that the same seed gives the same
// records on every platform and standard library.
class Noise {
public:
    // The seed is the initial state, so equal seeds give equal sequences.
    explicit Noise(quint64 seed) : state_(seed) {}
    // Uniform in [-1, 1).
    double next() {
        quint64 z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        z ^= z >> 31;
        // The top 53 bits divided by 2^52 lie in [0, 2); subtracting one gives [-1, 1).
        return double(z >> 11) / double(1ULL << 52) - 1.0;
    }

private:
    quint64 state_;
};

// A value is center + amplitude × sin(phase) + noise × a uniform sample in [-1, 1).
struct Curve {
    double center;
    double amplitude;
    double noise;
};

// Physical values around which each quantity moves (bar, degrees, percent).
Curve curveFor(int type, bool negative) {
    Curve c{4.0, 1.5, 0.05}; // pressure
    if (type == 2 || type == 3)
        c = {2.0, 8.0, 0.2}; // temperature: below zero for part of every measurement
    else if (type == 4)
        c = {55.0, 20.0, 0.5}; // humidity
    // A center of a quarter amplitude below zero makes the curve span -1.25 to +0.75 amplitudes;
    // for pressure that is -1.875 to 1.125.
    if (negative)
        c.center = -0.25 * c.amplitude;
    return c;
}

// Records are grouped into measurements of perMeasurement records. With the defaults (10 records,
// 60 s interval, 3600 s gap) one measurement spans 4140 s, so record 12 (measurement 1, index 2)
// falls at 08:00 + 4260 s = 09:11:00 on 14/03.
std::vector<SimulatedBoard::Record> generateRecords(const SimOptions& o) {
    std::vector<SimulatedBoard::Record> records;
    const int count = o.initialRecordCount();
    records.reserve(size_t(count));
    const Curve curve = curveFor(o.measurementType, o.negativeValues);
    // Decimals codes 1 to 3 scale by 10, 100 or 1000, and any other code by 1; with code 1, a
    // pressure of 4.0 is stored as 40.
    const double scale =
        o.decimalsCode >= 1 && o.decimalsCode <= 3 ? std::pow(10.0, o.decimalsCode) : 1.0;
    // At least one record per measurement keeps the division and modulo below defined.
    const int perMeasurement = std::max(1, o.recordsPerMeasurement);
    const qint64 measurementSpan = qint64(perMeasurement - 1) * o.intervalSeconds + o.gapSeconds;
    const qint64 start = qint64(dayOfYear(o.startDay, o.startMonth)) * 86400 + o.startSecondOfDay;
    Noise noise(o.seed);
    for (int j = 0; j < count; ++j) {
        const int m = j / perMeasurement;
        const int i = j % perMeasurement;
        const qint64 t =
            (start + m * measurementSpan + qint64(i) * o.intervalSeconds) % kYearSeconds;
        SimulatedBoard::Record r{};
        fromDayOfYear(int(t / 86400), &r.day, &r.month);
        const int secondOfDay = int(t % 86400);
        r.hour = secondOfDay / 3600;
        r.minute = secondOfDay / 60 % 60;
        r.second = secondOfDay % 60;
        // One full sine period per measurement, shifted by 0.9 rad per measurement so that
        // successive measurements differ.
        const double x = 2.0 * std::numbers::pi * i / perMeasurement + 0.9 * m;
        const double value =
            curve.center + curve.amplitude * std::sin(x) + curve.noise * noise.next();
        // Rounded, then clamped to ±32767 so that it fits a qint16; -32768 is never produced.
        r.value = qint16(std::clamp<long>(std::lround(value * scale), -32767, 32767));
        records.push_back(r);
    }
    return records;
}

// The size is passed explicitly, so zero bytes in the list are kept.
QByteArray bytesOf(std::initializer_list<char> bytes) {
    return QByteArray(bytes.begin(), qsizetype(bytes.size()));
}

} // namespace

// --- the board ---

SimulatedBoard::SimulatedBoard(TimeBase& time, SimOptions options)
    : time_(time), options_(std::move(options)), records_(generateRecords(options_)),
      stored_(options_.storedMeasurements), recordsPerMeasurement_(options_.recordsPerMeasurement),
      configured_(options_.configuredMeasurements), mode_(options_.mode) {
    // With the defaults this gives clock bytes 8,0,0 for 08:00:00, 14,3,0 for the date and 0,1,0
    // for a 60 s interval.
    const int start = options_.startSecondOfDay;
    const int interval = options_.intervalSeconds;
    // Before the first configuration frame the clock bytes hold the first record's time
    // and date (the logger keeps no year: 00) and the recording interval.
    clock_ = bytesOf({char(start / 3600), char(start / 60 % 60), char(start % 60),
                      char(options_.startDay), char(options_.startMonth), char(0),
                      char(interval / 3600), char(interval / 60 % 60), char(interval % 60)});
    // The link is made at construction time, so a loss timer counts from there.
    if (!options_.linkedAtStart.isEmpty())
        linkTo(options_.linkedAtStart, nowTick());
}

SimulatedBoard::~SimulatedBoard() = default;

qint64 SimulatedBoard::nowTick() const {
    return msToTicks(time_.nowMs());
}

// events_ stays sorted by tick, and catchUp consumes it from the front.
void SimulatedBoard::schedule(qint64 tick, std::function<void(qint64)> action) {
    // After every event due at the same time, so that equal times keep their order.
    const auto at = std::upper_bound(events_.begin(), events_.end(), tick,
                                     [](qint64 t, const Event& e) { return t < e.tick; });
    events_.insert(at, Event{tick, nextOrder_++, std::move(action)});
}

// Each event receives its own scheduled tick, not now, so chained replies are timed as if they ran
// exactly then. An event that schedules another one already due is run in the same pass, because
// the loop re-reads the front.
void SimulatedBoard::catchUp() {
    const qint64 now = nowTick();
    while (!events_.empty() && events_.front().tick <= now) {
        Event event = std::move(events_.front());
        events_.erase(events_.begin());
        event.action(event.tick);
    }
    while (!wire_.empty()) {
        Segment& s = wire_.front();
        if (now < s.startTick)
            break;
        // Only whole bytes count: a segment starting at tick 0 shows 3 bytes at tick 3500.
        const qsizetype visible =
            qsizetype(std::min<qint64>(s.bytes.size(), (now - s.startTick) / kByteTicks));
        if (visible > s.delivered) {
            // Bytes that arrive while the interface is closed are lost, as on the chip.
            if (open_)
                rx_.append(s.bytes.constData() + s.delivered, visible - s.delivered);
            s.delivered = visible;
        }
        // A segment still being sent holds back the ones behind it, since each later segment
        // starts only after it ends.
        if (s.delivered < s.bytes.size())
            break;
        wire_.pop_front();
    }
}

// This is the earlier of the next event and the moment the head segment's next byte completes. It
// is rounded up so that waking at that millisecond sees the change: tick 1500 gives 2 ms, that is
// tick 1920.
std::optional<qint64> SimulatedBoard::nextActivityMs() const {
    std::optional<qint64> tick;
    if (!events_.empty())
        tick = events_.front().tick;
    if (!wire_.empty()) {
        const Segment& s = wire_.front();
        const qint64 next = s.startTick + qint64(s.delivered + 1) * kByteTicks;
        tick = tick ? std::min(*tick, next) : next;
    }
    if (!tick)
        return std::nullopt;
    return (*tick + kTicksPerMs - 1) / kTicksPerMs;
}

// Segments are serialized on the wire: ready at 1000 with the wire busy until 3000, four bytes run
// from 3000 to 7000, and 7000 is returned.
qint64 SimulatedBoard::transmit(const QByteArray& bytes, qint64 readyTick, bool fromLogger) {
    const qint64 start = std::max(readyTick, wireFreeTick_);
    wire_.push_back(Segment{start, bytes, 0, readyTick, fromLogger});
    wireFreeTick_ = start + qint64(bytes.size()) * kByteTicks;
    return wireFreeTick_;
}

// Faults apply in this order: drop, then truncate, then an empty result is not sent. Truncating 10
// bytes with -3 sends 7; with 15 the reply stays whole.
void SimulatedBoard::reply(char key, QByteArray bytes, qint64 readyTick) {
    if (options_.dropped.contains(key))
        return;
    if (const auto cut = options_.truncated.constFind(key); cut != options_.truncated.cend()) {
        const qsizetype n = cut.value() >= 0 ? cut.value() : bytes.size() + cut.value();
        bytes.truncate(std::max<qsizetype>(0, n));
    }
    if (bytes.isEmpty())
        return;
    // A logger's reply travels over the link it was asked on; once that link is gone, what
    // had not been sent never comes.
    const bool fromLogger = key != SimOptions::kModuleKey;
    // The generation is taken when the reply is made; a logger reply whose link has since ended or
    // been replaced is discarded when due, while module replies are always sent.
    const quint64 link = linkGeneration_;
    auto linkHolds = [this, fromLogger, link] { return !fromLogger || link == linkGeneration_; };
    schedule(readyTick, [this, key, bytes, fromLogger, linkHolds](qint64 tick) {
        if (!linkHolds())
            return;
        const auto split = options_.splitGapMs.constFind(key);
        if (split == options_.splitGapMs.cend() || bytes.size() < 2) {
            transmit(bytes, tick, fromLogger);
            return;
        }
        // The first half gets size/2 bytes, so 7 bytes go as 3 then 4, the second part following
        // the first part's end plus the gap.
        const qsizetype half = bytes.size() / 2;
        const qint64 end = transmit(bytes.left(half), tick, fromLogger);
        schedule(end + msToTicks(split.value()),
                 [this, rest = bytes.mid(half), fromLogger, linkHolds](qint64 t) {
                     if (linkHolds())
                         transmit(rest, t, fromLogger);
                 });
    });
}

// catchUp runs while still closed, so bytes that became due before opening are discarded.
int32_t SimulatedBoard::open(int index) {
    if (open_)
        return InvalidHandle;
    if (options_.openFails || index != 0)
        return DeviceNotFound;
    catchUp();
    open_ = true;
    rx_.clear();
    return Ok;
}

// Catching up while open settles the bytes due so far before rx_ is emptied; later bytes arrive
// while closed and are lost.
void SimulatedBoard::close() {
    catchUp();
    open_ = false;
    rx_.clear();
}

int32_t SimulatedBoard::setDataCharacteristics(int, int, int) {
    return open_ ? Ok : InvalidHandle;
}

int32_t SimulatedBoard::setBaudRate(int baud) {
    if (!open_)
        return InvalidHandle;
    baud_ = baud;
    return Ok;
}

int32_t SimulatedBoard::setTimeouts(int, int) {
    return open_ ? Ok : InvalidHandle;
}

int32_t SimulatedBoard::purge(int mask) {
    if (!open_)
        return InvalidHandle;
    catchUp();
    // Only what has arrived is dropped; bytes still on the wire arrive afterwards.
    if (mask & PurgeRx)
        rx_.clear();
    return Ok;
}

// With writeFailAfter = 2, the first two writes succeed and every later one returns IoError with
// zero written. A failed write is not logged or handled.
int32_t SimulatedBoard::write(const QByteArray& bytes, uint32_t* written) {
    if (written)
        *written = 0;
    if (!open_)
        return InvalidHandle;
    catchUp();
    if (options_.writeFailAfter >= 0 && successfulWrites_ >= options_.writeFailAfter) {
        ++failedWrites_;
        return IoError;
    }
    ++successfulWrites_;
    // Each accepted block is recorded with the time it was written.
    blocks_.append(Block{time_.nowMs(), bytes});
    handleBlock(bytes);
    if (written)
        *written = uint32_t(bytes.size());
    return Ok;
}

int32_t SimulatedBoard::queueStatus(uint32_t* rxBytes) {
    *rxBytes = 0;
    if (!open_)
        return InvalidHandle;
    catchUp();
    *rxBytes = uint32_t(rx_.size());
    return Ok;
}

// Copies up to max bytes from the front of rx_ and removes them; the rest stay for the next read.
int32_t SimulatedBoard::read(char* buffer, uint32_t max, uint32_t* got) {
    *got = 0;
    if (!open_)
        return InvalidHandle;
    catchUp();
    const qsizetype n = std::min<qsizetype>(rx_.size(), max);
    std::copy_n(rx_.constData(), n, buffer);
    rx_.remove(0, n);
    *got = uint32_t(n);
    return Ok;
}

QString SimulatedBoard::description() const {
    return QStringLiteral("simulated board");
}

// Catching up first lets a due loss take effect before the answer.
bool SimulatedBoard::isLinked() {
    catchUp();
    return !linked_.isEmpty();
}

QString SimulatedBoard::linkedAddress() {
    catchUp();
    return linked_;
}

// The new generation invalidates loss timers and pending logger replies of any earlier link.
void SimulatedBoard::linkTo(const QString& address, qint64 tick) {
    linked_ = address;
    const quint64 generation = ++linkGeneration_;
    if (options_.lostAfterMs < 0)
        return;
    schedule(tick + msToTicks(options_.lostAfterMs), [this, generation](qint64 t) {
        if (generation != linkGeneration_)
            return; // that link has already ended or been replaced
        unlink(t);
        reply(SimOptions::kModuleKey, ModuleText::lostReply(), t);
    });
}

// A logger segment keeps only the bytes already on the line and vanishes if none went out. Module
// segments not yet begun are moved up behind what remains. For example, a logger segment starting
// at 0 with 10 bytes, cut at tick 5500, keeps 5 bytes, and a waiting module reply ready at 3000
// then starts at 5500.
void SimulatedBoard::unlink(qint64 tick) {
    linked_.clear();
    ++linkGeneration_;
    // The logger's bytes not yet on the line are cut; what follows them moves up.
    qint64 free = tick;
    for (auto s = wire_.begin(); s != wire_.end();) {
        if (s->fromLogger) {
            const qsizetype sent = qsizetype(std::clamp<qint64>(
                (tick - s->startTick) / kByteTicks, qint64(s->delivered), s->bytes.size()));
            if (sent == 0 && s->delivered == 0) {
                s = wire_.erase(s);
                continue;
            }
            s->bytes.truncate(sent);
        } else if (s->delivered == 0) {
            s->startTick = std::max(s->readyTick, free);
        }
        free = std::max(free, s->startTick + qint64(s->bytes.size()) * kByteTicks);
        ++s;
    }
    wireFreeTick_ = free;
}

// A frame's length is its first byte; scanning stops at a length below the header length or beyond
// the remaining bytes, and the rest of the block is ignored.
void SimulatedBoard::handleBlock(const QByteArray& block) {
    if (ModuleText::isCommand(block)) {
        handleAtCommand(block);
        return;
    }
    // Without a link the module has nowhere to send the bytes.
    if (linked_.isEmpty())
        return;
    // Normally one frame per block; frames written back to back are taken one by one.
    qsizetype pos = 0;
    while (block.size() - pos >= LoggerFrame::kHeaderLength) {
        const int length = quint8(block.at(pos));
        if (length < LoggerFrame::kHeaderLength || length > block.size() - pos)
            break;
        handleFrame(block.mid(pos, length));
        pos += length;
    }
}

void SimulatedBoard::handleAtCommand(const QByteArray& text) {
    using ModuleText::Command;
    constexpr char module = SimOptions::kModuleKey;
    // Module replies are due one module latency after the command.
    const qint64 ready = nowTick() + msToTicks(options_.moduleLatencyMs);
    const Command command = ModuleText::parseCommand(text);
    switch (command.kind) {
    // Attention while linked ends the link at once and answers with the loss text instead of OK.
    case Command::Attention:
        if (linked_.isEmpty()) {
            reply(module, ModuleText::okReply(), ready);
        } else {
            unlink(nowTick());
            reply(module, ModuleText::lostReply(), ready);
        }
        break;
    case Command::AddressQuery: {
        const QString address = linked_.isEmpty() ? options_.moduleAddress : linked_;
        reply(module, ModuleText::addressReply(address.toLatin1()), ready);
        break;
    }
    // The connecting reply comes first, then the result after connDelayMs. Only a result equal to
    // the success text creates the link; an E or F result is sent without linking.
    case Command::Connect: {
        const QString address = QString::fromLatin1(command.address);
        reply(module, ModuleText::connectingReply(), ready);
        schedule(ready + msToTicks(options_.connDelayMs), [this, address](qint64 tick) {
            const QByteArray result = options_.connResult.toLatin1();
            if (result == ModuleText::connectResult())
                linkTo(address, tick);
            reply(SimOptions::kModuleKey, result, tick);
        });
        break;
    }
    // Pin 2 sets pio2_, and any other pin number sets pio3_.
    case Command::Pio:
        (command.pin == 2 ? pio2_ : pio3_) = command.level;
        reply(module, ModuleText::pioReply(command.pin, command.level), ready);
        break;
    case Command::Unknown:
        // The module's generic refusal, so a typo shows in a trace.
        reply(module, ModuleText::errorReply(), ready);
        break;
    }
}

// Logger replies are keyed by their command code and are due one logger latency after the frame.
void SimulatedBoard::handleFrame(const QByteArray& frame) {
    // A frame that does not follow the command layout is not answered at all.
    const std::optional<LoggerFrame::Code> code = LoggerFrame::commandCode(frame);
    if (!code)
        return;
    const qint64 ready = nowTick() + msToTicks(options_.loggerLatencyMs);
    switch (*code) {
    case LoggerFrame::AccessRequest:
        reply(*code, LoggerReply::acknowledgement(*code), ready);
        break;
    case LoggerFrame::ReadConfiguration:
        reply(*code, configurationReply(), ready);
        break;
    case LoggerFrame::DownloadRecords:
        reply(*code, recordsReply(), ready);
        break;
    // Clearing empties both the records and the stored count, so later downloads and configuration
    // replies report none.
    case LoggerFrame::ClearRecords:
        records_.clear();
        stored_ = 0;
        reply(*code, LoggerReply::acknowledgement(*code), ready);
        break;
    case LoggerFrame::SendConfiguration: {
        // The records already stored stay; the new counts apply to what is recorded next.
        const LoggerFrame::Configuration c = LoggerFrame::decodeConfiguration(frame);
        clock_ = LoggerFrame::clockBytes(frame);
        recordsPerMeasurement_ = c.recordsPerMeasurement;
        mode_ = c.mode;
        configured_ = c.measurements;
        reply(*code, LoggerReply::acknowledgement(*code), ready);
        break;
    }
    // The parameter sits at byte 2; any value other than on or off gets no reply and leaves
    // recording unchanged.
    case LoggerFrame::RecordingSwitch: {
        const char parameter = frame.at(2);
        if (parameter != LoggerFrame::kRecordingOn && parameter != LoggerFrame::kRecordingOff)
            return;
        recording_ = parameter == LoggerFrame::kRecordingOn;
        reply(*code, LoggerReply::acknowledgement(*code, parameter), ready);
        break;
    }
    }
}

// The reported counts come from the current state (stored_, recordsPerMeasurement_, configured_,
// mode_), and the remaining fields come from the options. configLengthByte replaces the length in
// byte 0, and configExtraBytes zero bytes follow the reply.
QByteArray SimulatedBoard::configurationReply() const {
    const SimOptions& o = options_;
    LoggerReply::Configuration c;
    c.info.storedMeasurements = stored_;
    c.info.decimalsCode = o.decimalsCode;
    c.info.measurementType = o.measurementType;
    c.info.unitCode = o.unitCode;
    c.info.spareCode = o.spareCode;
    c.info.rangeValue = o.rangeValue;
    c.info.equipmentNumber = o.equipmentNumber;
    c.info.recordsPerMeasurement = recordsPerMeasurement_;
    c.info.configuredMeasurements = configured_;
    c.recordsReplyLength = uint32_t(recordsReplyLength());
    c.clock = clock_;
    c.mode = mode_;
    return LoggerReply::encodeConfiguration(c, o.configLengthByte >= 0
                                                   ? o.configLengthByte
                                                   : LoggerReply::kConfigurationLength) +
           QByteArray(o.configExtraBytes, '\0');
}

// Values are passed as their 16-bit two's complement, so -5 is sent as 65531.
QByteArray SimulatedBoard::recordsReply() const {
    QList<LoggerReply::Record> records;
    records.reserve(records_.size());
    for (const Record& r : records_)
        records.push_back({r.day, r.month, r.hour, r.minute, r.second, quint16(r.value)});
    return LoggerReply::encodeRecords(stored_, records);
}
