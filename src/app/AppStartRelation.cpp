#include "app/AppStartRelation.h"

#include "account/AuthBloc.h"
#include "account/UserBloc.h"
#include "app/AppBloc.h"
#include "conversation/AiChatBloc.h"
#include "platform/ApplicationExit.h"
#include "platform/Clock.h"
#include "remote/Services.h"
#include "storage/SnapshotRestore.h"
#include "ui/kit/Toast.h"
#include "ui/shell/LogoWidget.h"
#include "ui/shell/SplashPage.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <optional>

namespace fenx {

namespace {
// Moves the damaged database aside, named with the time, so the repair starts afresh without losing it.
// Gives the copy's path, an empty text when there was no file, nothing when the file could not be moved.
std::optional<QString> keepDamagedCopy(const QString& path, qint64 nowMs)
{
    const QStringList suffixes{QString(), QStringLiteral("-wal"), QStringLiteral("-shm"),
                               QStringLiteral("-journal")};
    // A log left beside a missing database would be replayed into the fresh one.
    if (!QFile::exists(path)) {
        for (const QString& suffix : suffixes.mid(1))
            QFile::remove(path + suffix);
        return QString();
    }
    const QFileInfo info(path);
    const QString stamp = QDateTime::fromMSecsSinceEpoch(nowMs).toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString copy = info.dir().filePath(info.completeBaseName() + QStringLiteral("-damaged-") + stamp +
                                             QLatin1Char('.') + info.suffix());
    // The log files go with the file they belong to: SQLite finds them by its name, and one left beside
    // the fresh database would be replayed into it.
    for (const QString& suffix : suffixes) {
        if (QFile::exists(copy + suffix))
            return std::nullopt;
    }
    if (!QFile::rename(path, copy))
        return std::nullopt;
    for (const QString& suffix : suffixes.mid(1)) {
        if (QFile::exists(path + suffix) && !QFile::rename(path + suffix, copy + suffix))
            QFile::remove(path + suffix);
    }
    return copy;
}

// When a snapshot was taken, as the restore offer and its notice show it (local time).
QString takenAtText(qint64 takenAtMs)
{
    return QDateTime::fromMSecsSinceEpoch(takenAtMs).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

} // namespace

AppStartRelation::AppStartRelation(Services& services, AppBloc& appBloc, AuthBloc& authBloc,
                                   std::function<UserBloc&()> userBloc, AiChatBloc& aiChatBloc,
                                   ui::SplashPage& splash, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_appBloc(appBloc)
    , m_authBloc(authBloc)
    , m_userBloc(std::move(userBloc))
    , m_aiChatBloc(aiChatBloc)
    , m_splash(splash)
{
    // Fires once, on the change from "starting" to a result.
    appBloc.listen(
        this,
        [this](const AppState& state) {
            if (!*state.initSuccess) {
                m_restoredFrom.reset();
                m_snapshot = newestGoodSnapshot(SnapshotFiles(state.dbPath));
                m_splash.logo()->setStartFailed(true, state.initError,
                                                m_snapshot ? takenAtText(m_snapshot->takenAtMs) : QString());
                return;
            }
            if (m_restoredFrom) {
                ui::Toast::successD(
                    QStringLiteral("已从 %1 的自动备份恢复对话记录").arg(takenAtText(*m_restoredFrom)),
                    kRestoredNoticeSeconds);
                m_restoredFrom.reset();
            }
            emit started();
            m_authBloc.add(InitAppAuth{});
            const UserState visitor = UserState::visitor();
            m_userBloc().init(visitor);
            m_aiChatBloc.init();
        },
        [](const AppState& previous, const AppState& next) {
            return !previous.initSuccess.has_value() && next.initSuccess.has_value();
        });
    // The splash decides once; afterwards the sign-in screens react to the states.
    authBloc.listen(this, [this](const AuthState& state) {
        if (m_decided || std::holds_alternative<AuthLoading>(state))
            return;
        m_decided = true;
        if (const auto* success = std::get_if<AuthSuccess>(&state)) {
            const UserState signedIn = UserState::fromAuthResult(success->result);
            m_userBloc().init(signedIn);
            m_aiChatBloc.sayHello();
            emit homeRequested(success->result);
            return;
        }
        emit signInRequested();
    });
    connect(splash.logo(), &ui::LogoWidget::restoreRequested, this, &AppStartRelation::restore);
    connect(splash.logo(), &ui::LogoWidget::repairRequested, this, &AppStartRelation::repair);
}

void AppStartRelation::repair()
{
    if (const std::optional<QString> copy = moveDamagedAside())
        closeAfterRepair(*copy, QString());
}

void AppStartRelation::restore()
{
    if (!m_snapshot)
        return;
    const SnapshotFile snapshot = *m_snapshot;
    const std::optional<QString> copy = moveDamagedAside();
    if (!copy)
        return;
    // Checked again: the file may have been damaged since it was offered.
    QString problem;
    if (!isGoodSnapshot(snapshot.path, &problem) ||
        !restoreSnapshot(snapshot.path, m_appBloc.state().dbPath, &problem)) {
        qWarning().noquote() << "the snapshot" << snapshot.path << "cannot be restored:" << problem;
        closeAfterRepair(*copy, QStringLiteral("自动备份无法恢复，已改为重新开始。\n"));
        return;
    }
    qInfo().noquote() << "restored the chat database from" << snapshot.path;
    m_restoredFrom = snapshot.takenAtMs;
    m_splash.logo()->setStartFailed(false);
    setOfferEnabled(true);
    m_appBloc.startAgain();
}

std::optional<QString> AppStartRelation::moveDamagedAside()
{
    const QString path = m_appBloc.state().dbPath;
    setOfferEnabled(false);
    m_services.database.closeDb();
    std::optional<QString> copy = keepDamagedCopy(path, m_services.nowMs());
    if (!copy) {
        ui::Toast::error(QStringLiteral("无法移走数据库文件: ") + path);
        setOfferEnabled(true);
        return std::nullopt;
    }
    qInfo().noquote() << "the damaged chat database is kept as" << *copy;
    return copy;
}

void AppStartRelation::closeAfterRepair(const QString& copy, const QString& opening)
{
    QString notice = opening + QStringLiteral("修复完成, 3秒后将自动退出, 请重新打开APP! ");
    if (!copy.isEmpty())
        notice += QStringLiteral("\n原数据库已保留在: ") + copy;
    ui::Toast::toast(notice, opening.isEmpty() ? ui::Toast::successColor() : ui::Toast::warningColor(),
                     kCloseDelayMs / 1000.0);
    closeApplicationLater(m_services.platform, kCloseDelayMs);
}

void AppStartRelation::setOfferEnabled(bool enabled)
{
    m_splash.logo()->restoreButton()->setEnabled(enabled);
    m_splash.logo()->repairButton()->setEnabled(enabled);
}

} // namespace fenx
