/*
 * Implements the driver interfaces over the SQLite C API. SqliteDriver opens a file into a shared
 * Handle; a SqliteConnection owns it, and each SqliteCursor holds it only weakly. Statement wraps
 * every prepared statement so it is finalized on each return path. A cursor copies all its rows
 * into memory when loaded and appends rows through an INSERT built from the fields set since
 * addNew. Connection transactions map to numbered savepoints counted by depth_, and compact
 * replaces the file with a VACUUM INTO copy by renaming.
 */
#include "platform/db/SqliteDriver.h"

#include "platform/db/DaoTypes.h"
#include "platform/text/NumberText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db {

namespace {

// The open database; cursors hold it weakly, so a closed database makes
// their appends fail instead of touching a closed handle.
struct Handle {
    sqlite3* db = nullptr;
    // Destruction closes the database, so a handle dropped after a failed open releases it.
    ~Handle() { closeNow(); }
    bool closeNow()
    {
        if (!db)
            return true;
        const int rc = sqlite3_close_v2(db);
        // The pointer is cleared whatever the result, so a repeated call returns true without
        // touching SQLite.
        db = nullptr;
        return rc == SQLITE_OK;
    }
};

// Finalizes a prepared statement on every path.
class Statement {
public:
    Statement() = default;
    // sqlite3_finalize accepts a null pointer, so a Statement that was never prepared needs no
    // check.
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Prepares exactly one statement; trailing text other than blanks and
    // comments is refused.
    bool prepare(sqlite3* db, const std::string& sql, std::string& error)
    {
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt_, &tail) != SQLITE_OK) {
            error = sqlite3_errmsg(db);
            return false;
        }
        // A text of only blanks or comments prepares successfully with no statement, and that is
        // refused here.
        if (!stmt_) {
            error = "no statement";
            return false;
        }
        // Preparing the rest tells real trailing SQL from leftover blanks and comments: those give
        // a null statement, while anything else gives a statement or an error, and both count as a
        // second statement. "SELECT 1; -- done" passes, and "DELETE FROM a; DELETE FROM b" fails.
        if (tail && *tail) {
            sqlite3_stmt* next = nullptr;
            const int rc = sqlite3_prepare_v2(db, tail, -1, &next, nullptr);
            const bool more = rc != SQLITE_OK || next != nullptr;
            sqlite3_finalize(next);
            if (more) {
                error = "only one statement can run at a time";
                return false;
            }
        }
        return true;
    }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// Wraps a name in double quotes and doubles any quote inside it: the name a"b becomes "a""b".
std::string quoteIdentifier(const std::string& name)
{
    std::string out = "\"";
    for (char c : name) {
        out.push_back(c);
        if (c == '"')
            out.push_back('"');
    }
    out.push_back('"');
    return out;
}

Value columnValue(sqlite3_stmt* stmt, int i)
{
    // The storage class of this row's value picks the Value kind, not the declared column type;
    // NULL and any other class become Null.
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return Value::integer(sqlite3_column_int64(stmt, i));
    case SQLITE_FLOAT:
        return Value::real(sqlite3_column_double(stmt, i));
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        // sqlite3_column_text is called before sqlite3_column_bytes, so the count is in UTF-8
        // bytes. A null pointer is replaced by an empty string.
        return Value::text(std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(stmt, i))));
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, i));
        return Value::blob(std::string(data ? data : "", static_cast<size_t>(sqlite3_column_bytes(stmt, i))));
    }
    default:
        return Value::null();
    }
}

// Takes the message from sqlite3_exec when there is one, otherwise the connection's last error,
// and frees the exec message.
bool execSimple(sqlite3* db, const char* sql, std::string& error)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    error = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
}

// Lists a table's columns in declared order, each with the DAO type of its declared type; the
// table name is bound, so it needs no quoting.
bool readFields(sqlite3* db, const std::string& table, std::vector<FieldInfo>& fields, std::string& error)
{
    fields.clear();
    Statement stmt;
    if (!stmt.prepare(db, "SELECT name, type FROM pragma_table_info(?1)", error))
        return false;
    sqlite3_bind_text(stmt.get(), 1, table.data(), static_cast<int>(table.size()), SQLITE_TRANSIENT);
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 1));
        fields.push_back({static_cast<int>(fields.size()), name ? name : "", daoTypeForDeclaredType(type ? type : "")});
    }
    // A step error drops any fields read so far.
    if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(db);
        fields.clear();
        return false;
    }
    if (fields.empty()) {
        error = "no such table: " + table;
        return false;
    }
    return true;
}

