// Sorting, range search and database transfer of TSLtabCL.
#include "table/Tsltabcl.h"

#include "platform/db/DaoTypes.h"
#include "platform/text/Cp932.h"
#include "platform/text/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Reduces a compare result of any size to -1, 0 or 1, so every caller sees only the sign.
int32_t sign(int value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// Text and memo are the only field types whose values are written between quotes; every other type
// goes in bare or as NULL.
bool isQuotedType(int daoType)
{
    return daoType == db::dbText || daoType == db::dbMemo;
}

// A plain decimal number, in the C locale.
bool isPlainNumber(std::string_view text)
{
    int64_t i = 0;
    double d = 0;
    // An integer parse is tried first; a decimal counts only when it parses to a finite value.
    return parseInt64(text, i) || (parseDouble(text, d) && std::isfinite(d));
}

// Value to text as a loaded cell holds it: null and a single blank are empty.
std::string cellTextOf(const nsVariant& value)
{
    if (value.isNull() || value.isEmpty())
        return {};
    // The variant's text is converted to CP932, the encoding cells are kept in here; PutRecord
    // converts back with cp932ToUtf8.
    std::string text = utf8ToCp932(value.toText());
    return text == " " ? std::string() : text;
}

// --- Sorting: introsort over records, moved only through SwapRecords -----------

class RecordSorter {
public:
    // Holds the table by reference: every compare and every move goes through it, so the table
    // must outlive the sorter.
    RecordSorter(TSLtabCL& table, int32_t column) : table_(table), column_(column) {}

    void sort(int32_t first, int32_t count)
    {
        // The limit is 2 plus 2 per halving of count: for 8 records n runs 8, 4, 2, giving 8; for
        // 1000 it gives 20.
        int depthLimit = 2;
        for (int32_t n = count; n > 1; n >>= 1)
            depthLimit += 2;
        sortRange(first, count, depthLimit);
    }

private:
    int32_t compare(int32_t a, int32_t b) { return table_.CompareKeys(column_, a, b); }
    void swap(int32_t a, int32_t b) { table_.SwapRecords(a, b); }

    // Three-way partitioning keeps runs of equal keys linear; the smaller side
    // is sorted by recursion and the larger by the loop, so the stack stays
    // logarithmic; past the depth limit heapsort takes over.
    void sortRange(int32_t lo, int32_t n, int depth)
    {
        while (n > 1) {
            // Two records take a single compare; the median-of-three below needs three distinct
            // positions.
            if (n == 2) {
                if (compare(lo, lo + 1) > 0)
                    swap(lo, lo + 1);
                return;
            }
            // Each pass of the loop spends one level, whether it recurses or not, so the loop on
            // the larger side is bounded too.
            if (depth-- <= 0) {
                heapSort(lo, n);
                return;
            }
            const int32_t hi = lo + n - 1;
            const int32_t mid = lo + n / 2;
            // These three compare-swaps leave lo <= mid <= hi: keys C, A, B become A, C, B and
            // then A, B, C, and B is the pivot.
            if (compare(mid, lo) < 0)
                swap(mid, lo);
            if (compare(hi, lo) < 0)
                swap(hi, lo);
            if (compare(hi, mid) < 0)
                swap(hi, mid);
            swap(lo, mid);   // the median is the pivot, at the front

            // Invariant: lo..lt-1 sort before the pivot, lt..i-1 equal it, gt+1..hi sort after it,
            // and i..gt are unseen; the record at lt always equals the pivot, so it serves as the
            // comparand.
            int32_t lt = lo, i = lo + 1, gt = hi;
            while (i <= gt) {
                const int32_t c = compare(i, lt);
                if (c < 0)
                    swap(lt++, i++);
                else if (c > 0)
                    swap(i, gt--);
                else
                    ++i;
            }
            // The run of keys equal to the pivot (lt..gt) is already in place and joins neither
            // side.
            const int32_t leftCount = lt - lo;
            const int32_t rightCount = hi - gt;
            // The smaller side is sorted by recursion; the loop continues on the larger side, with
            // lo moved past the equal run or left where it is.
            if (leftCount < rightCount) {
                sortRange(lo, leftCount, depth);
                lo = gt + 1;
                n = rightCount;
            } else {
                sortRange(gt + 1, rightCount, depth);
                n = leftCount;
            }
        }
    }

    void heapSort(int32_t lo, int32_t n)
    {
        // Nodes n/2-1 down to 0 are the ones that have children; sifting them from the bottom up
        // makes a max-heap over lo..lo+n-1.
        for (int32_t k = n / 2 - 1; k >= 0; --k)
            siftDown(lo, k, n);
        for (int32_t end = n - 1; end > 0; --end) {
            // The largest key moves to the end of the heap, and the heap shrinks by one so that
            // the sorted tail is left alone.
            swap(lo, lo + end);
            siftDown(lo, 0, end);
        }
    }

    void siftDown(int32_t lo, int32_t k, int32_t size)
    {
        for (;;) {
            // Indices are relative to lo: the children of k are 2k+1 and 2k+2, and the larger
            // child is chosen while it beats its parent.
            int32_t child = 2 * k + 1;
            if (child >= size)
                return;
            if (child + 1 < size && compare(lo + child, lo + child + 1) < 0)
                ++child;
            if (compare(lo + k, lo + child) >= 0)
                return;
            swap(lo + k, lo + child);
            k = child;
        }
    }

    TSLtabCL& table_;
    int32_t column_;
};

} // namespace

