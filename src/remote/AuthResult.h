#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace fenx {

// The signed-in account, as published on sign-in and kept under "fenx_login_result" between runs.
struct AuthResult {
    QString userId;
    QString username;  // display name; starts as the phone number
    qint64 roleId = 0; // daily free coin balance at sign-in
    QString nickName;  // the e-mail text used to sign in
    QString avatar = QStringLiteral("assets/images/default_avatar.png");
    QString phoneNo;
    qint64 expiresIn = 0; // session expiry, milliseconds since the epoch
    QString email;
    qint64 coinVip = 0; // permanent coin balance at sign-in
    bool enableGPT4 = false;

    struct Changes {
        std::optional<qint64> roleId;
        std::optional<qint64> coinVip;
        std::optional<QString> avatar;
        std::optional<bool> enableGPT4;
        std::optional<QString> username;
    };
    AuthResult copyWith(const Changes& changes) const;

    // The ten keys in their stored order.
    nlohmann::ordered_json toJson() const;
    QString toJsonText() const;
    // Missing integers read as 0, texts as "", "enableGPT4" as no; "userId" must be present. None
    // when it is missing or a member has the wrong type.
    static std::optional<AuthResult> fromJson(const nlohmann::ordered_json& json);
    static std::optional<AuthResult> fromJsonText(const QString& text);

    bool operator==(const AuthResult&) const = default;
};

} // namespace fenx
