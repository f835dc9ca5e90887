// Statistics and limits over the typed record view, against figures worked out by hand.
#include "analysis/LimitStore.h"
#include "analysis/Statistics.h"
#include "analysis/StatisticsFormat.h"
#include "analysis/StatisticsTable.h"
#include "records/RecordCells.h"
#include "records/RecordView.h"
#include "support/SessionFixture.h"

#include <QBrush>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// A record: day/month, time, value cell text.
struct Rec {
    QString date, time, value;
};

using Rows = QList<RecordSet::Row>;

// The rows of measurements, each a separator row and its records, numbered through.
Rows table(const QList<QList<Rec>>& measurements) {
    Rows rows;
    // Record numbers run on across measurements rather than restarting at each separator. In
    // smallAndDamagedMeasurements the one record of measurement 1 is record 1, so the damaged
    // cell, third in measurement 3, is record 4.
    int record = 0;
    for (qsizetype m = 0; m < measurements.size(); ++m) {
        // Each inner list gives its separator row even when it is empty, which is how a
        // measurement with no records is built.
        rows << RecordCells::separatorRow(int(m) + 1);
        // Each record row is number, date, time and value: date and time get blanks around them,
        // while the value cell is passed exactly as the test wrote it.
        for (const Rec& r : measurements[m])
            rows << RecordSet::Row{RecordCells::numberText(++record), "  " + r.date + "   ",
                                   " " + r.time + " ", r.value};
    }
    rows << RecordSet::Row{};
    return rows;
}

// The issue date supplies the year that the day/month cells lack; an empty one gives untimed
// records, as the undated cases in excursionDelay and tableForAPerson expect. The unit is always
// "BAR", so JSON and text output show it even for temperatures.
Statistics statsOf(const Rows& rows, const QString& issueDate, Statistics::Quantity q,
                   const Limits& limits = {}) {
    RecordSet t;
    t.replaceRowsFrom(1, rows);
    return Statistics::of(RecordView::build(t, {issueDate, false, u'.', "BAR"}), q, limits);
}

// Qt::ISODate appends Z to UTC times; removing it lets expectations be written as plain
// 2025-12-05T10:00:00.
QString iso(const QDateTime& t) {
    return t.toString(Qt::ISODate).remove(u'Z');
}

// The first flag marks a temperature and the second Fahrenheit, as meanKineticTemperature passes
// {true, fahrenheit}; pressure gets no mean kinetic temperature.
const Statistics::Quantity kPressure{false, false};
const Statistics::Quantity kCelsius{true, false};

} // namespace

// Each private slot is one Qt Test case; a slot ending in _data fills the rows that its namesake
// without the suffix fetches.
class TestStatistics : public QObject {
    Q_OBJECT
private slots:
    void summaryOfAMeasurement();
    void yearBoundary();
    void meanKineticTemperature_data();
    void meanKineticTemperature();
    void smallAndDamagedMeasurements();
    void excursions();
    void excursionDelay_data();
    void excursionDelay();
    void limitsAsTyped_data();
    void limitsAsTyped();
    void limitsKeptPerQuantityAndUnit();
    void limitsFileNotOurs_data();
    void limitsFileNotOurs();
    void limitsInMemory();
    void windowBesideAFifoAsLimitsFile();
    void sessionRefusesBadLimitsAndMarksTheGrid();
    void json();
    void numbersForAPerson_data();
    void numbersForAPerson();
    void durationsForAPerson_data();
    void durationsForAPerson();
    void datesForAPerson_data();
    void datesForAPerson();
    void tableForAPerson();
};

// One measurement of four pressure records, checking every figure of its summary and that the
// whole-set summary repeats the record count.
void TestStatistics::summaryOfAMeasurement() {
    // Intervals 300, 300, 600 s; mean 44.5 / 4 = 11.125; squares of the deviations
    // 1.265625 + 1.890625 + 2.640625 + 1.890625 = 7.6875, sd = sqrt(7.6875 / 3) = 1.60078.
    const Rows t = table({{{"05/12", "10:00:00", "   0010.0 "},
                           {"05/12", "10:05:00", "   0012.5 "},
                           {"05/12", "10:10:00", "   0009.5 "},
                           {"05/12", "10:20:00", "   0012.5 "}}});
    const Statistics st = statsOf(t, "09/12/2025", kPressure);
    QCOMPARE(st.measurements.size(), 1);
    const Statistics::Summary& s = st.measurements[0];
    QCOMPARE(s.measurement, 1);
    QCOMPARE(s.records, 4);
    QCOMPARE(iso(s.first), QString("2025-12-05T10:00:00"));
    QCOMPARE(iso(s.last), QString("2025-12-05T10:20:00"));
    // Span is last minus first: 10:00 to 10:20 is 1200 s.
    QCOMPARE(s.spanSeconds, std::optional<qint64>(1200));
    // The gaps are 300, 300 and 600 s and the interval expected is 300.
    QCOMPARE(s.intervalSeconds, std::optional<qint64>(300));
    QCOMPARE(s.min->value.plain(), QString("9.5"));
    // 9.5 is the third record, numbered through from 1.
    QCOMPARE(s.min->record, 3);
    QCOMPARE(iso(s.min->time), QString("2025-12-05T10:10:00"));
    // The first of two equal maxima.
    QCOMPARE(s.max->value.plain(), QString("12.5"));
    QCOMPARE(s.max->record, 2);
    QCOMPARE(*s.mean, 11.125);
    // Compared within 1e-12 because the square root has no exact decimal form.
    QVERIFY(qAbs(*s.sd - 1.6007810593582121) < 1e-12);
    // No mean kinetic temperature for a pressure quantity.
    QVERIFY(!s.mkt);
    // The summary over all measurements carries measurement number 0.
    QCOMPARE(st.all.measurement, 0);
    QCOMPARE(st.all.records, 4);
    // Every value cell read, so no first unreadable record is reported.
    QVERIFY(!st.firstUnreadable);
}

