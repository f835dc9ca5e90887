/*
 * Collects, without changing anything, the facts that BoardDoctor judges: the effective user and
 * its groups, where the udev rule lies, every listed serial port plus the --port device, and, with
 * libftdi, the FTDI chips on the bus. One ProcessTable is built per gather and shared by every
 * examineNode call, so /proc is walked once. Each device node is stat'ed and, if it is a character
 * device, opened and closed at once to record its errno. Kernel driver, serial numbers and
 * ModemManager are read from sysfs and process names.
 */
#include "BoardProbe.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSerialPortInfo>

#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef TERVIX_HAVE_FTDI
#include <ftdi.h>
#include <libusb.h>
#endif

namespace {

// The folders udev reads its rules from, in its order of precedence.
const QStringList kRuleFolders = {
    QStringLiteral("/etc/udev/rules.d"), QStringLiteral("/run/udev/rules.d"),
    QStringLiteral("/usr/lib/udev/rules.d"), QStringLiteral("/lib/udev/rules.d")};

// Without a passwd entry the number itself is returned as text, so an existing node's owner is
// never empty.
QString userName(uid_t uid) {
    const passwd* pw = ::getpwuid(uid);
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(uid);
}

QString groupName(gid_t gid) {
    const group* gr = ::getgrgid(gid);
    return gr ? QString::fromLocal8Bit(gr->gr_name) : QString::number(gid);
}

// Duplicates are dropped by name: the effective gid usually also appears in getgroups, so gids
// {1000, 1000, 46} give two names.
QStringList groupNames(const QList<gid_t>& gids) {
    QStringList names;
    for (gid_t g : gids)
        if (const QString n = groupName(g); !names.contains(n))
            names << n;
    return names;
}

// Every process's open files, read once: which device each one holds, and whether
// ModemManager runs. Processes of other users are invisible to an unprivileged user.
struct ProcessTable {
    QHash<QString, QList<DeviceHolder>> holders; // by the canonical path of what they hold
    bool modemManager = false;

    // The program's own process is skipped, so its own descriptors are never listed as holders.
    ProcessTable() {
        const qint64 self = QCoreApplication::applicationPid();
        const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
        for (const QString& entry : pids) {
            bool number = false;
            const qint64 pid = entry.toLongLong(&number);
            // Non-numeric entries of /proc (such as "self" or "sys") are not processes and are
            // skipped.
            if (!number || pid == self)
                continue;
            const QString base = QStringLiteral("/proc/") + entry;
            QFile comm(base + QStringLiteral("/comm"));
            const QString program = comm.open(QIODevice::ReadOnly)
                                        ? QString::fromLocal8Bit(comm.readAll()).trimmed()
                                        : QString();
            if (program == u"ModemManager")
                modemManager = true;
            // A fd folder that cannot be listed yields no entries, so such a process adds no
            // holders.
            const QDir fds(base + QStringLiteral("/fd"));
            // A process holding the same device through several descriptors is listed once for it.
            QStringList seen;
            for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System)) {
                const QString target = QFile::symLinkTarget(fds.filePath(fd));
                if (!target.startsWith(u"/dev/") || seen.contains(target))
                    continue;
                seen << target;
                // Keys are the link targets as /proc shows them; examineNode looks them up by the
                // node's canonical path.
                holders[target] << DeviceHolder{pid, program};
            }
        }
    }
};

DeviceNode examineNode(const QString& path, const ProcessTable& processes) {
    DeviceNode node;
    node.path = path;
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        return node;
    node.exists = true;
    node.characterDevice = S_ISCHR(st.st_mode);
    node.owner = userName(st.st_uid);
    node.group = groupName(st.st_gid);
    // Keeps the permission bits, including setuid, setgid and sticky, and drops the file type.
    node.mode = st.st_mode & 07777;
    if (node.characterDevice) {
        // As the program opens it; without O_NONBLOCK a port waiting for carrier would hang.
        const int fd = ::open(name.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        // errno is taken right after the failed open, before close or any other call can change
        // it.
        node.openError = fd < 0 ? errno : 0;
        if (fd >= 0)
            ::close(fd);
    }
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // A path that does not resolve has an empty canonical path, and the raw path is the key
    // instead; a /dev/serial/by-id link resolves to the /dev/ttyUSB* name that /proc shows.
    node.holders = processes.holders.value(canonical.isEmpty() ? path : canonical);
    return node;
}

// Empty when the file cannot be opened, which the caller takes as "unknown".
QString readLine(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readLine()).trimmed() : QString();
}