bool TSLtabCL::SortByCol(std::string_view name)
{
    // FindCol gives 0 for an unknown name; columns and records are counted from 1.
    const int32_t column = FindCol(name);
    if (column == 0)
        return false;
    const int32_t count = GetRecCount();
    bool ok = true;
    try {
        sortKeys_.clear();
        // There is one fresh slot per record, each with length 0, so CompareKeys fills each key
        // the first time it is needed.
        sortKeys_.resize(static_cast<size_t>(count));
        QuickSort(column, 1, count);
    } catch (...) {
        ok = false;   // out of memory: the records are in some order, none lost
    }
    // The key cache lives only for this sort and is emptied on both success and failure;
    // shrink_to_fit asks for its memory back.
    sortKeys_.clear();
    sortKeys_.shrink_to_fit();
    return ok;
}

void TSLtabCL::QuickSort(int32_t column, int32_t first, int32_t count)
{
    // first - 1 > GetRecCount() - count checks that first + count - 1 stays within the records
    // without adding the two: with 10 records, first 9 and count 3 gives 8 > 7, so nothing is
    // sorted.
    if (first < 1 || count < 2 || column < 1 || first - 1 > GetRecCount() - count)
        return;
    RecordSorter(*this, column).sort(first, count);
}

// A record's key is its cell text with the terminating zero, filled the first
// time it is needed (while its length is 0) and exchanged with its record.
int32_t TSLtabCL::CompareKeys(int32_t column, int32_t a, int32_t b)
{
    // A record outside the cache (as when sortKeys_ is empty outside SortByCol) is read straight
    // into the caller's string, so the view returned stays valid.
    const auto keyOf = [&](int32_t record, std::string& direct) -> std::string_view {
        const size_t index = static_cast<size_t>(record) - 1;
        // The record < 1 test is needed because for record 0 the size_t index wraps to a huge
        // value.
        if (record < 1 || index >= sortKeys_.size()) {
            direct = GetCell(record, column);
            return direct;
        }
        typStrBuf& key = sortKeys_[index];
        // A filled key always has a length of at least 1, since the terminator is counted, so an
        // empty cell is also read only once.
        if (key.length == 0) {
            const std::string text = GetCell(record, column);
            // A failed Reserve becomes bad_alloc, which SortByCol catches and turns into a false
            // result.
            if (!key.Reserve(static_cast<int64_t>(text.size()) + 1))
                throw std::bad_alloc();
            std::memcpy(key.data.get(), text.data(), text.size());
            key.data[text.size()] = '\0';
            key.length = static_cast<int64_t>(text.size()) + 1;
        }
        return std::string_view(key.data.get(), static_cast<size_t>(key.length) - 1);
    };
    // Both strings outlive keyA and keyB, which may view them.
    std::string textA, textB;
    const std::string_view keyA = keyOf(a, textA);
    const std::string_view keyB = keyOf(b, textB);
    return sign(keyA.compare(keyB));   // byte order, as strcmp
}

int32_t TSLtabCL::CompareValue(int32_t column, int32_t record, std::string_view value)
{
    // The value is the left operand: a positive result means the value sorts after this record's
    // cell, so FindRange searches above it.
    return sign(value.compare(GetCell(record, column)));
}