void TestStatistics::yearBoundary() {
    // Issued on 5 January: a record of 31 December belongs to the year before.
    const Rows t = table({{{"31/12", "23:50:00", "   0001.0 "},
                           {"01/01", "00:10:00", "   0002.0 "},
                           {"01/01", "00:30:00", "   0003.0 "}}});
    // The issue date 05/01/2026 puts 31/12 in 2025 and 01/01 in 2026.
    const Statistics st = statsOf(t, "05/01/2026", kPressure);
    const Statistics::Summary& s = st.measurements[0];
    QCOMPARE(iso(s.first), QString("2025-12-31T23:50:00"));
    QCOMPARE(iso(s.last), QString("2026-01-01T00:30:00"));
    // 23:50 on 31 December to 00:30 on 1 January is 40 minutes, 2400 s; both gaps are 1200 s.
    QCOMPARE(s.spanSeconds, std::optional<qint64>(2400));
    QCOMPARE(s.intervalSeconds, std::optional<qint64>(1200));
}

void TestStatistics::meanKineticTemperature_data() {
    // Expected: 10000 / -ln(mean(exp(-10000 / T))) in kelvin, worked out apart.
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<bool>("fahrenheit");
    QTest::addColumn<QString>("mkt"); // six significant digits; empty: none
    // The rows give MKT in the cell's unit: 68, 77 and 86 °F are 20, 25 and 30 °C, and 78.5448 °F
    // is 25.8582 × 9/5 + 32.
    QTest::newRow("20, 25, 30 °C")
        << QStringList{"   0020.0 ", "   0025.0 ", "   0030.0 "} << false << "25.8582";
    QTest::newRow("the same in °F")
        << QStringList{"   0068.0 ", "   0077.0 ", "   0086.0 "} << true << "78.5448";
    // The result sits above the plain mean of -7.5, since exp(-10000/T) weighs warmer values more.
    QTest::newRow("below zero") << QStringList{"  -0010.0 ", "  -0005.0 "} << false << "-7.08896";
    // With one value the mean of exp(-10000/T) is that single term, so the formula returns T
    // itself.
    QTest::newRow("one value is the value") << QStringList{"   0021.5 "} << false << "21.5";
    // -3276.8 °C is below absolute zero (-273.15 °C), so no kelvin value exists and no MKT is
    // expected.
    QTest::newRow("the unit's lowest value is below absolute zero")
        << QStringList{"   0020.0 ", "  -3276.8 "} << false << "";
}

void TestStatistics::meanKineticTemperature() {
    QFETCH(QStringList, cells);
    QFETCH(bool, fahrenheit);
    QFETCH(QString, mkt);
    QList<Rec> records;
    for (const QString& c : cells)
        records << Rec{"05/12", QString("10:%1:00").arg(records.size(), 2, 10, QChar('0')), c};
    const Statistics st = statsOf(table({records}), "09/12/2025", {true, fahrenheit});
    const Statistics::Summary& s = st.measurements[0];
    // Six significant digits through 'g' formatting; an absent MKT compares as the empty string.
    QCOMPARE(s.mkt ? QString::number(*s.mkt, 'g', 6) : QString(), mkt);
    // The set holds only this measurement, so the whole-set MKT exists exactly when the
    // measurement's does.
    QCOMPARE(st.all.mkt.has_value(), s.mkt.has_value());
}

void TestStatistics::smallAndDamagedMeasurements() {
    const Rows t = table({{{"05/12", "10:00:00", "   0007.0 "}}, // one record
                          {},                                    // none
                          {{"05/12", "11:00:00", "   0004.0 "},  // equal values
                           {"05/12", "11:01:00", "   0004.0 "},
                           {"05/12", "11:02:00", "   xx.x   "}, // damaged
                           {"05/12", "11:03:00", "   0004.0 "}}});
    const Statistics st = statsOf(t, "09/12/2025", kCelsius);
    // The empty measurement still gets its own summary, so three come back.
    QCOMPARE(st.measurements.size(), 3);

    const Statistics::Summary& one = st.measurements[0];
    QCOMPARE(one.records, 1);
    // A single record spans 0 s and has no pair of records from which an interval could come.
    QCOMPARE(one.spanSeconds, std::optional<qint64>(0));
    QVERIFY(!one.intervalSeconds);
    QCOMPARE(*one.mean, 7.0);
    // No standard deviation from one value, since the sample formula divides by n - 1 = 0.
    QVERIFY(!one.sd);

    const Statistics::Summary& none = st.measurements[1];
    QCOMPARE(none.measurement, 2);
    QCOMPARE(none.records, 0);
    // A measurement without records has no first time, minimum, mean, deviation or MKT.
    QVERIFY(!none.first.isValid() && !none.min && !none.mean && !none.sd && !none.mkt);

    const Statistics::Summary& flat = st.measurements[2];
    // The damaged cell is left out of the count: 3 of the 4 rows.
    QCOMPARE(flat.records, 3);
    QCOMPARE(*flat.sd, 0.0);
    // Equal values give back that value, compared within 1e-9 for the rounding of exp and log.
    QVERIFY(qAbs(*flat.mkt - 4.0) < 1e-9);
    QCOMPARE(flat.intervalSeconds, std::optional<qint64>(60));
    QVERIFY(st.firstUnreadable);
    // Record 4 under the numbering that runs on through all measurements.
    QCOMPARE(st.firstUnreadable->record, std::optional<int>(4));
    // unreadable needs the grid to quote the cell's own text; "   xx.x   " comes out trimmed as
    // "xx.x", after the record number.
    RecordSet grid;
    grid.replaceRowsFrom(1, t);
    QCOMPARE(StatisticsFormat::unreadable(st, grid, "%1 \"%2\""), QString("4 \"xx.x\""));

    QCOMPARE(st.all.records, 4);
    // The set's readable values are 7, 4, 4, 4: 19 / 4 = 4.75.
    QCOMPARE(*st.all.mean, 4.75);
}

