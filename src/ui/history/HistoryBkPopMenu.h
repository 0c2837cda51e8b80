#pragma once

#include <QToolButton>

namespace fenx {
class AiChatBloc;
}

namespace fenx::ui {

// The history list's backup menu: "备份数据" writes every saved session to a file in a folder the user
// picks, "恢复数据" imports such a file, "清空历史" deletes every saved session. Each is refused while the
// chat page is answering and asks for confirmation first. A second block does the same with a WebDAV
// folder in the cloud. Below them "每日自动快照" turns the daily snapshot of the chat database on or off.
class HistoryBkPopMenu final : public QToolButton {
    Q_OBJECT
public:
    explicit HistoryBkPopMenu(AiChatBloc& chat, QWidget* parent = nullptr);

    // The menu's entries as labels, in order.
    QStringList entries() const;

    void doBackUp();
    void restore();
    void clearHistory();
    // The person's choice of the daily snapshot (on unless turned off).
    bool dailySnapshots() const;
    void setDailySnapshots(bool on);

    // The cloud backups to a WebDAV folder: "备份到云端" uploads the backup file "备份数据" writes,
    // "从云端恢复" imports a chosen one as "恢复数据" does, "云端备份设置" opens the folder's settings.
    void backUpToCloud();
    void restoreFromCloud();
    void openCloudSettings();

private:
    // Whether a cloud action may go on: not while the chat page is answering, and only with a folder set
    // (else the person is told and the settings open).
    bool cloudReady();
    // Picks the file and imports it (the restore's confirmed part).
    void importPicked();

    AiChatBloc& m_chat;
};

} // namespace fenx::ui
