/*
 * Drives initLocalSystemMessage through the states a preference store can be in: empty, holding an
 * older table, a current or newer one, a version without a table, or text that cannot be read. A
 * version number and the table as JSON text are the two preferences involved, and the table in use
 * afterwards is read from services.texts. The preferences have to be set before the call, since
 * that is when they are loaded.
 */
#include "TextTableFixture.h"

#include "storage/PreferenceKeys.h"
#include "texts/BuiltInSystemMessages.h"

using namespace fenx;
using fenx::test::TextTableTest;
using nlohmann::ordered_json;

namespace {

// Gives the table as the text put in the preferences, so that a kept table can be compared
// character by character.
QString jsonText(const QList<SystemMessage>& messages)
{
    return QString::fromStdString(systemMessagesToJson(messages).dump());
}

} // namespace

class SystemMessageLoading : public TextTableTest {
protected:
    Preferences& preferences() { return *context.preferences; }
    // Held in memory before a load that must fail; finding it afterwards shows that the table in
    // use was left alone.
    const SystemMessage marker = entry("kMarkerCKey", "previous", "copywriting");
    // Written to the preferences. Its key is not in the built-in table, so seeing it proves that
    // the stored text was used.
    const SystemMessage stored = entry("kStoredCKey", "stored", "copywriting");
};

TEST_F(SystemMessageLoading, FreshStoreGetsTheBuiltInTable)
{
    services.texts.initLocalSystemMessage(preferences());
    EXPECT_EQ(preferences().getInt(prefkeys::kSystemMessageVersion), 13);
    ASSERT_TRUE(preferences().getString(prefkeys::kSystemMessage).has_value());
    // Parsed before comparing, so the check is on the entries and not on how the JSON text is laid
    // out.
    EXPECT_EQ(systemMessagesFromJson(
                  ordered_json::parse(preferences().getString(prefkeys::kSystemMessage)->toStdString())),
              builtInSystemMessages(services.settings));
    EXPECT_EQ(services.texts.systemMessages(), builtInSystemMessages(services.settings));
}

TEST_F(SystemMessageLoading, OlderStoredTableIsReplaced)
{
    // One below the built-in 13, the nearest version that has to give way.
    preferences().setInt(prefkeys::kSystemMessageVersion, 12);
    preferences().setString(prefkeys::kSystemMessage, jsonText({stored}));
    services.texts.initLocalSystemMessage(preferences());
    EXPECT_EQ(preferences().getInt(prefkeys::kSystemMessageVersion), 13);
    EXPECT_EQ(services.texts.systemMessages(), builtInSystemMessages(services.settings));
}

TEST_F(SystemMessageLoading, CurrentOrNewerStoredTableIsKept)
{
    // 13 is the equal case and 20 a store already ahead; neither the number nor the text may be
    // overwritten.
    for (int version : {13, 20}) {
        preferences().setInt(prefkeys::kSystemMessageVersion, version);
        preferences().setString(prefkeys::kSystemMessage, jsonText({stored}));
        services.texts.initLocalSystemMessage(preferences());
        EXPECT_EQ(preferences().getInt(prefkeys::kSystemMessageVersion), version);
        EXPECT_EQ(preferences().getString(prefkeys::kSystemMessage), jsonText({stored}));
        EXPECT_EQ(services.texts.systemMessages(), QList<SystemMessage>{stored});
        EXPECT_EQ(services.texts.randomOneCopywritingMessage("kStoredCKey", "d"), "stored");
    }
}

TEST_F(SystemMessageLoading, CurrentVersionWithNothingStoredUsesTheBuiltInTable)
{
    // By its number the store is up to date, so only the absent text can make the loader turn to
    // the built-in table.
    preferences().setInt(prefkeys::kSystemMessageVersion, 13);
    services.texts.initLocalSystemMessage(preferences());
    EXPECT_EQ(services.texts.systemMessages(), builtInSystemMessages(services.settings));
}

TEST_F(SystemMessageLoading, UnreadableStoredTableLeavesThePreviousOne)
{
    ordered_json lacksAnswer = systemMessagesToJson({stored});
    lacksAnswer[0].erase("answer");
    // In turn: JSON that breaks off, a list whose entry lacks a key, a single record where a list
    // belongs, and a bare JSON string.
    const QString unreadable[] = {
        QStringLiteral("[{\"question\": "),
        QString::fromStdString(lacksAnswer.dump()),
        QString::fromStdString(stored.toJson().dump()),
        QStringLiteral("\"text\""),
    };
    for (const QString& text : unreadable) {
        // Filled again in each round, so that one round's outcome cannot carry over into the next.
        services.texts.fillSystemMessage({marker});
        // With a lower version the table would be replaced for its age and the bad text would not
        // decide the outcome.
        preferences().setInt(prefkeys::kSystemMessageVersion, 13);
        preferences().setString(prefkeys::kSystemMessage, text);
        services.texts.initLocalSystemMessage(preferences());
        EXPECT_EQ(services.texts.systemMessages(), QList<SystemMessage>{marker}) << text.toStdString();
    }
}
