// The key, message, log, storage and sharing functions of the backend.
#include "BackendFunctions.h"

#include "BackendWire.h"
#include "JsonText.h"
#include "OssCredentials.h"
#include "OssWire.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QUrl>

namespace localservice {

namespace {

// The system messages when <data>/SystemMessages.json does not hold a list.
const char* const kDefaultSystemMessages = R"([
  {"question": "本地服务", "answer": "这是本地服务下发的系统消息。", "minAppVersionString": "0",
   "maxAppVersionString": "0", "type": "hint", "platform": "all"}
])";

// Reads a text field that the client sends percent-encoded: "100%25" becomes "100%". A plus sign
// stays a plus sign and is not turned into a space.
QString decoded(const nlohmann::json& data, const char* name)
{
    return QUrl::fromPercentEncoding(textField(data, name).toUtf8());
}

} // namespace

// Collects the first key of each usable AI account and hands out one at random. The proxy field
// must be present as text, but its value has no influence on the choice.
BackendFunctions::Result BackendFunctions::apiKey(const Data& data)
{
    // The client may also send the object without its closing brace; that text is no object and is
    // refused with the other malformed data before it gets here.
    if (!data.contains("proxy") || !data["proxy"].is_string())
        return refused(QStringLiteral("缺少 proxy 参数"));
    std::vector<std::string> keys;
    for (const auto& account : m_documents.find(BackendDocuments::kAiAccounts)) {
        const auto apiKeys = account.value("apiKeys", nlohmann::ordered_json::array());
        // An account counts when its state is above 0 and its first key is text. Further keys in
        // the list are not considered. An account without the state attribute reads as 0 and is
        // skipped.
        if (account.value("state", 0) > 0 && !apiKeys.empty() && apiKeys[0].is_string())
            keys.push_back(apiKeys[0].get<std::string>());
    }
    // Besides informing the client, this keeps the random choice below from running on an empty
    // range.
    if (keys.empty())
        return refused(QStringLiteral("暂无可用的服务密钥，请稍后再试"));
    // bounded(n) yields 0 to n-1, so three keys give an index of 0, 1 or 2.
    const std::string key = keys[QRandomGenerator::global()->bounded(static_cast<int>(keys.size()))];
    return ok(QStringLiteral("ok"), {{"apiKeys", {key}}});
}

// Builds a fresh key and the matching limits for a user whose preferences enable GPT-4. Both
// addresses point back to this service, and the limits come from the configuration.
BackendFunctions::Result BackendFunctions::newGpt4Key(const Caller& caller)
{
    const auto user = m_users.byId(caller.userId);
    // The preference has to be the text "true". A missing preference, or a user that no longer
    // exists, is refused the same way.
    if (!user || user->prefs.value("EnableGPT4", "") != "true")
        return refused(QStringLiteral("暂未开通GPT-4"));
    const std::string origin = m_serviceOrigin().toStdString();
    // The key is generated anew on each call and is not stored by this method, so two calls return
    // different keys.
    nlohmann::ordered_json gpt4{{"key", "sk-local-gpt4-" + backend::randomHex(8).toStdString()},
                                {"url", origin},
                                {"securityUrl", origin + "/security"},
                                {"type", 1},
                                {"fenxCoinTotalLimit", m_config.gpt4TotalLimit},
                                {"fenxCoinLimit", m_config.gpt4DailyLimit},
                                {"fenxCoinVipLimit", m_config.gpt4VipLimit}};
    return ok(QStringLiteral("ok"), {{"gpt4Data", gpt4}});
}

// The file is read on each call, so an edited message list takes effect without a restart.
BackendFunctions::Result BackendFunctions::systemMessage(const Data&)
{
    QFile file(QDir(m_dataDir).filePath(QStringLiteral("SystemMessages.json")));
    // The built-in list is used only when the file cannot be opened. A file that opens but holds
    // something else, even nothing, leads to the 500 below instead.
    const QByteArray text =
        file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(kDefaultSystemMessages);
    // The ordered type sends the attributes of a message in the order the file has them.
    nlohmann::ordered_json list = nlohmann::ordered_json::parse(text.toStdString(), nullptr, false);
    if (!list.is_array())
        return Result{500, {{"code", 0}, {"message", "SystemMessages.json is not a JSON list"}}};
    return ok(QStringLiteral("ok"), {{"messageList", list}});
}

