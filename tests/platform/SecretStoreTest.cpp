/*
 * Tests storage of named secrets, above all the store that seals values with a key file and keeps
 * the results in a Preferences object. A contract suite runs the in-memory and the key-file store
 * through the same steps. The FileKeySecrets tests hold on to the Preferences behind the store, so
 * they can inspect or alter sealed bytes and reopen the store on the same values. A read has three
 * outcomes: a value, nothing stored, or refused, when something is stored but cannot be opened.
 * The last tests cover the fallback to a key file and the moving of secrets between stores.
 */
#include "platform/FileKeySecretStore.h"
#include "platform/MemoryPreferences.h"
#include "platform/MemorySecretStore.h"
#include "platform/SecretStoreChoice.h"
#include "platform/SettingsPreferences.h"
#include "support/FileMode.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace fenx;

namespace {

const QString kName = QStringLiteral("save-private-openai-api-key");
const QString kOtherName = QStringLiteral("save-server-openai-api-key");

// Texts that a careless conversion would alter: characters beyond ASCII, an empty text that must
// still count as stored, a leading byte-order mark, embedded NULs, and INI or JSON syntax.
const QString kTexts[] = {
    QStringLiteral("sk-private-0001"),
    QStringLiteral("芬铎的密钥：sk-测试🙂"),
    QString(),
    QStringLiteral("\uFEFFstarts with a byte-order mark"),
    QString(3, QChar(0)) + QStringLiteral("\n\t=;#\"[General]"),
    QStringLiteral(R"({"a_session_fenx-local":"b2xk"})"),
};

// A file that cannot be opened gives an empty array, so the size checks below fail on it instead
// of passing by accident.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Both stores must behave alike: the application never knows which one it has.
class SecretStoreContract : public ::testing::TestWithParam<bool> {
protected:
    QTemporaryDir dir;
    std::unique_ptr<SecretStore> make()
    {
        if (GetParam())
            return FileKeySecretStore::open(dir.filePath(QStringLiteral("secret.key")),
                                            std::make_shared<MemoryPreferences>());
        return std::make_unique<MemorySecretStore>();
    }
};

// The store and the fixture share one MemoryPreferences, so calling open() again acts as a new run
// over the values left by the last one.
class FileKeySecrets : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::shared_ptr<MemoryPreferences> values = std::make_shared<MemoryPreferences>();
    QString keyPath() const { return dir.filePath(QStringLiteral("secret.key")); }
    std::unique_ptr<FileKeySecretStore> open()
    {
        QString problem;
        auto store = FileKeySecretStore::open(keyPath(), values, &problem);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns one.
        EXPECT_TRUE(store) << problem.toStdString();
        return store;
    }
    // Undoes the base64 layer only; the result is still encrypted. A name with nothing stored
    // gives an empty array.
    QByteArray sealed(const QString& name) const
    {
        return QByteArray::fromBase64(values->getString(name).value_or(QString()).toLatin1());
    }
    // Puts raw bytes back behind the store's back, in the encoding that sealed() reads.
    void reseal(const QString& name, const QByteArray& bytes)
    {
        values->setString(name, QString::fromLatin1(bytes.toBase64()));
    }
};

} // namespace

TEST_P(SecretStoreContract, ValuesRoundTripAndLeave)
{
    auto store = make();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->read(kName).value, std::nullopt);
    // A name never written is absent, not refused; callers can tell the two apart.
    EXPECT_FALSE(store->read(kName).refused);
    // Each text is written under the same name, so this also shows that a write replaces the value
    // before it.
    for (const QString& text : kTexts) {
        ASSERT_TRUE(store->write(kName, text));
        const SecretRead read = store->read(kName);
        EXPECT_EQ(read.value, text) << text.toStdString();
        EXPECT_FALSE(read.refused);
    }
    ASSERT_TRUE(store->write(kOtherName, QStringLiteral("sk-service")));
    QStringList names = store->names();
    names.sort();
    EXPECT_EQ(names, QStringList({kName, kOtherName}));
    store->remove(kName);
    EXPECT_EQ(store->read(kName).value, std::nullopt);
    EXPECT_EQ(store->names(), QStringList{kOtherName});
}

INSTANTIATE_TEST_SUITE_P(Stores, SecretStoreContract, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "KeyFile" : "Memory"; });

