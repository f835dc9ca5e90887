// The device list: the file "lidi.IDO", the list window's behaviour, and the window itself.
#include "gui/DeviceListDialog.h"
#include "records/DeviceListEditor.h"
#include "records/DeviceListFile.h"
#include "support/SessionFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <sys/resource.h>

using Mode = DeviceListEditor::Mode;

namespace {

// A relative name, so every read and write of the list in these tests resolves against the
// process's current directory at that moment.
const QString kFile = QStringLiteral("lidi.IDO");

// Texts of the window, Portuguese only.
const QString kCodeEmpty = QStringLiteral("Entre com um código!");
// The expected messages are compared as exact strings, so each one must match the editor's text
// character for character.
const QString kCodeInvalid =
    QStringLiteral("O código deve ter 12 caracteres hexadecimais (0 a 9, A a F).");
// Each failure message begins with one of these texts, each ending in a line break; the file name
// and the system's reason follow on the next line, as the rows of
// fileFailuresLeaveTheListUsable_data show.
const QString kCannotOpen = QStringLiteral("O arquivo não pode ser aberto.\n");
const QString kCannotCreate = QStringLiteral("The lst file can't be opened.\n");
const QString kWriteError = QStringLiteral("Erro de escrita no arquivo.\n");

// Returns a marker instead of an empty array when the file cannot be opened, so a missing file
// never compares equal to the empty contents expected for an empty list.
QByteArray contents(const QString& path = kFile) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Truncate makes shorter bytes fully replace a longer earlier file. On failure, QVERIFY and
// QCOMPARE return only from this helper; the failure is still recorded against the running test.
void put(const QByteArray& bytes, const QString& path = kFile) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A scratch current directory for the file tests.
struct Scratch {
    // The member is built before the constructor body runs, so the folder exists when it becomes
    // the current directory.
    QTemporaryDir dir;
    Scratch() { QDir::setCurrent(dir.path()); }
    // The destructor body runs before the member is destroyed, so the current directory leaves the
    // folder before the folder is removed.
    ~Scratch() { QDir::setCurrent(QDir::tempPath()); }
};

// A session whose main window has been shown, and the list window's state over it.
struct Rig {
    // Declared before the editor on purpose: members are built in declaration order, and the
    // editor is built from this fixture's session.
    SessionFixture f{'p'};
    DeviceListEditor editor{f.s()};
    // The main window is shown first, so the list window always starts over a shown main window.
    Rig() { f.s().FormShow(); }

    // Messages the session would have shown to the user are collected here, so tests check their
    // text instead of dialogs.
    const QStringList& messages() const { return f.prompt.messages; }

    // One step written as the user would do it: "Editar", "Inserir CODE", "Apagar",
    // "Gravar", "click N".
    void perform(const QString& step) {
        // Everything after the first blank, or an empty string when there is none: "click 1" gives
        // "1", "Inserir 00AA00AA00AA" gives the code, and "Editar" gives "".
        const QString arg = step.section(u' ', 1);
        if (step == u"Editar")
            editor.Button6_EditarClick();
        else if (step.startsWith(u"Inserir"))
            editor.Button3_InserirClick(arg);
        else if (step == u"Apagar")
            editor.Button4_ApagarClick();
        else if (step == u"Gravar")
            editor.Button5_GravarClick();
        else if (step.startsWith(u"click"))
            editor.ListBox1Click(arg.toInt());
        else
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
    // Steps run strictly in order, since each one depends on the mode and selection the previous
    // ones left.
    void perform(const QStringList& steps) {
        for (const QString& s : steps)
            perform(s);
    }
};

// Lowers the largest file the process may write, so that writing fails as on a full disk;
// the file system and the permissions (which do not stop root) play no part.
struct FileSizeLimit {
    // The limits in force before lowering, kept so the destructor can put them back.
    rlimit old{};
    bool active = false;
    // If the current limits cannot be read, active stays false and the caller skips its test.
    explicit FileSizeLimit(rlim_t bytes) {
        if (getrlimit(RLIMIT_FSIZE, &old) != 0)
            return;
        rlimit lower = old;
        lower.rlim_cur = bytes;
        // By default a write past the limit raises SIGXFSZ, which ends the process; ignored, the
        // write fails with EFBIG instead, which the expected message reports as "File too large".
        std::signal(SIGXFSZ, SIG_IGN);
        // The destructor restores only when the lowering took effect.
        active = setrlimit(RLIMIT_FSIZE, &lower) == 0;
    }
    // Restoring at the end of scope lets later writes in the same test succeed again.
    ~FileSizeLimit() {
        if (active)
            setrlimit(RLIMIT_FSIZE, &old);
    }
};

// leftJustified pads on the right up to the entry length and does not cut longer text; with a
// length of 12, "A" becomes "A00000000000".
QStringList twelve(std::initializer_list<const char*> prefixes) {
    // Distinct 12-character entries: a letter and its position, padded with '0'.
    QStringList out;
    for (const char* p : prefixes)
        out << QString::fromLatin1(p).leftJustified(DeviceListFile::kEntryLength, u'0');
    return out;
}

} // namespace

// Runs on the current directory and the session fixture; the file tests wrap each case in Scratch,
// and the window tests build a Rig or DialogRig per case.
class TestDeviceList : public QObject {
    Q_OBJECT
private slots:
    // --- the file ---
    void reading_data();
    // QtTest runs each slot that has a matching _data slot once per row added there, and QFETCH
    // reads that row's columns.
    void reading();
    void missingFileIsCreatedEmpty();
    void writing_data();
    void writing();

