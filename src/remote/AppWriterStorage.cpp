// Object-storage credentials, shared AutoCode pages, the invitation page and the AutoCode gallery.
#include "remote/AppWriterRepository.h"

#include "remote/GlobalRemoteConfig.h"
#include "remote/PeriodChecks.h"
#include "remote/Services.h"
#include "storage/PreferenceKeys.h"
#include "util/PeerJson.h"

#include <QDateTime>
#include <QUrl>

namespace fenx {

namespace {

// Works on the UTF-8 bytes and leaves only letters, digits, "-", ".", "_" and "~" as they are: "a
// b&c" becomes "a%20b%26c".
QString uriComponent(const QString& text)
{
    return QString::fromUtf8(QUrl::toPercentEncoding(text));
}

// The cached credentials, when a readable record is stored.
std::optional<AliyunOSSModel> cachedCredentials(const SecretStore& secrets)
{
    // A read that gives no value and a stored empty text both end as "no credentials", which makes
    // the caller fetch new ones.
    const QString stored = secrets.read(prefkeys::kAliOSSData).value.value_or(QString());
    if (stored.isEmpty())
        return std::nullopt;
    return AliyunOSSModel::fromJson(
        readPeerJson<nlohmann::ordered_json>(stored.toUtf8(), "the stored storage credentials"));
}

// The comparison is strict: with an expiration at 1000 ms, a clock at 1000 still accepts the
// credentials and one at 1001 does not.
bool expired(const AliyunOSSModel& credentials, qint64 nowMs)
{
    QDateTime expiration = QDateTime::fromString(credentials.expiration, Qt::ISODateWithMs);
    if (!expiration.isValid())
        expiration = QDateTime::fromString(credentials.expiration, Qt::ISODate);
    // A time that does not parse counts as not expired.
    return expiration.isValid() && nowMs > expiration.toMSecsSinceEpoch();
}

} // namespace

// The stored credentials are returned only when four things hold at once: the check time has not
// come round, the caller does not force a fetch, a record could be read, and that record has not
// expired. In every other case the backend is asked.
QCoro::Task<std::optional<AliyunOSSModel>> AppWriterRepository::fetchAliOSSData(bool force)
{
    Preferences& prefs = store();
    const AppContext& context = m_services;
    // Taken once, before the network wait. The same instant judges the expiry and is later stored
    // as the fetch time, so the stored time marks the start of the call and not the arrival of the
    // answer.
    const qint64 now = context.platform.clock->nowMs();
    const bool due = checkKeyTime(m_services, prefkeys::kFetchAliOSSDataTime, 0,
                                  m_services.remote.current()->networkParam.fetchAliOSSDataHourDuration);
    const auto cached = cachedCredentials(m_services.secrets());
    if (!due && !force && cached && !expired(*cached, now))
        co_return cached;
    const auto fetched = co_await fetchAliOSSDataReal(context.user.id());
    // A failed fetch gives none, even when an unexpired record is still cached. The record and its
    // fetch time stay untouched, so a later call can still use them.
    if (!fetched.status || !fetched.data)
        co_return std::nullopt;
    // The fetch time is stored only after the secret store reports a successful write. Otherwise a
    // fresh time could stand beside an old or absent record and hold back the next fetch. The new
    // credentials are returned whether or not they could be stored.
    if (m_services.secrets().write(prefkeys::kAliOSSData,
                                   QString::fromStdString(fetched.data->toJson().dump())))
        prefs.setInt(prefkeys::kFetchAliOSSDataTime, now);
    co_return fetched.data;
}

QCoro::Task<Result<AliyunOSSModel>> AppWriterRepository::fetchAliOSSDataReal(QString userId)
{
    nlohmann::ordered_json data;
    data["userId"] = userId.toStdString();
    const auto answer = co_await execute("aliyunOss", std::move(data));
    if (!answer.ok())
        co_return failedCall<AliyunOSSModel>(answer.failure(), QStringLiteral("fetchAliOSSDataReal"));
    if (!answer.value().succeeded())
        co_return Result<AliyunOSSModel>::error(answer.value().message);
    const auto found = answer.value().body.find("data");
    const auto credentials =
        found != answer.value().body.end() ? AliyunOSSModel::fromJson(*found) : std::nullopt;
    // An answer that reports success but has no "data" member, or one that fromJson refuses, is
    // still an error here and carries the answer's own message.
    if (!credentials)
        co_return Result<AliyunOSSModel>::error(answer.value().message);
    co_return Result<AliyunOSSModel>::ok(*credentials, answer.value().message);
}

// On success the value is an empty string; callers learn the result from the status and the
// message.
QCoro::Task<Result<QString>> AppWriterRepository::autoCodeShare(QString userId, QString title,
                                                                QString contentUrl, QString mainPrompt,
                                                                QString useModel, QString md5, bool deleted)
{
    nlohmann::ordered_json data;
    data["userId"] = userId.toStdString();
    // Title, content URL and prompt are percent-encoded before they enter the JSON, while the ids,
    // model and digest go out as given. A content URL part "a/b?c=1" is sent as "a%2Fb%3Fc%3D1".
    data["title"] = uriComponent(title).toStdString();
    data["contentUrl"] = uriComponent(contentUrl).toStdString();
    data["mainPrompt"] = uriComponent(mainPrompt).toStdString();
    data["useModel"] = useModel.toStdString();
    data["md5"] = md5.toStdString();
    data["deleted"] = deleted;
    const auto answer = co_await execute("autoCodeShare", std::move(data));
    if (!answer.ok())
        co_return failedCall<QString>(answer.failure(), QStringLiteral("autoCodeShare"));
    if (!answer.value().succeeded())
        co_return Result<QString>::error(answer.value().message);
    co_return Result<QString>::ok(QString(), answer.value().message);
}

QCoro::Task<Result<InviteModel>> AppWriterRepository::queryInviteModel(QString userId)
{
    nlohmann::ordered_json data;
    data["userId"] = userId.toStdString();
    const auto answer = co_await execute("rewardFenxCoinPage", std::move(data));
    if (!answer.ok())
        co_return Result<InviteModel>::error(commonErrorString(answer.failure()));
    if (!answer.value().succeeded())
        co_return Result<InviteModel>::error(answer.value().message);
    // This page arrives under "pageData", not under "data" as the storage credentials do.
    const auto found = answer.value().body.find("pageData");
    const auto model = found != answer.value().body.end() ? InviteModel::fromJson(*found) : std::nullopt;
    // A fixed text is used because the answer's own message belongs to a call that reported
    // success and would not explain the failure.
    if (!model)
        co_return Result<InviteModel>::error(QStringLiteral("邀请数据格式错误"));
    co_return Result<InviteModel>::ok(*model, answer.value().message);
}

QCoro::Task<Result<AutoCodeExampleModel>> AppWriterRepository::queryAutoCodeExample(QString userId,
                                                                                    bool isRecommend)
{
    nlohmann::ordered_json data;
    data["userId"] = userId.toStdString();
    data["isRecommend"] = isRecommend;
    const auto answer = co_await execute("autoCodeExamplePage", std::move(data));
    if (!answer.ok())
        co_return Result<AutoCodeExampleModel>::error(commonErrorString(answer.failure()));
    if (!answer.value().succeeded())
        co_return Result<AutoCodeExampleModel>::error(answer.value().message);
    const auto found = answer.value().body.find("pageData");
    const auto model =
        found != answer.value().body.end() ? AutoCodeExampleModel::fromJson(*found) : std::nullopt;
    // Covers both a missing "pageData" and a page that fromJson refuses. By the contract in
    // AutoCodeExampleModel.h, one entry lacking a required member refuses the whole page, while an
    // absent list passes as an empty gallery.
    if (!model)
        co_return Result<AutoCodeExampleModel>::error(QStringLiteral("法术数据格式错误"));
    co_return Result<AutoCodeExampleModel>::ok(*model, answer.value().message);
}

} // namespace fenx
