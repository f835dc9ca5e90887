/*
 * Holds the configuration dialog's state and its checks. Showing it loads the captions, paints the
 * PC clock and starts a ticker that repaints the clock every 500 ms; closing it stops the ticker.
 * The two count fields are read and written straight in the session's table, so configuration
 * replies and the mode buttons both land there. Sending builds a LoggerConfig from the fields,
 * asks first when one download could not carry its records, and then hands it to the session.
 */
#include "ConfigurationEditor.h"

#include "MainSession.h"
#include "base/Clock.h"
#include "base/ConversionError.h"
#include "base/Prompt.h"
#include "base/Ticker.h"
#include "protocol/LoggerReply.h"

ConfigurationEditor::ConfigurationEditor(MainSession& session)
    : Timer1(session.timeBase().createTicker()), session_(session) {
    Timer1->setInterval(kClockRefreshMs);
    Timer1->setCallback([this] { session_.guarded([this] { Timer1Timer(); }); });
}

ConfigurationEditor::~ConfigurationEditor() = default;

void ConfigurationEditor::FormShow() {
    auto t = [this](Txt id) { return session_.text(id); };
    captions_ = {
        t(Txt::ConfigCaption),      t(Txt::ConfigLabel3),    t(Txt::ConfigLabel4),
        t(Txt::ConfigLabel1),       t(Txt::ConfigLabel2),    t(Txt::ConfigLabel5),
        t(Txt::ConfigLabel8),       t(Txt::ConfigGroupBox1), t(Txt::ConfigRadioButton2),
        t(Txt::ConfigRadioButton3), t(Txt::ConfigButton1),   t(Txt::ConfigButton2),
    };
    open_ = true;
    showClock();
    session_.ClearStatusPanel2();
    Timer1->start();
}

// Each tick repaints the clock and then tells the window, since the window did not ask for this
// change.
void ConfigurationEditor::Timer1Timer() {
    showClock();
    if (changed_)
        changed_();
}

void ConfigurationEditor::showClock() {
    // The separators come from the regional settings, so with ':' the time 9:05:07 reads
    // "09:05:07".
    const QDateTime now = session_.clock().now();
    const QChar ts = session_.regional().timeSeparator;
    const QChar ds = session_.regional().dateSeparator;
    time_ = now.time().toString(QStringLiteral("hh%1mm%1ss").arg(ts));
    date_ = now.date().toString(QStringLiteral("dd%1MM%1yyyy").arg(ds));
}

void ConfigurationEditor::MaskEdit1Change(const QString& text) {
    interval_ = text;
}

QString ConfigurationEditor::Edit2() const {
    return session_.table().TForm3.Edit2;
}

QString ConfigurationEditor::Edit1() const {
    return session_.table().TForm3.Edit1;
}

void ConfigurationEditor::Edit2Change(const QString& text) {
    // Typing is dropped in continuous mode, so the 3600 and 1 that setMode wrote stay as they are.
    if (!Edit2ReadOnly())
        session_.table().TForm3.Edit2 = text;
}

void ConfigurationEditor::Edit1Change(const QString& text) {
    if (!Edit1ReadOnly())
        session_.table().TForm3.Edit1 = text;
}

void ConfigurationEditor::RadioButton2Click() {
    setMode(LoggerConfig::Mode::Fixed, "50");
}

void ConfigurationEditor::RadioButton3Click() {
    setMode(LoggerConfig::Mode::Continuous, "3600");
}

// Both counts are overwritten in the session's table, replacing any logger counts a configuration
// reply left there. Measurements are always reset to 1.
void ConfigurationEditor::setMode(LoggerConfig::Mode mode, const char* records) {
    mode_ = mode;
    session_.table().TForm3.Edit2 = QString::fromLatin1(records);
    session_.table().TForm3.Edit1 = QStringLiteral("1");
}

std::optional<LoggerConfig> ConfigurationEditor::checkedConfiguration() const {
    LoggerConfig config;
    const std::optional<QTime> interval = LoggerConfig::parseInterval(interval_);
    // The throw leaves before any prompt, so the count fields are not checked for an unreadable
    // interval.
    if (!interval)
        throw ConversionError(session_.text(Txt::ConfigIntervalInvalid).arg(interval_));
    // A logger told to record every zero seconds would fill its memory at once or stall.
    if (*interval == QTime(0, 0)) {
        session_.prompt().message(session_.text(Txt::ConfigIntervalZero));
        return std::nullopt;
    }
    config.interval = *interval;

    // Both counts are checked, so that one click can show both messages.
    bool refused = false;
    if (const auto records = LoggerConfig::parseCount(Edit2(), LoggerConfig::kMinRecords,
                                                      LoggerConfig::kMaxRecords)) {
        config.recordsPerMeasurement = *records;
    } else {
        session_.prompt().message(session_.text(Txt::ConfigRecordsOutOfRange));
        refused = true;
    }
    // The mode is copied even when a count was refused, but a refusal returns nullopt, so it is
    // never used then.
    config.mode = mode_;
    if (const auto measurements = LoggerConfig::parseCount(Edit1(), LoggerConfig::kMinMeasurements,
                                                           LoggerConfig::kMaxMeasurements)) {
        config.measurements = *measurements;
    } else {
        session_.prompt().message(session_.text(Txt::ConfigMeasurementsOutOfRange));
        refused = true;
    }
    if (refused)
        return std::nullopt;
    return config;
}

void ConfigurationEditor::Button1Click() {
    const std::optional<LoggerConfig> config = checkedConfiguration();
    if (!config || !confirmBeyondOneDownload(*config))
        return;
    session_.sendConfiguration(*config);
}

bool ConfigurationEditor::confirmBeyondOneDownload(const LoggerConfig& config) const {
    // The product is taken in 64 bits, so large counts cannot overflow int. For example, 3600
    // records × 1 measurement = 3600 is compared with kMostRecords, and a total at or under it
    // goes out without a question.
    const qint64 total = qint64(config.recordsPerMeasurement) * config.measurements;
    if (total <= LoggerReply::kMostRecords)
        return true;
    // The logger would record what one records reply cannot carry: those records could
    // never be downloaded, and a later clear would erase them.
    const QString question =
        session_.text(Txt::ConfigBeyondOneDownload)
            .arg(Texts::count(config.recordsPerMeasurement), Texts::count(config.measurements),
                 Texts::count(total), Texts::count(LoggerReply::kMostRecords));
    return session_.prompt().askYesNo(session_.text(Txt::ConfigCaption), question, true);
}

void ConfigurationEditor::Button2Click() {
    // The ticker stops first, so no refresh runs after the dialog counts as closed.
    Timer1->stop();
    session_.ClearStatusPanel2();
    open_ = false;
}
