// The anomalies of a record set's times: undated records, times going backwards, times after
// the PC's clock, intervals unlike the usual one, per measurement and in total.
#include "records/RecordAnomalies.h"

#include <QTest>

#include <limits>

namespace {

const QDateTime kStart(QDate(2025, 12, 9), QTime(8, 0), Qt::UTC);
// A record whose date cell is no date.
constexpr qint64 kUndated = std::numeric_limits<qint64>::min();
// A record with neither a date nor a record number.
constexpr qint64 kGarbled = kUndated + 1;

// Measurements of records at the seconds given after kStart, numbered through the set as the
// grid numbers them.
RecordView viewOf(const QList<QList<qint64>>& measurements) {
    RecordView v;
    int row = 1, record = 1;
    for (qsizetype m = 0; m < measurements.size(); ++m) {
        MeasurementRecords mr{int(m) + 1, row++, {}};
        for (const qint64 at : measurements[m]) {
            const bool dated = at != kUndated && at != kGarbled;
            mr.records << TypedRecord{row++, at == kGarbled ? std::nullopt : std::optional(record),
                                      dated ? kStart.addSecs(at) : QDateTime(),
                                      RecordCells::CellNumber{1, 0, false}};
            ++record;
        }
        v.measurements << mr;
    }
    return v;
}

// "usual" and each measurement's usual interval, then each kind that occurs with its count and
// its first measurement and record.
QString describe(const RecordAnomalies& a) {
    QStringList usual;
    for (const RecordAnomalies::Measurement& m : a.measurements)
        usual << (m.usualInterval ? QString::number(*m.usualInterval) : QStringLiteral("-"));
    QStringList parts{QStringLiteral("usual ") + usual.join(u' ')};
    const std::pair<const char*, const RecordAnomalies::Kind&> kinds[] = {
        {"undated", a.undated},
        {"backwards", a.backwards},
        {"future", a.future},
        {"irregular", a.irregular},
    };
    for (const auto& [name, k] : kinds)
        if (k.count > 0)
            parts << QStringLiteral("%1 %2 at %3/%4")
                         .arg(name)
                         .arg(k.count)
                         .arg(k.firstMeasurement)
                         .arg(k.firstRecord ? QString::number(*k.firstRecord)
                                            : QStringLiteral("-"));
    return parts.join(QStringLiteral("; "));
}

} // namespace

class TestRecordAnomalies : public QObject {
    Q_OBJECT
private slots:
    void anomalies_data();
    void anomalies();
    void perMeasurement();
};

void TestRecordAnomalies::anomalies_data() {
    QTest::addColumn<QList<QList<qint64>>>("measurements");
    QTest::addColumn<QDateTime>("pcNow");
    QTest::addColumn<QString>("expected");
    // The PC's clock two and a half minutes after kStart on its wall clock, three hours west of
    // UTC: the records' times are wall-clock times too, so the offset plays no part.
    const QDateTime pcNow(kStart.date(), kStart.time().addSecs(150), Qt::OffsetFromUTC, -10800);
    const QList<qint64> regular = {0, 60, 120, 180};

    QTest::newRow("clean") << QList<QList<qint64>>{{0, 60, 120}} << pcNow << "usual 60";
    QTest::newRow("one undated record") << QList<QList<qint64>>{{0, 60, kUndated, 180, 240}}
                                        << QDateTime() << "usual 60; undated 1 at 1/3";
    QTest::newRow("undated without a record number") << QList<QList<qint64>>{{0, 60, kGarbled, 180}}
                                                     << QDateTime() << "usual 60; undated 1 at 1/-";
    QTest::newRow("one time going backwards") << QList<QList<qint64>>{{0, 60, 120, 90, 150}}
                                              << QDateTime() << "usual 60; backwards 1 at 1/4";
    QTest::newRow("a record after the PC's clock")
        << QList<QList<qint64>>{regular} << pcNow << "usual 60; future 1 at 1/4";
    QTest::newRow("a data file has no PC clock to be after")
        << QList<QList<qint64>>{{0, 60, 120, 86400}} << QDateTime()
        << "usual 60; irregular 1 at 1/4";
    QTest::newRow("an irregular interval among regular ones")
        << QList<QList<qint64>>{{0, 60, 120, 300, 360, 420}} << QDateTime()
        << "usual 60; irregular 1 at 1/4";
    QTest::newRow("two records at one time")
        << QList<QList<qint64>>{{0, 60, 60, 120}} << QDateTime() << "usual 60; irregular 1 at 1/3";
    QTest::newRow("a tie goes to the shortest interval")
        << QList<QList<qint64>>{{0, 120, 240, 300, 360}} << QDateTime()
        << "usual 60; irregular 2 at 1/2";
    QTest::newRow("two measurements, each with its own interval")
        << QList<QList<qint64>>{{0, 60, 120}, {7200, 7500, 7800, 8100}} << QDateTime()
        << "usual 60 300";
    QTest::newRow("the first irregular one in the second measurement")
        << QList<QList<qint64>>{{0, 60, 120}, {7200, 7500, 7560, 7860}} << QDateTime()
        << "usual 60 300; irregular 1 at 2/6";
    QTest::newRow("a single-record measurement")
        << QList<QList<qint64>>{{0}, {7200, 7260, 7320}} << QDateTime() << "usual - 60";
    QTest::newRow("no interval without two dated records")
        << QList<QList<qint64>>{{0, kUndated, 60}} << QDateTime() << "usual -; undated 1 at 1/2";
}

void TestRecordAnomalies::anomalies() {
    QFETCH(QList<QList<qint64>>, measurements);
    QFETCH(QDateTime, pcNow);
    QFETCH(QString, expected);
    QCOMPARE(describe(RecordAnomalies::of(viewOf(measurements), pcNow)), expected);
}

void TestRecordAnomalies::perMeasurement() {
    // Measurement 1: a time going backwards and an irregular interval; measurement 2: an
    // irregular interval and a record after the PC's clock.
    const RecordAnomalies a = RecordAnomalies::of(
        viewOf({{0, 60, 30, 90, 150, 400}, {7200, 7230, 7290, 7320, 7350}}), kStart.addSecs(7340));
    QCOMPARE(a.measurements.size(), 2);
    const RecordAnomalies::Measurement& one = a.measurements[0];
    QCOMPARE(one.number, 1);
    QCOMPARE(one.backwards, (RecordAnomalies::Kind{1, 1, 3}));
    QCOMPARE(one.irregular, (RecordAnomalies::Kind{1, 1, 6}));
    QCOMPARE(one.future.count, 0);
    const RecordAnomalies::Measurement& two = a.measurements[1];
    QCOMPARE(two.number, 2);
    QCOMPARE(two.usualInterval, std::optional<qint64>(30));
    QCOMPARE(two.irregular, (RecordAnomalies::Kind{1, 2, 9}));
    QCOMPARE(two.future, (RecordAnomalies::Kind{1, 2, 11}));
    // The totals count both and name the first in table order.
    QCOMPARE(a.irregular, (RecordAnomalies::Kind{2, 1, 6}));
    QCOMPARE(a.backwards, (RecordAnomalies::Kind{1, 1, 3}));
    QCOMPARE(a.future, (RecordAnomalies::Kind{1, 2, 11}));
}

QTEST_GUILESS_MAIN(TestRecordAnomalies)
#include "tst_recordanomalies.moc"
