/*
 * Builds a form whose code row and invitation field exist only when their switches are on, then
 * registers through the authentication bloc. requestCode stores the code it gets back in
 * m_sentCode, and signUp passes that with the typed values to one local check before anything is
 * sent. The outcome is not awaited here; the register button follows the bloc's state.
 */
#include "ui/signin/RegisterPage.h"

#include "account/AuthBloc.h"
#include "account/CountDownBloc.h"
#include "remote/AppWriterRepository.h"
#include "remote/FunctionSwitch.h"
#include "remote/Services.h"
#include "ui/signin/AuthButton.h"
#include "ui/signin/CountDownButton.h"
#include "ui/signin/PasswordInput.h"
#include "ui/signin/ServerChecker.h"
#include "ui/signin/SignInParts.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace fenx::ui {

RegisterPage::RegisterPage(SignInHolders holders, QWidget* parent)
    : QWidget(parent)
    , m_holders(holders)
    , m_smsEnabled(holders.services.remote.current()->enableSMS)
    , m_phone(signInField(QStringLiteral("手机号"), this))
    , m_password(signInPassword(QStringLiteral("密码(8位，至少各有1个数字和字母)"), this))
    , m_repeated(signInPassword(QStringLiteral("重复密码"), this))
    , m_agreement(new ServerChecker(holders.services.preferences(), this))
    , m_register(new AuthButton(
          holders.auth, QStringLiteral("立即注册"), [this] { signUp(); }, this))
{
    QPushButton* back = nullptr;
    QVBoxLayout* column =
        signInColumn(this, holders.services.platform, QStringLiteral("准备好与未来对话了吗?"), &back, true);
    connect(back, &QPushButton::clicked, this, &RegisterPage::backRequested);
    column->addWidget(m_phone);
    // The switch was copied into m_smsEnabled at construction, and signUp uses the same copy. The
    // form and its check therefore agree even if the remote record changes while the page is open.
    if (m_smsEnabled) {
        m_code = signInField(QStringLiteral("验证码"), this);
        m_codeButton = new CountDownButton(
            holders.countDown, [this] { requestCode(); }, this);
        addCodeRow(column, m_code, m_codeButton);
    }
    column->addWidget(m_password);
    column->addWidget(m_repeated);
    // Evaluated without a user: the registering person has none yet.
    if (funcEnable(holders.services, funckeys::kEnableInvite, QString(), true, false)) {
        // Left null when the switch is off, so signUp tests the pointer before reading it.
        m_invitation = signInField(QStringLiteral("邀请码(可以不填)"), this);
        column->addWidget(m_invitation);
    }
    column->addWidget(m_agreement);
    column->addWidget(m_register);
    column->addStretch(1);
    connect(m_agreement, &ServerChecker::agreementRequested, this, &RegisterPage::agreementRequested);
}

// An empty result means there is no code to remember, and the one from an earlier request is kept.
QCoro::Task<> RegisterPage::requestCode()
{
    // The page can close during the wait; the guard then turns null and the result is dropped.
    const QPointer<RegisterPage> self(this);
    const std::optional<QString> sent = co_await requestSmsCode(m_holders, m_phone->text());
    if (self && sent)
        self->m_sentCode = *sent;
}

void RegisterPage::signUp()
{
    signin::Registration form;
    form.phone = m_phone->text();
    // Without the code row an empty string stands in, and smsEnabled tells the check which case
    // applies.
    form.code = m_code ? m_code->text() : QString();
    form.password = m_password->text();
    form.repeated = m_repeated->text();
    form.accepted = m_agreement->accepted();
    form.smsEnabled = m_smsEnabled;
    form.sentCode = m_sentCode;
    if (const auto failure = signin::checkRegistration(form)) {
        tell(m_holders.services, *failure);
        return;
    }
    // Typed letters are raised to capitals, so "ab12" is sent as "AB12". An absent field and an
    // empty one both give an empty string.
    const QString invitation = m_invitation ? m_invitation->text().toUpper() : QString();
    m_holders.auth.add(AuthRegisterByPhone{form.phone, form.password, form.code, invitation});
}

} // namespace fenx::ui