bool TSLtabCL::FindRange(int32_t& first, int32_t& last, std::string_view name, std::string_view value)
{
    const int32_t column = FindCol(name);
    const int32_t count = GetRecCount();
    // The records must already be in ascending byte order on this column, as SortByCol leaves
    // them.
    if (column == 0 || count == 0 || GetColCount() == 0)
        return false;
    int32_t lo = 1, hi = count;
    while (lo <= hi) {
        // Written this way, mid cannot overflow as lo + hi could.
        int32_t mid = lo + (hi - lo) / 2;
        const int32_t c = CompareValue(column, mid, value);
        if (c > 0) {
            lo = mid + 1;
        } else if (c < 0) {
            hi = mid - 1;
        } else {
            // The binary search lands somewhere in a run of equal cells; the run is widened one
            // record at a time in each direction, so this part costs time linear in the run's
            // length.
            int32_t down = mid;
            while (down > 1 && CompareValue(column, down - 1, value) == 0)
                --down;
            while (mid < count && CompareValue(column, mid + 1, value) == 0)
                ++mid;
            first = down;
            last = mid;
            return true;
        }
    }
    // first and last are left untouched when no cell equals the value.
    return false;
}

bool TSLtabCL::ExtractRange(TSLtabCL& destination, std::string_view name, std::string_view value)
{
    // Copying into itself is refused, because Clear below would wipe the source.
    if (&destination == this)
        return false;
    int32_t first = 0, last = 0;
    if (!FindRange(first, last, name, value))
        return false;
    // The destination is cleared only once a match is found; a failed search leaves it as it was.
    destination.Clear();
    bool ok = true;
    const int32_t columns = GetColCount();
    for (int32_t c = 1; c <= columns; ++c)
        ok = destination.SetColName(c, std::string_view(GetColName(c))) && ok;
    for (int32_t r = first; r <= last; ++r) {
        for (int32_t c = 1; c <= columns; ++c)
            ok = destination.SetCell(r - first + 1, c, std::string_view(GetCell(r, c))) && ok;
    }
    return ok;
}

// --- SQL values and statements ----------------------------------------------------

void TSLtabCL::QuoteSQLValue(std::string& out, std::string_view, std::string_view value)
{
    // The field name is not used; each apostrophe is doubled, so it's becomes it''s, and the
    // caller adds the surrounding quotes.
    out.clear();
    out.reserve(value.size());
    for (char c : value) {
        out.push_back(c);
        if (c == '\'')   // 0x27 is never a CP932 trail byte
            out.push_back('\'');
    }
}

void TSLtabCL::CopySQLValue(std::string& out, std::string_view, std::string_view value)
{
    // This has the same shape as QuoteSQLValue, but for values that are bound instead of written
    // into SQL text.
    out.assign(value);
}

bool TSLtabCL::refreshFieldList(nsDAODataBase& database, std::string_view table)
{
    // The cache counts only when the database object, the table and the database file all match;
    // an empty list never counts, so it is read again.
    if (fieldListDatabase_ == &database && fieldListTable_ == table && fieldListFile_ == database.GetFileName()
        && !fieldList_.empty())
        return true;
    forgetFieldList();
    // On failure the cache stays forgotten, so the next call asks the database again.
    if (!database.GetTableFields(table, fieldList_)) {
        fieldList_.clear();
        return false;
    }
    fieldListDatabase_ = &database;
    fieldListTable_ = std::string(table);
    fieldListFile_ = database.GetFileName();
    return true;
}

void TSLtabCL::forgetFieldList()
{
    fieldList_.clear();
    fieldListTable_.clear();
    fieldListFile_.clear();
    fieldListDatabase_ = nullptr;
}

bool TSLtabCL::MakeInsertSQL(nsDAODataBase& database, int32_t record, std::string_view table, std::string& out)
{
    try {
        if (!refreshFieldList(database, table))
            return false;
        std::string list;
        std::string value;
        for (const typDAOFieldInfo& field : fieldList_) {
            const int32_t column = FindCol(std::string_view(utf16ToCp932(field.name)));
            const std::string text = column ? GetCell(record, column) : std::string();
            QuoteSQLValue(value, utf16ToCp932(field.name), text);
            if (!list.empty())
                list += ',';
            // An empty cell is written as NULL, and a cell holding it's as 'it''s'.
            list += value.empty() ? std::string("NULL") : "'" + value + "'";
        }
        out = "INSERT INTO " + std::string(table) + " VALUES(" + list + ")";
        return true;
    } catch (...) {
        return false;
    }
}

