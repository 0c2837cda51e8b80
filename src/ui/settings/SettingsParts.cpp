/*
 * Creates the widgets and the page layout that the settings screens have in common. The functions
 * keep no state: each widget is given to a Qt parent, which owns it, and the caller only gets a
 * pointer for further setup. Colours taken from the theme are passed to the theme helpers as
 * functions and not as finished values, so a style sheet can be built again from the current
 * tokens.
 */
#include "ui/settings/SettingsParts.h"

#include "ui/kit/CustomAppBar.h"
#include "ui/kit/Hairline.h"
#include "ui/kit/Theme.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace fenx::ui {

namespace {
constexpr int kHeadingPixels = 16;
constexpr int kHeadingMargin = 12;
constexpr int kButtonHeight = 40;
constexpr int kButtonPixels = 14;
} // namespace

// The page must not have a layout yet, since a QWidget accepts only one. Adding content to the
// column also makes it a child of page.
void layOutPhonePage(const Platform& platform, QWidget* page, const QString& title, QWidget* content)
{
    theme::fillBackground(page, &theme::Tokens::surface);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new CustomAppBar(platform.windowManager, title, page));
    column->addWidget(new Hairline(page));
    column->addWidget(content, 1);
}

QLabel* panelHeading(const QString& text, QWidget* parent)
{
    auto* heading = new QLabel(text, parent);
    QFont font = heading->font();
    font.setPixelSize(kHeadingPixels);
    font.setBold(true);
    heading->setFont(font);
    heading->setContentsMargins(kHeadingMargin, kHeadingMargin, kHeadingMargin, kHeadingMargin);
    heading->setStyleSheet(QStringLiteral("background: transparent;"));
    return heading;
}

QFrame* panelDivider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFixedHeight(1);
    theme::followStyleSheet(
        line, [] { return QStringLiteral("background: %1; border: none;").arg(Hairline::color().name()); });
    return line;
}

QPushButton* primaryStadiumButton(const QString& text, QWidget* parent)
{
    // The corner radius is half the fixed height, 40 / 2 = 20, which makes both ends full half
    // circles. It is computed from kButtonHeight so the shape survives a change of height.
    auto* button = new QPushButton(text, parent);
    QFont font = button->font();
    font.setPixelSize(kButtonPixels);
    button->setFont(font);
    button->setFixedHeight(kButtonHeight);
    button->setCursor(Qt::PointingHandCursor);
    theme::followStyleSheet(button, [] {
        const QColor primary = theme::tokens().primary;
        QColor faded = primary;
        faded.setAlphaF(0.6);
        // The chained arg calls fill the lowest remaining marker: %1 is the primary colour, %2 the
        // radius, then %3 to %6 are hover, pressed, disabled and label. The disabled colour needs
        // HexArgb because a plain name() drops the alpha; 0.6 becomes the leading 99 in the hex
        // text.
        return QStringLiteral("QPushButton { background: %1; color: %6; border: none;"
                              " border-radius: %2px; padding: 0 16px; }"
                              "QPushButton:hover { background: %3; }"
                              "QPushButton:pressed { background: %4; }"
                              "QPushButton:disabled { background: %5; }")
            .arg(primary.name())
            .arg(kButtonHeight / 2)
            .arg(primary.lighter(108).name(), primary.darker(115).name(), faded.name(QColor::HexArgb),
                 theme::tokens().onPrimary.name());
    });
    return button;
}

QScrollArea* scrollingRows(QWidget* rows, QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the rows take the width of the viewport; with the horizontal bar off, anything wider
    // could not be reached by a scroll bar.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->setWidget(rows);
    // The card below shows through; setWidget turns the rows' own fill on.
    rows->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

} // namespace fenx::ui
