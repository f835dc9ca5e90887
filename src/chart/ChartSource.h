#pragma once

#include "base/Regional.h"
#include "base/Texts.h"

#include <QString>

#include <functional>

struct LoggerInfo;
class Prompt;
class RecordSet;
struct RecordView;

// What the chart reads from the main window and tells it: the interface language, the
// instrument panel's type and unit texts, the records and their description, the message
// boxes, and that the window closed. The references follow the window's state as it
// changes.
struct ChartSource {
    const char& language;
    const QString& typeText; // the panel's measured quantity
    const QString& unitText; // the panel's unit
    const LoggerInfo& info;
    const RecordSet& records;
    std::function<const RecordView&()> recordView;
    // Records of the set the chart may show (those of the download, or of the file).
    std::function<int()> recordTotal;
    Regional regional;
    Prompt& prompt;
    std::function<void()> closed;

    QString text(Txt id) const { return Texts::text(id, language); }
};
