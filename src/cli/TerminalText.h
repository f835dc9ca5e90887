#pragma once

#include <QString>
#include <QStringView>

// What the command line prints of the files it reads. A data file, a device list or a name
// may hold control bytes that a terminal takes as commands (a colour, a moved cursor, a new
// window title, a cleared screen); they are shown as \xNN instead.
namespace TerminalText {

// `text` with every control character (C0 but the line feed, DEL, C1) written as \xNN.
QString escaped(QStringView text);

// A message on stderr, escaped, ending in a line feed.
void error(const QString& message);

} // namespace TerminalText
