/*
 * Resets a password in two steps that share m_sentCode: requestCode stores the code that was sent,
 * and change checks the form against it before calling the backend. Both are coroutines that can
 * outlast the page, so each holds a QPointer to it. A finished change still notifies the user
 * after the page is gone, while page state and signals are touched only if it lives.
 */
#include "ui/signin/ResetPwdPage.h"

#include "account/CountDownBloc.h"
#include "remote/AppWriterRepository.h"
#include "remote/Services.h"
#include "ui/kit/ActivitySpinner.h"
#include "ui/signin/CountDownButton.h"
#include "ui/signin/PasswordInput.h"
#include "ui/signin/SignInParts.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace fenx::ui {

ResetPwdPage::ResetPwdPage(SignInHolders holders, QWidget* parent)
    : QWidget(parent)
    , m_holders(holders)
    , m_phone(signInField(QStringLiteral("输入手机号"), this))
    , m_code(signInField(QStringLiteral("验证码"), this))
    , m_codeButton(new CountDownButton(
          holders.countDown, [this] { requestCode(); }, this))
    , m_password(signInPassword(QStringLiteral("密码(8位，至少各有1个数字和字母)"), this))
    , m_repeated(signInPassword(QStringLiteral("重复输入密码"), this))
    , m_confirm(new QPushButton(QStringLiteral("确定修改"), this))
    , m_spinner(new ActivitySpinner(9, &theme::Tokens::onPrimary, m_confirm))
{
    QPushButton* back = nullptr;
    QVBoxLayout* column = signInColumn(this, holders.services.platform, QStringLiteral("找回密码"), &back);
    connect(back, &QPushButton::clicked, this, &ResetPwdPage::backRequested);
    column->addWidget(m_phone);
    addCodeRow(column, m_code, m_codeButton);
    column->addWidget(m_password);
    column->addWidget(m_repeated);
    stylePrimary(m_confirm);
    m_spinner->hide();
    column->addWidget(m_confirm);
    column->addStretch(1);
    connect(m_confirm, &QPushButton::clicked, this, [this] { change(); });
}

void ResetPwdPage::setBusy(bool busy)
{
    m_busy = busy;
    showBusy(m_confirm, m_spinner, busy, QStringLiteral("确定修改"));
}

QCoro::Task<> ResetPwdPage::requestCode()
{
    const QPointer<ResetPwdPage> self(this);
    const std::optional<QString> sent = co_await requestSmsCode(m_holders, m_phone->text());
    // When no code comes back, m_sentCode keeps its earlier value, so a code sent before stays the
    // one to compare with.
    if (self && sent)
        self->m_sentCode = *sent;
}

QCoro::Task<> ResetPwdPage::change()
{
    // One snapshot of the fields serves both the check and the request: what was checked is what
    // is sent, even if the user types meanwhile.
    const signin::PasswordReset form{m_phone->text(), m_code->text(), m_password->text(), m_repeated->text(),
                                     m_sentCode};
    // A failed check returns before setBusy, so the button stays usable.
    if (const auto failure = signin::checkPasswordReset(form)) {
        tell(m_holders.services, *failure);
        co_return;
    }
    setBusy(true);
    const QPointer<ResetPwdPage> self(this);
    // Copied into the coroutine because m_holders dies with the page, while the notifications and
    // the count-down below are still needed.
    SignInHolders holders = m_holders;
    // The password goes first, then the phone. Both are strings, so the compiler would not notice
    // a swap.
    const Result<bool> changed = co_await holders.appWriter.changePassword(form.password, form.phone);
    if (self)
        self->setBusy(false);
    if (!changed.status) {
        // The mark is added to the backend's text: "abc" is shown as "abc!".
        holders.services.notify(Notifier::Kind::Error, changed.msg + QLatin1Char('!'));
        co_return;
    }
    // Reached on success only; after a failed change the count-down is left as it was.
    holders.countDown.resetCountDown();
    holders.services.notify(Notifier::Kind::Success, QStringLiteral("修改密码成功!"));
    // Emitted last, since the owner may close the page in response.
    if (self)
        emit self->done();
}

} // namespace fenx::ui
