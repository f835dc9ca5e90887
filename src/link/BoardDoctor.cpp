/*
 * Turns the facts BoardProbe gathered into a diagnosis and a readable report; the facts cover
 * serial ports, libftdi devices, the udev rule and ModemManager. Judge follows the chosen
 * transport, checks the device it would use, and records each problem with a suggested shell
 * command. The diagnosis is usable exactly when a device path was accepted. report() lists all the
 * facts, then the findings, then the verdict. reportFor chains gathering, diagnosing and reporting
 * for one transport choice.
 */
#include "BoardDoctor.h"

#include "BoardProbe.h"
#include "QtSerialTransport.h"
#include "base/Texts.h"

#include <QStringList>

#include <cerrno>
#include <cstring>

namespace {

using BoardDoctor::Diagnosis;
using BoardDoctor::Finding;

// The group the udev rule gives to devices. An eligible node in any other group counts as not yet
// covered by the rule.
const QString kRuleGroup = QStringLiteral("plugdev");
const QString kReloadRules =
    QStringLiteral("sudo udevadm control --reload-rules && sudo udevadm trigger");
const QString kListPorts = QStringLiteral("ls -l /dev/ttyUSB* /dev/ttyACM*");
const QString kListFtdi = QStringLiteral("lsusb -d 0403:");

// Findings accumulate in d_, so each Judge serves a single run().
class Judge {
public:
    Judge(const BoardFacts& facts, char language) : f_(facts), language_(language) {}

    QString text(Txt id) const { return Texts::text(id, language_); }

    void add(const QString& problem, const QString& fix) { d_.findings << Finding{problem, fix}; }

    // What keeps this user from using `node`; true when nothing does. `ruleApplies`: the
    // udev rule would give access to it (an FTDI device).
    bool access(const DeviceNode& node, bool ruleApplies) {
        const QString& path = node.path;
        // A missing path and a path that is not a character device both get the suggestion to list
        // the serial device nodes.
        if (!node.exists || !node.characterDevice) {
            add(text(node.exists ? Txt::FindNotDevice : Txt::FindMissing).arg(path), kListPorts);
            return false;
        }
        // Each holding process is a finding of its own. ModemManager is stopped as a service; any
        // other holder is offered kill with its pid.
        for (const DeviceHolder& h : node.holders) {
            const bool modemManager = h.program == u"ModemManager";
            add(text(Txt::FindInUse).arg(path, holderText(h)),
                modemManager ? QStringLiteral("sudo systemctl stop ModemManager")
                             : QStringLiteral("kill %1").arg(h.pid));
        }
        switch (node.openError) {
        case 0:
            break;
        case EACCES:
        case EPERM:
            permission(node, ruleApplies);
            break;
        case EBUSY:
            // A busy node with named holders is already reported above; only a busy node with no
            // known holder gets the fuser suggestion.
            if (node.holders.isEmpty())
                add(text(Txt::FindBusyUnknown).arg(path), QStringLiteral("sudo fuser -v ") + path);
            break;
        default:
            add(text(Txt::FindOpenError)
                    .arg(path, QString::fromLocal8Bit(std::strerror(node.openError))),
                QStringLiteral("sudo dmesg | tail"));
        }
        // Accepted only when the node opened and no process holds it. For example, openError 0
        // with one holder yields one FindInUse finding and false.
        return node.openError == 0 && node.holders.isEmpty();
    }

    Diagnosis run() {
        switch (f_.backend) {
        // The simulated backend needs no device: it returns usable at once and skips the
        // ModemManager check below.
        case TransportChoice::Kind::Simulated:
            d_.usable = true;
            d_.device = text(Txt::DoctorSimulated);
            return d_;
        case TransportChoice::Kind::FirstFtdiPort:
            firstFtdiPort();
            break;
        case TransportChoice::Kind::Port: {
            // at() requires chosenPort to be a valid index into f_.ports. The path is kept only if
            // access() finds nothing against the node.
            const SerialPortFacts& port = f_.ports.at(f_.chosenPort);
            if (access(port.node, isFtdi(port)))
                d_.device = port.node.path;
            break;
        }
        case TransportChoice::Kind::Ftdi:
            ftdiDevice();
            break;
        }
        // Each branch sets device only on success, so an empty device means not usable.
        d_.usable = !d_.device.isEmpty();
        if (f_.modemManagerRunning && f_.ruleRead.isEmpty())
            add(text(Txt::FindModemManager), QStringLiteral("sudo systemctl stop ModemManager"));
        return d_;
    }

    static QString holderText(const DeviceHolder& h) {
        return QStringLiteral("%1 (pid %2)").arg(h.program).arg(h.pid);
    }

