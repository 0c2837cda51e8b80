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

qint64 importBackupJson(Database& db, const QByteArray& json)
{
    const BackupContent content = parseBackupJson(json);
    const Clock& clock = *appContext().platform.clock;
    SessionDao sessions(db);
    MessageDao messages(db);

    // The messages of each session of the file, in file order; those of no session are left out.
    QHash<qint64, QList<qsizetype>> messagesOf;
    for (qsizetype i = 0; i < content.messages.size(); ++i)
        messagesOf[content.messages[i].sessionId].append(i);

    Database::Transaction transaction(db);
    const std::optional<qint64> current = sessions.queryLastId();
    // The current conversation normally holds the greatest id. Should an older session hold a greater
    // one (a clock set back), numbering from there keeps an imported row from replacing it.
    const qint64 base = std::max(current.value_or(0), sessions.queryMaxId().value_or(0));

    for (qsizetype i = 0; i < content.sessions.size(); ++i) {
        SessionPo session = content.sessions[i];
        const qint64 oldId = session.id;
        session.id = base + i + 1;
        session.createAt = clock.nowMs();
        for (const qsizetype index : messagesOf.value(oldId)) {
            MessagePo row = content.messages[index];
            row.id = -1;
            row.sessionId = session.id;
            row.createAt = clock.nowMs();
            messages.insert(row);
        }
        sessions.insert(session);
    }

    // The current conversation moves above the imported sessions, so it stays the newest.
    const qint64 currentId = base + content.sessions.size() + 1;
    if (current) {
        sessions.updateSession(*current, std::nullopt, std::nullopt, currentId, clock.nowMs());
        messages.updateSessionId(*current, currentId);
    } else {
        // No session at all: there is no conversation to move, so an empty current one is started
        // above the imported sessions, which keeps every one of them a saved conversation.
        sessions.insert(SessionPo::newRow(QStringLiteral("临时会话"), QString(), currentId));
    }
    transaction.commit();
    return currentId;
}

qint64 importBackupFile(Database& db, const QString& filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        throw BackupFileError("cannot read the backup: " + file.errorString().toStdString());
    const QByteArray json = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw BackupFileError("cannot read the backup: " + file.errorString().toStdString());
    return importBackupJson(db, json);
}

} // namespace fenx
