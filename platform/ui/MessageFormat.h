#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <initializer_list>
#include <type_traits>

// One argument of a printf-style message: a text or an integer.
class FormatArg {
public:
    FormatArg(const QString& s) : m_isText(true), m_text(s) {}
    FormatArg(QStringView s) : m_isText(true), m_text(s.toString()) {}
    FormatArg(const char16_t* s) : m_isText(true), m_text(QString::fromUtf16(s)) {}
    FormatArg(const char* s) : m_isText(true), m_text(QString::fromUtf8(s)) {}
    template <class T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
                 !std::is_same_v<T, char16_t>)
    FormatArg(T v) : m_isText(false), m_int(static_cast<int64_t>(v))
    {
    }

    bool isText() const { return m_isText; }
    const QString& text() const { return m_text; }
    int64_t integer() const { return m_int; }

private:
    bool m_isText;
    QString m_text;
    int64_t m_int = 0;
};

// Formats a message with the printf conversions the program's messages use:
// %s (a text), %d, %i, %ld, %u (an integer; %u shows it as unsigned 32-bit),
// %c (an integer character code), %x and %X, and %% for a percent sign; each
// with the flags "-" and "0", a width and a precision. There is no length
// limit. A conversion whose argument is missing or of the other kind is
// copied into the text unchanged (and the argument is still used up).
QString formatMessage(QStringView format, std::initializer_list<FormatArg> args);

template <class... Args>
QString FormatMessageText(QStringView format, const Args&... args)
{
    return formatMessage(format, {FormatArg(args)...});
}