    // --- the window's behaviour ---
    void showingTakesTheFirstEntry();
    void showingAnEmptyListKeepsTheAddress();
    void clickingChoosesAnEntry();
    void modes_data();
    void modes();
    void insertPosition_data();
    void insertPosition();
    void codes_data();
    void codes();
    void fullListTakesNoMore();
    void closingWithUnsavedChanges_data();
    void closingWithUnsavedChanges();
    void closingLightsPanel6_data();
    void closingLightsPanel6();
    void fileFailuresLeaveTheListUsable_data();
    void fileFailuresLeaveTheListUsable();

    // --- the window ---
    void dialogShowsTheEditorState();
    void confirmationAnswers();
};

// Each row pairs the file's raw bytes with the entries read from them, cut into pieces of 12
// characters.
void TestDeviceList::reading_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("entries");

    QTest::newRow("empty") << QByteArray() << QStringList();
    // Fewer than 12 characters form no whole piece, so nothing is read.
    QTest::newRow("11 characters") << QByteArray(11, 'A') << QStringList();
    // 25 characters give two pieces of 12 and a one-character tail that is dropped.
    QTest::newRow("25 characters: last one ignored")
        << QByteArray("0123456789ABCDEF01234567X") << QStringList{"0123456789AB", "CDEF01234567"};
    // The bytes are decoded as Windows-1252, where 0x80 and 0x9F stand for printable characters
    // such as € and Ÿ rather than control codes.
    QTest::newRow("Windows-1252") << QByteArray("\x80\xC7\xE3\x9F"
                                                "ABCDEFGH")
                                  << QStringList{QStringLiteral("€ÇãŸABCDEFGH")};

    // 58 whole pieces, of which only the first 54 (648 characters) are read.
    QByteArray big;
    QStringList first54;
    // The letter changes every 12 characters and wraps after Z: characters 0–11 are 'A', 12–23 are
    // 'B'. 700 characters hold 58 whole pieces (696) plus 4 left over.
    for (int i = 0; i < 700; ++i)
        big += char('A' + (i / 12) % 26);
    // k % 26 restarts at 'A' for entry 26, so entries 52 and 53 are "AAAA…" and "BBBB…" again.
    for (int k = 0; k < 54; ++k)
        first54 << QString(12, QChar(u'A' + k % 26));
    QTest::newRow("700 characters") << big << first54;
    // 648 = 54 × 12, exactly the pieces read; 659 adds an 11-character tail that lies past the cap
    // and is not read either.
    QTest::newRow("648 characters") << big.left(648) << first54;
    QTest::newRow("659 characters") << big.left(659) << first54;
}

// Reading must leave the file byte for byte as it was, and firstEntry must agree with read;
// value(0) gives an empty string when there are no entries.
void TestDeviceList::reading() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, entries);
    Scratch s;
    put(bytes);

    const DeviceListFile::ReadResult r = DeviceListFile::read();
    QCOMPARE(r.entries, entries);
    QVERIFY(!r.created && !r.cannotOpen);
    QCOMPARE(contents(), bytes);
    QCOMPARE(DeviceListFile::firstEntry(), entries.value(0));
}

// Of the two calls, only read creates the missing file and reports it through created.
void TestDeviceList::missingFileIsCreatedEmpty() {
    Scratch s;
    // The command line's default address looks, but creates nothing.
    QCOMPARE(DeviceListFile::firstEntry(), QString());
    QVERIFY(!QFileInfo::exists(kFile));

    const DeviceListFile::ReadResult r = DeviceListFile::read();
    QVERIFY(r.entries.isEmpty());
    QVERIFY(r.created && !r.cannotOpen);
    // The scratch folder must then hold exactly one file: no temporary or backup file is left
    // beside it.
    QCOMPARE(QDir::current().entryList(QDir::Files), QStringList{kFile});
    QCOMPARE(QFileInfo(kFile).size(), 0);
}

