#include "PortalColorScheme.h"

#include <QDBusMessage>
#include <QDBusVariant>

namespace fenx::runner {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kNamespace = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");
// The start waits no longer than this for the portal's answer.
constexpr int kReadTimeoutMs = 1000;
constexpr uint kPrefersDark = 1;

// Read answers the value wrapped in a variant, older portals in a variant inside a variant.
bool isDark(QVariant value)
{
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    return ok && scheme == kPrefersDark;
}

} // namespace

PortalColorScheme::PortalColorScheme(QDBusConnection bus)
{
    if (!bus.isConnected())
        return;
    QDBusMessage read = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    read << kNamespace << kKey;
    const QDBusMessage reply = bus.call(read, QDBus::Block, kReadTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
        m_dark = isDark(reply.arguments().constFirst());
    bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                SLOT(onSettingChanged(QDBusMessage)));
}

void PortalColorScheme::watch(QObject* context, std::function<void()> changed)
{
    connect(this, &PortalColorScheme::preferenceChanged, context,
            [changed = std::move(changed)] { changed(); });
}

void PortalColorScheme::onSettingChanged(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() < 3 || arguments.at(0).toString() != kNamespace ||
        arguments.at(1).toString() != kKey)
        return;
    const bool dark = isDark(arguments.at(2));
    if (dark == m_dark)
        return;
    m_dark = dark;
    emit preferenceChanged();
}

} // namespace fenx::runner
