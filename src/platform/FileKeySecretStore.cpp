/*
 * Keeps secrets as sealed Base64 texts in a preference store, under a key read from or created in
 * a file. Opening settles the key first and yields a store only when there is one. Writing seals a
 * value together with its name, and reading reverses each step, reporting a value that fails any
 * of them as damaged instead of returning it. Both sides must agree on the layout: nonce, then
 * ciphertext, then tag.
 */
#include "platform/FileKeySecretStore.h"

#include "platform/PrivateFile.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <sodium.h>

namespace fenx {

namespace {

constexpr qsizetype kKeyBytes = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
constexpr qsizetype kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr qsizetype kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;

const unsigned char* bytes(const QByteArray& data)
{
    return reinterpret_cast<const unsigned char*>(data.constData());
}

unsigned char* bytes(QByteArray& data)
{
    return reinterpret_cast<unsigned char*>(data.data());
}

std::optional<QByteArray> readKey(const QString& keyPath)
{
    QFile file(keyPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Asking for one byte more than a key reveals a file that is too long: for a 32-byte key, 33
    // bytes come back and the size test fails.
    QByteArray key = file.read(kKeyBytes + 1);
    if (key.size() != kKeyBytes)
        return std::nullopt;
    return key;
}

// A fresh key, on disk before it takes its name and never replacing a file already there: a key file
// is never seen half written (not even after a crash), and of two programs starting at once both end
// up with the one that landed first.
std::optional<QByteArray> createKey(const QString& keyPath, QString* problem)
{
    QByteArray key(kKeyBytes, Qt::Uninitialized);
    randombytes_buf(bytes(key), static_cast<size_t>(key.size()));
    QString failure;
    if (writeNewPrivateFile(keyPath, key, &failure))
        return key;
    // The write also fails when another program has just created the file, so its key is tried
    // before giving up.
    if (auto landed = readKey(keyPath))
        return landed;
    *problem = failure;
    return std::nullopt;
}

} // namespace

std::unique_ptr<FileKeySecretStore>
FileKeySecretStore::open(const QString& keyPath, std::shared_ptr<Preferences> values, QString* problem)
{
    QString reason;
    // A negative result alone means failure; sodium_init returns 1 when the library was already
    // started.
    if (sodium_init() < 0) {
        reason = QStringLiteral("the cipher library cannot start");
    } else {
        std::optional<QByteArray> key = readKey(keyPath);
        if (!key && QFileInfo::exists(keyPath)) {
            // Values under a lost key cannot be read again; a fresh key lets new ones be kept.
            qWarning().noquote() << "secrets: the key file" << keyPath << "is damaged and is replaced";
            QFile::remove(keyPath);
        }
        if (!key)
            key = createKey(keyPath, &reason);
        if (key)
            return std::unique_ptr<FileKeySecretStore>(new FileKeySecretStore(*key, std::move(values)));
    }
    if (problem)
        *problem = reason;
    return nullptr;
}

FileKeySecretStore::FileKeySecretStore(QByteArray key, std::shared_ptr<Preferences> values)
    : m_key(std::move(key))
    , m_values(std::move(values))
{}

FileKeySecretStore::~FileKeySecretStore()
{
    // sodium_memzero is used because a compiler may drop a plain memset on memory about to be
    // freed.
    sodium_memzero(m_key.data(), static_cast<size_t>(m_key.size()));
}

SecretRead FileKeySecretStore::read(const QString& name) const
{
    const auto stored = m_values->getString(name);
    if (!stored)
        return {};
    const auto decoded =
        QByteArray::fromBase64Encoding(stored->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Text that is not valid Base64 becomes an empty array, which the length test below turns into
    // a failed check.
    const QByteArray sealed = decoded ? *decoded : QByteArray();
    const QByteArray associated = name.toUtf8();
    // The plain text is shorter by nonce and tag: 45 sealed bytes less 24 and 16 leave 5. The
    // floor of 0 covers entries too short to hold both.
    QByteArray plain(std::max<qsizetype>(sealed.size() - kNonceBytes - kTagBytes, 0), Qt::Uninitialized);
    unsigned long long plainSize = 0;
    // The length is tested first, so the cipher never gets a pointer or size beyond the data.
    const bool opened =
        sealed.size() >= kNonceBytes + kTagBytes &&
        crypto_aead_xchacha20poly1305_ietf_decrypt(
            bytes(plain), &plainSize, nullptr, bytes(sealed) + kNonceBytes,
            static_cast<unsigned long long>(sealed.size() - kNonceBytes), bytes(associated),
            static_cast<unsigned long long>(associated.size()), bytes(sealed), bytes(m_key)) == 0;
    // Stateless makes a sequence cut off at the end count as an error, and ConvertInitialBom keeps
    // a leading U+FEFF that belongs to the value.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString text = opened ? utf8.decode(plain) : QString();
    if (!opened || utf8.hasError()) {
        qWarning().noquote() << "secrets: the stored value of" << name << "fails its check and is not used";
        // The flag tells a damaged value from an absent one, which returned early above.
        return {std::nullopt, true};
    }
    return {text, false};
}

bool FileKeySecretStore::write(const QString& name, const QString& value)
{
    const QByteArray plain = value.toUtf8();
    const QByteArray associated = name.toUtf8();
    QByteArray sealed(kNonceBytes + plain.size() + kTagBytes, Qt::Uninitialized);
    // Each write needs a new nonce, even for the same name: repeating one under the same key would
    // break the cipher's protection. It is stored in front, since reading needs it.
    randombytes_buf(bytes(sealed), kNonceBytes);
    unsigned long long sealedSize = 0;
    if (crypto_aead_xchacha20poly1305_ietf_encrypt(
            bytes(sealed) + kNonceBytes, &sealedSize, bytes(plain),
            static_cast<unsigned long long>(plain.size()), bytes(associated),
            static_cast<unsigned long long>(associated.size()), nullptr, bytes(sealed), bytes(m_key)) != 0)
        return false;
    m_values->setString(name, QString::fromLatin1(sealed.toBase64()));
    return true;
}

void FileKeySecretStore::remove(const QString& name)
{
    m_values->remove(name);
}

QStringList FileKeySecretStore::names() const
{
    // Every key in the preference store is taken for a secret's name, so that store should hold
    // nothing else.
    return m_values->keys();
}

} // namespace fenx
