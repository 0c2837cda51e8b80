#include "storage/SearchIndex.h"

#include "platform/PrivateFile.h"
#include "storage/SearchFunctions.h"
#include "storage/SearchTokenizer.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <limits>

namespace fenx {

namespace {

// Bump when the layout of the index file changes: an index of another format is rebuilt.
constexpr qint64 kFormat = 3;
constexpr qint64 kFirstId = std::numeric_limits<qint64>::min();
constexpr qint64 kLastId = std::numeric_limits<qint64>::max();
static_assert(SearchIndex::kIndexedQueryLength == kSearchTrigramStride + 2);
// Message rows indexed per statement, and how long one step on the event loop may take. At about
// 10 µs a row (mixed Chinese and English answers) a step stays well below a frame.
constexpr int kChunkRows = 256;
constexpr qint64 kStepBudgetMs = 8;

// detail=none keeps no positions: a third of the size and half the build time of a full index. A query
// then asks for rows holding each of its trigrams, and every candidate is checked against the text
// itself (search_has), which a match needs anyway for case and for the snippet. The trigrams are
// compared as given: both the indexed text and the query are folded the same way (search_fold). Hits
// are never ranked, so no column sizes are kept either (columnsize=0). Nor is the text kept (content=''):
// the candidates are read from the messages, and writing a second copy of every text cost a fifth of the
// build.
constexpr const char* kCreateIndex =
    "CREATE VIRTUAL TABLE search_index.search_message USING fts5(content, content='', detail=none, "
    "columnsize=0, tokenize='search_trigram');"
    "CREATE TABLE search_index.search_state (key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
    // Each step commits a small segment; merging 16 at a time instead of 4 rewrites the index fewer
    // times while it is built.
    "INSERT INTO search_index.search_message (search_message, rank) VALUES ('automerge', 16);";

const std::string kHitColumns = "SELECT m.id, m.session_id, m.content FROM main.chat_message m "
                                "JOIN main.chat_session s ON s.id = m.session_id ";

// An FTS5 query for the rows that may hold the folded query. The index holds the trigrams starting at
// every kSearchTrigramStride-th character of a text, so wherever the query occurs, its trigrams starting
// at one offset modulo the stride are all in the index: one group of trigrams for each offset, joined by
// OR. A group asks for non-overlapping trigrams from its start and its last one, each a quoted string,
// so nothing in the text is read as query syntax. Trigrams holding a control character are left out
// (FTS5 ends a string at a NUL): every candidate is checked against the whole query anyway. Empty when a
// group has no trigram left, and the rows are then scanned.
QString matchExpression(const QString& folded)
{
    constexpr qsizetype kStride = kSearchTrigramStride;
    constexpr qsizetype kStep = (3 + kStride - 1) / kStride * kStride;
    const QList<uint> points = folded.toUcs4();
    QStringList groups;
    for (qsizetype offset = 0; offset < kStride; ++offset) {
        QStringList parts;
        const auto add = [&points, &parts](qsizetype at) {
            QString piece = QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData() + at), 3);
            if (std::any_of(piece.cbegin(), piece.cend(),
                            [](QChar c) { return c.category() == QChar::Other_Control; }))
                return;
            parts.append(QLatin1Char('"') + piece.replace(QLatin1Char('"'), QLatin1String("\"\"")) +
                         QLatin1Char('"'));
        };
        qsizetype at = offset;
        for (; at + 3 <= points.size(); at += kStep)
            add(at);
        const qsizetype last = offset + (points.size() - 3 - offset) / kStride * kStride;
        if (last > at - kStep)
            add(last);
        if (parts.isEmpty())
            return {};
        groups.append(QLatin1Char('(') + parts.join(QLatin1String(" AND ")) + QLatin1Char(')'));
    }
    return groups.join(QLatin1String(" OR "));
}

QString boundedQuery(const QString& text)
{
    const QList<uint> points = text.trimmed().toUcs4();
    const qsizetype length = std::min<qsizetype>(points.size(), SearchIndex::kMaxQueryLength);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), length);
}

qsizetype characterCount(const QString& text)
{
    return text.toUcs4().size();
}

} // namespace

const QString& SearchIndex::Titles::of(qint64 sessionId)
{
    auto found = m_titles.find(sessionId);
    if (found == m_titles.end()) {
        Query q = m_db.query("SELECT title FROM main.chat_session WHERE id = ?");
        found = m_titles.insert(sessionId, q.bind(sessionId).next() ? q.text(0) : QString());
    }
    return *found;
}