// A text given for a numeric field must be a plain number.
bool bindValue(sqlite3_stmt* stmt, int slot, const Value& value, int daoType)
{
    // Empty and Null both store SQL NULL; only Text is checked against the field's type.
    switch (value.kind()) {
    case Value::Kind::Empty:
    case Value::Kind::Null:
        return sqlite3_bind_null(stmt, slot) == SQLITE_OK;
    case Value::Kind::Integer:
        return sqlite3_bind_int64(stmt, slot, value.asInteger()) == SQLITE_OK;
    case Value::Kind::Real:
        return sqlite3_bind_double(stmt, slot, value.asReal()) == SQLITE_OK;
    case Value::Kind::Blob:
        return sqlite3_bind_blob64(stmt, slot, value.bytes().data(), value.bytes().size(), SQLITE_TRANSIENT) == SQLITE_OK;
    case Value::Kind::Text:
        break;
    }
    const std::string& text = value.bytes();
    // For a numeric field the text is tried as a 64-bit integer first, then as a finite double.
    // "42" binds an integer and "2.5" a double, while "abc" or an infinite result fails the bind
    // and so the append.
    if (isNumericDaoType(daoType)) {
        int64_t i = 0;
        double d = 0;
        if (parseInt64(text, i))
            return sqlite3_bind_int64(stmt, slot, i) == SQLITE_OK;
        if (parseDouble(text, d) && std::isfinite(d))
            return sqlite3_bind_double(stmt, slot, d) == SQLITE_OK;
        return false;
    }
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the Value need not outlive the step.
    return sqlite3_bind_text64(stmt, slot, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) == SQLITE_OK;
}

class SqliteCursor : public Cursor {
public:
    SqliteCursor(std::weak_ptr<Handle> handle) : handle_(std::move(handle)) {}

    // Copies the whole result into rows_ before returning, so later moves never touch SQLite; a
    // statement with no result columns is refused before it runs.
    bool load(sqlite3* db, const std::string& sql, bool fromView, std::string& error)
    {
        Statement stmt;
        if (!stmt.prepare(db, sql, error))
            return false;
        const int columns = sqlite3_column_count(stmt.get());
        if (columns == 0) {
            error = "the statement returns no rows";
            return false;
        }
        for (int i = 0; i < columns; ++i) {
            const char* name = sqlite3_column_name(stmt.get(), i);
            names_.push_back(name ? name : "");
        }
        // Base-table metadata is read from the prepared statement before stepping, and it decides
        // whether addNew works.
        findBaseTable(db, stmt.get(), fromView);
        int rc;
        while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
            std::vector<Value> row;
            row.reserve(static_cast<size_t>(columns));
            for (int i = 0; i < columns; ++i)
                row.push_back(columnValue(stmt.get(), i));
            rows_.push_back(std::move(row));
        }
        if (rc != SQLITE_DONE) {
            error = sqlite3_errmsg(db);
            return false;
        }
        // The cursor starts on the first row; with no rows, bof and eof are both true.
        position_ = 0;
        return true;
    }

    int fieldCount() const override { return static_cast<int>(names_.size()); }
    std::string fieldName(int index) const override
    {
        return index >= 0 && index < fieldCount() ? names_[static_cast<size_t>(index)] : std::string();
    }
    // Position -1 is before the first row and rowCount() is past the last; an empty cursor is at
    // both ends at once.
    bool bof() const override { return rows_.empty() || position_ < 0; }
    bool eof() const override { return rows_.empty() || position_ >= rowCount(); }
    bool moveFirst() override
    {
        if (rows_.empty())
            return false;
        position_ = 0;
        return true;
    }
    bool moveLast() override
    {
        if (rows_.empty())
            return false;
        position_ = rowCount() - 1;
        return true;
    }
    bool movePrevious() override
    {
        // From row 0 this moves to -1 and returns false; at -1 it does nothing.
        if (bof())
            return false;
        --position_;
        return !bof();
    }
    bool moveNext() override
    {
        // With 3 rows, moving from row 2 goes to 3 and returns false, leaving eof true.
        if (eof())
            return false;
        ++position_;
        return !eof();
    }
    Value value(int index) const override
    {
        if (bof() || eof() || index < 0 || index >= fieldCount())
            return Value();
        return rows_[static_cast<size_t>(position_)][static_cast<size_t>(index)];
    }
    bool addNew() override
    {
        // Only a cursor whose fields map to one table's columns can start a row. Each field starts
        // unset, not null.
        if (baseTable_.empty())
            return false;
        newRow_.assign(names_.size(), std::nullopt);
        adding_ = true;
        return true;
    }
    bool setValue(int index, const Value& value) override
    {
        if (!adding_ || index < 0 || index >= fieldCount())
            return false;
        // Setting a field again replaces the earlier value; a Null that is set is inserted as
        // NULL, unlike an unset field, which gets the table default.
        newRow_[static_cast<size_t>(index)] = value;
        return true;
    }
    bool update() override
    {
        if (!adding_)
            return false;
        // The add ends before the attempt, so after a failure a new addNew is needed to try again.
        adding_ = false;
        // A closed or destroyed connection leaves the lock empty or the pointer null, and the
        // append fails.
        const std::shared_ptr<Handle> handle = handle_.lock();
        if (!handle || !handle->db)
            return false;
        return insertNewRow(handle->db);
    }