// bytes is what write puts on disk; readBack is what read then returns, which can differ when an
// entry is not 12 characters long.
void TestDeviceList::writing_data() {
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("readBack");

    QTest::newRow("two entries, back to back")
        << QStringList{"0123456789AB", "CDEF01234567"} << QByteArray("0123456789ABCDEF01234567")
        << QStringList{"0123456789AB", "CDEF01234567"};
    // Entries are written as they are, without cutting them: the 25 bytes are read back as two
    // pieces of 12, the extra 'C' moves into the second entry, and the final '8' is a tail that is
    // dropped.
    QTest::newRow("13 characters shift the next entry")
        << QStringList{"0123456789ABC", "DEF012345678"} << QByteArray("0123456789ABCDEF012345678")
        << QStringList{"0123456789AB", "CDEF01234567"};
    // Writing encodes each character as one Windows-1252 byte, so the 12 characters become exactly
    // 12 bytes and read back unchanged.
    QTest::newRow("Windows-1252") << QStringList{QStringLiteral("ÇÃO€12345678")}
                                  << QByteArray("\xC7\xC3O\x80"
                                                "12345678")
                                  << QStringList{QStringLiteral("ÇÃO€12345678")};
    QTest::newRow("empty list") << QStringList() << QByteArray() << QStringList();
}

void TestDeviceList::writing() {
    QFETCH(QStringList, entries);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, readBack);
    Scratch s;
    // 36 bytes are three old entries; write must truncate, so none of them can survive behind
    // shorter new contents.
    put(QByteArray(36, 'Z')); // a longer earlier list: nothing of it may stay

    QVERIFY(DeviceListFile::write(entries).ok());
    QCOMPARE(contents(), bytes);
    QCOMPARE(DeviceListFile::read().entries, readBack);
    QCOMPARE(QDir::current().entryList(QDir::Files), QStringList{kFile});
}

// Edit2 is the selected entry's one-based position and Edit3 the entry count; on the main window,
// Edit6 gets the number and Edit7 the address.
void TestDeviceList::showingTakesTheFirstEntry() {
    Rig rig;
    put("0123456789ABCDEF01234567");
    // The main window's Button3 starts disabled and is enabled by showing the list.
    QVERIFY(!rig.f.v().Button3.enabled);

    rig.editor.FormShow();
    QCOMPARE(rig.editor.entries(), (QStringList{"0123456789AB", "CDEF01234567"}));
    QCOMPARE(rig.editor.selected(), 0);
    QCOMPARE(rig.editor.Edit2(), QString("1"));
    QCOMPARE(rig.editor.Edit3(), QString("2"));
    QCOMPARE(rig.f.v().Edit6.text, QString("1"));
    QCOMPARE(rig.f.v().Edit7.text, QString("0123456789AB"));
    QVERIFY(rig.f.v().Button3.enabled);
    QVERIFY(!rig.editor.DeviceListDirty());
    QVERIFY(rig.editor.isOpen());
    QVERIFY(rig.messages().isEmpty());
}

void TestDeviceList::showingAnEmptyListKeepsTheAddress() {
    Rig rig;
    // Sets a number and an address before showing; with an empty list the number becomes "0" but
    // the address "AABBCCDDEEFF" stays.
    rig.f.s().DeviceChosen(QStringLiteral("3"), QStringLiteral("AABBCCDDEEFF"));

    rig.editor.FormShow();
    QVERIFY(rig.editor.entries().isEmpty());
    QCOMPARE(rig.editor.selected(), -1);
    QCOMPARE(rig.editor.Edit3(), QString("0"));
    QCOMPARE(rig.f.v().Edit6.text, QString("0"));
    QCOMPARE(rig.f.v().Edit7.text, QString("AABBCCDDEEFF"));
    QVERIFY(rig.f.v().Button3.enabled);
    // Showing the list left the file as an ordinary file, even with no entries to read.
    QVERIFY(QFileInfo(kFile).isFile());
    QVERIFY(rig.messages().isEmpty());
}

