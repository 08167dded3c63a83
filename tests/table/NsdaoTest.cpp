/*
 * Runs one contract for nsDAODataBase and nsDAORecordset against each driver: the SQLite driver
 * and one whose engine cannot be created. Each test gets a fresh scratch folder holding stock.db,
 * which is built directly through the sqlite3 API with a two-row items table, an empty table and a
 * view. Each result is checked against the works flag or, through count, against the file itself.
 * The cases cover opening and rejecting files, the row-count rule of Execute, reading, moving and
 * inserting records, nested transactions, field types, compaction, and a recordset that outlives
 * its database.
 */
#include "table/Nsdao.h"

#include "FileTreeFixture.h"
#include "platform/db/SqliteDriver.h"
#include "platform/text/Utf8.h"
#include "platform/db/UnavailableDriver.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// One parameter of the suite: a display name, the factory handed to nsDAODataBase, and whether
// that driver can do anything at all.
struct Engine {
    const char* name;
    db::DriverFactory factory;
    bool works;
};

// Lets GoogleTest print the parameter by its name in failure messages.
void PrintTo(const Engine& engine, std::ostream* os)
{
    *os << engine.name;
}

// The same cases run against every engine: with no engine every operation is
// false, so each expectation of success is "true when the engine works".
class NsdaoContract : public ::testing::TestWithParam<Engine> {
protected:
    ScratchFolder dir;
    std::string dbPath;
    // Declared after dir, so it is destroyed before the scratch folder is removed.
    nsDAODataBase database{GetParam().factory};
    bool works = GetParam().works;

    void SetUp() override
    {
        dbPath = dir.path("stock.db");
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(dbPath.c_str(), &raw), SQLITE_OK);
        // The schema is made without the code under test. Row 1 has a NULL note and row 2 a NULL
        // bought date, and SQLite accepts the MEMO, CURRENCY and DATE type names as declared.
        sqlite3_exec(raw,
            "CREATE TABLE items(id INTEGER, name TEXT, qty INTEGER, note MEMO, price CURRENCY, bought DATE);"
            "INSERT INTO items VALUES(1, 'pen', 3, NULL, 100, '2026/01/02'), (2, 'ink', 5, 'blue', 250, NULL);"
            "CREATE TABLE empty(a TEXT);"
            "CREATE VIEW names AS SELECT name FROM items;",
            nullptr, nullptr, nullptr);
        sqlite3_close(raw);
    }

    // Short-circuits, so no open is tried when the engine cannot be created.
    bool open()
    {
        return database.CreateEngine() && database.OpenDatabase(dbPath, 0, 0);
    }

    int64_t count(const char* table)
    {
        // Counts through its own read-only connection, so the figure comes from the file and not
        // from the object under test.
        sqlite3* raw = nullptr;
        sqlite3_open_v2(dbPath.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(raw, (std::string("SELECT count(*) FROM ") + table).c_str(), -1, &stmt, nullptr);
        sqlite3_step(stmt);
        const int64_t n = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
        sqlite3_close(raw);
        return n;
    }
};

TEST_P(NsdaoContract, OpeningChecksTheEngineAndTheFileAtOnce)
{
    EXPECT_FALSE(database.OpenDatabase(dbPath, 0, 0));   // no engine yet
    EXPECT_EQ(database.CreateEngine(), works);
    EXPECT_FALSE(database.OpenDatabase(dir.path("missing.db"), 0, 0));

    dir.write("list.csv", "a,b\r\n1,2\r\n");
    dir.write("empty.db", "");
    // The explicit length of 20 keeps the embedded zero bytes of the header, which a plain literal
    // would cut short at the first one.
    dir.write("legacy.mdb", std::string("\0\x01\0\0Standard Jet DB\0", 20) + std::string(2000, '\0'));
    for (const char* name : {"list.csv", "empty.db", "legacy.mdb"}) {
        EXPECT_FALSE(database.OpenDatabase(dir.path(name), 0, 0)) << name;
        EXPECT_FALSE(database.IsDatabaseOpen());
    }
    // A password given for a file that has none is refused, and when the engine exists the message
    // names the password.
    EXPECT_FALSE(database.OpenDatabase(dbPath, 0, 0, "secret"));
    if (works) {
        EXPECT_NE(database.GetLastError().find("password"), std::string::npos);
    }

    EXPECT_EQ(database.OpenDatabase(dbPath, 0, 0), works);
    EXPECT_EQ(database.IsDatabaseOpen(), works);
    EXPECT_FALSE(database.OpenDatabase(dir.path("missing.db"), 0, 0));
    EXPECT_FALSE(database.IsDatabaseOpen());             // the failed open gave up the old one
    EXPECT_EQ(database.OpenDatabase(dbPath, 0, 0), works);
    EXPECT_EQ(database.GetFileName(), works ? dbPath : "");
    // Closing is expected to succeed for both engines, whether or not anything was opened.
    EXPECT_TRUE(database.CloseDatabase());
    EXPECT_FALSE(database.IsDatabaseOpen());
    // The UTF-16 path overload must open the same file as the UTF-8 one.
    EXPECT_EQ(database.OpenDatabase(std::u16string_view(utf8ToUtf16(dbPath)), 0, 0), works);
    EXPECT_TRUE(database.Disconnect());
    // Disconnect drops the engine as well, and an open without an engine fails, as the first check
    // shows.
    EXPECT_FALSE(database.IsEngineCreated());
}

