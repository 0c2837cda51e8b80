#include "ChatFixture.h"

#include "conversation/StorageFailureText.h"
#include "storage/SnapshotFiles.h"
#include "storage/SnapshotRestore.h"
#include "storage/SnapshotWriter.h"
#include "support/FaultVfs.h"
#include "support/GeneratedBackup.h"
#include "support/ImportToEnd.h"

#include <sqlite3.h>

#include <QDir>
#include <QMap>
#include <QSet>
#include <functional>
#include <map>

using namespace fenx;
using test::FaultVfs;

namespace {

// The stored rows as a fresh connection reads them, keyed "s<id>" (sessions) and "m<id>" (messages).
struct Rows {
    QMap<QString, QString> rows;
    QMap<QString, qint64> sessionOf; // of each row
    QString integrity;
};

// One sequence of the chat that changes the stored history.
struct Sequence {
    const char* name;
    // Before each run, without faults: what the run will change, and the sessions whose rows it
    // changes (the rows of the others must stay as they were).
    std::function<QSet<qint64>()> prepare;
    // What the person was told of a failure, none when nothing.
    std::function<std::optional<QString>()> run;
    // Whether the run's change is in the stored rows; taken before the run, and after it.
    std::function<bool(const Rows& before, const Rows& after)> done;
    // Whether a failed run may leave part of its change (the question stored, its answer not).
    bool partialAllowed = false;
    // Whether it tells with the chat's own texts (a restore names the database's reason).
    bool chatTexts = true;
};

class StorageFaults : public test::ChatFixture {
protected:
    // Before the fixture's SetUp opens the database, so every file of it goes through the faults.
    FaultVfs vfs;
    int round = 0;
    qint64 target = 0;      // the session a sequence changes
    bool indexOnly = false; // faults only in the search index, which a search after each run reaches
    qint64 snapshotAtMs = 1798977600000; // each snapshot gets a second, and so a name, of its own
    QString snapshotPath;                // of the last snapshot taken, when it was

    QString dbPath() const { return dbDir.filePath(QStringLiteral("fenx.db")); }

    // Read through a connection of its own, as a restart would find them.
    Rows stored()
    {
        Rows read;
        auto db = Database::open(dbPath());
        Query check = db->query("PRAGMA integrity_check");
        read.integrity = check.next() ? check.text(0) : QString();
        for (Query q = db->query("SELECT id, title, description, create_at FROM chat_session"); q.next();) {
            const QString key = QStringLiteral("s%1").arg(q.integer(0));
            read.rows[key] = q.text(1) + u'|' + q.text(2) + u'|' + QString::number(q.integer(3));
            read.sessionOf[key] = q.integer(0);
        }
        for (Query q = db->query("SELECT id, content, session_id, type, generate_id FROM chat_message");
             q.next();) {
            const QString key = QStringLiteral("m%1").arg(q.integer(0));
            read.rows[key] = q.text(1) + u'|' + QString::number(q.integer(2)) + u'|' +
                             QString::number(q.integer(3)) + u'|' + q.text(4);
            read.sessionOf[key] = q.integer(2);
        }
        return read;
    }

    // The rows inside (or outside) sessions, printable.
    static std::map<std::string, std::string> rowsOf(const Rows& rows, const QSet<qint64>& sessions,
                                                     bool inside)
    {
        std::map<std::string, std::string> kept;
        for (auto it = rows.rows.cbegin(); it != rows.rows.cend(); ++it) {
            if (sessions.contains(rows.sessionOf[it.key()]) == inside)
                kept.emplace(it.key().toStdString(), it.value().toStdString());
        }
        return kept;
    }
    // The rows of after with the keys of rows.
    static std::map<std::string, std::string> sameRows(const std::map<std::string, std::string>& rows,
                                                       const Rows& after)
    {
        std::map<std::string, std::string> found;
        for (const auto& [key, row] : rows) {
            const auto it = after.rows.constFind(QString::fromStdString(key));
            if (it != after.rows.cend())
                found.emplace(key, it.value().toStdString());
        }
        return found;
    }

    // The last storage notice of a change, when it gave one.
    std::optional<QString> toldDuring(const std::function<void()>& change)
    {
        const qsizetype before = notifier->all.size();
        change();
        for (qsizetype i = notifier->all.size() - 1; i >= before; --i) {
            const QString& text = notifier->all[i].text;
            if (text == kDiskFullText || text == kStorageErrorText)
                return text;
        }
        return std::nullopt;
    }

    // A saved session of two messages, under a title no other has.
    qint64 savedSession()
    {
        chat.lastMessageSave(Message::ask(QStringLiteral("问 %1").arg(++round)));
        chat.lastMessageSave(Message::answer(MsgStatus::success, QStringLiteral("答 %1").arg(round)));
        const qint64 id = chat.currentSessionId();
        chat.saveSessionAndNewSession(QStringLiteral("会话 %1").arg(round));
        return id;
    }

