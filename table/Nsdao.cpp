/*
 * Puts a db::Driver engine, its db::Connection and a db::Cursor behind nsDAODataBase and
 * nsDAORecordset, converting SQL, table names and passwords from CP932 (or UTF-16 by way of CP932)
 * to UTF-8, and field names from UTF-8 to UTF-16. Every driver call sits in a try block, so an
 * exception becomes false, an empty value, or a message kept by fail. Calls must come in order:
 * CreateEngine before OpenDatabase or CompactDatabase, and OpenDatabase before statements,
 * recordsets, transactions and field lookups. OpenRecordset hands its cursor to a recordset
 * through Attach, which moves it to the first row.
 */
#include "table/Nsdao.h"

#include "platform/text/Utf8.h"
#include "platform/text/Cp932.h"

#include <sys/stat.h>

namespace {

bool sameFile(const std::string& a, const std::string& b)
{
    struct stat sa {}, sb {};
    // Device and inode are compared, so two spellings of one path match; false when either path
    // cannot be stat'ed, such as a file that does not exist yet.
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The UTF-16 forms go through CP932, as the plain forms take it.
std::string viaCp932(std::u16string_view text)
{
    // The UTF-16 overloads call the plain ones with this, so both forms reach the engine through
    // the same CP932-to-UTF-8 conversion.
    return utf16ToCp932(text);
}

} // namespace

// --- nsDAORecordset -------------------------------------------------------------

nsDAORecordset::nsDAORecordset() = default;

nsDAORecordset::~nsDAORecordset()
{
    Close();
}

void nsDAORecordset::Attach(std::unique_ptr<db::Cursor> recordset)
{
    // Any earlier cursor and its cached field names go first, so a null cursor leaves the
    // recordset closed.
    Close();
    if (!recordset)
        return;
    Recordset = std::move(recordset);
    RecordsetOpen = true;
    try {
        // A failed move is ignored: the recordset stays open and IsEOF or IsBOF shows where it
        // stands.
        Recordset->moveFirst();
    } catch (...) {
    }
}

bool nsDAORecordset::Close()
{
    Recordset.reset();
    FieldNames.clear();
    RecordsetOpen = false;
    return true;
}

void nsDAORecordset::LoadFieldNames()
{
    FieldNames.clear();
    if (!Recordset)
        return;
    try {
        const int count = Recordset->fieldCount();
        for (int i = 0; i < count; ++i)
            FieldNames.push_back(utf8ToUtf16(Recordset->fieldName(i)));
    } catch (...) {
        // A partly read list is dropped, and since fieldIndex reloads whenever the list is empty,
        // the next lookup tries again.
        FieldNames.clear();
    }
}

int nsDAORecordset::fieldIndex(std::u16string_view name)
{
    if (FieldNames.empty())
        LoadFieldNames();
    for (size_t i = 0; i < FieldNames.size(); ++i) {
        // Names must match exactly; with duplicate names the first wins, and an unknown name gives
        // -1.
        if (FieldNames[i] == name)
            return static_cast<int>(i);
    }
    return -1;
}

nsVariant nsDAORecordset::GetValue(std::u16string_view name)
{
    const int index = fieldIndex(name);
    // An unknown name gives the same empty nsVariant as a failed read.
    return index < 0 ? nsVariant() : GetValue(index);
}

nsVariant nsDAORecordset::GetValue(std::string_view name)
{
    return GetValue(cp932ToUtf16(name));
}

nsVariant nsDAORecordset::GetValue(int index)
{
    if (!Recordset || index < 0)
        return {};
    try {
        return Recordset->value(index);
    } catch (...) {
        return {};
    }
}

void nsDAORecordset::SetValue(std::u16string_view name, const nsVariant& value)
{
    const int index = fieldIndex(name);
    // The value is stored as its text form, whatever its type; the index overload stores it as
    // given, and an unknown name changes nothing.
    if (index >= 0)
        SetValue(index, nsVariant::text(value.toText()));
}

void nsDAORecordset::SetValue(std::string_view name, const nsVariant& value)
{
    SetValue(std::u16string_view(cp932ToUtf16(name)), value);
}

void nsDAORecordset::SetValue(int index, const nsVariant& value)
{
    if (!Recordset)
        return;
    try {
        Recordset->setValue(index, value);
    } catch (...) {
    }
}

bool nsDAORecordset::AddNew()
{
    try {
        return Recordset && Recordset->addNew();
    } catch (...) {
        return false;
    }
}

bool nsDAORecordset::Update()
{
    try {
        return Recordset && Recordset->update();
    } catch (...) {
        return false;
    }
}

bool nsDAORecordset::IsEOF() const
{
    try {
        // No cursor, or a cursor that throws, counts as being at both ends.
        return !Recordset || Recordset->eof();
    } catch (...) {
        return true;
    }
}

bool nsDAORecordset::IsBOF() const
{
    try {
        return !Recordset || Recordset->bof();
    } catch (...) {
        return true;
    }
}

bool nsDAORecordset::MovePrev()
{
    try {
        return Recordset && Recordset->movePrevious();
    } catch (...) {
        return false;
    }
}

bool nsDAORecordset::MoveFirst()
{
    try {
        // True only when the cursor then sits on a row, so an empty cursor gives false even when
        // the move itself succeeds.
        return Recordset && Recordset->moveFirst() && !Recordset->eof() && !Recordset->bof();
    } catch (...) {
        return false;
    }
}

bool nsDAORecordset::MoveLast()
{
    try {
        return Recordset && Recordset->moveLast() && !Recordset->eof() && !Recordset->bof();
    } catch (...) {
        return false;
    }
}

bool nsDAORecordset::GetRow(std::vector<nsVariant>& values, int fieldCount)
{
    try {
        // Nothing is read unless the cursor is on a row and fieldCount is between 0 and the
        // cursor's field count; with 3 on a five-field cursor, values holds fields 0 to 2.
        if (!Recordset || Recordset->eof() || Recordset->bof() || fieldCount < 0
            || fieldCount > Recordset->fieldCount())
            return false;
        values.assign(static_cast<size_t>(fieldCount), nsVariant());
        for (int i = 0; i < fieldCount; ++i)
            values[static_cast<size_t>(i)] = Recordset->value(i);
        // The move's result is not checked; after the last row the next call finds EOF and returns
        // false.
        Recordset->moveNext();
        return true;
    } catch (...) {
        return false;
    }
}

// --- nsDAODataBase --------------------------------------------------------------

nsDAODataBase::nsDAODataBase() : engineFactory_(db::makeDefaultDriver) {}

nsDAODataBase::nsDAODataBase(db::DriverFactory engineFactory) : engineFactory_(std::move(engineFactory)) {}

nsDAODataBase::~nsDAODataBase()
{
    Disconnect();
}

bool nsDAODataBase::fail(const std::string& message)
{
    // Keeps the message and returns false, so callers can write return fail(...) and also x ||
    // fail(...), which is false only after x fails.
    lastError_ = message;
    return false;
}

bool nsDAODataBase::CreateEngine()
{
    // A second call keeps the existing engine.
    if (EngineCreated)
        return true;
    try {
        // A missing factory, or an engine that is not available, leaves EngineCreated false.
        std::unique_ptr<db::Driver> engine = engineFactory_ ? engineFactory_() : nullptr;
        if (!engine || !engine->available())
            return fail(engine ? engine->lastError() : "no database engine");
        Engine = std::move(engine);
        EngineCreated = true;
        return true;
    } catch (...) {
        return fail("the database engine could not be created");
    }
}

bool nsDAODataBase::OpenDatabase(std::string_view path, int options, int readOnly, std::string_view password)
{
    if (!EngineCreated)
        return fail("no database engine");
    // The database open before is given up in any case, as the new one takes its place.
    CloseDatabase();
    try {
        db::OpenOptions open;
        // Any nonzero options opens exclusively and any nonzero readOnly opens read-only.
        open.exclusive = options != 0;
        open.readOnly = readOnly != 0;
        open.password = cp932ToUtf8(password);
        std::unique_ptr<db::Connection> connection = Engine->open(std::string(path), open);
        if (!connection)
            return fail(Engine->lastError());
        Database = std::move(connection);
        DatabaseOpen = true;
        FileName = std::string(path);
        return true;
    } catch (...) {
        return fail("the database could not be opened");
    }
}

bool nsDAODataBase::OpenDatabase(std::u16string_view path, int options, int readOnly, std::u16string_view password)
{
    return OpenDatabase(std::string_view(utf16ToUtf8(path)), options, readOnly, std::string_view(viaCp932(password)));
}

bool nsDAODataBase::CloseDatabase()
{
    if (!DatabaseOpen)
        return true;
    // The flags, the file name and the connection go before close is tried, so even a failed close
    // leaves nothing open; the connection is destroyed at the end of this scope.
    DatabaseOpen = false;
    FileName.clear();
    std::unique_ptr<db::Connection> connection = std::move(Database);
    try {
        return connection->close() || fail(connection->lastError());
    } catch (...) {
        return fail("the database could not be closed");
    }
}

bool nsDAODataBase::Disconnect()
{
    // The engine is dropped even when the close failed; the result reports only the close.
    const bool closed = CloseDatabase();
    Engine.reset();
    EngineCreated = false;
    return closed;
}

db::ExecResult nsDAODataBase::ExecuteStatement(std::string_view sql)
{
    if (!DatabaseOpen) {
        fail("no database is open");
        return {};
    }
    try {
        const db::ExecResult result = Database->execute(cp932ToUtf8(sql));
        if (!result.ok)
            fail(Database->lastError());
        return result;
    } catch (...) {
        fail("the statement failed");
        return {};
    }
}

bool nsDAODataBase::Execute(std::string_view sql)
{
    const db::ExecResult result = ExecuteStatement(sql);
    // A statement that runs but changes no rows, such as an UPDATE matching nothing, gives false
    // without recording an error.
    return result.ok && result.rowsAffected > 0;
}

bool nsDAODataBase::Execute(std::u16string_view sql)
{
    return Execute(std::string_view(viaCp932(sql)));
}

bool nsDAODataBase::OpenRecordset(std::string_view source, nsDAORecordset& recordset)
{
    if (!DatabaseOpen)
        return fail("no database is open");
    try {
        std::unique_ptr<db::Cursor> cursor = Database->openCursor(cp932ToUtf8(source));
        if (!cursor)
            return fail(Database->lastError());
        // The recordset's earlier cursor is closed and the new one moved to its first row.
        recordset.Attach(std::move(cursor));
        return true;
    } catch (...) {
        return fail("the recordset could not be opened");
    }
}

bool nsDAODataBase::BeginTrans()
{
    if (!DatabaseOpen)
        return fail("no database is open");
    try {
        // Each transaction call needs an open database and reports a failing driver through fail.
        return Database->beginTransaction() || fail(Database->lastError());
    } catch (...) {
        return fail("the transaction could not begin");
    }
}

bool nsDAODataBase::CommitTrans()
{
    if (!DatabaseOpen)
        return fail("no database is open");
    try {
        return Database->commit() || fail(Database->lastError());
    } catch (...) {
        return fail("the transaction could not be committed");
    }
}

bool nsDAODataBase::Rollback()
{
    if (!DatabaseOpen)
        return fail("no database is open");
    try {
        return Database->rollback() || fail(Database->lastError());
    } catch (...) {
        return fail("the transaction could not be rolled back");
    }
}

bool nsDAODataBase::GetTableFields(std::string_view table, std::vector<typDAOFieldInfo>& fields)
{
    // Cleared first, so every failure leaves fields empty.
    fields.clear();
    if (!DatabaseOpen)
        return fail("no database is open");
    try {
        std::vector<db::FieldInfo> found;
        if (!Database->tableFields(cp932ToUtf8(table), found))
            return fail(Database->lastError());
        for (const db::FieldInfo& f : found)
            fields.push_back({f.index, utf8ToUtf16(f.name), f.daoType});
        return true;
    } catch (...) {
        fields.clear();
        return fail("the fields could not be read");
    }
}

bool nsDAODataBase::GetTableFields(std::u16string_view table, std::vector<typDAOFieldInfo>& fields)
{
    return GetTableFields(std::string_view(viaCp932(table)), fields);
}

bool nsDAODataBase::CompactDatabase(std::string_view path, std::string_view password)
{
    if (!EngineCreated)
        return fail("no database engine");
    // The compacted copy replaces the file: a connection still open on it
    // would go on writing to the replaced one.
    if (DatabaseOpen && sameFile(FileName, std::string(path)))
        return fail("the database is open; close it before compacting it");
    try {
        return Engine->compact(std::string(path), cp932ToUtf8(password)) || fail(Engine->lastError());
    } catch (...) {
        return fail("the database could not be compacted");
    }
}
