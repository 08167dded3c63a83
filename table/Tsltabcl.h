#pragma once

#include "table/Nsdao.h"
#include "table/TSCellMatrixCL.h"
#include "table/TSStrHeapCL.h"
#include "table/typStrBuf.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// One entry of the column-name cache: a name and its column (from 1).
struct typColIndex {
    std::string name;
    int32_t column = 0;
};

// What the last LoadCSV / LoadTSV found, so that a caller can tell a file that
// is simply not there (or empty) from one that could not be read, and refuse
// to overwrite the latter.
enum class TSLoadStatus {
    NotLoaded, // no load has run
    Loaded,    // the load succeeded
    Missing,   // the file does not exist; the table was left unchanged
    Empty,     // the file holds no line; the table is empty without columns
    ReadError, // the file exists but could not be read, or the text store failed
};

// How the content of the last loaded file ended. Every file the table saves
// ends with a line end; one whose last line has none was either written by
// hand or cut off while it was written or copied.
enum class TSLoadEnd {
    LineEnd,   // the last line has its line end (or nothing was loaded)
    NoLineEnd, // the last line has no line end but is whole
    CutShort,  // the last line has no line end and is visibly incomplete: a
               // record with fewer fields than the header, a quote left open,
               // or half a two-byte character at its end
};

// The table engine: a table of CP932 texts addressed by record number (from 1)
// and by column number (from 1) or column name. Row 0 holds the column names,
// row 1 a sub-header row that is never saved, and records follow. Cell texts
// live in a string heap on a private temporary file; the cells hold 4-byte
// handles only.
//
// Every getter returns its text by value. Record or column numbers below 1 and
// names no column has read as empty text; setters then return false and store
// nothing. Names are compared byte for byte; with duplicate names the leftmost
// column wins. The UTF-16 forms convert names and texts to CP932 (a character
// CP932 lacks becomes "?"); UTF-16 paths are converted to native UTF-8.
//
// Once the text store has failed (the temporary file could not be made or an
// I/O error occurred), Failed() is true and every load and save returns false.
class TSLtabCL {
public:
    TSLtabCL();
    virtual ~TSLtabCL();
    TSLtabCL(const TSLtabCL&) = delete;
    TSLtabCL& operator=(const TSLtabCL&) = delete;

    // --- Life and counts -------------------------------------------------
    int32_t GetRecCount() const;
    int32_t GetColCount() const;
    // Drops the sub-header row and every record; keeps names and column count.
    void ClearRecords();
    // Drops everything, names and columns included.
    void Clear();
    // Removes one record (1..count), closing the gap.
    bool DeleteRecord(int32_t record);
    // Exchanges two records (1..count each); no text moves.
    bool SwapRecords(int32_t record1, int32_t record2);

    // --- Column names and the sub-header row ----------------------------
    bool SetColName(int32_t column, std::string_view name);
    bool SetColName(int32_t column, std::u16string_view name);
    std::string GetColName(int32_t column) const;
    // The first column with this name, or 0.
    int32_t FindCol(std::string_view name) const;
    int32_t FindCol(std::u16string_view name) const;
    // Empties the list and appends the name of every column in order.
    bool GetColNames(std::vector<std::string>& names) const;
    bool GetColNames(std::vector<std::u16string>& names) const;
    std::string GetSubHeader(int32_t column) const;
    bool SetSubHeader(int32_t column, std::string_view text);

    // --- Texts -------------------------------------------------------------
    std::string GetCell(int32_t record, int32_t column) const;
    std::string GetCell(int32_t record, std::string_view name) const;
    std::string GetCell(int32_t record, std::u16string_view name) const;
    // The cell text, or defaultText when the cell is empty.
    std::string GetCellDef(int32_t record, std::string_view name, std::string_view defaultText) const;
    bool SetCell(int32_t record, int32_t column, std::string_view text);
    bool SetCell(int32_t record, int32_t column, std::u16string_view text);
    bool SetCell(int32_t record, std::string_view name, std::string_view text);
    bool SetCell(int32_t record, std::string_view name, std::u16string_view text);
    bool SetCell(int32_t record, std::u16string_view name, std::string_view text);
    bool SetCell(int32_t record, std::u16string_view name, std::u16string_view text);

    // --- 32-bit integers: empty text is NOVALUE_LONG ----------------------
    // Reads the leading decimal number as atol does (blanks, sign, digits;
    // no digits gives 0); values beyond 32 bits are clamped.
    int32_t GetLong(int32_t record, int32_t column) const;
    int32_t GetLong(int32_t record, std::string_view name) const;
    int32_t GetLong(int32_t record, std::u16string_view name) const;
    // defaultValue for empty text and for a value equal to NOVALUE_LONG.
    int32_t GetLongDef(int32_t record, std::string_view name, int32_t defaultValue) const;
    // NOVALUE_LONG stores empty text; other values their decimal text.
    bool SetLong(int32_t record, int32_t column, int32_t value);
    bool SetLong(int32_t record, std::string_view name, int32_t value);
    bool SetLong(int32_t record, std::u16string_view name, int32_t value);

