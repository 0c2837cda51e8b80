// The chat database survives the process being killed while it writes: an answer streaming (which keeps
// the part that had arrived) or a large backup being imported. The chat runs in a process of its own
// (ProcessKillTarget) that reports what it has done; the test kills it with SIGKILL and opens the database as
// the next start would.
#include "storage/BackupFile.h"
#include "storage/DbOpenHelper.h"
#include "storage/LocalDb.h"
#include "support/LocalBackend.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <nlohmann/json.hpp>

using namespace fenx;

namespace {

using Json = nlohmann::json;

constexpr int kBackupSessions = 150;
constexpr int kMessagesPerSession = 200;
constexpr qint64 kSpilledBytes = 1024 * 1024;

class ProcessKill : public test::LocalBackendTest {
protected:
    QTemporaryDir dir;
    const QString dbPath = dir.filePath(QStringLiteral("fenx.db"));
    QProcess target;

    // Starts the target and reads its lines until one has the key; the lines read, that one last.
    QList<Json> startUntil(const QStringList& arguments, const char* key)
    {
        target.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Built beside this test.
        target.start(QCoreApplication::applicationDirPath() + QStringLiteral("/conversation_kill_target"),
                     arguments);
        QList<Json> lines;
        while (lines.isEmpty() || !lines.last().contains(key)) {
            if (!target.canReadLine() && !target.waitForReadyRead(60000)) {
                ADD_FAILURE() << "the target ended or went quiet before reporting " << key;
                break;
            }
            while (target.canReadLine() && (lines.isEmpty() || !lines.last().contains(key)))
                lines.append(Json::parse(target.readLine().toStdString()));
        }
        return lines;
    }

    // SIGKILL, unless the target has ended on its own; whether it was killed.
    bool killTarget()
    {
        if (target.state() == QProcess::NotRunning)
            return false;
        target.kill();
        target.waitForFinished();
        return true;
    }

    // Opens the database as a start does, with the write-ahead log beside it, and checks the file whole.
    std::unique_ptr<Database> reopen()
    {
        auto db = DbOpenHelper::openDb(dbPath, LocalDb::options());
        Query check = db->query("PRAGMA integrity_check");
        EXPECT_TRUE(check.next());
        EXPECT_EQ(check.text(0), QStringLiteral("ok"));
        return db;
    }
};

// The rows that answer the question: those after it in its session, up to the next question.
QList<MessagePo> replyTo(Database& db, const QString& question)
{
    const QList<MessagePo> all = MessageDao(db).queryAll();
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all[i].type == kMessageTypeAsk && all[i].content == question) {
            QList<MessagePo> reply;
            for (qsizetype j = i + 1; j < all.size(); ++j) {
                if (all[j].sessionId != all[i].sessionId)
                    continue;
                if (all[j].type == kMessageTypeAsk)
                    break;
                reply.append(all[j]);
            }
            return reply;
        }
    }
    ADD_FAILURE() << "the question is not stored: " << question.toStdString();
    return {};
}

QString text(const Json& value)
{
    return QString::fromStdString(value.get<std::string>());
}

// A saved history of kBackupSessions sessions of kMessagesPerSession messages, written as a backup file
// by the backup writer; the path of the file.
QString writeLargeBackup(const QString& folder)
{
    const auto source = DbOpenHelper::openDb(folder + QStringLiteral("/source.db"), LocalDb::options());
    {
        Database::Transaction transaction(*source);
        for (int s = 1; s <= kBackupSessions + 1; ++s) {
            SessionDao(*source).insert(SessionPo{s, QStringLiteral("备份会话 %1").arg(s), QString(), s});
            for (int m = 0; m < kMessagesPerSession; ++m) {
                MessagePo row;
                row.sessionId = s;
                row.type = m % 2 ? kMessageTypeAnswer : kMessageTypeAsk;
                row.createAt = s * 1000 + m;
                row.content = QStringLiteral("备份消息 %1-%2：").arg(s).arg(m) + QString(200, QChar(0x6587));
                MessageDao(*source).insert(row);
            }
        }
        transaction.commit();
    }
    const BackupResult written = writeBackup(*source, SystemClock(), folder);
    EXPECT_EQ(written.status, BackupResult::Status::written) << written.reason.toStdString();
    return written.path;
}