private:
    int64_t rowCount() const { return static_cast<int64_t>(rows_.size()); }

    // Rows can be appended when every field comes straight from one table.
    void findBaseTable(sqlite3* db, sqlite3_stmt* stmt, bool fromView)
    {
        // Rows read from a view are never appendable, even when the view's columns trace back to
        // one table.
        if (fromView)
            return;
        std::string table;
        for (int i = 0; i < fieldCount(); ++i) {
            const char* t = sqlite3_column_table_name(stmt, i);
            const char* origin = sqlite3_column_origin_name(stmt, i);
            // An expression column has no origin, and a column from a second table has a different
            // table name; either one stops here and leaves baseTable_ empty. "SELECT a, a+1 FROM
            // t" is not appendable.
            if (!t || !origin || (i > 0 && table != t))
                return;
            table = t;
            origins_.push_back(origin);
        }
        std::vector<FieldInfo> fields;
        std::string ignored;
        // If the column list cannot be read, the cursor stays read-only.
        if (!readFields(db, table, fields, ignored))
            return;
        for (const std::string& origin : origins_) {
            // A column not found by case-blind name match is typed dbMemo, so its text goes in
            // unchanged.
            int type = dbMemo;
            for (const FieldInfo& f : fields) {
                if (sqlite3_stricmp(f.name.c_str(), origin.c_str()) == 0)
                    type = f.daoType;
            }
            types_.push_back(type);
        }
        // Set last, so a non-empty baseTable_ means origins_ and types_ hold one entry per field.
        baseTable_ = table;
    }

    bool insertNewRow(sqlite3* db)
    {
        std::string columns;
        std::string slots;
        // Only fields set since addNew are named, in field order, each with one "?"; origins_
        // gives the table column behind each field.
        for (size_t i = 0; i < newRow_.size(); ++i) {
            if (!newRow_[i])
                continue;
            if (!columns.empty())
                columns += ',';
            columns += quoteIdentifier(origins_[i]);
            slots += slots.empty() ? "?" : ",?";
        }
        // With no field set, the row gets every default through DEFAULT VALUES.
        const std::string sql = columns.empty()
            ? "INSERT INTO " + quoteIdentifier(baseTable_) + " DEFAULT VALUES"
            : "INSERT INTO " + quoteIdentifier(baseTable_) + "(" + columns + ") VALUES(" + slots + ")";
        Statement stmt;
        std::string error;
        if (!stmt.prepare(db, sql, error))
            return false;
        // Slots are numbered from 1 in the order the columns were listed, skipping unset fields:
        // with fields 0 and 2 set, field 0 binds ?1 and field 2 binds ?2.
        int slot = 0;
        for (size_t i = 0; i < newRow_.size(); ++i) {
            if (newRow_[i] && !bindValue(stmt.get(), ++slot, *newRow_[i], types_[i]))
                return false;
        }
        // Any step result other than done, such as a constraint failure, leaves rows_ unchanged.
        if (sqlite3_step(stmt.get()) != SQLITE_DONE)
            return false;
        // The new row goes after the loaded rows, and the current position does not move.
        rows_.push_back(storedRow(db));
        return true;
    }

    // The appended row as stored (defaults and conversions included), or as
    // given when it cannot be read back.
    std::vector<Value> storedRow(sqlite3* db)
    {
        std::vector<Value> row;
        std::string list;
        for (const std::string& origin : origins_) {
            if (!list.empty())
                list += ',';
            list += quoteIdentifier(origin);
        }
        Statement stmt;
        std::string error;
        // The row is found again by the rowid of this connection's last insert, with the origin
        // columns selected in field order.
        if (stmt.prepare(db, "SELECT " + list + " FROM " + quoteIdentifier(baseTable_) + " WHERE rowid = ?1", error)) {
            sqlite3_bind_int64(stmt.get(), 1, sqlite3_last_insert_rowid(db));
            if (sqlite3_step(stmt.get()) == SQLITE_ROW) {
                for (int i = 0; i < fieldCount(); ++i)
                    row.push_back(columnValue(stmt.get(), i));
                return row;
            }
        }
        // Used when the read-back fails, for example for a table without a rowid: set values as
        // given, unset ones as Null.
        for (const auto& v : newRow_)
            row.push_back(v ? *v : Value::null());
        return row;
    }

    std::weak_ptr<Handle> handle_;
    std::vector<std::string> names_;
    std::vector<std::vector<Value>> rows_;
    // Index into rows_; -1 and rowCount() are the before-first and after-last positions.
    int64_t position_ = 0;
    std::string baseTable_;             // empty: rows cannot be appended
    std::vector<std::string> origins_;  // each field's column in the base table
    std::vector<int> types_;            // each field's DAO type
    // One entry per field while adding; nullopt marks a field that was not set.
    std::vector<std::optional<Value>> newRow_;
    bool adding_ = false;
};

