// The interface check's judgement: from what a machine shows to the findings, their fixes
// and the verdict, on facts made up for each case.
#include "link/BoardDoctor.h"

#include <QTest>

#include <cerrno>

namespace {

using Kind = TransportChoice::Kind;

// Builds a node that exists as a character device owned by root. The group, the permission bits
// and the errno an open would fail with are parameters, and 0 means the open succeeds. For
// example, node(kUsb, "dialout", 0660, EACCES) is a root:dialout crw-rw---- node that refuses the
// user.
DeviceNode node(const QString& path, const QString& group = QStringLiteral("dialout"),
                unsigned mode = 0660, int openError = 0) {
    DeviceNode n;
    n.path = path;
    n.exists = true;
    n.characterDevice = true;
    n.owner = QStringLiteral("root");
    n.group = group;
    n.mode = mode;
    n.openError = openError;
    return n;
}

// A port that is not on USB: a built-in one, a pseudo-terminal.
SerialPortFacts plainPort(const DeviceNode& n) {
    SerialPortFacts p;
    p.node = n;
    return p;
}

// A USB port with fixed ids, serial number and description. reportListsEverything expects these
// shown as "USB 0403:6001  S/N A10K5XYZ  FT232R USB UART".
SerialPortFacts ftdiPort(const DeviceNode& n) {
    SerialPortFacts p = plainPort(n);
    p.usb = true;
    p.vendorId = 0x0403;
    p.productId = 0x6001;
    p.serialNumber = QStringLiteral("A10K5XYZ");
    p.description = QStringLiteral("FT232R USB UART");
    return p;
}

// A user "ana" in her own group only, no rule, nothing plugged in.
BoardFacts machine(Kind backend = Kind::FirstFtdiPort) {
    // groups and accountGroups start equal. Rows later add to accountGroups alone to model a group
    // the account joined after the current session began. ftdiBuiltIn and udevRunning are set so
    // that only the facts a row changes decide its findings.
    BoardFacts f;
    f.backend = backend;
    f.user = QStringLiteral("ana");
    f.groups = f.accountGroups = QStringList{QStringLiteral("ana")};
    f.ftdiBuiltIn = true;
    f.udevRunning = true;
    return f;
}

// kRule is the path rows put in ruleRead to say the rule is in place. kReload is the command
// appended to the fixes that install or apply it.
const QString kRule = QStringLiteral("/usr/lib/udev/rules.d/70-tervix.rules");
const QString kReload =
    QStringLiteral("sudo udevadm control --reload-rules && sudo udevadm trigger");
const QString kUsb = QStringLiteral("/dev/ttyUSB0");

} // namespace

