#include "app/AppMain.h"

#include "app/BlocWrapper.h"
#include "app/WindowsAdapter.h"
#include "platform/AppContext.h"
#include "platform/PluginRegistration.h"
#include "storage/LegacySecrets.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ToastNotifier.h"

#include <QApplication>

namespace fenx {

BlocWrapper* startApp(PluginRegistry& registry)
{
    AppContext& context = AppContext::instance();
    registry.registerAll(appPluginRegistrations(context.platform.os));
    moveLegacySecrets(*context.platform.preferences, *context.platform.secrets);

    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ui::theme::apply(*app, isPhone(context.platform.os));
    context.notifier = std::make_shared<ui::ToastNotifier>();

    QWidget* window = context.platform.windowManager ? context.platform.windowManager->window() : nullptr;
    auto* root = new BlocWrapper(window);
    WindowsAdapter::setSize(context.platform);
    return root;
}

} // namespace fenx
