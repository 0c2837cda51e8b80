/*
 * Runs start-up through the repository and turns its outcome, a finished state or an exception,
 * into one published AppState that listeners act on.
 */
#include "app/AppBloc.h"

#include "remote/Services.h"

#include <QDebug>
#include <QDir>
#include <QPointer>
#include <exception>

namespace fenx {

AppBloc::AppBloc(AppRepositoryImpl& repository, QObject* parent)
    : QObject(parent)
    , StateHolder<AppState>(AppState{})
    , m_repository(repository)
{}

QString AppBloc::databasePath(const Platform& platform)
{
    // With the name "Chat" and the folder "/data" the result is "/data/Chat.db"; an empty name
    // gives "/data/fenx.db".
    const QString appName = platform.packageInfo ? platform.packageInfo->packageInfo().appName : QString();
    const QString dir = platform.paths ? platform.paths->applicationSupportDir() : QString();
    return QDir(dir).filePath((appName.isEmpty() ? QStringLiteral("fenx") : appName) + QStringLiteral(".db"));
}

QCoro::Task<> AppBloc::initApp()
{
    // The bloc can be destroyed while the coroutine is suspended, so no member is touched after
    // the await until this pointer has been checked.
    QPointer<AppBloc> self(this);
    const QString path = databasePath(m_repository.services().platform);
    std::optional<AppState> done;
    QString error;
    try {
        done = co_await m_repository.initApp(path);
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    } catch (...) {
        error = QStringLiteral("unknown error");
    }
    if (!self)
        co_return;
    if (done) {
        publish(*done);
    } else {
        qCritical().noquote() << "start-up failed:" << error;
        publish(state().failed(path, error));
    }
}

void AppBloc::startAgain()
{
    // A fresh state has initSuccess unset, so a listener waiting for the change from unset to set
    // fires again for this run.
    AppState starting;
    starting.appConfig = state().appConfig;
    publish(starting);
    initApp();
}

} // namespace fenx