    QString backupFile()
    {
        const QString path = dbDir.filePath(QStringLiteral("备份.fdbk"));
        if (!QFile::exists(path)) {
            EXPECT_TRUE(test::writeGeneratedBackup(path, 1, 2));
        }
        return path;
    }

    std::vector<Sequence> sequences()
    {
        const auto sessionTitled = [](const Rows& rows, const QString& title) {
            return std::any_of(rows.rows.cbegin(), rows.rows.cend(),
                               [&](const QString& row) { return row.startsWith(title + u'|'); });
        };
        return {
            {"ask", [this] { return QSet<qint64>{chat.currentSessionId()}; },
             [this] {
                 return toldDuring([this] {
                     ask(QStringLiteral("问题 %1").arg(++round));
                     chat.typeDone();
                 });
             },
             [this](const Rows& before, const Rows& after) {
                 const QSet<qint64> current{chat.currentSessionId()};
                 return rowsOf(after, current, true).size() >= rowsOf(before, current, true).size() + 2;
             },
             true},
            {"save",
             [this] {
                 chat.lastMessageSave(Message::ask(QStringLiteral("待存 %1").arg(++round)));
                 return QSet<qint64>{chat.currentSessionId()};
             },
             [this] {
                 return toldDuring(
                     [this] { chat.saveSessionAndNewSession(QStringLiteral("存为 %1").arg(round)); });
             },
             [this, sessionTitled](const Rows&, const Rows& after) {
                 return sessionTitled(after, QStringLiteral("存为 %1").arg(round));
             }},
            {"rename",
             [this] {
                 target = savedSession();
                 return QSet<qint64>{target};
             },
             [this] {
                 return toldDuring(
                     [this] { chat.editSessionTitle(target, QStringLiteral("改名 %1").arg(round)); });
             },
             [this, sessionTitled](const Rows&, const Rows& after) {
                 return sessionTitled(after, QStringLiteral("改名 %1").arg(round));
             }},
            {"delete",
             [this] {
                 target = savedSession();
                 return QSet<qint64>{target};
             },
             [this] { return toldDuring([this] { chat.deleteSession(target); }); },
             [this](const Rows&, const Rows& after) { return rowsOf(after, {target}, true).empty(); }},
            {"import",
             [this] {
                 // The current conversation moves above the imported session.
                 return QSet<qint64>{chat.currentSessionId()};
             },
             [this]() -> std::optional<QString> {
                 QString problem = test::importToEnd(chat, backupFile());
                 if (problem.isEmpty())
                     return std::nullopt;
                 return problem;
             },
             [](const Rows& before, const Rows& after) {
                 const auto sessions = [](const Rows& rows) {
                     return std::count_if(rows.rows.keyBegin(), rows.rows.keyEnd(),
                                          [](const QString& key) { return key.startsWith(u's'); });
                 };
                 return sessions(after) == sessions(before) + 1;
             },
             false, false},
            {"take over",
             [this] {
                 target = savedSession();
                 return QSet<qint64>{chat.currentSessionId()};
             },
             [this] { return toldDuring([this] { chat.useSession(chat.sessionMessages(target)); }); },
             [this](const Rows&, const Rows& after) {
                 return contentsOf(after, chat.currentSessionId()) == contentsOf(after, target);
             }},
            // It changes no row; its copy is whole or not there at all.
            {"snapshot", [] { return QSet<qint64>{}; },
             [this]() -> std::optional<QString> {
                 snapshotAtMs += 1000;
                 const SnapshotResult result = takeSnapshot(dbPath(), snapshotAtMs);
                 // Only checked copies bear a snapshot's name, and no temporary is left behind.
                 const SnapshotFiles files(dbPath());
                 for (const QString& name : QDir(files.folder()).entryList(QDir::Files))
                     EXPECT_TRUE(files.takenAt(name).has_value()) << name.toStdString();
                 const bool done = result.status == SnapshotResult::Status::done;
                 snapshotPath = done ? result.path : QString();
                 if (done)
                     return std::nullopt;
                 return result.reason.isEmpty() ? QStringLiteral("no snapshot") : result.reason;
             },
             [this](const Rows&, const Rows&) {
                 return !snapshotPath.isEmpty() && isGoodSnapshot(snapshotPath);
             },
             false, false},
            // Last: it deletes the session every other sequence leaves alone.
            {"clear",
             [this] {
                 // Two, so that a clearing stopped half way would show.
                 savedSession();
                 savedSession();
                 QSet<qint64> saved;
                 for (const qint64 session : stored().sessionOf)
                     saved.insert(session);
                 saved.remove(chat.currentSessionId());
                 return saved;
             },
             [this] { return toldDuring([this] { chat.deleteAllSession(); }); },
             [this](const Rows&, const Rows& after) {
                 return rowsOf(after, {chat.currentSessionId()}, false).empty();
             }},
        };
    }

