/*
 * Offers backup, restore, clearing and the cloud actions from a menu button. Actions that read or
 * change conversations first ask refuseWhileAnswering; then they confirm, or check the cloud
 * account. The long jobs get two callbacks: one feeds a ProgressPanel, the other closes it and
 * reports the outcome as a notification. Dialogs and jobs can outlast the history page, so
 * callbacks hold QPointers to the menu, the chat or the panel and check them before use.
 */
#include "ui/history/HistoryBkPopMenu.h"

#include "conversation/AiChatBloc.h"
#include "conversation/CloudBackup.h"
#include "remote/Services.h"
#include "remote/WebDavSettings.h"
#include "storage/BackupFile.h"
#include "storage/PreferenceKeys.h"
#include "ui/history/BusyCheck.h"
#include "ui/history/CloudBackupSettings.h"
#include "ui/history/CloudRestorePicker.h"
#include "ui/kit/AfterHandler.h"
#include "ui/kit/ContextMenuController.h"
#include "ui/kit/DialogSupport.h"
#include "ui/kit/Icons.h"
#include "ui/kit/MessagePanel.h"
#include "ui/kit/ProgressPanel.h"
#include "ui/kit/Theme.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>
#include <QMenu>

namespace fenx::ui {

namespace {

// Shows a confirmation panel whose "确定" runs then and closes the panel.
void confirm(QWidget* over, const Services& services, const QString& title, const QString& text,
             std::function<void()> then)
{
    // Returns as soon as the panel is open. The action runs later, so whatever it captures must
    // still be valid, or be checked, at that time.
    MessagePanel::Options options;
    options.phone = isPhone(services.platform.os);
    options.title = title;
    options.message = text;
    options.confirmText = QStringLiteral("确定");
    options.onConfirm = [then = std::move(then)](QWidget* panel) -> QCoro::Task<> {
        // Closed first, so that a picker the action opens does not sit under the panel; the action waits
        // until the button's click has returned, since the picker's loop deletes the closed panel.
        closeDialogOf(panel, true);
        // The context is the application object and not the page, so the action can still run
        // after the page has closed. That is why the actions passed to confirm begin by checking
        // their own guarded pointer.
        runAfterHandler(QCoreApplication::instance(), then);
        co_return;
    };
    plainDialog(new MessagePanel(options), over)->open();
}

// Turns a local backup's result into a notification; a stopped backup ends without one.
void tellBackupResult(const Services& services, const BackupResult& result)
{
    switch (result.status) {
    case BackupResult::Status::nothingToBackUp:
        services.notify(Notifier::Kind::Warning, QStringLiteral("当前没有需要备份的记录!"));
        return;
    case BackupResult::Status::written:
        services.notify(Notifier::Kind::Success, QStringLiteral("备份成功!"));
        return;
    case BackupResult::Status::failed:
        services.notify(Notifier::Kind::Error, QStringLiteral("备份失败: ") + result.reason);
        return;
    case BackupResult::Status::stopped:
        return;
    }
}

// Shows an import's progress in panel and, at its end, "恢复成功!" or why it failed.
void importShownIn(
    const QPointer<ProgressPanel>& panel, AiChatBloc* chat,
    const std::function<void(std::function<void(double)>, std::function<void(const QString&)>)>& import)
{
    import(
        [panel](double share) {
            // The job goes on without its panel; progress is then simply dropped.
            if (panel)
                panel->setShare(share);
},
        [panel, chat](const QString& problem) {
    // The panel goes first, so the message is not shown beneath it. An empty problem text is the
    // sign for success.
    closeDialogOf(panel, true);
    if (problem.isEmpty())
        chat->services().notify(Notifier::Kind::Success, QStringLiteral("恢复成功!"));
    else
        chat->services().notify(Notifier::Kind::Error, QStringLiteral("恢复失败: ") + problem);
        });
} // namespace

} // namespace fenx::ui

// The menu is built anew for a click, so its icons use the current theme and the snapshot mark
// shows the stored setting.
HistoryBkPopMenu::HistoryBkPopMenu(AiChatBloc& chat, QWidget* parent)
    : QToolButton(parent)
    , m_chat(chat)
{
    setObjectName(QStringLiteral("backupMenu"));
    // The icon is drawn in a fixed colour and has to be made again when the theme changes.
    theme::follow(this, [this] { setIcon(ui::icon(QStringLiteral("more_vert"), theme::tokens().text)); });
    setIconSize(QSize(22, 22));
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("备份与恢复"));
    connect(this, &QToolButton::clicked, this, [this] {
        auto* menu = new QMenu;
        // The local backup entry is left out on iOS. entries() repeats this condition and must be
        // changed together with it.
        if (m_chat.services().platform.os != OperatingSystem::IOS)
            addMenuEntry(menu, ui::icon(QStringLiteral("save"), theme::tokens().text),
                         QStringLiteral("备份数据"), this, [this] { doBackUp(); });
        addMenuEntry(menu, ui::icon(QStringLiteral("outbox"), theme::tokens().text),
                     QStringLiteral("恢复数据"), this, [this] { restore(); });
        addMenuEntry(menu, ui::icon(QStringLiteral("delete"), theme::tokens().text),
                     QStringLiteral("清空历史"), this, [this] { clearHistory(); });
        // The cloud backups.
        menu->addSeparator();
        addMenuEntry(menu, ui::icon(QStringLiteral("send"), theme::tokens().text),
                     QStringLiteral("备份到云端"), this, [this] { backUpToCloud(); });
        addMenuEntry(menu, ui::icon(QStringLiteral("restore"), theme::tokens().text),
                     QStringLiteral("从云端恢复"), this, [this] { restoreFromCloud(); });
        addMenuEntry(menu, ui::icon(QStringLiteral("settings"), theme::tokens().text),
                     QStringLiteral("云端备份设置"), this, [this] { openCloudSettings(); });
        menu->addSeparator();
        // The handler negates the stored preference instead of reading the action's check mark, so
        // the setting is the single source of truth.
        QAction* daily = addMenuEntry(menu, QStringLiteral("每日自动快照"), this,
                                      [this] { setDailySnapshots(!dailySnapshots()); });
        daily->setCheckable(true);
        daily->setChecked(dailySnapshots());
        // The menu's left edge lies 160 pixels left of the button's right edge, and its top at the
        // button's bottom. For a button 38 by 38 the local point is (-122, 38), which keeps the
        // menu near the window's right side.
        ContextMenuController::instance().show(this, menu, mapToGlobal(QPoint(width() - 160, height())));
    });
}

