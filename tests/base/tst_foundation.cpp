// Building blocks: virtual timers, regional separators, code page, settings file, texts.
#include "base/ManualClock.h"
#include "base/Regional.h"
#include "base/SettingsFile.h"
#include "base/Texts.h"
#include "base/Windows1252.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

// Each slot is one Qt Test case; a slot ending in _data fills a table whose rows run the slot of
// the same name without the suffix, and QFETCH reads each row's cells back by column name.
class TestFoundation : public QObject {
    Q_OBJECT
private slots:
    void manualClockFiresInTimeOrder();
    void tickerIntervalAndEnableRules();
    void tickerStoppedInsideOtherTick();
    void regionalSeparators_data();
    void regionalSeparators();
    void windows1252RoundTrip();
    void windows1252Unencodable();
    void settingsFile_data();
    void settingsFile();
    void settingsFileMissingIsCreatedEmpty();
    void settingsFileUnreadable();
    void textsByLanguage();
};

// Ticker a fires every 300 ms and b every 200 ms, so 600 ms give b at 200, a at 300, b at 400,
// then both at 600; the expected list fixes that this tie runs a before b, the ticker created and
// started first.
void TestFoundation::manualClockFiresInTimeOrder() {
    ManualClock clock;
    auto a = clock.createTicker();
    auto b = clock.createTicker();
    QList<QPair<char, qint64>> fired;
    a->setCallback([&] { fired.append({'a', clock.nowMs()}); });
    b->setCallback([&] { fired.append({'b', clock.nowMs()}); });
    a->setInterval(300);
    b->setInterval(200);
    a->start();
    b->start();
    // One advance call fires every tick that falls due on the way, and each callback sees nowMs at
    // its own due time, not at the end of the advance.
    clock.advance(600);
    const QList<QPair<char, qint64>> expected = {
        {'b', 200}, {'a', 300}, {'b', 400}, {'a', 600}, {'b', 600}};
    QCOMPARE(fired, expected);
    // After the advance, the clock reads exactly the target time, even though the last ticks fell
    // on it.
    QCOMPARE(clock.nowMs(), 600);
}

void TestFoundation::tickerIntervalAndEnableRules() {
    ManualClock clock;
    auto t = clock.createTicker();
    QList<qint64> at;
    t->setCallback([&] { at << clock.nowMs(); });
    t->setInterval(100);
    // Setting an interval does not start a ticker; it stays inactive until start, so the 250 ms
    // that follow pass without a tick.
    QVERIFY(!t->isActive());
    clock.advance(250);
    QVERIFY(at.isEmpty()); // disabled timers never tick

    t->start();
    clock.advance(50);
    t->start(); // already running: the period is not restarted
    clock.advance(50);
    // Started at 250, the first tick is due at 350; the repeated start at 300 did not move it to
    // 400.
    QCOMPARE(at, QList<qint64>{350});

    clock.advance(40);
    t->setInterval(100); // same interval: no restart
    clock.advance(60);
    // At 390 the interval is set to the value it already had, so the due time stays at 450 and not
    // 490.
    QCOMPARE(at, (QList<qint64>{350, 450}));

    clock.advance(40);
    t->setInterval(200); // a new interval restarts the period from now
    clock.advance(199);
    // The interval changed at 490, so the next tick is due at 690; at 689 there are still only the
    // two earlier ticks.
    QCOMPARE(at.size(), 2);
    clock.advance(1);
    QCOMPARE(at.last(), 690);

    t->stop();
    clock.advance(1000);
    // After stop, a whole second passes without a further tick.
    QCOMPARE(at.size(), 3);
}

// Both tickers are due in the same advance call; the test expects a stop made by the first
// callback to cancel the second ticker's tick that was already due at that moment.
void TestFoundation::tickerStoppedInsideOtherTick() {
    ManualClock clock;
    auto first = clock.createTicker();
    auto second = clock.createTicker();
    int secondTicks = 0;
    first->setInterval(100);
    second->setInterval(100);
    first->setCallback([&] { second->stop(); });
    second->setCallback([&] { ++secondTicks; });
    first->start();
    second->start();
    clock.advance(100); // both due at 100; the first stops the second before it runs
    QCOMPARE(secondTicks, 0);
    QVERIFY(!second->isActive());
}