QList<SearchHit> SearchIndex::readHits(Query& q, const QString& folded, Titles& titles)
{
    QList<SearchHit> hits;
    while (q.next()) {
        const qint64 sessionId = q.integer(1);
        hits.append(SearchHit{sessionId, titles.of(sessionId), q.integer(0), makeSnippet(q.text(2), folded)});
    }
    return hits;
}

SearchIndex::SearchIndex(Database& db, QString path)
    : m_db(db)
    , m_path(std::move(path))
{
    m_stepTimer.setSingleShot(true);
    m_stepTimer.setInterval(0);
    QObject::connect(&m_stepTimer, &QTimer::timeout, &m_stepTimer, [this] { step(); });
    try {
        registerSearchFunctions(m_db);
        registerSearchTokenizer(m_db);
        Query column = m_db.query("SELECT cid FROM pragma_table_info('chat_message') WHERE name = 'content'");
        if (!column.next())
            throw DbError("the messages have no content column");
        m_contentColumn = int(column.integer(0));
    } catch (const DbError& error) {
        disable(error.what());
        return;
    }
    if (!attachExisting())
        reset();
    if (!m_attached)
        return;
    m_db.onRowChange([this](const Database::RowChange& change) {
        if (change.database != "main" || change.table != "chat_message")
            return;
        // Rows at or above the boundary are indexed with their text of then when the boundary moves.
        if (change.rowid < m_indexedBelow) {
            using Kind = Database::RowChange::Kind;
            const bool asIndexed = !m_changed.contains(change.rowid) && !m_removed.contains(change.rowid);
            if (asIndexed && change.kind != Kind::insert) {
                const std::optional<std::string_view> old = change.oldText(m_contentColumn);
                // Another column changed (a session moved, the cost was set): the indexed text is still
                // right.
                if (change.kind == Kind::update && old == change.newText(m_contentColumn))
                    return;
                m_indexedText.insert(change.rowid, old ? std::optional<std::string>(*old) : std::nullopt);
            }
            if (change.kind == Kind::remove) {
                m_changed.remove(change.rowid);
                m_removed.insert(change.rowid);
            } else {
                m_removed.remove(change.rowid);
                m_changed.insert(change.rowid);
            }
        }
        scheduleStep();
    });
    scheduleStep();
}

SearchIndex::~SearchIndex()
{
    m_db.onRowChange({});
    if (!m_attached)
        return;
    try {
        Database::Transaction transaction(m_db);
        syncChanged(true, -1);
        storeState();
        transaction.commit();
        m_db.exec("DETACH DATABASE search_index");
    } catch (const DbError& error) {
        // The fingerprint no longer matches: the next open rebuilds the index.
        qWarning() << "search index: cannot store the last changes:" << error.what();
    }
}

bool SearchIndex::attachExisting()
{
    if (!QFileInfo::exists(m_path))
        return false;
    try {
        m_db.query("ATTACH DATABASE ? AS search_index").bind(m_path).run();
        m_attached = true;
        std::optional<qint64> format;
        std::optional<qint64> fingerprint;
        std::optional<qint64> indexedBelow;
        {
            Query state = m_db.query("SELECT key, value FROM search_index.search_state");
            while (state.next()) {
                const QString key = state.text(0);
                if (key == QLatin1String("format"))
                    format = state.integer(1);
                else if (key == QLatin1String("fingerprint"))
                    fingerprint = state.integer(1);
                else if (key == QLatin1String("indexed_below"))
                    indexedBelow = state.integer(1);
            }
        }
        if (format != kFormat || !fingerprint || !indexedBelow)
            return false;
        // The table is there and readable (one without its text can only be asked what matches).
        m_db.query(
                "SELECT rowid FROM search_index.search_message WHERE search_message MATCH '\"abc\"' LIMIT 1")
            .run();
        // One pass over the messages: rows another client added, changed or removed while the index was
        // not looking change the sum.
        Query rows =
            m_db.query("SELECT coalesce(sum(search_row_hash(id, content)), 0) FROM main.chat_message "
                       "WHERE id < ?");
        rows.bind(*indexedBelow);
        if (!rows.next() || rows.integer(0) != *fingerprint)
            return false;
        m_indexedBelow = *indexedBelow;
        m_fingerprint = *fingerprint;
        return true;
    } catch (const DbError& error) {
        qInfo() << "search index: unreadable, rebuilding:" << error.what();
        return false;
    }
}

