/*
 * Implements the table engine declared in the header. Every cell holds a handle into the string
 * heap, and readCell and writeCell turn handles into texts and back; record r sits at row r + 1
 * behind the name and sub-header rows. Name lookups go through a column index that is built lazily
 * and dropped whenever the column count or a name changes. Typed getters and setters convert
 * through the number helpers. CSV and TSV loading streams lines through an in-place field splitter
 * into writeCell under a memory budget, and saving writes CR LF lines in 64 KiB blocks.
 */
#include "table/Tsltabcl.h"

#include "platform/text/Cp932.h"
#include "platform/text/EmptyValues.h"
#include "platform/text/NumberText.h"
#include "platform/text/Utf8.h"
#include "table/SplitCSV.h"
#include "table/TSFileStreamCL.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace {

constexpr uint32_t kNameRow = 0;
constexpr uint32_t kSubHeaderRow = 1;
// Cache of UTF-16 lookups; emptied when it grows past this many names.
constexpr size_t kWideCacheLimit = 4096;

// Checks only the lower bounds; a record or column beyond the table reads as a cell with handle 0
// or is grown into by a setter.
bool validPosition(int32_t record, int32_t column) { return record >= 1 && column >= 1; }
// Record 1 maps to row 2, because rows 0 and 1 hold the names and the sub-header.
uint32_t rowOf(int32_t record) { return static_cast<uint32_t>(record) + 1; }
// Column 1 maps to matrix column 0.
uint32_t columnOf(int32_t column) { return static_cast<uint32_t>(column) - 1; }

// Scans a field once: whether it must be quoted (it holds a comma or a double
// quote) and whether it holds a byte that a CSV line cannot carry (CR, LF,
// 0x1A, NUL), which would split or cut the record on reading.
struct FieldBytes {
    bool needsQuotes = false;
    bool breaksLine = false;
};

FieldBytes examineField(std::string_view text)
{
    FieldBytes f;
    for (char c : text) {
        // Every byte of interest is 0x22 or below except the comma (0x2C), so other bytes, CP932
        // bytes of 0x80 and up included, are skipped with one test.
        if (static_cast<unsigned char>(c) > '"' && c != ',')
            continue;
        if (c == ',' || c == '"')
            f.needsQuotes = true;
        else if (c == '\r' || c == '\n' || c == 0x1A || c == '\0')
            f.breaksLine = true;
    }
    return f;
}

// Each quote is doubled inside the quotes: a"b becomes "a""b".
void appendField(std::string& out, std::string_view text, bool needsQuotes)
{
    if (!needsQuotes) {
        out.append(text);
        return;
    }
    out.push_back('"');
    for (char c : text) {
        if (c == '"')
            out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

std::string trimmedFixed(double value, int32_t decimals)
{
    std::string text = formatFixed(value, decimals);
    // Zeros are stripped only after a decimal point, so an integral text such as "100" keeps its
    // zeros, while "1.50" becomes "1.5" and "2.00" becomes "2".
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0')
            text.pop_back();
        if (!text.empty() && text.back() == '.')
            text.pop_back();
    }
    return text;
}

// How a file ends whose content stops inside its last line (no line end):
// cut short when that line is visibly incomplete.
TSLoadEnd endOfUnendedLine(bool halfCharacter, bool openQuote, size_t fields, size_t headerFields)
{
    // For the header line both counts are equal, so only a half character or an open quote cuts it
    // short; a record line of 2 fields under a 3-field header is CutShort.
    return halfCharacter || openQuote || fields < headerFields ? TSLoadEnd::CutShort : TSLoadEnd::NoLineEnd;
}

} // namespace

TSLtabCL::TSLtabCL() = default;

TSLtabCL::~TSLtabCL() = default;

// --- Life and counts ---------------------------------------------------------

int32_t TSLtabCL::GetRecCount() const
{
    // rows_ counts the name and sub-header rows, so rows_ of 2 or less means no record; the count
    // is clamped to the int32 range.
    return rows_ > 2 ? static_cast<int32_t>(std::min<uint32_t>(rows_ - 2, std::numeric_limits<int32_t>::max())) : 0;
}

int32_t TSLtabCL::GetColCount() const { return columns_; }