class TestBoardDoctor : public QObject {
    Q_OBJECT
private slots:
    // Most rows start again from machine(). Two rows deliberately build on the facts of the row
    // before: the prefix-copy row adds ruleElsewhere to the "no rule" facts, and the session row
    // adds plugdev to accountGroups of the "not in the group" facts. In every row here, an
    // unusable verdict comes with an empty device string.
    void findings_data() {
        QTest::addColumn<BoardFacts>("facts");
        QTest::addColumn<bool>("usable");
        QTest::addColumn<QString>("device");
        // Each finding as "problem | fix".
        QTest::addColumn<QStringList>("findings");

        BoardFacts f = machine();
        QTest::newRow("nothing plugged in")
            << f << false << QString()
            << QStringList{"No FTDI serial port and no FTDI device on the USB bus: plug the "
                           "board in; then it shows in: | lsusb -d 0403:"};

        f = machine();
        // chip is appended to f.ftdiDevices by value. Reusing it for the --ftdi row later
        // therefore does not change this row's facts.
        FtdiDeviceFacts chip;
        // Owned root:root with rw-rw-r-- and no open error. The expected finding is about the
        // missing serial driver, not about access.
        chip.node = node(QStringLiteral("/dev/bus/usb/001/005"), QStringLiteral("root"), 0664);
        f.ftdiDevices << chip;
        QTest::newRow("chip without serial driver")
            << f << false << QString()
            << QStringList{"FTDI device /dev/bus/usb/001/005 has no serial port: the kernel "
                           "driver ftdi_sio does not hold it (or use --ftdi): | sudo modprobe "
                           "ftdi_sio"};

        f = machine();
        f.ports << ftdiPort(node(kUsb, QStringLiteral("plugdev")));
        f.ruleRead = kRule;
        QTest::newRow("port opens") << f << true << kUsb << QStringList{};

        // With neither ruleRead nor ruleElsewhere set, the fix copies the rule from the sources'
        // data folder.
        f = machine();
        f.ports << ftdiPort(node(kUsb, QStringLiteral("dialout"), 0660, EACCES));
        QTest::newRow("no rule, sources' copy")
            << f << false << QString()
            << QStringList{"/dev/ttyUSB0: permission denied, and the udev rule that gives access "
                           "to FTDI boards is not installed: | sudo cp data/70-tervix.rules "
                           "/etc/udev/rules.d/ && " +
                           kReload};

        // Once a copy exists outside the folders udev reads, the fix copies that file instead.
        f.ruleElsewhere << QStringLiteral("/usr/local/lib/udev/rules.d/70-tervix.rules");
        QTest::newRow("no rule, a copy under the prefix")
            << f << false << QString()
            << QStringList{"/dev/ttyUSB0: permission denied, and the udev rule that gives access "
                           "to FTDI boards is not installed: | sudo cp "
                           "/usr/local/lib/udev/rules.d/70-tervix.rules /etc/udev/rules.d/ && " +
                           kReload};

        // The same refusal as in the next row, but the node still carries group dialout. The
        // expected finding reads that as the rule being installed but not yet applied. With group
        // plugdev, the next row blames the user's membership instead.
        f = machine();
        f.ruleRead = kRule;
        f.ports << ftdiPort(node(kUsb, QStringLiteral("dialout"), 0660, EACCES));
        QTest::newRow("rule not applied yet")
            << f << false << QString()
            << QStringList{"/dev/ttyUSB0: permission denied; the udev rule is installed but not "
                           "yet applied to it (or replug the board): | " +
                           kReload};

        f = machine();
        f.ruleRead = kRule;
        f.ports << ftdiPort(node(kUsb, QStringLiteral("plugdev"), 0660, EACCES));
        QTest::newRow("not in the group")
            << f << false << QString()
            << QStringList{"/dev/ttyUSB0: permission denied; group plugdev may open it, but ana "
                           "is not in it (afterwards, log in again): | sudo adduser ana plugdev"};

        // Only accountGroups gains plugdev while groups does not. The finding therefore changes
        // from adduser to a re-login or newgrp hint.
        f.accountGroups << QStringLiteral("plugdev");
        QTest::newRow("in the group since this session began")
            << f << false << QString()
            << QStringList{"/dev/ttyUSB0: permission denied; ana is in group plugdev, but this "
                           "session began before that: log in again, or: | newgrp plugdev"};

        // Kind::Port with chosenPort 0 selects the first entry of ports. A root:tty node with mode
        // 0620 refusing the user yields a chown fix naming the user.
        f = machine(Kind::Port);
        f.ports << plainPort(
            node(QStringLiteral("/dev/pts/4"), QStringLiteral("tty"), 0620, EACCES));
        f.chosenPort = 0;
        QTest::newRow("terminal of another user")
            << f << false << QString()
            << QStringList{"/dev/pts/4: permission denied; only its owner, root, may open it: | "
                           "sudo chown ana /dev/pts/4"};

        f = machine();
        f.ruleRead = kRule;
        f.ports << ftdiPort(node(kUsb, QStringLiteral("plugdev")));
        // Holders make the port unusable even though its open succeeds. Each holder gets its own
        // finding, in the order listed. The fix differs by program: kill with the pid for minicom,
        // systemctl stop for ModemManager.
        f.ports.last().node.holders << DeviceHolder{812, QStringLiteral("minicom")}
                                    << DeviceHolder{40, QStringLiteral("ModemManager")};
        QTest::newRow("held by two programs")
            << f << false << QString()
            << QStringList{"/dev/ttyUSB0 is in use by minicom (pid 812): close that program, or: "
                           "| kill 812",
                           "/dev/ttyUSB0 is in use by ModemManager (pid 40): close that program, "
                           "or: | sudo systemctl stop ModemManager"};

        f = machine();
        // EBUSY with no holders recorded: the fix points at fuser to find out which program holds
        // the port.
        f.ports << ftdiPort(node(kUsb, QStringLiteral("plugdev"), 0660, EBUSY));
        QTest::newRow("busy, holder not visible")
            << f << false << QString()
            << QStringList{"/dev/ttyUSB0 is in use by another program; to see which: | sudo "
                           "fuser -v /dev/ttyUSB0"};

        f = machine();
        // Any other errno is reported with the system's text for it, EIO giving "Input/output
        // error", and a replug-and-dmesg fix.
        f.ports << ftdiPort(node(kUsb, QStringLiteral("plugdev"), 0660, EIO));
        QTest::newRow("other error")
            << f << false << QString()
            << QStringList{"/dev/ttyUSB0 cannot be opened: Input/output error. Replug the board; "
                           "the kernel tells why in: | sudo dmesg | tail"};

        f = machine();
        f.ports << ftdiPort(node(kUsb));
        // A warning that does not spoil the verdict: usable stays true and device is set, yet a
        // finding is listed because no rule is read.
        f.modemManagerRunning = true;
        QTest::newRow("usable, ModemManager without the rule")
            << f << true << kUsb
            << QStringList{"ModemManager is running and, without the udev rule, probes the board "
                           "as a modem and holds its port for a few seconds: | sudo systemctl "
                           "stop ModemManager"};

        // /dev/ttyS0 comes first but is not a USB port, so FirstFtdiPort picks /dev/ttyUSB1. With
        // the rule read, the running ModemManager produces no finding, unlike the previous row.
        f = machine();
        f.ruleRead = kRule;
        f.modemManagerRunning = true;
        f.ports << plainPort(node(QStringLiteral("/dev/ttyS0"), QStringLiteral("dialout")));
        f.ports << ftdiPort(node(QStringLiteral("/dev/ttyUSB1")));
        QTest::newRow("first FTDI port after another port")
            << f << true << QStringLiteral("/dev/ttyUSB1") << QStringList{};

        f = machine(Kind::Port);
        // Only the path is set, unlike node(), which also sets exists and characterDevice. The
        // finding reports the path as not existing.
        DeviceNode missing;
        missing.path = QStringLiteral("/dev/ttyUSB7");
        f.ports << plainPort(missing);
        f.chosenPort = 0;
        QTest::newRow("chosen port missing")
            << f << false << QString()
            << QStringList{"/dev/ttyUSB7 does not exist; the serial ports there are: | ls -l "
                           "/dev/ttyUSB* /dev/ttyACM*"};

        // Kind::Ftdi needs ftdiBuiltIn. Clearing it gives the install-and-rebuild hint.
        f = machine(Kind::Ftdi);
        f.ftdiBuiltIn = false;
        QTest::newRow("--ftdi without libftdi")
            << f << false << QString()
            << QStringList{"This build has no libftdi (--ftdi): | sudo apt-get install "
                           "libftdi1-dev && bash scripts/build.sh"};

        f = machine(Kind::Ftdi);
        // chip keeps its earlier fields, only its node is replaced and kernelDriver and ports are
        // added. With ftdi_sio holding the chip and the rule read, --ftdi is still usable and the
        // device is the USB bus path.
        chip.node = node(QStringLiteral("/dev/bus/usb/001/005"), QStringLiteral("plugdev"));
        chip.kernelDriver = QStringLiteral("ftdi_sio");
        chip.ports << QStringLiteral("ttyUSB0");
        f.ftdiDevices << chip;
        f.ruleRead = kRule;
        QTest::newRow("--ftdi, the kernel driver holds the chip")
            << f << true << QStringLiteral("/dev/bus/usb/001/005") << QStringList{};

        // The simulated backend is usable with no ports or devices at all, and device is a fixed
        // description.
        QTest::newRow("simulated")
            << machine(Kind::Simulated) << true << QStringLiteral("simulated board (--simulate)")
            << QStringList{};
    }