void TestDeviceList::clickingChoosesAnEntry() {
    Rig rig;
    put("0123456789ABCDEF01234567");
    rig.editor.FormShow();

    // Row 1 is the second entry, so the position shown is "2" and its code goes to the main
    // window.
    rig.editor.ListBox1Click(1);
    QCOMPARE(rig.editor.selected(), 1);
    QCOMPARE(rig.editor.Edit2(), QString("2"));
    QCOMPARE(rig.f.v().Edit6.text, QString("2"));
    QCOMPARE(rig.f.v().Edit7.text, QString("CDEF01234567"));

    // A click beside the entries chooses nothing.
    for (int outside : {-1, 2}) {
        // -1 and 2 lie outside the two rows 0 and 1, so the click is ignored and the earlier
        // choice stays.
        rig.editor.ListBox1Click(outside);
        QCOMPARE(rig.editor.selected(), 1);
        QCOMPARE(rig.editor.Edit2(), QString("2"));
        QCOMPARE(rig.f.v().Edit7.text, QString("CDEF01234567"));
    }
}

// Each row gives a file and steps, then the expected mode, the enabled flags of the buttons and
// code field, the unsaved-changes flag and the entry count.
void TestDeviceList::modes_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("editar");
    QTest::addColumn<bool>("inserirApagar");
    QTest::addColumn<bool>("gravar");
    QTest::addColumn<bool>("code");
    QTest::addColumn<bool>("dirty");
    QTest::addColumn<int>("count");

    const QByteArray two = "0123456789ABCDEF01234567";
    // Modes are stored as int because the columns are int, and the test compares int(e.mode())
    // against them.
    const int browse = int(Mode::Browse), edit = int(Mode::Edit), changed = int(Mode::EditChanged);
    // Freshly shown: Browse mode, where only Editar (and Fechar, always) can be used.
    QTest::newRow("shown") << two << QStringList{} << browse << true << false << false << false
                           << false << 2;
    QTest::newRow("Editar") << two << QStringList{"Editar"} << edit << true << true << false << true
                            << false << 2;
    // Any change moves Edit to EditChanged: Editar is disabled, Gravar is enabled and the list
    // counts as unsaved.
    QTest::newRow("Inserir") << two << QStringList{"Editar", "Inserir 00AA00AA00AA"} << changed
                             << false << true << true << true << true << 3;
    QTest::newRow("Apagar") << two << QStringList{"Editar", "Apagar"} << changed << false << true
                            << true << true << true << 1;
    // Gravar writes the list and returns to Browse, clearing the unsaved flag.
    QTest::newRow("Gravar") << two << QStringList{"Editar", "Apagar", "Gravar"} << browse << true
                            << false << false << false << false << 1;
    // Inserir is ignored outside editing; the list and mode stay as shown.
    QTest::newRow("Inserir while browsing does nothing")
        << two << QStringList{"Inserir 00AA00AA00AA"} << browse << true << false << false << false
        << false << 2;
    // The first Apagar leaves nothing selected, so the second finds nothing to delete and the
    // count stays 1, not 0.
    QTest::newRow("Apagar with nothing selected does nothing")
        << two << QStringList{"Editar", "Apagar", "Apagar"} << changed << false << true << true
        << true << true << 1;
    // Deleting from an empty list changes nothing, so the mode stays Edit rather than becoming
    // EditChanged.
    QTest::newRow("Apagar on an empty list does nothing")
        << QByteArray() << QStringList{"Editar", "Apagar"} << edit << true << true << false << true
        << false << 0;
}

// Whatever the steps, Fechar stays enabled, Edit3 always equals the entry count, and no message
// appears.
void TestDeviceList::modes() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, steps);
    QFETCH(int, mode);
    QFETCH(bool, editar);
    QFETCH(bool, inserirApagar);
    QFETCH(bool, gravar);
    QFETCH(bool, code);
    QFETCH(bool, dirty);
    QFETCH(int, count);
    Rig rig;
    put(file);
    rig.editor.FormShow();
    rig.perform(steps);

    const DeviceListEditor& e = rig.editor;
    QCOMPARE(int(e.mode()), mode);
    QCOMPARE(e.Button6_EditarEnabled(), editar);
    QCOMPARE(e.Button3_InserirEnabled(), inserirApagar);
    QCOMPARE(e.Button4_ApagarEnabled(), inserirApagar);
    QCOMPARE(e.Button5_GravarEnabled(), gravar);
    QCOMPARE(e.Edit1Enabled(), code);
    QVERIFY(e.Button2_FecharEnabled());
    QCOMPARE(e.DeviceListDirty(), dirty);
    QCOMPARE(e.entries().size(), count);
    QCOMPARE(e.Edit3(), QString::number(count));
    QVERIFY(rig.messages().isEmpty());
}

