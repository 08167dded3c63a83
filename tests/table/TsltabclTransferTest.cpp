/*
 * Tests sorting, range search and SQL transfer for the in-memory table. Sorting orders a column by
 * raw bytes through a virtual key comparison and moves whole records, with a count of comparisons
 * bounding the work. FindRange and ExtractRange find and copy runs of equal text. Against a real
 * SQLite file, the table writes UPDATE and INSERT statements and saves, appends and loads whole
 * tables inside transactions that leave old rows on any failure. It also loads arbitrary queries
 * and refuses every call when no engine is available.
 */
#include "table/Tsltabcl.h"

#include "FileTreeFixture.h"
#include "platform/db/SqliteDriver.h"
#include "platform/db/UnavailableDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sqlite3.h>

namespace {

// Reuses the column if the name exists, else appends one, then writes the texts into records 1
// onward.
void fillColumn(TSLtabCL& table, const char* name, const std::vector<std::string>& texts)
{
    const int32_t column = table.FindCol(std::string_view(name)) ? table.FindCol(std::string_view(name))
                                                                  : table.GetColCount() + 1;
    table.SetColName(column, std::string_view(name));
    for (size_t i = 0; i < texts.size(); ++i)
        table.SetCell(static_cast<int32_t>(i + 1), column, std::string_view(texts[i]));
}

std::vector<std::string> column(const TSLtabCL& table, int32_t c)
{
    std::vector<std::string> texts;
    for (int32_t r = 1; r <= table.GetRecCount(); ++r)
        texts.push_back(table.GetCell(r, c));
    return texts;
}

// Counts comparisons and shows whether sort keys are left behind.
class CountingTable : public TSLtabCL {
public:
    int64_t comparisons = 0;
    // Counts each comparison and passes it on, so the ordering itself is unchanged.
    int32_t CompareKeys(int32_t c, int32_t a, int32_t b) override
    {
        ++comparisons;
        return TSLtabCL::CompareKeys(c, a, b);
    }
    // sortKeys_ is the base class's key store; its size shows whether keys are left behind after a
    // sort.
    size_t keyCount() const { return sortKeys_.size(); }
};

TEST(SortByCol, OrdersByBytesAndMovesWholeRecords)
{
    CountingTable t;
    fillColumn(t, "k", {"b", "a", "c", "a"});
    fillColumn(t, "n", {"1", "2", "3", "4"});
    EXPECT_TRUE(t.SortByCol("k"));
    EXPECT_EQ(column(t, 1), (std::vector<std::string>{"a", "a", "b", "c"}));
    // The "n" values follow their keys: record 3 now holds the record that had key "b".
    EXPECT_EQ(t.GetCell(3, "n"), "1");
    EXPECT_EQ(t.GetCell(4, "n"), "3");
    // No sort keys remain after the sort.
    EXPECT_EQ(t.keyCount(), 0u);

    TSLtabCL bytes;
    // "10" < "9", "B" < "a", half-width katakana (0xB1) before a kanji lead byte (0x88).
    fillColumn(bytes, "k", {"9", "a", "\x88\x9f", "B", "10", "\xb1", ""});
    EXPECT_TRUE(bytes.SortByCol("k"));
    // Bytes compare as unsigned: the empty text comes first and 0xB1 sorts after 0x88, both after
    // ASCII.
    EXPECT_EQ(column(bytes, 1), (std::vector<std::string>{"", "10", "9", "B", "a", "\x88\x9f", "\xb1"}));
}

TEST(SortByCol, SmallTablesAndUnknownNames)
{
    TSLtabCL empty;
    empty.SetColName(1, std::string_view("k"));
    EXPECT_TRUE(empty.SortByCol("k"));
    EXPECT_EQ(empty.GetRecCount(), 0);

    TSLtabCL two;
    fillColumn(two, "k", {"y", "x"});
    // Name lookup is case-sensitive, so "K" fails and the order is left as it was.
    EXPECT_FALSE(two.SortByCol("K"));
    EXPECT_EQ(column(two, 1), (std::vector<std::string>{"y", "x"}));
    EXPECT_TRUE(two.SortByCol("k"));
    EXPECT_EQ(column(two, 1), (std::vector<std::string>{"x", "y"}));
}

TEST(SortByCol, StaysNLogNOnEqualSortedAndReversedKeys)
{
    const int n = 200000;
    // For n = 200000, log2 n is about 17.6, so the bound is about 14.1 million comparisons.
    const double bound = 4.0 * n * std::log2(n);
    for (const char* shape : {"equal", "sorted", "reversed"}) {
        SCOPED_TRACE(shape);
        CountingTable t;
        t.SetColName(1, std::string_view("k"));
        for (int i = 0; i < n; ++i) {
            char text[16];
            const int v = std::string(shape) == "equal" ? 0 : std::string(shape) == "sorted" ? i : n - i;
            // Seven-digit zero padding makes byte order match numeric order; "reversed" starts at
            // n itself, which still fits.
            std::snprintf(text, sizeof text, "%07d", v);
            t.SetCell(i + 1, 1, std::string_view(text));
        }
        EXPECT_TRUE(t.SortByCol("k"));
        EXPECT_LT(static_cast<double>(t.comparisons), bound);
        // Checks a spread of neighbouring pairs, every 997th, rather than all 200000.
        for (int r = 1; r < n; r += 997)
            EXPECT_LE(t.GetCell(r, 1), t.GetCell(r + 1, 1));
    }
}

TEST(SortByCol, ADerivedComparisonDecidesTheOrder)
{
    class Descending : public TSLtabCL {
        // Negating the base comparison flips the order, so SortByCol must call the override.
        int32_t CompareKeys(int32_t c, int32_t a, int32_t b) override { return -TSLtabCL::CompareKeys(c, a, b); }
    } t;
    fillColumn(t, "k", {"b", "c", "a"});
    EXPECT_TRUE(t.SortByCol("k"));
    EXPECT_EQ(column(t, 1), (std::vector<std::string>{"c", "b", "a"}));
}

TEST(FindRange, FindsTheRunOfEqualTexts)
{
    TSLtabCL t;
    fillColumn(t, "k", {"a", "b", "b", "b", "c"});
    // A found value gives the first and last records of its run; the empty text and a missing
    // value are not found.
    const struct { const char* value; bool found; int32_t first, last; } cases[] = {
        {"b", true, 2, 4}, {"a", true, 1, 1}, {"c", true, 5, 5}, {"d", false, 0, 0}, {"", false, 0, 0},
    };
    for (const auto& c : cases) {
        int32_t first = 0, last = 0;
        EXPECT_EQ(t.FindRange(first, last, "k", c.value), c.found) << c.value;
        if (c.found) {
            EXPECT_EQ(first, c.first) << c.value;
            EXPECT_EQ(last, c.last) << c.value;
        }
    }
    int32_t first = 0, last = 0;
    // An unknown column and a table with no records both give false.
    EXPECT_FALSE(t.FindRange(first, last, "x", "b"));
    TSLtabCL empty;
    EXPECT_FALSE(empty.FindRange(first, last, "k", "b"));
}

TEST(ExtractRange, CopiesTheRunWithExactlyTheSourceColumns)
{
    TSLtabCL source;
    fillColumn(source, "k", {"a", "b", "b", "c"});
    fillColumn(source, "v", {"1", "2", "3", "4"});
    TSLtabCL wide;
    fillColumn(wide, "x", {"old"});
    fillColumn(wide, "y", {"old"});
    fillColumn(wide, "z", {"old"});
    // The target's three old columns and its record are replaced by the source's two columns and
    // the two "b" records.
    EXPECT_TRUE(source.ExtractRange(wide, "k", "b"));
    EXPECT_EQ(wide.GetColCount(), 2);
    EXPECT_EQ(wide.GetColName(1), "k");
    EXPECT_EQ(wide.GetColName(2), "v");
    EXPECT_EQ(wide.GetRecCount(), 2);
    EXPECT_EQ(column(wide, 2), (std::vector<std::string>{"2", "3"}));

    // Extracting into the source table itself is refused and leaves it whole.
    EXPECT_FALSE(source.ExtractRange(source, "k", "b"));
    EXPECT_EQ(source.GetRecCount(), 4);
    EXPECT_FALSE(source.ExtractRange(wide, "k", "zzz"));
}

TEST(SqlText, QuotingAndCopying)
{
    TSLtabCL t;
    std::string out;
    t.QuoteSQLValue(out, "f", "O'Neil");
    // A single quote is doubled inside the value.
    EXPECT_EQ(out, "O''Neil");
    t.QuoteSQLValue(out, "f", "\x83\x5c\x95\x5c");   // ソ表: trail bytes stay
    EXPECT_EQ(out, "\x83\x5c\x95\x5c");
    t.CopySQLValue(out, "f", "O'Neil");
    // CopySQLValue keeps the text as it is, quotes included.
    EXPECT_EQ(out, "O'Neil");
}

// --- Over a real database ---------------------------------------------------------

class TransferTest : public ::testing::Test {
protected:
    ScratchFolder dir;
    std::string dbPath;
    // The database object is built on the SQLite driver; SetUp creates its engine and opens the
    // file.
    nsDAODataBase database{db::makeSqliteDriver};

