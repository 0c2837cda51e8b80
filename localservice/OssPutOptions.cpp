/*
 * Reads the upload options from the request headers and stops at the first one that is not
 * acceptable, leaving its reason in *problem. Plain options are compared with fixed lists, while
 * the two callback headers are decoded from Base64 to a JSON object and checked field by field. Of
 * the callback data only the URL text is kept.
 */
#include "OssPutOptions.h"

#include <QUrl>
#include <nlohmann/json.hpp>

namespace localservice::oss {

namespace {

constexpr int kMaxCallbackUrls = 5;

// The JSON object a Base64 header carries; a discarded value when it carries none.
nlohmann::json base64Json(const QByteArray& value)
{
    // The strict option matters: by default Qt skips characters outside the alphabet and would
    // decode damaged text to something else.
    const auto decoded = QByteArray::fromBase64Encoding(value, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return nlohmann::json(nlohmann::json::value_t::discarded);
    // The last argument turns exceptions off, so malformed JSON comes back as a discarded value,
    // the same result callers test for in the other failures.
    nlohmann::json json = nlohmann::json::parse(decoded.decoded.toStdString(), nullptr, false);
    return json.is_object() ? json : nlohmann::json(nlohmann::json::value_t::discarded);
}

// An absent field is fine, but one that is present with another type, null included, is not.
bool isOptionalString(const nlohmann::json& object, const char* name)
{
    return !object.contains(name) || object[name].is_string();
}

bool readCallback(const QByteArray& header, QString* url, QString* problem)
{
    const nlohmann::json callback = base64Json(header);
    if (callback.is_discarded()) {
        *problem = QStringLiteral("The callback configuration is not a Base64 encoded JSON object.");
        return false;
    }
    // Each contains() has to come before the subscript, because reading a missing key of a const
    // JSON object is undefined.
    if (!callback.contains("callbackUrl") || !callback["callbackUrl"].is_string() ||
        !callback.contains("callbackBody") || !callback["callbackBody"].is_string() ||
        !isOptionalString(callback, "callbackHost") || !isOptionalString(callback, "callbackBodyType")) {
        *problem = QStringLiteral("The callback configuration needs the texts callbackUrl and callbackBody.");
        return false;
    }
    // value() throws when the field has another type, which the check above has already ruled out.
    // An absent type counts as the form encoding.
    const std::string bodyType = callback.value("callbackBodyType", "application/x-www-form-urlencoded");
    if (bodyType != "application/x-www-form-urlencoded" && bodyType != "application/json") {
        *problem = QStringLiteral("The callbackBodyType is neither application/x-www-form-urlencoded nor "
                                  "application/json.");
        return false;
    }
    *url = QString::fromStdString(callback["callbackUrl"].get<std::string>()).trimmed();
    // An empty URL is accepted and leaves callbackUrl empty, which asks for no callback.
    if (url->isEmpty())
        return true;
    const QStringList urls = url->split(QLatin1Char(';'));
    for (const QString& each : urls) {
        const QUrl parsed(each.trimmed(), QUrl::StrictMode);
        if (urls.size() > kMaxCallbackUrls || !parsed.isValid() || parsed.host().isEmpty() ||
            (parsed.scheme() != QLatin1String("http") && parsed.scheme() != QLatin1String("https"))) {
            *problem = QStringLiteral("The callbackUrl is not a list of at most five HTTP addresses.");
            return false;
        }
    }
    return true;
}

// Only checks the variables; their values are not kept.
bool checkCallbackVariables(const QByteArray& header, QString* problem)
{
    const nlohmann::json variables = base64Json(header);
    bool ok = !variables.is_discarded();
    if (ok) {
        // Once ok is false it stays false. "x:uid" passes, "x:" fails for having no name after the
        // prefix, and "x:Uid" fails for its capital. An object without entries passes.
        for (const auto& [name, value] : variables.items()) {
            const QString key = QString::fromStdString(name);
            ok = ok && key.startsWith(QLatin1String("x:")) && key.size() > 2 && key == key.toLower() &&
                 value.is_string();
        }
    }
    if (!ok)
        *problem = QStringLiteral("The callback variables are not a Base64 encoded JSON object of texts "
                                  "under lower-case names that begin with x:.");
    return ok;
}

} // namespace

std::optional<PutOptions> PutOptions::read(const QHash<QByteArray, QByteArray>& headers, QString* problem)
{
    // Starts from the defaults in the struct, which an absent header leaves in place. A header
    // that is present but blank replaces the default of the ACL or storage class with an empty
    // text and is refused.
    PutOptions options;
    if (headers.contains("x-oss-object-acl"))
        options.acl = headers.value("x-oss-object-acl").trimmed();
    if (options.acl != "default" && options.acl != "private" && options.acl != "public-read" &&
        options.acl != "public-read-write") {
        *problem = QStringLiteral("The x-oss-object-acl is not one of default, private, public-read and "
                                  "public-read-write.");
        return std::nullopt;
    }
    if (headers.contains("x-oss-storage-class"))
        options.storageClass = headers.value("x-oss-storage-class").trimmed();
    if (options.storageClass != "Standard" && options.storageClass != "IA" &&
        options.storageClass != "Archive" && options.storageClass != "ColdArchive" &&
        options.storageClass != "DeepColdArchive") {
        *problem = QStringLiteral("The x-oss-storage-class is not one of Standard, IA, Archive, ColdArchive "
                                  "and DeepColdArchive.");
        return std::nullopt;
    }
    // Case is ignored here, unlike for the ACL and the storage class: "True" counts as true,
    // whereas "Private" is refused.
    const QByteArray forbid = headers.value("x-oss-forbid-overwrite", "false").trimmed().toLower();
    if (forbid != "true" && forbid != "false") {
        *problem = QStringLiteral("The x-oss-forbid-overwrite is neither true nor false.");
        return std::nullopt;
    }
    options.forbidOverwrite = forbid == "true";
    // A blank callback header is treated like an absent one, so the Base64 check runs only on real
    // content.
    const QByteArray callback = headers.value("x-oss-callback").trimmed();
    if (!callback.isEmpty() && !readCallback(callback, &options.callbackUrl, problem))
        return std::nullopt;
    const QByteArray variables = headers.value("x-oss-callback-var").trimmed();
    if (!variables.isEmpty() && !checkCallbackVariables(variables, problem))
        return std::nullopt;
    return options;
}

} // namespace localservice::oss
