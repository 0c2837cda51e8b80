/*
 * Decodes the invitation page from JSON all or nothing: JSON exceptions raised on the way end in
 * the single catch, which returns none, so no half-filled model gets out.
 */
#include "remote/InviteModel.h"

#include "storage/JsonFields.h"

namespace fenx {

std::optional<InviteModel> InviteModel::fromJson(const nlohmann::ordered_json& json)
{
    using namespace jsonfields;
    try {
        InviteModel model;
        model.descript = textOr(json, "descript");
        model.inviteDescript = requiredText(json, "inviteDescript");
        model.myInviteCode = requiredText(json, "myInviteCode");
        model.copyDescript = requiredText(json, "copyDescript");
        if (const auto list = json.find("inviteUserList"); list != json.end() && !list->is_null()) {
            // get_ref throws when the member is not an array. The three texts are filled by
            // position, so their order must follow InviteUser's fields.
            for (const auto& user : list->get_ref<const nlohmann::ordered_json::array_t&>())
                model.inviteUserList.append({textOr(user, "inviteeUserId"), requiredText(user, "inviteTime"),
                                             requiredText(user, "inviteePhoneNumber")});
        }
        model.fenxCoinVipAdd = json.at("fenxCoinVipAdd").get<qint64>();
        return model;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

} // namespace fenx
