// The spreadsheet export read back by an independent reader (openpyxl under Debian's python3):
// every sheet, every record's measurement, number, date-time and value against the data
// file's own text, the statistics as the other forms give them, the logger's fields against
// the file's header with the file's hash and odd times, and the chart of every measurement.
// Also the receipt of a download from the simulated board, cells that do not convert, a
// record set without records, and a workbook that cannot be made or put in place.
#include "analysis/StatisticsFormat.h"
#include "base/Windows1252.h"
#include "records/DataFile.h"
#include "records/XlsxExport.h"
#include "support/SimulatedLink.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

namespace {

// The workbook as the reader sees it: its sheets in order (see tests/support/xlsx_dump.py).
QJsonArray readBook(const QString& path) {
    QProcess reader;
    reader.start(QStringLiteral(TERVIX_PYTHON3), {QStringLiteral(TERVIX_XLSX_DUMP), path});
    if (!reader.waitForFinished(60000) || reader.exitCode() != 0) {
        qWarning("reader failed: %s", reader.readAllStandardError().constData());
        return {};
    }
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).object()["sheets"].toArray();
}

// The logger sheet's values by their captions.
QMap<QString, QJsonValue> loggerFields(const QJsonArray& book) {
    QMap<QString, QJsonValue> fields;
    for (const QJsonValue& r : book[2]["rows"].toArray())
        fields[r[0]["s"].toString()] = r[1];
    return fields;
}

QJsonValue text(const QString& s) {
    return QJsonObject{{"s", s}};
}

QString numberFormat(int decimals) {
    return decimals == 0 ? QStringLiteral("0") : "0." + QString(decimals, u'0');
}

QJsonValue number(double v, int decimals) {
    return QJsonObject{{"n", v}, {"f", numberFormat(decimals)}};
}

// A number as a text form of the statistics writes it ("-0.3625", "60").
QJsonValue number(const QString& plain) {
    const qsizetype point = plain.indexOf(u'.');
    return number(plain.toDouble(), point < 0 ? 0 : int(plain.size() - point - 1));
}

QJsonValue dateTime(const QString& iso, char language) {
    return QJsonObject{{"d", iso},
                       {"f", language == 'i' ? "mm/dd/yyyy hh:mm:ss" : "dd/mm/yyyy hh:mm:ss"}};
}

// A data file read from its text alone: the fourteen header lines and every record line.
struct FileText {
    struct Record {
        int measurement = 0;
        int record = 0;
        QString time; // ISO 8601
        double value = 0;
        int decimals = 0;
    };
    QStringList header;
    QList<Record> records;
    QList<int> measurements; // with records, in order

    static FileText read(const QString& path, bool monthFirst) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        const QStringList lines = Windows1252::decode(f.readAll()).split(QStringLiteral("\r\n"));
        FileText t;
        t.header = lines.mid(0, 14);
        // The logger keeps no year: a record has the issue date's year, or the year before
        // when its day and month come after the issue date.
        const QDate issued = QDate::fromString(t.header[3], QStringLiteral("dd/MM/yyyy"));
        int measurement = 0;
        for (const QString& line : lines.mid(15)) {
            if (line.size() != 40)
                break;
            if (line.startsWith(QStringLiteral("   M"))) {
                measurement = line.mid(10, 10).toInt();
                continue;
            }
            const QStringList dm = line.mid(10, 10).trimmed().split(u'/');
            const int month = dm[monthFirst ? 0 : 1].toInt(), day = dm[monthFirst ? 1 : 0].toInt();
            const int year = issued.year() - (QDate(issued.year(), month, day) > issued ? 1 : 0);
            const QString value = line.mid(30, 10).trimmed();
            const qsizetype point = value.indexOf(u'.');
            t.records.append({measurement, line.mid(0, 10).toInt(),
                              QStringLiteral("%1-%2-%3T%4")
                                  .arg(year)
                                  .arg(month, 2, 10, QChar(u'0'))
                                  .arg(day, 2, 10, QChar(u'0'))
                                  .arg(line.mid(20, 10).trimmed()),
                              value.toDouble(), point < 0 ? 0 : int(value.size() - point - 1)});
            if (!t.measurements.contains(measurement))
                t.measurements.append(measurement);
        }
        return t;
    }
};

