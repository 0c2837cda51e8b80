// The service's OpenAI keys, system messages and request logs.
#include "remote/AppWriterFailures.h"
#include "remote/AppWriterRepository.h"

#include "remote/AnalyticsNames.h"
#include "remote/FunctionSwitch.h"
#include "remote/GlobalRemoteConfig.h"
#include "remote/Gpt4RequestData.h"
#include "remote/Services.h"
#include "storage/PreferenceKeys.h"
#include "texts/BuiltInSystemMessages.h"
#include "texts/SystemMessageTable.h"
#include "util/PeerJson.h"

#include <QUrl>
#include <algorithm>

namespace fenx {

namespace {

// Encodes the UTF-8 bytes: "a b" becomes "a%20b", and a Chinese character becomes three %XX
// groups.
QString uriComponent(const QString& text)
{
    return QString::fromUtf8(QUrl::toPercentEncoding(text));
}

} // namespace

// Gives one key as text. For GPT-4 the newer request is tried first if its switch is on; should it
// fail, its error is dropped and the request further down decides the result.
QCoro::Task<Result<QString>> AppWriterRepository::requestKey(bool requestGPT4)
{
    if (requestGPT4 && funcEnable(m_services, funckeys::kEnableNewGPT4ApiKeyRequest, m_services.user.id())) {
        const auto gpt4 = co_await newGPT4ApiKeyRequest();
        if (gpt4.status && gpt4.data)
            co_return Result<QString>::ok(gpt4.data->key, gpt4.msg);
    }
    // The service expects the agreement element's name beside the proxy in force.
    nlohmann::ordered_json data;
    data["checkHost"] = "CheckCircle";
    data["proxy"] = m_services.remote.current()->proxy.toStdString();
    const auto answer =
        co_await execute(requestGPT4 ? "gpt4ApiKeyRequest" : "apiKeyRequest", std::move(data));
    if (!answer.ok())
        co_return failedCall<QString>(answer.failure(), QStringLiteral("requestKey"));
    if (!answer.value().succeeded())
        co_return Result<QString>::error(answer.value().message);
    // Only the first key is used. A success code with a missing, empty or non-text list is still
    // an error, carrying the service's message; empty() is checked before front(), which must not
    // be called on an empty array.
    const auto keys = answer.value().body.find("apiKeys");
    if (keys == answer.value().body.end() || !keys->is_array() || keys->empty() || !keys->front().is_string())
        co_return Result<QString>::error(answer.value().message);
    co_return Result<QString>::ok(QString::fromStdString(keys->front().get<std::string>()),
                                  answer.value().message);
}

// A failure is turned into text without loginErrorAction, so a 401 is neither reported nor handled
// here. requestKey then sends its other request, whose failure does go through that handling.
QCoro::Task<Result<GPT4DataModel>> AppWriterRepository::newGPT4ApiKeyRequest()
{
    nlohmann::ordered_json data;
    data["userId"] = m_services.user.id().toStdString();
    data["userFenxCoinVip"] = 0;
    data["userFenxCoin"] = 0;
    const auto answer = co_await execute("newGpt4ApiKeyRequest", std::move(data));
    if (!answer.ok())
        co_return Result<GPT4DataModel>::error(commonErrorString(answer.failure()));
    if (!answer.value().succeeded())
        co_return Result<GPT4DataModel>::error(answer.value().message);
    const auto found = answer.value().body.find("gpt4Data");
    const auto model = found != answer.value().body.end() ? GPT4DataModel::fromJson(*found) : std::nullopt;
    if (!model)
        co_return Result<GPT4DataModel>::error(answer.value().message);
    // Reached only with a fully read model, so a failed or unreadable answer leaves the stored
    // GPT-4 record as it was. The record is stored before the caller gets the key.
    storeGpt4RequestData(m_services.secrets(), *model);
    co_return Result<GPT4DataModel>::ok(*model, answer.value().message);
}

// Finds the account that holds the key and marks it with the status code it failed with. It gives
// no result: an unknown key changes nothing, and failures go to loginErrorAction alone.
QCoro::Task<> AppWriterRepository::invalidAIAccount(QString key, int statusCode)
{
    // The key is compared on this side, so only accounts among the 100 requested can be matched.
    const QStringList queries{BackendClient::limitQuery(100)};
    const auto accounts = co_await m_client.listDocuments(id("database"), id("aiAccountCollection"), queries);
    if (!accounts.ok()) {
        loginErrorAction(accounts.failure(), QStringLiteral("invalidAIAccount"));
        co_return;
    }
    const std::string wanted = key.toStdString();
    const auto account =
        std::find_if(accounts.value().begin(), accounts.value().end(), [&](const auto& document) {
            // Compares the first entry alone, the same position requestKey takes its key from. The
            // checks run from left to right, so documents with no list, an empty one or a non-text
            // entry are passed over without an exception.
            const auto keys = document.find("apiKeys");
            return keys != document.end() && keys->is_array() && !keys->empty() &&
                   keys->front().is_string() && keys->front().template get<std::string>() == wanted;
        });
    if (account == accounts.value().end())
        co_return;
    nlohmann::json update;
    // The sign marks the failure and the number keeps its cause: a key refused with 429 gets state
    // -429.
    update["state"] = -statusCode;
    update["currentMoney"] = -1;
    const auto documentId = QString::fromStdString(account->value("$id", std::string()));
    const auto updated = co_await m_client.updateDocument(id("database"), id("aiAccountCollection"),
                                                          documentId, std::move(update));
    if (!updated.ok())
        loginErrorAction(updated.failure(), QStringLiteral("invalidAIAccount"));
}

QCoro::Task<Result<QString>> AppWriterRepository::initRequest()
{
    // Goes to executeText directly because the data text is to be empty; execute would send a
    // written-out JSON value.
    const auto answer = co_await executeText("initRequest", QString());
    if (!answer.ok())
        co_return failedCall<QString>(answer.failure(), QStringLiteral("initRequest"));
    if (!answer.value().succeeded())
        co_return Result<QString>::error(answer.value().message);
    const auto data = answer.value().body.find("data");
    // A success answer without a text in "data" is still a success, with an empty string.
    const QString text = data != answer.value().body.end() && data->is_string()
                             ? QString::fromStdString(data->get<std::string>())
                             : QString();
    co_return Result<QString>::ok(text.trimmed(), answer.value().message);
}

void AppWriterRepository::requestSystemMessageAndFill(bool isLogin)
{
    if (!funcEnable(m_services, funckeys::kEnableSystemMessageRequest, m_services.user.id(), false))
        return;
    Preferences& prefs = store();
    // The higher version counts, so a device with nothing stored starts from the built-in table.
    // If that were version 5, a remote 5 would end here and a remote 6 would start a request.
    const qint64 local = std::max<qint64>(prefs.getInt(prefkeys::kSystemMessageVersion).value_or(0),
                                          kBuiltInSystemMessageVersion);
    const int remote = m_services.remote.current()->systemMessageVersion;
    if (local >= remote)
        return;
    // Without isLogin the version is stored before the outcome is known, so later calls stop at
    // the check above until the remote version rises. With it, the version is stored only after
    // the list has been filled in, and a request that gave no list can be repeated by the next
    // call.
    if (!isLogin)
        prefs.setInt(prefkeys::kSystemMessageVersion, remote);
    // Runs on; the task may be dropped, the request finishes on its own.
    [](AppWriterRepository* self, bool login, int version) -> QCoro::Task<> {
        // The lambda captures nothing and gets its values as parameters, which live in the
        // coroutine's frame. Captures would belong to the lambda object, which is gone at the end
        // of the statement while the request is still running.
        const AppContext& context = self->m_services;
        const auto messages = co_await self->systemMessage(context.user.id(), context.currentAppVersion);
        if (!messages.status || !messages.data)
            co_return;
        // The table is filled before the signal goes out, so its receivers already find the new
        // messages.
        self->m_services.texts.fillSystemMessage(*messages.data);
        if (login)
            self->store().setInt(prefkeys::kSystemMessageVersion, version);
        emit self->systemMessagesFilled();
    }(this, isLogin, remote);
}

// Tries three sources in turn: the service's list, the table stored by an earlier call, and the
// built-in messages if the service answered without a usable list. Only the first is written to
// the preferences.
QCoro::Task<Result<QList<SystemMessage>>> AppWriterRepository::systemMessage(QString userId,
                                                                             QString appVersion)
{
    Preferences& prefs = store();
    QString text = prefs.getString(prefkeys::kSystemMessage).value_or(QString());
    nlohmann::ordered_json data;
    data["userId"] = userId.toStdString();
    data["platform"] = operatingSystemName(m_services.platform.os).toStdString();
    data["currentVersion"] = appVersion.toStdString();
    const auto answer = co_await execute("systemMessage", std::move(data));
    // Covers the service's list as well as the stored text, since reading either may throw. Both
    // cases end in the handler below as a reported error with an empty message.
    try {
        if (answer.ok()) {
            const auto list = answer.value().body.find("messageList");
            if (answer.value().succeeded() && list != answer.value().body.end() && list->is_array()) {
                // The entries are read before anything is stored, and what is stored is their own
                // rendering: a list that cannot be read leaves the stored table as it was.
                QList<SystemMessage> messages = systemMessagesFromJson(*list);
                prefs.setString(prefkeys::kSystemMessage,
                                QString::fromStdString(systemMessagesToJson(messages).dump()));
                co_return Result<QList<SystemMessage>>::ok(std::move(messages));
            }
            // The service did answer, so with nothing stored the built-in messages count as a
            // success. A call that failed outright gives an error instead, and
            // requestSystemMessageAndFill then leaves table and version alone.
            if (text.isEmpty())
                co_return Result<QList<SystemMessage>>::ok(builtInSystemMessages(m_services.settings));
        } else if (text.isEmpty()) {
            // A failed call is reported only when there is no stored table to fall back on.
            reportFailure(m_services.logging, umeng::kErrorSystemMessage, answer.failure().describe());
            co_return Result<QList<SystemMessage>>::error(QString());
        }
        co_return Result<QList<SystemMessage>>::ok(
            systemMessagesFromJson(parsePeerJson<nlohmann::ordered_json>(text.toUtf8())));
    } catch (const std::exception& error) {
        reportFailure(m_services.logging, umeng::kErrorSystemMessage, QString::fromUtf8(error.what()));
        co_return Result<QList<SystemMessage>>::error(QString());
    }
}

// n counts UTF-16 units, not visible characters. For two letters followed by an emoji (4 units)
// and n = 3, the cut would fall inside the emoji, so only the two letters are kept. The n > 0 test
// keeps at(n - 1) from reading before the start.
QString AppWriterRepository::truncateString(const QString& text, int n)
{
    if (text.size() <= n)
        return text;
    // A character outside the basic plane is kept whole or left out, never halved.
    const bool splitsPair = n > 0 && text.at(n - 1).isHighSurrogate();
    return text.left(splitsPair ? n - 1 : n);
}

// Has two forms: with both question and answer it sends the texts, model name and session to
// "newRequestLog"; otherwise it sends only the cost fields, the GPT-4 flag and the user to
// "requestLog". A success carries no data, just the service's message.
QCoro::Task<Result<QString>> AppWriterRepository::requestLog(qint64 cost, double multiple, bool requestGPT4,
                                                             QString userId, QString answer, QString question,
                                                             QString sessionId)
{
    nlohmann::ordered_json data;
    data["cost"] = cost;
    // Written in its shortest decimal form with at least one decimal place (1.0, 2.5).
    data["multiple"] = multiple;
    const char* function = "requestLog";
    // One empty text is enough for the short form, and the other text is then not sent.
    if (!question.isEmpty() && !answer.isEmpty()) {
        const int length = m_services.remote.current()->networkParam.requestLogLength;
        const QString model =
            requestGPT4
                ? m_services.texts.getModelName(QStringLiteral("kGPT4ModelKey"), QStringLiteral("gpt-4-0613"))
                : m_services.texts.getModelName(QStringLiteral("kGPT35TurboModelKey"),
                                                QStringLiteral("gpt-3.5-turbo-0613"));
        data["model"] = model.toStdString();
        data["userId"] = userId.toStdString();
        // Cut first, then encoded: cutting the encoded text could split a %XX group. The limit
        // thus applies to the original text, and what is sent may be longer, up to nine characters
        // for one Chinese character.
        data["question"] = uriComponent(truncateString(question, length)).toStdString();
        data["answer"] = uriComponent(truncateString(answer, length)).toStdString();
        data["sessionId"] = sessionId.toStdString();
        function = "newRequestLog";
    } else {
        data["useGPT4"] = requestGPT4;
        data["userId"] = userId.toStdString();
    }
    const auto logged = co_await execute(function, std::move(data));
    if (!logged.ok())
        co_return failedCall<QString>(logged.failure(), QStringLiteral("requestLog"));
    if (!logged.value().succeeded())
        co_return Result<QString>::error(logged.value().message);
    co_return Result<QString>::ok(QString(), logged.value().message);
}

} // namespace fenx
