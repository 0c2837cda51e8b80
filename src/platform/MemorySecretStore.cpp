/*
 * Reads and writes secrets in a hash; a missing name reads as no value and not refused.
 */
#include "platform/MemorySecretStore.h"

namespace fenx {

SecretRead MemorySecretStore::read(const QString& name) const
{
    const auto it = m_values.constFind(name);
    if (it == m_values.cend())
        return {};
    return {*it, false};
}

bool MemorySecretStore::write(const QString& name, const QString& value)
{
    m_values.insert(name, value);
    return true;
}

} // namespace fenx
