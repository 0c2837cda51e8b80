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
// White text on the primary colour and on kDanger keeps a contrast of at least 4.5:1.
inline const QColor kPrimary = QColor(0x2D, 0x67, 0xFB);
inline const QColor kSuccess = QColor(0x2E, 0x9D, 0x4F);
inline const QColor kWarning = QColor(0xF0, 0x8A, 0x00);
inline const QColor kError = QColor(0xE0, 0x3C, 0x31);
inline const QColor kGreyText = QColor(0x8A, 0x8F, 0x99);
// The red of controls (red accent buttons, the stop control): darker than kError so its labels read.
inline const QColor kDanger = QColor(0xD9, 0x30, 0x25);
inline constexpr int kDialogRadius = 8;
inline constexpr int kMenuRadius = 6;

// The contrast ratio of two opaque colours (1 to 21), as the WCAG defines it.
double contrastRatio(const QColor& a, const QColor& b);

// base at a pixel size, bold when asked.
QFont pixelFont(const QFont& base, int pixels, bool bold = false);

// The page background: slightly lighter on desktop platforms than on phones.
QColor pageBackground(bool phone);

// Makes "wxwk" resolve to the installed LXGW WenKai font and applies palette, font and style sheet.
void apply(QApplication& app, bool phone);

} // namespace theme
} // namespace fenx::ui
