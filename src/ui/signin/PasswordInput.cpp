/*
 * A line edit whose echo mode is the one record of whether the text is hidden; the eye action
 * flips it, and showObscured keeps the icon and tooltip in step.
 */
#include "ui/signin/PasswordInput.h"

#include "ui/kit/Icons.h"
#include "ui/kit/Theme.h"

#include <QAction>

namespace fenx::ui {

PasswordInput::PasswordInput(const QString& hint, QWidget* parent)
    : QLineEdit(parent)
    , m_eye(new QAction(this))
{
    setPlaceholderText(hint);
    addAction(m_eye, QLineEdit::TrailingPosition);
    connect(m_eye, &QAction::triggered, this, [this] { showObscured(!isObscured()); });
    showObscured(true);
    // Same state again on a theme change, just to redraw the eye in the new colour.
    connect(&theme::notifier(), &theme::Notifier::changed, this, [this] { showObscured(isObscured()); });
}

void PasswordInput::showObscured(bool obscured)
{
    setEchoMode(obscured ? QLineEdit::Password : QLineEdit::Normal);
    m_eye->setIcon(
        icon(vekaIcon(obscured ? VekaIcon::eyeClosed : VekaIcon::eyeOpen), theme::tokens().textSecondary));
    // The tooltip names what a click will do, not the present state.
    m_eye->setToolTip(obscured ? QStringLiteral("显示密码") : QStringLiteral("隐藏密码"));
}

} // namespace fenx::ui