TEST_F(FileKeySecrets, TheKeyFileIsTheOwnersAloneAndValuesReadInTheNextRun)
{
    const test::TypicalUmask umask;
    const QString valuesPath = dir.filePath(QStringLiteral("config/secrets.ini"));
    {
        // Uses file-backed preferences, and the scope ends before the file is read, so the checks
        // see what was really saved.
        auto store = FileKeySecretStore::open(keyPath(), std::make_shared<SettingsPreferences>(valuesPath));
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->write(kName, QStringLiteral("sk-private-0001")));
    }
    EXPECT_EQ(test::fileMode(keyPath()), 0600);
    EXPECT_EQ(readAll(keyPath()).size(), 32);
    EXPECT_EQ(test::fileMode(valuesPath), 0600);
    EXPECT_FALSE(readAll(valuesPath).contains("sk-private-0001"));
    // Nothing but the key file and the values: no temporary file is left beside them.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("secret.key")});

    // Kept to show that the next run reuses the key file; a fresh key would make the stored values
    // unreadable.
    const QByteArray key = readAll(keyPath());
    auto nextRun = FileKeySecretStore::open(keyPath(), std::make_shared<SettingsPreferences>(valuesPath));
    ASSERT_TRUE(nextRun);
    EXPECT_EQ(nextRun->read(kName).value, QStringLiteral("sk-private-0001"));
    EXPECT_EQ(readAll(keyPath()), key);
}

TEST_F(FileKeySecrets, EqualValuesNeverGiveEqualStoredBytes)
{
    auto store = open();
    // The same text is sealed three times, twice under one name and once under another. Equal
    // stored bytes would reveal that two secrets are the same.
    ASSERT_TRUE(store->write(kName, QStringLiteral("sk-same")));
    const QString first = values->getString(kName).value();
    ASSERT_TRUE(store->write(kName, QStringLiteral("sk-same")));
    const QString second = values->getString(kName).value();
    ASSERT_TRUE(store->write(kOtherName, QStringLiteral("sk-same")));
    const QString third = values->getString(kOtherName).value();
    EXPECT_NE(first, second);
    EXPECT_NE(first, third);
    EXPECT_NE(second, third);
    // Not even their starts agree, as one shared keystream would make them.
    EXPECT_NE(sealed(kName).left(16), sealed(kOtherName).left(16));
    for (const QString& stored : {first, second, third})
        EXPECT_FALSE(QByteArray::fromBase64(stored.toLatin1()).contains("sk-same"));
    EXPECT_EQ(store->read(kName).value, QStringLiteral("sk-same"));
}

