// A whole session on the virtual clock, driven by the input: the user's clicks, the module's
// texts, the logger's reply frames (well formed or not), raw bytes, failing writes, a port that
// goes away, and the time between them. The PIO sequence, the supervision's time-outs, the
// poll's re-arming and the transfer's end all run as the timers fire. Nothing may crash, read
// out of bounds or hang, and a session left alone long enough ends with no operation under way.
#include "base/Clock.h"
#include "base/ManualClock.h"
#include "base/Prompt.h"
#include "link/SerialTransport.h"
#include "protocol/LoggerConfig.h"
#include "protocol/LoggerFrame.h"
#include "protocol/LoggerReply.h"
#include "protocol/ModuleText.h"
#include "session/MainSession.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>

namespace {

const QByteArray kAddress = "A1B2C3D4E5F6";

// The input, read a byte at a time; zeros once it is used up.
class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool more() const { return at_ < size_; }
    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    uint16_t word() { return uint16_t(byte() << 8 | byte()); }
    QByteArray bytes(size_t n) {
        n = std::min(n, size_ - at_);
        QByteArray out(reinterpret_cast<const char*>(data_ + at_), qsizetype(n));
        at_ += n;
        return out;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

class ScriptedPrompt : public Prompt {
public:
    Input* input = nullptr;
    void message(const QString&) override {}
    bool askYesNo(const QString&, const QString&, bool) override { return input->byte() & 1; }
    SaveChoice askSaveDiscardCancel(const SaveQuestion&) override {
        // Save needs a file chooser, which the session does not have here: it fails like a
        // cancelled dialog.
        return SaveChoice(input->byte() % 3);
    }
};

// The interface board as the input plays it: what arrives, and writes and queries that fail.
class ScriptedTransport : public SerialTransport {
public:
    QByteArray pending;
    bool writesFail = false;
    bool lost = false;
    int32_t open(int) override {
        open_ = !lost;
        return open_ ? Ok : DeviceNotFound;
    }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    int32_t setDataCharacteristics(int, int, int) override { return Ok; }
    int32_t setBaudRate(int) override { return Ok; }
    int32_t setTimeouts(int, int) override { return Ok; }
    int32_t purge(int) override { return Ok; }
    int32_t write(const QByteArray& bytes, uint32_t* written) override {
        const bool ok = open_ && !writesFail && !lost;
        *written = ok ? uint32_t(bytes.size()) : 0;
        return ok ? Ok : IoError;
    }
    int32_t queueStatus(uint32_t* rx) override {
        *rx = lost ? 0 : uint32_t(pending.size());
        return lost ? IoError : open_ ? Ok : InvalidHandle;
    }
    int32_t read(char* buffer, uint32_t max, uint32_t* got) override {
        const auto n = std::min<qsizetype>(max, pending.size());
        std::copy_n(pending.constData(), n, buffer);
        pending.remove(0, n);
        *got = uint32_t(n);
        return lost ? IoError : Ok;
    }
    QString description() const override { return QStringLiteral("fuzz"); }

private:
    bool open_ = false;
};

QByteArray moduleText(Input& in) {
    switch (in.byte() % 9) {
    case 0:
        return ModuleText::addressReply(kAddress);
    case 1:
        return ModuleText::addressReply("00124B0A17F3");
    case 2:
        return ModuleText::connectingReply();
    case 3:
        return ModuleText::connectResult();
    case 4:
        return ModuleText::connectResult("E");
    case 5:
        return ModuleText::connectResult("F");
    case 6:
        return ModuleText::lostReply();
    case 7:
        return ModuleText::pioReply(2, 1);
    default:
        return ModuleText::okReply();
    }
}

QByteArray loggerReply(Input& in) {
    switch (in.byte() % 5) {
    case 0: {
        LoggerReply::Configuration c;
        c.info.storedMeasurements = in.byte() % 8;
        c.info.recordsPerMeasurement = in.byte() % 40;
        c.info.configuredMeasurements = in.byte();
        c.info.decimalsCode = in.byte() % 5;
        c.info.measurementType = in.byte() % 6;
        c.info.unitCode = in.byte() % 10;
        c.recordsReplyLength = in.word();
        return LoggerReply::encodeConfiguration(c);
    }
    case 1: {
        QList<LoggerReply::Record> records;
        const int n = in.byte() % 64;
        for (int i = 0; i < n; ++i)
            records.append({1 + in.byte() % 31, 1 + in.byte() % 12, in.byte() % 24, in.byte() % 60,
                            in.byte() % 60, in.word()});
        // Now and then a length that lies.
        const int announced = in.byte() < 32 ? in.word() : -1;
        return LoggerReply::encodeRecords(in.byte() % 8, records, announced);
    }
    default: {
        static const LoggerFrame::Code codes[] = {
            LoggerFrame::AccessRequest, LoggerFrame::ClearRecords, LoggerFrame::SendConfiguration,
            LoggerFrame::RecordingSwitch};
        return LoggerReply::acknowledgement(codes[in.byte() % 4]);
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_session";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);

    Input in(data, size);
    ManualClock time;
    FixedClock clock(QDateTime(QDate(2024, 2, 10), QTime(12, 0)));
    ScriptedPrompt prompt;
    prompt.input = &in;
    auto owned = std::make_unique<ScriptedTransport>();
    ScriptedTransport* board = owned.get();
    MainSession session({time, clock, prompt, std::move(owned), Regional{}});
    session.languageOverride = "pei"[in.byte() % 3];
    session.FormShow();
    session.Button2Click();
    session.DeviceChosen(QStringLiteral("1"), QString::fromLatin1(kAddress));

    for (int step = 0; in.more() && step < 400; ++step) {
        switch (in.byte() % 14) {
        case 0:
            session.guarded([&] { session.Button3Click(); });
            break;
        case 1:
            session.guarded([&] { session.Button6Click(); });
            break;
        case 2:
            session.guarded([&] { session.Button5Click(); });
            break;
        case 3: {
            LoggerConfig config;
            config.recordsPerMeasurement = 2 + in.byte() % 100;
            config.measurements = 1 + in.byte() % 50;
            session.guarded([&] {
                if (session.Button4Click())
                    session.sendConfiguration(config);
            });
            break;
        }
        case 4:
            session.guarded([&] { session.Button7Click(); });
            break;
        case 5:
            session.CheckBox1Click(in.byte() & 1);
            break;
        case 6:
            session.guarded([&] { session.Button2Click(); });
            break;
        case 7:
        case 8:
            time.advance(qint64(in.byte()) * 40);
            break;
        case 9:
            board->pending += moduleText(in);
            break;
        case 10:
            board->pending += loggerReply(in);
            break;
        case 11:
            board->pending += in.bytes(in.byte());
            break;
        case 12:
            board->writesFail = in.byte() & 1;
            break;
        case 13:
            board->lost = in.byte() % 8 == 0;
            break;
        }
    }
    // Left alone, every transfer, clear and configuration ends by itself.
    board->writesFail = false;
    time.advance(120000);
    if (session.commands().busy())
        std::abort();
    return 0;
}