void TSLtabCL::ClearRecords()
{
    // The names are read out first because Reset below discards the heap that holds their texts.
    std::vector<std::string> names;
    GetColNames(names);
    texts_.Reset();
    cells_.Clear();
    rows_ = 0;
    columns_ = 0;
    storeFailed_ = false;
    dropColumnIndex();
    // Rewriting the names sets rows_ back to 1 and columns_ back to the old count, since an empty
    // name still stores a record with a nonzero handle.
    for (size_t i = 0; i < names.size(); ++i)
        writeCell(kNameRow, static_cast<uint32_t>(i), names[i]);
}

void TSLtabCL::Clear()
{
    texts_.Reset();
    cells_.Clear();
    rows_ = 0;
    columns_ = 0;
    storeFailed_ = false;
    dropColumnIndex();
}

bool TSLtabCL::DeleteRecord(int32_t record)
{
    const int32_t count = GetRecCount();
    if (count == 0 || record < 1 || record > count)
        return false;
    // The record's row moves behind the last record, as if swapped down
    // record by record, and is emptied there.
    if (!cells_.MoveRowDown(rowOf(record), rowOf(count)))
        return false;
    // The emptied row keeps no handles; its old texts stay in the heap, which never reuses space.
    for (uint32_t c = 0; c < static_cast<uint32_t>(columns_); ++c)
        if (cells_.Get(rowOf(count), c) != 0)
            cells_.Set(rowOf(count), c, 0);
    // Keeps the sort keys aligned with the records: with 4 records and record 2 deleted, keys k1
    // k2 k3 k4 become k1 k3 k4 k2.
    if (sortKeys_.size() >= static_cast<size_t>(count))
        std::rotate(sortKeys_.begin() + (record - 1), sortKeys_.begin() + record, sortKeys_.begin() + count);
    // The last record's row was rows_ - 1, so this drops exactly the emptied row.
    --rows_;
    return true;
}

bool TSLtabCL::SwapRecords(int32_t record1, int32_t record2)
{
    const int32_t count = GetRecCount();
    if (record1 < 1 || record2 < 1 || record1 > count || record2 > count)
        return false;
    if (record1 == record2)
        return true;
    // Only the two rows' handles are exchanged; the texts stay where they are in the heap.
    if (!cells_.SwapRows(rowOf(record1), rowOf(record2)))
        return false;
    // Keys are swapped only when the vector covers both records, that is, while a sort is filling
    // or using it.
    if (sortKeys_.size() >= static_cast<size_t>(std::max(record1, record2)))
        std::swap(sortKeys_[static_cast<size_t>(record1) - 1], sortKeys_[static_cast<size_t>(record2) - 1]);
    return true;
}

// --- Raw cells ----------------------------------------------------------------

void TSLtabCL::readCell(uint32_t row, uint32_t column, std::string& text) const
{
    const int32_t handle = cells_.Get(row, column);
    if (handle == 0 || !texts_.FetchText(handle, text))
        text.clear();
}

bool TSLtabCL::writeCell(uint32_t row, uint32_t column, std::string_view text)
{
    // Each write, empty text included, appends a new record; the handle it replaces is not freed.
    const int32_t handle = texts_.StoreText(text);
    // A failed store or set is remembered in storeFailed_, which Failed() reports and which stops
    // loads and saves.
    if (handle == 0 || !cells_.Set(row, column, handle)) {
        storeFailed_ = true;
        return false;
    }
    rows_ = std::max(rows_, row + 1);
    // A new column invalidates the index, whose per-column vectors are sized by columns_.
    if (column + 1 > static_cast<uint32_t>(columns_)) {
        columns_ = static_cast<int32_t>(column + 1);
        dropColumnIndex();
    } else if (row == kNameRow && !colIndex_.empty()) {
        dropColumnIndex(); // a name changed through the raw access
    }
    return true;
}

std::string TSLtabCL::GetRawCell(uint32_t row, uint32_t column) const
{
    // The heap's own fetch fills the scratch buffer, as the engine always did;
    // the text handed out is a copy.
    const int32_t handle = cells_.Get(row, column);
    // The fetched length counts the terminating zero stored with every text, so a length below 1
    // gives empty text and the last byte is cut off.
    if (handle == 0 || !texts_.Fetch(handle, scratch_) || scratch_.length < 1)
        return {};
    return std::string(scratch_.data.get(), static_cast<size_t>(scratch_.length - 1));
}

bool TSLtabCL::SetRawCell(uint32_t row, uint32_t column, std::string_view text)
{
    // Refused so that column + 1 still fits columns_ as an int32.
    if (column >= static_cast<uint32_t>(std::numeric_limits<int32_t>::max()))
        return false;
    return writeCell(row, column, text);
}

