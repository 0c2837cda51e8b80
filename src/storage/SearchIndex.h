#pragma once

#include "storage/Database.h"
#include "storage/SearchSnippet.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QTimer>
#include <optional>
#include <string>

namespace fenx {

// One result of a search.
struct SearchHit {
    qint64 sessionId = 0;
    QString sessionTitle; // shared by the hits of one session
    // The matching message; none when the session's title matched.
    std::optional<qint64> messageId;
    // Around the match in the message's text (in the title for a title hit), with the matches to mark.
    SearchSnippet snippet;
};

// Full-text search over the chat database: sessions by title, messages by content, substring matches
// that ignore ASCII case, the query taken literally.
//
// The index lives in a file of its own (an FTS5 trigram index, attached to the chat connection as
// "search_index"), so the chat database file keeps exactly its schema. It follows the chat tables through
// the connection's row-change reports rather than triggers: a damaged or full index file can then never
// fail or roll back a store of the chat itself; the index is brought up to date afterwards, in short
// steps on the event loop, and a search first brings in the rows changed since.
//
// Rows are indexed up to a boundary id; rows at or above it (new rows, or all of them while the index is
// being built) are found by scanning them, so a search is complete at any time. A missing, foreign or
// damaged index file, or one whose fingerprint (a sum of hashes of the indexed rows) no longer matches the
// table because another client changed rows, is replaced by an empty one at open and rebuilt in steps.
// Session titles are few and are always scanned.
class SearchIndex {
public:
    // Queries of fewer characters than this scan every message, newest first, until limit: the index
    // holds a text's trigrams at every second character, which a query of four characters always meets.
    static constexpr int kIndexedQueryLength = 4;
    // Longer queries search their first kMaxQueryLength characters.
    static constexpr int kMaxQueryLength = 200;
    static constexpr int kMaxResults = 500;

    // Attaches (or creates) the index at path. Never throws: without a usable index file every search
    // scans the tables.
    SearchIndex(Database& db, QString path);
    // Stores what has changed since the last step.
    ~SearchIndex();
    SearchIndex(const SearchIndex&) = delete;
    SearchIndex& operator=(const SearchIndex&) = delete;

    // Title hits first, newest session first, then message hits, newest message (greatest id) first; at
    // most limit in all. Leading and trailing white space of text is ignored; an empty text finds nothing.
    // Throws DbError when the chat tables cannot be read.
    QList<SearchHit> search(const QString& text, int limit);

    // Whether every message row is in the index (otherwise the rest is scanned and being added).
    bool isComplete();

    // While another connection writes the chat tables, a step would wait for its lock: steps are held
    // until then, and searches use the index as it stands. The rows it adds are indexed afterwards like
    // any new rows (rows it rewrites are not seen until the next open checks the fingerprint).
    void setHeld(bool held);

private:
    // The titles of the sessions met by one search, each read once: the hits of a session share it (a
    // title can be megabytes long).
    class Titles {
    public:
        explicit Titles(Database& db)
            : m_db(db)
        {}
        const QString& of(qint64 sessionId);

    private:
        Database& m_db;
        QHash<qint64, QString> m_titles;
    };

    static QList<SearchHit> readHits(Query& q, const QString& folded, Titles& titles);
    bool attachExisting();
    void reset();
    void disable(const char* reason);
    void scheduleStep();
    void step();
    // Brings the index up to date for the rows changed since; the removed ones only when withRemoved.
    void syncChanged(bool withRemoved, qint64 budgetMs);
    void syncRow(qint64 id);
    // Indexes the next rows at the boundary; false when there are none.
    bool indexNextChunk();
    void storeState();
    // Message hits among the rows with ids from fromId to toId.
    QList<SearchHit> scanMessages(const QString& folded, qint64 fromId, qint64 toId, int limit,
                                  Titles& titles);
    // Message hits among the indexed rows that match the FTS5 expression (built from folded).
    QList<SearchHit> indexedMessages(const QString& folded, const QString& expression, int limit,
                                     Titles& titles);

    Database& m_db;
    const QString m_path;
    bool m_attached = false;
    qint64 m_indexedBelow = 0; // message rows with a smaller id are in the index
    qint64 m_fingerprint = 0;  // sum of search_row_hash over the indexed rows
    QSet<qint64> m_changed;    // indexed rows inserted or updated since the last step
    QSet<qint64> m_removed;    // indexed rows deleted since
    // The index keeps no copy of the text, and removing a row's trigrams needs the text they came from:
    // the text of then of each changed or removed row that the index holds (nullopt for NULL).
    QHash<qint64, std::optional<std::string>> m_indexedText;
    int m_contentColumn = -1; // of chat_message
    bool m_held = false;
    QTimer m_stepTimer;
};

} // namespace fenx
