#pragma once

#include "remote/WebDavClient.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>

namespace fenx {

class AiChatBloc;
class Services;

// How a backup to the cloud folder came out.
struct CloudBackupResult {
    enum class Status {
        uploaded,        // the file is in the folder under its name
        nothingToBackUp, // only the current conversation is stored
        failed,          // reason says why; older backups in the folder are as they were
    };
    Status status = Status::failed;
    QString name;
    QString reason;
};

// Writes the backup file as "备份数据" does (into a temporary folder), then uploads it to the cloud
// folder set up on this device. progress hears the share of the whole done now and then. Also what the
// snapshot scheduler calls. done is not called once chat is gone.
void backUpToCloud(AiChatBloc& chat, std::function<void(double share)> progress,
                   std::function<void(const CloudBackupResult& result)> done);

// The backups in the cloud folder (names of the backup file's form only), newest first.
QCoro::Task<WebDavList> listCloudBackups(Services& services);
// Keeps the backup files of entries, newest first: by modification time, then by name.
QList<WebDavEntry> cloudBackupsOf(QList<WebDavEntry> entries);

// Downloads the backup name from the cloud folder and imports it as "恢复数据" does: all of it or,
// on failure, nothing. done hears "" or the reason; it is not called once chat is gone.
void restoreFromCloud(AiChatBloc& chat, QString name, std::function<void(double share)> progress,
                      std::function<void(const QString& problem)> done);

} // namespace fenx