void gatherUser(BoardFacts& facts) {
    const uid_t uid = ::geteuid();
    facts.user = userName(uid);

    // The effective gid goes first, as getgroups need not include it.
    QList<gid_t> own{::getegid()};
    // The first call asks only for the count; the list is used only if the second call returns
    // that same count.
    const int n = ::getgroups(0, nullptr);
    if (n > 0) {
        std::vector<gid_t> list(std::size_t(n), 0);
        if (::getgroups(n, list.data()) == n)
            own.append(QList<gid_t>(list.begin(), list.end()));
    }
    facts.groups = groupNames(own);

    if (const passwd* pw = ::getpwuid(uid)) {
        // getgrouplist returns -1 and sets count to the size it needs when 64 slots are too few,
        // so it is retried once with a buffer of that size.
        int count = 64;
        std::vector<gid_t> list(std::size_t(count), 0);
        if (::getgrouplist(pw->pw_name, pw->pw_gid, list.data(), &count) < 0) {
            list.resize(std::size_t(count));
            ::getgrouplist(pw->pw_name, pw->pw_gid, list.data(), &count);
        }
        // Trims the unused slots; a negative count is clamped to an empty list.
        list.resize(std::size_t(std::max(count, 0)));
        facts.accountGroups = groupNames(QList<gid_t>(list.begin(), list.end()));
    } else {
        // Without a passwd entry the process's groups stand in for the account's.
        facts.accountGroups = facts.groups;
    }
}

void gatherRule(BoardFacts& facts) {
    // The first folder in precedence order that has the rule wins; copies in later folders are not
    // recorded.
    for (const QString& folder : kRuleFolders) {
        const QString path = folder + u'/' + kUdevRuleName;
        if (QFileInfo::exists(path)) {
            facts.ruleRead = path;
            break;
        }
    }
    // An installed copy keeps the rule under its prefix, beside bin/: for /usr/local or a
    // home folder that is a place udev does not read.
    const QString beside = QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                           QStringLiteral("/../lib/udev/rules.d/") + kUdevRuleName);
    // A copy beside the binary counts as elsewhere only when its folder is not one udev reads and
    // it is not the very file found above; with the binary in /usr/local/bin it is
    // /usr/local/lib/udev/rules.d/70-tervix.rules.
    if (QFileInfo::exists(beside) && !kRuleFolders.contains(QFileInfo(beside).absolutePath()) &&
        QFileInfo(beside).canonicalFilePath() != QFileInfo(facts.ruleRead).canonicalFilePath())
        facts.ruleElsewhere << beside;
    // The presence of udev's control socket is taken as udev running.
    facts.udevRunning = QFileInfo::exists(QStringLiteral("/run/udev/control"));
}

#ifdef TERVIX_HAVE_FTDI
// The sysfs name of a USB device ("1-1.4") from its bus and port numbers.
QString sysfsName(libusb_device* dev) {
    uint8_t ports[8];
    // A negative n (an error) skips the loop and leaves only the bus number; bus 1 with ports 1
    // and 4 gives "1-1.4".
    const int n = libusb_get_port_numbers(dev, ports, int(sizeof ports));
    QString name = QString::number(libusb_get_bus_number(dev));
    for (int i = 0; i < n; ++i)
        name += (i == 0 ? u'-' : u'.') + QString::number(ports[i]);
    return name;
}

