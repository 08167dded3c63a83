/*
 * Checks the database layer: how declared column types map to DAO codes, that value text does not
 * depend on the locale, and how the SQLite driver counts rows, runs statements, opens files and
 * compacts them. It also checks that the unavailable driver refuses everything. The fixture gives
 * each SQLite test a fresh temporary folder holding t.db, with table t and rows 1 and 2. TearDown
 * deletes that folder and all its contents.
 */
#include "platform/db/DaoTypes.h"
#include "platform/db/DbValue.h"
#include "platform/db/SqliteDriver.h"
#include "platform/db/UnavailableDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sqlite3.h>

namespace {

TEST(DaoTypes, DeclaredTypesMapToDaoCodes)
{
    // Declared type strings paired with the code each must map to, including the empty string,
    // which maps to dbMemo, and an unknown name, which maps to dbDecimal.
    const std::pair<const char*, int> cases[] = {
        {"TEXT", db::dbText}, {"varchar(50)", db::dbText}, {"CHAR(10)", db::dbText}, {"NVARCHAR", db::dbText},
        {"MEMO", db::dbMemo}, {"LONGTEXT", db::dbMemo}, {"CLOB", db::dbMemo}, {"", db::dbMemo},
        {"INTEGER", db::dbLong}, {"int", db::dbLong}, {"LONG", db::dbLong}, {"BIGINT", db::dbBigInt},
        {"SMALLINT", db::dbInteger}, {"TINYINT", db::dbByte}, {"BYTE", db::dbByte},
        {"BIT", db::dbBoolean}, {"BOOLEAN", db::dbBoolean}, {"YESNO", db::dbBoolean},
        {"REAL", db::dbDouble}, {"DOUBLE PRECISION", db::dbDouble}, {"FLOAT", db::dbDouble}, {"SINGLE", db::dbSingle},
        {"CURRENCY", db::dbCurrency}, {"MONEY", db::dbCurrency}, {"DECIMAL(10,2)", db::dbDecimal},
        {"NUMERIC", db::dbDecimal}, {"DATE", db::dbDate}, {"DATETIME", db::dbDate}, {"TIMESTAMP", db::dbDate},
        {"BLOB", db::dbLongBinary}, {"LONGBINARY", db::dbLongBinary},
        {"UNSIGNED BIG INT", db::dbLong}, {"VARYING CHARACTER(5)", db::dbText}, {"WHATEVER", db::dbDecimal},
    };
    for (const auto& [declared, code] : cases)
        EXPECT_EQ(db::daoTypeForDeclaredType(declared), code) << declared;
}

TEST(DbValue, TextDoesNotDependOnTheLocale)
{
    EXPECT_EQ(db::Value().toText(), "");
    EXPECT_EQ(db::Value::null().toText(), "");
    // This value is 2^53 + 1, which a double cannot hold exactly, so the text must come from the
    // integer itself.
    EXPECT_EQ(db::Value::integer(-9007199254740993).toText(), "-9007199254740993");
    EXPECT_EQ(db::Value::real(1.5).toText(), "1.5");
    EXPECT_EQ(db::Value::real(2.0).toText(), "2");
    // The sum as a double is not exactly 0.3, so this expects the text to be rounded to fewer
    // significant digits than a full round trip would print.
    EXPECT_EQ(db::Value::real(0.1 + 0.2).toText(), "0.3");
    EXPECT_EQ(db::Value::real(1e20).toText(), "1e+20");
    EXPECT_EQ(db::Value::text("O'Neil").toText(), "O'Neil");
}

class SqliteDriverTest : public ::testing::Test {
protected:
    std::filesystem::path folder;
    std::string path;
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "mirevo-db-XXXXXX").string();
        // mkdtemp overwrites the XXXXXX in place, so it needs the string's writable buffer.
        folder = ::mkdtemp(pattern.data());
        path = (folder / "t.db").string();
        sqlite3* raw = nullptr;
        // The rows are seeded through the SQLite C API directly, so the starting data does not
        // depend on the driver under test.
        sqlite3_open(path.c_str(), &raw);
        sqlite3_exec(raw, "CREATE TABLE t(id INTEGER, name TEXT); INSERT INTO t VALUES(1,'a'),(2,'b');", nullptr, nullptr, nullptr);
        sqlite3_close(raw);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
};

