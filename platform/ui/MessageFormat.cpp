/*
 * Expands printf-style conversions one at a time. Literal text is copied as it is. A percent sign
 * starts a specification whose flags, width, precision and length letters are read into a Spec.
 * The conversion letter then decides whether the next argument is formatted as text or as an
 * integer; integerText builds the digits and pad applies the width.
 */
#include "platform/ui/MessageFormat.h"

#include <vector>

namespace {

struct Spec {
    bool left = false;
    bool zero = false;
    int width = -1;
    int precision = -1;
    QChar conversion;
};

QString pad(const QString& body, const Spec& spec, bool numeric)
{
    if (spec.width < 0 || body.size() >= spec.width)
        return body;
    const qsizetype fill = spec.width - body.size();
    if (spec.left)
        return body + QString(fill, u' ');
    // Zero padding applies only to numeric bodies, with the zeros after the sign: body "-42" with
    // width 6 and the 0 flag becomes "-00042".
    if (spec.zero && numeric) {
        // Zeros go after the sign.
        if (body.startsWith(u'-'))
            return u'-' + QString(fill, u'0') + body.mid(1);
        return QString(fill, u'0') + body;
    }
    return QString(fill, u' ') + body;
}

QString integerText(int64_t value, const Spec& spec)
{
    QString digits;
    bool negative = false;
    const QChar c = spec.conversion;
    if (c == u'u') {
        // %u and %x reinterpret the value as 32 bits, so -1 shows as 4294967295 and ffffffff.
        digits = QString::number(static_cast<uint32_t>(value));
    } else if (c == u'x' || c == u'X') {
        digits = QString::number(static_cast<uint32_t>(value), 16);
        if (c == u'X')
            digits = digits.toUpper();
    } else {
        negative = value < 0;
        // The magnitude is negated in unsigned arithmetic so that the smallest int64 value does
        // not overflow.
        const uint64_t magnitude = negative ? uint64_t(0) - uint64_t(value) : uint64_t(value);
        digits = QString::number(magnitude);
    }
    // Precision sets a minimum digit count: 5 with precision 3 gives "005", and precision 0 with
    // the value 0 gives no digits at all.
    if (spec.precision >= 0 && digits.size() < spec.precision)
        digits = QString(spec.precision - digits.size(), u'0') + digits;
    if (spec.precision == 0 && value == 0)
        digits.clear();
    return negative ? u'-' + digits : digits;
}

} // namespace

QString formatMessage(QStringView format, std::initializer_list<FormatArg> args)
{
    const std::vector<FormatArg> list(args);
    size_t next = 0;
    QString out;
    out.reserve(format.size());
    qsizetype i = 0;
    const qsizetype n = format.size();
    while (i < n) {
        const QChar ch = format[i];
        if (ch != u'%') {
            out += ch;
            ++i;
            continue;
        }
        const qsizetype start = i++;
        if (i < n && format[i] == u'%') {
            out += u'%';
            ++i;
            continue;
        }
        Spec spec;
        // The flags +, space and # are accepted and ignored.
        for (; i < n; ++i) {
            if (format[i] == u'-') spec.left = true;
            else if (format[i] == u'0') spec.zero = true;
            else if (format[i] == u'+' || format[i] == u' ' || format[i] == u'#') continue;
            else break;
        }
        auto readNumber = [&](int& target) {
            if (i < n && format[i].isDigit()) {
                target = 0;
                while (i < n && format[i].isDigit()) {
                    // Widths and precisions are capped at 100000 so that a long run of digits
                    // cannot overflow the int.
                    target = std::min(target * 10 + format[i].digitValue(), 100000);
                    ++i;
                }
            }
        };
        readNumber(spec.width);
        if (i < n && format[i] == u'.') {
            ++i;
            // A dot with no digits after it means precision 0.
            spec.precision = 0;
            readNumber(spec.precision);
        }
        while (i < n && (format[i] == u'l' || format[i] == u'h'))
            ++i;
        // A specification cut off by the end of the format is copied as it stands and ends the
        // output.
        if (i >= n) {
            out += format.mid(start);
            break;
        }
        spec.conversion = format[i++];
        const QStringView verbatim = format.mid(start, i - start);
        const FormatArg* arg = next < list.size() ? &list[next] : nullptr;
        const char16_t conv = spec.conversion.unicode();
        const bool wantsText = conv == u's';
        const bool wantsInteger = conv == u'd' || conv == u'i' || conv == u'u' || conv == u'x' || conv == u'X' ||
                                  conv == u'c';
        // An unknown conversion such as %f is copied verbatim and leaves the argument for the next
        // conversion.
        if (!wantsText && !wantsInteger) {
            out += verbatim;
            continue;
        }
        ++next;
        if (!arg || arg->isText() != wantsText) {
            out += verbatim;
            continue;
        }
        if (wantsText) {
            QString text = arg->text();
            if (spec.precision >= 0)
                text.truncate(spec.precision);
            out += pad(text, spec, false);
        } else if (conv == u'c') {
            // %c keeps only the low 16 bits of the integer, as one UTF-16 unit.
            out += pad(QString(QChar(char16_t(arg->integer()))), spec, false);
        } else {
            // The 0 flag is ignored once a precision is given, because pad then gets numeric
            // false.
            out += pad(integerText(arg->integer(), spec), spec, spec.precision < 0);
        }
    }
    return out;
}
