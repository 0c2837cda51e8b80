/*
 * Runs a coroutine task from a button click and shows a spinner while it lasts. A click calls run,
 * which sets the loading state, awaits a copy of the task and restores the label if the button
 * still exists. The look is a style sheet built from the button's style and the current theme
 * colours, and it is rebuilt on a resize when the corner radius depends on the height.
 */
#include "ui/kit/AsyncButton.h"

#include "ui/kit/ActivitySpinner.h"
#include "ui/kit/Theme.h"

#include <QDebug>
#include <QPointer>
#include <exception>

namespace fenx::ui {

namespace {
constexpr int kSpinnerRadius = 8;
constexpr int kLabelPixels = 12;
} // namespace

ButtonStyle ButtonStyle::redAccent()
{
    return ButtonStyle{&theme::Tokens::danger, &theme::Tokens::onPrimary, -1, QSize(70, 35)};
}

ButtonStyle ButtonStyle::primary()
{
    return ButtonStyle{&theme::Tokens::primary, &theme::Tokens::onPrimary, -1, QSize(70, 35)};
}

QColor ButtonStyle::backgroundColor() const
{
    // A role is a pointer to a member of the theme tokens, so null has to be tested before it is
    // applied to them.
    return background ? theme::tokens().*background : QColor(Qt::transparent);
}

QColor ButtonStyle::foregroundColor() const
{
    return foreground ? theme::tokens().*foreground : theme::tokens().text;
}

AsyncButton::AsyncButton(const QString& text, Task task, const ButtonStyle& style, QWidget* parent)
    : QPushButton(text, parent)
    , m_label(text)
    , m_task(std::move(task))
    , m_style(style)
    , m_spinner(new ActivitySpinner(kSpinnerRadius, style.foreground, this))
{
    m_spinner->hide();
    setCursor(Qt::PointingHandCursor);
    QFont font = this->font();
    font.setPixelSize(kLabelPixels);
    setFont(font);
    // Keeps room for the spinner whatever the style asks: the floor is 32 by 24, so 70 by 35 stays
    // as it is and an unset size becomes 32 by 24.
    setMinimumSize(style.minimumSize.expandedTo(QSize(2 * kSpinnerRadius + 16, 2 * kSpinnerRadius + 8)));
    theme::follow(this, [this] { applyStyle(); });
    connect(this, &QPushButton::clicked, this, [this] { run(); });
}

QCoro::Task<> AsyncButton::run()
{
    // run is public and can be called without a click, so the disabled state alone would not keep
    // a second task out.
    if (m_loading || !m_task)
        co_return;
    QPointer<AsyncButton> self(this);
    // Our own copies: the button may be gone before the task ends.
    Task task = m_task;
    QWidget* context = this;
    setLoading(true);
    try {
        co_await task(context);
    } catch (const std::exception& error) {
        qWarning() << "button task failed:" << error.what();
    } catch (...) {
        qWarning() << "button task failed";
    }
    // Reached after a failure too, since both handlers only log; a task that throws therefore
    // leaves the button usable again.
    if (self)
        self->setLoading(false);
}

void AsyncButton::setLoading(bool loading)
{
    m_loading = loading;
    setEnabled(!loading);
    setText(loading ? QString() : m_label);
    m_spinner->setVisible(loading);
    // Centred here for the current size, and again in resizeEvent when the layout changes it.
    m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
    emit loadingChanged(loading);
}

void AsyncButton::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
    // A stadium's radius is half the height, so the style sheet goes stale on a resize; a fixed
    // radius does not.
    if (m_style.radius < 0)
        applyStyle();
}

void AsyncButton::applyStyle()
{
    // A height of 35 gives 17, rounded down so that the radius never exceeds half the height.
    const int radius = m_style.radius < 0 ? qMax(0, height() / 2) : m_style.radius;
    const QColor background = m_style.backgroundColor();
    const QColor pressed = background.darker(115);
    // The order of the arg calls matters: the first fills %1 and %2 together, the number then
    // takes the lowest marker left, %3, and the last call fills %4 and %5. HexArgb keeps the
    // alpha, without which a transparent background would turn opaque.
    setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: %3px;"
                                 " padding: 0 14px; }"
                                 "QPushButton:hover { background: %4; }"
                                 "QPushButton:pressed { background: %5; }"
                                 "QPushButton:disabled { background: %1; }")
                      .arg(background.name(QColor::HexArgb), m_style.foregroundColor().name(QColor::HexArgb))
                      .arg(radius)
                      .arg(background.lighter(106).name(QColor::HexArgb), pressed.name(QColor::HexArgb)));
}

} // namespace fenx::ui
