// What writing and restoring a backup of a large history cost next to the least the same work needs:
// the same rows inserted or read with prepared statements straight through SQLite, and (for writing)
// the same JSON built and written with the same library and the same kind of file.
#include "BenchFigures.h"
#include "platform/Clock.h"
#include "storage/BackupFile.h"
#include "storage/DbOpenHelper.h"
#include "storage/LocalDb.h"
#include "storage/MessageDao.h"
#include "storage/SessionDao.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <string>
#include <vector>

using namespace fenx;

namespace {

using Json = nlohmann::ordered_json;

// rawRestore's SQL spells the current conversation's new id as the literal 1001, which is
// kSessions + 1, so a change to this count has to be made there too.
constexpr int kSessions = 1000;
constexpr int kMessagesPerSession = 100;
constexpr qint64 kStartMs = 1'700'000'000'000;
constexpr qint64 kCurrentId = kSessions + 1;
// Each timed piece of work runs this many times and only its smallest time is kept.
constexpr int kRounds = 5;

// A question, then an answer of some length with the characters JSON must escape.
QString content(int session, int index)
{
    // Even indexes are questions and odd ones answers, the same split that fillHistory stores as
    // type = i % 2.
    if (index % 2 == 0)
        return QStringLiteral("第%1个会话的第%2个问题：请解释一下这个函数为什么会返回空值？")
            .arg(session)
            .arg(index);
    QString answer = QStringLiteral("好的，下面分步说明（会话 %1，回答 %2）：\n").arg(session).arg(index);
    // Quotes, tabs and newlines in each of the six lines force escapes, so the JSON writer and
    // parser can't get by with plain copying.
    for (int line = 0; line < 6; ++line)
        answer += QStringLiteral("%1. 检查 \"参数\" 是否为空，再看返回值\t`value == null` 的分支。\n")
                      .arg(line + 1);
    return answer;
}

// Saved sessions 1..1000 with 100 messages each, the current conversation 1001 with a few.
void fillHistory(Database& db)
{
    SessionDao sessions(db);
    MessageDao messages(db);
    // One transaction spans all 1000 * 100 + 4 messages and their sessions, which spares a commit
    // per row. It has to be committed before rawWrite reads the same file through a connection of
    // its own.
    Database::Transaction transaction(db);
    for (int s = 1; s <= kCurrentId; ++s) {
        // Sessions start 1,000,000 ms apart while a session's messages span at most 99 * 1000 =
        // 99,000 ms, so sessions never overlap in time. Sorting by create_at therefore gives them
        // in id order with conversation 1001 last, which rawWrite relies on.
        const qint64 sessionStart = kStartMs + qint64(s) * 1'000'000;
        const int count = s == kCurrentId ? 4 : kMessagesPerSession;
        for (int i = 0; i < count; ++i) {
            MessagePo row;
            row.sessionId = s;
            row.content = content(s, i);
            row.createAt = sessionStart + i * 1000;
            row.type = i % 2;
            // Only answers have a cost, from 121 at i = 1 to 219 at i = 99.
            row.cost = i % 2 ? 120 + i : 0;
            // Zero padding keeps each id the same length: session 7, message 3 gives
            // 6f1c2a9e-0007-4b3d-9a7e-000000000003.
            row.generateId = QStringLiteral("6f1c2a9e-%1-4b3d-9a7e-%2")
                                 .arg(s, 4, 10, QLatin1Char('0'))
                                 .arg(i, 12, 10, QLatin1Char('0'));
            messages.insert(row);
        }
        const QString title = s == kCurrentId ? QStringLiteral("临时会话") : QStringLiteral("会话 %1").arg(s);
        // The description is the session's first question, since content(s, 0) is the text of its
        // message 0.
        sessions.insert(SessionPo{s, title, content(s, 0), sessionStart});
    }
    transaction.commit();
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // A file that can't be opened reads as an empty array. In the reading measurement that then
    // fails the parse check, because empty input is not valid JSON.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void check(bool ok, const char* what)
{
    // Unlike assert, this runs in every build type. It must, because callers put the work itself
    // in the argument, such as the sqlite3_step call in step().
    if (!ok) {
        std::fprintf(stderr, "bench failure: %s\n", what);
        std::exit(1);
    }
}

// A fresh chat database file with its schema and the current conversation, as after first start.
QString freshDatabase(const QTemporaryDir& dir, int number)
{
    // The number keeps the files apart, so callers pass a new one for each database.
    const QString path = dir.filePath(QStringLiteral("fresh%1.db").arg(number));
    std::unique_ptr<Database> db = DbOpenHelper::openDb(path, LocalDb::options());
    SessionDao(*db).insert(SessionPo{0, QStringLiteral("临时会话"), QString(), kStartMs});
    // The connection closes as db goes out of scope, so the caller gets only a path and opens the
    // file itself.
    return path;
}

// Reads a JSON text and keeps nothing: the least any reader built on the JSON library costs.
struct SkipAll {
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;
    // Returning true tells the parser to go on, so these handlers see the whole text through. The
    // parser still checks the syntax and decodes each string before calling them, and that is the
    // work being measured.
    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(number_integer_t) { return true; }
    bool number_unsigned(number_unsigned_t) { return true; }
    bool number_float(number_float_t, const string_t&) { return true; }
    bool string(string_t&) { return true; }
    bool binary(binary_t&) { return true; }
    bool start_object(std::size_t) { return true; }
    bool key(string_t&) { return true; }
    bool end_object() { return true; }
    bool start_array(std::size_t) { return true; }
    bool end_array() { return true; }
    // Returning false makes sax_parse report failure, which main turns into a failed check.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }
};

struct RawMessage {
    // Texts are held as UTF-8, so the conversion from QString happens before the clock starts and
    // isn't charged to the raw inserts.
    std::string content;
    qint64 cost;
    int type;
    int multiple;
    int subType;
    std::string realContext;
    std::string extraJson;
    std::string generateId;
    // Used only to group messages by session; the row written gets the session's new id instead.
    qint64 oldSessionId;
};

struct RawSession {
    qint64 id;
    std::string title;
    std::string description;
};

void bindText(sqlite3_stmt* statement, int index, const std::string& text)
{
    // SQLITE_STATIC makes SQLite keep the pointer rather than copy the text, so the string must
    // stay alive and unchanged until the row has been stepped. Here the strings belong to vectors
    // in main that outlive the whole restore. Parameter indexes start at 1.
    sqlite3_bind_text(statement, index, text.data(), int(text.size()), SQLITE_STATIC);
}

void step(sqlite3_stmt* statement)
{
    check(sqlite3_step(statement) == SQLITE_DONE, "raw insert");
    // A reset readies the statement for the next row but keeps its bindings, so the loops bind
    // every parameter again for each row.
    sqlite3_reset(statement);
}

// The restore's rows written the plainest way: one transaction, two prepared statements.
void rawRestore(const QString& path, const std::vector<RawSession>& sessions,
                const std::vector<std::vector<const RawMessage*>>& messagesOf)
{
    sqlite3* db = nullptr;
    // Without the create flag a missing file is an error here, not a new empty database.
    check(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK,
          "raw open");
    // Takes the write lock at the start and joins all the rows into one commit.
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* insertMessage = nullptr;
    sqlite3_prepare_v2(
        db,
        "INSERT OR REPLACE INTO chat_message (id, content, create_at, cost, session_id, type, "
        "multiple, sub_type, real_context, extra_json, generate_id) VALUES (?, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?, ?)",
        -1, &insertMessage, nullptr);
    sqlite3_stmt* insertSession = nullptr;
    sqlite3_prepare_v2(
        db,
        "INSERT OR REPLACE INTO chat_session (id, title, description, create_at) VALUES (?, ?, "
        "?, ?)",
        -1, &insertSession, nullptr);
    const qint64 now = kStartMs;
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        // Sessions are renumbered by position, so index 0 becomes id 1. messagesOf must have an
        // entry for each session, in the same order.
        const qint64 id = qint64(i) + 1;
        for (const RawMessage* m : messagesOf[i]) {
            // The file's message ids are not reused: for an INTEGER PRIMARY KEY column, NULL makes
            // SQLite choose the id.
            sqlite3_bind_null(insertMessage, 1);
            bindText(insertMessage, 2, m->content);
            sqlite3_bind_int64(insertMessage, 3, now);
            sqlite3_bind_int64(insertMessage, 4, m->cost);
            sqlite3_bind_int64(insertMessage, 5, id);
            sqlite3_bind_int64(insertMessage, 6, m->type);
            sqlite3_bind_int64(insertMessage, 7, m->multiple);
            sqlite3_bind_int64(insertMessage, 8, m->subType);
            bindText(insertMessage, 9, m->realContext);
            bindText(insertMessage, 10, m->extraJson);
            bindText(insertMessage, 11, m->generateId);
            step(insertMessage);
        }
        sqlite3_bind_int64(insertSession, 1, id);
        bindText(insertSession, 2, sessions[i].title);
        bindText(insertSession, 3, sessions[i].description);
        sqlite3_bind_int64(insertSession, 4, now);
        step(insertSession);
    }
    // The current conversation moves above the imported sessions.
    sqlite3_exec(db,
                 "UPDATE chat_session SET id = 1001, create_at = 1 WHERE id = 0; "
                 "UPDATE chat_message SET session_id = 1001 WHERE session_id = 0",
                 nullptr, nullptr, nullptr);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK, "raw commit");
    // Statements are finalized before the close, since sqlite3_close_v2 keeps a connection alive
    // while any of its statements remain.
    sqlite3_finalize(insertMessage);
    sqlite3_finalize(insertSession);
    sqlite3_close_v2(db);
}