bool TSLtabCL::MakeInsertSQL(nsDAODataBase& database, int32_t record, std::u16string_view table, std::u16string& out)
{
    // The statement is built in CP932 and then converted to UTF-16.
    std::string statement;
    if (!MakeInsertSQL(database, record, std::string_view(utf16ToCp932(table)), statement))
        return false;
    out = cp932ToUtf16(statement);
    return true;
}

bool TSLtabCL::MakeUpdateSQL(nsDAODataBase& database, int32_t record, std::string_view table,
    const std::vector<std::string>& keys, std::string& out)
{
    // Columns that match no field are skipped; columns named in keys form the WHERE clause and the
    // others the SET list.
    try {
        if (!refreshFieldList(database, table))
            return false;
        std::string setList;
        std::string whereList;
        std::string value;
        for (int32_t c = 1; c <= GetColCount(); ++c) {
            const std::string name = GetColName(c);
            const typDAOFieldInfo* field = nullptr;
            for (const typDAOFieldInfo& f : fieldList_) {
                if (utf16ToCp932(f.name) == name) {
                    field = &f;
                    break;
                }
            }
            if (!field)
                continue;
            const std::string text = GetCell(record, c);
            QuoteSQLValue(value, name, text);
            const bool isKey = std::find(keys.begin(), keys.end(), name) != keys.end();
            const bool quoted = !value.empty() && isQuotedType(field->type);
            // An unquoted value must be a number: a cell holding "id" or
            // "1 OR 1=1" would otherwise widen the statement to other rows.
            if (!value.empty() && !quoted && !isPlainNumber(text))
                return false;
            if (isKey && value.empty())
                return false;   // "= NULL" matches no row
            // With key ID holding 12 and a text column Name holding Bob, this produces UPDATE t
            // SET Name = 'Bob' WHERE ID = 12.
            const std::string written = value.empty() ? std::string("NULL") : quoted ? "'" + value + "'" : value;
            if (isKey)
                whereList += (whereList.empty() ? "" : " AND ") + name + " = " + written + (whereList.empty() ? "" : " ");
            else
                setList += (setList.empty() ? "" : " ,") + name + " = " + written;
        }
        // At least one key and at least one other matched column are needed, or no statement is
        // made.
        if (whereList.empty() || setList.empty())
            return false;
        out = "UPDATE " + std::string(table) + " SET " + setList + " WHERE " + whereList;
        return true;
    } catch (...) {
        return false;
    }
}

bool TSLtabCL::MakeUpdateSQL(nsDAODataBase& database, int32_t record, std::u16string_view table,
    const std::vector<std::u16string>& keys, std::u16string& out)
{
    std::vector<std::string> ansiKeys;
    // Keys are converted too, so they compare against the CP932 column names.
    for (const std::u16string& key : keys)
        ansiKeys.push_back(utf16ToCp932(key));
    std::string statement;
    if (!MakeUpdateSQL(database, record, std::string_view(utf16ToCp932(table)), ansiKeys, statement))
        return false;
    out = cp932ToUtf16(statement);
    return true;
}

// --- Database transfer -------------------------------------------------------------

bool TSLtabCL::PutRecord(nsDAORecordset& recordset, int32_t record)
{
    // Uses fieldList_ as refreshFieldList last filled it; PutRecords fills it before calling this.
    std::string value;
    for (const typDAOFieldInfo& field : fieldList_) {
        const std::string name = utf16ToCp932(field.name);
        const int32_t column = FindCol(std::string_view(name));
        const std::string text = column ? GetCell(record, column) : std::string();
        // Stored values are bound, not SQL text: they go in unchanged.
        CopySQLValue(value, name, text);
        // Empty text or memo is stored as one blank, which cellTextOf turns back into an empty
        // cell on load; empty values of other types become null.
        if (isQuotedType(field.type))
            recordset.SetValue(field.index, nsVariant::text(value.empty() ? std::string(" ") : cp932ToUtf8(value)));
        else
            recordset.SetValue(field.index, value.empty() ? nsVariant::null() : nsVariant::text(cp932ToUtf8(value)));
    }
    return true;
}

bool TSLtabCL::PutRecords(nsDAODataBase& database, nsDAORecordset& recordset, std::string_view table)
{
    // Each record gets AddNew, its fields and Update, and the first failure ends the loop.
    if (!database.BeginTrans())
        return false;
    try {
        bool ok = refreshFieldList(database, table);
        const int32_t count = GetRecCount();
        for (int32_t r = 1; ok && r <= count; ++r)
            ok = recordset.AddNew() && PutRecord(recordset, r) && recordset.Update();
        if (ok && database.CommitTrans())
            return true;
    } catch (...) {
    }
    // Any failure, including an exception, rolls back and forgets the field list.
    database.Rollback();
    forgetFieldList();
    return false;
}

