#pragma once

#include "platform/SecretStore.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <chrono>
#include <memory>

namespace fenx {

// Secrets in the desktop's secret service (through QtKeychain), all in one entry of the service as a
// JSON object. The entry is read once when the store opens; reads come from that copy, and every change
// writes the entry again. The service runs its jobs in order, so the last change is the one kept.
class KeychainSecretStore final : public SecretStore {
public:
    // The store of the given service name when the secret service answers within timeout; none when it
    // is absent, refuses, or is slow (its late answer is then ignored).
    static QCoro::Task<std::unique_ptr<KeychainSecretStore>> open(QString service,
                                                                  std::chrono::milliseconds timeout);

    SecretRead read(const QString& name) const override;
    bool write(const QString& name, const QString& value) override;
    void remove(const QString& name) override;
    QStringList names() const override { return m_values.keys(); }

private:
    KeychainSecretStore(QString service, QHash<QString, QString> values);
    // Hands the whole copy to the service; an empty one deletes the entry.
    void save();

    QString m_service;
    QHash<QString, QString> m_values;
};

} // namespace fenx
