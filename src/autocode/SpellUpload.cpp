#include "autocode/AutoCodeSteps.h"
#include "autocode/AutoCodeTexts.h"
#include "autocode/ObjectStorageClient.h"
#include "platform/SavedTextFile.h"
#include "remote/GlobalRemoteConfig.h"
#include "storage/PreferenceKeys.h"
#include "texts/SystemMessageTable.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace fenx::AutoCodeSteps {

namespace {

QString shareBaseUrl(const Services& services)
{
    return services.remote.current()->autoCodeParam.shareBaseUrl;
}

Tuple2 uploadFailure(const Services& services, const QString& key, const QString& fallback)
{
    // An empty first item tells the caller of the failure; on success the address stands there and
    // the message is empty.
    return Tuple2{QString(), services.texts.randomOneCopywritingMessage(key, fallback)};
}

} // namespace

QString uploadCounterKey(qint64 nowMs)
{
    // The day is the local one and its numbers are not padded, so month 3, day 5 ends the key in
    // "-3-5". A new day has no stored value and starts from 0.
    const QDate day = QDateTime::fromMSecsSinceEpoch(nowMs).date();
    return prefkeys::kAliUploadSizePrefix +
           QStringLiteral("%1-%2-%3").arg(day.year()).arg(day.month()).arg(day.day());
}

bool checkUploadLimit(const Services& services)
{
    Preferences& store = services.preferences();
    const QString key = uploadCounterKey(services.nowMs());
    const qint64 count = store.getInt(key).value_or(0);
    // With a limit of 3, the counts 0, 1 and 2 pass and are stored as 1, 2 and 3; the fourth call
    // is refused and stores nothing.
    if (count >= services.remote.current()->autoCodeParam.autoCodeShareDayLimit)
        return false;
    store.setInt(key, count + 1);
    return true;
}

QString getFileKey(const QString& folderName, const QString& localPath)
{
    // For folder "spell" the path "C:\data\spell\js\app.js" gives the key "spell/js/app.js". A
    // path without the folder name keeps only its file name, placed under the folder.
    const qsizetype at = folderName.isEmpty() ? -1 : localPath.indexOf(folderName);
    if (at < 0)
        return folderName + u'/' + QFileInfo(localPath).fileName();
    QString key = localPath.mid(at);
    key.replace(u'\\', u'/');
    return key;
}

QCoro::Task<bool> uploadOneFile(ObjectStorageClient& client, QString localPath, QString objectKey)
{
    const ObjectStorageOutcome outcome = co_await client.putObject(localPath, objectKey);
    if (!outcome.ok)
        qWarning().noquote() << "AutoCode: upload of" << objectKey << "failed:" << outcome.status
                             << outcome.code << outcome.message;
    co_return outcome.ok;
}

QCoro::Task<Tuple2> uploadDir(Services& services, QString folderPath,
                              std::optional<AliyunOSSModel> credentials)
{
    if (!credentials)
        co_return uploadFailure(services, autocodetexts::kUploadFailed1Key, autocodetexts::kUploadFailed1);
    const QDir folder(folderPath);
    const QString folderName = QFileInfo(folderPath).fileName();
    const QString address = shareBaseUrl(services) + folderName + QStringLiteral("/TidePortalEnter.html");
    // Without files there is nothing to share: no address, and no upload counted.
    if (folderPath.isEmpty() || !isCompleteSpellFolder(folderPath)) {
        qWarning() << "AutoCode: no spell folder to upload:" << folderPath;
        co_return uploadFailure(services, autocodetexts::kUploadFailed3Key, autocodetexts::kUploadFailed3);
    }
    if (folder.exists(kUploadMarker))
        co_return Tuple2{address, QString()};
    if (!checkUploadLimit(services))
        co_return uploadFailure(services, autocodetexts::kUploadFailed2Key, autocodetexts::kUploadFailed2);

    ObjectStorageClient client(services.network, *services.platform.clock);
    client.configure(*credentials);
    QStringList files;
    QDirIterator entries(folderPath, QDir::Files | QDir::NoSymLinks | QDir::Hidden,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString file = entries.next();
        // The marker is the folder's own bookkeeping, not part of the spell.
        if (folder.relativeFilePath(file) != kCompleteMarker)
            files.append(file);
    }
    files.sort();
    for (const QString& file : files) {
        const QString key = getFileKey(folderName, file);
        if (!co_await uploadOneFile(client, file, key))
            co_return uploadFailure(services, autocodetexts::kUploadFailed3Key,
                                    autocodetexts::kUploadFailed3);
    }
    if (!saveTextFile(folder.filePath(kUploadMarker), kUploadMarker))
        qWarning() << "AutoCode: the folder is uploaded but cannot be marked so:" << folderPath;
    co_return Tuple2{address, QString()};
}

QCoro::Task<std::optional<QString>> saveAndUploadFile(Services& services, QString answer, QString page,
                                                      std::optional<AliyunOSSModel> credentials)
{
    if (!credentials)
        co_return std::nullopt;
    const QString folderPath = spellFolderPath(services, answer);
    if (folderPath.isEmpty())
        co_return std::nullopt;
    const QString folderName = spellFolderName(answer);
    const QString path = QDir(folderPath).filePath(kShareFileName);
    QFile::remove(path);
    // The folder may not exist yet. One created here has no completeness marker, so
    // makeSpellFolder still treats it as unfinished.
    if (!QDir().mkpath(folderPath) || !saveTextFile(path, page))
        co_return std::nullopt;
    ObjectStorageClient client(services.network, *services.platform.clock);
    client.configure(*credentials);
    const QString key = folderName + u'/' + kShareFileName;
    if (!co_await uploadOneFile(client, path, key))
        co_return std::nullopt;
    co_return shareBaseUrl(services) + key;
}

} // namespace fenx::AutoCodeSteps
