// What a search over a large history costs as the history grows, next to scanning the rows with LIKE,
// what building the search index from scratch costs next to inserting the same rows, and the memory
// a search of many hits in a session with a very long title takes, next to one with a short title.
#include "BenchFigures.h"
#include "storage/DbOpenHelper.h"
#include "storage/LocalDb.h"
#include "storage/MessageDao.h"
#include "storage/SessionDao.h"

#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <random>

using namespace fenx;

namespace {

// Sets the history sizes in main: 100 sessions give 10,000 messages and 1000 sessions give
// 100,000.
constexpr int kMessagesPerSession = 100;
constexpr qint64 kStartMs = 1'700'000'000'000;
constexpr int kRounds = 5;
// A term that occurs in three messages whatever the size of the history.
const QString kNeedle = QStringLiteral("Zookeeper选举超时");

const QStringList kChinese = {
    QStringLiteral("请解释一下"),   QStringLiteral("这个函数"),       QStringLiteral("为什么会返回空值"),
    QStringLiteral("数据库索引"),   QStringLiteral("快速排序"),       QStringLiteral("的时间复杂度"),
    QStringLiteral("内存泄漏"),     QStringLiteral("怎么排查"),       QStringLiteral("线程安全"),
    QStringLiteral("异步请求超时"), QStringLiteral("配置文件路径"),   QStringLiteral("下面分步说明"),
    QStringLiteral("首先检查参数"), QStringLiteral("然后看返回值"),   QStringLiteral("最后写一个单元测试"),
    QStringLiteral("可以用缓存"),   QStringLiteral("避免重复计算"),   QStringLiteral("需要注意边界条件"),
    QStringLiteral("推荐的做法是"), QStringLiteral("如果数据量很大"), QStringLiteral("分页查询"),
};
const QStringList kEnglish = {
    QStringLiteral("the function returns null"),
    QStringLiteral("std::vector<int>"),
    QStringLiteral("HashMap"),
    QStringLiteral("async/await"),
    QStringLiteral("SELECT * FROM users"),
    QStringLiteral("O(n log n)"),
    QStringLiteral("race condition"),
    QStringLiteral("useEffect"),
    QStringLiteral("git rebase -i"),
    QStringLiteral("Docker compose"),
    QStringLiteral("REST API"),
    QStringLiteral("unit test"),
    QStringLiteral("null pointer"),
    QStringLiteral("timeout=30"),
};

// A question of a line, or an answer of a few paragraphs, mixing Chinese and English as chats do.
QString content(std::mt19937& random, int index, bool withNeedle)
{
    // Both bounds of the distribution are inclusive, hence size - 1; the list must not be empty.
    const auto pick = [&random](const QStringList& list) {
        return list[std::uniform_int_distribution<int>(0, int(list.size()) - 1)(random)];
    };
    const bool answer = index % 2 == 1;
    const int phrases = answer ? std::uniform_int_distribution<int>(20, 60)(random)
                               : std::uniform_int_distribution<int>(3, 8)(random);
    QString text;
    for (int i = 0; i < phrases; ++i) {
        // The draw is 0, 1 or 2 and only 0 picks English, so about two phrases in three are
        // Chinese.
        text += std::uniform_int_distribution<int>(0, 2)(random) ? pick(kChinese) : pick(kEnglish);
        // Each seventh phrase (i = 6, 13, 20 and so on) ends the sentence and the line; the others
        // end with a comma.
        text += i % 7 == 6 ? QStringLiteral("。\n") : QStringLiteral("，");
    }
    if (answer)
        text += QStringLiteral("\n```cpp\nint total = 0;\nfor (int v : values) total += v;\n```\n");
    // Adding the needle draws no random numbers, so the texts of later rows don't depend on which
    // rows carry it.
    if (withNeedle)
        text += QStringLiteral("另外，") + kNeedle + QStringLiteral("的问题也要看。");
    return text;
}

QList<MessagePo> historyRows(int sessions)
{
    // The fixed seed gives the same rows on each run with the same standard library. It also makes
    // the small history match the first 10,000 rows of the large one, apart from where the needle
    // stands.
    std::mt19937 random(42);
    const int total = sessions * kMessagesPerSession;
    QList<MessagePo> rows;
    for (int i = 0; i < total; ++i) {
        MessagePo row;
        // Rows 0 to 99 belong to session 1, row 100 opens session 2.
        row.sessionId = i / kMessagesPerSession + 1;
        // The needle goes a quarter, half and three quarters of the way in: rows 2500, 5000 and
        // 7500 of 10,000. The number of hits thus stays at three while the history grows.
        row.content = content(random, i, i == total / 4 || i == total / 2 || i == total * 3 / 4);
        // The product is computed in int, which holds for i up to 2,147,483; the largest here is
        // 99,999.
        row.createAt = kStartMs + i * 1000;
        row.type = i % 2;
        row.generateId = QStringLiteral("g-%1").arg(i);
        rows.append(row);
    }
    return rows;
}

// Used both to prepare the histories and as the timed baseline for the index build. The session
// count must match the rows, whose session ids run from 1 to that count. One transaction keeps
// commit costs from dominating.
void insertHistory(Database& db, int sessions, const QList<MessagePo>& rows)
{
    SessionDao sessionDao(db);
    MessageDao messageDao(db);
    Database::Transaction transaction(db);
    for (int s = 1; s <= sessions; ++s)
        sessionDao.insert(SessionPo{s, QStringLiteral("会话 %1").arg(s), QString(), kStartMs + s});
    for (const MessagePo& row : rows)
        messageDao.insert(row);
    transaction.commit();
}

// Ends the process at the first failure, before main prints its figures.
void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "bench failure: %s\n", what);
        std::exit(1);
    }
}