// Each row pairs a locale with the date, time and decimal separators that Regional is expected to
// take from it; de_DE differs from the others in its date separator, and pt_BR and de_DE use a
// comma for decimals.
void TestFoundation::regionalSeparators_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("decimal");
    QTest::newRow("C") << QLocale::c() << "/"
                       << ":"
                       << ".";
    QTest::newRow("pt_BR") << QLocale(QLocale::Portuguese, QLocale::Brazil) << "/"
                           << ":"
                           << ",";
    QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany) << "."
                           << ":"
                           << ",";
    QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << "/"
                           << ":"
                           << ".";
}

void TestFoundation::regionalSeparators() {
    QFETCH(QLocale, locale);
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(QString, decimal);
    // The separators are wrapped in QString before comparing, so they match the one-character
    // strings in the table rows.
    const Regional r = Regional::fromLocale(locale);
    QCOMPARE(QString(r.dateSeparator), date);
    QCOMPARE(QString(r.timeSeparator), time);
    QCOMPARE(QString(r.decimalSeparator), decimal);
}

// All 256 byte values decode to exactly one character each, and encoding the result gives back the
// same bytes with ok set, so every byte of the code page survives the round trip.
void TestFoundation::windows1252RoundTrip() {
    QByteArray all(256, 0);
    for (int i = 0; i < 256; ++i)
        all[i] = char(i);
    const QString text = Windows1252::decode(all);
    QCOMPARE(text.size(), 256);
    QCOMPARE(text.at(0x80), QChar(0x20AC)); // euro sign
    QCOMPARE(text.at(0xBA), QChar(u'º'));
    QCOMPARE(text.at(0xB2), QChar(u'²'));
    bool ok = false;
    QCOMPARE(Windows1252::encode(text, &ok), all);
    QVERIFY(ok);
    // Characters of the code page come out as single bytes, not multi-byte sequences, so this text
    // becomes exactly as many bytes as it has characters.
    QCOMPARE(Windows1252::encode(u"PRESSÃO KGF/cm²"), QByteArray("PRESS\xC3O KGF/cm\xB2"));
}

// Characters outside the code page do not stop encoding: each becomes '?', and only the ok flag or
// canEncode reports the loss.
void TestFoundation::windows1252Unencodable() {
    bool ok = true;
    // The middle character has no byte in the code page, so it turns into '?' and ok is set false,
    // while its neighbours pass through unchanged.
    QCOMPARE(Windows1252::encode(u"a\u4E2Db", &ok), QByteArray("a?b"));
    QVERIFY(!ok);
    QVERIFY(!Windows1252::canEncode(u"\u2603"));
    QVERIFY(Windows1252::canEncode(u"Título €"));
}

// Only a first byte of exactly 'p', 'e' or 'i' chooses a language, and any later bytes are
// ignored; an empty file, capitals, a NUL, binary bytes or a leading blank all fall back to 'p'.
void TestFoundation::settingsFile_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<char>("language");
    QTest::newRow("empty") << QByteArray() << 'p';
    QTest::newRow("p") << QByteArray("p") << 'p';
    QTest::newRow("e") << QByteArray("e") << 'e';
    QTest::newRow("i") << QByteArray("i") << 'i';
    QTest::newRow("only first byte counts") << QByteArray("ie") << 'i';
    QTest::newRow("capital P") << QByteArray("P") << 'p';
    QTest::newRow("x") << QByteArray("x") << 'p';
    QTest::newRow("capital I") << QByteArray("I") << 'p';
    QTest::newRow("NUL then e") << QByteArray("\0e", 2) << 'p';
    QTest::newRow("binary") << QByteArray("\xff\xfe\x00i", 4) << 'p';
    QTest::newRow("blank then i") << QByteArray(" i") << 'p';
}