class SqliteConnection : public Connection {
public:
    explicit SqliteConnection(std::shared_ptr<Handle> handle) : handle_(std::move(handle)) {}

    ExecResult execute(const std::string& sql) override
    {
        sqlite3* db = database();
        if (!db)
            return {};
        Statement stmt;
        if (!stmt.prepare(db, sql, error_))
            return {};
        if (sqlite3_column_count(stmt.get()) > 0) {
            error_ = "a query that returns rows cannot be executed";
            return {};
        }
        // Example: after an INSERT of 3 rows, a CREATE TABLE leaves sqlite3_changes64 at 3 but the
        // total unchanged, so 0 is reported.
        const int64_t before = sqlite3_total_changes64(db);
        int rc;
        while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) {
            error_ = sqlite3_errmsg(db);
            // A failed statement may have ended the open transaction; if so, depth_ is reset.
            noteLostTransaction(db);
            return {};
        }
        // The total grows only through this statement's own changes; only
        // then does the per-statement count belong to it.
        const bool changed = sqlite3_total_changes64(db) != before;
        return {true, changed ? sqlite3_changes64(db) : 0};
    }

    bool beginTransaction() override
    {
        sqlite3* db = database();
        // Level n is the savepoint numbered n, so the first begin opens level 1, and outside a
        // transaction that savepoint also starts one. depth_ grows only once the savepoint exists.
        if (!db || !execSimple(db, savepointSql("SAVEPOINT", depth_ + 1).c_str(), error_))
            return false;
        ++depth_;
        return true;
    }

    bool commit() override
    {
        sqlite3* db = database();
        // A transaction that SQLite already ended resets depth_, so commit then fails with no
        // transaction open.
        if (!db || !transactionStillOpen(db))
            return false;
        // Releasing the innermost level merges its changes into the enclosing one; releasing level
        // 1 commits to the file.
        if (!execSimple(db, savepointSql("RELEASE", depth_).c_str(), error_))
            return false;
        --depth_;
        return true;
    }

    bool rollback() override
    {
        sqlite3* db = database();
        if (!db || !transactionStillOpen(db))
            return false;
        // ROLLBACK TO undoes the level but keeps the savepoint open, so RELEASE follows to close
        // it. Both run even if the first fails, and error_ then holds the later message.
        const bool undone = execSimple(db, savepointSql("ROLLBACK TO", depth_).c_str(), error_);
        const bool released = execSimple(db, savepointSql("RELEASE", depth_).c_str(), error_);
        // A failed release leaves the level counted unless SQLite has ended the whole transaction.
        if (released)
            --depth_;
        else
            noteLostTransaction(db);
        return undone && released;
    }

    int transactionDepth() const override { return depth_; }

    bool tableFields(const std::string& table, std::vector<FieldInfo>& fields) override
    {
        // Cleared first, so a closed database also leaves fields empty.
        fields.clear();
        sqlite3* db = database();
        return db && readFields(db, table, fields, error_);
    }

    std::unique_ptr<Cursor> openCursor(const std::string& source) override
    {
        sqlite3* db = database();
        if (!db)
            return nullptr;
        std::string sql = source;
        bool isView = false;
        std::string kind;
        // A name that matches a table or view, case-blind, is read through SELECT *; anything else
        // runs as the given SQL.
        if (lookUpTable(db, source, kind)) {
            sql = "SELECT * FROM " + quoteIdentifier(source);
            // Only a view is flagged, which keeps its cursor read-only.
            isView = kind == "view";
        }
        auto cursor = std::make_unique<SqliteCursor>(handle_);
        if (!cursor->load(db, sql, isView, error_))
            return nullptr;
        return cursor;
    }

    bool close() override
    {
        // depth_ is reset before closing because closing ends any open transaction; a failed close
        // still clears the handle.
        depth_ = 0;
        if (!handle_->closeNow()) {
            error_ = "the database could not be closed cleanly";
            return false;
        }
        return true;
    }

    const std::string& lastError() const override { return error_; }

