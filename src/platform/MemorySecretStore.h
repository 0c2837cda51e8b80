#pragma once

#include "platform/SecretStore.h"

#include <QHash>

namespace fenx {

// Secrets kept in memory for the run only: the store of tests, and of runs where neither the secret
// service nor a key file can be used.
class MemorySecretStore final : public SecretStore {
public:
    SecretRead read(const QString& name) const override;
    bool write(const QString& name, const QString& value) override;
    void remove(const QString& name) override { m_values.remove(name); }
    QStringList names() const override { return m_values.keys(); }

private:
    QHash<QString, QString> m_values;
};

} // namespace fenx
