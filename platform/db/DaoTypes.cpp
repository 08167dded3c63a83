/*
 * Maps a column's declared SQL type text to one of the db type codes, and tells which codes are
 * numeric. daoTypeForDeclaredType upper-cases the ASCII letters and takes the first word, which
 * ends at whitespace or an opening parenthesis. It looks that word up in a fixed name table; a
 * word not in the table falls back to substring rules on the whole upper-cased text. An empty or
 * blank declaration yields dbMemo.
 */
#include "platform/db/DaoTypes.h"

#include <algorithm>
#include <string>

namespace db {

namespace {

struct TypeName {
    const char* name;
    int type;
};

// Matching is exact on the first word: "VARCHAR(20)" becomes "VARCHAR" and gives dbText, while
// "UNSIGNED BIG INT" gives "UNSIGNED", misses, and goes to byAffinity.
constexpr TypeName typeNames[] = {
    {"TEXT", dbText}, {"VARCHAR", dbText}, {"CHAR", dbText}, {"NVARCHAR", dbText}, {"NCHAR", dbText},
    {"CHARACTER", dbText}, {"STRING", dbText},
    {"MEMO", dbMemo}, {"LONGTEXT", dbMemo}, {"CLOB", dbMemo}, {"LONGCHAR", dbMemo}, {"NTEXT", dbMemo},
    {"INTEGER", dbLong}, {"INT", dbLong}, {"LONG", dbLong}, {"MEDIUMINT", dbLong}, {"COUNTER", dbLong},
    {"AUTOINCREMENT", dbLong},
    {"BIGINT", dbBigInt}, {"INT8", dbBigInt},
    {"SMALLINT", dbInteger}, {"SHORT", dbInteger}, {"INT2", dbInteger},
    {"TINYINT", dbByte}, {"BYTE", dbByte},
    {"BIT", dbBoolean}, {"BOOLEAN", dbBoolean}, {"BOOL", dbBoolean}, {"YESNO", dbBoolean}, {"LOGICAL", dbBoolean},
    {"REAL", dbDouble}, {"DOUBLE", dbDouble}, {"FLOAT", dbDouble}, {"FLOAT8", dbDouble},
    {"SINGLE", dbSingle}, {"FLOAT4", dbSingle},
    {"CURRENCY", dbCurrency}, {"MONEY", dbCurrency},
    {"DECIMAL", dbDecimal}, {"NUMERIC", dbDecimal},
    {"DATE", dbDate}, {"DATETIME", dbDate}, {"TIMESTAMP", dbDate}, {"TIME", dbDate},
    {"BLOB", dbLongBinary}, {"LONGBINARY", dbLongBinary}, {"BINARY", dbLongBinary}, {"VARBINARY", dbLongBinary},
    {"IMAGE", dbLongBinary}, {"OLEOBJECT", dbLongBinary},
};

std::string upperAscii(std::string_view text)
{
    std::string out(text);
    // Only a to z change; every other byte, including each byte of multi-byte UTF-8, passes
    // through unchanged.
    std::transform(out.begin(), out.end(), out.begin(), [](char c) {
        return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    });
    return out;
}

std::string firstWord(const std::string& text)
{
    const size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos)
        return {};
    // Stopping at "(" too makes "DECIMAL(10,2)" yield "DECIMAL".
    const size_t end = text.find_first_of(" \t\r\n(", begin);
    return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

int byAffinity(const std::string& upper)
{
    // The order of tests decides overlaps: text holding both "INT" and "CHAR" gives dbLong, and
    // "UNSIGNED BIG INT" gives dbLong.
    if (upper.find("INT") != std::string::npos)
        return dbLong;
    if (upper.find("CHAR") != std::string::npos || upper.find("CLOB") != std::string::npos
        || upper.find("TEXT") != std::string::npos)
        return dbText;
    if (upper.find("BLOB") != std::string::npos)
        return dbLongBinary;
    if (upper.find("REAL") != std::string::npos || upper.find("FLOA") != std::string::npos
        || upper.find("DOUB") != std::string::npos)
        return dbDouble;
    // Text matching none of the substrings, such as "JSON", gives dbDecimal.
    return dbDecimal;
}

} // namespace

int daoTypeForDeclaredType(std::string_view declaredType)
{
    const std::string upper = upperAscii(declaredType);
    const std::string word = firstWord(upper);
    if (word.empty())
        return dbMemo;
    for (const TypeName& entry : typeNames) {
        if (word == entry.name)
            return entry.type;
    }
    return byAffinity(upper);
}

bool isNumericDaoType(int daoType)
{
    // dbBoolean counts as numeric here; the text, memo, date and binary codes do not.
    switch (daoType) {
    case dbBoolean:
    case dbByte:
    case dbInteger:
    case dbLong:
    case dbCurrency:
    case dbSingle:
    case dbDouble:
    case dbBigInt:
    case dbDecimal:
        return true;
    default:
        return false;
    }
}

} // namespace db
