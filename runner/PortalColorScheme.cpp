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
// The first read waits no longer than this for the portal's answer.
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
    : m_bus(std::move(bus))
{
    if (m_bus.isConnected())
        m_bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                      SLOT(onSettingChanged(QDBusMessage)));
}

bool PortalColorScheme::prefersDark() const
{
    if (!m_dark) {
        m_dark = false;
        if (m_bus.isConnected()) {
            QDBusMessage read =
                QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
            read << kNamespace << kKey;
            const QDBusMessage reply = m_bus.call(read, QDBus::Block, kReadTimeoutMs);
            if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
                m_dark = isDark(reply.arguments().constFirst());
        }
    }
    return *m_dark;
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
    if (m_dark == dark)
        return;
    m_dark = dark;
    emit preferenceChanged();
}

} // namespace fenx::runner
