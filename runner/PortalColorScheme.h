#pragma once

#include "platform/HostServices.h"

#include <QDBusConnection>
#include <QObject>
#include <optional>

class QDBusMessage;

namespace fenx::runner {

// The desktop's colour preference read from the freedesktop settings portal over the session bus
// ("org.freedesktop.appearance" "color-scheme": 1 prefers dark), kept up to date by the portal's
// SettingChanged signal. Without a bus or a portal it says light. The bus is the session's, or one a test
// starts. The portal is first asked when the preference is first wanted, so a start that does not follow
// the desktop never waits for it.
class PortalColorScheme final : public QObject, public ColorSchemeSource {
    Q_OBJECT
public:
    explicit PortalColorScheme(QDBusConnection bus = QDBusConnection::sessionBus());

    bool prefersDark() const override;
    void watch(QObject* context, std::function<void()> changed) override;

signals:
    void preferenceChanged();

private slots:
    void onSettingChanged(const QDBusMessage& message);

private:
    QDBusConnection m_bus;
    mutable std::optional<bool> m_dark; // none until the portal was asked or told a change
};

} // namespace fenx::runner