    void SetUp() override
    {
        dbPath = dir.path("shop.db");
        // The schema is built with raw SQLite before the wrapper opens the file: a CHECK that
        // rejects negative prices, a spare table and a view that cannot be written to.
        run("CREATE TABLE t(id INTEGER, name TEXT, note MEMO, price REAL CHECK (price >= 0));"
            "INSERT INTO t VALUES(1, 'old', NULL, 5);"
            "CREATE TABLE a(x TEXT);"
            "CREATE VIEW v AS SELECT id FROM t;");
        ASSERT_TRUE(database.CreateEngine());
        ASSERT_TRUE(database.OpenDatabase(dbPath, 0, 0));
    }

    // Goes around the wrapper with its own connection; errors are not checked, and each call opens
    // and closes the file.
    void run(const char* sql)
    {
        sqlite3* raw = nullptr;
        sqlite3_open(dbPath.c_str(), &raw);
        sqlite3_exec(raw, sql, nullptr, nullptr, nullptr);
        sqlite3_close(raw);
    }

    // Reads the first column of the first row as text, or gives an empty string when there is no
    // row or the value is NULL.
    std::string rawText(const char* sql)
    {
        sqlite3* raw = nullptr;
        sqlite3_open(dbPath.c_str(), &raw);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(raw, sql, -1, &stmt, nullptr);
        std::string text;
        if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_text(stmt, 0))
            text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
        sqlite3_close(raw);
        return text;
    }