    static bool isFtdi(const SerialPortFacts& port) {
        return port.usb && port.vendorId == QtSerialTransport::kFtdiVendorId;
    }

private:
    void permission(const DeviceNode& node, bool ruleApplies) {
        const QString& path = node.path;
        if (ruleApplies && f_.ruleRead.isEmpty()) {
            // A copy under an install prefix, or the one in the sources.
            const QString rule = f_.ruleElsewhere.value(0, QStringLiteral("data/") + kUdevRuleName);
            add(text(Txt::FindRuleMissing).arg(path),
                QStringLiteral("sudo cp %1 /etc/udev/rules.d/ && ").arg(rule) + kReloadRules);
        } else if (ruleApplies && node.group != kRuleGroup) {
            add(text(Txt::FindRuleNotApplied).arg(path), kReloadRules);
        } else if ((node.mode & 060) == 060) {
            // When the account already has the group, only the running session lacks it, so newgrp
            // is suggested instead of adding the user to the group.
            if (f_.accountGroups.contains(node.group))
                add(text(Txt::FindGroupNotInSession).arg(path, node.group, f_.user),
                    QStringLiteral("newgrp ") + node.group);
            else
                add(text(Txt::FindNotInGroup).arg(path, node.group, f_.user),
                    QStringLiteral("sudo adduser %1 %2").arg(f_.user, node.group));
        } else {
            add(text(Txt::FindOwnerOnly).arg(path, node.owner),
                QStringLiteral("sudo chown %1 %2").arg(f_.user, path));
        }
    }

    void firstFtdiPort() {
        // As the default backend picks it: the first listed port with FTDI's vendor id.
        for (const SerialPortFacts& port : f_.ports) {
            // Only the first matching port is judged; a later one is never tried, even when the
            // first is refused.
            if (isFtdi(port)) {
                if (access(port.node, true))
                    d_.device = port.node.path;
                return;
            }
        }
        // With no such port, each listed device whose driver created no ports gets a driver
        // finding. The lack of any device is reported only when none was found.
        bool unclaimed = false;
        for (const FtdiDeviceFacts& device : f_.ftdiDevices) {
            if (device.ports.isEmpty()) {
                unclaimed = true;
                add(text(Txt::FindNoDriver).arg(device.node.path),
                    QStringLiteral("sudo modprobe ftdi_sio"));
            }
        }
        if (!unclaimed)
            add(text(Txt::FindNoFtdiDevice), kListFtdi);
    }

    void ftdiDevice() {
        // Tried in order: libftdi not built in, listing failed, nothing listed, and then access to
        // the first listed device only.
        if (!f_.ftdiBuiltIn) {
            add(text(Txt::FindFtdiNotBuilt),
                QStringLiteral("sudo apt-get install libftdi1-dev && bash scripts/build.sh"));
        } else if (!f_.ftdiListError.isEmpty()) {
            add(text(Txt::FindFtdiCannotList).arg(f_.ftdiListError), kListFtdi);
        } else if (f_.ftdiDevices.isEmpty()) {
            add(text(Txt::FindNoFtdiDevice), kListFtdi);
        } else if (const DeviceNode& node = f_.ftdiDevices.first().node; access(node, true)) {
            // The kernel driver may hold it: libftdi detaches it while the program runs.
            d_.device = node.path;
        }
    }

    const BoardFacts& f_;
    const char language_;
    Diagnosis d_;
};

// "crw-rw---- root dialout", as ls shows a device.
QString modeText(const DeviceNode& node) {
    QString s = node.characterDevice ? QStringLiteral("c") : QStringLiteral("-");
    const char* letters = "rwx";
    // Bits 8 down to 0 map to r, w, x in turn, since (8 - bit) % 3 cycles 0, 1, 2. Mode 0660 thus
    // gives "rw-rw----".
    for (int bit = 8; bit >= 0; --bit)
        s += (node.mode >> bit) & 1 ? QChar::fromLatin1(letters[(8 - bit) % 3]) : u'-';
    return s + u' ' + node.owner + u' ' + node.group;
}

// Four lowercase hex digits each, zero padded: vendor 0x1a2b and product 0x3c give "1a2b:003c".
QString usbIds(quint16 vendor, quint16 product) {
    return QStringLiteral("%1:%2")
        .arg(vendor, 4, 16, QLatin1Char('0'))
        .arg(product, 4, 16, QLatin1Char('0'));
}

} // namespace