// --- Column names ---------------------------------------------------------------

void TSLtabCL::dropColumnIndex() const
{
    // An empty colIndex_ is the signal for both FindCol forms to rebuild.
    colIndex_.clear();
    nameToColumn_.clear();
    wideNameToColumn_.clear();
    leftmostOfName_.clear();
    wideNameOfColumn_.clear();
    // Resets the first guess of the next lookup to column 1.
    lastFound_ = 0;
}

void TSLtabCL::buildColumnIndex() const
{
    colIndex_.reserve(static_cast<size_t>(columns_));
    for (int32_t c = 1; c <= columns_; ++c) {
        typColIndex entry;
        readCell(kNameRow, columnOf(c), entry.name);
        entry.column = c;
        // Only the first column of a name enters the map; leftmostOfName_ records whether this
        // column did.
        const bool leftmost = nameToColumn_.emplace(entry.name, c).second; // the leftmost of equal names stays
        leftmostOfName_.push_back(leftmost ? 1 : 0);
        colIndex_.push_back(std::move(entry));
    }
    // Every column starts with no remembered UTF-16 name.
    wideNameOfColumn_.assign(colIndex_.size(), std::u16string());
}

int32_t TSLtabCL::FindCol(std::string_view name) const
{
    if (colIndex_.empty())
        buildColumnIndex();
    // lastFound_ is a column number from 1, so as an index it names the next column: after column
    // 3 is found, index 3, column 4, is tried first; after the last column, column 1 is tried.
    const size_t guess = static_cast<size_t>(lastFound_) < colIndex_.size() ? static_cast<size_t>(lastFound_) : 0;
    // The guess is taken only for the leftmost column of a name, so a duplicate to the right is
    // never returned.
    if (guess < colIndex_.size() && leftmostOfName_[guess] && colIndex_[guess].name == name)
        return lastFound_ = static_cast<int32_t>(guess + 1);
    const auto it = nameToColumn_.find(name);
    if (it == nameToColumn_.end())
        return 0;
    return lastFound_ = it->second;
}

int32_t TSLtabCL::FindCol(std::u16string_view name) const
{
    if (colIndex_.empty())
        buildColumnIndex();
    const size_t guess = static_cast<size_t>(lastFound_) < colIndex_.size() ? static_cast<size_t>(lastFound_) : 0;
    // Remembered names are set only for columns found through the map, which are leftmost; an
    // empty name is skipped because unset entries are empty.
    if (guess < wideNameOfColumn_.size() && !name.empty() && wideNameOfColumn_[guess] == name)
        return lastFound_ = static_cast<int32_t>(guess + 1);
    int32_t column = 0;
    if (const auto it = wideNameToColumn_.find(name); it != wideNameToColumn_.end()) {
        column = it->second;
    } else {
        // A miss is converted to CP932 once and cached even when no column has the name (0), so
        // repeated unknown names cost no further conversions until the index is dropped.
        column = FindCol(std::string_view(utf16ToCp932(name)));
        // At the limit the cache is emptied whole rather than trimmed.
        if (wideNameToColumn_.size() >= kWideCacheLimit)
            wideNameToColumn_.clear();
        wideNameToColumn_.emplace(std::u16string(name), column);
    }
    if (column > 0) {
        wideNameOfColumn_[static_cast<size_t>(column) - 1] = name;
        lastFound_ = column;
    }
    return column;
}

bool TSLtabCL::SetColName(int32_t column, std::string_view name)
{
    if (column < 1)
        return false;
    const bool ok = writeCell(kNameRow, columnOf(column), name);
    // Dropped even when the write failed.
    dropColumnIndex();
    return ok;
}

bool TSLtabCL::SetColName(int32_t column, std::u16string_view name)
{
    return SetColName(column, std::string_view(utf16ToCp932(name)));
}

std::string TSLtabCL::GetColName(int32_t column) const
{
    return column < 1 ? std::string() : GetRawCell(kNameRow, columnOf(column));
}

bool TSLtabCL::GetColNames(std::vector<std::string>& names) const
{
    names.clear();
    names.reserve(static_cast<size_t>(columns_));
    // A column whose name cell holds no text gives an empty name.
    for (int32_t c = 1; c <= columns_; ++c) {
        names.emplace_back();
        readCell(kNameRow, columnOf(c), names.back());
    }
    return true;
}