    // Joins each finding as "problem | fix", so one list compare checks the texts, their order and
    // their count. Diagnosis runs in language 'i'.
    void findings() {
        QFETCH(BoardFacts, facts);
        QFETCH(bool, usable);
        QFETCH(QString, device);
        QFETCH(QStringList, findings);
        const BoardDoctor::Diagnosis d = BoardDoctor::diagnose(facts, 'i');
        QStringList seen;
        for (const BoardDoctor::Finding& f : d.findings)
            seen << f.problem + QStringLiteral(" | ") + f.fix;
        QCOMPARE(seen, findings);
        QCOMPARE(d.usable, usable);
        QCOMPARE(d.device, device);
    }

    // A single machine with every report section filled, so the whole layout is compared verbatim.
    void reportListsEverything() {
        BoardFacts f = machine();
        // groups and accountGroups both contain dialout. The dialout-group refusal on ttyUSB0 is
        // therefore not blamed on membership, and the expected finding is the missing rule, with
        // the copy under /usr/local as its source.
        f.groups << QStringLiteral("dialout");
        f.accountGroups = f.groups;
        f.ports << plainPort(
            node(QStringLiteral("/dev/ttyS0"), QStringLiteral("dialout"), 0660, EIO));
        // ttyUSB0 is both refused and held by minicom. The expected findings list the holder first
        // and the permission problem second. ttyS0's EIO shows only on its own listing line, not
        // among the findings.
        f.ports << ftdiPort(node(kUsb, QStringLiteral("dialout"), 0660, EACCES));
        f.ports.last().node.holders << DeviceHolder{812, QStringLiteral("minicom")};
        FtdiDeviceFacts chip;
        chip.node =
            node(QStringLiteral("/dev/bus/usb/001/005"), QStringLiteral("root"), 0664, EACCES);
        chip.vendorId = 0x0403;
        chip.productId = 0x6001;
        chip.serialNumber = QStringLiteral("A10K5XYZ");
        chip.kernelDriver = QStringLiteral("ftdi_sio");
        chip.ports << QStringLiteral("ttyUSB0");
        f.ftdiDevices << chip;
        f.ftdiSioLoaded = true;
        f.ruleElsewhere << QStringLiteral("/usr/local/lib/udev/rules.d/70-tervix.rules");
        f.modemManagerRunning = true;

        const QString expected = QStringLiteral(
            "Interface check\n"
            "Interface: first FTDI serial port\n"
            "User: ana; groups: ana, dialout; the account's groups: ana, dialout\n"
            "Serial ports:\n"
            "  /dev/ttyS0\n"
            "    crw-rw---- root dialout: Input/output error\n"
            "  /dev/ttyUSB0  USB 0403:6001  S/N A10K5XYZ  FT232R USB UART\n"
            "    crw-rw---- root dialout: permission denied; in use by minicom (pid 812)\n"
            "FTDI devices (libftdi):\n"
            "  /dev/bus/usb/001/005  USB 0403:6001  S/N A10K5XYZ  kernel driver: ftdi_sio "
            "(ttyUSB0)\n"
            "    crw-rw-r-- root root: permission denied\n"
            "Kernel driver ftdi_sio: loaded\n"
            "udev rule 70-tervix.rules: only in /usr/local/lib/udev/rules.d/70-tervix.rules, "
            "which udev does not read\n"
            "ModemManager: running\n"
            "\n"
            "Findings:\n"
            "  - /dev/ttyUSB0 is in use by minicom (pid 812): close that program, or:\n"
            "    fix: kill 812\n"
            "  - /dev/ttyUSB0: permission denied, and the udev rule that gives access to FTDI "
            "boards is not installed:\n"
            "    fix: sudo cp /usr/local/lib/udev/rules.d/70-tervix.rules /etc/udev/rules.d/ && "
            "sudo udevadm control --reload-rules && sudo udevadm trigger\n"
            "  - ModemManager is running and, without the udev rule, probes the board as a "
            "modem and holds its port for a few seconds:\n"
            "    fix: sudo systemctl stop ModemManager\n"
            "\n"
            "No usable board.\n");
        // report receives the facts and the diagnosis separately, plus the language, and must show
        // both.
        QCOMPARE(BoardDoctor::report(f, BoardDoctor::diagnose(f, 'i'), 'i'), expected);

        // The other languages tell the same in their words; commands and paths stay.
        const QString spanish = BoardDoctor::report(f, BoardDoctor::diagnose(f, 'e'), 'e');
        QVERIFY(spanish.startsWith("Verificación de la interfaz\nInterfaz: primer puerto serie "
                                   "FTDI\n"));
        QVERIFY(spanish.contains("    solución: kill 812\n"));
        QVERIFY(spanish.endsWith("\nNinguna placa lista para usar.\n"));
        const QString portuguese = BoardDoctor::report(f, BoardDoctor::diagnose(f, 'p'), 'p');
        QVERIFY(portuguese.contains("  - /dev/ttyUSB0 está em uso por minicom (pid 812): feche "
                                    "esse programa, ou:\n    corrigir: kill 812\n"));
        QVERIFY(portuguese.endsWith("\nNenhuma placa pronta para uso.\n"));
    }
};

QTEST_GUILESS_MAIN(TestBoardDoctor)
#include "tst_boarddoctor.moc"
