#pragma once

#include "platform/Platform.h"

#include <QString>

class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QWidget;

namespace fenx::ui {

// The pieces the settings panels share.

// A panel's own heading: bold 16-point text with 12 of margin.
QLabel* panelHeading(const QString& text, QWidget* parent);
// A 1-high grey line across the panel.
QFrame* panelDivider(QWidget* parent);
// Lays out a phone settings page: white, the app bar with title, a hairline one physical pixel thick, then
// content filling the rest.
void layOutPhonePage(const Platform& platform, QWidget* page, const QString& title, QWidget* content);
// A stadium-shaped button in the primary colour with a white label, 40 high.
QPushButton* primaryStadiumButton(const QString& text, QWidget* parent);
// A frameless area that scrolls rows (taken over) up and down over the card, which shows through; the
// panels keep their buttons outside it, in reach.
QScrollArea* scrollingRows(QWidget* rows, QWidget* parent);

} // namespace fenx::ui