void TestStatistics::excursions() {
    // Measurement 1 every 60 s: 5 15 16 5 17 5; measurement 2 every 120 s: 12 12 3.
    const Rows t = table({{{"05/12", "10:00:00", "   0005.0 "},
                           {"05/12", "10:01:00", "   0015.0 "},
                           {"05/12", "10:02:00", "   0016.0 "},
                           {"05/12", "10:03:00", "   0005.0 "},
                           {"05/12", "10:04:00", "   0017.0 "},
                           {"05/12", "10:05:00", "   0005.0 "}},
                          {{"04/12", "08:00:00", "   0012.0 "},
                           {"04/12", "08:02:00", "   0012.0 "},
                           {"04/12", "08:04:00", "   0003.0 "}}});
    // A value on a limit is inside.
    const Statistics st = statsOf(t, "09/12/2025", kPressure, {5.0, 10.0});
    const Statistics::Summary& m1 = st.measurements[0];
    // The three values of 5 sit on the lower limit, so nothing is below.
    QCOMPARE(m1.below->records, 0);
    QCOMPARE(m1.below->excursions, 0);
    QCOMPARE(m1.below->seconds, std::optional<qint64>(0));
    QVERIFY(!m1.below->firstTime.isValid());
    // Above 10 are 15 and 16 from 10:01 and 17 at 10:04: three records in two runs, each record
    // outside counting 60 s here, 3 × 60 = 180 s.
    QCOMPARE(m1.above->records, 3);
    QCOMPARE(m1.above->excursions, 2);
    QCOMPARE(m1.above->seconds, std::optional<qint64>(180));
    // The start of the first run above.
    QCOMPARE(iso(m1.above->firstTime), QString("2025-12-05T10:01:00"));

    const Statistics::Summary& m2 = st.measurements[1];
    QCOMPARE(m2.above->records, 2);
    QCOMPARE(m2.above->excursions, 1);
    // 12 and 12 at 08:00 and 08:02 form one run, two records of 120 s each: 240 s.
    QCOMPARE(m2.above->seconds, std::optional<qint64>(240));
    QCOMPARE(m2.below->records, 1);
    QCOMPARE(iso(m2.below->firstTime), QString("2025-12-04T08:04:00"));

    // Whole-set figures add up the measurements: 3 + 2 records, 2 + 1 excursions, 180 + 240 s.
    QCOMPARE(st.all.above->records, 5);
    QCOMPARE(st.all.above->excursions, 3);
    QCOMPARE(st.all.above->seconds, std::optional<qint64>(420));
    // The first time over the set is the earliest one, 04/12 08:00 from measurement 2, not the
    // first in table order.
    QCOMPARE(iso(st.all.above->firstTime), QString("2025-12-04T08:00:00"));
    QCOMPARE(st.all.below->records, 1);

    // Only the limit that is set gives a side.
    const Statistics upperOnly = statsOf(t, "09/12/2025", kPressure, {std::nullopt, 10.0});
    // No lower limit gives no below side at all, rather than an empty one.
    QVERIFY(!upperOnly.all.below && upperOnly.all.above);
}

void TestStatistics::excursionDelay_data() {
    // Values a minute apart against an upper limit of 10 (a lower one of 2 where told).
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<bool>("lowerSide");
    QTest::addColumn<int>("delay"); // minutes
    QTest::addColumn<bool>("timed");
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("excursions");
    QTest::addColumn<qint64>("seconds"); // -1: unknown
    QTest::addColumn<int>("ignored");
    QTest::addColumn<qint64>("ignoredSeconds");
    QTest::addColumn<QString>("firstTime"); // empty: none
    // Here 15 and 16 from 10:01 make a two-minute run, and 17 at 10:04 a one-minute run; the delay
    // rows play on these two lengths.
    const QList<double> twoAndOne = {5, 15, 16, 5, 17, 5};
    QTest::newRow("0 changes nothing")
        << twoAndOne << false << 0 << true << 3 << 2 << qint64(180) << 0 << qint64(0) << "10:01";
    QTest::newRow("the one-minute excursion ignored")
        << twoAndOne << false << 2 << true << 3 << 1 << qint64(120) << 1 << qint64(60) << "10:01";
    QTest::newRow("both shorter than the delay")
        << twoAndOne << false << 3 << true << 3 << 0 << qint64(0) << 2 << qint64(180) << "";
    QTest::newRow("the first ignored, the long one kept")
        << QList<double>{15, 5, 12, 13, 14, 11, 5} << false << 3 << true << 5 << 1 << qint64(240)
        << 1 << qint64(60) << "10:02";
    QTest::newRow("exactly on the limit splits the run")
        << QList<double>{5, 15, 10, 15, 5} << false << 2 << true << 2 << 0 << qint64(0) << 2
        << qint64(120) << "";
    QTest::newRow("just above the limit keeps the run")
        << QList<double>{5, 15, 10.1, 15, 5} << false << 2 << true << 3 << 1 << qint64(180) << 0
        << qint64(0) << "10:01";
    QTest::newRow("a run still outside at the end is measured alike")
        << QList<double>{5, 5, 15} << false << 2 << true << 1 << 0 << qint64(0) << 1 << qint64(60)
        << "";
    // Against the lower limit 2: 1, 1, 1 from 10:01 last 180 s and count; the 0 at 10:05 lasts 60
    // s and is ignored.
    QTest::newRow("below the lower limit") << QList<double>{5, 1, 1, 1, 5, 0} << true << 3 << true
                                           << 4 << 1 << qint64(180) << 1 << qint64(60) << "10:01";
    // Without times no run has a length, so none can be held against the delay and all of them
    // count.
    QTest::newRow("no times: nothing to measure, every excursion counts")
        << twoAndOne << false << 2 << false << 3 << 2 << qint64(-1) << 0 << qint64(0) << "";
}

