/*
 * Watches the user state and turns on private-key use when a visitor's key reaches success.
 */
#include "app/KeySetRelation.h"

#include "account/UserBloc.h"

namespace fenx {

KeySetRelation::KeySetRelation(UserBloc& userBloc, QObject* parent)
    : QObject(parent)
{
    userBloc.listen(
        this,
        [&userBloc](const UserState& state) {
            if (state.aiKeyState.status == KeyStatus::success && state.isVisitor())
                userBloc.updateHasKey(true);
        },
        [](const UserState& previous, const UserState& next) {
            // Only a change of a key's status gets through. A visitor who later switches
            // private-key use off, with the status still at success, is therefore not switched
            // back.
            return previous.aiKeyState.status != next.aiKeyState.status ||
                   previous.serverKeyState.status != next.serverKeyState.status;
        });
}

} // namespace fenx
