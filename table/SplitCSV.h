#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The field syntax of the CSV and TSV files. A double quote starts quoting
// anywhere in a field; inside quotes a doubled quote is one quote, a quote
// before the separator ends the field, and any other quote is dropped with
// quoting left on (so an unclosed quote runs to the end of the line). Every
// syntax byte is below 0x40, so CP932 trail bytes never look like one.

// Splits `length` bytes of line in place: each field is written back where it
// began, followed by a zero byte (line[length] must be writable). Returns the
// number of fields; 0 for an empty line. No limit on fields or their length.
size_t splitSeparatedLine(char* line, size_t length, char separator, std::vector<std::string_view>& fields);

// The zero-terminated line is split in place; `fields` receives pointers to
// the zero-terminated fields.
int32_t SplitCSV(char* line, std::vector<char*>& fields);
int32_t SplitTSV(char* line, std::vector<char*>& fields);

// UTF-16 forms: the line goes through CP932; the converted fields are written
// one after another, each zero-terminated, into the line's own buffer.
int32_t SplitCSV(char16_t* line, std::vector<char16_t*>& fields);
int32_t SplitTSV(char16_t* line, std::vector<char16_t*>& fields);

// List forms: empty the list and append each field.
int32_t SplitCSV(std::vector<std::u16string>& list, std::u16string_view line);
int32_t SplitTSV(std::vector<std::u16string>& list, std::u16string_view line);
