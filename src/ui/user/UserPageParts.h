#pragma once

#include "platform/OperatingSystem.h"

#include "ui/kit/Theme.h"

#include <QColor>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;
class QWidget;

namespace fenx::ui {

class TapArea;

// The pieces the user area's pages share.

// A white card with rounded corners.
void styleCard(QFrame* card);
// A label at the pixel size and colour of role, bold when asked; the colour follows the scheme.
QLabel* textLabel(const QString& text, int pixels, theme::Role role, bool bold, QWidget* parent);
// The same in an accent colour that reads on either scheme.
QLabel* textLabel(const QString& text, int pixels, const QColor& accent, bool bold, QWidget* parent);
// The grey "next" arrow at the end of a row.
QLabel* nextArrow(QWidget* parent);
// A row of the user page: white and rounded, 56 high, a bold 16-point label, then trailing (the arrow
// when none is given).
TapArea* userRow(const QString& label, QWidget* parent, QWidget* trailing = nullptr);
// A raised button across the page in colour with white bold 16-point text: 400 × 50 on desktop, three
// quarters of the screen's width × 40 elsewhere.
QPushButton* wideButton(const QString& text, theme::Role color, OperatingSystem os, QWidget* parent);

} // namespace fenx::ui
