#pragma once

#include "platform/db/DbDriver.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The table engine's database back end: one database engine and one open
// database file (nsDAODataBase) and one open recordset (nsDAORecordset). The
// engine is a db::Driver (SQLite unless replaced); see platform/db.
//
// Texts: the plain forms take CP932 text (SQL, table and field names) and
// native paths; the UTF-16 forms convert SQL and names to CP932 first and
// paths to native UTF-8. Values (db::Value, the counterpart of a variant)
// carry text as UTF-8. No operation lets an exception out: failures are false
// or an empty value, with a message in GetLastError().

// DAO field type codes as GetTableFields reports them (see platform/db/DaoTypes.h).
struct typDAOFieldInfo {
    int index = 0;        // position in the table's fields, from 0
    std::u16string name;
    int type = 0;         // e.g. 10 text, 12 memo
};

using nsVariant = db::Value;

class nsDAORecordset {
public:
    nsDAORecordset();
    virtual ~nsDAORecordset();
    nsDAORecordset(const nsDAORecordset&) = delete;
    nsDAORecordset& operator=(const nsDAORecordset&) = delete;

    // Takes the rows and moves to the first one.
    void Attach(std::unique_ptr<db::Cursor> recordset);
    bool Close();
    bool IsOpen() const { return RecordsetOpen; }

    void LoadFieldNames();
    const std::vector<std::u16string>& GetFieldNames() const { return FieldNames; }

    // A field of the current row; names compare exactly (case matters). An
    // unknown name, a bad index or no current row give an empty value.
    nsVariant GetValue(std::u16string_view name);
    nsVariant GetValue(std::string_view name);
    nsVariant GetValue(int index);

    // By name the value goes in as text; an unknown name does nothing. Values
    // are taken only while a new record is being built (after AddNew).
    void SetValue(std::u16string_view name, const nsVariant& value);
    void SetValue(std::string_view name, const nsVariant& value);
    void SetValue(int index, const nsVariant& value);

    bool AddNew();
    // Stores the new record; true only when it was stored.
    bool Update();

    bool IsEOF() const;
    bool IsBOF() const;
    bool MovePrev();
    bool MoveFirst();
    bool MoveLast();
    // The current row's first fieldCount values, then moves to the next row.
    // False at the end, without a recordset, or for more fields than the row has.
    bool GetRow(std::vector<nsVariant>& values, int fieldCount);

private:
    int fieldIndex(std::u16string_view name);

    std::unique_ptr<db::Cursor> Recordset;
    std::vector<std::u16string> FieldNames;
    bool RecordsetOpen = false;
};

class nsDAODataBase {
public:
    // The engine comes from db::makeDefaultDriver().
    nsDAODataBase();
    // The engine comes from the given factory.
    explicit nsDAODataBase(db::DriverFactory engineFactory);
    virtual ~nsDAODataBase();
    nsDAODataBase(const nsDAODataBase&) = delete;
    nsDAODataBase& operator=(const nsDAODataBase&) = delete;

    // True when a working engine exists.
    bool CreateEngine();

    // Opens an existing database file. options != 0 opens it exclusively;
    // readOnly != 0 read-only. A password, a missing file or a file that is not
    // a database give false at once.
    bool OpenDatabase(std::string_view path, int options, int readOnly, std::string_view password = {});
    bool OpenDatabase(std::u16string_view path, int options, int readOnly, std::u16string_view password = {});
    bool CloseDatabase();
    bool Disconnect();

    // Runs one action statement; true only when it affected at least one row.
    bool Execute(std::string_view sql);
    bool Execute(std::u16string_view sql);
    // The same, telling a refused statement from one that affected no rows.
    db::ExecResult ExecuteStatement(std::string_view sql);

    // A table or view name, or a query; the recordset stands on the first row.
    bool OpenRecordset(std::string_view source, nsDAORecordset& recordset);

    // Nested transactions; each result is the engine's own.
    bool BeginTrans();
    bool CommitTrans();
    bool Rollback();

    // The table's fields; false, with the vector empty, when there is no such table.
    bool GetTableFields(std::string_view table, std::vector<typDAOFieldInfo>& fields);
    bool GetTableFields(std::u16string_view table, std::vector<typDAOFieldInfo>& fields);

    // Rewrites a closed database file compactly in place; on failure the file
    // is left as it was.
    bool CompactDatabase(std::string_view path, std::string_view password = {});

    db::Connection* GetDatabase() const { return Database.get(); }
    const std::string& GetFileName() const { return FileName; }
    bool IsDatabaseOpen() const { return DatabaseOpen; }
    bool IsEngineCreated() const { return EngineCreated; }
    const std::string& GetLastError() const { return lastError_; }

private:
    bool fail(const std::string& message);

    db::DriverFactory engineFactory_;
    std::unique_ptr<db::Driver> Engine;
    std::unique_ptr<db::Connection> Database;
    std::string FileName;
    bool DatabaseOpen = false;
    bool EngineCreated = false;
    std::string lastError_;
};