TEST_F(FileKeySecrets, ChangedValuesAreRefusedAndOthersStillRead)
{
    auto store = open();
    ASSERT_TRUE(store->write(kOtherName, QStringLiteral("sk-untouched")));
    ASSERT_TRUE(store->write(kName, QStringLiteral("sk-private-0001")));
    const QByteArray good = sealed(kName);
    // The text has 15 bytes, so the sealed form has 24 + 15 + 16 = 55. The offsets below rest on
    // this layout: 3 is in the nonce, 24 + 2 in the text and 54 is the last byte of the tag.
    ASSERT_EQ(good.size(), 24 + 15 + 16); // nonce, text, tag

    QTemporaryDir otherInstallation;
    auto otherValues = std::make_shared<MemoryPreferences>();
    auto other =
        FileKeySecretStore::open(otherInstallation.filePath(QStringLiteral("secret.key")), otherValues);
    ASSERT_TRUE(other);
    // Same name and same text as above, sealed under the other folder's key, so the key is the
    // only reason left to refuse it.
    ASSERT_TRUE(other->write(kName, QStringLiteral("sk-private-0001")));

    // Works on a copy and flips the lowest bit of one byte, leaving the length unchanged.
    auto flipped = [&](qsizetype at) {
        QByteArray bytes = good;
        bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
        return QString::fromLatin1(bytes.toBase64());
    };
    // Some rows break the bytes, others the shape: 30 bytes cannot hold the 40 of nonce and tag.
    // The value of another name is intact and made with the same key, so refusing it requires that
    // a sealed value is bound to its name. The empty row is stored under the name, and so must be
    // refused rather than read as absent.
    const struct {
        const char* name;
        QString stored;
    } cases[] = {
        {"a nonce byte changed", flipped(3)},
        {"a text byte changed", flipped(24 + 2)},
        {"a tag byte changed", flipped(good.size() - 1)},
        {"cut short", QString::fromLatin1(good.left(good.size() - 1).toBase64())},
        {"shorter than nonce and tag", QString::fromLatin1(good.left(30).toBase64())},
        {"empty", QString()},
        {"not base64", QStringLiteral("not base64 at all!")},
        {"the old scheme's value", QStringLiteral("tyBo+7qSjzXkLmtXZyUTbg3LsA==")},
        {"another name's value", values->getString(kOtherName).value()},
        {"another installation's value", otherValues->getString(kName).value()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written straight to the preferences, since the store itself would seal whatever it is
        // given.
        values->setString(kName, c.stored);
        const SecretRead read = store->read(kName);
        EXPECT_EQ(read.value, std::nullopt);
        EXPECT_TRUE(read.refused);
        // One refused value must not affect the others, even through the same open store.
        EXPECT_EQ(store->read(kOtherName).value, QStringLiteral("sk-untouched"));
    }
}

TEST_F(FileKeySecrets, ADamagedKeyFileIsReplacedAndItsValuesRefused)
{
    const test::TypicalUmask umask;
    // The temporary store is gone after this statement, while the sealed value stays in the
    // fixture's preferences.
    ASSERT_TRUE(open()->write(kName, QStringLiteral("sk-private-0001")));
    {
        QFile key(keyPath());
        ASSERT_TRUE(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Five bytes instead of the 32 a key needs.
        key.write("short");
    }
    // Opening succeeds with a new key. What the old key sealed is then refused, and the name can
    // be written afresh.
    auto store = open();
    ASSERT_TRUE(store);
    EXPECT_EQ(readAll(keyPath()).size(), 32);
    EXPECT_EQ(test::fileMode(keyPath()), 0600);
    EXPECT_TRUE(store->read(kName).refused);
    ASSERT_TRUE(store->write(kName, QStringLiteral("sk-new")));
    EXPECT_EQ(store->read(kName).value, QStringLiteral("sk-new"));
}

TEST_F(FileKeySecrets, AKeyFileThatCannotBeWrittenGivesNoStore)
{
    {
        // An ordinary file stands where the key's folder would have to be, so the key file cannot
        // be created whatever the user's permissions.
        QFile plain(dir.filePath(QStringLiteral("plain")));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    }
    QString problem;
    // Calls the class directly because the fixture's open() counts a missing store as a failure.
    EXPECT_FALSE(
        FileKeySecretStore::open(dir.filePath(QStringLiteral("plain/secret.key")), values, &problem));
    EXPECT_FALSE(problem.isEmpty());
}

TEST(SecretStoreChoice, WithoutASecretServiceTheKeyFileIsUsedAndKeepsValues)
{
    // However this machine is set up, no secret service can be reached from here.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/fenx-test-bus");
    const test::TypicalUmask umask;
    QTemporaryDir dir;
    const SecretStorePlaces places{QStringLiteral("fenx-test"), dir.filePath(QStringLiteral("secret.key")),
                                   dir.filePath(QStringLiteral("secrets.ini"))};
    // openSecretStore is a coroutine; waitFor runs an event loop until it finishes, so the test
    // can stay synchronous.
    const auto store = QCoro::waitFor(openSecretStore(places, std::chrono::milliseconds(3000)));
    ASSERT_TRUE(store);
    // The interface hides which store was chosen, so the cast is what proves the fallback took
    // place.
    ASSERT_TRUE(dynamic_cast<FileKeySecretStore*>(store.get()));
    ASSERT_TRUE(store->write(kName, QStringLiteral("sk-private-0001")));
    EXPECT_EQ(test::fileMode(places.keyPath), 0600);
    EXPECT_EQ(test::fileMode(places.valuesPath), 0600);

    // The first store is still open here, so two stores work on the same files at once.
    const auto nextRun = QCoro::waitFor(openSecretStore(places, std::chrono::milliseconds(3000)));
    ASSERT_TRUE(nextRun);
    EXPECT_EQ(nextRun->read(kName).value, QStringLiteral("sk-private-0001"));
}

TEST_F(FileKeySecrets, MovingSecretsTakesEveryReadableValueAndEmptiesTheSource)
{
    // As when the secret service answers again after runs without it.
    auto from = open();
    ASSERT_TRUE(from->write(kName, QStringLiteral("sk-newer")));
    ASSERT_TRUE(from->write(kOtherName, QStringLiteral("sk-damaged")));
    QByteArray damaged = sealed(kOtherName);
    // One flipped bit in the nonce is enough for the source to refuse this value.
    damaged[0] = static_cast<char>(damaged[0] ^ 1);
    reseal(kOtherName, damaged);
    MemorySecretStore to;
    // Both names already exist in the target with other texts, so the checks can tell a value that
    // was replaced from one left alone.
    to.write(kName, QStringLiteral("sk-older"));
    to.write(kOtherName, QStringLiteral("sk-service"));

    moveSecrets(*from, to);
    // A readable value from the source wins over the target's.
    EXPECT_EQ(to.read(kName).value, QStringLiteral("sk-newer"));
    // The source's damaged value must not overwrite or remove a good one in the target.
    EXPECT_EQ(to.read(kOtherName).value, QStringLiteral("sk-service"));
    // The source is emptied of the unreadable value too, so a later move has nothing left to bring
    // over.
    EXPECT_EQ(from->names(), QStringList());
    EXPECT_EQ(values->keys(), QStringList());
}
