/*
 * Moves each old secret from the preferences to the secret store, one name at a time.
 */
#include "storage/LegacySecrets.h"

#include "storage/PreferenceKeys.h"
#include "util/Salsa20Util.h"

#include <QDebug>

namespace fenx {

void moveLegacySecrets(const DeploymentSettings& settings, Preferences& prefs, SecretStore& secrets)
{
    for (const QString& name : prefkeys::kSecrets) {
        const auto stored = prefs.getString(name);
        if (!stored)
            continue;
        const auto plain = Salsa20Util::decrypt(settings, *stored);
        if (!plain)
            qWarning().noquote() << "secrets: the old value of" << name
                                 << "cannot be deciphered and is dropped";
        else if (!secrets.names().contains(name) && !secrets.write(name, *plain))
            continue;
        // A failed write skips this removal, so the next call tries that name again; a value
        // already in the secret store is kept.
        prefs.remove(name);
    }
}

} // namespace fenx