    static void fillRecords(TSLtabCL& t)
    {
        fillColumn(t, "id", {"1", "2", "3"});
        // The three values cover a single quote, non-ASCII bytes and an empty text; note carries
        // commas and double quotes.
        fillColumn(t, "name", {"O'Neil", "\x8d\xdd\x8c\xc9", ""});   // 在庫 in CP932
        fillColumn(t, "note", {"", "a,b \"q\"", "x"});
        fillColumn(t, "price", {"1.5", "", "7"});
    }
};

TEST_F(TransferTest, StatementsForOneRecord)
{
    TSLtabCL t;
    fillColumn(t, "id", {"7"});
    fillColumn(t, "name", {"x"});
    fillColumn(t, "note", {""});
    std::string sql;
    EXPECT_TRUE(t.MakeUpdateSQL(database, 1, "t", {"id"}, sql));
    // Key columns go in WHERE and the others in SET; an empty cell is written as NULL and the
    // numeric key stays unquoted.
    EXPECT_EQ(sql, "UPDATE t SET name = 'x' ,note = NULL WHERE id = 7");
    EXPECT_TRUE(t.MakeInsertSQL(database, 1, "t", sql));
    // The statement lists every field of the table t in order; the field "price" has no column, so
    // it gets NULL.
    EXPECT_EQ(sql, "INSERT INTO t VALUES('7','x',NULL,NULL)");

    std::u16string wide;
    EXPECT_TRUE(t.MakeUpdateSQL(database, 1, u"t", std::vector<std::u16string>{u"id", u"name"}, wide));
    // With two keys, "name" moves into WHERE and is quoted as text.
    EXPECT_EQ(wide, u"UPDATE t SET note = NULL WHERE id = 7 AND name = 'x' ");

    // Each of these is not a plain number for the numeric key id, so the statement is refused.
    const std::string refused[] = {"id", "1 OR 1=1", "7; DROP TABLE t", ""};
    for (const std::string& key : refused) {
        t.SetCell(1, "id", std::string_view(key));
        EXPECT_FALSE(t.MakeUpdateSQL(database, 1, "t", {"id"}, sql)) << key;
    }
    t.SetCell(1, "id", std::string_view("7"));
    // An empty key list gives no WHERE clause, so the statement is refused.
    EXPECT_FALSE(t.MakeUpdateSQL(database, 1, "t", {}, sql));   // no key column
    EXPECT_FALSE(t.MakeInsertSQL(database, 1, "missing", sql));

    const std::string memo(3000, 'm');
    t.SetCell(1, "note", std::string_view(memo));
    EXPECT_TRUE(t.MakeInsertSQL(database, 1, u"t", wide));
    // The template's '' becomes the 3000-byte quoted memo (+3000), and its 'NULL' (6 characters)
    // becomes a bare NULL (4), hence −2.
    EXPECT_EQ(wide.size(), std::u16string(u"INSERT INTO t VALUES('7','x','','NULL')").size() + 3000 - 2);
}