// Lets the index take its steps until every row is in it.
void waitComplete(LocalDb& db)
{
    // The index advances from the event loop, so this thread has to keep processing events; merely
    // waiting for the flag would never end.
    while (!db.searchIndex().isComplete())
        QCoreApplication::processEvents();
    // One more pass handles events still queued after the last step, so they don't fall into the
    // next measurement.
    QCoreApplication::processEvents();
}

// SQLite ties the -wal and -shm files to a database by name, so they must go along with it. The
// index has to be closed first. Removing a file that doesn't exist just fails, and that is
// ignored.
void removeIndex(const QString& dbPath)
{
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(dbPath + QLatin1String(LocalDb::kSearchIndexSuffix) + QLatin1String(suffix));
}

// A chat database of that many sessions without its index, and its rows.
QString history(const QTemporaryDir& dir, int sessions, const QList<MessagePo>& rows)
{
    const QString path = dir.filePath(QStringLiteral("history%1.db").arg(sessions));
    // The temporary handle lives until the end of this statement, so the database is closed before
    // its path is returned.
    insertHistory(*DbOpenHelper::openDb(path, LocalDb::options()), sessions, rows);
    return path;
}

// The resident memory of this process now, and at its peak since the peak was last reset, in MiB
// (Linux reports both; the peak is reset through clear_refs).
double statusMiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    check(status.open(QIODevice::ReadOnly), "process status");
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toDouble() / 1024;
    check(false, field);
    return 0;
}

void resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    check(clear.open(QIODevice::WriteOnly) && clear.write("5") == 1, "resetting the peak memory");
}

// The memory a search of kMaxResults hits takes at its peak, beyond what was resident before it, in a
// session whose title has titleLength characters and matches too.
double searchMemoryMiB(const QTemporaryDir& dir, qsizetype titleLength)
{
    const QString path = dir.filePath(QStringLiteral("title%1.db").arg(titleLength));
    const QString title = QStringLiteral("notes ") + QString(titleLength, QLatin1Char('x'));
    {
        std::unique_ptr<Database> db = DbOpenHelper::openDb(path, LocalDb::options());
        Database::Transaction transaction(*db);
        SessionDao(*db).insert(SessionPo{1, title, QString(), kStartMs});
        MessageDao messages(*db);
        for (int i = 1; i < SearchIndex::kMaxResults; ++i) {
            MessagePo row;
            row.sessionId = 1;
            row.content = QStringLiteral("notes %1").arg(i);
            row.createAt = kStartMs + i;
            row.generateId = QStringLiteral("t-%1").arg(i);
            messages.insert(row);
        }
        transaction.commit();
    }
    LocalDb db;
    db.openDb(path);
    waitComplete(db);
    // The statements prepared, by a search that finds nothing.
    check(db.searchIndex().search(QStringLiteral("absent"), SearchIndex::kMaxResults).isEmpty(), "no hit");
    const double before = statusMiB("VmRSS:");
    resetPeakMemory();
    const QList<SearchHit> hits = db.searchIndex().search(QStringLiteral("notes"), SearchIndex::kMaxResults);
    const double peak = statusMiB("VmHWM:");
    check(hits.size() == SearchIndex::kMaxResults, "every hit");
    db.closeDb();
    return peak - before;
}

