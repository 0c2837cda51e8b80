#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace fenx {

class DeploymentSettings;

// Reads the keys and credentials earlier versions kept in the preference store: the text's UTF-8 bytes
// went through the Salsa20 stream cipher and were written as standard Base64, under the deployment
// settings "salsa20Key" (64 hex digits) and "salsa20Nonce" (16 hex digits), the same for every value.
// Such values are only read, once, to move them into the secret store.
class Salsa20Util {
public:
    // None when the text is not Base64, the key or nonce setting is malformed, or the deciphered bytes
    // are not UTF-8 (a value written under another key).
    static std::optional<QString> decrypt(const DeploymentSettings& settings, const QString& base64);

    // The cipher itself: data XOR the Salsa20/20 keystream of a 32-byte key and an 8-byte nonce, block
    // counter from 0. None when the key or nonce has the wrong length or the cipher cannot start.
    static std::optional<QByteArray> apply(const QByteArray& data, const QByteArray& key,
                                           const QByteArray& nonce);
};

} // namespace fenx