// Hands out the content of FenxInit.json as it stands, without checking that it is JSON. A file
// that cannot be opened is a refusal, not a failed execution.
BackendFunctions::Result BackendFunctions::initRequest()
{
    QFile file(QDir(m_dataDir).filePath(QStringLiteral("FenxInit.json")));
    if (!file.open(QIODevice::ReadOnly))
        return refused(QStringLiteral("暂无配置"));
    // Goes through QString so that invalid UTF-8 is replaced; the JSON writer would throw on such
    // bytes when the answer is dumped. The client receives the content as one string.
    return ok(QStringLiteral("ok"), {{"data", QString::fromUtf8(file.readAll()).toStdString()}});
}

// Serves both log functions and writes one row per call. It records the cost but changes no
// balance.
BackendFunctions::Result BackendFunctions::requestLog(const QString& function, const Data& data,
                                                      const Caller& caller)
{
    // A missing field reads as null and is refused here. The insert below depends on this, because
    // indexing a const JSON object with an absent key is undefined behaviour.
    if (!data.value("cost", nlohmann::json()).is_number() ||
        !data.value("multiple", nlohmann::json()).is_number())
        return refused(QStringLiteral("日志参数错误"));
    // The detailed form brings its own model name, question and answer. The short form has a
    // useGPT4 flag at most, from which the model name is derived, and its question and answer stay
    // empty.
    const bool detailed = function == QLatin1String("New-Request-Log");
    const QString model = detailed                       ? textField(data, "model")
                          : data.value("useGPT4", false) ? QStringLiteral("gpt-4")
                                                         : QStringLiteral("gpt-3.5-turbo");
    // The values follow the order of the column list, so a new column has to be added in both. The
    // cost is cut to a whole number, 12.9 becoming 12, while multiple keeps its fraction.
    m_store.query(
        "INSERT INTO request_logs (function, user_id, cost, multiple, model, question, answer, session_id, "
        "created_ms) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {function, caller.userId, static_cast<qint64>(data["cost"].get<double>()),
         data["multiple"].get<double>(), model, detailed ? decoded(data, "question") : QString(),
         detailed ? decoded(data, "answer") : QString(), textField(data, "sessionId"), backend::nowMs()});
    return ok(QStringLiteral("ok"));
}

BackendFunctions::Result BackendFunctions::aliyunOss(const Caller& caller)
{
    // Temporary credentials in the storage service's shape, recorded so that this service's
    // object-storage endpoint accepts them; they open nothing outside this machine.
    const QUrl origin(m_serviceOrigin());
    // The helper object is temporary; what it issues lives in the store, which
    // BackendRoutes::store() opens to the storage endpoint. The lifetime in seconds comes from the
    // configuration.
    const OssCredential issued =
        OssCredentials(m_store).issue(caller.userId, backend::nowMs(), m_config.ossCredentialSeconds);
    nlohmann::ordered_json credentials{
        {"accessKeyId", issued.accessKeyId.toStdString()},
        {"accessKeySecret", issued.accessKeySecret.toStdString()},
        {"securityToken", issued.securityToken.toStdString()},
        {"expiration",
         QDateTime::fromMSecsSinceEpoch(issued.expirationMs, Qt::UTC).toString(Qt::ISODate).toStdString()},
        // With its scheme: this stand-in speaks plain http, where the real store's https is implied.
        {"ossEndpoint", (origin.scheme() + QStringLiteral("://") + origin.authority()).toStdString()},
        {"bucketName", kOssBucket}};
    return ok(QStringLiteral("ok"), {{"data", credentials}});
}

