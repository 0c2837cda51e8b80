/*
 * Runs SQL on a single SQLite connection and hands the results back as Qt variants. open creates
 * the file and tables and has to succeed before the first query. Each query prepares, binds, steps
 * and finalizes its own statement and copies the rows out, so results stay valid afterwards. Only
 * open reports a problem to its caller; later failures end the process.
 */
#include "BackendStore.h"

#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

namespace localservice {

namespace {

// Runs at every open; IF NOT EXISTS leaves present tables and their rows alone, so a column added
// here does not reach a database that already has the table. No foreign keys tie the tables
// together: deleting a user's dependent rows is up to the code, as in BackendUsers::remove. The
// primary keys also carry rules, such as one code per phone and one inviter per invitee.
const char* const kSchema = R"(
PRAGMA journal_mode = WAL;
CREATE TABLE IF NOT EXISTS users (
  id TEXT PRIMARY KEY, email TEXT NOT NULL UNIQUE, password_salt TEXT NOT NULL,
  password_hash TEXT NOT NULL, name TEXT NOT NULL, prefs TEXT NOT NULL,
  created_ms INTEGER NOT NULL, updated_ms INTEGER NOT NULL, password_ms INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS sessions (
  id TEXT PRIMARY KEY, user_id TEXT NOT NULL, secret_hash TEXT NOT NULL,
  created_ms INTEGER NOT NULL, expire_ms INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS documents (
  collection TEXT NOT NULL, id TEXT NOT NULL, data TEXT NOT NULL, permissions TEXT NOT NULL,
  created_ms INTEGER NOT NULL, updated_ms INTEGER NOT NULL, PRIMARY KEY (collection, id));
CREATE TABLE IF NOT EXISTS sms_codes (
  phone TEXT PRIMARY KEY, code TEXT NOT NULL, sent_ms INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS coin_refills (
  user_id TEXT PRIMARY KEY, day TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS invitations (
  inviter_id TEXT NOT NULL, invitee_id TEXT PRIMARY KEY, invitee_phone TEXT NOT NULL,
  invite_code TEXT NOT NULL, created_ms INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS request_logs (
  id INTEGER PRIMARY KEY AUTOINCREMENT, function TEXT NOT NULL, user_id TEXT NOT NULL,
  cost INTEGER NOT NULL, multiple REAL NOT NULL, model TEXT NOT NULL, question TEXT NOT NULL,
  answer TEXT NOT NULL, session_id TEXT NOT NULL, created_ms INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS auto_code_shares (
  user_id TEXT NOT NULL, md5 TEXT NOT NULL, title TEXT NOT NULL, content_url TEXT NOT NULL,
  main_prompt TEXT NOT NULL, use_model TEXT NOT NULL, recommended INTEGER NOT NULL DEFAULT 0,
  created_ms INTEGER NOT NULL, PRIMARY KEY (user_id, md5));
CREATE TABLE IF NOT EXISTS oss_credentials (
  access_key_id TEXT PRIMARY KEY, access_key_secret TEXT NOT NULL, security_token TEXT NOT NULL,
  expiration_ms INTEGER NOT NULL, user_id TEXT NOT NULL, created_ms INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS oss_objects (
  bucket TEXT NOT NULL, object_key TEXT NOT NULL, content_type TEXT NOT NULL, etag TEXT NOT NULL,
  size INTEGER NOT NULL, acl TEXT NOT NULL, storage_class TEXT NOT NULL, updated_ms INTEGER NOT NULL,
  PRIMARY KEY (bucket, object_key));
)";

// Prints the statement text with its ? marks, not the bound values. abort skips destructors, and
// because this never returns, callers of query need no error path.
[[noreturn]] void fail(sqlite3* db, const char* sql)
{
    std::fprintf(stderr, "fenx-localservice: backend database: %s in %s\n", sqlite3_errmsg(db), sql);
    std::abort();
}

} // namespace

BackendStore::~BackendStore()
{
    // Closing a null handle does nothing, so a store that was never opened can be destroyed.
    // Closing needs all statements finalized, which query does before it returns.
    sqlite3_close(m_db);
}

bool BackendStore::open(const QString& path, QString* problem)
{
    // The schema runs only if the file opened. SQLite normally supplies a handle even when opening
    // fails, so the message can be read from it and the destructor still has to close it.
    if (sqlite3_open(path.toUtf8().constData(), &m_db) != SQLITE_OK ||
        sqlite3_exec(m_db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        *problem = path + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(m_db));
        return false;
    }
    // Lets a later statement wait up to two seconds for another connection's lock; without it a
    // busy database would fail at once and abort the process.
    sqlite3_busy_timeout(m_db, 2000);
    return true;
}

std::vector<BackendStore::Row> BackendStore::query(const char* sql, const QVariantList& parameters)
{
    sqlite3_stmt* statement = nullptr;
    // Only the first statement in the text is compiled, so a call can carry just one.
    if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK)
        fail(m_db, sql);
    // SQLite counts parameters from 1. A surplus value fails to bind and aborts, while a ? without
    // a value stays NULL.
    for (int i = 0; i < parameters.size(); ++i) {
        const QVariant& value = parameters[i];
        int bound = SQLITE_OK;
        // Only a variant that is itself null becomes NULL; in Qt 6 a default-constructed QString
        // does not count as one and is bound as empty text.
        if (value.isNull()) {
            bound = sqlite3_bind_null(statement, i + 1);
        } else if (value.typeId() == QMetaType::Double) {
            bound = sqlite3_bind_double(statement, i + 1, value.toDouble());
        } else if (value.typeId() == QMetaType::QString) {
            const QByteArray text = value.toString().toUtf8();
            // The UTF-8 buffer dies at the end of this branch, before the statement is stepped, so
            // SQLite must take its own copy.
            bound = sqlite3_bind_text(statement, i + 1, text.constData(), static_cast<int>(text.size()),
                                      SQLITE_TRANSIENT);
        } else {
            // Takes every remaining type through toLongLong: a bool is stored as 0 or 1.
            bound = sqlite3_bind_int64(statement, i + 1, value.toLongLong());
        }
        if (bound != SQLITE_OK)
            fail(m_db, sql);
    }
    std::vector<Row> rows;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        Row row;
        for (int column = 0; column < sqlite3_column_count(statement); ++column) {
            // Goes by the type of the stored value, not the declared column type, so it is asked
            // anew for each row.
            switch (sqlite3_column_type(statement, column)) {
            case SQLITE_INTEGER:
                row.append(static_cast<qint64>(sqlite3_column_int64(statement, column)));
                break;
            case SQLITE_FLOAT:
                row.append(sqlite3_column_double(statement, column));
                break;
            case SQLITE_NULL:
                row.append(QVariant());
                break;
            default:
                row.append(
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                                      sqlite3_column_bytes(statement, column)));
            }
        }
        rows.push_back(std::move(row));
    }
    // The loop also ends on errors. A violated constraint, such as a duplicate key, surfaces here
    // and aborts, so callers must rule it out beforehand.
    if (step != SQLITE_DONE)
        fail(m_db, sql);
    sqlite3_finalize(statement);
    return rows;
}

int BackendStore::changes() const
{
    // Counts the latest INSERT, UPDATE or DELETE; a SELECT in between leaves the number as it was.
    return sqlite3_changes(m_db);
}

} // namespace localservice