bool TSLtabCL::GetColNames(std::vector<std::u16string>& names) const
{
    std::vector<std::string> narrow;
    GetColNames(narrow);
    names.clear();
    for (const std::string& n : narrow)
        names.push_back(cp932ToUtf16(n));
    return true;
}

std::string TSLtabCL::GetSubHeader(int32_t column) const
{
    return column < 1 ? std::string() : GetRawCell(kSubHeaderRow, columnOf(column));
}

bool TSLtabCL::SetSubHeader(int32_t column, std::string_view text)
{
    return column >= 1 && writeCell(kSubHeaderRow, columnOf(column), text);
}

// --- Texts ------------------------------------------------------------------------

std::string TSLtabCL::GetCell(int32_t record, int32_t column) const
{
    std::string text;
    if (validPosition(record, column))
        readCell(rowOf(record), columnOf(column), text);
    return text;
}

std::string TSLtabCL::GetCell(int32_t record, std::string_view name) const { return GetCell(record, FindCol(name)); }

std::string TSLtabCL::GetCell(int32_t record, std::u16string_view name) const { return GetCell(record, FindCol(name)); }

// An unknown name also yields defaultText, since GetCell then reads empty text.
std::string TSLtabCL::GetCellDef(int32_t record, std::string_view name, std::string_view defaultText) const
{
    std::string text = GetCell(record, name);
    return text.empty() ? std::string(defaultText) : text;
}

bool TSLtabCL::SetCell(int32_t record, int32_t column, std::string_view text)
{
    return validPosition(record, column) && writeCell(rowOf(record), columnOf(column), text);
}

bool TSLtabCL::SetCell(int32_t record, int32_t column, std::u16string_view text)
{
    return validPosition(record, column) && writeCell(rowOf(record), columnOf(column), utf16ToCp932(text));
}

bool TSLtabCL::SetCell(int32_t record, std::string_view name, std::string_view text)
{
    return SetCell(record, FindCol(name), text);
}

bool TSLtabCL::SetCell(int32_t record, std::string_view name, std::u16string_view text)
{
    return SetCell(record, FindCol(name), text);
}

bool TSLtabCL::SetCell(int32_t record, std::u16string_view name, std::string_view text)
{
    return SetCell(record, FindCol(name), text);
}

bool TSLtabCL::SetCell(int32_t record, std::u16string_view name, std::u16string_view text)
{
    return SetCell(record, FindCol(name), text);
}

// --- Integers ---------------------------------------------------------------------

int32_t TSLtabCL::GetLong(int32_t record, int32_t column) const
{
    if (!validPosition(record, column))
        return NOVALUE_LONG;
    // Reads into a shared member buffer to avoid an allocation per call.
    readCell(rowOf(record), columnOf(column), cellText_);
    // Empty text and a text that parses to NOVALUE_LONG both give NOVALUE_LONG, so GetLongDef
    // treats them alike.
    return cellText_.empty() ? NOVALUE_LONG : parseLeadingInt32(cellText_);
}

int32_t TSLtabCL::GetLong(int32_t record, std::string_view name) const { return GetLong(record, FindCol(name)); }

int32_t TSLtabCL::GetLong(int32_t record, std::u16string_view name) const { return GetLong(record, FindCol(name)); }

int32_t TSLtabCL::GetLongDef(int32_t record, std::string_view name, int32_t defaultValue) const
{
    const int32_t value = GetLong(record, name);
    return value == NOVALUE_LONG ? defaultValue : value;
}

bool TSLtabCL::SetLong(int32_t record, int32_t column, int32_t value)
{
    // The view of formatInt's temporary stays valid until SetCell returns, since the temporary
    // lives to the end of the full expression.
    return SetCell(record, column, value == NOVALUE_LONG ? std::string_view() : std::string_view(formatInt(value)));
}

bool TSLtabCL::SetLong(int32_t record, std::string_view name, int32_t value) { return SetLong(record, FindCol(name), value); }

bool TSLtabCL::SetLong(int32_t record, std::u16string_view name, int32_t value)
{
    return SetLong(record, FindCol(name), value);
}

// --- Reals --------------------------------------------------------------------------

double TSLtabCL::GetDouble(int32_t record, int32_t column) const
{
    if (!validPosition(record, column))
        return NOVALUE_DOUBLE;
    readCell(rowOf(record), columnOf(column), cellText_);
    return cellText_.empty() ? NOVALUE_DOUBLE : parseLeadingDouble(cellText_);
}

