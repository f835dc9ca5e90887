/*
 * Drives a MainSession on virtual time against a SimulatedBoard, for tests of the link to a
 * logger. The constructor has the fixture build the board on its clock, then runs FormShow,
 * Button2Click and DeviceChosen with kAddress, in that order. connect and download advance virtual
 * time until the link is ready or the status bar reads Concluido, and fail the test if that never
 * happens. sent and table report what the board received and the rows of the record set.
 */
#pragma once

#include "sim/SimulatedBoard.h"
#include "support/SessionFixture.h"

#include <QTest>

#include <algorithm>

// A session on virtual time talking to the simulated board: the interface open and a logger
// address chosen.
inline const QString kAddress = QStringLiteral("A1B2C3D4E5F6");

struct Link : SessionFixture {
    explicit Link(char language = 'p', SimOptions options = {})
        : SessionFixture(
              language,
              [options](TimeBase& t) { return std::make_unique<SimulatedBoard>(t, options); }),
          board(static_cast<SimulatedBoard*>(&s().transport())) {
        s().FormShow();
        s().Button2Click();
        s().DeviceChosen(QStringLiteral("1"), kAddress);
    }

    // The blocks the board received, with their times relative to t0.
    QStringList sent(qint64 t0 = 0) const {
        QStringList out;
        for (const SimulatedBoard::Block& b : board->receivedBlocks()) {
            // A single byte below 0x20 makes the whole block show as spaced hex instead of text.
            const bool printable =
                std::all_of(b.bytes.begin(), b.bytes.end(), [](char c) { return c >= 0x20; });
            out << QStringLiteral("%1 %2")
                       .arg(b.timeMs - t0)
                       .arg(printable ? QString::fromLatin1(b.bytes)
                                      : QString::fromLatin1(b.bytes.toHex(' ')));
        }
        return out;
    }

    bool ready() { return s().link().Status_conexao() == ConnectionPhase::Ready; }
    void connect() {
        s().Button3Click();
        QVERIFY(time.advanceUntil([&] { return ready(); }, 20000));
    }
    void download() {
        s().Button6Click();
        QVERIFY(time.advanceUntil([&] { return v().StatusBar1[2] == "Concluido"; }, 10000));
    }
    // Saves the record set under a title; the file's path.
    QString save(const QString& name) {
        s().Edit3Change(QStringLiteral("Ensaio"));
        const QString path = dir.filePath(name);
        s().Salvarcomo1Click([path] { return path; });
        return path;
    }
    QStringList table() const {
        QStringList rows;
        const RecordSet& r = session->records();
        for (int i = 0; i < r.rowCountTotal(); ++i)
            rows << QStringList(r.row(i).begin(), r.row(i).end()).join(QString());
        return rows;
    }

    SimulatedBoard* board;
};

inline SimOptions linked() {
    SimOptions o;
    o.linkedAtStart = kAddress;
    return o;
}
