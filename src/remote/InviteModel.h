#pragma once

#include <QList>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace fenx {

// One registration made with the user's invitation code.
struct InviteUser {
    QString userId;
    QString inviteDate;
    QString inviteUserPhone;
    bool operator==(const InviteUser&) const = default;
};

// The invitation page: its texts, the user's own code, who registered with it and what each earns.
struct InviteModel {
    QString descript;
    QString inviteDescript;
    QString myInviteCode;
    QString copyDescript;
    QList<InviteUser> inviteUserList;
    qint64 fenxCoinVipAdd = 0;

    // "descript", "inviteUserList" and an invitee's "inviteeUserId" may be absent; every other member
    // must be present. None otherwise.
    static std::optional<InviteModel> fromJson(const nlohmann::ordered_json& json);

    bool operator==(const InviteModel&) const = default;
};

} // namespace fenx