// A new entry goes just after the selected one; with nothing selected it goes first.
void TestDeviceList::insertPosition_data() {
    QTest::addColumn<QStringList>("file");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("entries");

    const QStringList abc = twelve({"A", "B", "C"});
    const QString n = QStringLiteral("FFFFFFFFFFFF");
    QTest::newRow("first selected: second place")
        << abc << QStringList{"Editar", "click 0", "Inserir " + n}
        << QStringList{abc[0], n, abc[1], abc[2]};
    // Editar selects the last entry, as the dialog test's current row shows, so the new entry goes
    // to the end.
    QTest::newRow("after Editar: the end")
        << abc << QStringList{"Editar", "Inserir " + n} << (abc + QStringList{n});
    QTest::newRow("nothing selected: the top")
        << abc << QStringList{"Editar", "click 1", "Apagar", "Inserir " + n}
        << QStringList{n, abc[0], abc[2]};
    QTest::newRow("empty list") << QStringList() << QStringList{"Editar", "Inserir " + n}
                                << QStringList{n};
    // After the first Inserir the selection is on the last entry, so the second new entry is added
    // at the end rather than after the first new one.
    QTest::newRow("two in a row, first selected")
        << abc << QStringList{"Editar", "click 0", "Inserir " + n, "Inserir EEEEEEEEEEEE"}
        << QStringList{abc[0], n, abc[1], abc[2], "EEEEEEEEEEEE"};
}

// serialise gives the bytes write would produce, so the file can be checked unchanged at the end.
void TestDeviceList::insertPosition() {
    QFETCH(QStringList, file);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, entries);
    Rig rig;
    put(DeviceListFile::serialise(file));
    rig.editor.FormShow();
    rig.perform(steps);

    QCOMPARE(rig.editor.entries(), entries);
    // The selection moves to the last entry, not to the new one.
    QCOMPARE(rig.editor.selected(), entries.size() - 1);
    QCOMPARE(rig.editor.Edit1(), QString());
    // Only "Gravar" writes the file.
    QCOMPARE(contents(), DeviceListFile::serialise(file));
}

// An empty expected entry means the code is refused and the given message is shown.
void TestDeviceList::codes_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("entry"); // empty: refused
    QTest::addColumn<QString>("message");

    QTest::newRow("upper case") << "0123456789AB"
                                << "0123456789AB" << QString();
    QTest::newRow("lower case stored upper") << "a1b2c3d4e5f6"
                                             << "A1B2C3D4E5F6" << QString();
    // Blanks around the code are trimmed and letters raised to upper case before checking.
    QTest::newRow("blanks around dropped") << " 0123456789ab "
                                           << "0123456789AB" << QString();
    QTest::newRow("empty") << "" << QString() << kCodeEmpty;
    QTest::newRow("blanks only") << "   " << QString() << kCodeEmpty;
    QTest::newRow("11 digits") << "0123456789A" << QString() << kCodeInvalid;
    QTest::newRow("13 digits") << "0123456789ABC" << QString() << kCodeInvalid;
    QTest::newRow("not hexadecimal") << "0123456789AG" << QString() << kCodeInvalid;
    QTest::newRow("with separators") << "01:23:45:67:89:AB" << QString() << kCodeInvalid;
    // Only the ASCII characters 0–9 and A–F are accepted, so an inner blank, an accented letter or
    // a full-width digit each fails the 12-character hexadecimal rule.
    QTest::newRow("blank inside") << "012345 789AB" << QString() << kCodeInvalid;
    QTest::newRow("accented letter") << "0123456789AÉ" << QString() << kCodeInvalid;
    QTest::newRow("full-width digit") << "0123456789A\uFF11" << QString() << kCodeInvalid;
}

// After Editar the only entry is selected, so an accepted code is appended after it.
void TestDeviceList::codes() {
    QFETCH(QString, code);
    QFETCH(QString, entry);
    QFETCH(QString, message);
    Rig rig;
    put("000000000000");
    rig.editor.FormShow();
    rig.editor.Button6_EditarClick();

    rig.editor.Button3_InserirClick(code);
    if (entry.isEmpty()) {
        QCOMPARE(rig.messages(), QStringList{message});
        QCOMPARE(rig.editor.entries(), QStringList{"000000000000"});
        QCOMPARE(rig.editor.mode(), Mode::Edit);
        QVERIFY(!rig.editor.DeviceListDirty());
        // The code stays in the field to be corrected.
        QCOMPARE(rig.editor.Edit1(), code.toUpper());
    } else {
        QVERIFY(rig.messages().isEmpty());
        QCOMPARE(rig.editor.entries(), (QStringList{"000000000000", entry}));
        QCOMPARE(rig.editor.Edit1(), QString());
        rig.editor.Button5_GravarClick();
        // Gravar writes the old entry followed by the new one, 24 bytes in all.
        QCOMPARE(contents(), "000000000000" + entry.toLatin1());
    }
}

