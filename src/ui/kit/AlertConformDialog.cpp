/*
 * Builds a frameless modal dialog with a title, a message and two buttons, and paints its own
 * rounded surface. A click on the confirm button enters a coroutine that switches to the loading
 * state, awaits the caller's action, leaves the loading state and accepts only if the answer was
 * true. The cancel button goes straight to reject and does not wait for the action. The dialog may
 * be destroyed during the wait, so the coroutine checks for that before touching it again.
 */
#include "ui/kit/AlertConformDialog.h"

#include "ui/kit/ActivitySpinner.h"
#include "ui/kit/DialogSupport.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/Theme.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

namespace fenx::ui {

namespace {

constexpr int kWidth = 320;
constexpr int kRadius = 15;
constexpr int kButtonHeight = 50;

QPushButton* flatButton(const QString& text, theme::Role color, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setFixedHeight(kButtonHeight);
    button->setCursor(Qt::PointingHandCursor);
    // Push buttons inside a QDialog are auto-default otherwise, and Enter could then press one
    // that the user had not chosen.
    button->setAutoDefault(false);
    button->setFont(theme::pixelFont(button->font(), 18, true));
    theme::followStyleSheet(button, [color] {
        return QStringLiteral("QPushButton { color: %1; background: transparent; border: none; }"
                              "QPushButton:pressed { background: rgba(0, 0, 0, 12); }")
            .arg((theme::tokens().*color).name());
    });
    return button;
}

} // namespace

AlertConformDialog::AlertConformDialog(const QString& title, const QString& msg, OnConfirm onConfirm,
                                       QWidget* parent)
    : QDialog(parent)
    , m_onConfirm(std::move(onConfirm))
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // Leaves the window see-through outside the rounded shape; the visible surface comes entirely
    // from paintEvent.
    setAttribute(Qt::WA_TranslucentBackground);
    setModal(true);
    dimBehind(this);
    setFixedWidth(kWidth);

    auto* titleLabel = plainLabel(title, this);
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setWordWrap(true);
    titleLabel->setFont(theme::pixelFont(font(), 18, true));
    theme::followStyleSheet(titleLabel,
                            [] { return QStringLiteral("color: %1;").arg(theme::tokens().text.name()); });

    auto* msgLabel = plainLabel(msg, this);
    msgLabel->setAlignment(Qt::AlignCenter);
    msgLabel->setWordWrap(true);
    QFont msgFont = font();
    msgFont.setPixelSize(16);
    msgLabel->setFont(msgFont);
    theme::followStyleSheet(
        msgLabel, [] { return QStringLiteral("color: %1;").arg(theme::tokens().textSecondary.name()); });

    m_cancel = flatButton(QStringLiteral("取消"), &theme::Tokens::textSecondary, this);
    m_confirm = flatButton(QStringLiteral("确定"), &theme::Tokens::primaryText, this);
    // A child of the confirm button, so it appears in place of that button's label; setLoading
    // centres and shows it.
    m_spinner = new ActivitySpinner(8, &theme::Tokens::primaryText, m_confirm);
    m_spinner->hide();

    auto* text = new QVBoxLayout;
    text->setContentsMargins(20, 22, 20, 22);
    text->setSpacing(12);
    text->addWidget(titleLabel);
    text->addWidget(msgLabel);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    buttons->addWidget(m_cancel, 1);
    buttons->addWidget(m_confirm, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(text);
    layout->addLayout(buttons);

    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_confirm, &QPushButton::clicked, this, [this] { confirm(); });
}

// Runs the action at most once at a time: the loading flag turns away a second call, and an empty
// action makes the button do nothing.
QCoro::Task<> AlertConformDialog::confirm()
{
    if (m_loading || !m_onConfirm)
        co_return;
    QPointer<AlertConformDialog> self(this);
    // The copy lives in the coroutine frame, so a lambda's captures survive the wait even if the
    // dialog and its member are destroyed.
    OnConfirm onConfirm = m_onConfirm;
    setLoading(true);
    // Stays false when the action throws, so a failure is logged and leaves the dialog open just
    // like an answer of false.
    bool done = false;
    try {
        done = co_await onConfirm();
    } catch (const std::exception& error) {
        qWarning() << "confirm action failed:" << error.what();
    } catch (...) {
        qWarning() << "confirm action failed";
    }
    // No member may be used between the wait and this check, because the dialog can be deleted in
    // the meantime.
    if (!self)
        co_return;
    self->setLoading(false);
    if (done)
        self->accept();
}

void AlertConformDialog::setLoading(bool loading)
{
    m_loading = loading;
    // Only the confirm button ignores taps; "取消" stays usable.
    m_confirm->setText(loading ? QString() : QStringLiteral("确定"));
    // This blocks the mouse only; a click made from the keyboard still arrives and is stopped by
    // the loading check in confirm.
    m_confirm->setAttribute(Qt::WA_TransparentForMouseEvents, loading);
    // Centred on each change, using the size the layout has given the button: at 160 by 50 the
    // 16-pixel spinner goes to (72, 17).
    m_spinner->move((m_confirm->width() - m_spinner->width()) / 2,
                    (m_confirm->height() - m_spinner->height()) / 2);
    m_spinner->setVisible(loading);
}

void AlertConformDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    painter.fillPath(shape, theme::tokens().surface);

    // Lines one physical pixel wide above the buttons and between them.
    const qreal line = 1.0 / devicePixelRatioF();
    // The lines follow the laid-out button positions, so they stay in place however tall the
    // wrapped text grows. At a pixel ratio of 2 each is 0.5 logical pixels thick, and antialiasing
    // is switched off so that it is not blurred over its neighbours.
    const qreal top = m_cancel->geometry().top();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRectF(0, top - line, width(), line), theme::tokens().lineSoft);
    painter.fillRect(QRectF(m_confirm->geometry().left(), top, line, kButtonHeight),
                     theme::tokens().lineSoft);
}

} // namespace fenx::ui
