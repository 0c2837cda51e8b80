#pragma once

#include "remote/AliyunOSSModel.h"
#include "remote/AuthState.h"
#include "remote/AutoCodeExampleModel.h"
#include "remote/BackendClient.h"
#include "remote/CoinModels.h"
#include "remote/Gpt4DataModel.h"
#include "remote/InviteModel.h"
#include "remote/Result.h"
#include "texts/SystemMessage.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <optional>

namespace fenx {

class Preferences;
class Services;

// The client of the service's backend: restoring and making sign-ins, registration, password change,
// account deletion, names, coin balances with their daily refill and charges, the service's OpenAI keys,
// system messages, request logs, object-storage credentials, shared AutoCode pages, the invitation page
// and the AutoCode gallery. Every operation turns failures into what it gives (a failure state, an error
// Result, zero balances or none); a lost session (401) is handled centrally by loginErrorAction.
// Function data that carries outside text is built with the JSON library, in the backend's field order.
class AppWriterRepository : public QObject {
    Q_OBJECT
public:
    explicit AppWriterRepository(Services& services, QObject* parent = nullptr);

    BackendClient& client() { return m_client; }
    Services& services() const { return m_services; }

    // --- accounts and coins
    void initAppWriter();
    QCoro::Task<AuthState> initAppAuth();
    QCoro::Task<AuthState> authByUsername(QString password, QString email,
                                          QString registerInviteUserCode = {}, bool registerLogin = false);
    QCoro::Task<AuthState> registerByPhone(QString inviteCode, QString phone, QString password,
                                           QString smsCode = {});
    // Forgets the sign-in on this device (the stored session, and every key, credential and GPT-4
    // record in the secret store; the account record stays for its avatar) and ends the backend
    // session. A session the backend cannot be asked to end (offline) is only forgotten here.
    QCoro::Task<> signOut();
    QCoro::Task<Result<QString>> sendSmsCode(QString phone);
    QCoro::Task<Result<bool>> existUserCode(QString inviteCode);
    QCoro::Task<Result<bool>> verifyInvitationCode(QString inviteCode);
    QCoro::Task<Result<bool>> afterRegister(QString userId, QString inviteCode);
    void afterLogin();
    QCoro::Task<Coin> getCoinOrFull(QString userId);
    QCoro::Task<FenxCoinModel> fullFenxCoin(nlohmann::json document);
    QCoro::Task<Result<FenxCoinModel>> fullFenxCoinReal(QString documentId, QString userId);
    QCoro::Task<std::optional<Coin>> cutDownCoin(QString userId, qint64 amount);
    QCoro::Task<Result<bool>> changePassword(QString password, QString phone);
    QCoro::Task<Result<bool>> deleteUser(QString userId);
    QCoro::Task<QString> updateUserName(QString name);
    bool loginErrorAction(const BackendFailure& error, const QString& tag);
    QString commonErrorString(const BackendFailure& error) const;

    // The account e-mail of a phone number: the digits, "$@" and the account mail domain.
    QString phoneEmail(const QString& phone) const;

    // --- keys, texts, logs, storage, sharing, pages
    QCoro::Task<Result<QString>> requestKey(bool requestGPT4 = false);
    QCoro::Task<Result<GPT4DataModel>> newGPT4ApiKeyRequest();
    QCoro::Task<> invalidAIAccount(QString key, int statusCode);
    QCoro::Task<Result<QString>> initRequest();
    // Returns at once; the list is filled when the request ends.
    void requestSystemMessageAndFill(bool isLogin);
    QCoro::Task<Result<QList<SystemMessage>>> systemMessage(QString userId, QString appVersion);
    QCoro::Task<Result<QString>> requestLog(qint64 cost, double multiple, bool requestGPT4, QString userId,
                                            QString answer = {}, QString question = {},
                                            QString sessionId = {});
    static QString truncateString(const QString& text, int n);
    QCoro::Task<std::optional<AliyunOSSModel>> fetchAliOSSData(bool force = false);
    QCoro::Task<Result<AliyunOSSModel>> fetchAliOSSDataReal(QString userId);
    QCoro::Task<Result<QString>> autoCodeShare(QString userId, QString title, QString contentUrl,
                                               QString mainPrompt, QString useModel, QString md5,
                                               bool deleted = false);
    QCoro::Task<Result<InviteModel>> queryInviteModel(QString userId);
    QCoro::Task<Result<AutoCodeExampleModel>> queryAutoCodeExample(QString userId, bool isRecommend);

    // The response of a function execution: "code", "message" and the payload fields.
    // NOLINTNEXTLINE(bugprone-exception-escape): the json member's moves do not throw
    struct FunctionAnswer {
        int code = 0;
        QString message;
        nlohmann::json body; // the whole response object
        bool failed = false; // the execution's status was "failed"
        bool succeeded() const { return code == 1; }
    };

signals:
    // A sign-in or a restored sign-in now acts for userId; the account layer makes it the run's user.
    void signedIn(const QString& userId);
    // A request that finished in the background (system messages) has landed.
    void systemMessagesFilled();
    // A charge has ended; the next one may start.
    void chargeEnded();

private:
    Preferences& store() const;
    QString id(const char* role) const;
    // Executes a function with the data object written out as its data text.
    QCoro::Task<BackendOutcome<FunctionAnswer>> execute(const char* role, nlohmann::ordered_json data);
    QCoro::Task<BackendOutcome<FunctionAnswer>> executeText(const char* role, QString dataText);
    QCoro::Task<BackendOutcome<nlohmann::json>> userCoinDocuments(QString userId);
    QCoro::Task<BackendOutcome<bool>> gpt4Flag();
    // Announces the sign-in of userId and signs it in for analytics.
    void signInAnalytics(const QString& userId);
    // error "" when loginErrorAction handled the failure, else error with commonErrorString.
    template <typename T>
    Result<T> failedCall(const BackendFailure& failure, const QString& tag)
    {
        if (loginErrorAction(failure, tag))
            return Result<T>::error(QString());
        return Result<T>::error(commonErrorString(failure));
    }
    void storeCredential();
    QCoro::Task<std::optional<Coin>> charge(QString userId, qint64 amount);

    Services& m_services;
    BackendClient m_client;
    bool m_charging = false;
};

} // namespace fenx
