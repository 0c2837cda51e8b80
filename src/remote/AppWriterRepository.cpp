// The parts of the backend client every operation shares: configuration, function executions, the
// handling of lost sessions and the texts of failures.
#include "remote/AppWriterRepository.h"
#include "remote/AppWriterFailures.h"

#include "platform/ApplicationExit.h"
#include "remote/FunctionSwitch.h"
#include "remote/GlobalRemoteConfig.h"
#include "remote/LoggingUploader.h"
#include "remote/Services.h"
#include "texts/SystemMessageTable.h"
#include "util/PeerJson.h"

#include <QDebug>

namespace fenx {

void reportFailure(const LoggingUploader& log, const QString& tag, const QString& text)
{
    // Without noquote() QDebug would put each QString in quotes and escape some of its characters.
    qWarning().noquote() << tag << "failed:" << text;
    log.onError(tag, text);
}

// m_services is set before the body runs, as initAppWriter reads the configuration through it.
// Only a reference is kept, so the Services object must outlive the repository.
AppWriterRepository::AppWriterRepository(Services& services, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_client(services.network)
{
    // The configuration in force now; initAppAuth configures again once the remote record is loaded.
    initAppWriter();
}

Preferences& AppWriterRepository::store() const
{
    return m_services.preferences();
}

// Operations name databases, collections and functions by role, such as "coinCollection"; the
// settings turn the role into the backend's id. Roles are plain ASCII literals.
QString AppWriterRepository::id(const char* role) const
{
    return m_services.settings.backendId(QString::fromLatin1(role));
}

QString AppWriterRepository::phoneEmail(const QString& phone) const
{
    return phone + QStringLiteral("$@") + m_services.settings.accountMailDomain();
}

void AppWriterRepository::initAppWriter()
{
    const auto remote = m_services.remote.current();
    m_client.configure(remote->projectServer, remote->projectId);
}

// ordered_json keeps the fields in the order the caller added them, and dump() writes them in that
// order. Reordering the assignments in a caller therefore changes the text that is sent.
QCoro::Task<BackendOutcome<AppWriterRepository::FunctionAnswer>>
AppWriterRepository::execute(const char* role, nlohmann::ordered_json data)
{
    co_return co_await executeText(role, QString::fromStdString(data.dump()));
}

// A failure is given only when the execution request itself fails. An unreadable answer still
// comes back as a value, with code 0 and a null body, so callers must check succeeded() as well as
// ok().
QCoro::Task<BackendOutcome<AppWriterRepository::FunctionAnswer>>
AppWriterRepository::executeText(const char* role, QString dataText)
{
    const auto execution = co_await m_client.createExecution(id(role), std::move(dataText));
    if (!execution.ok())
        co_return execution.failure();
    FunctionAnswer answer;
    answer.failed = execution.value().status == QStringLiteral("failed");
    const auto body = readPeerJson(execution.value().responseBody.toUtf8(), "a backend function's answer");
    if (body.is_object()) {
        answer.body = body;
        // "1" as a string is not accepted and leaves the code at 0, which counts as not succeeded.
        if (const auto code = body.find("code"); code != body.end() && code->is_number_integer())
            answer.code = code->get<int>();
        if (const auto message = body.find("message"); message != body.end() && message->is_string())
            answer.message = QString::fromStdString(message->get<std::string>());
    }
    co_return answer;
}

// Reports every failure passed in, then handles a 401 for a signed-in user if the switch allows
// it. True tells the caller that the user has been notified and needs no further message.
bool AppWriterRepository::loginErrorAction(const BackendFailure& error, const QString& tag)
{
    reportFailure(m_services.logging, tag, error.describe());
    if (!error.isBackendError() || error.code != 401)
        return false;
    const AppContext& context = m_services;
    // Without a signed-in user there is no session to lose: a visitor's refused call must not end
    // the program, whatever the switch says when the record has no entry for it.
    if (context.user.id().isEmpty() ||
        !funcEnable(m_services, funckeys::kEnableAuthAutoLogout, context.user.id(), true, true))
        return false;
    if (isDesktop(context.platform.os)) {
        // The text promises three seconds, so it has to change together with kCloseDelayMs.
        m_services.notify(Notifier::Kind::Success, QStringLiteral("登录已过期，3秒后APP将退出，请重新登录!"));
        closeApplicationLater(m_services.platform, kCloseDelayMs);
    } else {
        m_services.notify(Notifier::Kind::Success, QStringLiteral("登录已过期, 请重新登录!"));
    }
    return true;
}

// Backend errors are looked up by code, 429 under "kCommonErrorCKey429". Apart from 429 the
// fallback is empty, so a code without a text ends at the failure's own message, as do errors that
// did not come from the backend.
QString AppWriterRepository::commonErrorString(const BackendFailure& error) const
{
    if (error.isBackendError()) {
        QString text = m_services.texts.randomOneCopywritingMessage(
            QStringLiteral("kCommonErrorCKey") + QString::number(error.code),
            error.code == 429 ? QStringLiteral("操作太频繁，请稍后再试!") : QString());
        if (!text.isEmpty())
            return text;
    }
    return error.message;
}

} // namespace fenx
