// Imports arbitrary bytes as a backup into a chat database file that holds a small history. The import
// must accept exactly what the backup reader accepts. A refused file leaves every row and counter as it
// was; an accepted one is stored whole: each session of the file above the saved ones, each message
// once under the session bearing its id, and the current conversation moved to the top.
#include "FuzzCheck.h"
#include "platform/Clock.h"
#include "storage/BackupFile.h"
#include "storage/Database.h"
#include "storage/DbOpenHelper.h"
#include "storage/LocalDb.h"

#include <QHash>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>

namespace {

using namespace fenx;
using fuzz::require;

constexpr qint64 kNowMs = 1'700'000'000'000;

struct Tables {
    QList<SessionPo> sessions; // by id
    QList<MessagePo> messages; // by id
    QList<std::pair<QString, qint64>> sequences;
    bool operator==(const Tables&) const = default;
};

Tables readTables(Database& db)
{
    Tables tables{SessionDao(db).queryAll(), MessageDao(db).queryAll(), {}};
    const auto byId = [](const auto& a, const auto& b) { return a.id < b.id; };
    std::sort(tables.sessions.begin(), tables.sessions.end(), byId);
    std::sort(tables.messages.begin(), tables.messages.end(), byId);
    Query q = db.query("SELECT name, seq FROM sqlite_sequence ORDER BY name");
    while (q.next())
        tables.sequences.append({q.text(0), q.integer(1)});
    return tables;
}

MessagePo messageRow(qint64 id, qint64 sessionId, const QString& content, qint64 createAt)
{
    return MessagePo{id, sessionId, content, createAt, 0, 1, 1, 0, {}, {}, QStringLiteral("g%1").arg(id)};
}

// Saved sessions 2 and 7 (7 from a clock set back: above the current conversation's id), the current
// conversation 4, each with messages.
void fillHistory(Database& db)
{
    SessionDao sessions(db);
    sessions.insert(SessionPo{2, QStringLiteral("旧的"), QStringLiteral("第一问"), 100});
    sessions.insert(SessionPo{7, QStringLiteral("later id"), {}, 150});
    sessions.insert(SessionPo{4, QStringLiteral("临时会话"), {}, 300});
    MessageDao messages(db);
    messages.insert(messageRow(10, 2, QStringLiteral("two"), 110));
    messages.insert(messageRow(11, 7, QStringLiteral("seven"), 160));
    messages.insert(messageRow(12, 4, QStringLiteral("current"), 310));
}

struct ChatDatabase {
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    Tables history;

    ChatDatabase()
    {
        db = DbOpenHelper::openDb(dir.filePath(QStringLiteral("fenx.db")), LocalDb::options());
        // Durability is not under test; without flushes to disk a run stays fast.
        db->exec("PRAGMA synchronous = OFF");
        fillHistory(*db);
        history = readTables(*db);
    }

    void restore()
    {
        db->exec("DELETE FROM chat_message; DELETE FROM chat_session; DELETE FROM sqlite_sequence");
        fillHistory(*db);
    }
};

// What the tables must hold once the file is imported; returns the current conversation's new id.
qint64 expectImport(const Tables& before, const BackupContent& file, Tables& expected)
{
    const auto newest =
        std::max_element(before.sessions.begin(), before.sessions.end(), [](auto& a, auto& b) {
            return std::pair(a.createAt, a.id) < std::pair(b.createAt, b.id);
        });
    const qint64 base = std::max(newest->id, before.sessions.last().id);
    const qint64 movedId = base + file.sessions.size() + 1;

    for (const SessionPo& session : before.sessions) {
        if (session.id != newest->id)
            expected.sessions.append(session);
    }
    for (qsizetype i = 0; i < file.sessions.size(); ++i)
        expected.sessions.append(
            SessionPo{base + 1 + i, file.sessions[i].title, file.sessions[i].description, kNowMs});
    expected.sessions.append(SessionPo{movedId, newest->title, newest->description, kNowMs});

    for (MessagePo message : before.messages) {
        if (message.sessionId == newest->id)
            message.sessionId = movedId;
        expected.messages.append(message);
    }
    QHash<qint64, qint64> newIdOf;
    for (qsizetype i = 0; i < file.sessions.size(); ++i) {
        require(!newIdOf.contains(file.sessions[i].id), "the reader accepts sessions that share an id");
        newIdOf.insert(file.sessions[i].id, base + 1 + i);
    }
    qint64 nextId = before.messages.last().id + 1;
    for (const MessagePo& message : file.messages) {
        const auto session = newIdOf.constFind(message.sessionId);
        if (session == newIdOf.cend())
            continue;
        MessagePo stored = message;
        stored.id = nextId++;
        stored.sessionId = *session;
        stored.createAt = kNowMs;
        expected.messages.append(stored);
    }
    return movedId;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ChatDatabase chat;
    // Not copied, as a mapped backup file is read: a read past the last byte meets the sanitizer
    // instead of a terminating zero.
    const QByteArray json = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));

    std::optional<BackupContent> file;
    try {
        file = parseBackupJson(json);
    } catch (const BackupFileError&) {
    }

    qint64 currentId = 0;
    try {
        currentId = importBackupJson(*chat.db, ManualClock(kNowMs), json);
    } catch (const BackupFileError&) {
        require(!file, "the import refuses a backup the reader accepts");
        require(readTables(*chat.db) == chat.history, "a refused import changed the database");
        return 0;
    } catch (const DbError& error) {
        fuzz::fail(error.what());
    }
    require(file.has_value(), "the import accepts a text the reader refuses");

    Tables expected;
    require(currentId == expectImport(chat.history, *file, expected),
            "the current conversation did not move above the imported sessions");
    const Tables stored = readTables(*chat.db);
    require(stored.sessions == expected.sessions, "the sessions were not stored as the file holds them");
    require(stored.messages == expected.messages, "the messages were not stored as the file holds them");
    chat.restore();
    return 0;
}
