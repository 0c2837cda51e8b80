#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QApplication;

namespace fenx::ui {

// The application's light theme: the "wxwk" text font, a light grey page background, primary blue,
// flat dialogs with rounded corners.
namespace theme {

inline const QString kFontFamily = QStringLiteral("wxwk");
inline const QColor kPrimary = QColor(0x2F, 0x6B, 0xFF);
inline const QColor kSuccess = QColor(0x2E, 0x9D, 0x4F);
inline const QColor kWarning = QColor(0xF0, 0x8A, 0x00);
inline const QColor kError = QColor(0xE0, 0x3C, 0x31);
inline const QColor kGreyText = QColor(0x8A, 0x8F, 0x99);
inline constexpr int kDialogRadius = 8;
inline constexpr int kMenuRadius = 6;

// base at a pixel size, bold when asked.
QFont pixelFont(const QFont& base, int pixels, bool bold = false);

// The page background: slightly lighter on desktop platforms than on phones.
QColor pageBackground(bool phone);

// Makes "wxwk" resolve to the installed LXGW WenKai font and applies palette, font and style sheet.
void apply(QApplication& app, bool phone);

} // namespace theme
} // namespace fenx::ui
