#include "controls/TDateEdit.h"

#include <QStringList>

#include "controls/OwnEditBase.h"

namespace {

int32_t partValue(const QString& text) { return StrToIntDef(text, -1); }

// Split at a separator: every part before a separator untrimmed, the rest
// after the last one trimmed and only when not empty.
QStringList splitDateParts(const QString& text, QChar separator)
{
    QStringList parts = text.split(separator);
    const QString rest = TrimBlanks(parts.takeLast());
    if (!rest.isEmpty())
        parts.append(rest);
    return parts;
}

QString padded(int32_t value, int width) { return QString::number(value).rightJustified(width, u'0'); }

} // namespace

bool IsValidDate(int32_t year, int32_t month, int32_t day)
{
    // The values count as unsigned 16-bit numbers: -1 is never valid.
    const uint16_t y = static_cast<uint16_t>(year);
    const uint16_t m = static_cast<uint16_t>(month);
    const uint16_t d = static_cast<uint16_t>(day);
    if (year != y || month != m || day != d)
        return false;
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1)
        return false;
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= days[m - 1] + (m == 2 && leap ? 1 : 0);
}

bool ParseDateText(const QString& text, int32_t& year, int32_t& month, int32_t& day)
{
    year = month = day = -1;
    const QString t = TrimBlanks(text);
    if (t.isEmpty())
        return true;
    const int32_t n = StrToIntDef(text, -1);
    if (n > 0) {
        if (t.size() == 6) {
            year = partValue(t.mid(0, 2));
            if (year != -1)
                year += 2000;
            month = partValue(t.mid(2, 2));
            day = partValue(t.mid(4, 2));
        } else if (t.size() == 8) {
            year = partValue(t.mid(0, 4));
            month = partValue(t.mid(4, 2));
            day = partValue(t.mid(6, 2));
        }
    } else {
        QStringList parts;
        if (t.contains(u'/'))
            parts = splitDateParts(t, u'/');
        else if (t.contains(u'-'))
            parts = splitDateParts(t, u'-');
        if (parts.size() != 3)
            return false;
        const QString& y = parts.at(0);
        if (y.size() == 2) {
            bool ok = false;
            const int32_t v = y.toInt(&ok);
            if (!ok)
                return false;
            year = v + 2000;
        } else if (y.size() == 4) {
            year = partValue(y);
        } else {
            return false;
        }
        if (parts.at(1).isEmpty() || parts.at(1).size() > 2 || parts.at(2).isEmpty() || parts.at(2).size() > 2)
            return false;
        month = partValue(parts.at(1));
        day = partValue(parts.at(2));
    }
    return IsValidDate(year, month, day);
}

QString FormatDayPattern(const QString& pattern, int32_t year, int32_t month, int32_t day)
{
    QString out;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        if (c == u'"' || c == u'\'') {
            const qsizetype end = pattern.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? pattern.size() : end;
            out += pattern.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        const QChar lower = c.toLower();
        if (lower == u'y' || lower == u'm' || lower == u'd') {
            qsizetype run = 1;
            while (i + run < pattern.size() && pattern.at(i + run).toLower() == lower)
                ++run;
            if (lower == u'y')
                out += run <= 2 ? padded(year % 100, 2) : padded(year, 4);
            else
                out += padded(lower == u'm' ? month : day, run >= 2 ? 2 : 1);
            i += run;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}