    // --- Reals: empty text is NOVALUE_DOUBLE ------------------------------
    // Reads the leading number as atof does, in the C locale.
    double GetDouble(int32_t record, int32_t column) const;
    double GetDouble(int32_t record, std::string_view name) const;
    double GetDouble(int32_t record, std::u16string_view name) const;
    // defaultValue for empty text and for a value equal to NOVALUE_DOUBLE.
    double GetDoubleDef(int32_t record, std::string_view name, double defaultValue) const;
    // Fixed-point with `decimals` digits (six when negative), then trailing
    // zeros and a trailing point removed: 1.5/3 -> "1.5", 2.0/2 -> "2",
    // -0.0001/2 -> "-0". NOVALUE_DOUBLE stores empty text.
    bool SetDouble(int32_t record, std::string_view name, double value, int32_t decimals);
    bool SetDouble(int32_t record, std::u16string_view name, double value, int32_t decimals);

    // --- Hexadecimal --------------------------------------------------------
    // As "%lx" reads it into 32 bits; text without hex digits gives 0.
    uint32_t GetHex(int32_t record, std::string_view name) const;
    // Lower-case digits zero-padded to `width`.
    bool SetHex(int32_t record, std::string_view name, uint32_t value, int32_t width);

    // --- Raw rows and columns (from 0: row 0 names, row 1 sub-header) -----
    std::string GetRawCell(uint32_t row, uint32_t column) const;
    bool SetRawCell(uint32_t row, uint32_t column, std::string_view text);

    // --- CSV and TSV files --------------------------------------------------
    // Loads a CSV file (native path): the first line gives the column names,
    // every further line a record, empty lines included. Column names the
    // table had before and the file lacks are appended after the file's.
    // A missing file leaves the table as it was; an empty file leaves it empty
    // without columns; both return false (see LastLoadStatus()). Only a
    // regular file is read (a link is followed): a pipe or a device is a
    // ReadError, as is a file whose cells would exceed LoadMemoryBudget (the
    // table is then left empty).
    virtual bool LoadCSV(std::string_view path);
    virtual bool LoadCSV(std::u16string_view path);
    // As LoadCSV with TAB as the separator.
    virtual bool LoadTSV(std::string_view path);
    // Saves names and records as CSV with CR LF line ends. The file is
    // replaced only by a complete new file: on any failure the old file is
    // left byte for byte as it was. False for a table without columns and for
    // a cell holding CR, LF, 0x1A or NUL (such a file would not read back).
    virtual bool SaveCSV(std::string_view path);
    virtual bool SaveCSV(std::u16string_view path);
    // One field as SaveCSV writes it: quoted (quotes doubled) when it holds a
    // comma or a double quote, unchanged otherwise.
    static std::string QuoteCSV(std::string_view text);

    TSLoadStatus LastLoadStatus() const { return lastLoadStatus_; }
    // How the last loaded file ended; a cut-off file still loads (true) with
    // what it holds, and its caller decides whether to trust it.
    TSLoadEnd LastLoadEnd() const { return lastLoadEnd_; }
    // The size of the file the last load read (0 when none was read).
    int64_t LastLoadBytes() const { return lastLoadBytes_; }
    // What loading a file of this size may cost in memory: the cell storage
    // of a load stays within it, or the file is refused with ReadError (a
    // damaged file of millions of separators must not take gigabytes).
    static uint64_t LoadMemoryBudget(int64_t fileBytes);
    bool Failed() const { return texts_.Failed() || storeFailed_; }

    // --- Sorting, range search and database transfer ----------------------
    // Sorts the records ascending by the bytes of one column's texts (no
    // locale, no numeric order; equal texts in no defined order). False when
    // no column has the name. O(n log n) in every case.
    bool SortByCol(std::string_view name);
    // Sorts `count` records from `first` by CompareKeys with SwapRecords.
    void QuickSort(int32_t column, int32_t first, int32_t count);
    // <0, 0, >0 as record a's text in the column compares with record b's.
    virtual int32_t CompareKeys(int32_t column, int32_t a, int32_t b);
    // <0, 0, >0 as `value` compares with the record's text in the column.
    virtual int32_t CompareValue(int32_t column, int32_t record, std::string_view value);
    // The run of records holding `value` in a column sorted ascending.
    bool FindRange(int32_t& first, int32_t& last, std::string_view name, std::string_view value);
    // Replaces `destination` (another table) with exactly this table's
    // columns and the records of the run that FindRange finds.
    bool ExtractRange(TSLtabCL& destination, std::string_view name, std::string_view value);

