/*
 * Checks that saved sessions and their messages can be written to a JSON backup, read back from it
 * and added to another database. The fixture tests fill the fixture's database or a target opened
 * beside it, then look at what writeBackup or the import functions leave in the folder or the
 * tables. Tests of refused imports take a Snapshot of the target first and compare it after each
 * refusal, so any row that outlives the rollback shows up. The reader tests need no database: they
 * pass bytes to parseBackupJson, which keeps the ids of the file, whereas an import gives out new
 * ones.
 */
#include "storage/BackupFile.h"
#include "DbFixture.h"
#include "storage/DbOpenHelper.h"
#include "support/FileMode.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>

using namespace fenx;
using namespace fenx::test;

namespace {

using Json = nlohmann::ordered_json;

// A clock that moves one millisecond each time it is read, so every row written gets a time of its own.
class TickingClock final : public Clock {
public:
    // The first reading returns startMs itself, the next startMs + 1, and so on.
    explicit TickingClock(qint64 startMs)
        : m_now(startMs)
    {}
    qint64 nowMs() const override { return m_now++; }
    // The rows' times are all it is read for.
    ClockTimer* timer(QObject* parent) override { return m_timers.timer(parent); }

private:
    // Mutable because nowMs() is const in the interface, yet each reading must move the time on.
    mutable qint64 m_now;
    // Supplies the timers. Its own time is separate from m_now, so reading nowMs() does not
    // advance it.
    ManualClock m_timers;
};

// Builds a row whose generateId follows from its id: id 13 gives "g-13". An import replaces ids
// but keeps generateId, so a test can still recognise the row afterwards. Fields not set here keep
// the MessagePo defaults, which the expected JSON below spells out, such as a multiple of 1.
MessagePo message(qint64 id, qint64 sessionId, const QString& content, qint64 createAt, int type = 0)
{
    MessagePo row;
    row.id = id;
    row.sessionId = sessionId;
    row.content = content;
    row.createAt = createAt;
    row.type = type;
    row.generateId = QStringLiteral("g-%1").arg(id);
    return row;
}

// Everything the import may touch, to prove that a refused import touched nothing.
struct Snapshot {
    QList<SessionPo> sessions;
    QList<MessagePo> messages;
    // SQLite's counters for AUTOINCREMENT tables, by table name. They are compared as well because
    // an import that was undone must not use up ids either: the rows alone could look the same
    // while the next id had moved.
    QList<std::pair<QString, qint64>> sequences;
    // Compares member by member, and the lists by position, so a change in the order of the rows
    // counts as a difference too.
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(Database& db)
{
    Snapshot s{SessionDao(db).queryAll(), MessageDao(db).queryAll(), {}};
    // Sorted by name because the lists are compared by position, and SQL promises no order without
    // it.
    Query q = db.query("SELECT name, seq FROM sqlite_sequence ORDER BY name");
    while (q.next())
        s.sequences.append({q.text(0), q.integer(1)});
    return s;
}

// Keeps the order of rows, so comparing the result with a list checks the order of the messages as
// well as their texts.
QStringList contents(const QList<MessagePo>& rows)
{
    QStringList texts;
    for (const MessagePo& row : rows)
        texts << row.content;
    return texts;
}

// Reduces sessions to what the import tests compare: the id each one was given, its title, and,
// through the position in the list, its place in the history.
QList<std::pair<qint64, QString>> idsAndTitles(const QList<SessionPo>& sessions)
{
    QList<std::pair<qint64, QString>> out;
    for (const SessionPo& s : sessions)
        out.append({s.id, s.title});
    return out;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // An EXPECT, because a fatal ASSERT can only be used in a function that returns void. If the
    // file does not open, the test is marked as failed and an empty array is returned.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// The fixture's own database plays the install that a backup comes from. openOther() gives the
// install that it goes to.
class BackupFileTest : public DbFixture {
protected:
    // A second, fresh database file, as on another install.
    std::unique_ptr<Database> openOther(const QString& name = QStringLiteral("other.db"))
    {
        // Opened with the same options as the app's local database, so the target has the same
        // tables. The name picks the file inside the test's folder: a test that needs several
        // fresh targets must pass a different name for each.
        return DbOpenHelper::openDb(dir.filePath(name), LocalDb::options());
    }

    // Saved sessions 2 ("旧的", oldest) and 1, then the current conversation 3; their messages
    // interleaved in time.
    void fillHistory()
    {
        // The ids run against the times on purpose: session 2 is older than session 1. Code that
        // sorted by id instead of by time would write them in the wrong order. Session 3 has the
        // latest time, 300, which makes it the current conversation.
        sessions().insert(SessionPo{2, "旧的", "第一问", 100});
        sessions().insert(SessionPo{1, "title \"q\"", "d", 200});
        sessions().insert(SessionPo{3, "临时会话", "", 300});
        messages().insert(message(10, 1, "one-a", 210));
        messages().insert(message(11, 2, "two-a\n\"x\"", 110));
        messages().insert(message(12, 3, "current", 310));
        messages().insert(message(13, 2, "two-b", 220, 1));
    }
};

TEST_F(BackupFileTest, WritesTheExactFileUnderTheBackupFolder)
{
    fillHistory();
    // Sessions and messages both run from oldest to newest: sessions 2 (100) and 1 (200), messages
    // 11 (110), 10 (210) and 13 (220). Session 3 is the current conversation, so it is left out
    // together with its message 12. The text has no white space and a fixed order of keys, since
    // it is compared byte for byte.
    const char* expected =
        R"({"sessions":[{"id":2,"title":"旧的","description":"第一问","create_at":100},)"
        R"({"id":1,"title":"title \"q\"","description":"d","create_at":200}],"messages":[)"
        R"({"id":11,"content":"two-a\n\"x\"","create_at":110,"cost":0,"session_id":2,"type":0,"multiple":1,)"
        R"("sub_type":0,"real_context":"","extra_json":"","generate_id":"g-11"},)"
        R"({"id":10,"content":"one-a","create_at":210,"cost":0,"session_id":1,"type":0,"multiple":1,)"
        R"("sub_type":0,"real_context":"","extra_json":"","generate_id":"g-10"},)"
        R"({"id":13,"content":"two-b","create_at":220,"cost":0,"session_id":2,"type":1,"multiple":1,)"
        R"("sub_type":0,"real_context":"","extra_json":"","generate_id":"g-13"}]})";