void TestStatistics::excursionDelay() {
    QFETCH(QList<double>, values);
    QFETCH(bool, lowerSide);
    QFETCH(int, delay);
    QFETCH(bool, timed);
    // Two measurements with the same values: the whole set holds each figure twice.
    QList<QList<Rec>> measurements(2);
    // Measurement 1 is dated 04/12 and measurement 2 05/12. Each value is written six wide with
    // one decimal and zero fill, e.g. 15 as 0015.0 and 10.1 as 0010.1.
    for (int m = 0; m < 2; ++m)
        for (qsizetype i = 0; i < values.size(); ++i)
            measurements[m] << Rec{QString("0%1/12").arg(m + 4),
                                   QString("10:%1:00").arg(i, 2, 10, QChar('0')),
                                   QString("   %1 ").arg(values[i], 6, 'f', 1, QChar('0'))};
    Limits limits{2.0, 10.0};
    limits.delayMinutes = delay;
    // An empty issue date leaves the records without times.
    const Statistics st =
        statsOf(table(measurements), timed ? "09/12/2025" : "", kPressure, limits);
    // The statistics carry the limits they were computed with, delay included.
    QCOMPARE(st.limits, limits);

    QFETCH(int, records);
    QFETCH(int, excursions);
    QFETCH(qint64, seconds);
    QFETCH(int, ignored);
    QFETCH(qint64, ignoredSeconds);
    QFETCH(QString, firstTime);
    // Both limits are set here, so both sides exist and can be dereferenced.
    const auto side = [&](const Statistics::Summary& s) { return lowerSide ? *s.below : *s.above; };
    const Statistics::Outside m = side(st.measurements[1]);
    QCOMPARE(m.records, records);
    QCOMPARE(m.excursions, excursions);
    // An unknown length reads as -1, matching the data column.
    QCOMPARE(m.seconds.value_or(-1), seconds);
    QCOMPARE(m.ignored, ignored);
    QCOMPARE(m.ignoredSeconds, ignoredSeconds);
    QCOMPARE(m.firstTime.isValid() ? m.firstTime.toString("HH:mm") : QString(), firstTime);
    if (m.firstTime.isValid())
        QCOMPARE(m.firstTime.date(), QDate(2025, 12, 5));

    const Statistics::Outside all = side(st.all);
    QCOMPARE(all.records, 2 * records);
    QCOMPARE(all.excursions, 2 * excursions);
    // Doubled only when known; unknown stays unknown for the set as well.
    QCOMPARE(all.seconds.value_or(-1), seconds < 0 ? -1 : 2 * seconds);
    QCOMPARE(all.ignored, 2 * ignored);
    QCOMPARE(all.ignoredSeconds, 2 * ignoredSeconds);
    // The earlier measurement's first excursion, if any counts.
    if (all.firstTime.isValid())
        QCOMPARE(all.firstTime.date(), QDate(2025, 12, 4));
    // The set has a first time exactly when each measurement does, since both hold the same
    // values.
    QCOMPARE(all.firstTime.isValid(), m.firstTime.isValid());
}

void TestStatistics::limitsAsTyped_data() {
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<int>("problem");
    QTest::addColumn<double>("lowerValue"); // NaN: none
    QTest::addColumn<QString>("delay");
    QTest::addColumn<int>("minutes");
    using P = Limits::Problem;
    // NaN in lowerValue stands for no lower limit expected.
    const double none = qQNaN();
    // Blanks alone count as no limit.
    QTest::newRow("none") << ""
                          << "  " << int(P::None) << none << "" << 0;
    // Blanks around the delay are allowed.
    QTest::newRow("delay in minutes") << "1"
                                      << "" << int(P::None) << 1.0 << " 15 " << 15;
    // 525600 minutes is 365 × 24 × 60, the largest delay accepted; 525601 is refused.
    QTest::newRow("delay of a year") << ""
                                     << "" << int(P::None) << none << "525600" << 525600;
    QTest::newRow("delay beyond a year") << ""
                                         << "" << int(P::DelayNotMinutes) << none << "525601" << 0;
    // The delay takes whole minutes, so "1,5" is refused even though limits take a decimal comma.
    QTest::newRow("delay with decimals") << "1"
                                         << "" << int(P::DelayNotMinutes) << none << "1,5" << 0;
    QTest::newRow("negative delay") << "1"
                                    << "" << int(P::DelayNotMinutes) << none << "-5" << 0;
    QTest::newRow("delay not a number") << "1"
                                        << "2" << int(P::DelayNotMinutes) << none << "5 min" << 0;
    // With '.' passed as the separator, "-1,5" still reads as -1.5.
    QTest::newRow("decimal comma") << "-1,5"
                                   << "2.25" << int(P::None) << -1.5 << "" << 0;
    // Equal limits are accepted; only a lower one above the upper is refused.
    QTest::newRow("equal limits") << "3"
                                  << "3" << int(P::None) << 3.0 << "" << 0;
    QTest::newRow("lower not a number") << "abc"
                                        << "2" << int(P::LowerNotANumber) << none << "" << 0;
    QTest::newRow("upper not a number") << "1"
                                        << "1x3" << int(P::UpperNotANumber) << none << "" << 0;
    QTest::newRow("exponent") << "1e308"
                              << "" << int(P::None) << 1e308 << "" << 0;
    QTest::newRow("exponent with a decimal comma") << "-2,5E-3"
                                                   << "" << int(P::None) << -0.0025 << "" << 0;
    // 1e309 exceeds a double, and is refused like text that is no number, as is "inf".
    QTest::newRow("beyond a double") << "1e309"
                                     << "" << int(P::LowerNotANumber) << none << "" << 0;
    QTest::newRow("infinity") << "inf"
                              << "" << int(P::LowerNotANumber) << none << "" << 0;
    QTest::newRow("lower above upper") << "5"
                                       << "4.9" << int(P::LowerAboveUpper) << none << "" << 0;
}

