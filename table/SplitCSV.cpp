/*
 * Splits CSV and TSV lines with the in-place splitter splitSeparatedFields, in three shapes.
 * Narrow zero-terminated buffers get pointers into the split buffer. UTF-16 lists get converted
 * copies. UTF-16 buffers get the converted fields packed back into themselves. The UTF-16 forms
 * turn the whole line into CP932 before splitting and convert each field back after it.
 */
#include "table/SplitCSV.h"

#include "platform/text/Cp932.h"

#include <algorithm>
#include <cstring>

size_t splitSeparatedLine(char* line, size_t length, char separator, std::vector<std::string_view>& fields)
{
    fields.clear();
    // The callback never stops the split, so every field is collected; the views point into line
    // and are valid only while line is.
    return splitSeparatedFields(line, length, separator, [&](std::string_view field) {
        fields.push_back(field);
        return true;
    });
}

namespace {

int32_t splitNarrow(char* line, char separator, std::vector<char*>& fields)
{
    std::vector<std::string_view> views;
    // The terminating zero is at line[length], which is the one writable byte past the text that
    // the splitter needs.
    splitSeparatedLine(line, std::strlen(line), separator, views);
    fields.clear();
    for (std::string_view v : views)
        fields.push_back(const_cast<char*>(v.data()));
    return static_cast<int32_t>(fields.size());
}

int32_t splitList(std::vector<std::u16string>& list, std::u16string_view line, char separator)
{
    std::string narrow = utf16ToCp932(line);
    std::vector<std::string_view> views;
    splitSeparatedLine(narrow.data(), narrow.size(), separator, views);
    list.clear();
    for (std::string_view v : views)
        list.push_back(cp932ToUtf16(v));
    return static_cast<int32_t>(list.size());
}

int32_t splitWide(char16_t* line, char separator, std::vector<char16_t*>& fields)
{
    // Capacity counts the terminating zero: for u"ab,c" it is 5, and the packed form "ab\0c\0"
    // fills exactly 5 units, with the fields starting at 0 and 3.
    const size_t capacity = std::char_traits<char16_t>::length(line) + 1;
    std::vector<std::u16string> list;
    splitList(list, std::u16string_view(line, capacity - 1), separator);
    // Each field converts back to no more units than it took in the line,
    // and the separators leave room for the terminating zeros.
    std::u16string packed;
    std::vector<size_t> starts;
    for (const std::u16string& f : list) {
        starts.push_back(packed.size());
        packed += f;
        packed.push_back(u'\0');
    }
    fields.clear();
    // A result that is too long leaves line untouched and fields empty, so 0 here also means
    // failure.
    if (packed.size() > capacity)
        return 0;
    std::copy(packed.begin(), packed.end(), line);
    for (size_t s : starts)
        fields.push_back(line + s);
    return static_cast<int32_t>(fields.size());
}

} // namespace

int32_t SplitCSV(char* line, std::vector<char*>& fields) { return splitNarrow(line, ',', fields); }
int32_t SplitTSV(char* line, std::vector<char*>& fields) { return splitNarrow(line, '\t', fields); }
int32_t SplitCSV(char16_t* line, std::vector<char16_t*>& fields) { return splitWide(line, ',', fields); }
int32_t SplitTSV(char16_t* line, std::vector<char16_t*>& fields) { return splitWide(line, '\t', fields); }
int32_t SplitCSV(std::vector<std::u16string>& list, std::u16string_view line) { return splitList(list, line, ','); }
int32_t SplitTSV(std::vector<std::u16string>& list, std::u16string_view line) { return splitList(list, line, '\t'); }