// Lists the labels in menu order without the separators: six on iOS, seven elsewhere. It is kept
// by hand beside the click handler, so a new or moved entry has to be changed in both.
QStringList HistoryBkPopMenu::entries() const
{
    QStringList labels;
    if (m_chat.services().platform.os != OperatingSystem::IOS)
        labels << QStringLiteral("备份数据");
    labels << QStringLiteral("恢复数据") << QStringLiteral("清空历史");
    labels << QStringLiteral("备份到云端") << QStringLiteral("从云端恢复") << QStringLiteral("云端备份设置");
    labels << QStringLiteral("每日自动快照");
    return labels;
}

// A preference that was never written counts as on; just a stored false turns the snapshots off.
bool HistoryBkPopMenu::dailySnapshots() const
{
    return m_chat.services().platform.preferences->getBool(prefkeys::kSnapshotsEnabled).value_or(true);
}

void HistoryBkPopMenu::setDailySnapshots(bool on)
{
    m_chat.services().platform.preferences->setBool(prefkeys::kSnapshotsEnabled, on);
}

// Runs in stages: refuse while answering, settle the target folder, confirm, then write with a
// progress panel. The folder is asked for after the confirmation, not before.
void HistoryBkPopMenu::doBackUp()
{
    if (refuseWhileAnswering(m_chat))
        return;
    Services& services = m_chat.services();
    const OperatingSystem os = services.platform.os;
    // Phones write into the application's own folder; desktops (Linux included) ask for a folder.
    const bool phone = isPhone(os);
    // On a phone this is the target folder. It stays empty on a desktop, and the confirmed action
    // takes that as the sign to ask for one.
    const QString phoneDir =
        phone && services.platform.paths ? services.platform.paths->applicationSupportDir() : QString();
    // Has to return here: an empty path on a phone would otherwise look like a desktop further
    // down and open a folder dialog.
    if (phone && phoneDir.isEmpty()) {
        services.notify(Notifier::Kind::Warning, QStringLiteral("当前设备无法访问文件夹!"));
        return;
    }
    const QString text =
        os == OperatingSystem::IOS ? QStringLiteral("确定后，备份文件将存储在: \n") + phoneDir +
                                         QStringLiteral(" 文件夹中，请妥善保存。")
        : os == OperatingSystem::Android
            ? QStringLiteral("确定后，备份文件将存储在 [根目录] 的 [芬铎备份] 文件夹中，请妥善保存。")
            : QStringLiteral("确定后，将选取存储的文件夹后,在 [芬铎备份] 中保存备份数据。");
    // The chat is needed for the backup, so its loss ends the action. The menu merely places the
    // progress panel, so the backup goes ahead even if the page has closed.
    const QPointer<AiChatBloc> chat(&m_chat);
    const QPointer<HistoryBkPopMenu> self(this);
    confirm(this, services, QStringLiteral("备份历史"), text, [self, chat, phoneDir] {
        if (!chat)
            return;
        Services& services = chat->services();
        QString directory = phoneDir;
        if (directory.isEmpty()) {
            // A missing file picker gives the same empty result as a cancelled dialog, so both end
            // in the warning below.
            const auto picked =
                services.platform.filePicker
                    ? services.platform.filePicker->pickFolder(QStringLiteral("选择备份的文件夹"))
                    : std::nullopt;
            // The program may have quit while the folder dialog was open.
            if (!chat)
                return;
            if (!picked) {
                services.notify(Notifier::Kind::Warning, QStringLiteral("未选取文件夹，请重试!"));
                return;
            }
            directory = *picked;
        }
        // The file is written beside the window; the panel shows how far it has come, over the page's
        // window unless the page has closed meanwhile.
        const QPointer<ProgressPanel> panel =
            new ProgressPanel(QStringLiteral("备份数据"), QStringLiteral("正在写入备份文件，请稍候…"));
        showProgress(panel, self);
        // The call takes the folder and two callbacks, one for the share written so far and one
        // for the final result.
        chat->backUp(
            directory,
            [panel](double share) {
                if (panel)
                    panel->setShare(share);
            },
            [panel, chat](const BackupResult& result) {
                // Closed before the result is told, so the notification does not compete with the
                // panel.
                closeDialogOf(panel, true);
                tellBackupResult(chat->services(), result);
            });
    });
}