void TestStatistics::limitsAsTyped() {
    QFETCH(QString, lower);
    QFETCH(QString, upper);
    QFETCH(int, problem);
    QFETCH(double, lowerValue);
    QFETCH(QString, delay);
    QFETCH(int, minutes);
    // Arguments are lower text, upper text, decimal separator and delay text.
    const Limits::Parsed p = Limits::parse(lower, upper, u'.', delay);
    QCOMPARE(int(p.problem), problem);
    QCOMPARE(p.limits.delayMinutes, minutes);
    QCOMPARE(p.limits.lower.has_value(), !qIsNaN(lowerValue));
    if (p.limits.lower)
        QCOMPARE(*p.limits.lower, lowerValue);
    // Any problem leaves no limit at all: in "delay with decimals" the valid lower "1" is dropped
    // along with the bad delay.
    if (p.problem != Limits::Problem::None)
        QVERIFY(!p.limits.any());
}

void TestStatistics::limitsKeptPerQuantityAndUnit() {
    QTemporaryDir dir;
    const QString path = dir.filePath("limits.ini");
    {
        LimitStore store(path);
        QVERIFY(store.put(1, 3, {1.5, 7.25, 15}));      // pressure, PSI
        QVERIFY(store.put(2, 1, {std::nullopt, -2.5})); // temperature, °C
    }
    // A second store on the same path must read the values back from the file.
    const LimitStore again(path);
    QCOMPARE(again.get(1, 3), (Limits{1.5, 7.25, 15}));
    QCOMPARE(again.get(3, 7), (Limits{std::nullopt, -2.5})); // types 2 and 3 alike, any °C
    QCOMPARE(again.get(2, 0), Limits{});                     // °F has none
    QCOMPARE(again.get(1, 0), Limits{});                     // another pressure unit

    // A file where the folder should be.
    QFile blocker(dir.filePath("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The path runs through a plain file, so no folder can be made there and put reports failure.
    LimitStore unwritable(dir.filePath("blocker/limits.ini"));
    QVERIFY(!unwritable.put(4, 0, {1.0, 2.0}));
}

void TestStatistics::limitsFileNotOurs_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("sparse file of 1 GB") << "huge";
    QTest::newRow("folder") << "folder";
    QTest::newRow("a file just above the bound") << "above";
}

void TestStatistics::limitsFileNotOurs() {
    // QSettings would read any of these whole (and wait for ever on the FIFO): they hold no
    // limits, and are left as they are.
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath("limits.ini");
    qint64 size = 0;
    if (kind == "fifo") {
        // mkfifo returns 0 on success.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == "folder") {
        QVERIFY(QDir(dir.path()).mkdir("limits.ini"));
    } else {
        // 1 << 30 bytes for the sparse case, or one byte past the store's bound.
        size = kind == "huge" ? qint64(1) << 30 : LimitStore::kMaxBytes + 1;
        // A group the store would take, were the file read.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The group is well formed, so only the file's size can explain the store not taking it.
        f.write("[humidity]\nlower=1\nupper=2\n");
        // resize extends the file to the size wanted after the written group.
        QVERIFY(f.resize(size));
    }
    LimitStore store(path);
    // The file is not read, so the group it holds gives nothing.
    QCOMPARE(store.get(4, 0), Limits{});
    // put reports failure rather than write over something that is not a small regular file.
    QVERIFY(!store.put(4, 0, {10.0, 20.0}));
    const QFileInfo after(path);
    // The large files remain files of their first size, the folder remains a folder, and the FIFO
    // is neither.
    QCOMPARE(after.isFile(), kind == "huge" || kind == "above");
    QCOMPARE(after.isDir(), kind == "folder");
    if (after.isFile())
        QCOMPARE(after.size(), size);
}

void TestStatistics::limitsInMemory() {
    // Kept for the session only: nothing is read or written, wherever the current folder is.
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    // The current folder moves to the temporary one so that a file named kName lies where a
    // relative path would find it.
    QVERIFY(QDir::setCurrent(dir.path()));
    {
        QFile f(LimitStore::kName);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[humidity]\nlower=1\nupper=2\n");
    }
    LimitStore store = LimitStore::inMemory();
    // The in-memory store ignores that file.
    QCOMPARE(store.get(4, 0), Limits{});
    // put succeeds in memory without a file.
    QVERIFY(store.put(4, 0, {10.0, 20.0}));
    QCOMPARE(store.get(4, 0), (Limits{10.0, 20.0}));
    // No new file appears, and the one present keeps its bytes.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{LimitStore::kName});
    QFile f(LimitStore::kName);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("[humidity]\nlower=1\nupper=2\n"));
    // Puts back the current folder for the tests that follow.
    QVERIFY(QDir::setCurrent(previous));
}

void TestStatistics::windowBesideAFifoAsLimitsFile() {
    // The window reads the limits as it is first shown: a FIFO in their place would keep it
    // from starting. It starts without limits, and setting some says they were not kept.
    SessionFixture f('i');
    const QString path = f.dir.filePath(LimitStore::kName);
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // FormShow reads the limits; it must return even with a FIFO at their path.
    f.s().FormShow();
    QCOMPARE(f.s().limits(), Limits{});
    // The limits are still taken for the session, and true comes back; the message names the path
    // that could not be written.
    QVERIFY(f.s().setLimits("1", "2"));
    QCOMPARE(f.prompt.messages,
             QStringList{"The limits could not be written to \"" + path + "\".\n"});
    QCOMPARE(f.s().limits(), (Limits{1.0, 2.0}));
    // The FIFO is left in place, not replaced by a regular file.
    QVERIFY(!QFileInfo(path).isFile());
}