void SearchIndex::reset()
{
    m_stepTimer.stop();
    m_changed.clear();
    m_removed.clear();
    m_indexedText.clear();
    try {
        if (m_attached) {
            m_attached = false;
            m_db.exec("DETACH DATABASE search_index");
        }
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(m_path + QLatin1String(suffix));
        // It holds the chat's text: the user's alone, as the chat database.
        QString problem;
        if (!ensurePrivateFile(m_path, &problem))
            throw DbError(problem.toStdString());
        m_db.query("ATTACH DATABASE ? AS search_index").bind(m_path).run();
        m_attached = true;
        m_db.exec("PRAGMA search_index.journal_mode = WAL; PRAGMA search_index.synchronous = NORMAL;");
        m_db.exec(kCreateIndex);
        m_indexedBelow = kFirstId;
        m_fingerprint = 0;
        Database::Transaction transaction(m_db);
        m_db.query("INSERT INTO search_index.search_state (key, value) VALUES ('format', ?)")
            .bind(kFormat)
            .run();
        storeState();
        transaction.commit();
        scheduleStep();
    } catch (const DbError& error) {
        disable(error.what());
    }
}

void SearchIndex::disable(const char* reason)
{
    qWarning() << "search index: not available, searches scan the messages:" << reason;
    m_db.onRowChange({});
    m_stepTimer.stop();
    m_changed.clear();
    m_removed.clear();
    m_indexedText.clear();
    if (m_attached) {
        m_attached = false;
        try {
            m_db.exec("DETACH DATABASE search_index");
        } catch (const DbError&) {
            // Left attached but unused until the connection closes.
        }
    }
}

void SearchIndex::scheduleStep()
{
    if (m_attached && !m_held && !m_stepTimer.isActive())
        m_stepTimer.start();
}

void SearchIndex::setHeld(bool held)
{
    m_held = held;
    if (held)
        m_stepTimer.stop();
    else
        scheduleStep();
}

void SearchIndex::step()
{
    if (!m_attached)
        return;
    QElapsedTimer clock;
    clock.start();
    bool more = false;
    try {
        Database::Transaction transaction(m_db);
        syncChanged(true, kStepBudgetMs);
        while (!(more = clock.elapsed() >= kStepBudgetMs) && indexNextChunk()) {
        }
        storeState();
        transaction.commit();
    } catch (const DbError& error) {
        // What is in memory may no longer be what the file holds.
        qWarning() << "search index: update failed, rebuilding:" << error.what();
        reset();
        return;
    }
    if (more || !m_changed.isEmpty() || !m_removed.isEmpty())
        scheduleStep();
}

void SearchIndex::syncChanged(bool withRemoved, qint64 budgetMs)
{
    QElapsedTimer clock;
    clock.start();
    for (QSet<qint64>* ids : {&m_changed, &m_removed}) {
        if (ids == &m_removed && !withRemoved)
            break;
        while (!ids->isEmpty() && (budgetMs < 0 || clock.elapsed() < budgetMs)) {
            const auto first = ids->begin();
            const qint64 id = *first;
            ids->erase(first);
            syncRow(id);
        }
    }
}

void SearchIndex::syncRow(qint64 id)
{
    if (const auto indexed = m_indexedText.find(id); indexed != m_indexedText.end()) {
        const std::optional<std::string> text = *indexed;
        m_indexedText.erase(indexed);
        const auto bindText = [&text](Query& q) -> Query& {
            return text ? q.bind(std::string_view(*text)) : q.bindNull();
        };
        Query hash = m_db.query("SELECT search_row_hash(?, ?)");
        bindText(hash.bind(id)).next();
        m_fingerprint -= hash.integer(0);
        Query remove = m_db.query("INSERT INTO search_index.search_message (search_message, rowid, content) "
                                  "VALUES ('delete', ?, search_fold(?))");
        bindText(remove.bind(id)).run();
    }
    Query stored = m_db.query("SELECT search_row_hash(id, content) FROM main.chat_message WHERE id = ?");
    if (!stored.bind(id).next())
        return;
    m_db.query("INSERT INTO search_index.search_message (rowid, content) "
               "SELECT id, search_fold(content) FROM main.chat_message WHERE id = ?")
        .bind(id)
        .run();
    m_fingerprint += stored.integer(0);
}

bool SearchIndex::indexNextChunk()
{
    qint64 last = 0;
    {
        Query q = m_db.query("SELECT id FROM main.chat_message WHERE id >= ? ORDER BY id LIMIT 1 OFFSET ?");
        if (q.bind(m_indexedBelow).bind(kChunkRows - 1).next()) {
            last = q.integer(0);
        } else {
            Query tail = m_db.query("SELECT max(id) FROM main.chat_message WHERE id >= ?");
            if (!tail.bind(m_indexedBelow).next() || tail.isNull(0))
                return false;
            last = tail.integer(0);
        }
    }
    m_db.query("INSERT INTO search_index.search_message (rowid, content) "
               "SELECT id, search_fold(content) FROM main.chat_message WHERE id BETWEEN ? AND ?")
        .bind(m_indexedBelow)
        .bind(last)
        .run();
    Query sum = m_db.query("SELECT coalesce(sum(search_row_hash(id, content)), 0) FROM main.chat_message "
                           "WHERE id BETWEEN ? AND ?");
    sum.bind(m_indexedBelow).bind(last).next();
    m_fingerprint += sum.integer(0);
    m_indexedBelow = last == kLastId ? kLastId : last + 1;
    return true;
}

