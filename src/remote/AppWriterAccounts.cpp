// Sign-in, registration, restoring a stored sign-in, invitation codes, password and account changes.
#include "remote/AppWriterFailures.h"
#include "remote/AppWriterRepository.h"

#include "remote/AnalyticsNames.h"
#include "remote/FunctionSwitch.h"
#include "remote/LoggingUploader.h"
#include "remote/Services.h"
#include "storage/PreferenceKeys.h"
#include "texts/SystemMessageTable.h"

#include <QDateTime>
#include <QDebug>
#include <QPointer>

namespace fenx {

namespace {

const QString kDefaultAvatar = QStringLiteral("assets/images/default_avatar.png");
constexpr int kFirstLoginHintDelayMs = 3000;

// Turns a failed sign-in step into the state shown to the user. A backend error is looked up by
// its code, so 401 asks for "kLoginErrorCKey401" with a built-in text as fallback; codes other
// than 401 and 429 have an empty fallback. Other failures get the advice to check the network.
AuthState loginFailure(const Services& services, const BackendFailure& failure)
{
    QString text;
    if (failure.isBackendError()) {
        const QString fallback = failure.code == 401   ? QStringLiteral("用户名或密码错误!")
                                 : failure.code == 429 ? QStringLiteral("多次登录失败，请稍后再试!")
                                                       : QString();
        text = services.texts.randomOneCopywritingMessage(
            QStringLiteral("kLoginErrorCKey") + QString::number(failure.code), fallback);
    } else {
        text = QStringLiteral("登录失败，请检查网络，重新启动 APP!");
    }
    // The report holds the raw failure beside the shown text, while the returned state carries
    // only the text.
    reportFailure(services.logging, umeng::kErrorAuthByUsername,
                  failure.describe() + QLatin1Char(' ') + text);
    return AuthFailure{text};
}

} // namespace

// Listeners get the signal on every platform; the logging calls are made on phones only, with
// signOut() ahead of signIn().
void AppWriterRepository::signInAnalytics(const QString& userId)
{
    emit signedIn(userId);
    if (isPhone(m_services.platform.os)) {
        m_services.logging.signOut();
        m_services.logging.signIn(userId);
    }
}

// Reads the flag from the backend's preferences. A failed request stays a failure instead of
// reading as false, and both sign-in paths stop on it.
QCoro::Task<BackendOutcome<bool>> AppWriterRepository::gpt4Flag()
{
    const auto prefs = co_await m_client.getPrefs();
    if (!prefs.ok())
        co_return prefs.failure();
    // The flag is kept as a text: only "true" counts, while a missing entry, another text or a
    // JSON boolean reads as false.
    const auto flag = prefs.value().find("EnableGPT4");
    co_return flag != prefs.value().end() && flag->is_string() && flag->get<std::string>() == "true";
}

// When the new credential cannot be stored, the old one is removed too, so that a credential of an
// earlier session is never left beside the new session id. The next start then finds none and asks
// with an empty one.
void AppWriterRepository::storeCredential()
{
    if (!m_services.secrets().write(prefkeys::kLoginCredential,
                                    QString::fromUtf8(m_client.sessionCredential())))
        m_services.secrets().remove(prefkeys::kLoginCredential);
}

// The stored login record stays: without the session id initAppAuth() no longer restores from it,
// but authByUsername() can still take the avatar from it.
QCoro::Task<> AppWriterRepository::signOut()
{
    // Forgotten here first, so a program ended while the backend is asked leaves nothing behind.
    store().remove(prefkeys::kLoginSession);
    for (const QString& name : prefkeys::kSecrets)
        m_services.secrets().remove(name);
    // The repository may be destroyed while the request is awaited, so members are touched
    // afterwards only if the pointer still holds.
    const QPointer<AppWriterRepository> self(this);
    // The client keeps its credential in memory until the request has ended, although the stored
    // secrets are already gone. Without a credential the backend is not asked.
    if (!m_client.sessionCredential().isEmpty()) {
        const auto ended = co_await m_client.deleteSession(QStringLiteral("current"));
        // An unreachable backend keeps the session until it expires; this device has signed out anyway.
        if (!ended.ok())
            qWarning().noquote() << "sign-out: the backend session was not ended:"
                                 << ended.failure().describe();
    }
    if (self)
        m_client.setSessionCredential({});
}

// Restores the sign-in of an earlier run. It needs a readable record, a session id and an expiry
// not yet passed, and then the backend must confirm the session. Whatever is lacking, the result
// is AuthInitial, the state of a visitor; a record or session id that is simply absent is not
// reported as an error.
QCoro::Task<AuthState> AppWriterRepository::initAppAuth()
{
    initAppWriter();
    Preferences& prefs = store();
    const auto recordText = prefs.getString(prefkeys::kLoginResult);
    const auto sessionId = prefs.getString(prefkeys::kLoginSession);
    if (!recordText || !sessionId)
        co_return AuthInitial{};
    const auto record = AuthResult::fromJsonText(*recordText);
    if (!record) {
        reportFailure(m_services.logging, umeng::kErrorInitAppAuth,
                      QStringLiteral("the stored sign-in cannot be read"));
        co_return AuthInitial{};
    }
    // Both sides are milliseconds since the epoch, as authByUsername() stores the expiry. Checking
    // here spares a request for a session known to have ended.
    if (sessionId->isEmpty() || record->expiresIn < m_services.nowMs())
        co_return AuthInitial{};

    const auto credential = m_services.secrets().read(prefkeys::kLoginCredential).value;
    // The client needs the credential before it asks for the session. A missing or refused secret
    // becomes an empty one, which also replaces whatever the client held.
    m_client.setSessionCredential(credential ? credential->toUtf8() : QByteArray());
    const auto session = co_await m_client.getSession(*sessionId);
    if (!session.ok()) {
        reportFailure(m_services.logging, umeng::kErrorInitAppAuth, session.failure().describe());
        co_return AuthInitial{};
    }
    const QString userId = session.value().userId;
    const Coin coin = co_await getCoinOrFull(userId);
    signInAnalytics(userId);
    afterLogin();
    const auto enableGPT4 = co_await gpt4Flag();
    if (!enableGPT4.ok()) {
        reportFailure(m_services.logging, umeng::kErrorInitAppAuth, enableGPT4.failure().describe());
        co_return AuthInitial{};
    }
    // Only these three values are refreshed; the rest, such as name, avatar and expiry, comes from
    // the stored record, which is not rewritten here. As in authByUsername(), roleId carries the
    // daily coins and coinVip the permanent ones.
    AuthResult::Changes changes;
    changes.roleId = coin.daily;
    changes.coinVip = coin.permanent;
    changes.enableGPT4 = enableGPT4.value();
    co_return AuthSuccess{record->copyWith(changes)};
}

// Signs in by email and password; registerByPhone() also ends here, with registerLogin set. The
// requests run one after another, and the record, session id and credential are stored only when
// all that can fail the sign-in have succeeded. A failure on the way therefore leaves the stored
// record as it was.
QCoro::Task<AuthState> AppWriterRepository::authByUsername(QString password, QString email,
                                                           QString registerInviteUserCode, bool registerLogin)
{
    Preferences& prefs = store();
    // A first sign-in on this device has no record to take the avatar from.
    const auto storedText = prefs.getString(prefkeys::kLoginResult);
    // A record that cannot be parsed counts as none, so the default avatar is used rather than
    // failing the sign-in.
    const auto stored = storedText ? AuthResult::fromJsonText(*storedText) : std::nullopt;
    const QString avatar = stored ? stored->avatar : kDefaultAvatar;

    const auto session = co_await m_client.createEmailSession(email, password);
    if (!session.ok())
        co_return loginFailure(m_services, session.failure());
    // The expiry is stored for initAppAuth() to compare with the clock, so a session without a
    // readable one is turned down instead of being saved with a meaningless time.
    const QDateTime expire = QDateTime::fromString(session.value().expire, Qt::ISODateWithMs);
    if (!expire.isValid())
        co_return loginFailure(m_services, {0, QString(), QStringLiteral("the session has no expiry time")});
    const auto account = co_await m_client.getAccount();
    if (!account.ok())
        co_return loginFailure(m_services, account.failure());

    QString registerLoginMessage;
    if (registerLogin) {
        // A refused or failed reward does not stop the sign-in, as the account exists by now; the
        // user is only told.
        const auto rewarded = co_await afterRegister(account.value().id, registerInviteUserCode);
        registerLoginMessage = rewarded.msg;
        // A failure is shown unless its text is empty. A success is shown only when an invitation
        // code was entered, so registering without one brings no reward notice.
        if (!rewarded.status && !rewarded.msg.isEmpty())
            m_services.notify(Notifier::Kind::Error, rewarded.msg);
        else if (rewarded.status && !registerInviteUserCode.isEmpty())
            m_services.notify(Notifier::Kind::Success, rewarded.msg);
        m_services.platform.clock->singleShot(kFirstLoginHintDelayMs, this, [this] {
            m_services.notify(Notifier::Kind::Success,
                              m_services.texts.randomOneCopywritingMessage(
                                  QStringLiteral("kFirstLoginCKey"),
                                  QStringLiteral("首次登录如果无法提问，可以重启应用！")),
                              5);
        });
    }

    const Coin coin = co_await getCoinOrFull(account.value().id);
    const auto enableGPT4 = co_await gpt4Flag();
    if (!enableGPT4.ok())
        co_return loginFailure(m_services, enableGPT4.failure());

    // The fields do not all hold what they are called: nickName takes the sign-in email, username
    // the account's name and roleId the daily coins. Readers of the record rely on this
    // assignment, as initAppAuth() refreshes the same fields.
    AuthResult result;
    result.userId = session.value().userId;
    result.username = account.value().name;
    result.roleId = coin.daily;
    result.nickName = email;
    result.avatar = avatar;
    result.phoneNo = QString();
    // Milliseconds since the epoch, the unit initAppAuth() compares with nowMs().
    result.expiresIn = expire.toMSecsSinceEpoch();
    result.email = account.value().email;
    result.coinVip = coin.permanent;
    result.enableGPT4 = enableGPT4.value();

    // The record and the session id belong together: initAppAuth() treats either one without the
    // other as no sign-in.
    prefs.setString(prefkeys::kLoginResult, result.toJsonText());
    prefs.setString(prefkeys::kLoginSession, session.value().id);
    storeCredential();
    // The signal follows the storing, so whoever handles it already finds the new record in the
    // preferences.
    signInAnalytics(result.userId);
    afterLogin();
    if (registerLogin && !registerInviteUserCode.isEmpty()) {
        // The message comes from elsewhere and may hold quotes or line breaks, so the JSON library
        // writes the object instead of joined strings.
        nlohmann::ordered_json extra;
        extra["registerLoginMessage"] = registerLoginMessage.toStdString();
        m_services.logging.onEventTwo(umeng::kUseInvitationCode, umeng::kRegisterPage, 0,
                                      QString::fromStdString(extra.dump()));
    }
    co_return AuthSuccess{result};
}

// Checks the invitation code if there is one, creates the account and goes straight on to sign in
// with it, so the result is that of authByUsername() once the account exists. A failure there does
// not undo the registration.
QCoro::Task<AuthState> AppWriterRepository::registerByPhone(QString inviteCode, QString phone,
                                                            QString password, QString smsCode)
{
    if (!inviteCode.isEmpty()) {
        const bool blockRegister = funcEnable(m_services, funckeys::kInviteBlockRegister, QString(), false);
        const auto known = co_await existUserCode(inviteCode);
        // An unaccepted code stops the registration only while the switch is on. Since
        // existUserCode() also returns an error when the call itself fails, an unreachable backend
        // then blocks as well. With the switch off the code is still passed on to afterRegister().
        if (!known.status && blockRegister)
            co_return AuthFailure{known.msg};
    }
    const QString email = phoneEmail(phone);
    const auto created = co_await m_client.createAccount(email, password, phone, smsCode);
    if (!created.ok()) {
        const BackendFailure& failure = created.failure();
        // The code only selects the text, as in "kRpRegisterErrorCKey409"; whatever the backend
        // error, the fallback says that the number is taken. Failures of other kinds are reported
        // and shown as a general one.
        if (failure.isBackendError())
            co_return AuthFailure{m_services.texts.randomOneCopywritingMessage(
                QStringLiteral("kRpRegisterErrorCKey") + QString::number(failure.code),
                QStringLiteral("手机号已被注册，可以在忘记密码处找回密码!"))};
        reportFailure(m_services.logging, umeng::kErrorRegisterByPhone, failure.describe());
        co_return AuthFailure{QStringLiteral("注册失败")};
    }
    // The password comes before the email here; both are QString, so the compiler would not notice
    // a swap.
    co_return co_await authByUsername(password, email, inviteCode, true);
}

// Succeeds only when the answer reports success and holds a non-empty text as smsCode. Everything
// else ends in one shared error path, where the problem's text is both reported and made part of
// the key for the shown message.
QCoro::Task<Result<QString>> AppWriterRepository::sendSmsCode(QString phone)
{
    nlohmann::ordered_json data;
    data["phoneNumber"] = phone.toStdString();
    const auto answer = co_await execute("sendSmsCode", std::move(data));
    QString problem;
    if (!answer.ok()) {
        // The body is looked at only when the call itself went through; the order of the tests
        // after it matters too, as get_ref() throws on a value that is not a text.
        problem = answer.failure().message;
    } else if (const auto code = answer.value().body.find("smsCode");
               answer.value().succeeded() && code != answer.value().body.end() && code->is_string() &&
               !code->get_ref<const std::string&>().empty()) {
        co_return Result<QString>::ok(QString::fromStdString(code->get<std::string>()),
                                      answer.value().message);
    } else {
        // A refusal carries no code: a code the user could match must never be made up.
        problem = answer.value().message;
    }
    reportFailure(m_services.logging, umeng::kErrorSendSmsCode, problem);
    co_return Result<QString>::error(m_services.texts.randomOneCopywritingMessage(
        QStringLiteral("kSmsSendErrorCKey") + problem, QStringLiteral("验证码发送失败!")));
}

// A failed call and a refused code both come back as errors and differ only in their message, so a
// caller cannot tell from the status whether the code is really unknown.
QCoro::Task<Result<bool>> AppWriterRepository::existUserCode(QString inviteCode)
{
    nlohmann::ordered_json data;
    data["inviteCode"] = inviteCode.toStdString();
    const auto answer = co_await execute("checkInviteCode", std::move(data));
    if (!answer.ok())
        co_return Result<bool>::error(commonErrorString(answer.failure()));
    if (!answer.value().succeeded())
        co_return Result<bool>::error(answer.value().message);
    co_return Result<bool>::ok(true, answer.value().message);
}

// Reads the invitation's document directly, unlike existUserCode(), which asks a backend function.
// It only compares the counters and changes neither, so a place is not reserved by a good answer.
QCoro::Task<Result<bool>> AppWriterRepository::verifyInvitationCode(QString inviteCode)
{
    const QStringList queries{BackendClient::equalQuery(QStringLiteral("inviteCode"), inviteCode)};
    const auto documents =
        co_await m_client.listDocuments(id("database"), id("inviteCodeCollection"), queries);
    if (!documents.ok()) {
        const BackendFailure& failure = documents.failure();
        if (failure.isBackendError())
            co_return Result<bool>::error(
                QStringLiteral("连接失败，请检测网络状况，或联系维护人员！错误码: ") +
                QString::number(failure.code) + QStringLiteral(",错误信息: ") + failure.message);
        co_return Result<bool>::error(failure.message);
    }
    if (documents.value().empty())
        co_return Result<bool>::error(QStringLiteral("该邀请码无效，请重新获取！"));
    // Should several documents match, only the first is judged.
    const auto& invite = documents.value().front();
    // With 4 of 5 uses the code is good, with 5 of 5 it is used up. A missing counter reads as 0,
    // so a document without a maximum is refused.
    if (invite.value("inviteCurrentTimes", 0) < invite.value("inviteMaxTimes", 0))
        co_return Result<bool>::ok(true, QStringLiteral("邀请码注可用，请尽快注册！"));
    co_return Result<bool>::error(QStringLiteral("该邀请码注册数量达到上线，请重新获取！"));
}

// Sends the new user's id with the invitation code, which may be empty. authByUsername() uses both
// parts of the result: the status picks the kind of notice, and the message also goes into the
// analytics event.
QCoro::Task<Result<bool>> AppWriterRepository::afterRegister(QString userId, QString inviteCode)
{
    nlohmann::ordered_json data;
    data["inviteCode"] = inviteCode.toStdString();
    data["userId"] = userId.toStdString();
    const auto answer = co_await execute("inviteUserRegister", std::move(data));
    if (!answer.ok())
        co_return failedCall<bool>(answer.failure(), QStringLiteral("afterRegister"));
    if (!answer.value().succeeded())
        co_return Result<bool>::error(answer.value().message);
    co_return Result<bool>::ok(true, answer.value().message);
}

// Shared by the restored and the fresh sign-in, so a step added here runs for both.
void AppWriterRepository::afterLogin()
{
    requestSystemMessageAndFill(true);
}

QCoro::Task<Result<bool>> AppWriterRepository::changePassword(QString password, QString phone)
{
    nlohmann::ordered_json data;
    data["email"] = phoneEmail(phone).toStdString();
    data["password"] = password.toStdString();
    const auto answer = co_await execute("changePassword", std::move(data));
    const QString fallback = QStringLiteral("修改失败!");
    if (!answer.ok()) {
        // When loginErrorAction() returns true, the error carries an empty text, so callers must
        // be ready for a failure without a message.
        if (loginErrorAction(answer.failure(), QStringLiteral("changePassword")))
            co_return Result<bool>::error(QString());
        // The failure's text becomes part of the lookup key, so a changed backend wording selects
        // another entry or the fallback.
        co_return Result<bool>::error(m_services.texts.randomOneCopywritingMessage(
            QStringLiteral("kChangePasswordErrorCKey") + answer.failure().message, fallback));
    }
    // Only an answer of success means the password changed; a refusal must not read as one.
    if (answer.value().failed || !answer.value().succeeded())
        co_return Result<bool>::error(m_services.texts.randomOneCopywritingMessage(
            QStringLiteral("kChangePasswordErrorCKey") + QStringLiteral("failed"), fallback));
    co_return Result<bool>::ok(true, answer.value().message);
}

// Only asks the backend to delete the account; the stored sign-in on this device is not touched,
// which is left to signOut().
QCoro::Task<Result<bool>> AppWriterRepository::deleteUser(QString userId)
{
    nlohmann::ordered_json data;
    data["userId"] = userId.toStdString();
    const auto answer = co_await execute("deleteUser", std::move(data));
    const QString fallback = QStringLiteral("删除失败!");
    if (!answer.ok()) {
        if (loginErrorAction(answer.failure(), QStringLiteral("deleteUser")))
            co_return Result<bool>::error(QString());
        co_return Result<bool>::error(m_services.texts.randomOneCopywritingMessage(
            QStringLiteral("kDeleteUserErrorCKey") + answer.failure().message, fallback));
    }
    // A refused deletion leaves the account in place: the user must not be signed out believing it gone.
    if (!answer.value().succeeded()) {
        const QString reason = answer.value().message;
        co_return Result<bool>::error(m_services.texts.randomOneCopywritingMessage(
            QStringLiteral("kDeleteUserErrorCKey") + reason, fallback));
    }
    co_return Result<bool>::ok(true, answer.value().message);
}

// Returns the name the backend confirms. After a failure the given name comes back along with an
// error notice, or an empty text without a notice when loginErrorAction() returns true; a
// non-empty result alone thus does not prove the change.
QCoro::Task<QString> AppWriterRepository::updateUserName(QString name)
{
    const auto account = co_await m_client.updateName(name);
    if (account.ok())
        co_return account.value().name;
    if (!loginErrorAction(account.failure(), QStringLiteral("updateUserName"))) {
        m_services.notify(Notifier::Kind::Error, commonErrorString(account.failure()));
        co_return name;
    }
    co_return QString();
}

} // namespace fenx
