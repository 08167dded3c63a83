/*
 * Converts between numbers and text without the process locale. Strict whole-text parsers sit on
 * std::from_chars, and shortest round-trip formatters sit on std::to_chars. Lenient readers take
 * the number at the start of a text in the manner of the C library. The leading readers share a
 * white-space skipper, and the real-number reader uses a C locale that is created on first use and
 * kept for the life of the process. No other state is kept, so the functions may be called in any
 * order.
 */
#include "platform/text/NumberText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

bool parseInt64(std::string_view text, int64_t& value)
{
    // std::from_chars does not accept a leading '+', so it is dropped here; a lone "+" is then
    // empty and fails.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both out-of-range values and trailing text fail. For "12x" reading stops at 'x', so value
    // already holds 12 but false is returned.
    return ec == std::errc() && ptr == text.data() + text.size();
}

bool parseDouble(std::string_view text, double& value)
{
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && ptr == text.data() + text.size();
}

std::string formatInt(int64_t value)
{
    // 24 characters hold the longest int64 text, "-9223372036854775808" (20 characters).
    char buf[24];
    const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
    // If to_chars fails, the result is empty text.
    return std::string(buf, ec == std::errc() ? ptr : buf);
}

std::string formatDouble(double value)
{
    char buf[40];
    const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, ec == std::errc() ? ptr : buf);
}

namespace {

// The same set as isspace in the C locale: blank plus tab, line feed, vertical tab, form feed and
// carriage return (0x09 to 0x0D).
bool isCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view skipSpace(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && isCSpace(text[i]))
        ++i;
    return text.substr(i);
}

locale_t cLocale()
{
    // Created once on the first call and never freed.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

} // namespace

int32_t parseLeadingInt32(std::string_view text)
{
    text = skipSpace(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // The magnitude saturates at 2^32, so a long run of digits cannot overflow int64 and still
    // clamps. "99999999999" gives 4294967296 and then INT32_MAX; with a minus sign it gives
    // INT32_MIN.
    constexpr int64_t kLimit = int64_t{1} << 32;
    int64_t magnitude = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        // "12ab" gives 1, then 12, then stops at 'a'; "abc" or a lone "-" gives 0.
        magnitude = std::min<int64_t>(magnitude * 10 + (c - '0'), kLimit);
    }
    const int64_t value = negative ? -magnitude : magnitude;
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

double parseLeadingDouble(std::string_view text)
{
    // strtod_l needs a NUL-terminated string, which a string_view does not promise. Reading
    // therefore also stops at any NUL inside the text.
    const std::string terminated(text);
    // In the C locale '.' is always the decimal point, whatever LC_NUMERIC says.
    return strtod_l(terminated.c_str(), nullptr, cLocale());
}

uint32_t parseLeadingHex32(std::string_view text)
{
    text = skipSpace(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // "0x" is dropped only when a hex digit follows. For "0xg" the '0' is read, reading stops at
    // 'x', and the result is 0.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') && std::isxdigit(static_cast<unsigned char>(text[2])))
        text.remove_prefix(2);
    uint64_t magnitude = 0;
    bool overflow = false;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else break;
        magnitude = magnitude * 16 + static_cast<uint64_t>(digit);
        // Once past 32 bits the magnitude is pinned there, and the result is 0xFFFFFFFF whatever
        // the sign. "-100000000" has nine hex digits and gives 0xFFFFFFFF.
        if (magnitude > 0xFFFFFFFFu) {
            overflow = true;
            magnitude = 0xFFFFFFFFu;
        }
    }
    if (overflow)
        return 0xFFFFFFFFu;
    const auto value = static_cast<uint32_t>(magnitude);
    // Negation wraps modulo 2^32: "-1" gives 0xFFFFFFFF and "-0x10" gives 0xFFFFFFF0.
    return negative ? static_cast<uint32_t>(0u - value) : value;
}

std::string formatFixed(double value, int decimals)
{
    if (decimals < 0)
        decimals = 6;
    // NaN and infinities are spelled out here with their sign, in printf's lower-case forms.
    if (std::isnan(value))
        return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    // The largest finite double has 309 integer digits. With sign, point and the requested
    // decimals, the 330 spare characters always suffice; a failed conversion still yields empty
    // text.
    std::string out(static_cast<size_t>(decimals) + 330, '\0');
    const auto [ptr, ec] = std::to_chars(out.data(), out.data() + out.size(), value, std::chars_format::fixed, decimals);
    out.resize(ec == std::errc() ? static_cast<size_t>(ptr - out.data()) : 0);
    return out;
}

std::string formatHex(uint32_t value, int width)
{
    // Eight digits hold any uint32 ("ffffffff"); base-16 to_chars writes lower case.
    char digits[8];
    const auto [ptr, ec] = std::to_chars(digits, digits + sizeof digits, value, 16);
    std::string text(digits, ec == std::errc() ? ptr : digits);
    // formatHex(0x1A, 4) gives "001a" and formatHex(0x1A, -4) gives "1a  ". A width narrower than
    // the digits never truncates them.
    if (width >= 0) {
        if (text.size() < static_cast<size_t>(width))
            text.insert(0, static_cast<size_t>(width) - text.size(), '0');
    } else {
        // The width is negated in 64 bits so that INT_MIN does not overflow.
        const size_t wanted = static_cast<size_t>(-static_cast<int64_t>(width));
        if (text.size() < wanted)
            text.append(wanted - text.size(), ' ');
    }
    return text;
}
