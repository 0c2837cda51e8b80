/*
 * Checks how OpenAiConfig is read from JSON and written back: what falls back to a default, what
 * is refused, and which keys are written in which order.
 */
#include "chat/OpenAiConfig.h"

#include <gtest/gtest.h>

using namespace fenx;
using json = nlohmann::ordered_json;

TEST(OpenAiConfigTest, MissingKeysReadAsDefaults)
{
    // A value that is no object, and a key holding null, read the same as a missing key.
    for (const char* text : {"{}", "null", "[]", R"({"max_tokens": null})"}) {
        SCOPED_TRACE(text);
        const OpenAiConfig config = OpenAiConfig::fromJson(json::parse(text));
        EXPECT_EQ(config.maxTokens, 2048);
        EXPECT_DOUBLE_EQ(config.temperature, 0.7);
        EXPECT_EQ(config.maxFenxCoinHintSize, 100000);
        EXPECT_EQ(config.contextSize, 40);
        EXPECT_EQ(config.model, "text-davinci-003");
    }
    const OpenAiConfig partial =
        OpenAiConfig::fromJson(json::parse(R"({"context_size": 4, "temperature": 1})"));
    EXPECT_EQ(partial, OpenAiConfig{}.copyWith({.temperature = 1.0, .contextSize = 4}));
}

TEST(OpenAiConfigTest, JsonKeepsItsKeyOrderAndRoundTrips)
{
    const OpenAiConfig config = OpenAiConfig{}.copyWith(
        {.maxTokens = 1000, .temperature = 0.2, .maxFenxCoinHintSize = 50, .contextSize = 8});
    EXPECT_EQ(config.toJson().dump(),
              R"({"temperature":0.2,"max_tokens":1000,"max_fenx_coin_hint_size":50,"context_size":8})");
    // The model is not part of the JSON, so the two are equal because both keep the default model.
    EXPECT_EQ(OpenAiConfig::fromJson(json::parse(config.toJson().dump())), config);
    EXPECT_EQ(config.model, "text-davinci-003");
}

TEST(OpenAiConfigTest, WrongValueTypesAreRejected)
{
    // Null falls back to the default, but a number written as a string throws, so callers must
    // expect an exception.
    EXPECT_THROW(OpenAiConfig::fromJson(json::parse(R"({"max_tokens": "2048"})")), json::exception);
}
