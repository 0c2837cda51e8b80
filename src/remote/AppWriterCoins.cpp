// Coin balances: reading, the daily refill and charging.
#include "remote/AppWriterRepository.h"

#include "remote/GlobalRemoteConfig.h"
#include "remote/PeriodChecks.h"
#include "remote/Services.h"
#include "storage/PreferenceKeys.h"
#include "texts/SystemMessageTable.h"

#include <QCoro/QCoroSignal>
#include <algorithm>

namespace fenx {

namespace {

// A missing key and a value of another type both give an empty string. The type is checked first
// because get<std::string>() throws on a number or null, and one odd field would then end the
// whole read.
QString text(const nlohmann::json& object, const char* key)
{
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? QString::fromStdString(found->get<std::string>())
                                                       : QString();
}

// Balances beyond this are taken as this, so sums and charges of two of them cannot overflow.
constexpr qint64 kMaxBalance = 1'000'000'000'000'000;

// Strings, fractions and missing keys count as 0. Even 3.0 does, since the JSON library holds it
// as a floating-point number and not as an integer.
qint64 integer(const nlohmann::json& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number_integer())
        return 0;
    // is_number_integer() is also true for unsigned values, so these are split off and capped
    // while still unsigned. Read as qint64, 10^19 would wrap to a negative balance; here it
    // becomes 10^15.
    if (found->is_number_unsigned())
        return static_cast<qint64>(std::min<std::uint64_t>(found->get<std::uint64_t>(), kMaxBalance));
    return std::clamp<qint64>(found->get<qint64>(), -kMaxBalance, kMaxBalance);
}

} // namespace

// The result is a list that may be empty. Both callers check for that and then work with the first
// document only.
QCoro::Task<BackendOutcome<nlohmann::json>> AppWriterRepository::userCoinDocuments(QString userId)
{
    const QStringList queries{BackendClient::equalQuery(QStringLiteral("userId"), userId)};
    co_return co_await m_client.listDocuments(id("database"), id("coinCollection"), queries);
}

// A failed read and a user without a coin document both give a default Coin, so the caller cannot
// tell them from an empty balance. The user learns of the difference through the notification
// alone.
QCoro::Task<Coin> AppWriterRepository::getCoinOrFull(QString userId)
{
    const auto documents = co_await userCoinDocuments(userId);
    if (!documents.ok()) {
        // True means loginErrorAction has already told the user about the lost session, so a
        // second message is left out.
        if (!loginErrorAction(documents.failure(), QStringLiteral("getCoinOrFull")))
            m_services.notify(Notifier::Kind::Error, commonErrorString(documents.failure()));
        co_return Coin{};
    }
    if (documents.value().empty()) {
        m_services.notify(Notifier::Kind::Error, m_services.texts.randomOneCopywritingMessage(
                                                     QStringLiteral("kFenxCoinInitErrorCKey"),
                                                     QStringLiteral("数据初始化失败，请重新登录!")));
        co_return Coin{};
    }
    const FenxCoinModel model = co_await fullFenxCoin(documents.value().front());
    co_return Coin{model.dayFenxCoin, model.vipFenxCoin};
}

// Gives the balances after a refill if one was due and succeeded, else those in the document
// passed in. The document is taken by value so that it stays alive in the coroutine while the
// refill is awaited.
QCoro::Task<FenxCoinModel> AppWriterRepository::fullFenxCoin(nlohmann::json document)
{
    const int hours = m_services.remote.current()->networkParam.fullCoinCheckHourDuration;
    if (checkKeyTime(m_services, prefkeys::kFullCoinUpdateTime, 0, hours)) {
        // The time is stored before the request is sent, so a call arriving during the await
        // already finds it. It also stays when the refill fails; the document's balances are then
        // used.
        store().setInt(prefkeys::kFullCoinUpdateTime, m_services.platform.clock->nowMs());
        // The refill is asked for the document's owner: at sign-in the process-wide user id is not set
        // yet, and a refill asked for nobody would be refused and not asked again for hours.
        const auto refilled = co_await fullFenxCoinReal(text(document, "$id"), text(document, "userId"));
        if (refilled.status && refilled.data) {
            // isFull decides only whether the user is told; the balances of a successful answer
            // are returned either way.
            if (refilled.data->isFull)
                m_services.notify(
                    Notifier::Kind::Success,
                    m_services.texts.randomOneCopywritingMessage(QStringLiteral("kFullCoinCKey"),
                                                                 QStringLiteral("今日的免费铎值已到账！")),
                    5);
            co_return *refilled.data;
        }
    }
    // The stored document names its balances fenxCoin and fenxCoinVip, while the refill function
    // answers with dayFenxCoin and vipFenxCoin. Both end up in the same model fields.
    co_return FenxCoinModel{text(document, "$id"), integer(document, "fenxCoin"),
                            integer(document, "fenxCoinVip"), false};
}

