#include "storage/SearchIndex.h"
#include "DbFixture.h"
#include "storage/BackupFile.h"
#include "storage/DbOpenHelper.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace fenx;
using namespace fenx::test;

namespace {

// What a hit names, in result order: the session and the message (none for a title hit).
struct Found {
    qint64 sessionId;
    std::optional<qint64> messageId;
    bool operator==(const Found&) const = default;
};

// Lets gtest print a mismatch as ids; without it the struct would appear as raw bytes.
std::ostream& operator<<(std::ostream& out, const Found& found)
{
    out << "{session " << found.sessionId << ", ";
    if (found.messageId)
        out << "message " << *found.messageId;
    else
        out << "title";
    return out << "}";
}

// The time grows with the id, so message 6 (1006) is newer than message 3 (1003) and the order of
// hits is predictable. The generate id follows from the id too, so a second call with the same id
// names the same stored row for an update or delete.
MessagePo message(qint64 id, qint64 sessionId, const QString& content)
{
    MessagePo row;
    row.id = id;
    row.sessionId = sessionId;
    row.content = content;
    row.createAt = 1000 + id;
    row.generateId = QStringLiteral("g-%1").arg(id);
    return row;
}

// Sorting by name makes two files comparable whatever order their tables were created in. Reading
// main.sqlite_master leaves out temporary objects and attached databases.
QList<QStringList> schemaOf(Database& db)
{
    QList<QStringList> rows;
    Query q = db.query("SELECT type, name, tbl_name, sql FROM main.sqlite_master ORDER BY name");
    while (q.next())
        rows.append({q.text(0), q.text(1), q.text(2), q.text(3)});
    return rows;
}

class SearchIndexTest : public DbFixture {
protected:
    // Asked for anew at each use, so no reference is held across a close and reopen of the
    // database.
    SearchIndex& index() { return services.database.searchIndex(); }
    QString indexPath() const { return dbPath() + QLatin1String(LocalDb::kSearchIndexSuffix); }

    QList<Found> find(const QString& text, int limit = 50)
    {
        QList<Found> found;
        for (const SearchHit& hit : index().search(text, limit))
            found.append(Found{hit.sessionId, hit.messageId});
        return found;
    }

    // Lets the index take its steps on the event loop until every row is in it.
    void waitComplete()
    {
        // The bound turns an index that never finishes into a failure instead of a hang. A failing
        // ASSERT_TRUE leaves only this function, so the calling test still continues.
        for (int i = 0; i < 100000 && !index().isComplete(); ++i)
            QCoreApplication::processEvents();
        ASSERT_TRUE(index().isComplete());
        QCoreApplication::processEvents(); // the changes of indexed rows
    }

    void reopen()
    {
        services.database.closeDb();
        services.database.openDb(dbPath());
    }

