#include "table/SplitCSV.h"

#include "platform/text/Cp932.h"

#include <algorithm>
#include <cstring>

size_t splitSeparatedLine(char* line, size_t length, char separator, std::vector<std::string_view>& fields)
{
    fields.clear();
    if (length == 0)
        return 0;
    size_t read = 0, write = 0, start = 0;
    bool quoted = false;
    auto endField = [&] {
        line[write] = '\0';
        fields.emplace_back(line + start, write - start);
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
                endField();
                quoted = false;
                read += 2;
                start = write = read;
            } else if (read + 1 < length && line[read + 1] == '"') {
                line[write++] = '"';
                read += 2;
            } else {
                ++read; // dropped; quoting stays on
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
            endField();
            ++read;
            start = write = read;
        }
    }
    endField();
    return fields.size();
}

namespace {

int32_t splitNarrow(char* line, char separator, std::vector<char*>& fields)
{
    std::vector<std::string_view> views;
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
