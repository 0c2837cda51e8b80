#pragma once

#include "platform/Preferences.h"
#include "platform/SecretStore.h"

#include <QByteArray>
#include <memory>

namespace fenx {

// Secrets where no secret service answers: each value enciphered and authenticated (XChaCha20-Poly1305,
// a fresh random nonce per value, the value's name as associated data) under a random key of this
// installation, kept in a key file only its owner may read. A value changed on disk, or moved to
// another name, is refused rather than read as garbage.
class FileKeySecretStore final : public SecretStore {
public:
    // The store whose key lies in keyPath (created with a fresh key, owner-only, when missing or
    // damaged) and whose enciphered values are kept in values. None, with the reason in problem, when
    // the key file can be neither read nor created.
    static std::unique_ptr<FileKeySecretStore>
    open(const QString& keyPath, std::shared_ptr<Preferences> values, QString* problem = nullptr);
    ~FileKeySecretStore() override;

    SecretRead read(const QString& name) const override;
    bool write(const QString& name, const QString& value) override;
    void remove(const QString& name) override;
    QStringList names() const override;

private:
    FileKeySecretStore(QByteArray key, std::shared_ptr<Preferences> values);

    QByteArray m_key;
    std::shared_ptr<Preferences> m_values;
};

} // namespace fenx
