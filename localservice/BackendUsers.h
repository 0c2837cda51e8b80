#pragma once

#include "BackendStore.h"

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace localservice {

struct BackendUser {
    QString id;
    QString email;
    QString name;
    nlohmann::ordered_json prefs;
    qint64 createdMs = 0;
    qint64 updatedMs = 0;
    qint64 passwordMs = 0;

    // The Account record of the wire format.
    nlohmann::ordered_json toJson() const;
};

// The accounts table: passwords kept as salted hashes only.
class BackendUsers {
public:
    explicit BackendUsers(BackendStore& store);

    std::optional<BackendUser> byId(const QString& id) const;
    std::optional<BackendUser> byEmail(const QString& email) const;
    // Creates the account; false when the id or e-mail is taken.
    bool create(const BackendUser& user, const QString& password);
    // The account when the password is its own.
    std::optional<BackendUser> verify(const QString& email, const QString& password) const;
    void setPassword(const QString& id, const QString& password);
    void setName(const QString& id, const QString& name);
    void setPrefs(const QString& id, const nlohmann::ordered_json& prefs);
    // Removes the account and its sessions.
    void remove(const QString& id);
    // The last SMS code sent to phone, if any.
    std::optional<QString> smsCodeSentTo(const QString& phone) const;

private:
    BackendStore& m_store;
};

} // namespace localservice