TEST_F(SqliteDriverTest, RowsAffectedBelongToTheStatementAlone)
{
    auto driver = db::makeSqliteDriver();
    auto connection = driver->open(path, {});
    ASSERT_TRUE(connection);
    EXPECT_EQ(connection->execute("UPDATE t SET name = 'x'").rowsAffected, 2);
    // SQLite's own per-statement count would still say 2 here.
    const db::ExecResult ddl = connection->execute("CREATE TABLE u(a)");
    EXPECT_TRUE(ddl.ok);
    EXPECT_EQ(ddl.rowsAffected, 0);
    // Creating the trigger also counts zero rows, and the DELETE after it fires the trigger.
    EXPECT_EQ(connection->execute("CREATE TRIGGER tr AFTER DELETE ON t BEGIN INSERT INTO u VALUES(1); END").rowsAffected, 0);
    EXPECT_EQ(connection->execute("DELETE FROM t WHERE id = 1").rowsAffected, 1);   // trigger rows not counted
}

TEST_F(SqliteDriverTest, OneStatementAtATime)
{
    auto connection = db::makeSqliteDriver()->open(path, {});
    ASSERT_TRUE(connection);
    // Two statements in one call are refused as a whole.
    EXPECT_FALSE(connection->execute("DELETE FROM t; DROP TABLE t").ok);
    // execute also refuses a query that returns rows.
    EXPECT_FALSE(connection->execute("SELECT * FROM t").ok);
    // A comment after the final semicolon does not count as a second statement.
    EXPECT_TRUE(connection->execute("DELETE FROM t WHERE id = 2; -- trailing comment").ok);
    auto cursor = connection->openCursor("t");
    ASSERT_TRUE(cursor);
    EXPECT_TRUE(cursor->moveLast());
    // Only row 1 is left, so the refused batch above deleted nothing.
    EXPECT_EQ(cursor->value(0), db::Value::integer(1));
}

TEST_F(SqliteDriverTest, ReadOnlyAndExclusiveOpening)
{
    auto driver = db::makeSqliteDriver();
    db::OpenOptions readOnly;
    readOnly.readOnly = true;
    auto connection = driver->open(path, readOnly);
    ASSERT_TRUE(connection);
    // A write through a read-only connection fails.
    EXPECT_FALSE(connection->execute("DELETE FROM t").ok);
    // The read-only connection is closed before the exclusive checks begin.
    connection.reset();

    db::OpenOptions exclusive;
    exclusive.exclusive = true;
    auto first = driver->open(path, exclusive);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->execute("DELETE FROM t WHERE id = 1").ok);   // takes the exclusive lock
    // While the first connection holds the lock, a second open fails.
    EXPECT_FALSE(driver->open(path, {}));   // held exclusively
    first.reset();
    // Once the exclusive connection is released, an ordinary open succeeds again.
    EXPECT_TRUE(driver->open(path, {}));
}

TEST_F(SqliteDriverTest, CompactingThroughALinkKeepsTheLink)
{
    const std::string link = (folder / "link.db").string();
    std::filesystem::create_symlink(path, link);
    auto driver = db::makeSqliteDriver();
    EXPECT_TRUE(driver->compact(link, ""));
    // Compacting must rewrite the file the link points at, and leave the link itself in place.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    auto connection = driver->open(link, {});
    ASSERT_TRUE(connection);
    auto cursor = connection->openCursor("SELECT count(*) FROM t");
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->value(0), db::Value::integer(2));
    // The folder holds only t.db and link.db, so compacting left no extra file beside either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2);
}

TEST(UnavailableDriver, HasNoEngine)
{
    auto driver = db::makeUnavailableDriver();
    EXPECT_FALSE(driver->available());
    // With no engine, both opening and compacting fail, and lastError must then explain why.
    EXPECT_FALSE(driver->open("/tmp", {}));
    EXPECT_FALSE(driver->compact("/tmp/x", ""));
    EXPECT_FALSE(driver->lastError().empty());
}

} // namespace