double TSLtabCL::GetDouble(int32_t record, std::string_view name) const { return GetDouble(record, FindCol(name)); }

double TSLtabCL::GetDouble(int32_t record, std::u16string_view name) const { return GetDouble(record, FindCol(name)); }

double TSLtabCL::GetDoubleDef(int32_t record, std::string_view name, double defaultValue) const
{
    const double value = GetDouble(record, name);
    return value == NOVALUE_DOUBLE ? defaultValue : value;
}

bool TSLtabCL::SetDouble(int32_t record, std::string_view name, double value, int32_t decimals)
{
    // The text is kept in a named string so that the view passed to SetCell stays valid.
    const std::string text = value == NOVALUE_DOUBLE ? std::string() : trimmedFixed(value, decimals);
    return SetCell(record, FindCol(name), std::string_view(text));
}

bool TSLtabCL::SetDouble(int32_t record, std::u16string_view name, double value, int32_t decimals)
{
    const std::string text = value == NOVALUE_DOUBLE ? std::string() : trimmedFixed(value, decimals);
    return SetCell(record, FindCol(name), std::string_view(text));
}

// --- Hexadecimal ------------------------------------------------------------------

uint32_t TSLtabCL::GetHex(int32_t record, std::string_view name) const
{
    return parseLeadingHex32(GetCell(record, name));
}

bool TSLtabCL::SetHex(int32_t record, std::string_view name, uint32_t value, int32_t width)
{
    // As in SetLong, the temporary outlives the view passed to SetCell.
    return SetCell(record, FindCol(name), std::string_view(formatHex(value, width)));
}

// --- CSV and TSV ---------------------------------------------------------------------

std::string TSLtabCL::QuoteCSV(std::string_view text)
{
    std::string out;
    // Only the quoting decision is used; bytes that break a line are written as they are here.
    appendField(out, text, examineField(text).needsQuotes);
    return out;
}

bool TSLtabCL::LoadCSV(std::string_view path) { return loadSeparated(path, ','); }

bool TSLtabCL::LoadCSV(std::u16string_view path) { return LoadCSV(std::string_view(utf16ToUtf8(path))); }

bool TSLtabCL::LoadTSV(std::string_view path) { return loadSeparated(path, '\t'); }

uint64_t TSLtabCL::LoadMemoryBudget(int64_t fileBytes)
{
    // A file as the program writes it needs at most about four bytes of cells
    // per byte of text; the fixed part covers small files of any shape.
    constexpr uint64_t kBytesPerFileByte = 8;
    constexpr uint64_t kFixedBytes = 4u << 20;
    // A 1 MiB file gets 8 MiB plus 4 MiB, 12 MiB in all; a negative size counts as 0, giving the
    // fixed 4 MiB.
    return kBytesPerFileByte * static_cast<uint64_t>(std::max<int64_t>(fileBytes, 0)) + kFixedBytes;
}

