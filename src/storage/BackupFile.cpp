#include "storage/BackupFile.h"

#include "platform/Clock.h"
#include "platform/PrivateFile.h"
#include "storage/Database.h"
#include "storage/MessageDao.h"
#include "storage/SessionDao.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <algorithm>
#include <string>
#include <vector>

namespace fenx {

namespace {

using Json = nlohmann::ordered_json;

// Large enough that writing costs few calls, small enough that a large history is never held whole.
constexpr std::size_t kPieceBytes = std::size_t(1) << 20;

// The backup text in the order it is written: the saved sessions, then each message given that is not
// the current conversation's, then the end. The text grows until it is taken away.
class BackupText {
public:
    explicit BackupText(const QList<SessionPo>& sessionsNewestFirst)
        : m_hasCurrent(!sessionsNewestFirst.isEmpty())
        , m_currentId(m_hasCurrent ? sessionsNewestFirst.first().id : 0)
    {
        Json sessions = Json::array();
        for (qsizetype i = sessionsNewestFirst.size() - 1; i >= 1; --i)
            sessions.push_back(sessionsNewestFirst[i].toJson());
        m_text = R"({"sessions":)" + sessions.dump() + R"(,"messages":[)";
    }

    void add(const MessagePo& row)
    {
        if (m_hasCurrent && row.sessionId == m_currentId)
            return;
        if (!m_firstMessage)
            m_text += ',';
        m_firstMessage = false;
        m_text += row.toJson().dump();
    }

    void end() { m_text += "]}"; }

    std::string& text() { return m_text; }

private:
    const bool m_hasCurrent;
    const qint64 m_currentId;
    bool m_firstMessage = true;
    std::string m_text;
};

// Writes the rows of a backup as they are read: the sessions numbered above base in file order, each
// message under the session of its session id, stamped now. Messages that come before the sessions wait
// for them; those of no session of the file are left out.
class Importer final : public BackupReader::Rows {
public:
    Importer(Database& db, const Clock& clock, qint64 base, const BackupReader& reader,
             const ImportProgress& progress)
        : m_db(db)
        , m_messages(db)
        , m_clock(clock)
        , m_base(base)
        , m_reader(reader)
        , m_progress(progress)
    {}

    void session(const BackupReader::Session& row) override
    {
        BackupReader::Session stored = row;
        stored.id = m_base + ++m_sessionCount;
        stored.createAt = m_clock.nowMs();
        m_idOf.insert(row.id, stored.id); // the reader lets no id stand for two sessions
        SessionDao(m_db).insertRow(stored);
        report();
    }

    void sessionsEnd() override { m_sessionsRead = true; }

    void message(const BackupReader::Message& row) override
    {
        if (m_sessionsRead)
            insert(row);
        else
            m_waiting.push_back(row);
        report();
    }

    // Once the whole text is read.
    qint64 finish()
    {
        for (const BackupReader::Message& row : m_waiting)
            insert(row);
        return m_sessionCount;
    }

private:
    void report()
    {
        if (m_progress && !m_progress(m_reader.share()))
            throw BackupImportStopped();
    }

    void insert(const BackupReader::Message& row)
    {
        const auto sessionId = m_idOf.constFind(row.sessionId);
        if (sessionId == m_idOf.cend())
            return;
        BackupReader::Message stored = row;
        stored.id = -1; // a new row id
        stored.sessionId = *sessionId;
        stored.createAt = m_clock.nowMs();
        m_messages.insertRow(stored);
    }