private:
    sqlite3* database()
    {
        // Every call through a closed handle sets this message and gets null.
        if (!handle_->db)
            error_ = "the database is closed";
        return handle_->db;
    }

    static std::string savepointSql(const char* verb, int level)
    {
        return std::string(verb) + " mirevo_tx_" + std::to_string(level);
    }

    // Some errors make SQLite roll the whole transaction back by itself.
    void noteLostTransaction(sqlite3* db)
    {
        // sqlite3_get_autocommit is true again once SQLite has ended the transaction by itself,
        // while depth_ still counts open levels.
        if (depth_ > 0 && sqlite3_get_autocommit(db))
            depth_ = 0;
    }

    bool transactionStillOpen(sqlite3* db)
    {
        noteLostTransaction(db);
        if (depth_ == 0) {
            error_ = "no transaction is open";
            return false;
        }
        return true;
    }

    bool lookUpTable(sqlite3* db, const std::string& name, std::string& kind)
    {
        Statement stmt;
        std::string ignored;
        // The name is bound and matched case-blind, and only tables and views count, not indexes
        // or triggers.
        if (!stmt.prepare(db, "SELECT type FROM sqlite_master WHERE type IN ('table','view') AND name = ?1 COLLATE NOCASE", ignored))
            return false;
        sqlite3_bind_text(stmt.get(), 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(stmt.get()) != SQLITE_ROW)
            return false;
        kind = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
        return true;
    }

    std::shared_ptr<Handle> handle_;
    int depth_ = 0;
    std::string error_;
};

// Looks for the signature text at offset 4. Both signatures are 15 bytes, so a single size check
// of 19 bytes covers them.
bool hasLegacyAccessSignature(const char* header, size_t size)
{
    static const char jet[] = "Standard Jet DB";
    static const char ace[] = "Standard ACE DB";
    return size >= 4 + sizeof jet - 1
        && (std::memcmp(header + 4, jet, sizeof jet - 1) == 0 || std::memcmp(header + 4, ace, sizeof ace - 1) == 0);
}

// Opens a path only to fsync it. The result is true only when both fsync and close succeed.
bool syncPath(const std::string& path, int flags)
{
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    return (::close(fd) == 0) && ok;
}

// "db.sqlite" gives ".", "/db.sqlite" gives "/", and "/a/b.db" gives "/a".
std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

class SqliteDriver : public Driver {
public:
    bool available() const override { return true; }

    std::unique_ptr<Connection> open(const std::string& path, const OpenOptions& options) override
    {
        // The handle is shared, so the connection and its cursors see one close.
        std::shared_ptr<Handle> handle = openHandle(path, options);
        if (!handle)
            return nullptr;
        return std::make_unique<SqliteConnection>(std::move(handle));
    }

    bool compact(const std::string& givenPath, const std::string& password) override
    {
        // A link keeps pointing at the file: the compacted copy replaces its target.
        std::string path = givenPath;
        // realpath returns malloc'd memory, freed here; if it fails, the given path is used as it
        // is.
        if (char* real = ::realpath(givenPath.c_str(), nullptr)) {
            path = real;
            std::free(real);
        }
        OpenOptions options;
        // The source is opened read-only, through the same checks as open.
        options.readOnly = true;
        options.password = password;
        std::shared_ptr<Handle> source = openHandle(path, options);
        if (!source)
            return false;
        // The original's permission bits are read now, to be copied onto the new file.
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0)
            return failed("cannot read " + path);

