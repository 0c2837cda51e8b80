/*
 * Loads the text table from the preferences, first overwriting a stored copy whose version is
 * below the built-in one. Stored or built in, the entries pass through the same JSON conversion
 * before they replace those in memory.
 */
#include "texts/BuiltInSystemMessages.h"
#include "texts/SystemMessageTable.h"

#include "storage/PreferenceKeys.h"
#include "util/PeerJson.h"

#include <QDebug>

namespace fenx {

void SystemMessageTable::initLocalSystemMessage(Preferences& preferences)
{
    try {
        // A missing version counts as 0, so a first run stores the built-in table.
        const qint64 storedVersion = preferences.getInt(prefkeys::kSystemMessageVersion).value_or(0);
        if (storedVersion < kBuiltInSystemMessageVersion) {
            preferences.setInt(prefkeys::kSystemMessageVersion, kBuiltInSystemMessageVersion);
            preferences.setString(
                prefkeys::kSystemMessage,
                QString::fromStdString(builtInSystemMessagesJson(m_context.settings).dump()));
        }
        const std::optional<QString> stored = preferences.getString(prefkeys::kSystemMessage);
        const nlohmann::ordered_json json = stored ? parsePeerJson<nlohmann::ordered_json>(stored->toUtf8())
                                                   : builtInSystemMessagesJson(m_context.settings);
        fillSystemMessage(systemMessagesFromJson(json));
    } catch (const std::exception& error) {
        // The entries held before stay in use, since fillSystemMessage replaces them only as its
        // last step.
        qWarning() << "initLocalSystemMessage: the stored text table was not loaded:" << error.what();
    }
}

} // namespace fenx
