#include "storage/Database.h"

#include "platform/PrivateFile.h"

// The hook that reads a row before it changes is declared only on request; the system library has it.
#define SQLITE_ENABLE_PREUPDATE_HOOK
#include <sqlite3.h>

namespace fenx {

namespace {

std::string errorText(sqlite3* db, const std::string& what)
{
    return what + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
}

bool reportsDamage(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool reportsFull(int code)
{
    return (code & 0xff) == SQLITE_FULL;
}

} // namespace

Query::Query(sqlite3* db, sqlite3_stmt* statement)
    : m_db(db)
    , m_statement(statement)
{}

Query::~Query()
{
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

void Query::fail(int code) const
{
    throw DbError(errorText(m_db, std::string("statement failed (") + sqlite3_errstr(code) + ") [" +
                                      sqlite3_sql(m_statement) + "]"),
                  reportsDamage(code), reportsFull(code));
}

Query& Query::bind(qint64 value)
{
    if (const int rc = sqlite3_bind_int64(m_statement, m_nextIndex++, value); rc != SQLITE_OK)
        fail(rc);
    return *this;
}

Query& Query::bind(const QString& value)
{
    const QByteArray utf8 = value.toUtf8();
    const int rc = sqlite3_bind_text(m_statement, m_nextIndex++, utf8.constData(),
                                     static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        fail(rc);
    return *this;
}

Query& Query::bind(std::string_view utf8)
{
    // A null pointer would bind NULL; an empty text stays a text.
    const int rc = sqlite3_bind_text(m_statement, m_nextIndex++, utf8.empty() ? "" : utf8.data(),
                                     static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        fail(rc);
    return *this;
}

Query& Query::bindNull()
{
    if (const int rc = sqlite3_bind_null(m_statement, m_nextIndex++); rc != SQLITE_OK)
        fail(rc);
    return *this;
}

bool Query::next()
{
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    fail(rc);
}

void Query::run()
{
    while (next()) {
    }
}

bool Query::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

qint64 Query::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

qint64 Query::integerOr(int column, qint64 fallback) const
{
    return isNull(column) ? fallback : integer(column);
}

QString Query::text(int column) const
{
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    if (!data)
        return {};
    return QString::fromUtf8(data, sqlite3_column_bytes(m_statement, column));
}

std::unique_ptr<Database> Database::open(const QString& path)
{
    // The chat history is the user's alone. SQLite gives its -wal and -shm files the main file's
    // permissions, so a main file created owner-only keeps them owner-only too.
    QString problem;
    if (!ensurePrivateFile(path, &problem))
        throw DbError("cannot open the database " + path.toStdString() + ": " + problem.toStdString());
    sqlite3* handle = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &handle,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        const std::string message = errorText(handle, "cannot open the database " + path.toStdString());
        sqlite3_close_v2(handle);
        throw DbError(message);
    }
    // A write-protected file is silently opened read-only; the chat history must be writable.
    if (sqlite3_db_readonly(handle, "main") == 1) {
        sqlite3_close_v2(handle);
        throw DbError("the database " + path.toStdString() + " is read-only");
    }
    sqlite3_extended_result_codes(handle, 1);
    // Another program may hold the file for a moment (a backup tool, another client of the same file):
    // wait for it briefly instead of failing the store at once.
    sqlite3_busy_timeout(handle, kBusyTimeoutMs);
    std::unique_ptr<Database> db(new Database(handle));
    // Messages are stored one by one while answers stream on the UI thread: with a write-ahead log and
    // commits that do not wait for the disk, a store takes microseconds instead of a disk flush. A
    // power cut may lose the last stores but never damages the file.
    db->exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;");
    return db;
}

Database::~Database()
{
    for (auto& [sql, statement] : m_statements)
        sqlite3_finalize(statement);
    sqlite3_close_v2(m_handle);
}

void Database::exec(const char* sql)
{
    char* message = nullptr;
    if (const int rc = sqlite3_exec(m_handle, sql, nullptr, nullptr, &message); rc != SQLITE_OK) {
        std::string text =
            std::string("statement failed: ") + (message ? message : "unknown error") + " [" + sql + "]";
        sqlite3_free(message);
        throw DbError(text, reportsDamage(rc), reportsFull(rc));
    }
}

Query Database::query(const std::string& sql)
{
    auto found = m_statements.find(sql);
    if (found == m_statements.end()) {
        sqlite3_stmt* statement = nullptr;
        if (const int rc = sqlite3_prepare_v2(m_handle, sql.c_str(), static_cast<int>(sql.size() + 1),
                                              &statement, nullptr);
            rc != SQLITE_OK) {
            sqlite3_finalize(statement);
            throw DbError(errorText(m_handle, "cannot prepare [" + sql + "]"), reportsDamage(rc),
                          reportsFull(rc));
        }
        found = m_statements.emplace(sql, statement).first;
    }
    return Query(m_handle, found->second);
}

int Database::userVersion()
{
    Query q = query("PRAGMA user_version");
    return q.next() ? static_cast<int>(q.integer(0)) : 0;
}

void Database::setUserVersion(int version)
{
    // PRAGMA takes no bound parameters; the value is our own integer.
    exec(("PRAGMA user_version = " + std::to_string(version)).c_str());
}

void Database::createFunction(const char* name, int argCount, SqlFunction function)
{
    const int rc = sqlite3_create_function(m_handle, name, argCount,
                                           SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                           function, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw DbError(errorText(m_handle, std::string("cannot create the function ") + name));
}

fts5_api* Database::fts5()
{
    fts5_api* api = nullptr;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_handle, "SELECT fts5(?)", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_bind_pointer(statement, 1, static_cast<void*>(&api), "fts5_api_ptr", nullptr) == SQLITE_OK)
        sqlite3_step(statement);
    sqlite3_finalize(statement);
    if (!api)
        throw DbError(errorText(m_handle, "the full-text extension is not available"));
    return api;
}

void Database::onRowChange(std::function<void(const RowChange&)> listener)
{
    m_rowChange = std::move(listener);
    if (!m_rowChange) {
        sqlite3_preupdate_hook(m_handle, nullptr, nullptr);
        return;
    }
    // The hook before the change, not the update hook after it: it also sees the rows a REPLACE removes
    // and every row of a whole-table DELETE, and it can read a row's old values.
    sqlite3_preupdate_hook(
        m_handle,
        [](void* data, sqlite3* handle, int op, const char* database, const char* table,
           sqlite3_int64 oldRowid, sqlite3_int64 newRowid) {
            const auto& report = static_cast<Database*>(data)->m_rowChange;
            using Kind = RowChange::Kind;
            if (op == SQLITE_UPDATE && oldRowid != newRowid) {
                report(RowChange{Kind::remove, database, table, oldRowid, handle});
                report(RowChange{Kind::insert, database, table, newRowid, handle});
                return;
            }
            const Kind kind = op == SQLITE_INSERT   ? Kind::insert
                              : op == SQLITE_UPDATE ? Kind::update
                                                    : Kind::remove;
            report(RowChange{kind, database, table, op == SQLITE_INSERT ? newRowid : oldRowid, handle});
        },
        this);
}

namespace {

std::optional<std::string_view> valueText(int rc, sqlite3_value* value)
{
    if (rc != SQLITE_OK || !value || sqlite3_value_type(value) == SQLITE_NULL)
        return std::nullopt;
    const auto* data = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return std::string_view(data ? data : "", std::size_t(sqlite3_value_bytes(value)));
}

} // namespace

std::optional<std::string_view> Database::RowChange::oldText(int column) const
{
    if (kind == Kind::insert)
        return std::nullopt;
    sqlite3_value* value = nullptr;
    const int rc = sqlite3_preupdate_old(handle, column, &value);
    return valueText(rc, value);
}

std::optional<std::string_view> Database::RowChange::newText(int column) const
{
    if (kind == Kind::remove)
        return std::nullopt;
    sqlite3_value* value = nullptr;
    const int rc = sqlite3_preupdate_new(handle, column, &value);
    return valueText(rc, value);
}

Database::Transaction::Transaction(Database& db)
    : m_db(db)
{
    m_db.exec("BEGIN IMMEDIATE");
}

Database::Transaction::~Transaction()
{
    if (!m_done)
        sqlite3_exec(m_db.m_handle, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Database::Transaction::commit()
{
    m_db.exec("COMMIT");
    m_done = true;
}

Database::ReadTransaction::ReadTransaction(Database& db)
    : m_db(db)
{
    m_db.exec("BEGIN");
}

Database::ReadTransaction::~ReadTransaction()
{
    sqlite3_exec(m_db.m_handle, "ROLLBACK", nullptr, nullptr, nullptr);
}

} // namespace fenx
