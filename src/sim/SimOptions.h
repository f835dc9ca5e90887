#pragma once

#include "protocol/ModuleText.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// What the simulated interface board holds and which faults it injects. Set from options
// (see SimOptions::helpText()); the defaults describe a healthy board and a pressure logger.
struct SimOptions {
    // Replies are selected for a fault by a key: a logger reply code ('1', '2', '3', '4', '6',
    // '7') or kModuleKey for every reply of the Bluetooth module (written "at" as an option).
    static constexpr char kModuleKey = 'A';
    // The simulated logger's calendar: it keeps no year, so February has 28 days.
    static constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

    // --- Bluetooth module ---
    QString moduleAddress = QStringLiteral("00124B0A17F3");
    QString linkedAtStart; // empty: the module starts without a link
    QString connResult = QString::fromLatin1(ModuleText::connectResult()); // or with E / F
    int moduleLatencyMs = 20; // from a command to the first byte of its reply
    int connDelayMs = 100;    // from "OK+CONNA" to the connection result
    int lostAfterMs = -1;     // unsolicited "OK+LOST" this long after each link; -1 never

    // --- logger ---
    int measurementType = 1; // 1 pressure, 2/3 temperature, 4 humidity
    int unitCode = 0;
    int decimalsCode = 1;
    int spareCode = 0;
    int rangeValue = 100;
    int equipmentNumber = 1234;
    int recordsPerMeasurement = 10;
    int storedMeasurements = 2;
    int configuredMeasurements = 5;
    int mode = 1;         // 1 fixed, 2 continuous
    int recordCount = -1; // -1: stored measurements x records per measurement, bounded
    int startDay = 14;    // first record: 14/03 08:00:00
    int startMonth = 3;
    int startSecondOfDay = 8 * 3600;
    int intervalSeconds = 60;
    int gapSeconds = 3600; // from the last record of a measurement to the next one's first
    quint32 seed = 1;
    bool negativeValues = false; // shift every curve so that it dips below zero
    int loggerLatencyMs = 30;

    // --- faults ---
    bool openFails = false;
    int writeFailAfter = -1;    // this many writes succeed, every later one fails; -1 never
    QByteArray dropped;         // keys whose replies are lost
    QMap<char, int> truncated;  // key -> bytes sent (negative: all but that many at the end)
    QMap<char, int> splitGapMs; // key -> pause between the two halves of a reply
    int configLengthByte = -1;  // byte 0 of the configuration reply; -1 its true length (26)
    int configExtraBytes = 0;   // zero bytes sent right after the configuration reply
    bool oversize = false;      // allow more records than one 26000-byte reply holds

    // The record count the logger starts with (resolves recordCount = -1).
    int initialRecordCount() const;

    // Parses "--name value", "--name=value" and flags (arguments without the program name);
    // nullopt and a message on a bad option.
    static std::optional<SimOptions> parse(const QStringList& arguments, QString* error);
    // One line per option with its default.
    static QString helpText();
};
