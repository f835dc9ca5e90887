// The simulated board's options: the table of names, values, limits and help lines, and the
// parsing of a command line into them.
#include "SimOptions.h"

#include "SimulatedBoard.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// --- option parsing ---

bool parseInt(const QString& value, int lo, int hi, int* out, QString* error) {
    bool ok = false;
    const int v = value.toInt(&ok);
    // A text that is not a whole number, or lies outside lo..hi, is refused; for example "70000"
    // with 0..65535 gives "expects a whole number from 0 to 65535, not "70000"". *out is written
    // only on success.
    if (!ok || v < lo || v > hi) {
        *error = QStringLiteral("expects a whole number from %1 to %2, not \"%3\"")
                     .arg(lo)
                     .arg(hi)
                     .arg(value);
        return false;
    }
    *out = v;
    return true;
}

bool parseDuration(const QString& value, int maxHours, int* seconds, QString* error) {
    // The hours may have one to four digits, but minutes and seconds must have exactly two, so
    // "1:5:00" does not match.
    static const QRegularExpression re(QStringLiteral("^(\\d{1,4}):(\\d{2}):(\\d{2})$"));
    const auto m = re.match(value);
    // A text that does not match gives -1 for every part, which the range test below rejects.
    const int h = m.hasMatch() ? m.captured(1).toInt() : -1;
    const int min = m.hasMatch() ? m.captured(2).toInt() : -1;
    const int s = m.hasMatch() ? m.captured(3).toInt() : -1;
    if (h < 0 || h > maxHours || min < 0 || min > 59 || s < 0 || s > 59) {
        *error = QStringLiteral("expects HH:MM:SS (hours up to %1), not \"%2\"")
                     .arg(maxHours)
                     .arg(value);
        return false;
    }
    *seconds = h * 3600 + min * 60 + s;
    return true;
}

bool parseKey(const QString& text, char* key, QString* error) {
    // "at" in any case names the module's replies rather than a logger reply code.
    if (text.compare(QLatin1String("at"), Qt::CaseInsensitive) == 0) {
        *key = SimOptions::kModuleKey;
        return true;
    }
    // Only one character from 1, 2, 3, 4, 6 or 7 is a reply code; "5", "12" or an empty text fall
    // through to the error.
    if (text.size() == 1 && QByteArrayView("123467").contains(text.at(0).toLatin1())) {
        *key = text.at(0).toLatin1();
        return true;
    }
    *error =
        QStringLiteral("expects a reply code 1, 2, 3, 4, 6, 7 or \"at\", not \"%1\"").arg(text);
    return false;
}

bool parseKeyAndNumber(const QString& value, int lo, int hi, char* key, int* number,
                       QString* error) {
    // The text is split at the first colon, so "2:-10" gives code '2' and number -10, and "at:5"
    // gives the module key and 5.
    const qsizetype colon = value.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        *error = QStringLiteral("expects CODE:N, not \"%1\"").arg(value);
        return false;
    }
    // The code is checked first; its error stops the number from being parsed, and the message
    // then names the code.
    return parseKey(value.left(colon), key, error) &&
           parseInt(value.mid(colon + 1), lo, hi, number, error);
}

bool parseAddress(const QString& value, QString* out, QString* error) {
    // Accepts 1 to 32 characters, each a letter, a digit, a colon, an underscore or a hyphen.
    static const QRegularExpression re(QStringLiteral("^[0-9A-Za-z:_-]{1,32}$"));
    if (!re.match(value).hasMatch()) {
        *error = QStringLiteral("expects 1 to 32 letters or digits, not \"%1\"").arg(value);
        return false;
    }
    *out = value;
    return true;
}

