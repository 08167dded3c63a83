/*
 * Splits delimited text into parts. Inner parts are kept as they are, even when empty, while the
 * final part is trimmed of blanks and control characters and dropped if nothing remains.
 */
#include "data/Mrvinfodef.h"

namespace {

// Covers the space and every code below it, but not DEL or other Unicode spaces.
bool isBlankOrControl(QChar c) { return c.unicode() <= 0x0020; }

QString trimBlanksAndControls(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlankOrControl(text[begin]))
        ++begin;
    while (end > begin && isBlankOrControl(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

// For example, "a,,b,\r\n" split on "," gives ["a","","b"]. Empty text or an empty delimiter
// returns false with parts left empty.
bool SplitString(const QString& text, const QString& delimiter, QStringList& parts)
{
    parts.clear();
    if (text.isEmpty() || delimiter.isEmpty())
        return false;
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(delimiter, from); at >= 0; at = text.indexOf(delimiter, from)) {
        parts.append(text.mid(from, at - from));
        from = at + delimiter.size();
    }
    const QString rest = trimBlanksAndControls(text.mid(from));
    if (!rest.isEmpty())
        parts.append(rest);
    return true;
}
