/*
 * Checks how the GPT-4 record turns into JSON, is read back and is kept in a secret store. One
 * sample record runs through most of the tests, and its JSON text is also what the store has to
 * hold. Missing or null members take default values, while a member of the wrong type, unreadable
 * text or a value the store refuses gives no record at all.
 */
#include "remote/Gpt4DataModel.h"

#include "platform/FileKeySecretStore.h"
#include "platform/MemoryPreferences.h"
#include "remote/Gpt4RequestData.h"
#include "storage/PreferenceKeys.h"
#include "support/RefusingSecretStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace fenx;
using Json = nlohmann::ordered_json;

namespace {

// The four numbers differ from one another, so two swapped members would show up in a comparison.
GPT4DataModel sample()
{
    return GPT4DataModel{"sk-4", "https://g4.example", "https://g4s.example", 2, 300, 100, 200};
}

TEST(Gpt4DataModelTest, JsonKeepsFieldNamesInOrderAndRoundTrips)
{
    const Json json = sample().toJson();
    EXPECT_EQ(json.dump(),
              R"({"key":"sk-4","url":"https://g4.example","securityUrl":"https://g4s.example",)"
              R"("type":2,"fenxCoinTotalLimit":300,"fenxCoinLimit":100,"fenxCoinVipLimit":200})");
    EXPECT_EQ(GPT4DataModel::fromJson(json), sample());
}

TEST(Gpt4DataModelTest, MissingOrNullMembersReadAsEmptyAndMinusOne)
{
    for (const char* text : {"{}", R"({"key":null,"type":null,"fenxCoinLimit":null})"})
        EXPECT_EQ(GPT4DataModel::fromJson(Json::parse(text)), GPT4DataModel{}) << text;
    const auto partial = GPT4DataModel::fromJson(Json::parse(R"({"url":"u","fenxCoinVipLimit":7})"));
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->url, "u");
    EXPECT_EQ(partial->key, "");
    EXPECT_EQ(partial->fenxCoinVipLimit, 7);
    EXPECT_EQ(partial->fenxCoinTotalLimit, -1);
}

TEST(Gpt4DataModelTest, WrongShapesDecodeToNone)
{
    // Numbers have to be refused rather than cut to fit: 1.5 is not whole, 1e300 is beyond every
    // integer type, and 4294967296 is 2^32, which would turn into a plausible 0 if narrowed to 32
    // bits.
    for (const char* text : {"[]", "5", R"("url")", R"({"url":5})", R"({"key":["a"]})", R"({"type":"2"})",
                             R"({"fenxCoinLimit":1.5})", R"({"fenxCoinTotalLimit":1e300})",
                             R"({"fenxCoinVipLimit":4294967296})", R"({"type":-4294967296})"})
        EXPECT_FALSE(GPT4DataModel::fromJson(Json::parse(text))) << text;
}

TEST(Gpt4DataModelTest, StoredRecordIsKeptInTheSecretStoreAndReadBack)
{
    MemorySecretStore store;
    EXPECT_FALSE(readGpt4RequestData(store));
    ASSERT_TRUE(storeGpt4RequestData(store, sample()));
    EXPECT_EQ(store.read(prefkeys::kGPT4RequestData).value, QString::fromStdString(sample().toJson().dump()));
    EXPECT_EQ(readGpt4RequestData(store), sample());
}

TEST(Gpt4DataModelTest, BadStoredTextsAndRefusedValuesGiveNone)
{
    MemorySecretStore store;
    for (const char* text : {"", "not json", R"({"url":)", "[1,2]", R"({"url":false})"}) {
        store.write(prefkeys::kGPT4RequestData, QString::fromUtf8(text));
        EXPECT_FALSE(readGpt4RequestData(store)) << text;
    }
    // A record changed on disk is refused by the store, so it never decodes.
    QTemporaryDir dir;
    auto values = std::make_shared<MemoryPreferences>();
    auto fileStore = FileKeySecretStore::open(dir.filePath(QStringLiteral("secret.key")), values);
    ASSERT_TRUE(fileStore);
    ASSERT_TRUE(storeGpt4RequestData(*fileStore, sample()));
    // The preferences hold the sealed bytes as Base64. Decoding, flipping one bit of the last byte
    // and encoding again keeps the text valid Base64, so the refusal comes from the changed
    // content and not from a malformed text.
    QByteArray sealed = QByteArray::fromBase64(values->getString(prefkeys::kGPT4RequestData)->toLatin1());
    sealed[sealed.size() - 1] = static_cast<char>(sealed.back() ^ 1);
    values->setString(prefkeys::kGPT4RequestData, QString::fromLatin1(sealed.toBase64()));
    EXPECT_FALSE(readGpt4RequestData(*fileStore));
}

TEST(Gpt4DataModelTest, AStoreThatCannotTakeTheRecordKeepsTheEarlierOne)
{
    test::RefusingSecretStore store;
    // The earlier record goes in through held, because a write through the refusing store itself
    // is what has to fail below.
    store.held.write(prefkeys::kGPT4RequestData, QString::fromStdString(sample().toJson().dump()));
    GPT4DataModel newer = sample();
    newer.key = QStringLiteral("sk-5");
    EXPECT_FALSE(storeGpt4RequestData(store, newer));
    EXPECT_EQ(readGpt4RequestData(store), sample());
}

} // namespace