// Each part is padded to two digits; hours above 99 print wider, so 360000 seconds gives
// "100:00:00".
QString hms(int seconds) {
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

using Apply = std::function<bool(SimOptions&, const QString&, QString*)>;
using Show = std::function<QString(const SimOptions&)>;

// One command-line option: its name after "--", the value's placeholder, the help line, and how
// the value is applied and the default shown.
struct OptionDef {
    const char* name;
    // Flags take no value; parse refuses "--name=value" for them before apply runs.
    const char* valueName; // nullptr: a flag
    const char* help;
    Apply apply;
    // When show is empty, helpText prints "none" for an option with a value and "off" for a flag.
    Show show; // the default as text; empty when "none" says it better
};

// Binds a parse with the limits lo..hi to one int member of SimOptions; the member changes only
// when the value is valid.
Apply intField(int SimOptions::*field, int lo, int hi) {
    return [field, lo, hi](SimOptions& o, const QString& v, QString* e) {
        return parseInt(v, lo, hi, &(o.*field), e);
    };
}

// Shows the default of the same int member as a plain number.
Show showInt(int SimOptions::*field) {
    return [field](const SimOptions& o) { return QString::number(o.*field); };
}

const std::vector<OptionDef>& optionTable() {
    // Built once on first use; its order is the order of the help lines, and parse takes the first
    // entry whose name matches.
    static const std::vector<OptionDef> table = {
        // Bluetooth module
        {"module-address", "ADDR", "address the module reports while it has no link",
         [](SimOptions& o, const QString& v, QString* e) {
             // The address is stored as given, after its characters and length are checked.
             return parseAddress(v, &o.moduleAddress, e);
         },
         [](const SimOptions& o) { return o.moduleAddress; }},
        {"linked",
         "ADDR",
         "fault: the module is already linked to ADDR at start",
         [](SimOptions& o, const QString& v, QString* e) {
             return parseAddress(v, &o.linkedAtStart, e);
         },
         {}},
        {"conn-fail",
         "E|F",
         "fault: \"AT+CON\" ends in \"OK+CONNE\" or \"OK+CONNF\" instead of \"OK+CONN\"",
         [](SimOptions& o, const QString& v, QString* e) {
             // Only E or F, in either case, is accepted.
             if (v.compare(QLatin1String("E"), Qt::CaseInsensitive) != 0 &&
                 v.compare(QLatin1String("F"), Qt::CaseInsensitive) != 0) {
                 *e = QStringLiteral("expects E or F, not \"%1\"").arg(v);
                 return false;
             }
             // The upper-cased letter picks the connection result text through
             // ModuleText::connectResult.
             o.connResult = QString::fromLatin1(ModuleText::connectResult(v.toUpper().toLatin1()));
             return true;
         },
         {}},
        {"conn-delay", "MS", "time from \"OK+CONNA\" to the connection result",
         intField(&SimOptions::connDelayMs, 0, 600000), showInt(&SimOptions::connDelayMs)},
        {"lost-after",
         "MS",
         "fault: unsolicited \"OK+LOST\" MS after each link is made",
         intField(&SimOptions::lostAfterMs, 0, 86400000),
         {}},
        {"module-latency", "MS", "time from an AT command to the first byte of its reply",
         intField(&SimOptions::moduleLatencyMs, 0, 600000), showInt(&SimOptions::moduleLatencyMs)},
        // logger
        {"type", "N", "measured quantity: 1 pressure, 2 or 3 temperature, 4 humidity",
         intField(&SimOptions::measurementType, 0, 255), showInt(&SimOptions::measurementType)},
        {"unit", "N", "unit code (pressure 0 BAR ... 8 N; temperature 0 F, else C)",
         intField(&SimOptions::unitCode, 0, 255), showInt(&SimOptions::unitCode)},
        {"decimals", "N", "decimals code: 1, 2 or 3 places, anything else whole numbers",
         intField(&SimOptions::decimalsCode, 0, 255), showInt(&SimOptions::decimalsCode)},
        {"spare", "N", "spare code of the configuration reply",
         intField(&SimOptions::spareCode, 0, 255), showInt(&SimOptions::spareCode)},
        {"range", "N", "range value of the configuration reply",
         intField(&SimOptions::rangeValue, 0, 65535), showInt(&SimOptions::rangeValue)},
        {"equipment", "N", "equipment number", intField(&SimOptions::equipmentNumber, 0, 65535),
         showInt(&SimOptions::equipmentNumber)},
        {"records", "N", "records per measurement",
         intField(&SimOptions::recordsPerMeasurement, 0, 65535),
         showInt(&SimOptions::recordsPerMeasurement)},
        {"stored", "N", "measurements the logger holds",
         intField(&SimOptions::storedMeasurements, 0, 255),
         showInt(&SimOptions::storedMeasurements)},
        {"configured", "N", "measurements the logger is configured for",
         intField(&SimOptions::configuredMeasurements, 0, 255),
         showInt(&SimOptions::configuredMeasurements)},
        {"mode", "N", "recording mode byte: 1 fixed, 2 continuous",
         intField(&SimOptions::mode, 0, 255), showInt(&SimOptions::mode)},
        {"record-count", "N", "records held (more than 3713 only with --oversize)",
         intField(&SimOptions::recordCount, 0, SimulatedBoard::kMaxOversizeRecords),
         [](const SimOptions&) { return QStringLiteral("stored x records, at most 3713"); }},
        {"start-date", "DD/MM", "date of the first record",
         [](SimOptions& o, const QString& v, QString* e) {
             static const QRegularExpression re(QStringLiteral("^(\\d{1,2})/(\\d{1,2})$"));
             const auto m = re.match(v);
             // A text that does not match gives 0 for day and month, which the month test rejects.
             const int day = m.hasMatch() ? m.captured(1).toInt() : 0;
             const int month = m.hasMatch() ? m.captured(2).toInt() : 0;
             // The month is tested before kMonthDays is indexed, so the index always lies in
             // 0..11; the day limit is that month's entry.
             if (month < 1 || month > 12 || day < 1 || day > SimOptions::kMonthDays[month - 1]) {
                 *e = QStringLiteral("expects a day and month of a common year (DD/MM), "
                                     "not \"%1\"")
                          .arg(v);
                 return false;
             }
             o.startDay = day;
             o.startMonth = month;
             return true;
         },
         [](const SimOptions& o) {
             // For example day 5 and month 3 print as "05/03".
             return QStringLiteral("%1/%2")
                 .arg(o.startDay, 2, 10, QLatin1Char('0'))
                 .arg(o.startMonth, 2, 10, QLatin1Char('0'));
         }},
        {"start-time", "HH:MM:SS", "time of the first record",
         [](SimOptions& o, const QString& v, QString* e) {
             // Hours are limited to 23, so the start is a time of day.
             return parseDuration(v, 23, &o.startSecondOfDay, e);
         },
         [](const SimOptions& o) { return hms(o.startSecondOfDay); }},
        {"interval", "HH:MM:SS", "time between two records of a measurement (at least 1 s)",
         [](SimOptions& o, const QString& v, QString* e) {
             int s = 0;
             if (!parseDuration(v, 23, &s, e))
                 return false;
             // parseDuration accepts 00:00:00, so a zero interval is refused separately here.
             if (s == 0) {
                 *e = QStringLiteral("must be at least 00:00:01");
                 return false;
             }
             o.intervalSeconds = s;
             return true;
         },
         [](const SimOptions& o) { return hms(o.intervalSeconds); }},
        {"gap", "HH:MM:SS", "time from a measurement's last record to the next one's first",
         [](SimOptions& o, const QString& v, QString* e) {
             // Hours go up to 9999 here, so a gap can span many days.
             return parseDuration(v, 9999, &o.gapSeconds, e);
         },
         [](const SimOptions& o) { return hms(o.gapSeconds); }},
        {"seed", "N", "seed of the noise on the record values",
         [](SimOptions& o, const QString& v, QString* e) {
             bool ok = false;
             // The whole unsigned range is accepted, so only a text that is not a number, or one
             // that overflows it, is refused.
             const uint s = v.toUInt(&ok);
             if (!ok) {
                 *e = QStringLiteral("expects a whole number from 0 to 4294967295, not \"%1\"")
                          .arg(v);
                 return false;
             }
             o.seed = s;
             return true;
         },
         [](const SimOptions& o) { return QString::number(o.seed); }},
        {"negative",
         nullptr,
         "shift the record values so that they go below zero (any type)",
         [](SimOptions& o, const QString&, QString*) {
             // The value text is ignored; naming the flag is enough to turn it on.
             o.negativeValues = true;
             return true;
         },
         {}},
        {"logger-latency", "MS", "time from a command frame to the first byte of its reply",
         intField(&SimOptions::loggerLatencyMs, 0, 600000), showInt(&SimOptions::loggerLatencyMs)},
        // faults
        {"open-fail",
         nullptr,
         "fault: opening the interface fails (device not found)",
         [](SimOptions& o, const QString&, QString*) {
             o.openFails = true;
             return true;
         },
         {}},
        {"write-fail-after",
         "N",
         "fault: N writes succeed, every later write fails",
         intField(&SimOptions::writeFailAfter, 0, 1000000000),
         {}},
        {"drop",
         "CODE",
         "fault: no reply for CODE (1, 2, 3, 4, 6, 7, or at); repeatable",
         [](SimOptions& o, const QString& v, QString* e) {
             char key = 0;
             if (!parseKey(v, &key, e))
                 return false;
             // Naming the same code twice adds it only once.
             if (!o.dropped.contains(key))
                 o.dropped.append(key);
             return true;
         },
         {}},
        {"truncate",
         "CODE:N",
         "fault: send only the first N bytes of replies to CODE (N < 0: all but the last -N; "
         "2:N gives a records reply that never completes); repeatable",
         [](SimOptions& o, const QString& v, QString* e) {
             char key = 0;
             int n = 0;
             if (!parseKeyAndNumber(v, -65535, 65535, &key, &n, e))
                 return false;
             // A later --truncate for the same code replaces the earlier count.
             o.truncated[key] = n;
             return true;
         },
         {}},
        {"split",
         "CODE:MS",
         "fault: send replies to CODE in two halves, MS apart (across poll ticks); repeatable",
         [](SimOptions& o, const QString& v, QString* e) {
             char key = 0;
             int ms = 0;
             if (!parseKeyAndNumber(v, 0, 600000, &key, &ms, e))
                 return false;
             // A later --split for the same code replaces the earlier gap.
             o.splitGapMs[key] = ms;
             return true;
         },
         {}},
        {"config-length", "N",
         "fault: byte 0 of the configuration reply claims N (the reply still has 26 bytes)",
         intField(&SimOptions::configLengthByte, 0, 255),
         [](const SimOptions&) { return QStringLiteral("26"); }},
        {"config-extra", "N", "fault: N extra zero bytes right after the configuration reply",
         intField(&SimOptions::configExtraBytes, 0, 1000), showInt(&SimOptions::configExtraBytes)},
        {"oversize",
         nullptr,
         "fault: allow up to 9361 records, a records reply longer than 26000 bytes",
         [](SimOptions& o, const QString&, QString*) {
             o.oversize = true;
             return true;
         },
         {}},
    };
    return table;
}

} // namespace