// Adds, replaces or deletes one share of the caller, identified by the md5 text the client sends.
// The user ID comes from the session and not from the data, so a request acts on the caller's own
// shares.
BackendFunctions::Result BackendFunctions::autoCodeShare(const Data& data, const Caller& caller)
{
    const QString md5 = textField(data, "md5");
    if (md5.isEmpty())
        return refused(QStringLiteral("缺少 md5 参数"));
    // The delete succeeds in the same way when no row fits, so a client may repeat it.
    if (data.value("deleted", false)) {
        m_store.query("DELETE FROM auto_code_shares WHERE user_id = ? AND md5 = ?", {caller.userId, md5});
        return ok(QStringLiteral("已删除"));
    }
    // On a clash with a unique key SQLite removes the old row and inserts this one. The
    // recommended column is not listed, so it takes its default even when an earlier row had
    // another value.
    m_store.query(
        "INSERT OR REPLACE INTO auto_code_shares (user_id, md5, title, content_url, main_prompt, use_model, "
        "created_ms) VALUES (?, ?, ?, ?, ?, ?, ?)",
        {caller.userId, md5, decoded(data, "title"), decoded(data, "contentUrl"), decoded(data, "mainPrompt"),
         textField(data, "useModel"), backend::nowMs()});
    return ok(QStringLiteral("分享成功"));
}

// Lists either the recommended shares of all users or the caller's own, newest first. The result
// is one page, as the queries set no limit.
BackendFunctions::Result BackendFunctions::autoCodeExamples(const Data& data, const Caller& caller)
{
    const bool recommended = data.value("isRecommend", false);
    // Both queries must select the same columns in the same order, because the loop below reads
    // them by position.
    const auto rows =
        recommended ? m_store.query("SELECT user_id, title, content_url, main_prompt, md5, use_model FROM "
                                    "auto_code_shares WHERE recommended = 1 ORDER BY created_ms DESC")
                    : m_store.query("SELECT user_id, title, content_url, main_prompt, md5, use_model FROM "
                                    "auto_code_shares WHERE user_id = ? ORDER BY created_ms DESC",
                                    {caller.userId});
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& row : rows)
        list.push_back({{"userId", row[0].toString().toStdString()},
                        {"title", row[1].toString().toStdString()},
                        {"contentUrl", row[2].toString().toStdString()},
                        {"mainPrompt", row[3].toString().toStdString()},
                        {"md5", row[4].toString().toStdString()},
                        {"useModel", row[5].toString().toStdString()}});
    // Until the service recommends spells of its own, a few built-in examples stand in.
    if (recommended && list.empty()) {
        // The built-in examples apply to the recommended list alone; a user without shares gets an
        // empty list. They link to the service's current address, which is asked for at the time
        // of the call.
        const std::string site = (m_serviceOrigin() + QStringLiteral("/site/")).toStdString();
        const std::pair<const char*, const char*> examples[] = {
            {"贪吃蛇", "做一个贪吃蛇小游戏，方向键控制，吃到食物变长，撞墙结束并显示分数"},
            {"番茄钟", "做一个番茄钟，25 分钟专注、5 分钟休息，结束时响铃并记录完成的次数"},
            {"每日记账", "做一个记账本，可以添加收入和支出，按月统计并用饼图显示各类花费"},
        };
        // Raised before use, so the identifiers run from example-1 to example-3.
        int index = 0;
        for (const auto& [title, prompt] : examples)
            list.push_back({{"userId", "fenx"},
                            {"title", title},
                            {"contentUrl", site},
                            {"mainPrompt", prompt},
                            {"md5", "example-" + std::to_string(++index)},
                            {"useModel", "gpt-4"}});
    }
    // Counted after the examples were added, so a list made of them reports 3.
    const int size = static_cast<int>(list.size());
    return ok(QStringLiteral("ok"),
              {{"pageData", {{"autoCodeExampleList", list}, {"size", size}, {"page", 1}}}});
}

} // namespace localservice