// Fills the list to kMaxEntries with hexadecimal numbers padded to 12 digits: 10 becomes
// "00000000000A".
void TestDeviceList::fullListTakesNoMore() {
    Rig rig;
    QStringList full;
    for (int i = 0; i < DeviceListFile::kMaxEntries; ++i)
        full << QStringLiteral("%1").arg(i, 12, 16, QChar(u'0')).toUpper();
    put(DeviceListFile::serialise(full));
    rig.editor.FormShow();
    rig.editor.Button6_EditarClick();

    rig.editor.Button3_InserirClick(QStringLiteral("FFFFFFFFFFFF"));
    // The refusal message mentions the limit of 54.
    QCOMPARE(rig.messages().size(), 1);
    QVERIFY(rig.messages()[0].contains(u"54"));
    QCOMPARE(rig.editor.entries(), full);
    QVERIFY(!rig.editor.DeviceListDirty());

    // Room again after one is deleted; all of it comes back from the file.
    rig.perform({"Apagar", "Inserir FFFFFFFFFFFF", "Gravar"});
    const QStringList saved = DeviceListFile::read().entries;
    QCOMPARE(saved.size(), DeviceListFile::kMaxEntries);
    QCOMPARE(saved.constFirst(), QString("FFFFFFFFFFFF"));
}

void TestDeviceList::closingWithUnsavedChanges_data() {
    QTest::addColumn<bool>("sim");
    QTest::newRow("Sim") << true;
    QTest::newRow("Não, then Gravar") << false;
}

// The lower-case code is stored upper-cased, as the "Não" branch shows.
void TestDeviceList::closingWithUnsavedChanges() {
    QFETCH(bool, sim);
    Rig rig;
    const QByteArray before = "0123456789AB";
    put(before);
    rig.editor.FormShow();
    rig.perform({"Editar", "Inserir cdef01234567"});

    // Fechar returns true when it asks for confirmation because changes are unsaved, and false
    // when it closes at once.
    QVERIFY(rig.editor.Button2_FecharClick()); // the confirmation is asked
    QVERIFY(rig.editor.isOpen());
    if (sim) {
        // "Sim" closes without writing: the file keeps its old contents and Panel6 turns red.
        rig.editor.ConfirmationSim();
        QVERIFY(!rig.editor.isOpen());
        QCOMPARE(contents(), before);
        QCOMPARE(rig.f.v().Panel6, PanelColour::Red);
        // The next showing reads the file again: the change is gone.
        rig.editor.FormShow();
        QCOMPARE(rig.editor.entries(), QStringList{"0123456789AB"});
    } else {
        // "Não" leaves the window as it was.
        QCOMPARE(rig.editor.entries(), (QStringList{"0123456789AB", "CDEF01234567"}));
        // Once Gravar has saved, nothing is pending, so Fechar closes without asking and Panel6
        // turns lime.
        rig.editor.Button5_GravarClick();
        QCOMPARE(contents(), QByteArray("0123456789ABCDEF01234567"));
        QVERIFY(!rig.editor.Button2_FecharClick());
        QVERIFY(!rig.editor.isOpen());
        QCOMPARE(rig.f.v().Panel6, PanelColour::Lime);
    }
    QVERIFY(rig.messages().isEmpty());
}

// lime tells whether Panel6 should be lime (an address is present at closing) or red.
void TestDeviceList::closingLightsPanel6_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("lime");

    QTest::newRow("first entry chosen") << QByteArray("0123456789AB") << QStringList{} << true;
    // With no entries there is no address to take, so Panel6 turns red.
    QTest::newRow("empty list, no address") << QByteArray() << QStringList{} << false;
    // "Editar" clears only the number; the address stays and counts.
    QTest::newRow("after Editar") << QByteArray("0123456789AB") << QStringList{"Editar"} << true;
}

void TestDeviceList::closingLightsPanel6() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, steps);
    QFETCH(bool, lime);
    Rig rig;
    put(file);
    rig.editor.FormShow();
    rig.perform(steps);

    QVERIFY(!rig.editor.Button2_FecharClick());
    QVERIFY(!rig.editor.isOpen());
    QCOMPARE(rig.f.v().Panel6, lime ? PanelColour::Lime : PanelColour::Red);
}

// A folder named like the file makes both the read at showing and the write at Gravar fail, giving
// two messages in that order.
void TestDeviceList::fileFailuresLeaveTheListUsable_data() {
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QStringList>("messages");
    // Each message names the file and the system's reason.
    QTest::newRow("a folder named lidi.IDO")
        << true
        << QStringList{kCannotOpen + "lidi.IDO: is a folder",
                       kCannotCreate + "lidi.IDO: is a folder"};
    // A 4-byte limit makes writing the 24-byte list fail with "File too large".
    QTest::newRow("writing fails")
        << false << QStringList{kWriteError + "lidi.IDO: File too large"};
}