TEST_F(TransferTest, SaveAndLoadRoundTrip)
{
    TSLtabCL out;
    fillRecords(out);
    // Saving replaces the table's contents: the old row is gone and three rows remain.
    ASSERT_TRUE(out.SaveTable(database, "t"));
    EXPECT_EQ(rawText("SELECT name FROM t WHERE id = 1"), "O'Neil");   // stored unchanged
    EXPECT_EQ(rawText("SELECT count(*) FROM t"), "3");
    ASSERT_TRUE(database.CloseDatabase());
    // The file is closed, compacted and reopened before the data is read back.
    ASSERT_TRUE(database.CompactDatabase(dbPath));
    ASSERT_TRUE(database.OpenDatabase(dbPath, 0, 0));

    TSLtabCL in;
    // The stale column and its five records must not survive the load.
    fillColumn(in, "stale", {"s", "s", "s", "s", "s"});
    ASSERT_TRUE(in.LoadTable(database, "t"));
    EXPECT_EQ(in.GetFetchCount(), 3);
    ASSERT_EQ(in.GetColCount(), 4);
    EXPECT_EQ(in.GetColName(4), "price");
    ASSERT_EQ(in.GetRecCount(), 3);
    for (const char* name : {"id", "name", "note"}) {
        for (int32_t r = 1; r <= 3; ++r)
            EXPECT_EQ(in.GetCell(r, std::string_view(name)), out.GetCell(r, std::string_view(name))) << name << r;
    }
    EXPECT_EQ(in.GetCell(1, "price"), "1.5");
    // The NULL price reads back as empty text.
    EXPECT_EQ(in.GetCell(2, "price"), "");

    // Appending keeps the three saved rows and adds three more.
    EXPECT_TRUE(out.AppendTable(database, "t"));
    EXPECT_EQ(rawText("SELECT count(*) FROM t"), "6");
    EXPECT_TRUE(in.LoadTable(database, u"t"));
    EXPECT_EQ(in.GetRecCount(), 6);
}

TEST_F(TransferTest, AFailedSaveLeavesTheOldRows)
{
    TSLtabCL bad;
    fillRecords(bad);
    bad.SetCell(3, "price", std::string_view("-1"));     // the CHECK fails at the last record
    // The save fails at the third record and its earlier inserts are rolled back, so the old row
    // is still there.
    EXPECT_FALSE(bad.SaveTable(database, "t"));
    EXPECT_EQ(rawText("SELECT count(*) FROM t"), "1");
    EXPECT_EQ(rawText("SELECT name FROM t"), "old");

    // A value that is not a number for a REAL field is refused by both save and append, and the
    // row count does not change.
    bad.SetCell(3, "price", std::string_view("cheap"));  // not a number for a number field
    EXPECT_FALSE(bad.SaveTable(database, "t"));
    EXPECT_FALSE(bad.AppendTable(database, "t"));
    EXPECT_EQ(rawText("SELECT count(*) FROM t"), "1");

    TSLtabCL ok;
    fillRecords(ok);
    // Rows of the view cannot be deleted, so the save stops there.
    EXPECT_FALSE(ok.SaveTable(database, "v"));           // a refused DELETE ends the save
    EXPECT_EQ(rawText("SELECT count(*) FROM t"), "1");
    // The failed save left no transaction open.
    EXPECT_EQ(database.GetDatabase()->transactionDepth(), 0);
}