    Database& m_db;
    MessageDao m_messages;
    const Clock& m_clock;
    const qint64 m_base;
    const BackupReader& m_reader;
    const ImportProgress& m_progress;
    qint64 m_sessionCount = 0;
    bool m_sessionsRead = false;
    QHash<qint64, qint64> m_idOf;                 // the new id of the session that bore an old id
    std::vector<BackupReader::Message> m_waiting; // their texts live in the reader
};

} // namespace

QByteArray buildBackupJson(const QList<SessionPo>& sessionsNewestFirst,
                           const QList<MessagePo>& allMessagesOldestFirst)
{
    BackupText text(sessionsNewestFirst);
    for (const MessagePo& row : allMessagesOldestFirst)
        text.add(row);
    text.end();
    return QByteArray::fromStdString(text.text());
}

BackupResult writeBackup(Database& db, const Clock& clock, const QString& directory,
                         const BackupProgress& progress)
{
    const auto failed = [](const QString& reason) {
        return BackupResult{BackupResult::Status::failed, {}, reason};
    };

    try {
        // The sessions and their messages as they stood at one moment, whatever is written meanwhile.
        const Database::ReadTransaction snapshot(db);
        const QList<SessionPo> sessions = SessionDao(db).queryAll();
        if (sessions.size() <= 1)
            return BackupResult{BackupResult::Status::nothingToBackUp, {}, {}};

        const QDir base(directory);
        if (!base.mkpath(kBackupFolderName))
            return failed(
                QStringLiteral("cannot create the folder %1").arg(base.filePath(kBackupFolderName)));
        const QString path = base.filePath(kBackupFolderName + QLatin1Char('/') + kBackupFilePrefix +
                                           QString::number(clock.nowMs()) + kBackupFileSuffix);

        // The file appears under its name only once all of it is on disk, readable by its owner only,
        // like the database it copies.
        NewPrivateFile file(path);
        QString problem;
        if (!file.open(&problem))
            return failed(problem);
        MessageDao messages(db);
        const qint64 total = messages.count();
        qint64 read = 0;
        bool written = true;
        bool stopped = false;
        BackupText text(sessions);
        const auto writeOut = [&] {
            written = file.write(QByteArrayView(text.text().data(), qsizetype(text.text().size())), &problem);
            text.text().clear();
            return written;
        };
        messages.readAll([&](const MessagePo& row) {
            text.add(row);
            if (text.text().size() >= kPieceBytes && !writeOut())
                return false;
            stopped = progress && !progress(double(++read) / double(total));
            return !stopped;
        });
        if (stopped)
            return BackupResult{BackupResult::Status::stopped, {}, {}};
        text.end();
        if (!written || !writeOut() || !file.commit(&problem))
            return failed(problem);
        return BackupResult{BackupResult::Status::written, path, {}};
    } catch (const DbError& error) {
        return failed(QString::fromStdString(error.what()));
    }
}

namespace {

qint64 importBackup(Database& db, const Clock& clock, BackupReader& reader, const ImportProgress& progress)
{
    SessionDao sessions(db);
    Database::Transaction transaction(db);
    const std::optional<qint64> current = sessions.queryLastId();
    // The current conversation normally holds the greatest id. Should an older session hold a greater
    // one (a clock set back), numbering from there keeps an imported row from replacing it.
    const qint64 base = std::max(current.value_or(0), sessions.queryMaxId().value_or(0));

    // The rows are written while the text is read; a fault found later rolls them all back.
    Importer importer(db, clock, base, reader, progress);
    reader.read(importer);
    const qint64 imported = importer.finish();

    // The current conversation moves above the imported sessions, so it stays the newest.
    const qint64 currentId = base + imported + 1;
    if (current) {
        sessions.updateSession(*current, std::nullopt, std::nullopt, currentId, clock.nowMs());
        MessageDao(db).updateSessionId(*current, currentId);
    } else {
        // No session at all: there is no conversation to move, so an empty current one is started
        // above the imported sessions, which keeps every one of them a saved conversation.
        sessions.insert(SessionPo::newRow(QStringLiteral("临时会话"), QString(), clock.nowMs(), currentId));
    }
    transaction.commit();
    return currentId;
}

} // namespace

qint64 importBackupJson(Database& db, const Clock& clock, const QByteArray& json, const BackupLimits& limits,
                        const ImportProgress& progress)
{
    BackupReader reader(json, limits);
    return importBackup(db, clock, reader, progress);
}

qint64 importBackupFile(Database& db, const Clock& clock, const QString& filePath, const BackupLimits& limits,
                        const ImportProgress& progress)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        throw BackupFileError("cannot read the backup: " + file.errorString().toStdString());
    limits.checkFileSize(file.size());
    // Read in place where the file can be mapped: a large history then needs no copy of its bytes. The
    // mapping lasts as long as the file is open, past the import. The rest of its last page (of at least
    // 4 KiB on every system) may be read as well, which is the parser's padding unless the file ends
    // too close to a page's end.
    if (const qint64 size = file.size(); size > 0) {
        if (const uchar* mapped = file.map(0, size)) {
            constexpr qint64 kPage = 4096;
            BackupReader reader(QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), size), limits,
                                (kPage - size % kPage) % kPage);
            return importBackup(db, clock, reader, progress);
        }
    }
    const QByteArray json = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw BackupFileError("cannot read the backup: " + file.errorString().toStdString());
    return importBackupJson(db, clock, json, limits, progress);
}

} // namespace fenx