double searchSeconds(LocalDb& db)
{
    // One search is too short to time well, so 200 are timed together and the best of five such
    // runs is divided by 200.
    constexpr int kSearches = 200;
    return bench::bestCpuSeconds(
               [&db] {
                   // Checking the hits on each search makes sure the measured calls really find
                   // the needle.
                   for (int i = 0; i < kSearches; ++i)
                       check(db.searchIndex().search(kNeedle, 50).size() == 3, "three hits");
               },
               kRounds) /
           kSearches;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
    QTemporaryDir dir;
    check(dir.isValid(), "temporary folder");

    const QList<MessagePo> smallRows = historyRows(100);
    const QList<MessagePo> largeRows = historyRows(1000);
    const QString small = history(dir, 100, smallRows);
    const QString large = history(dir, 1000, largeRows);

    LocalDb smallDb;
    smallDb.openDb(small);
    waitComplete(smallDb);
    const double smallSearch = searchSeconds(smallDb);
    smallDb.closeDb();

    // Building the index from scratch: the open finds no index and the steps add every row, against
    // inserting the same rows into a chat database without an index.
    double build = 1e9;
    double insert = 1e9;
    for (int round = 0; round < 3; ++round) {
        removeIndex(large);
        const double start = bench::processCpuSeconds();
        LocalDb largeDb;
        largeDb.openDb(large);
        waitComplete(largeDb);
        build = std::min(build, bench::processCpuSeconds() - start);
        largeDb.closeDb();

        const QString copy = dir.filePath(QStringLiteral("insert%1.db").arg(round));
        std::unique_ptr<Database> plain = DbOpenHelper::openDb(copy, LocalDb::options());
        const double insertStart = bench::processCpuSeconds();
        insertHistory(*plain, 1000, largeRows);
        insert = std::min(insert, bench::processCpuSeconds() - insertStart);
    }

    // Opening with the index kept checks its fingerprint against the messages: one pass over them.
    LocalDb largeDb;
    const double openStart = bench::processCpuSeconds();
    largeDb.openDb(large);
    const double open = bench::processCpuSeconds() - openStart;
    check(largeDb.searchIndex().isComplete(), "the index is kept");
    const double largeSearch = searchSeconds(largeDb);
    const std::string pattern = "%" + kNeedle.toStdString() + "%";
    const double scan = bench::bestCpuSeconds(
        [&largeDb, &pattern] {
            Query q = largeDb.database().query("SELECT id FROM chat_message WHERE content LIKE ?");
            q.bind(std::string_view(pattern));
            int found = 0;
            while (q.next())
                ++found;
            check(found == 3, "three rows scanned");
        },
        kRounds);

    const double shortTitle = searchMemoryMiB(dir, 10);
    const double longTitle = searchMemoryMiB(dir, 4 << 20);

    bench::printFigure("search.growth_10x", largeSearch / smallSearch, "<=", 2);
    bench::printFigure("search.vs_like_scan", largeSearch / scan, "<=", 0.1);
    bench::printFigure("search.index_build_vs_insert", build / insert, "<=", 3);
    std::printf("search %.3f ms at 10,000 messages, %.3f ms at 100,000; LIKE scan %.1f ms; build %.2f s, "
                "insert %.2f s; open with the index kept %.1f ms\n",
                smallSearch * 1e3, largeSearch * 1e3, scan * 1e3, build, insert, open * 1e3);
    bench::printFigure("search.long_title_mb", longTitle, "<", 50);
    std::printf("a search of %d hits takes %.1f MiB with a title of 4 Mi characters, %.1f MiB with a short "
                "one (ratio %.1f)\n",
                SearchIndex::kMaxResults, longTitle, shortTitle, longTitle / std::max(shortTitle, 0.1));
    return 0;
}
