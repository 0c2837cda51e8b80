#pragma once

#include "storage/DbError.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_context;
struct sqlite3_value;
struct fts5_api;

namespace fenx {

// One use of a prepared statement: values are bound in order, rows are read column by column.
// The statement is reset and its bindings cleared when the query ends, so it can be cached.
class Query {
public:
    Query(sqlite3* db, sqlite3_stmt* statement);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Query& bind(qint64 value);
    Query& bind(const QString& value);
    // Text already in UTF-8.
    Query& bind(std::string_view utf8);
    Query& bindNull();

    // Steps to the next row; false when there is none.
    bool next();
    // Runs a statement that yields no rows.
    void run();

    bool isNull(int column) const;
    qint64 integer(int column) const;
    // NULL reads as the fallback.
    qint64 integerOr(int column, qint64 fallback) const;
    // NULL reads as "".
    QString text(int column) const;

private:
    [[noreturn]] void fail(int code) const;

    sqlite3* m_db;
    sqlite3_stmt* m_statement;
    int m_nextIndex = 1;
};

// One open SQLite connection. Statements are prepared once per SQL text and kept, so a query must end
// before the same SQL text is queried again; every SQL text comes from a fixed set in the code, outside
// values are always bound.
class Database {
public:
    // How long a statement waits for a lock another connection holds before it fails as busy.
    static constexpr int kBusyTimeoutMs = 3000;

    // Opens the file read-write, or creates it readable by its owner only. Throws DbError.
    static std::unique_ptr<Database> open(const QString& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs fixed SQL without parameters (one or more statements).
    void exec(const char* sql);
    Query query(const std::string& sql);

    int userVersion();
    void setUserVersion(int version);

    // A deterministic SQL function of argCount arguments, callable from this connection's statements.
    using SqlFunction = void (*)(sqlite3_context*, int argCount, sqlite3_value** args);
    void createFunction(const char* name, int argCount, SqlFunction function);
    // The full-text extension's interface on this connection, to give it tokenizers. Throws DbError.
    fts5_api* fts5();

    // A row of a table (rowid tables only) that a statement of this connection is about to insert,
    // update or delete, the rows an INSERT OR REPLACE removes included. Reported while the statement
    // runs, so a listener must not use the connection; rows a rolled-back transaction changed are
    // reported as well. An update that gives a row another rowid is reported as the removal of the old
    // one and the insert of the new one.
    struct RowChange {
        enum class Kind { insert, update, remove };
        Kind kind;
        std::string_view database;
        std::string_view table;
        qint64 rowid;
        // A column's text before the change (update, remove) or after it (insert, update); nullopt for
        // NULL or the side a change has not. Valid only while the listener runs.
        std::optional<std::string_view> oldText(int column) const;
        std::optional<std::string_view> newText(int column) const;
        sqlite3* handle;
    };
    // One listener at a time; an empty one stops the reports.
    void onRowChange(std::function<void(const RowChange&)> listener);

    // All or nothing: rolled back unless committed.
    class Transaction {
    public:
        explicit Transaction(Database& db);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        void commit();

    private:
        Database& m_db;
        bool m_done = false;
    };

    // One snapshot for every read until it ends: what other connections write meanwhile stays out of
    // sight (and, the database being in WAL mode, is not held up). For reading only.
    class ReadTransaction {
    public:
        explicit ReadTransaction(Database& db);
        ~ReadTransaction();
        ReadTransaction(const ReadTransaction&) = delete;
        ReadTransaction& operator=(const ReadTransaction&) = delete;

    private:
        Database& m_db;
    };

private:
    explicit Database(sqlite3* handle)
        : m_handle(handle)
    {}

    sqlite3* m_handle;
    std::unordered_map<std::string, sqlite3_stmt*> m_statements;
    std::function<void(const RowChange&)> m_rowChange;
};

} // namespace fenx
