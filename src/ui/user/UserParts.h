#pragma once

#include "platform/Platform.h"

#include "ui/kit/Theme.h"

#include <QColor>
#include <QString>

class QFrame;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace fenx::ui {

class CustomAppBar;

// The pieces the smaller pages of the user area share.

// Lays out a page: the page background, the white app bar with title at the top (returned through bar
// when asked), and below it the body's column, 12 from the edges, which the function returns.
QVBoxLayout* layOutUserPage(QWidget* page, const Platform& platform, const QString& title,
                            CustomAppBar** bar = nullptr);
// A white card with rounded corners.
QFrame* whiteCard(QWidget* parent);
// A line of text in the given pixel size, weight and colour (the default text colour when invalid).
QLabel* userText(const QString& text, int pixels, bool bold, theme::Role color, QWidget* parent);

} // namespace fenx::ui
