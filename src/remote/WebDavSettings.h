#pragma once

#include "remote/WebDavClient.h"

namespace fenx {

class AppContext;

// The cloud backup's account as this device keeps it: the folder and the user in the preferences, the
// password in the secret store only.
WebDavAccount loadWebDavAccount(const AppContext& context);
// False when the password cannot be kept in the secret store; the other values are then left as they were.
bool saveWebDavAccount(const AppContext& context, const WebDavAccount& account);
// Whether a folder has been set up.
bool hasWebDavAccount(const AppContext& context);

} // namespace fenx