    // Message 6 is a near miss for several queries: it has "50xpercent", "100 done" and a "排 序"
    // whose space must keep it from matching "排序".
    void fill()
    {
        sessions().insert(SessionPo{1, QStringLiteral("算法笔记"), QString(), 100});
        sessions().insert(SessionPo{2, QStringLiteral("Weekly report"), QString(), 200});
        sessions().insert(SessionPo{3, QStringLiteral("杂项"), QString(), 300});
        messages().insert(message(1, 1, QStringLiteral("快速排序的平均复杂度是 O(n log n)")));
        messages().insert(message(2, 1, QStringLiteral("Use a Binary Search Tree here")));
        messages().insert(message(3, 2, QStringLiteral("100% done, 50_percent left")));
        messages().insert(message(4, 2, QStringLiteral("他说 \"你好\" 然后走了")));
        messages().insert(message(5, 2, QStringLiteral("a AND b OR NEAR(c) * (d) -x ^y")));
        messages().insert(message(6, 3, QStringLiteral("50xpercent and 100 done, it's 排 序")));
    }
};

// The expected hits are in result order, which the comparison checks as well.
struct QueryCase {
    const char* query;
    QList<Found> expected;
};

// The same table holds whether the rows are found through the index or, while it is being built, by
// scanning them.
class SearchTable : public SearchIndexTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SearchTable, FindsSubstringsLiterallyIgnoringAsciiCase)
{
    fill();
    if (GetParam())
        waitComplete();
    else
        ASSERT_FALSE(index().isComplete());
    const QList<QueryCase> cases = {
        {"排序", {{1, 1}}},     // two characters: scanned
        {"快速排序", {{1, 1}}}, // Chinese substring
        {"排序的平均", {{1, 1}}},
        {"速排序", {{1, 1}}},     // three characters: scanned
        {"速排序的", {{1, 1}}},   // four characters, from an odd character of the text
        {"排序的平", {{1, 1}}},   // and from an even one
        {"速排序的平", {{1, 1}}}, // five, from an odd one
        {"se a Bin", {{1, 2}}},
        {"search", {{1, 2}}},        // English word
        {"BINARY search", {{1, 2}}}, // ASCII case ignored
        {"100%", {{2, 3}}},          // not a wildcard: "100 done" is not found
        {"50_p", {{2, 3}}},          // not a wildcard: "50xp" is not found
        {"\"你好\"", {{2, 4}}},      // quotes are text
        {"AND b OR", {{2, 5}}},      // operators are text
        {"NEAR(c) * (d)", {{2, 5}}},
        {"-x ^y", {{2, 5}}},
        {"it's", {{3, 6}}},
        {"算法", {{1, std::nullopt}}}, // title only
        {"report", {{2, std::nullopt}}},
        {
            "e",
            {{2, std::nullopt}},
        },                              // limit below: only the first
        {"  done  ", {{3, 6}, {2, 3}}}, // newest message first; outer spaces ignored
        {"不存在的内容", {}},
        {"", {}},
        {" \t\n", {}},
    };
    for (const QueryCase& c : cases) {
        const QString query = QString::fromUtf8(c.query);
        const int limit = query == QLatin1String("e") ? 1 : 50;
        EXPECT_EQ(find(query, limit), c.expected) << c.query;
    }
}

INSTANTIATE_TEST_SUITE_P(IndexedOrScanned, SearchTable, ::testing::Bool());

TEST_F(SearchIndexTest, HitsCarryTheTitleAndASnippetMarkingTheMatch)
{
    fill();
    // The match sits behind 60 filler characters and ahead of 200, so the snippet has to be cut at
    // both ends. The word occurs in two spellings, and the query uses a third.
    QString longText = QString(60, QLatin1Char('x')) + QStringLiteral("\n快速Sort 在这里, sort again") +
                       QString(200, QLatin1Char('y'));
    messages().insert(message(7, 3, longText));
    waitComplete();
    const QList<SearchHit> hits = index().search(QStringLiteral("SORT"), 10);
    // One message gives one hit, however often the word occurs in it.
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits[0].sessionTitle, QStringLiteral("杂项"));
    EXPECT_EQ(hits[0].messageId, 7);
    const SearchSnippet& snippet = hits[0].snippet;
    EXPECT_TRUE(snippet.text.startsWith(QChar(0x2026)));
    EXPECT_TRUE(snippet.text.endsWith(QChar(0x2026)));
    // The 2 allows for the ellipsis character at either end, which is not counted in the snippet
    // length.
    EXPECT_LE(snippet.text.size(), kSnippetLength + 2);
    EXPECT_FALSE(snippet.text.contains(QLatin1Char('\n')));
    ASSERT_EQ(snippet.matches.size(), 2);
    for (const TextSpan& span : snippet.matches)
        EXPECT_EQ(snippet.text.mid(span.start, span.length).toLower(), QStringLiteral("sort"));
    // Spans count from the start of the snippet text, its leading ellipsis included. If they were
    // off by that one character, the two characters before the match would not be these.
    EXPECT_EQ(snippet.text.mid(snippet.matches[0].start - 2, 2), QStringLiteral("快速"));
}

TEST_F(SearchIndexTest, TheHitsOfASessionShareItsTitleScannedOrIndexed)
{
    const QString title = QStringLiteral("notes ") + QString(4 << 20, QLatin1Char('x'));
    sessions().insert(SessionPo{1, title, QString(), 100});
    for (qint64 id = 1; id < SearchIndex::kMaxResults; ++id)
        messages().insert(message(id, 1, QStringLiteral("notes %1").arg(id)));
    for (const bool indexed : {false, true}) {
        SCOPED_TRACE(indexed ? "indexed" : "scanned");
        if (indexed)
            waitComplete();
        const QList<SearchHit> hits = index().search(QStringLiteral("notes"), SearchIndex::kMaxResults);
        ASSERT_EQ(hits.size(), SearchIndex::kMaxResults);
        EXPECT_FALSE(hits[0].messageId) << "the title's own hit comes first";
        EXPECT_EQ(hits[0].sessionTitle, title);
        for (const SearchHit& hit : hits)
            ASSERT_TRUE(hit.sessionTitle.isSharedWith(hits[0].sessionTitle)) << hit.messageId.value_or(0);
    }
}