void TestStatistics::sessionRefusesBadLimitsAndMarksTheGrid() {
    SessionFixture f('i');
    f.s().FormShow();
    RecordSet& grid = f.s().records();
    const Rows t = table({{{"05/12", "10:00:00", "   0005.0 "},
                           {"05/12", "10:01:00", "   0015.0 "},
                           {"05/12", "10:02:00", "   0010.0 "}}});
    grid.replaceRowsFrom(1, t);

    // Takes a 1-based grid row, so colourOf(2) reads model row 1, the first record's value in
    // column 3.
    auto colourOf = [&](int row) {
        return grid.data(grid.index(row - 1, 3), Qt::ForegroundRole).value<QBrush>().color();
    };
    QVERIFY(f.s().setLimits("6", "10"));
    QCOMPARE(f.s().limits(), (Limits{6.0, 10.0}));
    // A value below the lower limit shows blue, one above the upper limit red.
    QCOMPARE(colourOf(2), QColor(0, 0, 255));                            // 5 below
    QCOMPARE(colourOf(3), QColor(255, 0, 0));                            // 15 above
    // Model row 3 holds the third record, 10, on the upper limit: no colour.
    QVERIFY(!grid.data(grid.index(3, 3), Qt::ForegroundRole).isValid()); // 10 on the limit
    // Only the value cell is coloured, not the number cell of the same row.
    QVERIFY(!grid.data(grid.index(1, 0), Qt::ForegroundRole).isValid()); // only the value cell

    // Each refused call returns false and adds one message, in the order the messages are compared
    // below.
    QVERIFY(!f.s().setLimits("x", "10"));
    QVERIFY(!f.s().setLimits("11", "10"));
    QVERIFY(!f.s().setLimits("6", "10", "2.5"));
    QCOMPARE(f.prompt.messages,
             (QStringList{"The lower limit \"x\" is not a number.",
                          "The lower limit is above the upper limit.",
                          "\"Ignore excursions shorter than\" takes whole minutes, 0 to 525600, "
                          "not \"2.5\"."}));
    // The refusals leave the 6 .. 10 limits in force.
    QCOMPARE(f.s().limits(), (Limits{6.0, 10.0}));
    // The bare name is looked up in the current folder, where the accepted limits were written.
    QVERIFY(QFile::exists(LimitStore::kName));

    // The delay is kept with the limits; the grid marks every value outside all the same.
    QVERIFY(f.s().setLimits("6", "10", "30"));
    QCOMPARE(f.s().limits(), (Limits{6.0, 10.0, 30}));
    // A fresh store on that file reads back both limits and the delay.
    QCOMPARE(LimitStore(LimitStore::kName).get(0, 0), (Limits{6.0, 10.0, 30}));
    QCOMPARE(f.s().statistics().limits.delayMinutes, 30);
    // Record 2, 15, is a one-minute run, far shorter than the 30-minute delay, yet it stays red.
    QCOMPARE(colourOf(3), QColor(255, 0, 0));

    QVERIFY(f.s().setLimits("", ""));
    // Empty texts clear both limits, and the first record, 5, loses its colour.
    QVERIFY(!grid.data(grid.index(1, 3), Qt::ForegroundRole).isValid());
}

