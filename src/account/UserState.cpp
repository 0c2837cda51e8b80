/*
 * Builds signed-in states from a login result and turns a state into the JSON record that UserBloc
 * saves.
 */
#include "account/UserState.h"

#include "remote/AuthResult.h"

namespace fenx {

nlohmann::ordered_json UserPerformance::toJson() const
{
    nlohmann::ordered_json json;
    json["username"] = username.toStdString();
    json["userId"] = userId.toStdString();
    json["phone"] = phone.toStdString();
    json["avatar"] = avatar.toStdString();
    json["coin"] = coin;
    json["coinVip"] = coinVip;
    json["enableGPT4"] = enableGPT4;
    return json;
}

UserState UserState::signedIn(UserPerformance performance)
{
    // Keys and switches keep their defaults here; UserBloc::init fills them in from the stores.
    UserState state;
    state.performance = std::move(performance);
    return state;
}

UserState UserState::fromAuthResult(const AuthResult& result)
{
    // The values are matched by position, so their order must follow the fields of
    // UserPerformance; two swapped strings would still compile. roleId becomes the coin balance.
    return signedIn(UserPerformance{result.username, result.userId, result.phoneNo, result.avatar,
                                    result.roleId, result.coinVip, result.enableGPT4});
}

nlohmann::ordered_json UserState::switchRecord() const
{
    nlohmann::ordered_json record;
    if (performance) {
        record["usePrivateKey"] = usePrivateKey;
        record["useContext"] = useContext;
        record["performance"] = performance->toJson();
        record["type"] = "User";
    } else {
        // Written as true whatever the field holds. After a sign-in, init honours it only if a
        // private key is stored.
        record["usePrivateKey"] = true;
        record["useContext"] = useContext;
        record["type"] = "Visitor";
    }
    record["useNet"] = useNet;
    record["useGPT4"] = useGPT4;
    record["useApp"] = useApp;
    return record;
}

} // namespace fenx
