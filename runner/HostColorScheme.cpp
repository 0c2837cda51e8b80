#include "HostColorScheme.h"

#include <QtGlobal>

#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
#include <QGuiApplication>
#include <QStyleHints>
#elif defined(FENX_HAVE_DBUS)
#include "PortalColorScheme.h"
#endif

namespace fenx::runner {

#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
namespace {

class StyleHintsColorScheme final : public ColorSchemeSource {
public:
    bool prefersDark() const override
    {
        return QGuiApplication::styleHints()->colorScheme() == Qt::ColorScheme::Dark;
    }
    void watch(QObject* context, std::function<void()> changed) override
    {
        QObject::connect(QGuiApplication::styleHints(), &QStyleHints::colorSchemeChanged, context,
                         [changed = std::move(changed)] { changed(); });
    }
};

} // namespace

std::shared_ptr<ColorSchemeSource> hostColorScheme()
{
    return std::make_shared<StyleHintsColorScheme>();
}
#elif defined(FENX_HAVE_DBUS)
std::shared_ptr<ColorSchemeSource> hostColorScheme()
{
    return std::make_shared<PortalColorScheme>();
}
#else
std::shared_ptr<ColorSchemeSource> hostColorScheme()
{
    return nullptr;
}
#endif

} // namespace fenx::runner