        // mkstemp creates a uniquely named empty file in the same folder, so the final rename
        // stays on one file system; only the name is kept.
        std::string temp = folderOf(path) + "/.mirevo-compact-XXXXXX";
        const int fd = ::mkstemp(temp.data());
        if (fd < 0)
            return failed("cannot create a temporary file beside " + path);
        ::close(fd);
        // Cleared so that a failed step that sets no message, such as chmod, fsync or rename, gets
        // the generic text below.
        error_.clear();
        // Each step runs only if the one before succeeded: the copy is written, the source closed,
        // the mode bits applied and the copy flushed to disk, and only then is it renamed over the
        // path.
        const bool ok = vacuumInto(source->db, temp) && source->closeNow()
            && ::chmod(temp.c_str(), st.st_mode & 07777) == 0 && syncPath(temp, O_RDONLY)
            && ::rename(temp.c_str(), path.c_str()) == 0;
        if (!ok) {
            ::unlink(temp.c_str());
            return failed(error_.empty() ? "the compacted copy could not be written" : error_);
        }
        // Flushing the folder makes the rename durable; its result does not change the return
        // value.
        syncPath(folderOf(path), O_RDONLY | O_DIRECTORY);
        return true;
    }

    const std::string& lastError() const override { return error_; }

private:
    std::shared_ptr<Handle> openHandle(const std::string& path, const OpenOptions& options)
    {
        // Any password is refused before the file is touched.
        if (!options.password.empty())
            return fail("password-protected databases are not supported");
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0)
            return fail("no such file: " + path);
        // A folder, a device or an empty file is refused, since SQLite would take an empty file as
        // a new empty database.
        if (!S_ISREG(st.st_mode) || st.st_size == 0)
            return fail("not a database file: " + path);
        if (isLegacyAccessFile(path))
            return fail("legacy Access-format database files are not supported: " + path);

        // Any failure after this point drops the handle, and its destructor closes the database.
        auto handle = std::make_shared<Handle>();
        // Without SQLITE_OPEN_CREATE, a file removed since the stat is not created again.
        const int flags = (options.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE);
        if (sqlite3_open_v2(path.c_str(), &handle->db, flags, nullptr) != SQLITE_OK)
            return fail(handle->db ? sqlite3_errmsg(handle->db) : "cannot open " + path);
        // SQLite opens lazily: reading the schema now tells a non-database at once.
        std::string error;
        if (!execSimple(handle->db, "PRAGMA schema_version", error))
            return fail("not a database file: " + path + " (" + error + ")");
        // In exclusive locking mode, a lock the connection takes is kept until it closes.
        if (options.exclusive && !execSimple(handle->db, "PRAGMA locking_mode=EXCLUSIVE", error))
            return fail(error);
        // A successful open clears any earlier message.
        error_.clear();
        return handle;
    }

    std::shared_ptr<Handle> fail(const std::string& message)
    {
        error_ = message;
        return nullptr;
    }

    bool failed(const std::string& message)
    {
        error_ = message;
        return false;
    }

    static bool isLegacyAccessFile(const std::string& path)
    {
        // The buffer is zeroed and only the bytes actually read are checked, so a short file does
        // not match.
        char header[32] = {};
        std::FILE* f = std::fopen(path.c_str(), "rb");
        // A file that cannot be opened here is not flagged; the SQLite open reports it.
        if (!f)
            return false;
        const size_t n = std::fread(header, 1, sizeof header, f);
        std::fclose(f);
        return hasLegacyAccessSignature(header, n);
    }

    // The target goes in as a bound value, so no quoting is involved.
    bool vacuumInto(sqlite3* db, const std::string& temp)
    {
        Statement stmt;
        if (!stmt.prepare(db, "VACUUM INTO ?1", error_))
            return false;
        sqlite3_bind_text(stmt.get(), 1, temp.data(), static_cast<int>(temp.size()), SQLITE_TRANSIENT);
        // VACUUM INTO writes the compacted copy to the temporary file and leaves the source
        // unchanged.
        if (sqlite3_step(stmt.get()) != SQLITE_DONE) {
            error_ = sqlite3_errmsg(db);
            return false;
        }
        return true;
    }

    std::string error_;
};

} // namespace

std::unique_ptr<Driver> makeSqliteDriver()
{
    // Each call makes a new driver with its own error text.
    return std::make_unique<SqliteDriver>();
}

} // namespace db
