#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace fenx {

// A value as the secret store gives it back.
struct SecretRead {
    // None when nothing is stored under the name, or when the stored value is refused.
    std::optional<QString> value;
    // A value is stored but fails its integrity check (changed on disk, or written under another key);
    // it is never handed out.
    bool refused = false;
};

// Where keys, credentials and other secrets are kept, apart from the preference store: the desktop's
// secret service, or values enciphered under a key of this installation. Names are the preference keys
// the values once lived under.
class SecretStore {
public:
    virtual ~SecretStore() = default;
    virtual SecretRead read(const QString& name) const = 0;
    // False when the value cannot be stored; nothing is ever written in the clear.
    virtual bool write(const QString& name, const QString& value) = 0;
    virtual void remove(const QString& name) = 0;
    // The names under which a value is stored, readable or not.
    virtual QStringList names() const = 0;
};

} // namespace fenx
