#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The field syntax of the CSV and TSV files. A double quote starts quoting
// anywhere in a field; inside quotes a doubled quote is one quote, a quote
// before the separator ends the field, and any other quote is dropped with
// quoting left on (so an unclosed quote runs to the end of the line). Every
// syntax byte is below 0x40, so CP932 trail bytes never look like one.

// Splits `length` bytes of line in place: each field is written back where it
// began, followed by a zero byte (line[length] must be writable), and handed
// to onField (std::string_view -> bool) as soon as it ends; onField returning
// false stops the split. Returns the number of fields handed over; 0 for an
// empty line. No limit on fields or their length, and no memory per field.
template <class OnField>
size_t splitSeparatedFields(char* line, size_t length, char separator, OnField&& onField);
// The same, also telling whether the line ended inside quotes: a quote was
// opened and never followed by one that ends the field (a quote as the very
// last byte ends it). Meaningful only when the split ran to the line's end.
template <class OnField>
size_t splitSeparatedFields(char* line, size_t length, char separator, OnField&& onField, bool& endsInOpenQuote);

// The same, collecting every field.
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

template <class OnField>
size_t splitSeparatedFields(char* line, size_t length, char separator, OnField&& onField)
{
    bool endsInOpenQuote = false;
    return splitSeparatedFields(line, length, separator, std::forward<OnField>(onField), endsInOpenQuote);
}

template <class OnField>
size_t splitSeparatedFields(char* line, size_t length, char separator, OnField&& onField, bool& endsInOpenQuote)
{
    endsInOpenQuote = false;
    if (length == 0)
        return 0;
    size_t read = 0, write = 0, start = 0, count = 0;
    bool quoted = false;
    auto endField = [&] {
        line[write] = '\0';
        ++count;
        return onField(std::string_view(line + start, write - start));
    };
    // Copies the plain bytes from read up to the next byte that matters.
    auto copyRun = [&](size_t end) {
        if (write != read)
            std::memmove(line + write, line + read, end - read);
        write += end - read;
        read = end;
    };
    while (read < length) {
        if (quoted) {
            const void* q = std::memchr(line + read, '"', length - read);
            copyRun(q ? static_cast<size_t>(static_cast<const char*>(q) - line) : length);
            if (read == length)
                break;
            if (read + 1 < length && line[read + 1] == separator) {
                if (!endField())
                    return count;
                quoted = false;
                read += 2;
                start = write = read;
            } else if (read + 1 < length && line[read + 1] == '"') {
                line[write++] = '"';
                read += 2;
            } else {
                // Dropped; quoting stays on, unless the line ends right here.
                quoted = read + 1 < length;
                ++read;
            }
            continue;
        }
        size_t end = read;
        while (end < length && line[end] != separator && line[end] != '"')
            ++end;
        copyRun(end);
        if (read == length)
            break;
        if (line[read] == '"') {
            quoted = true;
            ++read;
        } else {
            if (!endField())
                return count;
            ++read;
            start = write = read;
        }
    }
    endsInOpenQuote = quoted;
    endField();
    return count;
}