namespace BoardDoctor {

// A fresh Judge per call, so findings never carry over between diagnoses.
Diagnosis diagnose(const BoardFacts& facts, char language) {
    return Judge(facts, language).run();
}

QString report(const BoardFacts& f, const Diagnosis& d, char language) {
    auto text = [language](Txt id) { return Texts::text(id, language); };
    QStringList lines{text(Txt::DoctorTitle)};

    QString interface;
    switch (f.backend) {
    case TransportChoice::Kind::FirstFtdiPort:
        interface = text(Txt::DoctorFirstFtdiPort);
        break;
    case TransportChoice::Kind::Port:
        // As in Judge::run, chosenPort must be a valid index into f.ports.
        interface = text(Txt::DoctorSerialPort).arg(f.ports.at(f.chosenPort).node.path);
        break;
    case TransportChoice::Kind::Ftdi:
        interface = text(Txt::DoctorFtdiDevice0);
        break;
    case TransportChoice::Kind::Simulated:
        interface = text(Txt::DoctorSimulated);
        break;
    }
    lines << text(Txt::DoctorInterface).arg(interface);
    const QString separator = QStringLiteral(", ");
    lines << text(Txt::DoctorUser)
                 .arg(f.user, f.groups.join(separator), f.accountGroups.join(separator));

    // The state of a device node for this user.
    auto state = [&](const DeviceNode& node) {
        // A node that is missing, or is not a character device, stops there without open or holder
        // details. Otherwise its open result and each holder are joined with "; ".
        if (!node.exists)
            return text(Txt::DoctorMissing);
        QString s = modeText(node) + QStringLiteral(": ");
        if (!node.characterDevice)
            return s + text(Txt::DoctorNotDevice);
        QStringList parts;
        if (node.openError == 0)
            parts << text(Txt::DoctorOpens);
        else if (node.openError == EACCES || node.openError == EPERM)
            parts << text(Txt::DoctorPermissionDenied);
        else
            parts << QString::fromLocal8Bit(std::strerror(node.openError));
        for (const DeviceHolder& h : node.holders)
            parts << text(Txt::DoctorInUse).arg(Judge::holderText(h));
        return s + parts.join(QStringLiteral("; "));
    };

    lines << text(Txt::DoctorSerialPorts);
    if (f.ports.isEmpty())
        lines << QStringLiteral("  ") + text(Txt::DoctorNone);
    for (const SerialPortFacts& port : f.ports) {
        QString line = QStringLiteral("  ") + port.node.path;
        if (port.usb)
            line += QStringLiteral("  USB ") + usbIds(port.vendorId, port.productId);
        if (!port.serialNumber.isEmpty())
            line += QStringLiteral("  S/N ") + port.serialNumber;
        if (!port.description.isEmpty())
            line += QStringLiteral("  ") + port.description;
        lines << line << QStringLiteral("    ") + state(port.node);
    }

    lines << text(Txt::DoctorFtdiDevices);
    // The heading is followed by why the list is empty (not built, listing error, or none); the
    // loop below still lists any devices given.
    if (!f.ftdiBuiltIn)
        lines << QStringLiteral("  ") + text(Txt::DoctorFtdiNotBuilt);
    else if (!f.ftdiListError.isEmpty())
        lines << QStringLiteral("  ") + text(Txt::DoctorFtdiCannotList).arg(f.ftdiListError);
    else if (f.ftdiDevices.isEmpty())
        lines << QStringLiteral("  ") + text(Txt::DoctorNone);
    for (const FtdiDeviceFacts& device : f.ftdiDevices) {
        QString line = QStringLiteral("  ") + device.node.path + QStringLiteral("  USB ") +
                       usbIds(device.vendorId, device.productId);
        if (!device.serialNumber.isEmpty())
            line += QStringLiteral("  S/N ") + device.serialNumber;
        QString driver =
            device.kernelDriver.isEmpty() ? text(Txt::DoctorNone) : device.kernelDriver;
        // The ports the driver created are appended in brackets after its name, for example
        // "ftdi_sio (/dev/ttyUSB0)".
        if (!device.ports.isEmpty())
            driver += QStringLiteral(" (") + device.ports.join(separator) + u')';
        lines << line + QStringLiteral("  ") + text(Txt::DoctorKernelDriver).arg(driver)
              << QStringLiteral("    ") + state(device.node);
    }
    lines << text(Txt::DoctorFtdiSio)
                 .arg(text(f.ftdiSioLoaded ? Txt::DoctorLoaded : Txt::DoctorNotLoaded));

    // The rule line shows the rule's text if it was read, else where unread copies lie, else that
    // none is installed. A stopped udev is appended in every case.
    QString rule = !f.ruleRead.isEmpty() ? f.ruleRead
                   : !f.ruleElsewhere.isEmpty()
                       ? text(Txt::DoctorRuleNotRead).arg(f.ruleElsewhere.join(separator))
                       : text(Txt::DoctorRuleNotInstalled);
    if (!f.udevRunning)
        rule += u' ' + text(Txt::DoctorUdevNotRunning);
    lines << text(Txt::DoctorRule).arg(rule);
    lines << text(Txt::DoctorModemManager)
                 .arg(text(f.modemManagerRunning ? Txt::DoctorRunning : Txt::DoctorNotRunning));

    // The findings block appears only when there are findings; the verdict line follows in any
    // case and names the device when usable.
    if (!d.findings.isEmpty()) {
        lines << QString() << text(Txt::DoctorFindings);
        for (const Finding& finding : d.findings)
            lines << QStringLiteral("  - ") + finding.problem
                  << QStringLiteral("    ") + text(Txt::DoctorFix).arg(finding.fix);
    }
    lines << QString()
          << (d.usable ? text(Txt::DoctorUsable).arg(d.device) : text(Txt::DoctorNotUsable));
    return lines.join(u'\n') + u'\n';
}

QString reportFor(const TransportChoice& choice, char language, bool* usable) {
    const BoardFacts facts = BoardProbe::gather(choice);
    const Diagnosis diagnosis = diagnose(facts, language);
    // usable is an optional output; a null pointer skips it.
    if (usable)
        *usable = diagnosis.usable;
    return report(facts, diagnosis, language);
}

} // namespace BoardDoctor
