#include "storage/BackupFile.h"

#include "platform/AppContext.h"
#include "storage/Database.h"
#include "storage/MessageDao.h"
#include "storage/SessionDao.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <algorithm>
#include <string>
#include <vector>

namespace fenx {

namespace {

using Json = nlohmann::ordered_json;

std::string backupText(const QList<SessionPo>& sessionsNewestFirst,
                       const QList<MessagePo>& allMessagesOldestFirst)
{
    Json sessions = Json::array();
    for (qsizetype i = sessionsNewestFirst.size() - 1; i >= 1; --i)
        sessions.push_back(sessionsNewestFirst[i].toJson());

    Json messages = Json::array();
    const bool hasCurrent = !sessionsNewestFirst.isEmpty();
    const qint64 currentId = hasCurrent ? sessionsNewestFirst.first().id : 0;
    for (const MessagePo& row : allMessagesOldestFirst) {
        if (!hasCurrent || row.sessionId != currentId)
            messages.push_back(row.toJson());
    }

    Json root;
    root["sessions"] = std::move(sessions);
    root["messages"] = std::move(messages);
    return root.dump();
}

// The columns of MessagePo in file order; the statement is prepared once and reused for every row.
const std::string kInsertMessage =
    "INSERT OR REPLACE INTO chat_message (id, content, create_at, cost, session_id, type, multiple, "
    "sub_type, real_context, extra_json, generate_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

// Writes the rows of a backup as they are read: the sessions numbered above base in file order, each
// message under the session of its session id, stamped now. Messages that come before the sessions wait
// for them; those of no session of the file are left out.
class Importer final : public BackupReader::Rows {
public:
    Importer(Database& db, const BackupReader& reader, qint64 base)
        : m_db(db)
        , m_reader(reader)
        , m_clock(*appContext().platform.clock)
        , m_base(base)
    {}

    void session(const BackupReader::Session& row) override
    {
        const qint64 id = m_base + ++m_sessionCount;
        m_idOf.insert(row.id, id); // the reader lets no id stand for two sessions
        SessionDao(m_db).insert(
            SessionPo{id, m_reader.text(row.title), m_reader.text(row.description), m_clock.nowMs()});
    }

    void sessionsEnd() override { m_sessionsRead = true; }

    void message(const BackupReader::Message& row) override
    {
        if (m_sessionsRead)
            insert(row);
        else
            m_waiting.push_back(row);
    }

    // Once the whole text is read.
    qint64 finish()
    {
        for (const BackupReader::Message& row : m_waiting)
            insert(row);
        return m_sessionCount;
    }

private:
    void insert(const BackupReader::Message& row)
    {
        const auto sessionId = m_idOf.constFind(row.sessionId);
        if (sessionId == m_idOf.cend())
            return;
        Query q = m_db.query(kInsertMessage);
        q.bindNull(); // a new row id
        bindText(q, row.content);
        q.bind(m_clock.nowMs())
            .bind(row.cost)
            .bind(*sessionId)
            .bind(row.type)
            .bind(row.multiple)
            .bind(row.subType);
        bindText(q, row.realContext);
        bindText(q, row.extraJson);
        bindText(q, row.generateId);
        q.run();
    }

    void bindText(Query& q, const BackupReader::Text& text)
    {
        m_reader.readText(text, m_text);
        q.bind(m_text);
    }

    Database& m_db;
    const BackupReader& m_reader;
    const Clock& m_clock;
    const qint64 m_base;
    qint64 m_sessionCount = 0;
    bool m_sessionsRead = false;
    QHash<qint64, qint64> m_idOf; // the new id of the session that bore an old id
    std::vector<BackupReader::Message> m_waiting;
    QString m_text; // every text passes through this one string on its way to the database
};

} // namespace

QByteArray buildBackupJson(const QList<SessionPo>& sessionsNewestFirst,
                           const QList<MessagePo>& allMessagesOldestFirst)
{
    return QByteArray::fromStdString(backupText(sessionsNewestFirst, allMessagesOldestFirst));
}

BackupResult writeBackup(Database& db, const QString& directory)
{
    const auto failed = [](const QString& reason) {
        return BackupResult{BackupResult::Status::failed, {}, reason};
    };

    QList<SessionPo> sessions;
    QList<MessagePo> messages;
    try {
        sessions = SessionDao(db).queryAll();
        if (sessions.size() <= 1)
            return BackupResult{BackupResult::Status::nothingToBackUp, {}, {}};
        messages = MessageDao(db).queryAll();
    } catch (const DbError& error) {
        return failed(QString::fromStdString(error.what()));
    }

    const QDir base(directory);
    if (!base.mkpath(kBackupFolderName))
        return failed(QStringLiteral("cannot create the folder %1").arg(base.filePath(kBackupFolderName)));
    const QString path =
        base.filePath(kBackupFolderName + QLatin1Char('/') + kBackupFilePrefix +
                      QString::number(appContext().platform.clock->nowMs()) + kBackupFileSuffix);

    // The file appears under its name only once all of it is on disk.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failed(file.errorString());
    const std::string content = backupText(sessions, messages);
    if (file.write(content.data(), qint64(content.size())) != qint64(content.size()) || !file.commit())
        return failed(file.errorString());
    return BackupResult{BackupResult::Status::written, path, {}};
}

qint64 importBackupJson(Database& db, const QByteArray& json, const BackupLimits& limits)
{
    const BackupReader reader(json, limits);
    SessionDao sessions(db);
    Database::Transaction transaction(db);
    const std::optional<qint64> current = sessions.queryLastId();
    // The current conversation normally holds the greatest id. Should an older session hold a greater
    // one (a clock set back), numbering from there keeps an imported row from replacing it.
    const qint64 base = std::max(current.value_or(0), sessions.queryMaxId().value_or(0));

    // The rows are written while the text is read; a fault found later rolls them all back.
    Importer importer(db, reader, base);
    reader.read(importer);
    const qint64 imported = importer.finish();

    // The current conversation moves above the imported sessions, so it stays the newest.
    const Clock& clock = *appContext().platform.clock;
    const qint64 currentId = base + imported + 1;
    if (current) {
        sessions.updateSession(*current, std::nullopt, std::nullopt, currentId, clock.nowMs());
        MessageDao(db).updateSessionId(*current, currentId);
    } else {
        // No session at all: there is no conversation to move, so an empty current one is started
        // above the imported sessions, which keeps every one of them a saved conversation.
        sessions.insert(SessionPo::newRow(QStringLiteral("临时会话"), QString(), currentId));
    }
    transaction.commit();
    return currentId;
}

qint64 importBackupFile(Database& db, const QString& filePath, const BackupLimits& limits)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        throw BackupFileError("cannot read the backup: " + file.errorString().toStdString());
    limits.checkFileSize(file.size());
    // Read in place where the file can be mapped: a large history then needs no copy of its bytes. The
    // mapping lasts as long as the file is open, past the import.
    if (const qint64 size = file.size(); size > 0) {
        if (const uchar* mapped = file.map(0, size))
            return importBackupJson(db, QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), size),
                                    limits);
    }
    const QByteArray json = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw BackupFileError("cannot read the backup: " + file.errorString().toStdString());
    return importBackupJson(db, json, limits);
}

} // namespace fenx
