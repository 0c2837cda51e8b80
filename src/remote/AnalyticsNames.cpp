/*
 * Picks the chat page's name by the private-key flag and formats a flag as JSON: name "a" with
 * true gives {"a": true}.
 */
#include "remote/AnalyticsNames.h"

#include "platform/AppContext.h"

namespace fenx {

QString umeng::chatPageName(const AppContext& context)
{
    return context.user.usePrivateKey() ? kChatPageOffline : kChatPageOnline;
}

QString umeng::flagExtra(const QString& name, bool value)
{
    return QStringLiteral("{\"") + name + QStringLiteral("\": ") +
           (value ? QStringLiteral("true") : QStringLiteral("false")) + QLatin1Char('}');
}

} // namespace fenx
