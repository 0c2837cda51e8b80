#include "remote/Gpt4DataModel.h"

#include "platform/MemoryPreferences.h"
#include "remote/Gpt4RequestData.h"
#include "storage/PreferenceKeys.h"
#include "support/ContextGuard.h"
#include "util/Salsa20Util.h"

#include <gtest/gtest.h>

using namespace fenx;
using Json = nlohmann::ordered_json;

namespace {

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
    for (const char* text : {"[]", "5", R"("url")", R"({"url":5})", R"({"key":["a"]})", R"({"type":"2"})",
                             R"({"fenxCoinLimit":1.5})", R"({"fenxCoinTotalLimit":1e300})",
                             R"({"fenxCoinVipLimit":4294967296})", R"({"type":-4294967296})"})
        EXPECT_FALSE(GPT4DataModel::fromJson(Json::parse(text))) << text;
}

TEST(Gpt4DataModelTest, StoredRecordIsEncipheredAndReadBack)
{
    test::ContextGuard context;
    MemoryPreferences store;
    EXPECT_FALSE(readGpt4RequestData(store));
    ASSERT_TRUE(storeGpt4RequestData(store, sample()));
    const QString stored = store.getString(prefkeys::kGPT4RequestData).value_or(QString());
    EXPECT_FALSE(stored.contains(QStringLiteral("sk-4")));
    EXPECT_EQ(Salsa20Util::decrypt(stored), QString::fromStdString(sample().toJson().dump()));
    EXPECT_EQ(readGpt4RequestData(store), sample());
}

TEST(Gpt4DataModelTest, BadStoredTextsGiveNone)
{
    test::ContextGuard context;
    MemoryPreferences store;
    for (const char* text : {"", "not json", R"({"url":)", "[1,2]", R"({"url":false})"}) {
        // Neither in the clear nor enciphered.
        for (const QString& stored :
             {QString::fromUtf8(text), *Salsa20Util::encrypt(QString::fromUtf8(text))}) {
            store.setString(prefkeys::kGPT4RequestData, stored);
            EXPECT_FALSE(readGpt4RequestData(store)) << text;
        }
    }
    // A whole record in the clear is not one this client wrote.
    store.setString(prefkeys::kGPT4RequestData, QString::fromStdString(sample().toJson().dump()));
    EXPECT_FALSE(readGpt4RequestData(store));
}

TEST(Gpt4DataModelTest, MalformedCipherSettingsNeverStoreTheKeyInTheClear)
{
    test::ContextGuard context;
    MemoryPreferences store;
    store.setString(prefkeys::kGPT4RequestData, QStringLiteral("earlier"));
    AppContext::instance().settings.set(QStringLiteral("salsa20Key"), QStringLiteral("00"));
    EXPECT_FALSE(storeGpt4RequestData(store, sample()));
    EXPECT_EQ(store.getString(prefkeys::kGPT4RequestData), QStringLiteral("earlier"));
}

} // namespace
