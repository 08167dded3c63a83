#pragma once

#include "platform/db/DbValue.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace db {

// The database engine behind the table engine's database back end. All texts
// (paths, SQL, names, values) are UTF-8. No operation throws on a database
// error: failures are results, with a message in lastError().

struct FieldInfo {
    int index = 0;       // position in the table, from 0
    std::string name;
    int daoType = 0;     // see DaoTypes.h
};

struct ExecResult {
    bool ok = false;            // the statement ran
    int64_t rowsAffected = 0;   // rows inserted, changed or deleted by this statement alone
};

// The rows of a query or table, read when it is opened, with a current
// position. Rows can be appended through addNew / setValue / update when the
// rows come from one table.
class Cursor {
public:
    virtual ~Cursor() = default;
    virtual int fieldCount() const = 0;
    virtual std::string fieldName(int index) const = 0;
    virtual bool bof() const = 0;
    virtual bool eof() const = 0;
    virtual bool moveFirst() = 0;
    virtual bool moveLast() = 0;
    virtual bool movePrevious() = 0;
    virtual bool moveNext() = 0;
    // The current row's value; Empty without a current row or for a bad index.
    virtual Value value(int index) const = 0;
    // Starts a new row; values set afterwards go into it until update().
    virtual bool addNew() = 0;
    virtual bool setValue(int index, const Value& value) = 0;
    // Stores the new row; false when it was not stored.
    virtual bool update() = 0;
};

class Connection {
public:
    virtual ~Connection() = default;
    // Runs one action statement; a query that returns rows is refused.
    virtual ExecResult execute(const std::string& sql) = 0;
    // Transactions nest: each begin is matched by one commit or one rollback,
    // which applies to the innermost open level.
    virtual bool beginTransaction() = 0;
    virtual bool commit() = 0;
    virtual bool rollback() = 0;
    virtual int transactionDepth() const = 0;
    // The fields of a table; false (and `fields` empty) when there is no such table.
    virtual bool tableFields(const std::string& table, std::vector<FieldInfo>& fields) = 0;
    // A table or view name, or a query that returns rows.
    virtual std::unique_ptr<Cursor> openCursor(const std::string& source) = 0;
    virtual bool close() = 0;
    virtual const std::string& lastError() const = 0;
};

struct OpenOptions {
    bool exclusive = false;
    bool readOnly = false;
    std::string password;   // empty: none
};

class Driver {
public:
    virtual ~Driver() = default;
    // False when this driver has no working engine.
    virtual bool available() const = 0;
    // Opens an existing database file; never creates one. Null on failure.
    virtual std::unique_ptr<Connection> open(const std::string& path, const OpenOptions& options) = 0;
    // Rewrites the database file compactly; on failure the file is left as it was.
    virtual bool compact(const std::string& path, const std::string& password) = 0;
    virtual const std::string& lastError() const = 0;
};

// The engine a new database object gets: SQLite unless a test replaced it.
using DriverFactory = std::function<std::unique_ptr<Driver>()>;
std::unique_ptr<Driver> makeDefaultDriver();
// Replaces the default engine; an empty factory restores SQLite.
void setDefaultDriverFactory(DriverFactory factory);

} // namespace db