void TestStatistics::json() {
    const Rows t = table({{{"05/12", "10:00:00", "   0012.5 "},
                           {"05/12", "10:01:00", "  -0001.2 "},
                           {"05/12", "10:02:00", "   0003.0 "}},
                          {}});
    // Only a lower limit of 0, so the measurements get a below side and no above side.
    const Statistics st = statsOf(t, "09/12/2025", kCelsius, {0.0, std::nullopt});
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(StatisticsFormat::json(st), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonObject root = doc.object();
    // QJsonObject keys come back sorted, so this compare also says no other key, such as
    // delay_min, is present.
    QCOMPARE(root.keys(), (QStringList{"all", "measurements", "unit"}));
    // The unit is the "BAR" set by statsOf, even for a temperature.
    QCOMPARE(root["unit"].toString(), QString("BAR"));
    const QJsonArray ms = root["measurements"].toArray();
    QCOMPARE(ms.size(), 2);
    const QJsonObject m1 = ms[0].toObject();
    QCOMPARE(m1["measurement"].toInt(), 1);
    QCOMPARE(m1["records"].toInt(), 3);
    QCOMPARE(m1["first"].toString(), QString("2025-12-05T10:00:00"));
    // 10:00 to 10:02 is 120 s, with gaps of 60 s.
    QCOMPARE(m1["span_s"].toInt(), 120);
    QCOMPARE(m1["interval_s"].toInt(), 60);
    QCOMPARE(m1["min"].toDouble(), -1.2);
    // -1.2 is the second record.
    QCOMPARE(m1["min_record"].toInt(), 2);
    QCOMPARE(m1["max"].toDouble(), 12.5);
    // (12.5 - 1.2 + 3) / 3 = 4.7666..., to six digits.
    QCOMPARE(m1["mean"].toDouble(), 4.76667);
    QVERIFY(m1["mkt"].isDouble());
    QCOMPARE(m1["below"].toObject()["records"].toInt(), 1);
    // Only -1.2 at 10:01 is below 0: one record lasting 60 s.
    QCOMPARE(m1["below"].toObject()["duration_s"].toInt(), 60);
    QCOMPARE(m1["below"].toObject()["first_time"].toString(), QString("2025-12-05T10:01:00"));
    // No upper limit, so no above key at all.
    QVERIFY(!m1.contains("above"));
    const QJsonObject m2 = ms[1].toObject();
    QCOMPARE(m2["records"].toInt(), 0);
    for (const char* key : {"first", "span_s", "min", "min_time", "mean", "sd", "mkt"})
        QVERIFY2(m2[key].isNull(), key);
    // The whole set is measurement 0 in JSON, and "all" in the text form.
    QCOMPARE(root["all"].toObject()["measurement"].toInt(), 0);

    // The values keep the cell's decimals in the text itself.
    QVERIFY(StatisticsFormat::json(st).contains("\"max\": 12.5,"));
    const QString text = StatisticsFormat::text(st);
    // The text form is one "key: value" per line, with a blank line after the unit and between
    // measurements.
    QVERIFY(text.startsWith("unit: BAR\n\nmeasurement: 1\nrecords: 3\n"));
    // A missing time is written as "-".
    QVERIFY(text.contains("\nmeasurement: 2\nrecords: 0\nfirst: -\n"));
    QVERIFY(text.contains("\nmeasurement: all\n"));
    // Without a delay the delay's keys are not there at all.
    QVERIFY(!root.contains("delay_min"));
    QVERIFY(!m1["below"].toObject().contains("ignored_excursions"));
    QVERIFY(!text.contains("ignored"));

    // With one, the one-minute excursion below 0 is ignored: its record stays a record
    // outside, and the keys that were there keep their meaning.
    const Statistics delayed = statsOf(t, "09/12/2025", kCelsius, {0.0, std::nullopt, 2});
    const QJsonObject withDelay = QJsonDocument::fromJson(StatisticsFormat::json(delayed)).object();
    QCOMPARE(withDelay["delay_min"].toInt(), 2);
    // QJsonValue::operator[] walks the nested objects and the array directly.
    const QJsonObject below = withDelay["measurements"][0]["below"].toObject();
    QCOMPARE(below["records"].toInt(), 1);
    QCOMPARE(below["excursions"].toInt(), 0);
    QCOMPARE(below["duration_s"].toInt(), 0);
    // The only run is ignored, so no counted excursion has a first time.
    QVERIFY(below["first_time"].isNull());
    QCOMPARE(below["ignored_excursions"].toInt(), 1);
    QCOMPARE(below["ignored_duration_s"].toInt(), 60);
    QCOMPARE(withDelay["all"]["below"]["ignored_excursions"].toInt(), 1);
    const QString delayedText = StatisticsFormat::text(delayed);
    // The delay line follows the unit line, before the blank line.
    QVERIFY(delayedText.startsWith("unit: BAR\ndelay_min: 2\n\nmeasurement: 1\n"));
    QVERIFY(delayedText.contains("\nbelow_first_time: -\nbelow_ignored_excursions: 1\n"
                                 "below_ignored_duration_s: 60\n"));
}

void TestStatistics::numbersForAPerson_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("text");
    // Rounded to the given decimals: 4.02 to one decimal is 4,0.
    QTest::newRow("regional comma, the file's one decimal") << 4.02 << 1 << QChar(',') << "4,0";
    QTest::newRow("three decimals") << 3.14159 << 3 << QChar(',') << "3,142";
    QTest::newRow("a point where the region has one") << -1.25 << 2 << QChar('.') << "-1.25";
    QTest::newRow("whole numbers") << 7.4 << 0 << QChar(',') << "7";
    // A value that rounds to zero loses its sign: -0.04 gives 0,0, not -0,0.
    QTest::newRow("a negative value that rounds to zero") << -0.04 << 1 << QChar(',') << "0,0";
    QTest::newRow("a negative whole that rounds to zero") << -0.3 << 0 << QChar(',') << "0";
    // -0.06 rounds to -0.1 and so keeps its sign.
    QTest::newRow("negative") << -0.06 << 1 << QChar(',') << "-0,1";
}

void TestStatistics::numbersForAPerson() {
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QChar, separator);
    QFETCH(QString, text);
    QCOMPARE(StatisticsTable::number(value, decimals, separator), text);
}

void TestStatistics::durationsForAPerson_data() {
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << qint64(0) << "0:00:00";
    QTest::newRow("seconds") << qint64(59) << "0:00:59";
    // 3960 s = 3600 + 6 × 60.
    QTest::newRow("an hour and six minutes") << qint64(3960) << "1:06:00";
    // 93784 s = 26 × 3600 + 3 × 60 + 4; days are not split out.
    QTest::newRow("more than a day stays in hours") << qint64(93784) << "26:03:04";
}

void TestStatistics::durationsForAPerson() {
    QFETCH(qint64, seconds);
    QFETCH(QString, text);
    QCOMPARE(StatisticsTable::duration(seconds), text);
}

void TestStatistics::datesForAPerson_data() {
    QTest::addColumn<char>("language");
    QTest::addColumn<QString>("separators"); // date, time
    QTest::addColumn<QString>("text");
    // Day first for 'p' and 'e'; the asterisk follows the date.
    QTest::newRow("Portuguese") << 'p' << "/:"
                                << "05/12/2025* 10:01:02";
    QTest::newRow("Spanish") << 'e' << "/:"
                             << "05/12/2025* 10:01:02";
    QTest::newRow("English: month first, as the grid") << 'i' << "/:"
                                                       << "12/05/2025* 10:01:02";
    // The style's date and time separators replace / and :.
    QTest::newRow("regional separators") << 'p' << "-."
                                         << "05-12-2025* 10.01.02";
}

void TestStatistics::datesForAPerson() {
    QFETCH(char, language);
    QFETCH(QString, separators);
    QFETCH(QString, text);
    // The style holds the language, the date, time and decimal separators, and the issue date,
    // empty here.
    const StatisticsTable::Style style{language, {separators[0], separators[1], u','}, {}};
    QCOMPARE(
        StatisticsTable::dateTime(QDateTime(QDate(2025, 12, 5), QTime(10, 1, 2), Qt::UTC), style),
        text);
    // An invalid date-time gives empty text.
    QCOMPARE(StatisticsTable::dateTime(QDateTime(), style), QString());
}