// The largest download: 3713 records in 13 measurements of 300, two decimals, temperatures
// in ºC, from the last days of one year into the next.
void writeLargestFile(const QString& path) {
    RecordSet table;
    QList<RecordSet::Row> rows;
    for (int i = 0, m = 0; i < 3713; ++i) {
        if (i % 300 == 0)
            rows << RecordCells::separatorRow(++m);
        const QDateTime t = QDateTime(QDate(2025, 12, 30), QTime(0, 0), Qt::UTC).addSecs(i * 97);
        rows << RecordSet::Row{
            RecordCells::numberText(i + 1),
            RecordCells::dateText(t.date().day(), t.date().month(), 'p', u'/'),
            RecordCells::timeText(t.time().hour(), t.time().minute(), t.time().second(), u':'),
            RecordCells::valueText(quint16((i * 37) % 9000 - 1500), 2, u'.')};
    }
    table.replaceRowsFrom(1, rows);
    table.setRow(0, {"  REG.    ", "   DATA   ", "   HORA   ", " VALOR (ºC)     "});
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(DataFile::write({"Maior", "Virada do ano", "Ana", "05/01/2026"},
                            {2, 2, 1, 0, 100, 4321, 300, 20, 13}, table,
                            table.rowCountTotal() - 1));
}

} // namespace

class TestSpreadsheet : public QObject {
    Q_OBJECT
private slots:
    void matchesDataFile_data();
    void matchesDataFile();
    void downloadReceipt_data();
    void downloadReceipt();
    void cellsThatDoNotConvert_data();
    void cellsThatDoNotConvert();
    void noRecords();
    void failedWriteKeepsFile();
};

void TestSpreadsheet::matchesDataFile_data() {
    QTest::addColumn<QString>("file"); // empty: the largest download
    QTest::addColumn<char>("language");
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QString>("delay"); // minutes
    QTest::addColumn<QStringList>("sheets");
    QTest::addColumn<QStringList>("header");
    // A record line of the file as it stands and as it is edited into a copy (none: the file
    // as it is), and the times going backwards then.
    QTest::addColumn<QByteArrayList>("edit");
    QTest::addColumn<int>("backwards");
    const QString data = QStringLiteral(TERVIX_TEST_DATA "/download-%1.dat");
    const QStringList p = {"Registros", "Estatísticas", "Registrador", "Gráfico"};
    const QStringList pHeader = {"Medição", "Registro", "Data e hora", "Valor", "Unidade"};
    QTest::newRow("Portuguese, limits and a delay set")
        << data.arg('p') << 'p' << "-1"
        << "0,5"
        << "2" << p << pHeader << QByteArrayList{} << 0;
    QTest::newRow("Spanish") << data.arg('e') << 'e' << ""
                             << ""
                             << ""
                             << QStringList{"Registros", "Estadísticas", "Registrador", "Gráfico"}
                             << QStringList{"Medición", "Registro", "Fecha y hora", "Valor",
                                            "Unidad"}
                             << QByteArrayList{} << 0;
    QTest::newRow("English, month first")
        << data.arg('i') << 'i' << ""
        << "1"
        << "" << QStringList{"Records", "Statistics", "Logger", "Chart"}
        << QStringList{"Measurement", "Record", "Date and time", "Value", "Unit"}
        << QByteArrayList{} << 0;
    QTest::newRow("largest download, across a new year")
        << QString() << 'p' << "-10"
        << "60"
        << "" << p << pHeader << QByteArrayList{} << 0;
    QTest::newRow("a time going backwards")
        << data.arg('p') << 'p' << ""
        << ""
        << "" << p << pHeader
        << QByteArrayList{"  0004      14/03    08:03:00", "  0004      14/03    08:01:30"} << 1;
}