int SimOptions::initialRecordCount() const {
    // A non-negative record count set by --record-count is used as given.
    if (recordCount >= 0)
        return recordCount;
    const int cap = oversize ? SimulatedBoard::kMaxOversizeRecords : SimulatedBoard::kMaxRecords;
    // Otherwise every stored measurement is full: stored x records per measurement, capped at the
    // maximum for the oversize setting. For example, 3 measurements of 10 records give 30.
    return int(std::min<qint64>(qint64(storedMeasurements) * recordsPerMeasurement, cap));
}

std::optional<SimOptions> SimOptions::parse(const QStringList& arguments, QString* error) {
    SimOptions o;
    QString message;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // Positional arguments and a bare "--" are refused; the whole parse stops at the first
        // error.
        if (!argument.startsWith(QLatin1String("--")) || argument.size() == 2) {
            *error = QStringLiteral("unexpected argument \"%1\"").arg(argument);
            return std::nullopt;
        }
        QString name = argument.mid(2);
        QString value;
        // The value is split off at the first '=', so it may itself contain '='; "--type=" gives
        // an empty value, which the option's own parse refuses.
        const qsizetype eq = name.indexOf(QLatin1Char('='));
        const bool inlineValue = eq >= 0;
        if (inlineValue) {
            value = name.mid(eq + 1);
            name.truncate(eq);
        }
        const auto& table = optionTable();
        const auto option = std::find_if(table.begin(), table.end(), [&](const OptionDef& s) {
            return name == QLatin1String(s.name);
        });
        if (option == table.end()) {
            *error = QStringLiteral("unknown option --%1").arg(name);
            return std::nullopt;
        }
        if (!option->valueName && inlineValue) {
            *error = QStringLiteral("--%1 takes no value").arg(name);
            return std::nullopt;
        }
        // An option with a value and no '=' takes the next argument whatever it is, even one
        // starting with "--"; "--type 3" and "--type=3" are the same.
        if (option->valueName && !inlineValue) {
            if (i + 1 >= arguments.size()) {
                *error = QStringLiteral("--%1 needs a value (%2)")
                             .arg(name, QLatin1String(option->valueName));
                return std::nullopt;
            }
            value = arguments.at(++i);
        }
        // The option's own message is prefixed with its name, giving for example "--type expects a
        // whole number from 0 to 255, not "x"". Options apply left to right, so a later value for
        // the same field wins.
        if (!option->apply(o, value, &message)) {
            *error = QStringLiteral("--%1 %2").arg(name, message);
            return std::nullopt;
        }
    }
    // The record count cap is checked only after every option is read, so --oversize may follow
    // --record-count.
    const int cap = o.oversize ? SimulatedBoard::kMaxOversizeRecords : SimulatedBoard::kMaxRecords;
    if (o.recordCount > cap) {
        *error = QStringLiteral("--record-count allows at most %1 records%2")
                     .arg(cap)
                     .arg(o.oversize ? QString() : QStringLiteral(" without --oversize"));
        return std::nullopt;
    }
    return o;
}

QString SimOptions::helpText() {
    // A default-constructed SimOptions supplies the defaults that each help line shows.
    const SimOptions defaults;
    QStringList heads;
    const auto& table = optionTable();
    for (const OptionDef& s : table)
        heads << QStringLiteral("--%1%2").arg(
            QLatin1String(s.name),
            s.valueName ? QStringLiteral(" ") + QLatin1String(s.valueName) : QString());
    // Every head is padded to the widest one, such as "--start-time HH:MM:SS", so the help texts
    // start in one column.
    qsizetype width = 0;
    for (const QString& h : heads)
        width = std::max(width, h.size());
    QString text;
    for (size_t i = 0; i < table.size(); ++i) {
        const OptionDef& s = table[i];
        const QString deflt = s.show        ? s.show(defaults)
                              : s.valueName ? QStringLiteral("none")
                                            : QStringLiteral("off");
        text += QStringLiteral("  %1  %2 (default: %3)\n")
                    .arg(heads.at(qsizetype(i)).leftJustified(width), QLatin1String(s.help), deflt);
    }
    return text;
}