TEST(SearchSnippet, CutsAroundTheFirstMatch)
{
    // A text that fits is returned whole and without ellipses. The second match starts at 13,
    // after "Hello world, ".
    const SearchSnippet start = makeSnippet(QStringLiteral("Hello world, hello"), QStringLiteral("hello"));
    EXPECT_EQ(start.text, QStringLiteral("Hello world, hello"));
    EXPECT_EQ(start.matches, (QList<TextSpan>{{0, 5}, {13, 5}}));

    // An emoji is not cut in half at either end.
    const QString emoji = QStringLiteral("😀");
    // Each emoji takes two UTF-16 units, so the match starts at unit 40 with 200 units behind it,
    // and a cut at an arbitrary unit could fall inside a pair.
    const QString text = emoji.repeated(20) + QStringLiteral("目标") + emoji.repeated(100);
    const SearchSnippet middle = makeSnippet(text, QStringLiteral("目标"));
    // Position 0 is the ellipsis, so position 1 is the first character kept; a low surrogate there
    // would be the second half of a split emoji. The last kept character is likewise second from
    // the end.
    EXPECT_FALSE(middle.text.at(1).isLowSurrogate());
    EXPECT_FALSE(middle.text.at(middle.text.size() - 2).isHighSurrogate());
    ASSERT_EQ(middle.matches.size(), 1);
    EXPECT_EQ(middle.text.mid(middle.matches[0].start, 2), QStringLiteral("目标"));

    // Without a match the snippet is the beginning of the text, with an ellipsis only at the end.
    const SearchSnippet none = makeSnippet(QString(300, QLatin1Char('a')), QStringLiteral("b"));
    EXPECT_EQ(none.text, QString(kSnippetLength, QLatin1Char('a')) + QChar(0x2026));
    EXPECT_TRUE(none.matches.isEmpty());
}

// Every way the chat rows change reaches the index, whether the row was indexed already or not.
class SearchFollows : public SearchIndexTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SearchFollows, StoresUpdatesDeletesMovesAndImports)
{
    fill();
    if (GetParam())
        waitComplete();

    Message rewritten = message(2, 1, QStringLiteral("换成了归并排序")).toMessage();
    messages().updateContent(rewritten);
    EXPECT_EQ(find(QStringLiteral("Binary")), QList<Found>());
    EXPECT_EQ(find(QStringLiteral("归并排序")), QList<Found>({{1, 2}}));

    messages().insert(message(1, 1, QStringLiteral("replaced by the same id")));
    EXPECT_EQ(find(QStringLiteral("快速排序")), QList<Found>());
    EXPECT_EQ(find(QStringLiteral("same id")), QList<Found>({{1, 1}}));

    messages().deleteMessage(message(3, 2, QString()).toMessage());
    EXPECT_EQ(find(QStringLiteral("100%")), QList<Found>());

    // A session moved to a new id, as an import moves the current conversation.
    sessions().updateSession(2, std::nullopt, std::nullopt, 9, 900);
    messages().updateSessionId(2, 9);
    EXPECT_EQ(find(QStringLiteral("你好")), QList<Found>({{9, 4}}));
    sessions().updateSession(9, QStringLiteral("改过的标题"));
    EXPECT_EQ(find(QStringLiteral("改过的")), QList<Found>({{9, std::nullopt}}));

    // Deleting a session, then all but the newest.
    sessions().deleteById(1);
    messages().deleteBySessionId(1);
    EXPECT_EQ(find(QStringLiteral("same id")), QList<Found>());

    const QByteArray backup =
        R"({"sessions":[{"id":4,"title":"导入的会话","description":"","create_at":5}],)"
        R"("messages":[{"id":1,"content":"导入的回答提到堆排序","create_at":6,"cost":0,)"
        R"("session_id":4,"type":1,"multiple":1,"sub_type":0,"real_context":"",)"
        R"("extra_json":"","generate_id":"imp"}]})";
    importBackupJson(db(), *context.clock, backup);
    const QList<SearchHit> imported = index().search(QStringLiteral("堆排序"), 10);
    ASSERT_EQ(imported.size(), 1);
    EXPECT_EQ(imported[0].sessionTitle, QStringLiteral("导入的会话"));