void TestFoundation::settingsFile() {
    QFETCH(QByteArray, content);
    QFETCH(char, language);
    QTemporaryDir dir;
    // The file is created under the exact name SettingsFile::read is given, inside a temporary
    // directory that is removed at the end of the test.
    const QString path = dir.filePath(SettingsFile::kName);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    const SettingsFile::Result r = SettingsFile::read(path);
    QCOMPARE(r.language, language);
    QVERIFY(!r.cannotOpen);
    QCOMPARE(QFile(path).size(), content.size()); // never written
}

// A missing file is created empty and read as 'p' without cannotOpen; the second pass shows that
// the empty file left behind reads the same way and stays empty.
void TestFoundation::settingsFileMissingIsCreatedEmpty() {
    QTemporaryDir dir;
    const QString path = dir.filePath(SettingsFile::kName);
    for (int run = 0; run < 2; ++run) { // and the next start reads the empty file
        const SettingsFile::Result r = SettingsFile::read(path);
        QCOMPARE(r.language, 'p');
        QVERIFY(!r.cannotOpen);
        QVERIFY(QFile::exists(path));
        QCOMPARE(QFile(path).size(), 0);
    }
}

// Two cases in which read can neither open nor create the file: a directory that holds the name,
// and a folder without write permission; both report cannotOpen and still give the default 'p'.
void TestFoundation::settingsFileUnreadable() {
    QTemporaryDir dir;
    // A directory of that name can be neither read nor created as a file.
    const QString path = dir.filePath(SettingsFile::kName);
    QVERIFY(QDir().mkdir(path));
    SettingsFile::Result r = SettingsFile::read(path);
    QVERIFY(r.cannotOpen);
    QCOMPARE(r.language, 'p');

    // A folder where nothing can be created.
    const QString locked = dir.filePath("locked");
    QVERIFY(QDir().mkdir(locked));
    // Owner read and execute only: the folder can be entered, but no file can be created in it.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    r = SettingsFile::read(locked + "/" + SettingsFile::kName);
    // If the file appeared anyway, the process has rights that ignore the folder's permissions, so
    // the check would prove nothing and the case is skipped.
    if (QFile::exists(locked + "/" + SettingsFile::kName))
        QSKIP("running with rights that ignore folder permissions");
    QVERIFY(r.cannotOpen);
    QCOMPARE(r.language, 'p');
}

// Texts::text takes a text id and a language code; the leading and trailing blanks belong to the
// texts and are compared exactly.
void TestFoundation::textsByLanguage() {
    QCOMPARE(Texts::text(Txt::UsbOpenFailed, 'e'), QString("Error para abrir el dispositivo USB."));
    QCOMPARE(Texts::text(Txt::HeaderTime, 'e'), QString("  HORAS  "));
    QCOMPARE(Texts::text(Txt::HeaderDate, 'i'), QString("  DATE    "));
    // Portuguese-only texts shown in every language.
    QCOMPARE(Texts::text(Txt::SettingsFileCannotOpen, 'i'),
             QString::fromUtf8("O arquivo não pode ser aberto.\n"));
    // Main-window captions: design texts for Spanish and English.
    QCOMPARE(Texts::design(Txt::Button2), QString("Conectar "));
    // The Portuguese text of Button2 differs from its design text only by the missing trailing
    // blank.
    QCOMPARE(Texts::text(Txt::Button2, 'p'), QString("Conectar"));
    QCOMPARE(Texts::text(Txt::Label3, 'p'), QString("Responsavel:"));
    // An unknown code reads as Portuguese.
    QCOMPARE(Texts::text(Txt::UsbConnected, 'x'), QString("Interface conectada"));
}

// QTEST_GUILESS_MAIN supplies main and runs the slots under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestFoundation)
#include "tst_foundation.moc"