    // The builder is checked on its own before writeBackup, so a wrong text can be told apart from
    // a fault in writing the file.
    EXPECT_EQ(buildBackupJson(sessions().queryAll(), messages().queryAll()), QByteArray(expected));

    // The file name ends in the clock's milliseconds, so the time is fixed here to make the path
    // below predictable.
    context.clock->setNowMs(1'700'000'000'123);
    // Must be a named object that outlives the call to writeBackup: an unnamed temporary would be
    // destroyed at the end of this line, before the file is created.
    const test::TypicalUmask umask;
    const BackupResult result = writeBackup(db(), *services.platform.clock, dir.path());
    ASSERT_EQ(result.status, BackupResult::Status::written) << result.reason.toStdString();
    EXPECT_EQ(result.path, dir.filePath("芬铎备份/芬铎备份1700000000123.fdbk"));
    EXPECT_EQ(readFile(result.path), QByteArray(expected));
    // A copy of every conversation: as private as the database.
    EXPECT_EQ(test::fileMode(result.path), 0600);
    // Only the finished file is left in the folder.
    EXPECT_EQ(QDir(dir.filePath("芬铎备份")).entryList(QDir::Files),
              QStringList({"芬铎备份1700000000123.fdbk"}));
}

TEST_F(BackupFileTest, NothingToBackUpWithoutSavedSessions)
{
    struct Case {
        const char* name;
        QList<SessionPo> sessions;
    };
    // A message of session 0 is stored in both cases, so it is the lack of saved sessions that
    // decides the result, not an empty message table.
    const Case cases[] = {
        {"no session", {}},
        {"only the current conversation", {SessionPo{0, "临时会话", "", 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const SessionPo& s : c.sessions)
            sessions().insert(s);
        messages().insert(message(1, 0, "hello", 100));

        const BackupResult result = writeBackup(db(), *services.platform.clock, dir.path());
        EXPECT_EQ(result.status, BackupResult::Status::nothingToBackUp);
        // The decision comes before anything is created on disk: not even an empty backup folder
        // may be left behind.
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("芬铎备份")));
    }
}