void TestStatistics::tableForAPerson() {
    // Two decimals in the cells; every minute 12.50, 3.00, 3.00, 20.25 against 5 .. 20 with a
    // delay of 2 minutes: the two-minute run below counts, the one-minute one above does not.
    const Rows t = table({{{"05/12", "10:00:00", "   012.50 "},
                           {"05/12", "10:01:00", "   003.00 "},
                           {"05/12", "10:02:00", "   003.00 "},
                           {"05/12", "10:03:00", "   020.25 "}}});
    const StatisticsTable::Style style{'p', {u'/', u':', u','}, "09/12/2025"};
    const StatisticsTable::Table temperature =
        StatisticsTable::of(statsOf(t, "09/12/2025", kCelsius, {5.0, 20.0, 2}), style);
    // One column per measurement, then one for the whole set.
    QCOMPARE(temperature.header, (QStringList{"Medição 1", "Todas"}));
    QStringList labels;
    for (const StatisticsTable::Row& r : temperature.rows)
        labels << r.label;
    // The rows run below side, above side, general figures, and MKT last for a temperature.
    QCOMPARE(labels, (QStringList{"Abaixo: registros",
                                  "Abaixo: excursões",
                                  "Abaixo: tempo fora",
                                  "Abaixo: início da primeira",
                                  "Abaixo: excursões ignoradas",
                                  "Abaixo: tempo ignorado",
                                  "Acima: registros",
                                  "Acima: excursões",
                                  "Acima: tempo fora",
                                  "Acima: início da primeira",
                                  "Acima: excursões ignoradas",
                                  "Acima: tempo ignorado",
                                  "Registros",
                                  "Início",
                                  "Fim",
                                  "Duração",
                                  "Intervalo",
                                  "Mínimo",
                                  "Registro do mínimo (primeiro)",
                                  "Data-hora do mínimo (primeiro)",
                                  "Máximo",
                                  "Registro do máximo (primeiro)",
                                  "Data-hora do máximo (primeiro)",
                                  "Média",
                                  "Desvio padrão",
                                  "Temperatura cinética média"}));
    const auto row = [&](const StatisticsTable::Table& table, const QString& label) {
        for (const StatisticsTable::Row& r : table.rows)
            if (r.label == label)
                return r.values;
        return QStringList{"no such row"};
    };
    // 3.00 at 10:01 and 10:02 is a two-minute run, 0:02:00, which the delay keeps.
    QCOMPARE(row(temperature, "Abaixo: tempo fora"), (QStringList{"0:02:00", "0:02:00"}));
    QCOMPARE(row(temperature, "Abaixo: início da primeira"),
             (QStringList{"05/12/2025* 10:01:00", "05/12/2025* 10:01:00"}));
    QCOMPARE(row(temperature, "Acima: excursões"), (QStringList{"0", "0"}));
    // 20.25 at 10:03 is a one-minute run above 20, ignored under the 2-minute delay.
    QCOMPARE(row(temperature, "Acima: excursões ignoradas"), (QStringList{"1", "1"}));
    QCOMPARE(row(temperature, "Acima: início da primeira"), (QStringList{"", ""}));
    // 10:00 to 10:03 is 180 s.
    QCOMPARE(row(temperature, "Duração"), (QStringList{"0:03:00", "0:03:00"}));
    // The first of the equal minima, with the cells' two decimals.
    QCOMPARE(row(temperature, "Mínimo"), (QStringList{"3,00", "3,00"}));
    // Record 2 is the first of the two 3.00 values.
    QCOMPARE(row(temperature, "Registro do mínimo (primeiro)"), (QStringList{"2", "2"}));
    QCOMPARE(row(temperature, "Máximo"), (QStringList{"20,25", "20,25"}));
    // (12.5 + 3 + 3 + 20.25) / 4 = 9.6875.
    QCOMPARE(row(temperature, "Média"), (QStringList{"9,69", "9,69"}));
    // The first note explains the asterisk and names the issue date.
    QCOMPARE(temperature.notes.size(), 2);
    QVERIFY(temperature.notes[0].startsWith("* O registrador não guarda o ano: é o da data do "
                                            "relatório (09/12/2025)"));
    QVERIFY(temperature.notes[1].contains("a janela Gráfico indica o último"));

    // Pressure without limits: no limit rows, no mean kinetic temperature.
    const StatisticsTable::Table pressure =
        StatisticsTable::of(statsOf(t, "09/12/2025", kPressure), {'i', {}, "09/12/2025"});
    // Pressure with the English style: no limit rows at the top and, with no MKT, the deviation
    // last.
    QCOMPARE(pressure.rows.first().label, QString("Records"));
    QCOMPARE(pressure.rows.last().label, QString("Standard deviation"));
    // Month first in English.
    QCOMPARE(row(pressure, "First"), (QStringList{"12/05/2025* 10:00:00", "12/05/2025* 10:00:00"}));
    // The style's default separators give a decimal point.
    QCOMPARE(row(pressure, "Mean"), (QStringList{"9.69", "9.69"}));

    // Refused limits clear the results of the limits, and only those.
    StatisticsTable::Table refused = temperature;
    // Works on a copy, so temperature keeps its values for the compare below.
    StatisticsTable::clearLimitResults(refused);
    for (qsizetype i = 0; i < refused.rows.size(); ++i) {
        const bool limitRow =
            refused.rows[i].label.startsWith("Abaixo") || refused.rows[i].label.startsWith("Acima");
        // limitResult marks exactly the below and above rows, and only their values are blanked.
        QCOMPARE(refused.rows[i].limitResult, limitRow);
        QCOMPARE(refused.rows[i].values,
                 limitRow ? (QStringList{"", ""}) : temperature.rows[i].values);
    }

    // Without dates there is no year to explain.
    const StatisticsTable::Table undated =
        StatisticsTable::of(statsOf(t, "", kPressure), {'p', {}, ""});
    // Without an issue date the year note is dropped, leaving one note, and the start time is
    // empty.
    QCOMPARE(undated.notes.size(), 1);
    QCOMPARE(row(undated, "Início"), (QStringList{"", ""}));
}

QTEST_GUILESS_MAIN(TestStatistics)
#include "tst_statistics.moc"