void gatherFtdi(BoardFacts& facts, const ProcessTable& processes) {
    // Set before the context check, so a libusb start failure still reports libftdi as built in,
    // with the error.
    facts.ftdiBuiltIn = true;
    ftdi_context* ctx = ftdi_new();
    if (!ctx) {
        facts.ftdiListError = QStringLiteral("libusb could not start");
        return;
    }
    ftdi_device_list* list = nullptr;
    // Vendor and product 0: the usual FTDI chips, as the --ftdi backend looks for them.
    const int count = ftdi_usb_find_all(ctx, &list, 0, 0);
    // On failure the error is kept and the loop still walks whatever list there is; a null list
    // walks nothing.
    if (count < 0)
        facts.ftdiListError = QString::fromLocal8Bit(ftdi_get_error_string(ctx));
    for (ftdi_device_list* entry = list; entry; entry = entry->next) {
        libusb_device* dev = entry->dev;
        FtdiDeviceFacts device;
        libusb_device_descriptor descriptor{};
        if (libusb_get_device_descriptor(dev, &descriptor) == 0) {
            device.vendorId = descriptor.idVendor;
            device.productId = descriptor.idProduct;
        }
        // Bus 1, address 5 gives /dev/bus/usb/001/005.
        device.node =
            examineNode(QString::asprintf("/dev/bus/usb/%03d/%03d", libusb_get_bus_number(dev),
                                          libusb_get_device_address(dev)),
                        processes);
        // Read from sysfs, which needs no access to the device itself.
        const QString sys = QStringLiteral("/sys/bus/usb/devices/") + sysfsName(dev);
        device.serialNumber = readLine(sys + QStringLiteral("/serial"));
        // The first interface's sysfs folder, "<device>:1.0" (configuration 1, interface 0).
        const QString interface0 = sys + u':' + QString::number(1) + QStringLiteral(".0");
        const QString driver = QFile::symLinkTarget(interface0 + QStringLiteral("/driver"));
        // The driver link's last component names the bound driver; no link means no driver.
        device.kernelDriver = driver.isEmpty() ? QString() : QFileInfo(driver).fileName();
        // The driver creates one tty* subfolder of the interface for each serial port it made.
        device.ports = QDir(interface0).entryList({QStringLiteral("tty*")}, QDir::Dirs);
        facts.ftdiDevices << device;
    }
    // Freed on both the success and the failure path.
    ftdi_list_free(&list);
    ftdi_free(ctx);
}
#endif

} // namespace

namespace BoardProbe {

BoardFacts gather(const TransportChoice& choice) {
    BoardFacts facts;
    facts.backend = choice.kind;
    gatherUser(facts);
    gatherRule(facts);
    // Built after user and rule, once, and shared by every node examined below.
    const ProcessTable processes;
    facts.modemManagerRunning = processes.modemManager;

    QStringList listed;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        SerialPortFacts port;
        port.node = examineNode(info.systemLocation(), processes);
        port.usb = info.hasVendorIdentifier();
        port.vendorId = info.vendorIdentifier();
        port.productId = info.productIdentifier();
        port.serialNumber = info.serialNumber();
        port.description = info.description();
        facts.ports << port;
        // Kept in step with ports, so an index into listed is the same index into ports.
        listed << QFileInfo(info.systemLocation()).canonicalFilePath();
    }
    if (choice.kind == TransportChoice::Kind::Port) {
        const QString canonical = QFileInfo(choice.port).canonicalFilePath();
        // A --port link to /dev/ttyUSB0 listed third gives chosenPort 2; a path that does not
        // resolve gives -1.
        facts.chosenPort = canonical.isEmpty() ? -1 : int(listed.indexOf(canonical));
        if (facts.chosenPort < 0) {
            SerialPortFacts port;
            port.node = examineNode(choice.port, processes);
            // An unlisted or missing --port device is appended and examined on its own, so
            // chosenPort always names an entry; a missing one has exists false.
            facts.ports << port;
            facts.chosenPort = int(facts.ports.size() - 1);
        }
    }

#ifdef TERVIX_HAVE_FTDI
    gatherFtdi(facts, processes);
#endif
    // Checked whether or not this build has libftdi.
    facts.ftdiSioLoaded = QFileInfo::exists(QStringLiteral("/sys/bus/usb-serial/drivers/ftdi_sio"));
    return facts;
}

} // namespace BoardProbe