bool TSLtabCL::loadSeparated(std::string_view path, char separator)
{
    // Taken before the table is cleared, so that names the file lacks can be appended after the
    // load.
    std::vector<std::u16string> kept;
    GetColNames(kept);

    TSFileStreamCL stream;
    lastLoadBytes_ = 0;
    lastLoadEnd_ = TSLoadEnd::LineEnd;
    // The table is cleared only after the open succeeds, so a missing or unreadable file leaves it
    // unchanged.
    if (!stream.Open(path, TSFileStreamCL::Reading)) {
        const int error = stream.OpenError();
        lastLoadStatus_ = (error == ENOENT || error == ENOTDIR) ? TSLoadStatus::Missing : TSLoadStatus::ReadError;
        return false;
    }
    lastLoadBytes_ = stream.FileSize();
    Clear();
    char* line = nullptr;
    size_t length = 0;
    if (!stream.ReadLine(line, length)) {
        // Here the table is already cleared, so an empty file leaves it without columns.
        lastLoadStatus_ = TSLoadStatus::Empty;
        return false;
    }

    const uint64_t budget = LoadMemoryBudget(lastLoadBytes_);
    bool fits = true;
    // Stores one field; false stops the load (out of budget or store failed).
    auto store = [&](uint32_t row, uint32_t column, std::string_view text) {
        writeCell(row, column, text);
        // The budget is checked after every field; a write failure shows through Failed() via
        // storeFailed_.
        fits = cells_.AllocatedBytes() <= budget;
        return fits && !Failed();
    };

    // Looked at before the splitter rewrites the line in place.
    auto unendedInHalfCharacter = [&] {
        return !stream.LineEnded() && endsInHalfCp932Character(std::string_view(line, length));
    };

    uint32_t column = 0;
    bool openQuote = false;
    // Must run before splitSeparatedFields, which rewrites the line in place.
    bool halfCharacter = unendedInHalfCharacter();
    const size_t columns = splitSeparatedFields(
        line, length, separator,
        [&](std::string_view name) {
            // Each header field removes at most one equal kept name: with kept A, B, C and a file
            // header A, C, only B remains and becomes column 3.
            const auto keptName = std::find(kept.begin(), kept.end(), cp932ToUtf16(name));
            if (keptName != kept.end())
                kept.erase(keptName);
            return store(kNameRow, column++, name);
        },
        openQuote);
    if (!stream.LineEnded())
        lastLoadEnd_ = endOfUnendedLine(halfCharacter, openQuote, columns, columns);

    uint32_t row = rowOf(1);
    while (fits && !Failed() && stream.ReadLine(line, length)) {
        // One more row would wrap rows_ (row + 1) to zero, so the load stops as if over budget.
        if (row == std::numeric_limits<uint32_t>::max()) {
            fits = false;
            break;
        }
        column = 0;
        // Fields beyond the header's are dropped unread, except on a line
        // without a line end, which is split to its end to judge it.
        const bool unended = !stream.LineEnded();
        halfCharacter = unendedInHalfCharacter();
        const size_t fields = splitSeparatedFields(
            line, length, separator,
            [&](std::string_view field) {
                // Past the header's count, splitting continues only on an unended line, where the
                // field count decides CutShort.
                if (column == columns)
                    return unended;
                return store(row, column++, field) && (unended || column < columns);
            },
            openQuote);
        // Only the last line can lack a line end, so this sets the result from that line.
        if (unended)
            lastLoadEnd_ = endOfUnendedLine(halfCharacter, openQuote, fields, columns);
        ++row;
    }

    if (!fits) {
        // Over budget or out of rows, the partial table is dropped.
        Clear();
        lastLoadStatus_ = TSLoadStatus::ReadError;
        return false;
    }
    for (const std::u16string& name : kept)
        SetColName(columns_ + 1, std::u16string_view(name));

    // A store failure with the budget kept leaves what was loaded and reports ReadError.
    if (Failed()) {
        lastLoadStatus_ = TSLoadStatus::ReadError;
        return false;
    }
    lastLoadStatus_ = TSLoadStatus::Loaded;
    return true;
}

bool TSLtabCL::SaveCSV(std::u16string_view path) { return SaveCSV(std::string_view(utf16ToUtf8(path))); }

bool TSLtabCL::SaveCSV(std::string_view path)
{
    // A failed store may have lost texts, so nothing is written.
    if (columns_ < 1 || Failed())
        return false;
    TSFileStreamCL stream;
    if (!stream.Open(path, TSFileStreamCL::Writing))
        return false;

    // Lines are gathered into blocks and written with their CR LF as the
    // text mode would write them.
    constexpr size_t kBlockSize = 64 * 1024;
    std::string block, cell;
    // Extra room because the block is flushed only after a whole line, which can carry it past 64
    // KiB.
    block.reserve(kBlockSize + 4096);
    auto writeRow = [&](uint32_t row) {
        for (int32_t c = 0; c < columns_; ++c) {
            readCell(row, static_cast<uint32_t>(c), cell);
            if (c > 0)
                block.push_back(',');
            const FieldBytes bytes = examineField(cell);
            // One cell that cannot be carried on a CSV line fails the whole save.
            if (bytes.breaksLine)
                return false;
            appendField(block, cell, bytes.needsQuotes);
        }
        block.append("\r\n");
        if (block.size() < kBlockSize)
            return true;
        const bool written = stream.WriteText(block);
        block.clear();
        return written;
    };

    // Row 0 is written first; records start at row 2, so the sub-header row 1 is never written.
    bool ok = writeRow(kNameRow);
    const int32_t records = GetRecCount();
    for (int32_t r = 1; ok && r <= records; ++r)
        ok = writeRow(rowOf(r));
    if (ok && !block.empty())
        ok = stream.WriteText(block);
    // Abandon is used instead of Close so that the old file stays in place.
    if (!ok || Failed()) {
        stream.Abandon();
        return false;
    }
    // A failing Close fails the save as well.
    return stream.Close();
}
