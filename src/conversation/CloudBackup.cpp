/*
 * Backs chats up to a WebDAV server and restores them, passing through a temporary folder on the
 * device. A backup is written by the controller and then uploaded; a restore is downloaded and
 * then given to the controller's import. The two stages share one progress scale, half each. The
 * temporary folder is held by shared pointers in the callbacks and coroutines, so it lasts until
 * the stage that reads the file lets go. If the controller has gone when a transfer ends, the run
 * stops without calling done.
 */
#include "conversation/CloudBackup.h"

#include "conversation/AiChatBloc.h"
#include "remote/Services.h"
#include "remote/WebDavSettings.h"
#include "storage/BackupFile.h"

#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>

namespace fenx {

namespace {

// Capture-less coroutines with everything as parameters: they outlive the callbacks that start them.
QCoro::Task<> upload(QPointer<AiChatBloc> chat, std::shared_ptr<QTemporaryDir> dir, QString path,
                     std::function<void(double share)> progress,
                     std::function<void(const CloudBackupResult& result)> done)
{
    const QString name = QFileInfo(path).fileName();
    WebDavClient client(chat->services().network, loadWebDavAccount(chat->services()));
    // Built outside the co_await: GCC 12 destroys a temporary made inside one twice.
    std::function<void(double)> sentShare = [progress](double share) {
        // The upload fills the second half: a share of 0.5 is reported as 0.75.
        if (progress)
            progress(0.5 + share / 2);
    };
    const WebDavOutcome sent = co_await client.upload(path, name, sentShare);
    // Gives up this coroutine's hold once the transfer has ended, before the check below, so it
    // happens on either path. The folder is deleted when the last holder has let go.
    dir.reset();
    if (!chat)
        co_return;
    done(sent.ok ? CloudBackupResult{CloudBackupResult::Status::uploaded, name, {}}
                 : CloudBackupResult{CloudBackupResult::Status::failed, name, sent.failure});
}

QCoro::Task<> downloadAndImport(QPointer<AiChatBloc> chat, QString name,
                                std::function<void(double share)> progress,
                                std::function<void(const QString& problem)> done)
{
    auto dir = std::make_shared<QTemporaryDir>();
    if (!dir->isValid()) {
        done(QStringLiteral("无法创建临时文件夹"));
        co_return;
    }
    const QString path = dir->filePath(name);
    WebDavClient client(chat->services().network, loadWebDavAccount(chat->services()));
    const WebDavOutcome got = co_await client.download(name, path);
    if (!chat)
        co_return;
    if (!got.ok) {
        done(got.failure);
        co_return;
    }
    // The download is given no progress callback, so the bar jumps to half when it has finished.
    if (progress)
        progress(0.5);
    // The temporary folder stays until the import has read the file.
    chat->importData(
        path,
        [progress](double share) {
            if (progress)
                progress(0.5 + share / 2);
        },
        [dir, done](const QString& problem) { done(problem); });
}

bool isBackupName(const QString& name)
{
    // The size test demands at least one character between the two parts. With prefix "a_" and
    // suffix ".z", "a_.z" is refused and "a_1.z" passes.
    return name.startsWith(kBackupFilePrefix) && name.endsWith(kBackupFileSuffix) &&
           name.size() > kBackupFilePrefix.size() + kBackupFileSuffix.size();
}

} // namespace

void backUpToCloud(AiChatBloc& chat, std::function<void(double share)> progress,
                   std::function<void(const CloudBackupResult& result)> done)
{
    // Shared because the callbacks must be copyable and QTemporaryDir is not; its destructor
    // deletes the folder, so the capture keeps the file in place.
    auto dir = std::make_shared<QTemporaryDir>();
    if (!dir->isValid()) {
        done({CloudBackupResult::Status::failed, {}, QStringLiteral("无法创建临时文件夹")});
        return;
    }
    const QPointer<AiChatBloc> alive(&chat);
    chat.backUp(
        dir->path(),
        [progress](double share) {
            if (progress)
                progress(share / 2);
        },
        [alive, dir, progress, done](const BackupResult& result) {
            switch (result.status) {
            case BackupResult::Status::written:
                // Not awaited: the coroutine takes its own copies, including the folder, and
                // outlives this callback.
                upload(alive, dir, result.path, progress, done);
                return;
            case BackupResult::Status::nothingToBackUp:
                done({CloudBackupResult::Status::nothingToBackUp, {}, {}});
                return;
            case BackupResult::Status::failed:
                done({CloudBackupResult::Status::failed, {}, result.reason});
                return;
            case BackupResult::Status::stopped:
                // A stopped backup ends without a call to done, so a caller must not wait for one.
                return;
            }
        });
}

QList<WebDavEntry> cloudBackupsOf(QList<WebDavEntry> entries)
{
    entries.removeIf([](const WebDavEntry& entry) { return !isBackupName(entry.name); });
    // Newest first. An entry without a date counts as -1 and so follows those dated 1970 or later;
    // equal times are ordered by name descending, so "b" comes before "a".
    std::ranges::stable_sort(entries, [](const WebDavEntry& a, const WebDavEntry& b) {
        const qint64 at = a.modified ? a.modified->toMSecsSinceEpoch() : -1;
        const qint64 bt = b.modified ? b.modified->toMSecsSinceEpoch() : -1;
        return at != bt ? at > bt : a.name > b.name;
    });
    return entries;
}

QCoro::Task<WebDavList> listCloudBackups(Services& services)
{
    WebDavClient client(services.network, loadWebDavAccount(services));
    WebDavList list = co_await client.list();
    // A list without entries passes through untouched, which keeps it distinct from one that is
    // merely empty after filtering.
    if (list.entries)
        list.entries = cloudBackupsOf(std::move(*list.entries));
    co_return list;
}

void restoreFromCloud(AiChatBloc& chat, QString name, std::function<void(double share)> progress,
                      std::function<void(const QString& problem)> done)
{
    // The task is dropped and runs on by itself; its outcome arrives through the callbacks.
    downloadAndImport(QPointer<AiChatBloc>(&chat), std::move(name), std::move(progress), std::move(done));
}

} // namespace fenx