TEST_P(NsdaoContract, ExecuteIsTrueOnlyWhenRowsWereAffected)
{
    open();
    // The empty table gives zero deleted rows, so Execute is false, while ExecuteStatement, which
    // reports only success, is true.
    EXPECT_FALSE(database.Execute("DELETE FROM empty"));
    EXPECT_EQ(database.ExecuteStatement("DELETE FROM empty").ok, works);
    // Creating a table affects no rows, so Execute counts it as false.
    EXPECT_FALSE(database.Execute("CREATE TABLE more(a)"));
    EXPECT_FALSE(database.ExecuteStatement("DELETE FROM nowhere").ok);
    // Two statements in one call are refused, and the next line, which deletes rows, shows the
    // table survived.
    EXPECT_FALSE(database.Execute("DELETE FROM items; DROP TABLE items"));
    EXPECT_EQ(database.Execute("DELETE FROM items"), works);
    // items was emptied by the previous line, so the UTF-16 overload is false here under the same
    // zero-rows rule.
    EXPECT_FALSE(database.Execute(u"DELETE FROM items"));
}

TEST_P(NsdaoContract, RecordsetReadsAndMoves)
{
    open();
    nsDAORecordset rs;
    EXPECT_EQ(database.OpenRecordset("items", rs), works);
    EXPECT_EQ(rs.IsOpen(), works);
    EXPECT_EQ(rs.GetValue(u"name"), works ? db::Value::text("pen") : db::Value());
    EXPECT_TRUE(rs.GetValue(u"NAME").isEmpty());      // names compare exactly
    EXPECT_TRUE(rs.GetValue(u"nothing").isEmpty());
    EXPECT_TRUE(rs.GetValue(99).isEmpty());
    // Field 3 is note, which is NULL in row 1 and must read as null rather than empty.
    EXPECT_EQ(rs.GetValue(3).isNull(), works);

    std::vector<nsVariant> row;
    EXPECT_FALSE(rs.GetRow(row, 7));                  // more fields than the row has
    // Each successful GetRow reads the current row and advances. This call takes row 1 and the
    // next takes row 2, so the failed call above did not move.
    EXPECT_EQ(rs.GetRow(row, 2), works);
    EXPECT_EQ(rs.GetRow(row, 6), works);
    if (works) {
        EXPECT_EQ(row[1], db::Value::text("ink"));
    }
    EXPECT_TRUE(rs.IsEOF());
    EXPECT_FALSE(rs.GetRow(row, 1));
    EXPECT_EQ(rs.MovePrev(), works);                  // back to row 2
    EXPECT_EQ(rs.MovePrev(), works);                  // row 1
    EXPECT_FALSE(rs.MovePrev());                      // reached the beginning
    EXPECT_TRUE(rs.IsBOF());
    EXPECT_EQ(rs.MoveLast(), works);
    EXPECT_EQ(rs.MoveFirst(), works);

    nsDAORecordset none;
    // A query with no matching rows still opens, but the recordset is both BOF and EOF and cannot
    // move.
    EXPECT_EQ(database.OpenRecordset("SELECT * FROM items WHERE id > 9", none), works);
    EXPECT_FALSE(none.MoveFirst());
    EXPECT_FALSE(none.MoveLast());
    EXPECT_TRUE(none.IsEOF() && none.IsBOF());
    EXPECT_FALSE(database.OpenRecordset("SELECT * FROM nowhere", none));
    // A statement that returns no rows is refused as a recordset source, and the count below shows
    // the DELETE never ran.
    EXPECT_FALSE(database.OpenRecordset("DELETE FROM items", none));
    EXPECT_EQ(count("items"), 2);
}