// Just asks for confirmation; importPicked does the work. It is a member, so nothing happens if
// the page has closed before the action runs.
void HistoryBkPopMenu::restore()
{
    if (refuseWhileAnswering(m_chat))
        return;
    const QPointer<HistoryBkPopMenu> self(this);
    confirm(this, m_chat.services(), QStringLiteral("恢复提示"),
            QStringLiteral("点击确定，将会进入备份文件选择界面。选择后，将会将备份内容全部导入本地数据。"),
            [self] {
                if (self)
                    self->importPicked();
            });
}

void HistoryBkPopMenu::importPicked()
{
    // Chat and services are fetched before the file dialog, because this object may be gone when
    // the dialog returns.
    AiChatBloc* chat = &m_chat;
    Services& services = chat->services();
    // Without a file picker there is nothing to choose from, and the method ends without a
    // message.
    if (!services.platform.filePicker)
        return;
    // The history page may close while the picker's dialog is open.
    const QPointer<HistoryBkPopMenu> self(this);
    // The picker wants the extension without its dot, so the first character is cut off: ".fdbk"
    // becomes "fdbk".
    const auto file = services.platform.filePicker->pickOpenFile(QStringLiteral("选择备份文件"),
                                                                 {kBackupFileSuffix.mid(1)});
    // Covers a cancelled dialog and a page that closed meanwhile. Members may be used again after
    // this line, as showProgress does with this.
    if (!file || !self)
        return;
    // The name is checked again because the dialog's filter is not relied on. The comparison
    // respects case, so "a.fdbk" passes and "a.FDBK" is refused.
    if (!file->endsWith(kBackupFileSuffix)) {
        services.notify(Notifier::Kind::Warning, QStringLiteral("请选择.fdbk 格式的备份文件"));
        return;
    }
    // The import runs beside the window; the panel shows how far it has come and keeps other changes
    // out until it ends.
    const QPointer<ProgressPanel> panel =
        new ProgressPanel(QStringLiteral("恢复数据"), QStringLiteral("正在导入备份的会话，请稍候…"));
    showProgress(panel, this);
    // importShownIn supplies both callbacks and this wrapper adds the source, here a file path.
    // The cloud restore uses the same helper with a backup's name.
    importShownIn(panel, chat, [chat, path = *file](auto progress, auto done) {
        chat->importData(path, std::move(progress), std::move(done));
    });
}