    messages().deleteBySessionId(3);
    sessions().deleteById(3);
    EXPECT_EQ(find(QStringLiteral("50xpercent")), QList<Found>());

    // What the index holds now is what it holds after a rebuild from the rows.
    waitComplete();
    const QStringList queries = {QStringLiteral("排序"), QStringLiteral("归并排序"),
                                 QStringLiteral("你好"), QStringLiteral("导入的"),
                                 QStringLiteral("done"), QStringLiteral("NEAR(c)")};
    QList<QList<Found>> before;
    for (const QString& query : queries)
        before.append(find(query));
    services.database.closeDb();
    ASSERT_TRUE(QFile::remove(indexPath()));
    services.database.openDb(dbPath());
    waitComplete();
    for (qsizetype i = 0; i < queries.size(); ++i)
        EXPECT_EQ(find(queries[i]), before[i]) << queries[i].toStdString();
}

INSTANTIATE_TEST_SUITE_P(IndexedOrNot, SearchFollows, ::testing::Bool());

TEST_F(SearchIndexTest, ReopeningKeepsTheIndexAndItsChanges)
{
    fill();
    waitComplete();
    // The database is closed right after this change, without processing events. The change must
    // still be found later, and the index must be complete at once rather than start over.
    messages().updateContent(message(5, 2, QStringLiteral("关门前改的")).toMessage());
    reopen();
    EXPECT_TRUE(index().isComplete());
    EXPECT_EQ(find(QStringLiteral("关门前改的")), QList<Found>({{2, 5}}));
    EXPECT_EQ(find(QStringLiteral("NEAR(c)")), QList<Found>());
}

// The index keeps no text: a row's trigrams are removed with the text it had when indexed, which the
// fingerprint checked at the next open confirms (a wrong text would make it rebuild).
TEST_F(SearchIndexTest, ChangesBetweenStepsRemoveTheTextThatWasIndexed)
{
    fill();
    waitComplete();
    messages().updateContent(message(5, 2, QStringLiteral("第一次改")).toMessage());
    messages().updateContent(message(5, 2, QStringLiteral("第二次改过")).toMessage());
    messages().updateSessionId(2, 3);
    {
        Database::Transaction undone(db());
        messages().deleteMessage(message(1, 1, QString()).toMessage());
    }
    messages().deleteMessage(message(4, 2, QString()).toMessage());
    messages().insert(message(4, 3, QStringLiteral("同一个号的新消息")));
    reopen();
    EXPECT_TRUE(index().isComplete());
    const QList<QueryCase> cases = {
        {"第二次改过", {{3, 5}}}, {"第一次改", {}}, {"快速排序", {{1, 1}}},
        {"同一个号的", {{3, 4}}}, {"你好", {}},     {"100% done", {{3, 3}}},
    };
    for (const QueryCase& c : cases)
        EXPECT_EQ(find(QString::fromUtf8(c.query)), c.expected) << c.query;

    // Every row of a whole-table delete is seen too.
    db().exec("DELETE FROM chat_message");
    messages().insert(message(2, 3, QStringLiteral("清空之后写的")));
    reopen();
    EXPECT_TRUE(index().isComplete());
    EXPECT_EQ(find(QStringLiteral("快速排序")), QList<Found>());
    EXPECT_EQ(find(QStringLiteral("清空之后")), QList<Found>({{3, 2}}));
}

