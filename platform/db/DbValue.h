#pragma once

#include <cstdint>
#include <string>

namespace db {

// One field value as the database driver hands it over: the counterpart of an
// automation variant. Text is UTF-8.
class Value {
public:
    enum class Kind { Empty, Null, Integer, Real, Text, Blob };

    Value() = default;
    static Value null() { Value v; v.kind_ = Kind::Null; return v; }
    static Value integer(int64_t i) { Value v; v.kind_ = Kind::Integer; v.integer_ = i; return v; }
    static Value real(double d) { Value v; v.kind_ = Kind::Real; v.real_ = d; return v; }
    static Value text(std::string s) { Value v; v.kind_ = Kind::Text; v.bytes_ = std::move(s); return v; }
    static Value blob(std::string bytes) { Value v; v.kind_ = Kind::Blob; v.bytes_ = std::move(bytes); return v; }

    Kind kind() const { return kind_; }
    bool isEmpty() const { return kind_ == Kind::Empty; }
    bool isNull() const { return kind_ == Kind::Null; }
    int64_t asInteger() const { return integer_; }
    double asReal() const { return real_; }
    // The text or the blob's bytes.
    const std::string& bytes() const { return bytes_; }

    // The value as text, independent of the C library locale:
    //   Empty, Null  -> ""
    //   Integer      -> decimal digits with a leading '-' when negative
    //   Real         -> up to 15 significant digits, shortest form ("1.5", "2", "1e+20")
    //   Text, Blob   -> the bytes unchanged
    std::string toText() const;

    bool operator==(const Value& other) const;

private:
    Kind kind_ = Kind::Empty;
    int64_t integer_ = 0;
    double real_ = 0.0;
    std::string bytes_;
};

} // namespace db
