/*
 * Passes a notice to the notifier of the application context, or logs only its text when there is
 * none.
 */
#include "platform/Notifier.h"

#include "platform/AppContext.h"

#include <QDebug>

namespace fenx {

void notifyUser(Notifier::Kind kind, const QString& text, double seconds)
{
    if (const auto& notifier = AppContext::instance().notifier)
        notifier->notify(kind, text, seconds);
    else
        qInfo().noquote() << "notice:" << text;
}

} // namespace fenx
