// Records kept as JSON text (the sign-in, the GPT-4 access) are read back with the same depth bound as
// a peer's answers: a text changed on disk to nest far deeper than any record reads as no record.
#include "platform/MemorySecretStore.h"
#include "remote/AuthResult.h"
#include "remote/Gpt4RequestData.h"
#include "storage/PreferenceKeys.h"

#include <gtest/gtest.h>

using namespace fenx;

TEST(StoredRecordTexts, ARecordNestedFarTooDeepReadsAsNoRecord)
{
    const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
    for (const char* member : {"accessKeyId", "userId", "key", "url"}) {
        const QString text = QString::fromUtf8(R"({")" + QByteArray(member) + R"(":)" + deep + "}");
        EXPECT_FALSE(AuthResult::fromJsonText(text)) << member;
        MemorySecretStore store;
        store.write(prefkeys::kGPT4RequestData, text);
        EXPECT_FALSE(readGpt4RequestData(store)) << member;
    }
}