void TestDeviceList::fileFailuresLeaveTheListUsable() {
    QFETCH(bool, folder);
    QFETCH(QStringList, messages);
    Rig rig;
    const QByteArray before = "0123456789AB";
    if (folder)
        QVERIFY(QDir().mkdir(kFile));
    else
        put(before);

    rig.editor.FormShow();
    QVERIFY(rig.editor.isOpen());
    rig.perform({"Editar", "Inserir AAAAAAAAAAAA"});
    {
        // The folder row keeps the limit unlimited, since the folder alone makes writing fail; if
        // the limit cannot be set, the case is skipped.
        FileSizeLimit limit(folder ? RLIM_INFINITY : 4);
        if (!limit.active)
            QSKIP("the file size limit cannot be lowered here");
        // Gravar runs inside the block, so only this write sees the lowered limit.
        rig.editor.Button5_GravarClick();
    }
    QCOMPARE(rig.messages(), messages);

    // Nothing is lost: the changes stay pending, "Gravar" can be tried again and closing
    // still asks.
    QCOMPARE(rig.editor.mode(), Mode::EditChanged);
    QVERIFY(rig.editor.DeviceListDirty());
    QVERIFY(rig.editor.Button5_GravarEnabled());
    QVERIFY(rig.editor.entries().contains("AAAAAAAAAAAA"));
    QVERIFY(rig.editor.Button2_FecharClick());
    if (folder) {
        QVERIFY(QFileInfo(kFile).isDir());
    } else {
        QCOMPARE(contents(), before);
        // The folder holds exactly these two files, so the failed write left no partial or
        // temporary file of the list beside them.
        QCOMPARE(QDir::current().entryList(QDir::Files), (QStringList{kFile, "prg.IDO"}));
        // The limit was restored when the block ended, so this Gravar succeeds and clears the
        // unsaved flag.
        rig.editor.Button5_GravarClick(); // the limit is gone
        QCOMPARE(contents(), before + "AAAAAAAAAAAA");
        QVERIFY(!rig.editor.DeviceListDirty());
    }
}

namespace {

struct DialogRig : Rig {
    // Built after the Rig members, so the session it is built from already exists.
    DeviceListDialog dialog{f.s()};

    // qFatal ends the whole run when a named widget is missing, since every later check in the
    // test would depend on that widget.
    template <class T = QWidget> T* get(const char* name) {
        T* w = dialog.findChild<T*>(QString::fromLatin1(name));
        if (!w)
            qFatal("no %s named %s", T::staticMetaObject.className(), name);
        return w;
    }
    void click(const char* button) { QTest::mouseClick(get<QPushButton>(button), Qt::LeftButton); }
    // Enabled flags of "Editar", "Inserir", "Apagar", "Gravar", "Fechar" and the code field.
    QString flags() {
        QString out;
        for (const char* name : {"Button6_Editar", "Button3_Inserir", "Button4_Apagar",
                                 "Button5_Gravar", "Button2_Fechar", "Edit1"})
            out += get(name)->isEnabled() ? u'1' : u'0';
        return out;
    }
    // Answers the confirmation as soon as it is shown.
    void answer(const char* button) {
        // A zero-delay timer fires only when the event loop runs, which happens inside the
        // confirmation's modal loop, so it must be set before the action that opens the
        // confirmation. It clicks only when the modal is named "TForm7".
        QTimer::singleShot(0, &dialog, [button] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal->objectName() == u"TForm7")
                QTest::mouseClick(modal->findChild<QPushButton*>(button), Qt::LeftButton);
        });
    }
};

} // namespace