bool TSLtabCL::SaveTable(nsDAODataBase& database, std::string_view table)
{
    if (!database.BeginTrans())
        return false;
    // No rows to delete is fine; a refused statement is not.
    if (database.ExecuteStatement("DELETE FROM " + std::string(table)).ok)
        return putAllAndCommit(database, table);
    database.Rollback();
    forgetFieldList();
    return false;
}

bool TSLtabCL::SaveTable(nsDAODataBase& database, std::u16string_view table)
{
    return SaveTable(database, std::string_view(utf16ToCp932(table)));
}

bool TSLtabCL::AppendTable(nsDAODataBase& database, std::string_view table)
{
    // No rows are deleted, so the records are added after the rows already in the table.
    return database.BeginTrans() && putAllAndCommit(database, table);
}

// Inside an open transaction: adds every record and commits, or rolls back
// and forgets the field list so that nothing half-written stays.
bool TSLtabCL::putAllAndCommit(nsDAODataBase& database, std::string_view table)
{
    try {
        nsDAORecordset recordset;
        // The recordset is closed before the commit.
        if (database.OpenRecordset(table, recordset)) {
            const bool put = PutRecords(database, recordset, table);
            recordset.Close();
            if (put && database.CommitTrans())
                return true;
        }
    } catch (...) {
    }
    database.Rollback();
    forgetFieldList();
    return false;
}

bool TSLtabCL::LoadTable(nsDAODataBase& database, std::string_view table)
{
    // Passing true renames the columns after the table's fields.
    return LoadSQL(database, std::string_view("SELECT * FROM " + std::string(table)), true);
}

bool TSLtabCL::LoadTable(nsDAODataBase& database, std::u16string_view table)
{
    return LoadSQL(database, std::u16string_view(u"SELECT * FROM " + std::u16string(table)), true);
}

bool TSLtabCL::LoadSQL(nsDAODataBase& database, std::u16string_view query, bool newColumns)
{
    return LoadSQL(database, std::string_view(utf16ToCp932(query)), newColumns);
}

// Every row is read before the table changes, so a failure leaves it as it was.
bool TSLtabCL::LoadSQL(nsDAODataBase& database, std::string_view query, bool newColumns)
{
    try {
        nsDAORecordset recordset;
        if (!database.OpenRecordset(query, recordset))
            return false;
        recordset.MoveLast();
        // Once the recordset is open, fetchCount_ stays 0 unless the load reaches the end.
        fetchCount_ = 0;
        recordset.MoveFirst();

        recordset.LoadFieldNames();
        const std::vector<std::u16string> fieldNames = recordset.GetFieldNames();
        // Columns take the query's field names when the table has none or when the caller asks for
        // it.
        const bool renameColumns = GetColCount() == 0 || newColumns;
        const int fieldCount = static_cast<int>(fieldNames.size());
        // When columns are kept, extra fields are dropped: 3 columns and 5 fields gives 3.
        const int wanted = renameColumns ? fieldCount : std::min(fieldCount, static_cast<int>(GetColCount()));

        std::vector<std::vector<std::string>> rows;
        std::vector<nsVariant> values;
        while (!recordset.IsEOF()) {
            // A failed read returns before the table is touched.
            if (!recordset.GetRow(values, wanted))
                return false;
            std::vector<std::string> row;
            row.reserve(values.size());
            for (const nsVariant& v : values)
                row.push_back(cellTextOf(v));
            rows.push_back(std::move(row));
        }
        recordset.Close();

        bool ok = true;
        if (renameColumns) {
            // Clear drops both the columns and the records; ClearRecords keeps the column names.
            Clear();
            for (int c = 0; c < fieldCount; ++c)
                ok = SetColName(c + 1, std::string_view(utf16ToCp932(fieldNames[static_cast<size_t>(c)]))) && ok;
        } else {
            ClearRecords();
        }
        for (size_t r = 0; r < rows.size(); ++r) {
            for (size_t c = 0; c < rows[r].size(); ++c)
                ok = SetCell(static_cast<int32_t>(r + 1), static_cast<int32_t>(c + 1), std::string_view(rows[r][c])) && ok;
        }
        fetchCount_ = static_cast<int32_t>(rows.size());
        // The result also needs Failed() to be false.
        return ok && !Failed();
    } catch (...) {
        return false;
    }
}
