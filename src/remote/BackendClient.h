#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QNetworkAccessManager>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>

namespace fenx {

// Why a backend request failed. A backend error is an answer with an HTTP status of 400 or more (its
// code is that status, its type and message those of the error body); any other failure (unreachable,
// cut off, an answer that is not the backend's) has code 0 and the transport's text as message.
struct BackendFailure {
    int code = 0;
    QString type;
    QString message;

    bool isBackendError() const { return code != 0; }
    // "backend error 401 user_invalid_credentials: Invalid credentials." or the transport's text.
    QString describe() const;
};

// What a backend request gave: its value or its failure. Failures travel as values rather than
// exceptions, so every caller states what it does with each.
template <typename T>
class BackendOutcome {
public:
    // A failure without a cause, for code that needs an outcome before it has one.
    BackendOutcome() = default;
    BackendOutcome(T value)
        : m_value(std::move(value))
    {}
    BackendOutcome(BackendFailure failure)
        : m_failure(std::move(failure))
    {}

    bool ok() const { return m_value.has_value(); }
    const T& value() const { return *m_value; }
    T& value() { return *m_value; }
    const BackendFailure& failure() const { return m_failure; }

private:
    std::optional<T> m_value;
    BackendFailure m_failure;
};

// The backend's REST protocol (version 1.4 answers): project header, e-mail sessions, the account and
// its preferences, documents with queries, function executions. The session credential the backend
// hands out at sign-in (its fallback-cookie text) is kept here and sent with every request; a stored one
// installed after a restart signs the requests of that session again. No Origin header is sent.
class BackendClient {
public:
    struct Session {
        QString id;
        QString userId;
        QString expire; // ISO 8601 with milliseconds and an offset
    };
    struct Account {
        QString id;
        QString name;
        QString email;
    };
    struct Execution {
        QString status; // "completed", or "failed" when the function answered 400 or more
        int responseStatusCode = 0;
        QString responseBody;
    };

    explicit BackendClient(QNetworkAccessManager& network)
        : m_network(network)
    {}

    // Endpoint URL ending in "/v1", and project id.
    void configure(const QString& endpoint, const QString& projectId);
    QString endpoint() const { return m_endpoint; }

    // Empty when no session is held.
    QByteArray sessionCredential() const { return m_credential; }
    void setSessionCredential(const QByteArray& credential) { m_credential = credential; }

    QCoro::Task<BackendOutcome<Session>> createEmailSession(QString email, QString password);
    QCoro::Task<BackendOutcome<Session>> getSession(QString sessionId);
    // Ends a session ("current" for the one this client speaks for).
    QCoro::Task<BackendOutcome<nlohmann::json>> deleteSession(QString sessionId);
    // The account is created with an id of the backend's choosing.
    // smsCode, when given, is the code the user typed, for a backend that checks it.
    QCoro::Task<BackendOutcome<Account>> createAccount(QString email, QString password, QString name,
                                                       QString smsCode = {});
    QCoro::Task<BackendOutcome<Account>> getAccount();
    QCoro::Task<BackendOutcome<Account>> updateName(QString name);
    QCoro::Task<BackendOutcome<nlohmann::json>> getPrefs();
    // The documents (JSON objects) of a collection that match every query.
    QCoro::Task<BackendOutcome<nlohmann::json>> listDocuments(QString databaseId, QString collectionId,
                                                              QStringList queries);
    QCoro::Task<BackendOutcome<nlohmann::json>> updateDocument(QString databaseId, QString collectionId,
                                                               QString documentId, nlohmann::json data);
    // Runs a function synchronously with body as its data text.
    QCoro::Task<BackendOutcome<Execution>> createExecution(QString functionId, QString body);

    // Query texts; the value is written as a JSON string, so no value can change the query.
    static QString equalQuery(const QString& attribute, const QString& value);
    static QString limitQuery(int limit);

private:
    struct Request {
        QByteArray verb;
        QString path;
        QStringList queries;
        std::optional<nlohmann::json> body;
        bool keepCredential = false;
    };
    // The answer (a JSON object) of one request.
    QCoro::Task<BackendOutcome<nlohmann::json>> call(Request request);

    QNetworkAccessManager& m_network;
    QString m_endpoint;
    QString m_projectId;
    QByteArray m_credential;
};

} // namespace fenx
