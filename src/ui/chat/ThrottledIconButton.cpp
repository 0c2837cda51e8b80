/*
 * Runs a balance reload on a click and swaps the button for a spinner while it lasts. press() is
 * the gate: it applies the quiet time and the preconditions, then starts the coroutine reload(),
 * which returns to the event loop while the request is pending. The stacked layout's current page
 * doubles as the loading flag, so no separate one has to be kept in step.
 */
#include "ui/chat/ThrottledIconButton.h"

#include "remote/Services.h"

#include "account/UserBloc.h"
#include "platform/AppContext.h"
#include "platform/Notifier.h"
#include "ui/kit/ActivitySpinner.h"
#include "ui/kit/Icons.h"

#include <QDebug>
#include <QPointer>
#include <QStackedLayout>
#include <QToolButton>

namespace fenx::ui {

namespace {

constexpr qint64 kQuietMs = 5000;

} // namespace

ThrottledIconButton::ThrottledIconButton(UserBloc& user, QWidget* parent)
    : QWidget(parent)
    , m_user(user)
    , m_button(new QToolButton(this))
    , m_spinner(new ActivitySpinner(8, &theme::Tokens::textStrong, this))
{
    setFixedSize(30, 30);
    theme::follow(m_button,
                  [this] { m_button->setIcon(icon(QStringLiteral("refresh"), theme::tokens().textStrong)); });
    m_button->setIconSize(QSize(20, 20));
    m_button->setAutoRaise(true);
    m_button->setCursor(Qt::PointingHandCursor);
    auto* layout = new QStackedLayout(this);
    // The first page added becomes the current one, so the widget starts with the button showing
    // and isLoading() false.
    layout->addWidget(m_button);
    layout->addWidget(m_spinner);
    connect(m_button, &QToolButton::clicked, this, &ThrottledIconButton::press);
}

bool ThrottledIconButton::isLoading() const
{
    return static_cast<QStackedLayout*>(layout())->currentWidget() == m_spinner;
}

void ThrottledIconButton::press()
{
    const qint64 now = m_user.services().platform.clock->nowMs();
    // The first press passes because no time is stored yet. Refused presses do not move the stored
    // time: after one accepted at 0 ms, 3000 is refused and 5000 accepted. The time is stored even
    // if the test below then starts no reload.
    if (m_acceptedAtMs && now - *m_acceptedAtMs < kQuietMs)
        return;
    m_acceptedAtMs = now;
    if (m_user.state().performance && !isLoading())
        reload();
}

QCoro::Task<> ThrottledIconButton::reload()
{
    // The widget can be destroyed while the request is pending, so after the wait no member may be
    // touched until this pointer has been checked.
    QPointer<ThrottledIconButton> self(this);
    auto* stack = static_cast<QStackedLayout*>(layout());
    stack->setCurrentWidget(m_spinner);
    const QString userId = m_user.state().performance->userId;
    bool reloaded = false;
    // press() drops the returned task, so a failure has to be caught here to reach the user as a
    // toast.
    try {
        co_await m_user.updateUserVipCoin(userId);
        reloaded = true;
    } catch (const std::exception& error) {
        qWarning() << "coin reload failed:" << error.what();
    }
    if (!self)
        co_return;
    stack->setCurrentWidget(m_button);
    if (reloaded)
        m_user.services().notify(Notifier::Kind::Success, QStringLiteral("更新成功!"));
    else
        m_user.services().notify(Notifier::Kind::Error, QStringLiteral("更新失败，请稍后重试!"));
}

} // namespace fenx::ui
