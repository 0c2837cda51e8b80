#pragma once

#include "platform/SecretStore.h"

#include <QCoro/QCoroTask>
#include <chrono>
#include <memory>

namespace fenx {

// Where the secrets of one installation may be kept.
struct SecretStorePlaces {
    QString service;    // the entry's service name in the desktop's secret service
    QString keyPath;    // the key file where no secret service answers
    QString valuesPath; // the enciphered values beside it
};

// Chooses the store once at start: the secret service when it answers within probeTimeout, else the
// key file. Values the key-file store kept while the service was away move into the service. Where
// neither can be used the secrets live in memory for this run only, never in the clear on disk.
QCoro::Task<std::shared_ptr<SecretStore>> openSecretStore(SecretStorePlaces places,
                                                          std::chrono::milliseconds probeTimeout);

// Moves every readable value of from into to (replacing what to holds under that name) and empties
// from; refused values are dropped.
void moveSecrets(SecretStore& from, SecretStore& to);

} // namespace fenx
