#pragma once

#include "platform/DeploymentSettings.h"
#include "platform/Preferences.h"
#include "platform/SecretStore.h"

namespace fenx {

// Moves the secrets earlier versions kept in the preference store (enciphered with Salsa20Util under
// the built-in key and nonce) into the secret store, once: a value that deciphers is written there
// unless the secret store already holds one under that name, and then leaves the preference store. A
// value that does not decipher is dropped; one the secret store cannot take stays where it is.
void moveLegacySecrets(const DeploymentSettings& settings, Preferences& prefs, SecretStore& secrets);

} // namespace fenx
