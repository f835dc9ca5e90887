#pragma once

#include "TransportChoice.h"

#include <QList>
#include <QString>
#include <QStringList>

// What this machine shows about the way to the interface board, as gathered by BoardProbe
// and judged by BoardDoctor. Plain data, so that the judgement can be tried on any machine.

// The udev rule that opens FTDI devices to the user at the seat and to the plugdev group.
inline const QString kUdevRuleName = QStringLiteral("70-tervix.rules");

// A process that has a device open.
struct DeviceHolder {
    qint64 pid = 0;
    QString program;
};

// A device node the program would open: a serial port, or the raw USB device of --ftdi.
struct DeviceNode {
    QString path;
    bool exists = false;
    bool characterDevice = false;
    QString owner;               // user name (or number) owning the node
    QString group;               // group name (or number) of the node
    unsigned mode = 0;           // permission bits
    int openError = 0;           // errno of opening it for reading and writing; 0: it opened
    QList<DeviceHolder> holders; // other processes that have it open
};

struct SerialPortFacts {
    DeviceNode node;
    bool usb = false;
    quint16 vendorId = 0;
    quint16 productId = 0;
    QString serialNumber;
    QString description; // the product string
};

// An FTDI chip on the USB bus as libftdi lists it.
struct FtdiDeviceFacts {
    DeviceNode node; // /dev/bus/usb/BUS/DEVICE
    quint16 vendorId = 0;
    quint16 productId = 0;
    QString serialNumber;
    QString kernelDriver; // the driver bound to its first interface; empty: none
    QStringList ports;    // the serial ports that driver made (ttyUSB0, ...)
};

struct BoardFacts {
    TransportChoice::Kind backend = TransportChoice::Kind::FirstFtdiPort;

    // The user running the program.
    QString user;
    QStringList groups;        // of this process
    QStringList accountGroups; // of the account (what a new log-in gets)

    // Every serial port the system lists, and the --port device when it is not one of them.
    QList<SerialPortFacts> ports;
    int chosenPort = -1; // --port: its entry in `ports`

    // The udev rule (kUdevRuleName).
    QString ruleRead;          // where udev reads it; empty: not installed there
    QStringList ruleElsewhere; // copies under an install prefix udev does not read
    bool udevRunning = false;

    bool ftdiBuiltIn = false; // this build has libftdi
    QString ftdiListError;    // libftdi could not list the USB devices
    QList<FtdiDeviceFacts> ftdiDevices;
    bool ftdiSioLoaded = false; // the kernel's FTDI serial driver

    bool modemManagerRunning = false;
};
