/*
 * A push button that mirrors the authentication state: each reported state goes through one
 * function that sets the busy look, with m_label kept to restore the text after loading.
 */
#include "ui/signin/AuthButton.h"

#include "account/AuthBloc.h"
#include "ui/kit/ActivitySpinner.h"
#include "ui/signin/SignInParts.h"

#include <QResizeEvent>

namespace fenx::ui {

namespace {

constexpr int kSpinnerRadius = 9;

void centre(QWidget* child, const QWidget* in)
{
    child->move((in->width() - child->width()) / 2, (in->height() - child->height()) / 2);
}

} // namespace

AuthButton::AuthButton(AuthBloc& auth, const QString& label, std::function<void()> action, QWidget* parent)
    : QPushButton(label, parent)
    , m_label(label)
    , m_spinner(new ActivitySpinner(kSpinnerRadius, &theme::Tokens::onPrimary, this))
{
    stylePrimary(this);
    m_spinner->hide();
    // An empty std::function would throw when called, so a button without an action ignores
    // clicks.
    connect(this, &QPushButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
    auto show = [this](const AuthState& state) {
        showBusy(this, m_spinner, std::holds_alternative<AuthLoading>(state), m_label);
    };
    auth.listen(this, show);
    // Applies the present state by hand, so a button created during loading starts out busy.
    show(auth.state());
}

void AuthButton::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    // The spinner is in no layout, so it must be placed again at each new size.
    centre(m_spinner, this);
}

} // namespace fenx::ui