// Each row as "<id> <type> <created> <content>", for comparing rows across sessions and printing them.
std::vector<std::string> described(const QList<MessagePo>& rows)
{
    std::vector<std::string> lines;
    for (const MessagePo& row : rows)
        lines.push_back(QStringLiteral("%1 %2 %3 %4")
                            .arg(row.id)
                            .arg(row.type)
                            .arg(row.createAt)
                            .arg(row.content)
                            .toStdString());
    return lines;
}

qint64 count(Database& db, const char* sql)
{
    Query q = db.query(sql);
    return q.next() ? q.integer(0) : -1;
}

} // namespace

TEST_F(ProcessKill, AKillWhileAnAnswerStreamsKeepsTheAnswersBeforeItWholeAndTheFileSound)
{
    const QList<Json> lines =
        startUntil({QStringLiteral("answers"), service->origin(), dbPath, QStringLiteral("3")}, "streaming");
    ASSERT_EQ(lines.size(), 4);
    // What was stored may so far be only in the write-ahead log beside the file, which the reopening reads.
    EXPECT_TRUE(QFileInfo::exists(dbPath + QStringLiteral("-wal")));
    ASSERT_TRUE(killTarget());

    const auto db = reopen();
    for (const Json& answered : lines.mid(0, 3)) {
        SCOPED_TRACE(answered.dump());
        const QList<MessagePo> reply = replyTo(*db, text(answered["question"]));
        ASSERT_EQ(reply.size(), 1);
        EXPECT_EQ(reply[0].type, kMessageTypeAnswer);
        EXPECT_EQ(reply[0].content, text(answered["answer"]));
    }
    // The answer cut off was stored as it streamed: one answer row holding the part that had arrived
    // when the target reported it, or the part before its last write.
    const QList<MessagePo> cut = replyTo(*db, text(lines.last()["question"]));
    ASSERT_EQ(cut.size(), 1);
    EXPECT_EQ(cut[0].type, kMessageTypeAnswer);
    const QString reported = text(lines.last()["streaming"]);
    EXPECT_FALSE(cut[0].content.isEmpty());
    EXPECT_TRUE(cut[0].content.startsWith(reported) || reported.startsWith(cut[0].content))
        << cut[0].content.toStdString() << " | " << reported.toStdString();
}

TEST_F(ProcessKill, AKillDuringALargeImportLeavesAllOrNoneOfTheBackupAndTheRowsBeforeIt)
{
    const QString backup = writeLargeBackup(dir.path());
    QList<MessagePo> before;
    {
        const auto db = DbOpenHelper::openDb(dbPath, LocalDb::options());
        SessionDao(*db).insert(SessionPo::newRow(QStringLiteral("临时会话"), QString(), 0, 1));
        MessageDao(*db).insert(MessagePo::newRow(Message::ask(QStringLiteral("导入前的问题")), 1, 0));
        MessageDao(*db).insert(
            MessagePo::newRow(Message::answer(MsgStatus::success, QStringLiteral("导入前的回答")), 1, 0));
        before = MessageDao(*db).queryAll();
    }

    startUntil({QStringLiteral("import"), dbPath, backup}, "importing");
    // Killed once the import has spilled pages of its unfinished transaction into the write-ahead log,
    // which the reopening must leave out; a machine fast enough to finish first leaves the whole import.
    const QString wal = dbPath + QStringLiteral("-wal");
    while (target.state() == QProcess::Running && QFileInfo(wal).size() < kSpilledBytes)
        target.waitForFinished(5);
    const bool killed = killTarget();

    const auto db = reopen();
    const qint64 sessions = count(*db, "SELECT count(*) FROM chat_session");
    const qint64 imported = count(*db, "SELECT count(*) FROM chat_message WHERE content LIKE '备份消息%'");
    const bool all = sessions == kBackupSessions + 1;
    SCOPED_TRACE(all ? "the import had committed" : "the import was cut off");
    EXPECT_EQ(sessions, all ? kBackupSessions + 1 : 1);
    EXPECT_EQ(imported, all ? kBackupSessions * kMessagesPerSession : 0);
    EXPECT_TRUE(killed || all) << "the target ended on its own without importing";

    // The conversation stored before is whole; a finished import only moves it above the saved ones.
    const qint64 current = SessionDao(*db).queryLastId().value_or(-1);
    EXPECT_EQ(described(MessageDao(*db).search(current)), described(before));
}