// The action captures the chat and not the menu, so a confirmed clearing is carried out even if
// the page closes before it runs.
void HistoryBkPopMenu::clearHistory()
{
    if (refuseWhileAnswering(m_chat))
        return;
    const QPointer<AiChatBloc> chat(&m_chat);
    confirm(this, m_chat.services(), QStringLiteral("清空提示"),
            QStringLiteral("点击确定，将会清除所有本地历史数据，数据无法恢复，建议先进行数据备份。"), [chat] {
                if (chat)
                    chat->deleteAllSession();
            });
}

// Opening the settings changes no conversation, so it is allowed while an answer is being written.
void HistoryBkPopMenu::openCloudSettings()
{
    openCloudBackupSettings(m_chat.services(), this);
}

// Gate for both cloud actions. The answering check comes first, so the settings do not open for an
// action that would be refused anyway.
bool HistoryBkPopMenu::cloudReady()
{
    if (refuseWhileAnswering(m_chat))
        return false;
    // Without an account the settings are opened and the action ends. It is not resumed after
    // saving; the user picks the entry again.
    if (!hasWebDavAccount(m_chat.services())) {
        m_chat.services().notify(Notifier::Kind::Warning, QStringLiteral("请先完成云端备份设置"));
        openCloudSettings();
        return false;
    }
    return true;
}

// Starts without a confirmation panel, since it needs neither a folder nor a replacement of local
// data.
void HistoryBkPopMenu::backUpToCloud()
{
    if (!cloudReady())
        return;
    const QPointer<ProgressPanel> panel =
        new ProgressPanel(QStringLiteral("备份到云端"), QStringLiteral("正在备份到云端，请稍候…"));
    showProgress(panel, this);
    const QPointer<AiChatBloc> chat(&m_chat);
    // The qualifier is needed: inside this class the plain name finds the member of the same name,
    // which hides the namespace's function.
    fenx::backUpToCloud(
        m_chat,
        [panel](double share) {
            if (panel)
                panel->setShare(share);
        },
        [panel, chat](const CloudBackupResult& result) {
            // The panel is closed before the chat is checked, so it does not stay open when there
            // is no one left to tell the result.
            closeDialogOf(panel, true);
            if (!chat)
                return;
            switch (result.status) {
            case CloudBackupResult::Status::uploaded:
                chat->services().notify(Notifier::Kind::Success, QStringLiteral("已备份到云端"));
                return;
            case CloudBackupResult::Status::nothingToBackUp:
                chat->services().notify(Notifier::Kind::Warning, QStringLiteral("当前没有需要备份的记录!"));
                return;
            case CloudBackupResult::Status::failed:
                chat->services().notify(Notifier::Kind::Error,
                                        QStringLiteral("云端备份失败: ") + result.reason);
                return;
            }
        });
}

// The picker returns just a name. Download and import begin after it has closed, under one
// progress panel.
void HistoryBkPopMenu::restoreFromCloud()
{
    if (!cloudReady())
        return;
    Services& services = m_chat.services();
    const QPointer<HistoryBkPopMenu> self(this);
    openCloudRestorePicker(services, this, [self](const QString& name) {
        // An answer may have started while the list was open.
        if (!self || refuseWhileAnswering(self->m_chat))
            return;
        AiChatBloc* chat = &self->m_chat;
        const QPointer<ProgressPanel> panel =
            new ProgressPanel(QStringLiteral("从云端恢复"), QStringLiteral("正在下载并导入备份，请稍候…"));
        showProgress(panel, self);
        // Progress and outcome are shown as for a file import; a failed download and a failed
        // import both arrive as a problem text.
        importShownIn(panel, chat, [chat, name](auto progress, auto done) {
            fenx::restoreFromCloud(*chat, name, std::move(progress), std::move(done));
        });
    });
}

} // namespace fenx::ui
