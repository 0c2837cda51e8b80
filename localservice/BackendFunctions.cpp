/*
 * Turns a POST on a function's executions route into one direct call and wraps the outcome as an
 * execution record. handle() checks the route, the function name and the guest rights, unwraps the
 * JSON text inside the request body, and run() picks the method by name. Failures have two levels:
 * a bad request gets an HTTP error from backend::error, while a function's own failure travels
 * inside the record, which is sent with 201. ok() and refused() build the function bodies, and
 * clients tell them apart by "code", not by status.
 */
#include "BackendFunctions.h"

#include "ApiRequest.h"
#include "BackendWire.h"

#include <QRegularExpression>

namespace localservice {

// The store, users, documents and config are held by reference, so they must outlive this object.
// For the config this also means that values loaded after construction are seen here.
// serviceOrigin is kept as a function and called when an address is needed.
BackendFunctions::BackendFunctions(BackendStore& store, BackendUsers& users, BackendDocuments& documents,
                                   const BackendConfig& config, QString dataDir,
                                   std::function<QString()> serviceOrigin)
    : m_store(store)
    , m_users(users)
    , m_documents(documents)
    , m_config(config)
    , m_dataDir(std::move(dataDir))
    , m_serviceOrigin(std::move(serviceOrigin))
{}

BackendFunctions::Result BackendFunctions::ok(const QString& message, nlohmann::ordered_json extra)
{
    // The ordered type keeps code and message first. ok("ok", {{"size", 3}}) gives
    // {"code":1,"message":"ok","size":3}.
    nlohmann::ordered_json body{{"code", 1}, {"message", message.toStdString()}};
    // An extra named "code" or "message" would overwrite the standard one.
    for (auto& [name, value] : extra.items())
        body[name] = value;
    return Result{200, body};
}

// A refusal keeps status 200, so its execution counts as "completed"; the client learns of it from
// code 0 and the message.
BackendFunctions::Result BackendFunctions::refused(const QString& message)
{
    return Result{200, {{"code", 0}, {"message", message.toStdString()}}};
}

std::optional<HttpAnswer> BackendFunctions::handle(const ApiRequest& request,
                                                   const std::optional<Caller>& caller)
{
    static const QRegularExpression route(QStringLiteral(R"(^/v1/functions/([^/]+)/executions$)"));
    const auto match = route.match(request.path);
    // Returning nothing, rather than an error, tells the caller that the request belongs to
    // someone else.
    if (!match.hasMatch() || request.method != "POST")
        return std::nullopt;
    const QString function = match.captured(1);
    static const QStringList known{"Send-Sms-Code",
                                   "Check-Invite-Code",
                                   "Change-Password",
                                   "Delete-User",
                                   "Full-Fenx-Coin",
                                   "Invite-User-Register",
                                   "Api-Key-Request",
                                   "GPT4-Api-Key-Request",
                                   "New-GPT4-Api-Key-Request",
                                   "System-Message",
                                   "Init-Request",
                                   "Request-Log",
                                   "New-Request-Log",
                                   "Aliyun-OSS",
                                   "Auto-Code-Share",
                                   "Reward-Fenx-Coin-Page",
                                   "Auto-Code-Example-Page"};
    // This check guards run(), which sends a name it does not recognise to its last function. A
    // new function needs an entry here and a branch there.
    if (!known.contains(function))
        return backend::error(404, "function_not_found",
                              QStringLiteral("Function with the requested ID could not be found."));
    // run() dereferences the caller for many functions, and this check makes that valid. A
    // function may be added to this list only if its branch in run() does not use *caller.
    static const QStringList forGuests{"Send-Sms-Code", "Check-Invite-Code", "Change-Password"};
    if (!caller && !forGuests.contains(function))
        return backend::error(
            401, "user_unauthorized",
            QStringLiteral("The current user is not authorized to perform the requested action."));

    // Parsing without exceptions turns malformed JSON into a value that is no object, which is
    // then treated like a request without data. "body" wins over "data" when both are present.
    const nlohmann::json body = nlohmann::json::parse(request.body.toStdString(), nullptr, false);
    const auto text =
        body.is_object() ? body.value("body", body.value("data", nlohmann::json(""))) : nlohmann::json("");
    // The data must be JSON written as text: {"body": "{}"} passes, {"body": {}} gets this 400.
    if (!text.is_string())
        return backend::error(400, "general_argument_invalid",
                              QStringLiteral("Invalid `body` param: Value must be a valid string"));
    const std::string dataText = text.get<std::string>();
    // Empty text becomes an empty object, so functions without arguments can be called with no
    // data. Malformed text becomes a discarded value and fails the object test below.
    const Data data = dataText.empty() ? Data::object() : Data::parse(dataText, nullptr, false);

    const qint64 started = backend::nowMs();
    // Init-Request takes no data, so any text is accepted for it. For the others run() is not
    // entered without an object, which lets them look up fields directly.
    const Result result = data.is_object() || function == QLatin1String("Init-Request")
                              ? run(function, data, caller)
                              : Result{500, {{"code", 0}, {"message", "data is not a JSON object"}}};
    const qint64 now = backend::nowMs();
    nlohmann::ordered_json execution;
    execution["$id"] = backend::uniqueId().toStdString();
    execution["$createdAt"] = backend::isoTime(started).toStdString();
    execution["$updatedAt"] = backend::isoTime(now).toStdString();
    execution["$permissions"] = nlohmann::ordered_json::array();
    // A guest's record has an empty permission list, since there is no user to name.
    if (caller)
        execution["$permissions"].push_back("read(\"user:" + caller->userId.toStdString() + "\")");
    execution["functionId"] = function.toStdString();
    execution["trigger"] = "http";
    execution["status"] = result.status >= 400 ? "failed" : "completed";
    execution["requestMethod"] = "POST";
    execution["requestPath"] = "/";
    execution["requestHeaders"] = nlohmann::ordered_json::array();
    execution["responseStatusCode"] = result.status;
    // The body is stored as text, so a client has to parse JSON a second time to reach code and
    // message.
    execution["responseBody"] = result.body.dump();
    execution["responseHeaders"] = nlohmann::ordered_json::array();
    execution["logs"] = "";
    execution["errors"] = result.status >= 400 ? result.body.value("message", "") : "";
    // Milliseconds to seconds: 250 ms are reported as 0.25.
    execution["duration"] = static_cast<double>(now - started) / 1000.0;
    return backend::json(201, execution);
}

// Expects a name from the known list and, for functions outside the guest list, a caller; handle()
// ensures both.
BackendFunctions::Result BackendFunctions::run(const QString& function, const Data& data,
                                               const std::optional<Caller>& caller)
{
    if (function == QLatin1String("Send-Sms-Code"))
        return sendSmsCode(data);
    if (function == QLatin1String("Check-Invite-Code"))
        return checkInviteCode(data);
    if (function == QLatin1String("Change-Password"))
        return changePassword(data);
    if (function == QLatin1String("Delete-User"))
        return deleteUser(data, *caller);
    if (function == QLatin1String("Full-Fenx-Coin"))
        return fullFenxCoin(data, *caller);
    if (function == QLatin1String("Invite-User-Register"))
        return inviteUserRegister(data, *caller);
    if (function == QLatin1String("Reward-Fenx-Coin-Page"))
        return rewardPage(*caller);
    if (function == QLatin1String("Api-Key-Request") || function == QLatin1String("GPT4-Api-Key-Request"))
        return apiKey(data);
    if (function == QLatin1String("New-GPT4-Api-Key-Request"))
        return newGpt4Key(*caller);
    if (function == QLatin1String("System-Message"))
        return systemMessage(data);
    if (function == QLatin1String("Init-Request"))
        return initRequest();
    // Both log functions share one method, which needs the name to choose the fields it reads and
    // to store it with the entry.
    if (function == QLatin1String("Request-Log") || function == QLatin1String("New-Request-Log"))
        return requestLog(function, data, *caller);
    if (function == QLatin1String("Aliyun-OSS"))
        return aliyunOss(*caller);
    if (function == QLatin1String("Auto-Code-Share"))
        return autoCodeShare(data, *caller);
    // What remains is Auto-Code-Example-Page, the one known name without a test above.
    return autoCodeExamples(data, *caller);
}

} // namespace localservice
