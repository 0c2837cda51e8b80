/*
 * Recovers a string from its enciphered Base64 form. decrypt() decodes the Base64,
 * applyWithSettings() takes key and nonce from the settings as hex, apply() runs libsodium's
 * cipher, and the bytes that come out must be valid UTF-8. A step that fails gives nullopt, which
 * the callers pass on.
 */
#include "util/Salsa20Util.h"

#include "platform/DeploymentSettings.h"

#include <QStringDecoder>
#include <sodium.h>

namespace fenx {

namespace {

// Exactly `digits` hex digits; QByteArray::fromHex alone would skip stray characters silently.
std::optional<QByteArray> fromHex(const QString& text, qsizetype digits)
{
    if (text.size() != digits)
        return std::nullopt;
    for (const QChar c : text) {
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!hex)
            return std::nullopt;
    }
    return QByteArray::fromHex(text.toLatin1());
}

std::optional<QByteArray> applyWithSettings(const DeploymentSettings& settings, const QByteArray& data)
{
    const auto key = fromHex(settings.salsa20KeyHex(), 2 * crypto_stream_salsa20_KEYBYTES);
    const auto nonce = fromHex(settings.salsa20NonceHex(), 2 * crypto_stream_salsa20_NONCEBYTES);
    if (!key || !nonce)
        return std::nullopt;
    return Salsa20Util::apply(data, *key, *nonce);
}

} // namespace

std::optional<QByteArray> Salsa20Util::apply(const QByteArray& data, const QByteArray& key,
                                             const QByteArray& nonce)
{
    // libsodium must be initialised before use; sodium_init() returns 1 when that was already
    // done, hence >= 0. The static makes it run once.
    static const bool ready = sodium_init() >= 0;
    // The cipher call takes bare pointers without lengths for key and nonce, so a shorter array
    // would be read past its end.
    if (!ready || key.size() != crypto_stream_salsa20_KEYBYTES ||
        nonce.size() != crypto_stream_salsa20_NONCEBYTES)
        return std::nullopt;
    QByteArray out(data.size(), Qt::Uninitialized);
    const auto* in = reinterpret_cast<const unsigned char*>(data.constData());
    // XOR with the same keystream undoes itself, so this one call both enciphers and deciphers,
    // and the output is as long as the input.
    if (crypto_stream_salsa20_xor(reinterpret_cast<unsigned char*>(out.data()), in,
                                  static_cast<unsigned long long>(data.size()),
                                  reinterpret_cast<const unsigned char*>(nonce.constData()),
                                  reinterpret_cast<const unsigned char*>(key.constData())) != 0)
        return std::nullopt;
    return out;
}

std::optional<QString> Salsa20Util::decrypt(const DeploymentSettings& settings, const QString& base64)
{
    // With this option a stray character or wrong padding fails the decoding instead of being
    // skipped.
    const auto decoded =
        QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    const auto plain = applyWithSettings(settings, *decoded);
    if (!plain)
        return std::nullopt;
    // Keep a leading byte-order mark as text: the value is exactly what was enciphered.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(*plain);
    // The cipher itself cannot report a wrong key; bytes that do not decode as UTF-8 are the sign
    // of one here.
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

} // namespace fenx
