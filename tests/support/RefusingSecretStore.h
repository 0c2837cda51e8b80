#pragma once

#include "platform/MemorySecretStore.h"

namespace fenx::test {

// A secret store that can no longer take values (a secret service gone away): every write fails and
// changes nothing; what it held stays readable.
struct RefusingSecretStore final : SecretStore {
    SecretRead read(const QString& name) const override { return held.read(name); }
    bool write(const QString&, const QString&) override { return false; }
    void remove(const QString& name) override { held.remove(name); }
    QStringList names() const override { return held.names(); }
    MemorySecretStore held;
};

} // namespace fenx::test
