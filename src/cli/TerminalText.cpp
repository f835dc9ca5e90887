/*
 * Turns control characters into \xNN text and prints escaped error lines on stderr.
 */
#include "TerminalText.h"

#include <cstdio>

namespace TerminalText {

QString escaped(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // This matches C0 codes except the line feed, plus DEL and C1. A tab (0x09) becomes \x09,
        // padded to two hex digits.
        if ((u < 0x20 && u != u'\n') || (u >= 0x7F && u <= 0x9F))
            out += QStringLiteral("\\x%1").arg(uint(u), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

void error(const QString& message) {
    QByteArray bytes = escaped(message).toUtf8();
    if (!bytes.endsWith('\n'))
        bytes += '\n';
    std::fputs(bytes.constData(), stderr);
}

} // namespace TerminalText