void TestSpreadsheet::matchesDataFile() {
    QFETCH(QString, file);
    QFETCH(char, language);
    QFETCH(QString, lower);
    QFETCH(QString, upper);
    QFETCH(QString, delay);
    QFETCH(QStringList, sheets);
    QFETCH(QStringList, header);
    QFETCH(QByteArrayList, edit);
    QFETCH(int, backwards);
    SessionFixture f(language);
    MainSession& s = f.s();
    s.FormShow();
    if (file.isEmpty()) {
        file = f.dir.filePath("largest.dat");
        writeLargestFile(file);
    }
    if (!edit.isEmpty()) {
        QFile original(file);
        QVERIFY(original.open(QIODevice::ReadOnly));
        QByteArray bytes = original.readAll();
        QCOMPARE(bytes.count(edit[0]), 1);
        file = f.dir.filePath("edited.dat");
        QFile copy(file);
        QVERIFY(copy.open(QIODevice::WriteOnly));
        copy.write(bytes.replace(edit[0], edit[1]));
    }
    s.Abrir1Click([&] { return file; });
    QVERIFY(s.setLimits(lower, upper, delay));
    s.ExportarPlanilhaClick([] { return QStringLiteral("book.xlsx"); });
    QVERIFY2(f.prompt.messages.isEmpty(), qPrintable(f.prompt.messages.join('\n')));

    const QJsonArray book = readBook(f.dir.filePath("book.xlsx"));
    QCOMPARE(book.size(), 4);
    QStringList names;
    for (const QJsonValue& sheet : book)
        names << sheet["name"].toString();
    QCOMPARE(names, sheets);

    // Records: one row per record of the file, cell by cell.
    const FileText expected = FileText::read(file, language == 'i');
    const QString unit = s.view().Label14.trimmed();
    const QJsonArray records = book[0]["rows"].toArray();
    QCOMPARE(records.size(), expected.records.size() + 1);
    QJsonArray headerCells;
    for (const QString& h : header)
        headerCells << text(h);
    QCOMPARE(records[0].toArray(), headerCells);
    for (int i = 0; i < expected.records.size(); ++i) {
        const FileText::Record& r = expected.records[i];
        const QJsonArray want = {number(r.measurement, 0), number(r.record, 0),
                                 dateTime(r.time, language), number(r.value, r.decimals),
                                 text(unit)};
        if (records[i + 1].toArray() != want)
            QFAIL(qPrintable(QStringLiteral("record row %1: %2, expected %3")
                                 .arg(i + 1)
                                 .arg(QJsonDocument(records[i + 1].toArray()).toJson(),
                                      QJsonDocument(want).toJson())));
    }

    // Statistics: the unit, the limits set, then the figures as the other forms give them.
    const QJsonArray stats = book[1]["rows"].toArray();
    QCOMPARE(stats[0][0], text(Texts::text(Txt::Label10, language)));
    QCOMPARE(stats[0][1], text(unit));
    int row = 1;
    for (const auto& [caption, limit] :
         {std::pair(Txt::StatsLower, lower), std::pair(Txt::StatsUpper, upper)}) {
        if (limit.isEmpty())
            continue;
        QCOMPARE(stats[row][0], text(Texts::text(caption, language)));
        QCOMPARE(stats[row][1], number(QString(limit).replace(u',', u'.')));
        ++row;
    }
    if (!delay.isEmpty()) {
        QCOMPARE(stats[row][0], text(Texts::text(Txt::StatsDelay, language)));
        QCOMPARE(stats[row][1], number(delay));
        ++row;
    }
    ++row; // a blank row before the table
    const Statistics st = s.statistics();
    QCOMPARE(stats[row][qsizetype(st.measurements.size()) + 1],
             text(Texts::text(Txt::StatsAll, language)));
    const QList<StatisticsFormat::Row> figures = StatisticsFormat::rows(st);
    QCOMPARE(stats.size(), row + 1 + figures.size());
    QCOMPARE(figures.last().key.startsWith("above_"), !upper.isEmpty());
    for (const StatisticsFormat::Row& figure : figures) {
        const QJsonArray cells = stats[++row].toArray();
        QCOMPARE(cells[0], text(StatisticsFormat::label(figure.key, language)));
        for (int c = 0; c < figure.values.size(); ++c) {
            const QString& v = figure.values[c];
            const QJsonValue want = v.isEmpty()   ? QJsonValue()
                                    : figure.time ? dateTime(v, language)
                                                  : number(v);
            QVERIFY2(cells.at(c + 1) == want, qPrintable(figure.key + ": " + v));
        }
    }

    // Logger: the header fields of the file, by their captions.
    const QMap<QString, QJsonValue> logger = loggerFields(book);
    const auto field = [&](Txt caption) { return logger.value(Texts::text(caption, language)); };
    QCOMPARE(field(Txt::FieldTitle), text(expected.header[0].trimmed()));
    QCOMPARE(field(Txt::FieldObjective), text(expected.header[1].trimmed()));
    QCOMPARE(field(Txt::FieldResponsible), text(expected.header[2].trimmed()));
    QCOMPARE(field(Txt::SheetIssueDate), text(expected.header[3]));
    const std::pair<Txt, int> numbers[] = {
        {Txt::SheetDecimalsCode, 4},
        {Txt::SheetQuantityCode, 5},
        {Txt::SheetUnitCode, 6},
        {Txt::SheetSpareCode, 7},
        {Txt::SheetEquipment, 8},
        {Txt::SheetRangeValue, 9},
        {Txt::SheetRecordsPerMeasurement, 10},
        {Txt::SheetConfiguredMeasurements, 11},
        {Txt::SheetStoredMeasurements, 12},
    };
    for (const auto& [caption, line] : numbers)
        QCOMPARE(field(caption), number(expected.header[line].toInt(), 0));
    QCOMPARE(field(Txt::SheetUnit), text(unit));
    QCOMPARE(field(Txt::SheetOrigin), text(Texts::text(Txt::SheetOriginFile, language)));
    QCOMPARE(field(Txt::SheetRecordsHeld), number(expected.records.size(), 0));
    // The file's very bytes, and its odd times; a file has no PC clock to be ahead of, and
    // no download's receipt.
    QFile read(file);
    QVERIFY(read.open(QIODevice::ReadOnly));
    QCOMPARE(logger.value("SHA-256"),
             text(QCryptographicHash::hash(read.readAll(), QCryptographicHash::Sha256).toHex()));
    QCOMPARE(field(Txt::SheetUndated), number(0, 0));
    QCOMPARE(field(Txt::SheetBackwards), number(backwards, 0));
    QCOMPARE(field(Txt::SheetIrregular), number(0, 0));
    for (Txt absent : {Txt::SheetFuture, Txt::SummaryModuleAddress, Txt::SheetTransferStopped})
        QVERIFY(!logger.contains(Texts::text(absent, language)));

    // The chart: one line per measurement, over that measurement's rows of the records.
    QCOMPARE(book[3]["kind"].toString(), QString("chartsheet"));
    const QJsonArray charts = book[3]["charts"].toArray();
    QCOMPARE(charts.size(), 1);
    QCOMPARE(charts[0]["type"].toString(), QString("scatterChart"));
    QCOMPARE(charts[0]["x_format"].toString(), language == 'i' ? "mm/dd hh:mm" : "dd/mm hh:mm");
    QVERIFY(charts[0]["x_title"].toBool() && charts[0]["y_title"].toBool());
    const QJsonArray series = charts[0]["series"].toArray();
    QCOMPARE(series.size(), expected.measurements.size());
    int first = 2;
    for (int i = 0; i < series.size(); ++i) {
        const int m = expected.measurements[i];
        const int count = int(std::count_if(expected.records.begin(), expected.records.end(),
                                            [&](const auto& r) { return r.measurement == m; }));
        const int last = first + count - 1;
        QCOMPARE(series[i]["name"].toString(), Texts::text(Txt::StatsMeasurement, language).arg(m));
        QCOMPARE(series[i]["x"].toString(),
                 QStringLiteral("%1!$C$%2:$C$%3").arg(sheets[0]).arg(first).arg(last));
        QCOMPARE(series[i]["y"].toString(),
                 QStringLiteral("%1!$D$%2:$D$%3").arg(sheets[0]).arg(first).arg(last));
        QCOMPARE(series[i]["points"].toInt(), count);
        first = last + 1;
    }
}

