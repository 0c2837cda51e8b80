#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace fenx::ui {

// The application's own line icons (":/assets/icons/<name>.svg"), drawn in one colour on a 24 × 24 grid and
// tinted to whatever colour the caller asks for.

// Renders the icon at the logical size for the device pixel ratio, tinted; cached by name, colour and size.
// An unknown name gives a null pixmap.
QPixmap iconPixmap(const QString& name, const QColor& color, int logicalSize, qreal devicePixelRatio = 1.0);
// An icon that renders itself at every size it is asked for, in the colour (lighter when disabled).
QIcon icon(const QString& name, const QColor& color);

// The code points of the icon font the screens name their chat, user and clear icons by.
namespace VekaIcon {
inline constexpr int chat = 59368;
inline constexpr int user = 58894;
inline constexpr int clear = 58889;
inline constexpr int eyeClosed = 60229; // the key field's text is hidden
inline constexpr int eyeOpen = 60230;   // the key field's text is shown
} // namespace VekaIcon

// The icon name drawn for an icon-font code point; empty for a code point we do not draw.
QString vekaIcon(int codePoint);

} // namespace fenx::ui