void SearchIndex::storeState()
{
    const std::string sql = "INSERT OR REPLACE INTO search_index.search_state (key, value) VALUES (?, ?)";
    m_db.query(sql).bind(std::string_view("fingerprint")).bind(m_fingerprint).run();
    m_db.query(sql).bind(std::string_view("indexed_below")).bind(m_indexedBelow).run();
}

bool SearchIndex::isComplete()
{
    if (!m_attached)
        return false;
    Query q = m_db.query("SELECT 1 FROM main.chat_message WHERE id >= ? LIMIT 1");
    return !q.bind(m_indexedBelow).next();
}

QList<SearchHit> SearchIndex::search(const QString& text, int limit)
{
    limit = std::clamp(limit, 0, kMaxResults);
    const QString folded = foldAscii(boundedQuery(text));
    if (folded.isEmpty() || limit == 0)
        return {};
    const bool indexed = characterCount(folded) >= kIndexedQueryLength;
    if (indexed && m_attached && !m_held && !m_changed.isEmpty()) {
        // Rewritten rows must be found by their new text; removed ones are no longer joined anyway.
        try {
            Database::Transaction transaction(m_db);
            syncChanged(false, -1);
            storeState();
            transaction.commit();
        } catch (const DbError& error) {
            qWarning() << "search index: update failed, rebuilding:" << error.what();
            reset();
        }
    }

    QList<SearchHit> hits;
    Titles titles(m_db);
    {
        Query matching = m_db.query("SELECT id FROM main.chat_session WHERE search_has(title, ?) "
                                    "ORDER BY create_at DESC, id DESC LIMIT ?");
        matching.bind(folded).bind(limit);
        QList<qint64> ids;
        while (matching.next())
            ids.append(matching.integer(0));
        for (const qint64 id : ids) {
            const QString& title = titles.of(id);
            hits.append(SearchHit{id, title, std::nullopt, makeSnippet(title, folded)});
        }
    }
    const bool useIndex = indexed && m_attached;
    const qint64 indexedBelow = useIndex ? m_indexedBelow : kFirstId;
    hits += scanMessages(folded, indexedBelow, kLastId, limit - int(hits.size()), titles);
    if (!useIndex || hits.size() >= limit)
        return hits;
    const QString expression = matchExpression(folded);
    if (expression.isEmpty())
        return hits + scanMessages(folded, kFirstId, indexedBelow - 1, limit - int(hits.size()), titles);
    try {
        hits += indexedMessages(folded, expression, limit - int(hits.size()), titles);
    } catch (const DbError& error) {
        // Only a file SQLite reports damaged is replaced; a query it could not run costs one scan.
        qWarning() << "search index: query failed:" << error.what();
        if (error.damaged())
            reset();
        hits += scanMessages(folded, kFirstId, indexedBelow - 1, limit - int(hits.size()), titles);
    }
    return hits;
}

QList<SearchHit> SearchIndex::scanMessages(const QString& folded, qint64 fromId, qint64 toId, int limit,
                                           Titles& titles)
{
    if (limit <= 0 || fromId > toId)
        return {};
    Query q = m_db.query(
        kHitColumns + "WHERE m.id BETWEEN ? AND ? AND search_has(m.content, ?) ORDER BY m.id DESC LIMIT ?");
    q.bind(fromId).bind(toId).bind(folded).bind(limit);
    return readHits(q, folded, titles);
}

QList<SearchHit> SearchIndex::indexedMessages(const QString& folded, const QString& expression, int limit,
                                              Titles& titles)
{
    Query q = m_db.query(
        "SELECT m.id, m.session_id, m.content FROM search_index.search_message f "
        "JOIN main.chat_message m ON m.id = f.rowid JOIN main.chat_session s ON s.id = m.session_id "
        "WHERE f.search_message MATCH ? AND search_has(m.content, ?) ORDER BY f.rowid DESC LIMIT ?");
    q.bind(expression).bind(folded).bind(limit);
    return readHits(q, folded, titles);
}

} // namespace fenx
