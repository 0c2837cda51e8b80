#pragma once

#include "ui/user/UserHolders.h"

namespace fenx::ui {

// The confirmations of the account page. Both answer false, so their dialog never closes itself: it goes
// away with the pages the sign-in page replaces.

// Signs out: forgets the user in this run, empties the chat, signs out of the backend, becomes a
// visitor and shows the sign-in page in place of everything.
QCoro::Task<bool> signOut(UserHolders holders);

// Deletes the signed-in user's account; on success signs out as above (the chat stays). A refusal is
// shown with the backend's message and the user stays signed in.
QCoro::Task<bool> deleteAccount(UserHolders holders);

} // namespace fenx::ui