TEST_P(NsdaoContract, NewRecordsGoInThroughBoundValues)
{
    open();
    nsDAORecordset rs;
    database.OpenRecordset("items", rs);
    EXPECT_EQ(rs.AddNew(), works);
    // Text "3" set into the INTEGER id column reads back below as integer 3.
    rs.SetValue(0, nsVariant::text("3"));
    // Quotes and SQL in the value are stored literally; the count of 3 shows the items table was
    // not dropped.
    rs.SetValue(u"name", nsVariant::text("O'Neil'); DROP TABLE items; --"));
    rs.SetValue(u"qty", nsVariant::integer(7));
    EXPECT_EQ(rs.Update(), works);
    EXPECT_EQ(count("items"), works ? 3 : 2);
    if (works) {
        EXPECT_TRUE(rs.MoveLast());
        EXPECT_EQ(rs.GetValue(u"name"), db::Value::text("O'Neil'); DROP TABLE items; --"));
        EXPECT_EQ(rs.GetValue(u"id"), db::Value::integer(3));
    }

    EXPECT_EQ(rs.AddNew(), works);
    rs.SetValue(u"qty", nsVariant::text("abc"));      // not a number for a number field
    // Text that does not fit the numeric qty field makes Update fail, and the pending record is
    // discarded with it.
    EXPECT_FALSE(rs.Update());
    EXPECT_FALSE(rs.Update());                        // no new record any more

    nsDAORecordset view;
    EXPECT_EQ(database.OpenRecordset("names", view), works);
    // A view takes no new records, so AddNew fails and Update has nothing to write.
    EXPECT_FALSE(view.AddNew());
    EXPECT_FALSE(view.Update());
    EXPECT_EQ(count("items"), works ? 3 : 2);
}

TEST_P(NsdaoContract, NestedTransactionsUndoTheInnermostLevel)
{
    EXPECT_FALSE(database.BeginTrans());              // nothing open
    open();
    EXPECT_FALSE(database.CommitTrans());             // nothing begun
    EXPECT_FALSE(database.Rollback());

    // Inner rollback, outer commit.
    EXPECT_EQ(database.BeginTrans(), works);
    EXPECT_EQ(database.BeginTrans(), works);
    EXPECT_EQ(database.Execute("DELETE FROM items WHERE id = 1"), works);
    // This undoes only the inner level, restoring row 1 before the outer commit.
    EXPECT_EQ(database.Rollback(), works);
    EXPECT_EQ(database.CommitTrans(), works);
    EXPECT_EQ(count("items"), 2);

    // Inner commit, outer rollback.
    EXPECT_EQ(database.BeginTrans(), works);
    EXPECT_EQ(database.BeginTrans(), works);
    EXPECT_EQ(database.Execute("DELETE FROM items WHERE id = 1"), works);
    EXPECT_EQ(database.CommitTrans(), works);
    // Rolling back the outer level also undoes the delete that its inner level had committed, so
    // both rows remain.
    EXPECT_EQ(database.Rollback(), works);
    EXPECT_EQ(count("items"), 2);
    // Both levels are closed, so there is nothing left to commit.
    EXPECT_FALSE(database.CommitTrans());
}

TEST_P(NsdaoContract, ARefusedCommitIsAFailure)
{
    open();
    database.ExecuteStatement("PRAGMA foreign_keys = ON");
    // DEFERRABLE INITIALLY DEFERRED postpones the foreign key check to commit time, so inserting a
    // child of the missing parent 42 succeeds inside the transaction.
    database.ExecuteStatement("CREATE TABLE child(p INTEGER REFERENCES items(id) DEFERRABLE INITIALLY DEFERRED)");
    // SQLite requires the parent key of a foreign key to be unique, so this index lets the check
    // run at commit instead of failing as a mismatch.
    database.ExecuteStatement("CREATE UNIQUE INDEX items_id ON items(id)");
    EXPECT_EQ(database.BeginTrans(), works);
    EXPECT_EQ(database.Execute("INSERT INTO child VALUES(42)"), works);
    EXPECT_FALSE(database.CommitTrans());              // the deferred check fails at commit
    // The refused commit leaves the transaction open, so Rollback still succeeds and discards the
    // child row.
    EXPECT_EQ(database.Rollback(), works);
    EXPECT_EQ(count("child"), 0);
}