    // The texts of a session's messages, sorted.
    static QStringList contentsOf(const Rows& rows, qint64 session)
    {
        QStringList contents;
        for (auto it = rows.rows.cbegin(); it != rows.rows.cend(); ++it) {
            if (it.key().startsWith(u'm') && rows.sessionOf[it.key()] == session)
                contents << it.value().section(u'|', 0, 0);
        }
        contents.sort();
        return contents;
    }

    // Runs sequence once with the nth call of a kind failing with code, and checks what it leaves.
    void runFaulted(const Sequence& sequence, FaultVfs::Call call, int nth, int code)
    {
        SCOPED_TRACE(testing::Message()
                     << sequence.name << ": call " << int(call) << " #" << nth << " fails with " << code);
        const QSet<qint64> touched = sequence.prepare();
        const Rows before = stored();
        vfs.reset();
        vfs.failAt(call, nth, code);
        const std::optional<QString> told = runOnce(sequence);
        const bool fired = vfs.fired();
        vfs.reset();
        const Rows after = stored();
        EXPECT_EQ(after.integrity, QStringLiteral("ok"));
        // Every row the sequence does not change is as it was.
        const auto untouched = rowsOf(before, touched, false);
        EXPECT_EQ(sameRows(untouched, after), untouched);
        const bool done = sequence.done(before, after);
        if (indexOnly) {
            // The index is rebuilt from the chat tables: its fault is never the chat's.
            EXPECT_FALSE(told.has_value()) << told.value_or(QString()).toStdString();
            EXPECT_TRUE(done);
        } else if (fired) {
            // Reported as a success only when stored; a failure reported leaves all or nothing.
            EXPECT_TRUE(told || done) << "a lost change was reported as stored";
            if (!sequence.partialAllowed && !done) {
                EXPECT_EQ(rowsOf(after, touched, true), rowsOf(before, touched, true)) << "half done";
            }
            if (told && sequence.chatTexts) {
                EXPECT_EQ(told->toStdString(),
                          (code == SQLITE_FULL ? kDiskFullText : kStorageErrorText).toStdString());
            }
        }
        // With the fault gone, the same sequence succeeds.
        sequence.prepare();
        const Rows again = stored();
        EXPECT_FALSE(runOnce(sequence).has_value()) << "failed with the fault gone";
        EXPECT_TRUE(sequence.done(again, stored())) << "not stored with the fault gone";
    }

    // Runs sequence, then a search when the faults are in the index.
    std::optional<QString> runOnce(const Sequence& sequence)
    {
        std::optional<QString> told = sequence.run();
        if (indexOnly) {
            EXPECT_TRUE(chat.searchHistory(QStringLiteral("问")).has_value());
        }
        return told;
    }

    // Every call up to kEveryUpTo, then every kStride-th: a sequence makes up to some seventy calls of a
    // kind, and every run of the table asks a question of the local service.
    static constexpr int kEveryUpTo = 12;
    static constexpr int kStride = 5;

    void runTable()
    {
        // Every commit writes the log back into the database and cuts the log: the runs then also meet
        // the syncs, reads and truncations of a checkpoint, which otherwise come every thousand pages.
        services.database.database().exec("PRAGMA wal_autocheckpoint = 1; PRAGMA journal_size_limit = 0;");
        vfs.onlyFilesContaining(indexOnly ? QByteArray(LocalDb::kSearchIndexSuffix) : QByteArray());
        for (const Sequence& sequence : sequences()) {
            sequence.prepare();
            vfs.reset();
            ASSERT_FALSE(runOnce(sequence).has_value()) << sequence.name << " fails without a fault";
            std::array<int, 4> counts{};
            for (FaultVfs::Call call : FaultVfs::kCalls)
                counts[int(call)] = vfs.count(call);
            for (FaultVfs::Call call : FaultVfs::kCalls) {
                // A long sequence (a snapshot copies every page) is met at some twenty points past the first.
                const int stride = std::max(kStride, counts[int(call)] / 20);
                for (int nth = 1; nth <= counts[int(call)]; nth += nth < kEveryUpTo ? 1 : stride) {
                    for (int code : {FaultVfs::ioErrorOf(call), int(SQLITE_FULL)})
                        runFaulted(sequence, call, nth, code);
                }
            }
        }
    }
};

} // namespace

TEST_F(StorageFaults, AFailingCallOfTheChatDatabaseIsToldLosesNoStoredRowAndPassesWithTheFaultGone)
{
    signIn();
    setBalances(1000000, 0);
    savedSession(); // committed before every sequence, never touched by one
    runTable();
}

TEST_F(StorageFaults, AFailingCallOfTheSearchIndexNeverFailsAChangeOfTheChat)
{
    signIn();
    setBalances(1000000, 0);
    savedSession();
    indexOnly = true;
    runTable();
}
