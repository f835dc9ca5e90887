#pragma once

#include "BoardFacts.h"

#include <QList>
#include <QString>

// Judges what BoardProbe gathered: whether the interface the run would use can be opened,
// and for each thing in the way what it is and the command that removes it. The texts are
// in the interface language.
namespace BoardDoctor {

struct Finding {
    QString problem;
    QString fix; // a command to run
};

struct Diagnosis {
    bool usable = false;
    QString device; // usable: the device the run would open
    QList<Finding> findings;
};

Diagnosis diagnose(const BoardFacts& facts, char language);

// The whole report: the interface looked for, the user and groups, every serial port and
// FTDI device with its state, the udev rule, the kernel driver, ModemManager, then the
// findings with their fixes and the verdict.
QString report(const BoardFacts& facts, const Diagnosis& diagnosis, char language);

// Gathers and reports at once, for the window's "Details..." and the command line.
QString reportFor(const TransportChoice& choice, char language, bool* usable = nullptr);

} // namespace BoardDoctor
