/*
 * Picks one secret store by trying them in order: the desktop's service, a key file with
 * enciphered values, then memory. When the service answers, values left in the file store are
 * moved into it before it is handed out.
 */
#include "platform/SecretStoreChoice.h"

#include "platform/FileKeySecretStore.h"
#include "platform/KeychainSecretStore.h"
#include "platform/MemorySecretStore.h"
#include "platform/SettingsPreferences.h"

#include <QDebug>
#include <QFileInfo>

namespace fenx {

namespace {

std::unique_ptr<FileKeySecretStore> openFileStore(const SecretStorePlaces& places)
{
    QString problem;
    auto store = FileKeySecretStore::open(places.keyPath,
                                          std::make_shared<SettingsPreferences>(places.valuesPath), &problem);
    if (!store)
        qWarning().noquote() << "secrets: no key file:" << problem;
    return store;
}

} // namespace

void moveSecrets(SecretStore& from, SecretStore& to)
{
    // names() returns its own list, so removing entries inside the loop does not disturb the
    // iteration.
    for (const QString& name : from.names()) {
        if (const auto value = from.read(name).value)
            to.write(name, *value);
        from.remove(name);
    }
}

// The parameters are taken by value so that they live in the coroutine and are still valid after
// the co_await.
QCoro::Task<std::shared_ptr<SecretStore>> openSecretStore(SecretStorePlaces places,
                                                          std::chrono::milliseconds probeTimeout)
{
    std::shared_ptr<SecretStore> keychain = co_await KeychainSecretStore::open(places.service, probeTimeout);
    if (keychain) {
        qInfo().noquote() << "secrets: kept in the desktop's secret service";
        // Checked first because opening the file store creates a missing values file. If the key
        // file cannot be opened, the move is skipped and the service is used all the same.
        if (QFileInfo::exists(places.valuesPath)) {
            if (auto earlier = openFileStore(places))
                moveSecrets(*earlier, *keychain);
        }
        co_return keychain;
    }
    if (auto store = openFileStore(places)) {
        qInfo().noquote() << "secrets: kept enciphered in" << places.valuesPath << "under the key in"
                          << places.keyPath;
        co_return std::shared_ptr<SecretStore>(std::move(store));
    }
    qWarning().noquote() << "secrets: kept in memory for this run only";
    co_return std::make_shared<MemorySecretStore>();
}

} // namespace fenx
