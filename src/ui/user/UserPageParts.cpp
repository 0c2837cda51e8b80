/*
 * Makes the styled widgets the user area's pages are assembled from. Callers name a theme role
 * rather than a colour, and the helpers register with the theme so that the colours are taken anew
 * when the scheme changes. userRow() combines the card style, the label and the arrow from the
 * other helpers.
 */
#include "ui/user/UserPageParts.h"

#include "ui/kit/Icons.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/TapArea.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace fenx::ui {

namespace {
constexpr int kRowHeight = 56;
constexpr int kArrowSize = 18;
} // namespace

void styleCard(QFrame* card)
{
    // By a property, not the name: the pages name their rows.
    card->setProperty("card", true);
    // The property must be set before this, as changing it later would not restyle the card by
    // itself. QLabel is also a QFrame, so without the property in the selector the labels inside
    // would be painted as cards too.
    theme::followStyleSheet(card, [] {
        return QStringLiteral("QFrame[card=\"true\"] { background: %1; border-radius: 10px; }")
            .arg(theme::tokens().surface.name());
    });
}

QLabel* textLabel(const QString& text, int pixels, const QColor& accent, bool bold, QWidget* parent)
{
    auto* label = plainLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(pixels);
    font.setBold(bold);
    label->setFont(font);
    // A style sheet, not the palette: a parent's style sheet (a button's) would override the palette.
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(accent.name()));
    return label;
}

// Resolves the role to today's colour and passes it to the accent overload, then registers the
// label to follow the role.
QLabel* textLabel(const QString& text, int pixels, theme::Role role, bool bold, QWidget* parent)
{
    QLabel* label = textLabel(text, pixels, theme::tokens().*role, bold, parent);
    theme::colorText(label, role);
    return label;
}

// The parent must not be null: its pixel ratio is read whenever the pixmap is made.
QLabel* nextArrow(QWidget* parent)
{
    auto* arrow = new QLabel(parent);
    theme::follow(arrow, [arrow, parent] {
        arrow->setPixmap(iconPixmap(QStringLiteral("chevron_right"), theme::tokens().faint, kArrowSize,
                                    parent->devicePixelRatioF()));
    });
    arrow->setFixedSize(kArrowSize, kArrowSize);
    return arrow;
}

// The row takes ownership of trailing, which replaces the arrow rather than joining it.
TapArea* userRow(const QString& label, QWidget* parent, QWidget* trailing)
{
    auto* row = new TapArea(parent);
    styleCard(row);
    row->setFixedHeight(kRowHeight);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 0, 14, 0);
    line->addWidget(textLabel(label, 16, &theme::Tokens::textStrong, true, row));
    line->addStretch();
    line->addWidget(trailing ? trailing : nextArrow(row));
    if (trailing)
        trailing->setParent(row);
    return row;
}

QPushButton* wideButton(const QString& text, theme::Role role, OperatingSystem os, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    QFont font = button->font();
    font.setPixelSize(16);
    font.setBold(true);
    button->setFont(font);
    button->setCursor(Qt::PointingHandCursor);
    if (isDesktop(os)) {
        button->setFixedSize(400, 50);
    } else {
        const QScreen* screen = QGuiApplication::primaryScreen();
        // Multiplied before dividing to keep whole numbers useful: a 411 wide screen gives 1233 /
        // 4 = 308. With no screen the width is 300.
        button->setFixedSize(screen ? screen->availableSize().width() * 3 / 4 : 300, 40);
    }
    // The numbers follow the argument list, not the place in the text: %2 is the hover colour, %3
    // the disabled one, both lightened from the role's colour, and %4 the text.
    theme::followStyleSheet(button, [role] {
        const QColor color = theme::tokens().*role;
        return QStringLiteral("QPushButton { background: %1; color: %4; border: none;"
                              " border-radius: 6px; }"
                              "QPushButton:hover { background: %2; }"
                              "QPushButton:disabled { background: %3; }")
            .arg(color.name(), color.lighter(110).name(), color.lighter(140).name(),
                 theme::tokens().onPrimary.name());
    });
    return button;
}

} // namespace fenx::ui
