/*
 * Keeps all secrets as one JSON object in a single entry of the system's secret service. open()
 * reads that entry once; afterwards reads are answered from the map in memory, and each change
 * updates the map first and then sends the whole of it back through save(). The service is not
 * read again during the store's life.
 */
#include "platform/KeychainSecretStore.h"

#include <QCoro/QCoroSignal>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <qt6keychain/keychain.h>

namespace fenx {

namespace {

const QString kEntry = QStringLiteral("secrets");

} // namespace

// The service name is taken by value because a reference could dangle while the coroutine is
// suspended.
QCoro::Task<std::unique_ptr<KeychainSecretStore>> KeychainSecretStore::open(QString service,
                                                                            std::chrono::milliseconds timeout)
{
    // The job deletes itself once it has finished, also when it finishes after the wait gave up.
    auto* job = new QKeychain::ReadPasswordJob(service);
    job->setKey(kEntry);
    // Without the fallback a missing secret service is an error, instead of the secrets landing in
    // a plain settings file.
    job->setInsecureFallback(false);
    job->start();
    const auto finished = co_await qCoro(job, &QKeychain::Job::finished, timeout);
    if (!finished) {
        qWarning().noquote() << "secrets: the secret service did not answer within" << timeout.count()
                             << "ms";
        co_return std::unique_ptr<KeychainSecretStore>();
    }
    QHash<QString, QString> values;
    // A missing entry gives a usable empty store, as on a first run; any other error gives a null
    // pointer, so the caller can tell "nothing stored yet" from "no service".
    switch (job->error()) {
    case QKeychain::NoError: {
        const QJsonDocument document = QJsonDocument::fromJson(job->textData().toUtf8());
        if (!document.isObject())
            qWarning().noquote() << "secrets: the secret service's entry cannot be read; it starts empty";
        const QJsonObject object = document.object();
        for (auto it = object.begin(); it != object.end(); ++it) {
            // Members that are not strings are skipped, and the next save() writes the entry
            // without them.
            if (it->isString())
                values.insert(it.key(), it->toString());
        }
        break;
    }
    case QKeychain::EntryNotFound:
        break;
    default:
        qInfo().noquote() << "secrets: no secret service:" << job->errorString();
        co_return std::unique_ptr<KeychainSecretStore>();
    }
    co_return std::unique_ptr<KeychainSecretStore>(new KeychainSecretStore(service, std::move(values)));
}

KeychainSecretStore::KeychainSecretStore(QString service, QHash<QString, QString> values)
    : m_service(std::move(service))
    , m_values(std::move(values))
{}

SecretRead KeychainSecretStore::read(const QString& name) const
{
    const auto it = m_values.constFind(name);
    if (it == m_values.cend())
        return {};
    return {*it, false};
}

// True means the value is held in memory and its saving has begun; a later refusal by the service
// is only logged.
bool KeychainSecretStore::write(const QString& name, const QString& value)
{
    m_values.insert(name, value);
    save();
    return true;
}

void KeychainSecretStore::remove(const QString& name)
{
    // Removing an unknown name changes nothing, so no job is started for it.
    if (m_values.remove(name))
        save();
}

void KeychainSecretStore::save()
{
    QKeychain::Job* job = nullptr;
    // With the last secret gone the entry itself is deleted, and the next open() starts empty
    // through EntryNotFound.
    if (m_values.isEmpty()) {
        job = new QKeychain::DeletePasswordJob(m_service);
    } else {
        QJsonObject object;
        for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
            object.insert(it.key(), *it);
        auto* write = new QKeychain::WritePasswordJob(m_service);
        write->setTextData(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
        job = write;
    }
    job->setKey(kEntry);
    job->setInsecureFallback(false);
    // The handler captures nothing of the store, so a job may finish after the store is destroyed.
    // EntryNotFound is no failure here: deleting an absent entry already has the wanted result.
    QObject::connect(job, &QKeychain::Job::finished, [](QKeychain::Job* done) {
        if (done->error() != QKeychain::NoError && done->error() != QKeychain::EntryNotFound)
            qWarning().noquote() << "secrets: the secret service did not keep a change:"
                                 << done->errorString();
    });
    job->start();
}

} // namespace fenx
