#pragma once

#include "platform/DeploymentSettings.h"
#include "texts/SystemMessage.h"

#include <QList>

namespace fenx {

// The version of the table built into this program; a stored table of a lower version is replaced.
inline constexpr int kBuiltInSystemMessageVersion = 13;

// The built-in entries, in order. The outdated-version notice names the official web site of the
// deployment.
QList<SystemMessage> builtInSystemMessages(const DeploymentSettings& settings);
nlohmann::ordered_json builtInSystemMessagesJson(const DeploymentSettings& settings);

} // namespace fenx
