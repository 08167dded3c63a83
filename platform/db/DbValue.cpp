/*
 * Turns driver values into text that does not depend on the locale, using std::to_chars, and
 * compares values by kind and then by content.
 */
#include "platform/db/DbValue.h"

#include <charconv>

namespace db {

namespace {

std::string realText(double value)
{
    char buffer[64];
    // General format with 15 significant digits hides binary rounding noise: 0.1 + 0.2 prints as
    // "0.3", not "0.30000000000000004".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return std::string(buffer, result.ptr);
}

std::string integerText(int64_t value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace

std::string Value::toText() const
{
    switch (kind_) {
    case Kind::Empty:
    case Kind::Null:
        return {};
    case Kind::Integer:
        return integerText(integer_);
    case Kind::Real:
        return realText(real_);
    case Kind::Text:
    case Kind::Blob:
        return bytes_;
    }
    return {};
}

bool Value::operator==(const Value& other) const
{
    // Kinds must match first, so Integer 1 and Real 1.0 differ, and Empty differs from Null.
    if (kind_ != other.kind_)
        return false;
    switch (kind_) {
    case Kind::Empty:
    case Kind::Null:
        return true;
    case Kind::Integer:
        return integer_ == other.integer_;
    case Kind::Real:
        return real_ == other.real_;
    case Kind::Text:
    case Kind::Blob:
        return bytes_ == other.bytes_;
    }
    return false;
}

} // namespace db
