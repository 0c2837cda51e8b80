#pragma once

#include "ui/markdown/CodeTheme.h"
#include "ui/markdown/StyledText.h"

namespace fenx::ui {

// Colours code of a named language ("python", "js", ...) with GNU Source-highlight in the given theme.
// An empty or unknown language gives the code as one plain run.
StyledText highlightSource(const QString& code, const QString& language, const CodeTheme& theme);

} // namespace fenx::ui
