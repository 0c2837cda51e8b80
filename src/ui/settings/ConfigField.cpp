/*
 * Builds a single-line field whose placeholder is painted by hand, since QLineEdit would draw its
 * own placeholder in the font of the text. The constructor fixes height and font and restyles the
 * field whenever the theme callback runs. Each paint lets QLineEdit draw first and then adds the
 * hint while the text is empty, so the hint needs no state of its own.
 */
#include "ui/settings/ConfigField.h"

#include "ui/kit/Theme.h"

#include <QPainter>
#include <QStyleOptionFrame>

namespace fenx::ui {

namespace {
constexpr int kHeight = 40;
constexpr int kHintPixels = 13;
constexpr int kPadding = 12;
} // namespace

ConfigField::ConfigField(const QString& text, const QString& hint, int textPixels, int radius,
                         QWidget* parent)
    : QLineEdit(text, parent)
    , m_hint(hint)
{
    QFont textFont = font();
    textFont.setPixelSize(textPixels);
    setFont(textFont);
    setFixedHeight(kHeight);
    // The bullet masks hidden text.
    theme::follow(this, [this, radius] {
        const theme::Tokens& t = theme::tokens();
        // The first two arg calls fill %1 (radius) and %2 (padding), then the last call fills %3
        // to %5 with the primary, field and text colours. The transparent border keeps its pixel,
        // so gaining focus does not shift the text.
        setStyleSheet(
            QStringLiteral("QLineEdit { background: %4; color: %5; border: 1px solid transparent;"
                           " border-radius: %1px; padding: 0 %2px; lineedit-password-character: 8226; }"
                           "QLineEdit:focus { border: 1px solid %3; }")
                .arg(radius)
                .arg(kPadding)
                .arg(t.primary.name(), t.field.name(), t.text.name()));
    });
}

void ConfigField::setTextHidden(bool hidden)
{
    setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
    // Replaces the whole set of input hints, so hints set earlier from outside are lost on either
    // change.
    setInputMethodHints(hidden ? (Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase)
                               : Qt::ImhNone);
}

void ConfigField::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);
    if (!text().isEmpty() || m_hint.isEmpty())
        return;
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    QPainter painter(this);
    QFont hintFont = font();
    hintFont.setPixelSize(kHintPixels);
    painter.setFont(hintFont);
    painter.setPen(theme::tokens().textSecondary);
    // The caret sits 2 pixels into the contents; the hint starts where typed text would.
    const QRect area = contents.adjusted(2, 0, -2, 0);
    // With contents 200 pixels wide the hint gets 196, and a longer one ends in an ellipsis.
    painter.drawText(area, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetrics(hintFont).elidedText(m_hint, Qt::ElideRight, area.width()));
}

} // namespace fenx::ui