// An index file that cannot serve is replaced at open; the chat database opens as always.
TEST_F(SearchIndexTest, ADamagedForeignOrDeletedIndexIsRebuilt)
{
    const QList<std::pair<const char*, std::function<void(const QString&)>>> damages = {
        {"deleted", [](const QString& path) { ASSERT_TRUE(QFile::remove(path)); }},
        {"garbage",
         [](const QString& path) {
             // A write-ahead log left behind could bring pages of the old index back over the
             // damaged file.
             QFile::remove(path + QLatin1String("-wal"));
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
             // A file filled with one repeated byte lacks the SQLite header, so it cannot be read
             // as a database at all.
             file.write(QByteArray(8192, '\x5a'));
         }},
        {"another schema",
         [](const QString& path) {
             QFile::remove(path);
             QFile::remove(path + QLatin1String("-wal"));
             // This is a valid SQLite file with a search_state table of its own, so opening it
             // succeeds and only a look at its contents shows that it cannot serve. The connection
             // is a temporary and closes at the end of the statement.
             Database::open(path)->exec("CREATE TABLE search_state (name TEXT); CREATE TABLE other (x)");
         }},
        {"truncated",
         [](const QString& path) {
             QFile::remove(path + QLatin1String("-wal"));
             QFile file(path);
             // The start of the file keeps its SQLite header while the pages after the first 4096
             // bytes are lost.
             ASSERT_TRUE(file.resize(4096));
         }},
    };
    fill();
    waitComplete();
    // Each round begins with a complete index, from the wait above or the one in the round before,
    // and does its damage while the database is closed.
    for (const auto& [name, damage] : damages) {
        services.database.closeDb();
        damage(indexPath());
        services.database.openDb(dbPath());
        EXPECT_FALSE(index().isComplete()) << name;
        // The index is still being rebuilt here, so this answer comes from the rows. The search
        // after the wait is the one that tests the new index.
        EXPECT_EQ(find(QStringLiteral("快速排序")), QList<Found>({{1, 1}})) << name;
        waitComplete();
        EXPECT_EQ(find(QStringLiteral("Binary Search")), QList<Found>({{1, 2}})) << name;
        // A rebuilt index must also follow later changes, not just hold the rows it was built
        // from. The row is deleted again so that the next round starts from the same data.
        messages().insert(message(20, 3, QStringLiteral("之后存的")));
        EXPECT_EQ(find(QStringLiteral("之后存的")), QList<Found>({{3, 20}})) << name;
        messages().deleteMessage(message(20, 3, QString()).toMessage());
    }
}

// Another client of the chat file changed rows while the index was closed.
TEST_F(SearchIndexTest, AStaleIndexIsRebuilt)
{
    fill();
    waitComplete();
    services.database.closeDb();
    {
        std::unique_ptr<Database> other = DbOpenHelper::openDb(dbPath(), LocalDb::options());
        other->exec("UPDATE chat_message SET content = '另一个客户端写的' WHERE id = 6");
    }
    services.database.openDb(dbPath());
    EXPECT_FALSE(index().isComplete());
    waitComplete();
    EXPECT_EQ(find(QStringLiteral("另一个客户端")), QList<Found>({{3, 6}}));
    EXPECT_EQ(find(QStringLiteral("50xpercent")), QList<Found>());

    services.database.closeDb();
    {
        std::unique_ptr<Database> other = DbOpenHelper::openDb(dbPath(), LocalDb::options());
        other->exec("DELETE FROM chat_message WHERE id = 1;"
                    "INSERT INTO chat_message (id, content, type, session_id, create_at) VALUES (1, "
                    "'同号新内容', 0, 1, 1)");
    }
    services.database.openDb(dbPath());
    EXPECT_FALSE(index().isComplete());
    waitComplete();
    EXPECT_EQ(find(QStringLiteral("同号新内容")), QList<Found>({{1, 1}}));
    EXPECT_EQ(find(QStringLiteral("快速排序")), QList<Found>());
}

TEST_F(SearchIndexTest, TheChatDatabaseKeepsItsSchema)
{
    QTemporaryDir plainDir;
    // The reference schema comes from a database opened without a search index. The temporary
    // connection lives until the end of the full statement, long enough for schemaOf() to read it.
    const QList<QStringList> plain =
        schemaOf(*DbOpenHelper::openDb(plainDir.filePath(QStringLiteral("fenx.db")), LocalDb::options()));
    fill();
    waitComplete();
    index().search(QStringLiteral("排序"), 10);
    // A table or trigger added to the chat file for the index would show up here as an extra row.
    EXPECT_EQ(schemaOf(db()), plain);
    reopen();
    EXPECT_EQ(schemaOf(db()), plain);
    services.database.closeDb();
    // Reads the closed file through a plain connection, to see what was really left in it.
    EXPECT_EQ(schemaOf(*Database::open(dbPath())), plain);
}

TEST_F(SearchIndexTest, WithoutAUsableIndexFileSearchesScan)
{
    services.database.closeDb();
    QFile::remove(indexPath());
    // A directory in the place of the index file cannot be opened as a database. The chat database
    // must open and take rows all the same, with searches answered from the rows.
    ASSERT_TRUE(QDir().mkdir(indexPath()));
    services.database.openDb(dbPath());
    fill();
    EXPECT_FALSE(index().isComplete());
    EXPECT_EQ(find(QStringLiteral("快速排序")), QList<Found>({{1, 1}}));
    EXPECT_EQ(find(QStringLiteral("\"你好\"")), QList<Found>({{2, 4}}));
}

} // namespace

