/*
 * Checks that stored values decipher to their texts: a stored value is the Base64 form of the
 * UTF-8 bytes XORed with a Salsa20 keystream. The key and nonce are hex texts in the settings,
 * where decrypt looks them up, so each test sets them before deciphering. XOR undoes itself, so
 * apply can both make stored values and yield the keystream. Malformed input or settings are
 * expected to give an empty optional, which differs from an empty text.
 */
#include "util/Salsa20Util.h"

#include "support/ContextGuard.h"

#include <gtest/gtest.h>

using namespace fenx;

namespace {

// 64 hex digits make the 32 bytes of a key.
const QString kKeyOne = QStringLiteral("80") + QString(62, u'0');
const QString kZeroKey = QString(64, u'0');
const QString kCountingKey =
    QStringLiteral("0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f20");

class Salsa20UtilTest : public ::testing::Test {
protected:
    // Holds until the next call within the same test; storedTheOldWay and decrypt both read these
    // settings.
    void useKey(const QString& keyHex, const QString& nonceHex)
    {
        services.settings.set(QStringLiteral("salsa20Key"), keyHex);
        services.settings.set(QStringLiteral("salsa20Nonce"), nonceHex);
    }
    // A text as earlier versions stored it under the key and nonce in force.
    QString storedTheOldWay(const QString& text)
    {
        const auto& settings = services.settings;
        // The cipher works on raw bytes, so the hex settings are decoded here first.
        const auto cipher =
            Salsa20Util::apply(text.toUtf8(), QByteArray::fromHex(settings.salsa20KeyHex().toLatin1()),
                               QByteArray::fromHex(settings.salsa20NonceHex().toLatin1()));
        return cipher ? QString::fromLatin1(cipher->toBase64()) : QString();
    }
    test::ContextGuard context;
    Services& services = context.services;
};

// The keystream itself, stored, deciphers to zero bytes.
TEST_F(Salsa20UtilTest, KeystreamMatchesPublishedVectors)
{
    struct Case {
        QString key;
        const char* nonce;
        const char* keystream;
    };
    const Case cases[] = {
        {kKeyOne, "0000000000000000",
         "e3be8fdd8beca2e3ea8ef9475b29a6e7003951e1097a5c38d23b7a5fad9f6844"
         "b22c97559e2723c7cbbd3fe4fc8d9a0744652a83e72a9c461876af4d7ef1a117"},
        {kZeroKey, "8000000000000000",
         "2aba3dc45b4947007b14c851cd694456b303ad59a465662803006705673d6c3e"
         "29f1d3510dfc0405463c03414e0e07e359f1f1816c68b2434a19d3eee0464873"},
        {kZeroKey, "0000000000000001",
         "b47f96aa96786135297a3c4ec56a613d0b80095324ff43239d684c57ffe42e1c"
         "44f3cc011613db6cdc880999a1e65aed1287fcb11c839c37120765afa73e5075"},
        {kCountingKey, "0301040105090206",
         "6ebcbdbf76fccc64ab05542bee8a67cbc28fa2e141fbefbb3a2f9b221909c8d7"},
    };
    for (const auto& c : cases) {
        useKey(c.key, QString::fromLatin1(c.nonce));
        const QByteArray keystream = QByteArray::fromHex(c.keystream);
        // A keystream XORed with itself is all zero bytes, and each zero byte is one valid UTF-8
        // character, so the expected text has as many null characters as the vector has bytes: 64,
        // or 32 for the last row.
        EXPECT_EQ(Salsa20Util::decrypt(services.settings, QString::fromLatin1(keystream.toBase64())),
                  QString(keystream.size(), QChar(0)))
            << c.nonce;
    }
}

TEST_F(Salsa20UtilTest, StoredValueIsStandardBase64AndStableAcrossRuns)
{
    useKey(kKeyOne, QStringLiteral("0000000000000000"));
    // "sk-4" XOR the first keystream bytes e3 be 8f dd: a value written by one run reads in the next.
    EXPECT_EQ(Salsa20Util::decrypt(services.settings, QStringLiteral("kNWi6Q==")), QStringLiteral("sk-4"));
    const QString text = QStringLiteral("https://g4.example/v1?a=b&c");
    EXPECT_EQ(Salsa20Util::decrypt(services.settings, storedTheOldWay(text)), text);
}

TEST_F(Salsa20UtilTest, RoundTripsChineseEmptyAndControlTexts)
{
    // The key is in upper-case hex and the nonce in lower case; both must be read.
    useKey(QStringLiteral("9350299364952F6A8DCE7B67599B0BC0958CD7FA42374198D3E810F9011A99E3"),
           QStringLiteral("0f9190ac9392f7db"));
    // Each text guards against a different loss: the empty one must come back as a text and not as
    // none, a leading byte-order mark must not be swallowed by the decoder, and null characters
    // must not end the text.
    const QString texts[] = {
        QStringLiteral("芬铎的密钥：sk-测试🙂"),
        QString(),
        QStringLiteral("\uFEFFstarts with a byte-order mark"),
        QString(3, QChar(0)) + QStringLiteral("\n\t"),
    };
    for (const QString& text : texts) {
        EXPECT_EQ(Salsa20Util::decrypt(services.settings, storedTheOldWay(text)), text) << text.toStdString();
    }
}

TEST_F(Salsa20UtilTest, TextsThatAreNotBase64DecipherToNone)
{
    useKey(kZeroKey, QStringLiteral("0000000000000000"));
    // Qt's Base64 decoder skips characters outside its alphabet by default, so these would give
    // some bytes unless decoded strictly. Padding in the middle is refused too.
    for (const char* text : {"not base64!", "abc$", "YWJj*", "{\"key\":\"sk-4\"}", "ab==cd"})
        EXPECT_FALSE(Salsa20Util::decrypt(services.settings, QString::fromUtf8(text))) << text;
    EXPECT_FALSE(Salsa20Util::decrypt(services.settings, QStringLiteral("密钥")));
}

TEST_F(Salsa20UtilTest, BytesThatAreNotUtf8DecipherToNone)
{
    useKey(kZeroKey, QStringLiteral("0000000000000000"));
    // Enciphering zero bytes gives the bare keystream. Key and nonce must match those set above,
    // and four bytes cover the longer of the two samples.
    const auto keystream = Salsa20Util::apply(QByteArray(4, '\0'), QByteArray(32, '\0'), QByteArray(8, '\0'));
    ASSERT_TRUE(keystream);
    // A lone continuation byte, and a character cut in half.
    for (const QByteArray& plain : {QByteArray("\x80"), QByteArray("ab\xe8\x8a")}) {
        QByteArray cipher = plain;
        for (int i = 0; i < cipher.size(); ++i)
            cipher[i] = static_cast<char>(cipher[i] ^ keystream->at(i));
        // The XOR above cancels out in decrypt, which is left with exactly the bytes of plain; the
        // Base64 is valid, so the refusal comes from the UTF-8 check.
        EXPECT_FALSE(Salsa20Util::decrypt(services.settings, QString::fromLatin1(cipher.toBase64())))
            << plain.toHex().constData();
    }
}

TEST_F(Salsa20UtilTest, AnotherKeyOrNonceNeverGivesTheTextBack)
{
    const QString text = QStringLiteral("sk-private-key");
    useKey(kZeroKey, QStringLiteral("0000000000000000"));
    // Made under the first settings, before the loop replaces them.
    const QString cipher = storedTheOldWay(text);
    // Each pair changes just one of the two, so key and nonce are each shown to matter.
    for (const auto& [key, nonce] : {std::pair{kKeyOne, QStringLiteral("0000000000000000")},
                                     std::pair{kZeroKey, QStringLiteral("0000000000000001")}}) {
        useKey(key, nonce);
        EXPECT_NE(storedTheOldWay(text), cipher);
        // Holds for none as well as for a different text, since the wrong keystream may or may not
        // leave valid UTF-8.
        EXPECT_NE(Salsa20Util::decrypt(services.settings, cipher), text);
    }
}

TEST_F(Salsa20UtilTest, MalformedKeyOrNonceSettingsGiveNone)
{
    const QString nonce = QStringLiteral("0000000000000000");
    // Lengths are one byte short, one byte long or zero. The rows with g, x and a space have the
    // right number of characters but not of hex digits, so counting characters is not enough; Qt's
    // fromHex would skip the odd ones.
    const std::pair<QString, QString> settings[] = {
        {QString(62, u'0'), nonce},
        {QString(66, u'0'), nonce},
        {QString(), nonce},
        {QString(63, u'0') + u'g', nonce},
        {QString(62, u'0') + QStringLiteral(" 0"), nonce},
        {kZeroKey, QString(14, u'0')},
        {kZeroKey, QString(18, u'0')},
        {kZeroKey, QString()},
        {kZeroKey, QString(15, u'0') + u'x'},
    };
    for (const auto& [key, nonceHex] : settings) {
        useKey(key, nonceHex);
        // This value deciphers under a well-formed key and nonce in an earlier test, so the
        // refusal is down to the settings.
        EXPECT_FALSE(Salsa20Util::decrypt(services.settings, QStringLiteral("kNWi6Q==")))
            << key.toStdString() << " / " << nonceHex.toStdString();
    }
}

TEST_F(Salsa20UtilTest, CipherRefusesKeysAndNoncesOfTheWrongLength)
{
    EXPECT_TRUE(Salsa20Util::apply("x", QByteArray(32, '\0'), QByteArray(8, '\0')));
    EXPECT_FALSE(Salsa20Util::apply("x", QByteArray(31, '\0'), QByteArray(8, '\0')));
    // A 24-byte nonce belongs to XSalsa20, a different cipher; it must be refused, not cut to 8
    // bytes.
    EXPECT_FALSE(Salsa20Util::apply("x", QByteArray(32, '\0'), QByteArray(24, '\0')));
}

} // namespace
