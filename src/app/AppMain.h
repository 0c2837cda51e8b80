#pragma once

#include "platform/DeploymentSettings.h"
#include "platform/Platform.h"

#include <QtGlobal>

#if defined(FENX_APP_LIBRARY)
#define FENX_APP_EXPORT Q_DECL_EXPORT
#else
#define FENX_APP_EXPORT Q_DECL_IMPORT
#endif

namespace fenx {

class PluginRegistry;
class BlocWrapper;

// The application's entry, called by the runner once its window and native plug-ins exist: makes the
// platform's own plug-in registrations, applies the theme and Qt's Chinese texts, builds the root view inside
// the window and sets the window up. The caller owns the returned root and destroys it before the window. A
// failed registration is logged and thrown on, which stops start-up. platform receives the application's
// registrations (the registry's registrars fill it in); the root takes a copy of it with the settings.
FENX_APP_EXPORT BlocWrapper* startApp(PluginRegistry& registry, Platform& platform,
                                      DeploymentSettings settings);

} // namespace fenx