QCoro::Task<Result<FenxCoinModel>> AppWriterRepository::fullFenxCoinReal(QString documentId, QString userId)
{
    nlohmann::ordered_json data;
    data["fenxCoinDocumentId"] = documentId.toStdString();
    data["userId"] = userId.toStdString();
    const auto answer = co_await execute("fullFenxCoin", std::move(data));
    if (!answer.ok())
        co_return failedCall<FenxCoinModel>(answer.failure(), QStringLiteral("fullFenxCoin"));
    if (!answer.value().succeeded())
        co_return Result<FenxCoinModel>::error(answer.value().message);
    const auto& body = answer.value().body;
    const auto found = body.find("fenxCoinData");
    const nlohmann::json coinData =
        found != body.end() && found->is_object() ? *found : nlohmann::json::object();
    const auto full = coinData.find("isFull");
    // Only a JSON true sets the last field; 1 or "true" leaves it false and fullFenxCoin stays
    // silent.
    FenxCoinModel model{text(coinData, "documentId"), integer(coinData, "dayFenxCoin"),
                        integer(coinData, "vipFenxCoin"),
                        full != coinData.end() && full->is_boolean() && full->get<bool>()};
    co_return Result<FenxCoinModel>::ok(model, answer.value().message);
}

QCoro::Task<std::optional<Coin>> AppWriterRepository::cutDownCoin(QString userId, qint64 amount)
{
    // Charges of this device run one after the other: each reads, then writes the balances, and two
    // at once (the pre-charge and the rest of one answer) would let the later write undo the earlier.
    while (m_charging)
        co_await qCoro(this, &AppWriterRepository::chargeEnded);
    // Nothing suspends between the last look at the flag and this line. When one chargeEnded wakes
    // several waiters, the first takes the turn and the others find the flag set again and go on
    // waiting.
    m_charging = true;
    const auto balances = co_await charge(userId, amount);
    // Cleared before the signal, because a waiter resumed by it checks the flag at once and would
    // otherwise go back to waiting with no charge running.
    m_charging = false;
    emit chargeEnded();
    co_return balances;
}

// Takes the amount from the daily coins first and the rest from the permanent ones. No value means
// that the document could not be read, did not exist or could not be updated. Call it through
// cutDownCoin, which keeps charges apart.
QCoro::Task<std::optional<Coin>> AppWriterRepository::charge(QString userId, qint64 amount)
{
    const auto documents = co_await userCoinDocuments(userId);
    if (!documents.ok()) {
        if (!loginErrorAction(documents.failure(), QStringLiteral("cutDownCoin")))
            m_services.notify(Notifier::Kind::Error, commonErrorString(documents.failure()));
        co_return std::nullopt;
    }
    if (documents.value().empty())
        co_return std::nullopt;
    const nlohmann::json document = documents.value().front();
    // A refill that is due lands before the charge.
    const FenxCoinModel balance = co_await fullFenxCoin(document);
    qint64 day = balance.dayFenxCoin - amount;
    qint64 vip = balance.vipFenxCoin;
    // A negative day is the part the daily coins could not cover. With 30 daily, 100 permanent and
    // a charge of 50, day becomes -20, so vip drops to 80 and day to 0.
    if (day < 0) {
        vip += day;
        day = 0;
    }
    // A charge larger than both balances is not refused: 30 and 100 charged with 150 leave vip at
    // -20, which is written as 0.
    const Coin charged{std::max<qint64>(day, 0), std::max<qint64>(vip, 0)};
    nlohmann::json update;
    // Whole balances are written, not a difference, so they are right only as long as nothing else
    // changed the document since it was read.
    update["fenxCoin"] = charged.daily;
    update["fenxCoinVip"] = charged.permanent;
    const auto updated = co_await m_client.updateDocument(id("database"), id("coinCollection"),
                                                          text(document, "$id"), std::move(update));
    if (!updated.ok()) {
        if (!loginErrorAction(updated.failure(), QStringLiteral("cutDownCoin")))
            m_services.notify(Notifier::Kind::Error, commonErrorString(updated.failure()));
        co_return std::nullopt;
    }
    co_return charged;
}

} // namespace fenx