TEST_F(BackupFileTest, UnwritableTargetIsAFailure)
{
    fillHistory();
    struct Case {
        const char* name;
        QString blockedFile; // a plain file where a folder is needed
        QString directory;
    };
    // In the first case the folder cannot be made because its parent is a plain file. In the
    // second the parent is a real folder, but a plain file already holds the name of the backup
    // folder.
    const Case cases[] = {
        {"the chosen directory is a file", dir.filePath("plain"), dir.filePath("plain")},
        {"the backup folder is a file", dir.filePath("target/芬铎备份"), dir.filePath("target")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Makes the parent of the blocking file. For "target/芬铎备份" that is "target", which does
        // not exist yet; for "plain" it is the test's own folder, which is already there.
        QDir().mkpath(QFileInfo(c.blockedFile).path());
        QFile blocker(c.blockedFile);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        const BackupResult result = writeBackup(db(), *services.platform.clock, c.directory);
        EXPECT_EQ(result.status, BackupResult::Status::failed);
        EXPECT_FALSE(result.reason.isEmpty());
        // A failed backup must not report a path, or a caller could show the user a file that was
        // not written.
        EXPECT_TRUE(result.path.isEmpty());
    }
}

TEST_F(BackupFileTest, RestoreOnAnotherInstallKeepsTheCurrentConversationNewest)
{
    fillHistory();
    const BackupResult backup = writeBackup(db(), *services.platform.clock, dir.path());
    ASSERT_EQ(backup.status, BackupResult::Status::written);

    // Starts far above the times in the backup, which are 100 to 220, so a row that kept its old
    // time would fall below this value and be caught by the check on createAt.
    auto clock = std::make_shared<TickingClock>(1'800'000'000'000);
    services.platform.clock = clock;
    std::unique_ptr<Database> other = openOther();
    SessionDao otherSessions(*other);
    MessageDao otherMessages(*other);
    // The current conversation of the other install has id 0 and two messages. The import must
    // move both to the conversation's new id.
    otherSessions.insert(SessionPo{0, "临时会话", "", 500});
    otherMessages.insert(message(1, 0, "my question", 501));
    otherMessages.insert(message(2, 0, "my answer", 502, 1));

    const qint64 firstCurrent = importBackupFile(*other, *services.platform.clock, backup.path);
    // The two sessions of the file take ids 1 and 2 in file order, oldest first. The current
    // conversation is then moved above them to id 3, and the import returns that id.
    EXPECT_EQ(firstCurrent, 3);
    const QList<SessionPo> afterOnce = otherSessions.queryAll();
    EXPECT_EQ(idsAndTitles(afterOnce),
              (QList<std::pair<qint64, QString>>{{3, "临时会话"}, {2, "title \"q\""}, {1, "旧的"}}));
    EXPECT_EQ(afterOnce[1].description, "d");
    EXPECT_EQ(afterOnce[2].description, "第一问");
    // Messages follow their session to its new id: old session 2 is now 1, old session 1 is now 2,
    // and the conversation that had id 0 is now 3, which leaves nothing under 0.
    EXPECT_EQ(contents(otherMessages.search(3)), QStringList({"my question", "my answer"}));
    EXPECT_EQ(contents(otherMessages.search(1)), QStringList({"two-a\n\"x\"", "two-b"}));
    EXPECT_EQ(contents(otherMessages.search(2)), QStringList({"one-a"}));
    EXPECT_TRUE(otherMessages.search(0).isEmpty());

    // Rows keep their content but get new ids, times and owners; each message was stamped anew.
    const QList<MessagePo> imported = otherMessages.search(1);
    // generateId survives the import, so it shows that the second message really is row 13 of the
    // file, although its id is new.
    EXPECT_EQ(imported[1].generateId, "g-13");
    EXPECT_EQ(imported[1].type, 1);
    EXPECT_NE(imported[0].id, 11);
    // Holds because each reading of the ticking clock differs. With a clock that stood still, both
    // messages could get the same time and their order would be lost.
    EXPECT_LT(imported[0].createAt, imported[1].createAt);
    EXPECT_GE(imported[0].createAt, 1'800'000'000'000);

    // A second import adds a second copy; the current conversation again moves above it.
    const qint64 secondCurrent = importBackupFile(*other, *services.platform.clock, backup.path);
    // Ids go on from 3: the copies take 4 and 5 and the current conversation moves to 6. Its
    // former id 3 disappears from the list, because the conversation is moved, not copied.
    EXPECT_EQ(secondCurrent, 6);
    EXPECT_EQ(idsAndTitles(otherSessions.queryAll()),
              (QList<std::pair<qint64, QString>>{
                  {6, "临时会话"}, {5, "title \"q\""}, {4, "旧的"}, {2, "title \"q\""}, {1, "旧的"}}));
    EXPECT_EQ(otherSessions.queryLastId(), 6);
    EXPECT_EQ(contents(otherMessages.search(6)), QStringList({"my question", "my answer"}));
    EXPECT_EQ(contents(otherMessages.search(4)), QStringList({"two-a\n\"x\"", "two-b"}));
    // Two messages of its own, which were moved and not duplicated, and three from each of the two
    // imports.
    EXPECT_EQ(otherMessages.queryAll().size(), 2 + 3 + 3);
}

TEST_F(BackupFileTest, ImportedSessionsGoAboveEveryExistingOne)
{
    // Old ids 7 and 3 in the file; the message of session 99 belongs to no session of the file. The
    // "messages" list comes first and the keys of the last rows are in another order: both are fine.
    const char* file =
        R"({"messages":[)"
        R"({"id":null,"content":"q7","create_at":5,"cost":2,"session_id":7,"type":0,"multiple":null,)"
        R"("sub_type":null,"real_context":null,"extra_json":null,"generate_id":null},)"
        R"({"id":40,"content":"orphan","create_at":6,"cost":0,"session_id":99,"type":0,"multiple":1,)"
        R"("sub_type":0,"real_context":"","extra_json":"","generate_id":""},)"
        R"({"generate_id":"g","session_id":3,"id":41,"content":"q3","create_at":7,"cost":0,"type":0,)"
        R"("multiple":2,"extra_json":"{}","sub_type":600,"real_context":"rc"}],)"
        R"("sessions":[{"id":7,"title":"seven","description":null,"create_at":1},)"
        R"({"title":"three","create_at":2,"id":3,"description":"d"}]})";

    using Titles = QList<std::pair<qint64, QString>>;
    struct Case {
        const char* name;
        QList<SessionPo> existing;
        qint64 sevenId; // "three" follows it
        qint64 expectedCurrent;
        Titles expected; // newest first
    };
    // In the third case session 5 is current because its time, 100, is later than the 50 of
    // session 9. New ids must still start above the greatest id in the table, 9, so the imported
    // sessions get 10 and 11 and the current conversation 12. Counting on from the current id
    // would give 6 and 7 and leave the ids out of step with the history.
    const Case cases[] = {
        {"fresh install", {{0, "临时会话", "", 100}}, 1, 3, {{3, "临时会话"}, {2, "three"}, {1, "seven"}}},
        {"saved sessions below the current one",
         {{4, "saved", "", 50}, {5, "临时会话", "", 100}},
         6,
         8,
         {{8, "临时会话"}, {7, "three"}, {6, "seven"}, {4, "saved"}}},
        {"an older session holds a greater id",
         {{9, "saved", "", 50}, {5, "临时会话", "", 100}},
         10,
         12,
         {{12, "临时会话"}, {11, "three"}, {10, "seven"}, {9, "saved"}}},
        // The import starts the current conversation itself.
        {"no session at all", {}, 1, 3, {{3, "临时会话"}, {2, "three"}, {1, "seven"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        services.platform.clock = std::make_shared<TickingClock>(1'000);
        // Each case has a file named after it, so sessions and id counters of one case cannot
        // reach the next.
        std::unique_ptr<Database> target = openOther(QString::fromUtf8(c.name) + ".db");
        SessionDao targetSessions(*target);
        MessageDao targetMessages(*target);
        for (const SessionPo& s : c.existing)
            targetSessions.insert(s);
        // The check is needed because last() must not be called on an empty list.
        if (!c.existing.isEmpty()) // the last one is the current conversation
            targetMessages.insert(message(1, c.existing.last().id, "mine", 100));

        EXPECT_EQ(importBackupJson(*target, *services.platform.clock, file), c.expectedCurrent);
        EXPECT_EQ(idsAndTitles(targetSessions.queryAll()), c.expected);
        const qint64 sevenId = c.sevenId;
        // The file lists "seven" before "three", and ids are given out in the order of the file.
        const qint64 threeId = sevenId + 1;
        EXPECT_EQ(contents(targetMessages.search(c.expectedCurrent)),
                  c.existing.isEmpty() ? QStringList() : QStringList({"mine"}));
        EXPECT_EQ(contents(targetMessages.search(sevenId)), QStringList({"q7"}));
        EXPECT_EQ(contents(targetMessages.search(threeId)), QStringList({"q3"}));
        // Looks through all messages, not just one session, so an orphan filed under an unexpected
        // session id would be found as well.
        EXPECT_FALSE(contents(targetMessages.queryAll()).contains("orphan"));

        // Nulls read as the row defaults; the rest is kept.
        const MessagePo q7 = targetMessages.search(sevenId).value(0);
        // The file has null for "multiple", and the row default is 1, not 0. The cost of 2 shows
        // that values which are present are not overwritten by defaults.
        EXPECT_EQ(q7.multiple, 1);
        EXPECT_EQ(q7.cost, 2);
        const MessagePo q3 = targetMessages.search(threeId).value(0);
        // This row's keys stand in an unusual order in the file, so values assigned by position
        // instead of by key would end up in the wrong fields.
        EXPECT_EQ(std::tie(q3.multiple, q3.subType, q3.realContent, q3.extraJson, q3.generateId),
                  std::make_tuple(2, 600, QString("rc"), QString("{}"), QString("g")));
    }
}

TEST_F(BackupFileTest, MessagesGoToTheSessionOfTheirIdOnceEach)
{
    // The message of session 6 has no session in the file. Rows are written as they are read, so the
    // messages are tried both after and before the sessions.
    const QByteArray sessionsList = R"("sessions":[{"id":5,"title":"a","description":"","create_at":1},)"
                                    R"({"id":8,"title":"b","description":"","create_at":2}])";
    // Writes one message as JSON. content goes in unescaped, so it must not hold quotes or
    // backslashes.
    const auto row = [](int id, const char* content, int sessionId) {
        return QByteArray(R"({"id":)") + QByteArray::number(id) + R"(,"content":")" + content +
               R"(","create_at":3,"cost":0,"session_id":)" + QByteArray::number(sessionId) +
               R"(,"type":0,"multiple":1,"sub_type":0,"real_context":"","extra_json":"","generate_id":"g"})";
    };
    // The messages of session 5 are not neighbours: an orphan and a message of session 8 stand
    // between them. Each message must therefore find its own session, instead of using that of the
    // row before it.
    const QByteArray messagesList = R"("messages":[)" + row(1, "m1", 5) + "," + row(2, "orphan", 6) + "," +
                                    row(3, "m3", 8) + "," + row(4, "m4", 5) + "]";
    const QByteArray files[] = {"{" + sessionsList + "," + messagesList + "}",
                                "{" + messagesList + "," + sessionsList + "}"};
    for (const QByteArray& file : files) {
        SCOPED_TRACE(file.left(12).toStdString());
        // Character 2 of the file is the first letter of its first key: 's' when the sessions come
        // first, which gives order1.db, and 'm' otherwise, which gives order0.db. Each order thus
        // starts with a database of its own.
        std::unique_ptr<Database> target = openOther(QStringLiteral("order%1.db").arg(int(file[2] == 's')));
        // The target is empty: sessions 5 and 8 of the file become 1 and 2, and the current
        // conversation that the import starts becomes 3.
        EXPECT_EQ(importBackupJson(*target, *services.platform.clock, file), 3);
        MessageDao targetMessages(*target);
        EXPECT_EQ(idsAndTitles(SessionDao(*target).queryAll()),
                  (QList<std::pair<qint64, QString>>{{3, "临时会话"}, {2, "b"}, {1, "a"}}));
        EXPECT_EQ(contents(targetMessages.search(1)), QStringList({"m1", "m4"}));
        EXPECT_EQ(contents(targetMessages.search(2)), QStringList({"m3"}));
        // Four messages are in the file. The orphan is dropped, and a total of three also rules
        // out a message stored twice.
        EXPECT_EQ(targetMessages.queryAll().size(), 3);
    }
}

TEST_F(BackupFileTest, RefusedFileChangesNothing)
{
    fillHistory();
    // An ordered type, so dump() keeps the keys in the order of the backup. The cases that cut
    // text by a number of bytes rely on this, because the last message has to stand at the very
    // end.
    const Json valid =
        Json::parse(buildBackupJson(sessions().queryAll(), messages().queryAll()).toStdString());
    // Each edit works on a fresh copy, so a case holds its own fault and none from the cases
    // before it.
    const auto edited = [&valid](const std::function<void(Json&)>& edit) {
        Json copy = valid;
        edit(copy);
        return QByteArray::fromStdString(copy.dump());
    };
    // The last message and session of the file: the rows before them are fine.
    const auto lastMessage = [](Json& j) -> Json& { return j["messages"].back(); };

    // Each is refused for its own fault, named in the error text.
    struct Case {
        const char* name;
        QByteArray content;
        const char* why;
    };
    // A compact text ending in "}]}", which are the braces of the last message, the list and the
    // whole object. Cutting one byte reopens the object, so a second "sessions" can be added;
    // cutting three reopens the last message, so a second "type" can. An object of type Json could
    // not hold a key twice, which is why these two cases are made from text.
    const QByteArray text = QByteArray::fromStdString(valid.dump());
    // Indexes in the errors count from 0. The file has three messages and two sessions, so faults
    // in the last rows are reported as messages[2] and sessions[1], while a fourth message that is
    // pushed on is messages[3]. The type out of range, 1 shifted by 40, is 1099511627776: it fits
    // 64 bits but not the int that holds a type.
    const Case cases[] = {
        {"empty file", "", "not valid JSON"},
        {"cut short", text.left(text.size() / 2), "not valid JSON"},
        {"text after the object", text + "{}", "not valid JSON"},
        {"not an object", "[]", "not a JSON object"},
        {"no messages", edited([](Json& j) { j.erase("messages"); }), R"(lacks "messages")"},
        {"sessions not a list", edited([](Json& j) { j["sessions"] = Json::object(); }),
         R"("sessions" is not a list)"},
        {"sessions twice", text.left(text.size() - 1) + R"(,"sessions":[]})", R"("sessions" twice)"},
        {"another top-level key", edited([](Json& j) { j["version"] = 2; }), "other keys"},
        {"a message that is not an object", edited([](Json& j) { j["messages"].push_back(1); }),
         "messages[3] is not an object"},
        {"an extra key", edited([&](Json& j) { lastMessage(j)["extra"] = ""; }),
         "messages[2] has other keys"},
        {"a key twice", text.left(text.size() - 3) + R"(,"type":0}]})", R"(messages[2] holds "type" twice)"},
        {"a missing key", edited([&](Json& j) { lastMessage(j).erase("generate_id"); }),
         R"(messages[2] lacks "generate_id")"},
        {"content a number", edited([&](Json& j) { lastMessage(j)["content"] = 5; }),
         R"(messages[2] has a wrong value for "content")"},
        {"content null", edited([&](Json& j) { lastMessage(j)["content"] = nullptr; }),
         R"(messages[2] has a wrong value for "content")"},
        {"type a fraction", edited([&](Json& j) { lastMessage(j)["type"] = 1.5; }),
         R"(messages[2] has a wrong value for "type")"},
        {"type a flag", edited([&](Json& j) { lastMessage(j)["type"] = true; }),
         R"(messages[2] has a wrong value for "type")"},
        {"type out of range", edited([&](Json& j) { lastMessage(j)["type"] = 1LL << 40; }),
         R"(messages[2] has a wrong value for "type")"},
        {"cost as text", edited([&](Json& j) { lastMessage(j)["cost"] = "3"; }),
         R"(messages[2] has a wrong value for "cost")"},
        {"session id of a message null", edited([&](Json& j) { lastMessage(j)["session_id"] = nullptr; }),
         R"(messages[2] has a wrong value for "session_id")"},
        {"session id null", edited([](Json& j) { j["sessions"].back()["id"] = nullptr; }),
         R"(sessions[1] has a wrong value for "id")"},
        {"title a list", edited([](Json& j) { j["sessions"].back()["title"] = Json::array(); }),
         R"(sessions[1] has a wrong value for "title")"},
    };

    auto clock = std::make_shared<TickingClock>(2'000'000);
    services.platform.clock = clock;
    std::unique_ptr<Database> target = openOther();
    SessionDao(*target).insert(SessionPo{0, "临时会话", "", 10});
    MessageDao(*target).insert(message(1, 0, "mine", 11));
    // Taken after the target's own rows are stored and shared by all cases below, so a trace left
    // by one refusal would also fail the comparisons that follow it.
    const Snapshot before = snapshot(*target);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Caught by hand instead of with EXPECT_THROW, because the text must be checked too: a
        // file refused for some other reason than the intended one has to fail the test.
        try {
            importBackupJson(*target, *services.platform.clock, c.content);
            ADD_FAILURE() << "accepted";
        } catch (const BackupFileError& error) {
            EXPECT_THAT(error.what(), testing::HasSubstr(c.why));
        }
        EXPECT_EQ(snapshot(*target), before);
    }
    EXPECT_THROW(importBackupFile(*target, *services.platform.clock, dir.filePath("missing.fdbk")),
                 BackupFileError);
    EXPECT_EQ(snapshot(*target), before);
    // An empty file cannot be mapped; it is read and refused all the same.
    QFile empty(dir.filePath("empty.fdbk"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    EXPECT_THROW(importBackupFile(*target, *services.platform.clock, empty.fileName()), BackupFileError);
    EXPECT_EQ(snapshot(*target), before);
}

// A backup of one session and one message whose "content" is the given JSON value.
QByteArray withContent(const QByteArray& value)
{
    // The value goes in as it is, without quoting or checking, so a caller has to bring the quotes
    // of a text itself. That is what lets the tests below put broken JSON in this place.
    return R"({"sessions":[{"id":1,"title":"t","description":"d","create_at":1}],"messages":[{"id":1,)"
           R"("content":)" +
           value +
           R"(,"create_at":2,"cost":0,"session_id":1,"type":0,"multiple":1,"sub_type":0,)"
           R"("real_context":"","extra_json":"","generate_id":"g"}]})";
}

// A hostile file is refused at its fault, however far the rest of it reaches, and leaves the database as
// it was. The bounds are lowered here so that small files reach them.
TEST_F(BackupFileTest, HostileFilesAreRefusedAtTheirBoundsAndChangeNothing)
{
    const QByteArray valid = test::dataFile(QStringLiteral("backup/three_sessions.fdbk"));
    ASSERT_FALSE(valid.isEmpty());
    // Nesting far deeper than any stack: a reader that descended into it would not return.
    const QByteArray deep = QByteArray(1'000'000, '[') + QByteArray(1'000'000, ']');
    // The search runs backwards from the third byte from the end, which passes over the brace that
    // closes the whole object and finds the one that closes the last message. Text inserted there
    // becomes one more key of messages[2].
    const qsizetype lastBrace = valid.lastIndexOf('}', valid.size() - 3);
    // Starts from the default limits and changes a single one, so a refusal can be traced to that
    // bound.
    const auto limited = [](auto change) {
        BackupLimits limits;
        change(limits);
        return limits;
    };
    struct Case {
        const char* name;
        QByteArray content;
        BackupLimits limits;
        const char* why;
    };
    // The valid file has three sessions and three messages, so a limit of 2 is one too few, as is
    // a file limit one byte below its size. The text over the default bound has 16777217 bytes,
    // one more than 16 MiB. Empty braces stand for the default limits.
    const Case cases[] = {
        {"sessions sharing an id",
         test::dataFile(QStringLiteral("backup/duplicate_session_ids.fdbk")),
         {},
         R"(sessions[1] has the "id" of an earlier session)"},
        {"more sessions than allowed", valid, limited([](BackupLimits& l) { l.sessions = 2; }),
         "the backup holds more than 2 sessions"},
        {"more messages than allowed", valid, limited([](BackupLimits& l) { l.messages = 2; }),
         "the backup holds more than 2 messages"},
        {"a larger file than allowed", valid,
         limited([&](BackupLimits& l) { l.fileBytes = valid.size() - 1; }), "the backup is larger than"},
        {"a longer text than allowed (as written, escapes and all)", valid,
         limited([](BackupLimits& l) { l.textBytes = 16; }),
         R"(messages[2] has a text over 16 bytes in "content")"},
        {"a text over the default bound",
         withContent('"' + QByteArray((16 << 20) + 1, 'a') + '"'),
         {},
         R"(messages[0] has a text over 16 MiB in "content")"},
        {"deep nesting under an unknown key of a row",
         valid.left(lastBrace) + R"(,"extra":)" + deep + valid.mid(lastBrace),
         {},
         "messages[2] has other keys"},
        {"deep nesting in a known key",
         withContent(deep),
         {},
         R"(messages[0] has a wrong value for "content")"},
        {"deep nesting under an unknown top-level key",
         R"({"sessions":[],"other":)" + deep + "}",
         {},
         "other keys than"},
    };

    std::unique_ptr<Database> target = openOther();
    SessionDao(*target).insert(SessionPo{0, "临时会话", "", 10});
    MessageDao(*target).insert(message(1, 0, "mine", 11));
    const Snapshot before = snapshot(*target);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            importBackupJson(*target, *services.platform.clock, c.content, c.limits);
            ADD_FAILURE() << "accepted";
        } catch (const BackupFileError& error) {
            EXPECT_THAT(error.what(), testing::HasSubstr(c.why));
        }
        EXPECT_EQ(snapshot(*target), before);
    }

    // A file's size is checked before it is read: a sparse file over the default bound takes no room.
    QFile huge(dir.filePath("huge.fdbk"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // One byte more than 512 MiB: 536870912 + 1.
    ASSERT_TRUE(huge.resize((qint64(512) << 20) + 1));
    huge.close();
    try {
        importBackupFile(*target, *services.platform.clock, huge.fileName());
        ADD_FAILURE() << "accepted";
    } catch (const BackupFileError& error) {
        // The whole text is compared, since the reason matters: a file of zero bytes is not JSON
        // either, so a reader that skipped the size check would refuse it too, but with another
        // message.
        EXPECT_STREQ(error.what(), "the backup is larger than 512 MiB");
    }
    EXPECT_EQ(snapshot(*target), before);

    // Exactly at every bound the file is taken whole.
    const QString path = dir.filePath("three.fdbk");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(valid);
    file.close();
    // The longest text takes 17 bytes as written, which is why a limit of 16 refused the file
    // above and 17 accepts it here. With the size and both counts also exactly met, this shows
    // that the bounds are inclusive.
    const BackupLimits atTheBounds{valid.size(), 16 + 1, 3, 3};
    // Three imported sessions take ids 1 to 3, and the current conversation moves from 0 to 4. The
    // refused imports before this used up no ids.
    EXPECT_EQ(importBackupFile(*target, *services.platform.clock, path, atTheBounds), 4);
    EXPECT_EQ(SessionDao(*target).queryAll().size(), 4);
    EXPECT_EQ(MessageDao(*target).queryAll().size(), 4);
}

TEST(BackupReaderTest, TextsReadBackAsWritten)
{
    // Each awkward text behind prefixes of every length up to two blocks of sixteen bytes, so that
    // every escape and multi-byte sequence meets every position in a block.
    const QString texts[] = {
        QString(),
        QStringLiteral("plain ascii text that runs on for a while"),
        QStringLiteral("\"quoted\" \\ back\\slash / \b\f\n\r\t"),
        QString(QChar(0x01)) + QChar(0x1F) + QChar(0x7F) + QChar(0) + QStringLiteral("end"),
        QStringLiteral("中文：请解释一下这个函数为什么会返回空值？"),
        QStringLiteral("é ß ∑ € 😀 𝄞 end"),
        QString(QChar(0xFEFF)) + QStringLiteral("starts with a byte order mark"),
    };
    for (const QString& text : texts) {
        // Shifts the text by one byte at a time. A two-byte escape behind 15 letters, for example,
        // has its backslash as the sixteenth byte of the content and its second half as the
        // seventeenth, so it is split between two blocks.
        for (int prefix = 0; prefix <= 32; ++prefix) {
            const QString content = QString(prefix, QLatin1Char('a')) + text;
            SCOPED_TRACE(content.toStdString());
            MessagePo row = message(5, 1, content, 10);
            // The bare text also goes in at the very start of a field, and extraJson holds it
            // twice, so an awkward part is followed by more text.
            row.realContent = text;
            row.extraJson = content + text;
            // Session 9 has the later time and plays the current conversation, which a backup
            // leaves out. Without it, session 1 would be the one left out, and there would be
            // nothing to read back.
            const QByteArray file =
                buildBackupJson({SessionPo{9, "", "", 3}, SessionPo{1, text, content, 2}}, {row});

            const BackupContent read = parseBackupJson(file);
            ASSERT_EQ(read.sessions.size(), 1);
            EXPECT_EQ(read.sessions[0], (SessionPo{1, text, content, 2}));
            ASSERT_EQ(read.messages.size(), 1);
            // Compares the whole row, id included, since the parser returns rows as they stand in
            // the file.
            EXPECT_EQ(read.messages[0], row);
        }
    }
}

TEST(BackupReaderTest, ReadsEverySpellingOfAText)
{
    struct Case {
        const char* name;
        QByteArray value;
        QString expected;
    };
    // In the surrogate pair, D83D contributes 3D shifted left by 10 bits, which is F400, and DE00
    // contributes 200. Added to 10000 they make 1F600, a single code point that takes two units in
    // a QString.
    const Case cases[] = {
        {"short escapes", R"("\"\\\/\b\f\n\r\t")", QStringLiteral("\"\\/\b\f\n\r\t")},
        {"unicode escapes in either case", R"("\u4e2D\u00E9\u0041")", QStringLiteral("中éA")},
        {"an escaped NUL", R"("a\u0000b")", QString(QStringLiteral("a")) + QChar(0) + QStringLiteral("b")},
        {"a surrogate pair", R"("\ud83d\ude00!")", QStringLiteral("😀!")},
        {"raw two, three and four byte sequences", "\"\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80\"",
         QStringLiteral("é中😀")},
        {"the greatest code point", "\"\xF4\x8F\xBF\xBF\"", QString::fromUcs4(U"\U0010FFFF")},
        {"DEL needs no escape", "\"\x7F\"", QString(QChar(0x7F))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BackupContent read = parseBackupJson(withContent(c.value));
        ASSERT_EQ(read.messages.size(), 1);
        EXPECT_EQ(read.messages[0].content, c.expected);
    }
}

TEST(BackupReaderTest, ReadsAnyWellFormedLayout)
{
    // A byte order mark, white space between all tokens, escaped keys, numbers at the limits of 64 bits.
    const QByteArray file = "\xEF\xBB\xBF \n{ \"sessions\" : [ { \"id\" : -9223372036854775808 ,\t"
                            "\"title\":\"t\",\"description\":null,\"create_at\":-0}\r] ,"
                            "\"m\\u0065ssages\":[{\"\\u0069d\":9223372036854775807,\"content\":\"c\","
                            "\"create_at\":0,\"cost\":-2147483648,\"session_id\":1,\"type\":2147483647,"
                            "\"multiple\":1,\"sub_type\":0,\"real_context\":\"\",\"extra_json\":\"\","
                            "\"generate_id\":\"g\"} ] } \n";
    const BackupContent read = parseBackupJson(file);
    ASSERT_EQ(read.sessions.size(), 1);
    // A description of null reads as an empty text, and -0 as plain 0.
    EXPECT_EQ(read.sessions[0], (SessionPo{std::numeric_limits<qint64>::min(), "t", "", 0}));
    // The message names session 1, which the file does not contain. The parser returns it all the
    // same: dropping orphans belongs to the import.
    ASSERT_EQ(read.messages.size(), 1);
    EXPECT_EQ(read.messages[0].id, std::numeric_limits<qint64>::max());
    // Cost and type are ints, so their limits are those of 32 bits, while ids use the full 64.
    EXPECT_EQ(read.messages[0].cost, std::numeric_limits<int>::min());
    EXPECT_EQ(read.messages[0].type, std::numeric_limits<int>::max());
}

TEST(BackupReaderTest, RefusesBrokenTextsAndNumbers)
{
    struct Case {
        const char* name;
        QByteArray content; // the JSON value of "content"
        const char* why;
    };
    // Most of these break the grammar of JSON or UTF-8. The last two are well-formed numbers and
    // fail later, because content must be a text: 1e-400 merely rounds to zero, whereas 1e400 is
    // beyond the range of a double and counts as broken. The raw NUL passes its length of 5
    // explicitly, since the array would otherwise end at the NUL.
    const Case cases[] = {
        {"an unknown escape", R"("a\xb")", "not valid JSON"},
        {"an escape cut short", R"("\u12")", "not valid JSON"},
        {"a unicode escape with a bad digit", R"("\u12G4")", "not valid JSON"},
        {"a lone high surrogate", R"("\ud83d")", "not valid JSON"},
        {"a high surrogate before another escape", R"("\ud83d\n")", "not valid JSON"},
        {"two high surrogates", R"("\ud83d\ud83d")", "not valid JSON"},
        {"a lone low surrogate", R"("\ude00")", "not valid JSON"},
        {"a raw line break", "\"a\nb\"", "not valid JSON"},
        {"a raw NUL", QByteArray("\"a\0b\"", 5), "not valid JSON"},
        {"a stray continuation byte", "\"\x80\"", "not valid JSON"},
        {"an overlong form", "\"\xC0\xAF\"", "not valid JSON"},
        {"an overlong three byte form", "\"\xE0\x80\xAF\"", "not valid JSON"},
        {"an encoded surrogate", "\"\xED\xA0\x80\"", "not valid JSON"},
        {"a code point above U+10FFFF", "\"\xF4\x90\x80\x80\"", "not valid JSON"},
        {"a sequence cut by the quote", "\"\xE4\xB8\"", "not valid JSON"},
        {"a byte that never starts a sequence", "\"\xFF\"", "not valid JSON"},
        {"a number too great for a double", "1e400", "not valid JSON"},
        {"a minus without digits", "-", "not valid JSON"},
        {"a fraction without digits", "1.", "not valid JSON"},
        {"a comma before the closing brace", R"("c",})", "not valid JSON"},
        {"a very small number", "1e-400", R"(messages[0] has a wrong value for "content")"},
        {"a number beyond 64 bits", "99999999999999999999", R"(messages[0] has a wrong value for "content")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // The result is dropped on purpose: what counts is that the call throws, and with
            // which text.
            parseBackupJson(withContent(c.content));
            ADD_FAILURE() << "accepted";
        } catch (const BackupFileError& error) {
            EXPECT_THAT(error.what(), testing::HasSubstr(c.why));
        }
    }
}

TEST_F(BackupFileTest, DatabaseFailureMidwayRollsBackEverything)
{
    fillHistory();
    // The sessions are written oldest first, so "旧的" is stored before the trigger refuses the
    // second one. That leaves a row in place for the rollback to remove.
    const QByteArray file = buildBackupJson(sessions().queryAll(), messages().queryAll());
    std::unique_ptr<Database> target = openOther();
    SessionDao(*target).insert(SessionPo{0, "临时会话", "", 10});
    MessageDao(*target).insert(message(1, 0, "mine", 11));
    // The last session of the file cannot be stored, after the rows of the first are written.
    target->exec("CREATE TRIGGER refuse BEFORE INSERT ON chat_session WHEN NEW.title = 'title \"q\"' "
                 "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const Snapshot before = snapshot(*target);

    // The file itself is sound, so the error must arrive as a DbError and not be turned into a
    // BackupFileError, which would blame the file.
    EXPECT_THROW(importBackupJson(*target, *services.platform.clock, file), DbError);
    // Besides the first session's row, the id counter it advanced must be back at its old value.
    EXPECT_EQ(snapshot(*target), before);
}

} // namespace
