#pragma once

#include "Limits.h"
#include "records/RecordCells.h"
#include "records/RecordView.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// Summary statistics of a record set, per measurement and for the whole set, over the
// numbers of the typed view (records whose value cell is no number are left out).
struct Statistics {
    // What the values measure: mean kinetic temperature only for temperatures.
    struct Quantity {
        bool temperature = false;
        bool fahrenheit = false;
        static Quantity of(int measurementType, int unitCode);
    };

    struct Extreme {
        RecordCells::CellNumber value;
        int record = 0;
        QDateTime time; // invalid when the record has none
    };

    // One side of the limits. An excursion is a run of consecutive records outside; it lasts
    // its records x the measurement's usual interval. One shorter than the delay is ignored:
    // it is no excursion and its time is no time outside (without a usual interval no
    // excursion can be measured, and every one counts).
    struct Outside {
        int records = 0;               // every record outside, the ignored ones included
        int excursions = 0;            // excursions that count
        std::optional<qint64> seconds; // the time of the excursions that count
        QDateTime firstTime;           // when the first excursion that counts began
        int ignored = 0;               // excursions shorter than the delay
        qint64 ignoredSeconds = 0;     // their time
    };

    struct Summary {
        int measurement = 0; // 0: the whole set
        int records = 0;
        QDateTime first, last;
        std::optional<qint64> spanSeconds, intervalSeconds;
        std::optional<Extreme> min, max;
        std::optional<double> mean, sd, mkt;
        std::optional<Outside> below, above; // only for a limit that is set
    };

    QString unit;
    Quantity quantity;
    Limits limits;    // the limits and delay the figures were worked out with
    int decimals = 0; // decimal places of the value cells (the most any has)
    QList<Summary> measurements;
    Summary all;
    // The first record whose value is no number.
    std::optional<TypedRecord> firstUnreadable;

    static Statistics of(const RecordView& view, Quantity quantity, const Limits& limits);

    // Activation energy over the gas constant for the mean kinetic temperature, in kelvin
    // (83.144 kJ/mol / 8.3144 J/(mol K)).
    static constexpr double kActivationKelvin = 10000.0;
};
