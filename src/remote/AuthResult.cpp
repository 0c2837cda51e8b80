/*
 * Turns the signed-in account into JSON text and back, and makes changed copies of it. toJsonText
 * and fromJsonText wrap toJson and fromJson, which have to agree on key names and types, or a
 * stored sign-in comes back incomplete or not at all.
 */
#include "remote/AuthResult.h"

#include "storage/JsonFields.h"
#include "util/PeerJson.h"

namespace fenx {

// A change that is set wins even when it is 0, false or an empty text; an unset one keeps the
// present value. Members that Changes does not offer, such as userId and expiresIn, come over with
// the whole copy.
AuthResult AuthResult::copyWith(const Changes& changes) const
{
    AuthResult next = *this;
    next.roleId = changes.roleId.value_or(roleId);
    next.coinVip = changes.coinVip.value_or(coinVip);
    next.avatar = changes.avatar.value_or(avatar);
    next.enableGPT4 = changes.enableGPT4.value_or(enableGPT4);
    next.username = changes.username.value_or(username);
    return next;
}

nlohmann::ordered_json AuthResult::toJson() const
{
    // ordered_json keeps insertion order, so the order of these assignments is the order in the
    // stored text.
    nlohmann::ordered_json json;
    json["userId"] = userId.toStdString();
    json["username"] = username.toStdString();
    json["roleId"] = roleId;
    json["nickName"] = nickName.toStdString();
    json["avatar"] = avatar.toStdString();
    json["phoneNo"] = phoneNo.toStdString();
    json["expiresIn"] = expiresIn;
    json["email"] = email.toStdString();
    json["coinVip"] = coinVip;
    json["enableGPT4"] = enableGPT4;
    return json;
}

QString AuthResult::toJsonText() const
{
    return QString::fromStdString(toJson().dump());
}

std::optional<AuthResult> AuthResult::fromJson(const nlohmann::ordered_json& json)
{
    using namespace jsonfields;
    try {
        AuthResult result;
        result.userId = requiredText(json, "userId");
        result.username = textOr(json, "username");
        result.roleId = integerOr(json, "roleId", 0);
        result.nickName = textOr(json, "nickName");
        result.avatar = textOr(json, "avatar");
        result.phoneNo = textOr(json, "phoneNo");
        result.expiresIn = integerOr(json, "expiresIn", 0);
        result.email = textOr(json, "email");
        result.coinVip = integerOr(json, "coinVip", 0);
        result.enableGPT4 = boolOr(json, "enableGPT4", false);
        return result;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

std::optional<AuthResult> AuthResult::fromJsonText(const QString& text)
{
    const auto json = readPeerJson<nlohmann::ordered_json>(text.toUtf8(), "the stored sign-in");
    // JSON of another kind, such as "[]", is none before fromJson looks for members.
    if (!json.is_object())
        return std::nullopt;
    return fromJson(json);
}

} // namespace fenx