std::string columnText(sqlite3_stmt* statement, int column)
{
    // The text is fetched before its length, so that sqlite3_column_bytes counts the bytes of the
    // UTF-8 form. A NULL column gives a null pointer and becomes an empty string.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return data ? std::string(data, std::size_t(sqlite3_column_bytes(statement, column))) : std::string();
}

// The same file made the plainest way: rows read with prepared statements straight into the JSON
// library's objects, dumped and written through the same kind of file.
void rawWrite(const QString& dbPath, const QString& filePath)
{
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(dbPath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK,
          "raw open");
    sqlite3_stmt* statement = nullptr;
    // The id breaks ties in create_at, which makes the order fixed; the byte comparison in main
    // depends on it.
    sqlite3_prepare_v2(db,
                       "SELECT id, title, description, create_at FROM chat_session ORDER BY create_at ASC, "
                       "id ASC",
                       -1, &statement, nullptr);
    std::vector<Json> sessionRows;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        Json row;
        // ordered_json writes keys in the order they were added, so these assignments set the
        // layout of the file. Moving one would break the byte comparison with the real backup.
        row["id"] = sqlite3_column_int64(statement, 0);
        row["title"] = columnText(statement, 1);
        row["description"] = columnText(statement, 2);
        row["create_at"] = sqlite3_column_int64(statement, 3);
        sessionRows.push_back(std::move(row));
    }
    sqlite3_finalize(statement);
    // The newest session sorts last and is the current conversation, which the backup leaves out.
    // There must be at least one row for back() to be valid.
    const qint64 current = sessionRows.back()["id"].get<qint64>();
    sessionRows.pop_back();
    Json sessions(sessionRows);

    sqlite3_prepare_v2(
        db,
        "SELECT id, content, create_at, cost, session_id, type, multiple, sub_type, "
        "real_context, extra_json, generate_id FROM chat_message ORDER BY create_at ASC, id ASC",
        -1, &statement, nullptr);
    // Starting from an explicit array means that no messages would be written as [] and not as
    // null.
    Json messages = Json::array();
    while (sqlite3_step(statement) == SQLITE_ROW) {
        // Drops the four messages of conversation 1001, leaving 100,000.
        if (sqlite3_column_int64(statement, 4) == current)
            continue;
        Json row;
        row["id"] = sqlite3_column_int64(statement, 0);
        row["content"] = columnText(statement, 1);
        row["create_at"] = sqlite3_column_int64(statement, 2);
        row["cost"] = sqlite3_column_int64(statement, 3);
        row["session_id"] = sqlite3_column_int64(statement, 4);
        row["type"] = sqlite3_column_int64(statement, 5);
        row["multiple"] = sqlite3_column_int64(statement, 6);
        row["sub_type"] = sqlite3_column_int64(statement, 7);
        row["real_context"] = columnText(statement, 8);
        row["extra_json"] = columnText(statement, 9);
        row["generate_id"] = columnText(statement, 10);
        messages.push_back(std::move(row));
    }
    sqlite3_finalize(statement);
    sqlite3_close_v2(db);

    Json root;
    root["sessions"] = std::move(sessions);
    root["messages"] = std::move(messages);
    // Called without arguments, dump gives compact text with non-ASCII characters left as UTF-8.
    const std::string text = root.dump();
    QSaveFile file(filePath);
    check(file.open(QIODevice::WriteOnly), "raw file open");
    file.write(text.data(), qint64(text.size()));
    // QSaveFile writes to a temporary file and puts it in place only here. A write error before
    // this point also makes commit return false, so this check covers the write above.
    check(file.commit(), "raw file commit");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Keeps debug and info logging out of the output and out of the measured time.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
    // Set 2,000,000,000 ms after the start, later than the newest session at 1,001,000,000 ms.
    const ManualClock clock(kStartMs + 2'000'000'000);
    // Declared before the databases in it, so it is destroyed after they are closed.
    QTemporaryDir dir;
    check(dir.isValid(), "temporary folder");

    const QString sourcePath = dir.filePath(QStringLiteral("source.db"));
    std::unique_ptr<Database> source = DbOpenHelper::openDb(sourcePath, LocalDb::options());
    fillHistory(*source);

    // Each round runs ours and the baseline back to back, so a busy machine slows both alike; the best
    // round of each counts.
    const QString rawPath = dir.filePath(QStringLiteral("raw.json"));
    QString backupPath;
    // Starts above any real time in seconds, so the first round always replaces it.
    double write = 1e9;
    double rawWriteTime = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        double start = bench::processCpuSeconds();
        // A folder per round: the clock stands still, and a backup never replaces a file of the same name.
        const BackupResult result =
            writeBackup(*source, clock, dir.filePath(QStringLiteral("out%1").arg(round)));
        // The time is taken before the result is checked, so the check isn't charged. CPU time
        // covers all threads but not time spent waiting for the disk.
        write = std::min(write, bench::processCpuSeconds() - start);
        check(result.status == BackupResult::Status::written, "backup written");
        backupPath = result.path;

        start = bench::processCpuSeconds();
        rawWrite(sourcePath, rawPath);
        rawWriteTime = std::min(rawWriteTime, bench::processCpuSeconds() - start);
    }
    const QByteArray file = readAll(backupPath);
    // The ratio means something only if both sides did the same work, and equal bytes prove that
    // they did.
    check(file == readAll(rawPath), "both ways write the same bytes");

    // The rows the import writes, ready in memory for the baseline.
    const BackupContent parsed = parseBackupJson(file);
    std::vector<RawSession> rawSessions;
    std::vector<RawMessage> rawMessages;
    rawMessages.reserve(std::size_t(parsed.messages.size()));
    for (const SessionPo& s : parsed.sessions)
        rawSessions.push_back({s.id, s.title.toStdString(), s.description.toStdString()});
    for (const MessagePo& m : parsed.messages)
        rawMessages.push_back({m.content.toStdString(), m.cost, m.type, m.multiple, m.subType,
                               m.realContent.toStdString(), m.extraJson.toStdString(),
                               m.generateId.toStdString(), m.sessionId});
    // Holds pointers into rawMessages, so that vector must be complete and must not grow from here
    // on. A message of old session 1 goes to slot 0, matching the index rawRestore loops over.
    std::vector<std::vector<const RawMessage*>> messagesOf(rawSessions.size());
    for (const RawMessage& m : rawMessages)
        messagesOf[std::size_t(m.oldSessionId - 1)].push_back(&m); // the file's sessions are 1..1000

    int fresh = 0;
    double restore = 1e9;
    double rawRestoreTime = 1e9;
    double readOnly = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        // An import changes its target, so each run starts from a new database; round 0 uses
        // numbers 1 and 2, round 1 uses 3 and 4.
        const QString ours = freshDatabase(dir, ++fresh);
        std::unique_ptr<Database> target = DbOpenHelper::openDb(ours, LocalDb::options());
        double start = bench::processCpuSeconds();
        const qint64 current = importBackupFile(*target, clock, backupPath);
        restore = std::min(restore, bench::processCpuSeconds() - start);
        // The imported sessions take ids 1 to 1000, so the current conversation must end up as
        // 1001.
        check(current == kSessions + 1, "restored current id");
        // Closes the database before its file is removed below.
        target.reset();

        const QString theirs = freshDatabase(dir, ++fresh);
        start = bench::processCpuSeconds();
        rawRestore(theirs, rawSessions, messagesOf);
        rawRestoreTime = std::min(rawRestoreTime, bench::processCpuSeconds() - start);
        QFile::remove(ours);
        QFile::remove(theirs);

        // Reading the file from disk is timed along with the parse, since a restore has to do
        // both.
        start = bench::processCpuSeconds();
        SkipAll skip;
        const QByteArray again = readAll(backupPath);
        check(Json::sax_parse(again.constData(), again.constData() + again.size(), &skip), "skip parse");
        readOnly = std::min(readOnly, bench::processCpuSeconds() - start);
    }

    std::printf("backup: %d sessions, %lld messages, file %.1f MiB\n", kSessions,
                static_cast<long long>(parsed.messages.size()), double(file.size()) / (1024 * 1024));
    std::printf("backup: write %.1f ms (raw %.1f ms), restore %.1f ms (raw inserts %.1f ms)\n", write * 1e3,
                rawWriteTime * 1e3, restore * 1e3, rawRestoreTime * 1e3);
    // What reading the file with the JSON library alone adds to the raw inserts: the least a restore
    // from this file can cost next to the baseline.
    std::printf("backup: reading the file with the JSON library alone %.1f ms; restore floor %.3f x raw\n",
                readOnly * 1e3, (readOnly + rawRestoreTime) / rawRestoreTime);
    // A ratio of process CPU times: 300 ms against 200 ms raw would print 1.500 and just meet the
    // target. printFigure only prints, so a missed target leaves the exit code at 0; a failed
    // check is what ends the run with 1.
    bench::printFigure("backup.restore_vs_raw", restore / rawRestoreTime, "<=", 1.5);
    bench::printFigure("backup.write_vs_raw", write / rawWriteTime, "<=", 1.5);
    return 0;
}