// Search texts that hold control characters or what FTS5 reads as syntax are text like any other: each
// finds the rows holding it, and a query never costs the index (a marker row in its file stays).
TEST_F(SearchIndexTest, HostileQueriesFindTheirRowsAndKeepTheIndex)
{
    fill();
    messages().insert(message(7, 3, QStringLiteral("nul:") + QChar(0) + QStringLiteral(":end")));
    messages().insert(message(8, 3,
                              QStringLiteral("soh\x01"
                                             "bell\x07 tab\there")));
    messages().insert(message(9, 3, QStringLiteral("a lone \" quote, star* and ^caret")));
    waitComplete();
    db().exec("INSERT INTO search_index.search_state (key, value) VALUES ('marker', 7)");

    const QString nul(QChar(0));
    const QList<std::pair<QString, QList<Found>>> cases = {
        {QStringLiteral("nul:") + nul + QStringLiteral(":e"), {{3, 7}}},
        {nul + nul + nul, {}},
        {QStringLiteral(":") + nul, {{3, 7}}},
        {QStringLiteral("soh\x01"
                        "bel"),
         {{3, 8}}},
        {QStringLiteral("\x01"
                        "bell\x07"),
         {{3, 8}}},
        {QStringLiteral("\x07 tab\th"), {{3, 8}}},
        {QStringLiteral("\x01\x02\x03\x04"), {}},
        {QStringLiteral("missing") + nul + QStringLiteral("text"), {}},
        {QStringLiteral("\""), {{3, 9}, {2, 4}}},
        {QStringLiteral("lone \" q"), {{3, 9}}},
        {QStringLiteral("\"\"\""), {}},
        {QStringLiteral("star*"), {{3, 9}}},
        {QStringLiteral("*"), {{3, 9}, {2, 5}}},
        {QStringLiteral("NEAR("), {{2, 5}}},
        {QStringLiteral("NEAR(c"), {{2, 5}}},
        {QStringLiteral("a AND"), {{2, 5}}},
        {QStringLiteral("AND"), {{3, 9}, {3, 6}, {2, 5}}},
        {QStringLiteral("-x"), {{2, 5}}},
        {QStringLiteral("^caret"), {{3, 9}}},
        {QStringLiteral("^"), {{3, 9}, {2, 5}}},
    };
    for (const auto& [query, expected] : cases) {
        EXPECT_EQ(find(query), expected) << query.toStdString();
        EXPECT_TRUE(index().isComplete()) << query.toStdString();
    }
    Query marker = db().query("SELECT value FROM search_index.search_state WHERE key = 'marker'");
    ASSERT_TRUE(marker.next()) << "the index was rebuilt";
    EXPECT_EQ(marker.integer(0), 7);
}

// What the index tells apart: a statement that fails on its values, and a file SQLite finds damaged.
TEST_F(SearchIndexTest, OnlyADamagedFileReportsDamage)
{
    const QString garbage = dir.filePath(QStringLiteral("garbage.db"));
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(8192, '\x5a'));
    file.close();
    const QList<std::pair<const char*, std::function<void()>>> failures = {
        {"a query FTS5 cannot parse",
         [this] {
             db().exec("CREATE VIRTUAL TABLE main.probe USING fts5(content)");
             db().query("SELECT rowid FROM probe WHERE probe MATCH ?").bind(QStringLiteral("\"open")).next();
         }},
        {"a missing table", [this] { db().query("SELECT * FROM no_such_table").next(); }},
        {"a broken statement", [this] { db().exec("SELEKT 1"); }},
    };
    for (const auto& [name, fail] : failures) {
        try {
            fail();
            ADD_FAILURE() << name << " did not fail";
        } catch (const DbError& error) {
            EXPECT_FALSE(error.damaged()) << name;
        }
    }
    try {
        Database::open(garbage)->query("SELECT count(*) FROM sqlite_master").next();
        ADD_FAILURE() << "a garbage file was read";
    } catch (const DbError& error) {
        EXPECT_TRUE(error.damaged()) << error.what();
    }
}