TEST_P(NsdaoContract, TableFieldsCarryDaoTypes)
{
    // The stale entry shows the list is cleared even when the call fails because no database is
    // open.
    std::vector<typDAOFieldInfo> fields{{9, u"stale", 1}};
    EXPECT_FALSE(database.GetTableFields("items", fields));
    EXPECT_TRUE(fields.empty());
    open();
    EXPECT_EQ(database.GetTableFields(u"items", fields), works);
    if (works) {
        ASSERT_EQ(fields.size(), 6u);
        // The expected type codes of the six columns, in declared order.
        const int types[] = {4, 10, 4, 12, 5, 8};
        for (size_t i = 0; i < fields.size(); ++i) {
            // Each field's index matches its position in the list.
            EXPECT_EQ(fields[i].index, static_cast<int>(i));
            EXPECT_EQ(fields[i].type, types[i]);
        }
        EXPECT_EQ(fields[1].name, u"name");
    }
    // An unknown table also fails and leaves the list empty.
    EXPECT_FALSE(database.GetTableFields("nowhere", fields));
    EXPECT_TRUE(fields.empty());
}

TEST_P(NsdaoContract, CompactingKeepsTheDataOrLeavesTheFileAlone)
{
    database.CreateEngine();
    dir.write("notes.txt", "not a database");
    // A file that is not a database is refused and left byte for byte as it was.
    EXPECT_FALSE(database.CompactDatabase(dir.path("notes.txt")));
    EXPECT_EQ(dir.read("notes.txt"), "not a database");
    EXPECT_FALSE(database.CompactDatabase(dbPath, "secret"));

    {
        // A second object fills and then empties a table, freeing room for about 200 rows of 1000
        // characters each (hex doubles 500 random bytes). It is destroyed at the end of the block,
        // before the size is taken.
        nsDAODataBase other{GetParam().factory};
        other.CreateEngine();
        other.OpenDatabase(dbPath, 0, 0);
        other.ExecuteStatement("CREATE TABLE big(x TEXT)");
        for (int i = 0; i < 200; ++i)
            other.Execute("INSERT INTO big VALUES(hex(randomblob(500)))");
        other.Execute("DELETE FROM big");
    }
    const auto sizeBefore = std::filesystem::file_size(dbPath);
    EXPECT_EQ(database.OpenDatabase(dbPath, 0, 0), works);
    EXPECT_FALSE(database.CompactDatabase(dbPath));     // not while it is open here
    EXPECT_TRUE(database.CloseDatabase());
    // Once the file is closed, compaction succeeds and drops the freed space, so the file shrinks
    // while the items rows remain.
    EXPECT_EQ(database.CompactDatabase(dbPath), works);
    if (works) {
        EXPECT_LT(std::filesystem::file_size(dbPath), sizeBefore);
    }
    EXPECT_EQ(count("items"), 2);
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 2u);   // the database and notes.txt: no temporary left behind
}

TEST_P(NsdaoContract, ARecordsetOutlivingItsDatabaseFailsSafely)
{
    open();
    nsDAORecordset rs;
    database.OpenRecordset("items", rs);
    // The database is closed while the recordset is still open.
    database.CloseDatabase();
    // AddNew still succeeds, but Update cannot write through the closed database, and the row
    // already read stays readable.
    EXPECT_EQ(rs.AddNew(), works);
    rs.SetValue(1, nsVariant::text("late"));
    EXPECT_FALSE(rs.Update());
    EXPECT_EQ(rs.GetValue(u"name"), works ? db::Value::text("pen") : db::Value());
}

// Each engine runs every test; the name lambda gives names such as
// Engines/NsdaoContract.OpeningChecksTheEngineAndTheFileAtOnce/Sqlite.
INSTANTIATE_TEST_SUITE_P(Engines, NsdaoContract,
    ::testing::Values(Engine{"Sqlite", db::makeSqliteDriver, true},
                      Engine{"Unavailable", db::makeUnavailableDriver, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