void TestDeviceList::dialogShowsTheEditorState() {
    DialogRig rig;
    put("0123456789ABCDEF01234567");
    QCOMPARE(rig.dialog.objectName(), QString("TForm6_Adicionar"));
    QCOMPARE(rig.dialog.windowTitle(), QString("Lista de dispositivos"));
    // With no close button, the user can close the window only through Fechar or Escape.
    QVERIFY(!(rig.dialog.windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(rig.dialog.font().bold());

    rig.dialog.show();
    auto* list = rig.get<QListWidget>("ListBox1");
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->currentRow(), 0);
    QCOMPARE(rig.get<QLineEdit>("Edit2")->text(), QString("1"));
    QCOMPARE(rig.get<QLineEdit>("Edit3")->text(), QString("2"));
    QCOMPARE(rig.flags(), QString("100010"));

    rig.click("Button6_Editar");
    // "111011": Editar, Inserir and Apagar on, Gravar off, Fechar and the code field on; Editar
    // also moves the selection to the last row and clears the main window's number.
    QCOMPARE(rig.flags(), QString("111011"));
    QCOMPARE(list->currentRow(), 1);
    QCOMPARE(rig.f.v().Edit6.text, QString());

    // The code field forces upper case as it is typed.
    QTest::keyClicks(rig.get<QLineEdit>("Edit1"), "ab12cd34ef56");
    QCOMPARE(rig.get<QLineEdit>("Edit1")->text(), QString("AB12CD34EF56"));
    rig.click("Button3_Inserir");
    // After the insert, Editar turns off and Gravar on, as in EditChanged.
    QCOMPARE(rig.flags(), QString("011111"));
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->item(2)->text(), QString("AB12CD34EF56"));
    QCOMPARE(rig.get<QLineEdit>("Edit1")->text(), QString());
    QCOMPARE(rig.get<QLineEdit>("Edit3")->text(), QString("3"));

    // A click on an entry takes it into the main window.
    QListWidgetItem* first = list->item(0);
    // Clicks the middle of row 0 in the viewport, so the list widget handles the click as it would
    // a real one.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(first).center());
    QCOMPARE(rig.get<QLineEdit>("Edit2")->text(), QString("1"));
    QCOMPARE(rig.f.v().Edit6.text, QString("1"));
    QCOMPARE(rig.f.v().Edit7.text, QString("0123456789AB"));

    rig.click("Button5_Gravar");
    QCOMPARE(rig.flags(), QString("100010"));
    // The new entry is written after the two read at showing, 36 bytes in all.
    QCOMPARE(contents(), QByteArray("0123456789ABCDEF01234567AB12CD34EF56"));

    rig.click("Button2_Fechar");
    QVERIFY(!rig.dialog.isVisible());
    QCOMPARE(rig.f.v().Panel6, PanelColour::Lime);
    QVERIFY(rig.messages().isEmpty());
}

// Inserting one entry leaves a change pending, so closing asks for confirmation.
void TestDeviceList::confirmationAnswers() {
    DialogRig rig;
    put("0123456789AB");
    rig.dialog.show();
    rig.click("Button6_Editar");
    QTest::keyClicks(rig.get<QLineEdit>("Edit1"), "cdef01234567");
    rig.click("Button3_Inserir");

    // The confirmation is looked up as a child of the dialog before anything has asked for it.
    auto* confirmation = rig.dialog.findChild<QDialog*>(QStringLiteral("TForm7"));
    QVERIFY(confirmation);
    QCOMPARE(confirmation->windowTitle(), QString("ATENÇÃO!"));
    QCOMPARE(confirmation->palette().color(QPalette::Window), QColor(Qt::white));
    auto* sim = confirmation->findChild<QPushButton*>(QStringLiteral("Button1_Sim"));
    auto* nao = confirmation->findChild<QPushButton*>(QStringLiteral("Button2_Nao"));
    QCOMPARE(sim->text(), QString("Sim"));
    QCOMPARE(nao->text(), QString("Não"));
    // "Sim" is placed to the left of "Não".
    QVERIFY(sim->x() < nao->x());

    // Escape is "Fechar", which asks; "Não" keeps the window and its change.
    rig.answer("Button2_Nao");
    // Escape acts like Fechar and, with a change pending, opens the confirmation; the timer set
    // just before answers "Não".
    QTest::keyClick(&rig.dialog, Qt::Key_Escape);
    QVERIFY(rig.dialog.isVisible());
    QVERIFY(!confirmation->isVisible());
    QCOMPARE(rig.get<QListWidget>("ListBox1")->count(), 2);
    // The pending change is still there: two entries and the same flags as before Escape.
    QCOMPARE(rig.flags(), QString("011111"));

    // The answer must be set up before the click, because the click does not return until the
    // modal confirmation has closed.
    rig.answer("Button1_Sim");
    rig.click("Button2_Fechar");
    QVERIFY(!rig.dialog.isVisible());
    QCOMPARE(contents(), QByteArray("0123456789AB"));
    QCOMPARE(rig.f.v().Panel6, PanelColour::Red);

    // Shown again, the window reads the file anew.
    rig.dialog.show();
    QCOMPARE(rig.get<QListWidget>("ListBox1")->count(), 1);
    QCOMPARE(rig.flags(), QString("100010"));
}

// QTEST_MAIN creates a full QApplication, which the dialog tests need in order to show widgets.
QTEST_MAIN(TestDeviceList)
#include "tst_devicelist.moc"
