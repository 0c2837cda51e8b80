#include "app/AppStartRelation.h"

#include "account/AuthBloc.h"
#include "account/UserBloc.h"
#include "app/AppBloc.h"
#include "conversation/AiChatBloc.h"
#include "platform/ApplicationExit.h"
#include "storage/LocalDb.h"
#include "ui/kit/Toast.h"
#include "ui/shell/LogoWidget.h"
#include "ui/shell/SplashPage.h"

#include <QDebug>
#include <QFile>
#include <QPointer>
#include <QPushButton>

namespace fenx {

namespace {
constexpr int kCloseDelayMs = 3000;
}

AppStartRelation::AppStartRelation(AppBloc& appBloc, AuthBloc& authBloc, std::function<UserBloc&()> userBloc,
                                   AiChatBloc& aiChatBloc, ui::SplashPage& splash, QObject* parent)
    : QObject(parent)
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
                m_splash.logo()->setStartFailed(true, state.initError);
                return;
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
    connect(splash.logo(), &ui::LogoWidget::repairRequested, this, &AppStartRelation::repair);
}

void AppStartRelation::repair()
{
    const QString path = m_appBloc.state().dbPath;
    qInfo().noquote() << "repairing: deleting the chat database" << path;
    m_splash.logo()->repairButton()->setEnabled(false);
    LocalDb::instance().closeDb();
    // A journal left beside a deleted database would be replayed into the new one: remove it as well.
    for (const QString& suffix : {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(path + suffix);
    if (QFile::exists(path) && !QFile::remove(path)) {
        ui::Toast::error(QStringLiteral("无法删除数据库文件: ") + path);
        m_splash.logo()->repairButton()->setEnabled(true);
        return;
    }
    ui::Toast::success(QStringLiteral("修复完成, 3秒后将自动退出, 请重新打开APP! "));
    closeApplicationLater(kCloseDelayMs);
}

} // namespace fenx