    // `value` with every "'" doubled, for SQL text.
    virtual void QuoteSQLValue(std::string& out, std::string_view fieldName, std::string_view value);
    // `value` unchanged, for bound values.
    virtual void CopySQLValue(std::string& out, std::string_view fieldName, std::string_view value);
    // Writes one record into the recordset's new row, field by field.
    virtual bool PutRecord(nsDAORecordset& recordset, int32_t record);
    // Appends every record in one transaction.
    virtual bool PutRecords(nsDAODataBase& database, nsDAORecordset& recordset, std::string_view table);
    virtual bool MakeInsertSQL(nsDAODataBase& database, int32_t record, std::string_view table, std::string& out);
    virtual bool MakeInsertSQL(nsDAODataBase& database, int32_t record, std::u16string_view table, std::u16string& out);
    // False for a table without key columns or a key without a value, and for
    // a number field whose cell is not a plain number.
    virtual bool MakeUpdateSQL(nsDAODataBase& database, int32_t record, std::string_view table,
        const std::vector<std::string>& keys, std::string& out);
    virtual bool MakeUpdateSQL(nsDAODataBase& database, int32_t record, std::u16string_view table,
        const std::vector<std::u16string>& keys, std::u16string& out);
    virtual bool LoadTable(nsDAODataBase& database, std::string_view table);
    virtual bool LoadTable(nsDAODataBase& database, std::u16string_view table);
    // Replaces the database table's rows with the records; on any failure the
    // old rows stay.
    virtual bool SaveTable(nsDAODataBase& database, std::string_view table);
    virtual bool SaveTable(nsDAODataBase& database, std::u16string_view table);
    virtual bool AppendTable(nsDAODataBase& database, std::string_view table);
    // Loads a query's rows; the table is replaced only when all rows were read.
    virtual bool LoadSQL(nsDAODataBase& database, std::string_view query, bool newColumns);
    virtual bool LoadSQL(nsDAODataBase& database, std::u16string_view query, bool newColumns);
    int32_t GetFetchCount() const { return fetchCount_; }

protected:
    // Reads the table's field list unless it is already the one of this
    // database and table; any failure forgets the list.
    bool refreshFieldList(nsDAODataBase& database, std::string_view table);
    void forgetFieldList();
    bool putAllAndCommit(nsDAODataBase& database, std::string_view table);

    std::vector<typDAOFieldInfo> fieldList_;
    std::string fieldListTable_;
    const nsDAODataBase* fieldListDatabase_ = nullptr;
    std::string fieldListFile_;
    int32_t fetchCount_ = 0;

protected:
    // Reads the cell text into `text` (empty for a cell that holds none).
    void readCell(uint32_t row, uint32_t column, std::string& text) const;
    bool writeCell(uint32_t row, uint32_t column, std::string_view text);
    void dropColumnIndex() const;
    void buildColumnIndex() const;
    bool loadSeparated(std::string_view path, char separator);

    mutable TSCellMatrixCL cells_;
    mutable TSStrHeapCL texts_;
    uint32_t rows_ = 0;    // one more than the highest row set, names and sub-header included
    int32_t columns_ = 0;  // the highest column number set
    // Filled only while records are sorted: one key per record, index record - 1.
    // SwapRecords exchanges the keys of the two records when they exist.
    std::vector<typStrBuf> sortKeys_;
    mutable typStrBuf scratch_;
    mutable std::vector<typColIndex> colIndex_;
    bool storeFailed_ = false;
    TSLoadStatus lastLoadStatus_ = TSLoadStatus::NotLoaded;
    TSLoadEnd lastLoadEnd_ = TSLoadEnd::LineEnd;
    int64_t lastLoadBytes_ = 0;

private:
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
        size_t operator()(std::u16string_view s) const { return std::hash<std::u16string_view>{}(s); }
    };
    mutable std::unordered_map<std::string, int32_t, NameHash, std::equal_to<>> nameToColumn_;
    mutable std::unordered_map<std::u16string, int32_t, NameHash, std::equal_to<>> wideNameToColumn_;
    mutable std::string cellText_; // reused by typed getters
    // Readers go through the columns in order: the column after the last one
    // found is tried first, at the cost of one comparison.
    mutable int32_t lastFound_ = 0;
    mutable std::vector<char> leftmostOfName_;           // per column: no column before has its name
    mutable std::vector<std::u16string> wideNameOfColumn_; // per column: last UTF-16 name resolved to it
};