void TestSpreadsheet::downloadReceipt_data() {
    QTest::addColumn<char>("language");
    QTest::addColumn<int>("cut"); // bytes the board leaves off the records reply's end
    QTest::addColumn<int>("received");
    QTest::addColumn<QString>("stopped");
    QTest::addColumn<int>("future");
    QTest::addColumn<QByteArray>("zone"); // the PC's time zone, as TZ names it
    QTest::addColumn<QString>("offset");
    // The board's records start at the minute of the fixture's clock, one a minute, and its
    // second measurement an hour after the first one's end: all but the first record lie
    // after the PC's clock.
    QTest::newRow("whole") << 'p' << 0 << 20 << "Não" << 19 << QByteArray("<-03>3") << "-03:00";
    QTest::newRow("stopped, five records short")
        << 'e' << 5 * LoggerReply::kRecordLength << 15 << "Sí" << 14 << QByteArray("<+0530>-5:30")
        << "+05:30";
}

void TestSpreadsheet::downloadReceipt() {
    QFETCH(char, language);
    QFETCH(int, cut);
    QFETCH(int, received);
    QFETCH(QString, stopped);
    QFETCH(int, future);
    QFETCH(QByteArray, zone);
    QFETCH(QString, offset);
    const QByteArray zoneBefore = qgetenv("TZ");
    const auto restoreZone = qScopeGuard([&] {
        if (zoneBefore.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", zoneBefore);
    });
    qputenv("TZ", zone);
    SimOptions o = linked();
    o.startDay = 9;
    o.startMonth = 12;
    o.startSecondOfDay = 14 * 3600 + 5 * 60;
    if (cut)
        o.truncated['2'] = -cut;
    Link f(language, o);
    f.connect();
    bool finished = false;
    QObject::connect(f.session.get(), &MainSession::downloadFinished, [&] { finished = true; });
    f.s().Button6Click();
    QVERIFY(f.time.advanceUntil([&] { return finished; }, 60000));
    f.s().ExportarPlanilhaClick([] { return QStringLiteral("download.xlsx"); });

    const QJsonArray book = readBook(f.dir.filePath("download.xlsx"));
    QCOMPARE(book.size(), 4);
    const QMap<QString, QJsonValue> logger = loggerFields(book);
    const auto field = [&](Txt caption) { return logger.value(Texts::text(caption, language)); };
    QCOMPARE(field(Txt::SheetOrigin), text(Texts::text(Txt::SheetOriginDownload, language)));
    QCOMPARE(field(Txt::SummaryModuleAddress), text(kAddress));
    QCOMPARE(field(Txt::SheetDownloadFinished),
             dateTime(f.clock.now().toString("yyyy-MM-dd'T'HH:mm:ss"), language));
    QCOMPARE(field(Txt::SheetUtcOffset), text(offset));
    QCOMPARE(field(Txt::SheetRecordsAnnounced), number(20, 0));
    QCOMPARE(field(Txt::SheetRecordsExpected), number(20, 0));
    QCOMPARE(field(Txt::SheetRecordsReceived), number(received, 0));
    QCOMPARE(field(Txt::SheetRecordsHeld), number(received, 0));
    QCOMPARE(field(Txt::SheetRecordsBeyondOneReply), number(0, 0));
    QCOMPARE(field(Txt::SheetTransferStopped), text(stopped));
    QCOMPARE(field(Txt::SheetUndated), number(0, 0));
    QCOMPARE(field(Txt::SheetBackwards), number(0, 0));
    QCOMPARE(field(Txt::SheetFuture), number(future, 0));
    QCOMPARE(field(Txt::SheetIrregular), number(0, 0));
    QVERIFY(!logger.contains("SHA-256"));
}

void TestSpreadsheet::cellsThatDoNotConvert_data() {
    QTest::addColumn<QString>("issueDate");
    QTest::addColumn<QJsonArray>("rows");
    QTest::newRow("a year the issue date gives")
        << "09/12/2025"
        << QJsonArray{QJsonArray{QJsonValue(), number(1, 0), dateTime("2025-12-05T10:00:01", 'p'),
                                 text("1,2,3"), text("BAR")},
                      QJsonArray{number(1, 0), number(2, 0), text("31/02 08:15:00"), number(1.5, 1),
                                 text("BAR")},
                      QJsonArray{number(1, 0), text("x"), dateTime("2025-01-01T00:00:00", 'p'),
                                 number(-2.25, 2), text("BAR")}};
    QTest::newRow("a year a spreadsheet cannot hold")
        << "09/12/1850"
        << QJsonArray{QJsonArray{QJsonValue(), number(1, 0), text("05/12 10:00:01"), text("1,2,3"),
                                 text("BAR")},
                      QJsonArray{number(1, 0), number(2, 0), text("31/02 08:15:00"), number(1.5, 1),
                                 text("BAR")},
                      QJsonArray{number(1, 0), text("x"), text("01/01 00:00:00"), number(-2.25, 2),
                                 text("BAR")}};
}

void TestSpreadsheet::cellsThatDoNotConvert() {
    // A cell that is no number or no date keeps its text; a record before any separator row
    // has no measurement. Each still gets its row.
    QFETCH(QString, issueDate);
    QFETCH(QJsonArray, rows);
    QTemporaryDir dir;
    RecordSet table;
    table.setRowCountTotal(5);
    table.setRow(1, {"  0001    ", "  05/12   ", " 10:00:01 ", "  1,2,3   "});
    table.setRow(2, RecordCells::separatorRow(1));
    table.setRow(3, {"  0002    ", "  31/02   ", " 08:15:00 ", "   0001.5 "});
    table.setRow(4, {"  x       ", "  01/01   ", " 00:00:00 ", "  -002.25 "});
    const RecordView view = RecordView::build(table, {issueDate, false, u'.', "BAR"});
    const QString path = dir.filePath("cells.xlsx");
    QVERIFY(XlsxExport::write(path, {'p', table, view, {}, {}}).ok());

    const QJsonArray book = readBook(path);
    QCOMPARE(book.size(), 4);
    QJsonArray written = book[0]["rows"].toArray();
    written.removeFirst();
    QCOMPARE(written, rows);
    // Both groups of records are drawn; the one before any separator has no number.
    const QJsonArray series = book[3]["charts"][0]["series"].toArray();
    QCOMPARE(series.size(), 2);
    QCOMPARE(series[0]["name"].toString(), QString("Medição"));
    QCOMPARE(series[1]["name"].toString(), QString("Medição 1"));
    QCOMPARE(series[1]["y"].toString(), QString("Registros!$D$3:$D$4"));
}

void TestSpreadsheet::noRecords() {
    // Nothing to draw: the workbook has its sheets and no chart.
    SessionFixture f('i');
    MainSession& s = f.s();
    s.FormShow();
    s.ExportarPlanilhaClick([] { return QStringLiteral("empty.xlsx"); });
    QVERIFY(f.prompt.messages.isEmpty());
    const QJsonArray book = readBook(f.dir.filePath("empty.xlsx"));
    QCOMPARE(book.size(), 3);
    QCOMPARE(book[0]["rows"].toArray().size(), 1);
    for (const QJsonValue& sheet : book)
        QCOMPARE(sheet["kind"].toString(), QString("worksheet"));
}

void TestSpreadsheet::failedWriteKeepsFile() {
    SessionFixture f('e');
    MainSession& s = f.s();
    s.FormShow();
    s.Abrir1Click([] { return QStringLiteral(TERVIX_TEST_DATA "/download-e.dat"); });
    QFile good(QStringLiteral("book.xlsx"));
    QVERIFY(good.open(QIODevice::WriteOnly));
    good.write("a good file");
    good.close();

    // The workbook cannot be made (its scratch folder cannot be created, even by root, as in a
    // full temporary folder): the file in place stays.
    const QByteArray tmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", "/proc");
    s.ExportarPlanilhaClick([] { return QStringLiteral("book.xlsx"); });
    qputenv("TMPDIR", tmp);
    QCOMPARE(f.prompt.messages.size(), 1);
    QVERIFY2(f.prompt.messages[0].startsWith(Texts::text(Txt::FileWriteError, 'e') + "book.xlsx"),
             qPrintable(f.prompt.messages[0]));
    QVERIFY(good.open(QIODevice::ReadOnly));
    QCOMPARE(good.readAll(), QByteArray("a good file"));
    good.close();

    // A folder that does not exist.
    s.ExportarPlanilhaClick([] { return QStringLiteral("missing/book.xlsx"); });
    QCOMPARE(f.prompt.messages.size(), 2);
    QVERIFY2(f.prompt.messages[1].startsWith(Texts::text(Txt::FileCannotBeSaved, 'e')),
             qPrintable(f.prompt.messages[1]));
    QVERIFY(!QFile::exists(QStringLiteral("missing")));
}

QTEST_GUILESS_MAIN(TestSpreadsheet)
#include "tst_spreadsheet.moc"