TEST_F(TransferTest, ARefusedCommitFailsTheSave)
{
    database.ExecuteStatement("PRAGMA foreign_keys = ON");
    database.ExecuteStatement("CREATE UNIQUE INDEX t_id ON t(id)");
    // A deferred foreign key is checked only at commit, so the failure surfaces when the save
    // commits.
    database.ExecuteStatement("CREATE TABLE c(p INTEGER REFERENCES t(id) DEFERRABLE INITIALLY DEFERRED)");
    TSLtabCL orphan;
    fillColumn(orphan, "p", {"42"});
    // No row of t has id 42, so the commit is refused and the save reports false.
    EXPECT_FALSE(orphan.SaveTable(database, "c"));
    EXPECT_EQ(rawText("SELECT count(*) FROM c"), "0");
    EXPECT_EQ(database.GetDatabase()->transactionDepth(), 0);
}

TEST_F(TransferTest, AFailedFieldListNeverTurnsALaterSaveIntoADelete)
{
    TSLtabCL table;
    fillRecords(table);
    EXPECT_TRUE(table.SaveTable(database, "t"));
    // The failed save to a missing table must not leave an empty field list that a later save to t
    // would use.
    EXPECT_FALSE(table.SaveTable(database, "missing"));
    EXPECT_TRUE(table.SaveTable(database, "t"));
    // Three rows show the later save inserted its records rather than only deleting.
    EXPECT_EQ(rawText("SELECT count(*) FROM t"), "3");
    EXPECT_EQ(rawText("SELECT name FROM t WHERE id = 1"), "O'Neil");

    // The same table name in another database gets that database's fields.
    ScratchFolder other;
    const std::string otherPath = other.path("other.db");
    sqlite3* raw = nullptr;
    sqlite3_open(otherPath.c_str(), &raw);
    sqlite3_exec(raw, "CREATE TABLE t(name TEXT)", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    nsDAODataBase second{db::makeSqliteDriver};
    second.CreateEngine();
    ASSERT_TRUE(second.OpenDatabase(otherPath, 0, 0));
    // This database's t has only a name field, so the save must read its fields anew.
    EXPECT_TRUE(table.SaveTable(second, "t"));
}

TEST_F(TransferTest, LoadSqlReplacesTheTableOnlyOnSuccess)
{
    TSLtabCL t;
    fillColumn(t, "a", {"keep"});
    fillColumn(t, "b", {"keep"});
    fillColumn(t, "c", {"keep"});
    // A query that fails leaves the table's columns and records intact.
    EXPECT_FALSE(t.LoadSQL(database, "SELECT * FROM missing", false));
    EXPECT_EQ(t.GetCell(1, "a"), "keep");

    // Existing columns are filled by position; fewer fields than columns are fine.
    EXPECT_TRUE(t.LoadSQL(database, "SELECT name, id FROM t", false));
    EXPECT_EQ(t.GetColName(1), "a");
    EXPECT_EQ(t.GetColCount(), 3);
    // With false, column names are kept and fields fill columns by position; the old extra column
    // c is kept but its cell is empty.
    EXPECT_EQ(t.GetRecCount(), 1);
    EXPECT_EQ(t.GetCell(1, "a"), "old");
    EXPECT_EQ(t.GetCell(1, "b"), "1");
    EXPECT_EQ(t.GetCell(1, "c"), "");

    EXPECT_TRUE(t.LoadSQL(database, u"SELECT note, ' ' AS blank FROM t", true));
    // With true, the query's field names replace the column names.
    EXPECT_EQ(t.GetColName(2), "blank");
    EXPECT_EQ(t.GetCell(1, 1), "");   // null
    // A field holding one blank reads as empty text, as the NULL does.
    EXPECT_EQ(t.GetCell(1, 2), "");   // a single blank
    EXPECT_EQ(t.GetFetchCount(), 1);
}

TEST(TransferWithoutEngine, EveryDatabaseOperationIsFalse)
{
    nsDAODataBase database{db::makeUnavailableDriver};
    EXPECT_FALSE(database.CreateEngine());
    TSLtabCL t;
    fillColumn(t, "id", {"1"});
    std::string sql;
    EXPECT_FALSE(t.SaveTable(database, "t"));
    EXPECT_FALSE(t.AppendTable(database, "t"));
    EXPECT_FALSE(t.LoadTable(database, "t"));
    EXPECT_FALSE(t.LoadSQL(database, "SELECT 1", true));
    EXPECT_FALSE(t.MakeInsertSQL(database, 1, "t", sql));
    EXPECT_FALSE(t.MakeUpdateSQL(database, 1, "t", {"id"}, sql));
    // Every call failed without touching the table's data.
    EXPECT_EQ(t.GetCell(1, "id"), "1");
}

} // namespace
