/*
 * Collects phone, password and agreement, checks them locally and hands the sign-in to the
 * authentication bloc. The page does not wait for an answer: AuthButton follows the bloc's state
 * by itself and shows the loading. The links and the agreement line are forwarded as the page's
 * own signals, so whoever owns the page decides what opens.
 */
#include "ui/signin/PwgLoginPage.h"

#include "account/AuthBloc.h"
#include "remote/AppWriterRepository.h"
#include "remote/Services.h"
#include "storage/PreferenceKeys.h"
#include "ui/signin/AuthButton.h"
#include "ui/signin/PasswordInput.h"
#include "ui/signin/ServerChecker.h"
#include "ui/signin/SignInParts.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace fenx::ui {

// The button's lambda captures the page but runs only on a tap, when all the members it reads have
// been set.
PwgLoginPage::PwgLoginPage(SignInHolders holders, QWidget* parent)
    : QWidget(parent)
    , m_holders(holders)
    , m_phone(signInField(QStringLiteral("输入手机号"), this))
    , m_password(signInPassword(QStringLiteral("密码(8位，至少各有1个数字和字母)"), this))
    , m_agreement(new ServerChecker(holders.services.preferences(), this))
    , m_login(new AuthButton(
          holders.auth, QStringLiteral("登 录"), [this] { signIn(); }, this))
{
    QPushButton* back = nullptr;
    QVBoxLayout* column =
        signInColumn(this, holders.services.platform, QStringLiteral("准备好与未来对话了吗?"), &back);
    connect(back, &QPushButton::clicked, this, &PwgLoginPage::backRequested);
    column->addWidget(m_phone);
    column->addWidget(m_password);
    column->addSpacing(8);
    column->addWidget(m_login);
    auto* links = new QHBoxLayout;
    QPushButton* toRegister = signInLink(QStringLiteral("没有账号? 去注册"), this);
    QPushButton* toReset = signInLink(QStringLiteral("忘记密码?"), this);
    toRegister->setObjectName(QStringLiteral("toRegister"));
    toReset->setObjectName(QStringLiteral("toReset"));
    links->addWidget(toRegister);
    links->addStretch(1);
    links->addWidget(toReset);
    column->addLayout(links);
    // The stretch takes the spare height, which pushes the agreement line to the bottom of the
    // column.
    column->addStretch(1);
    column->addWidget(m_agreement);
    connect(toRegister, &QPushButton::clicked, this, &PwgLoginPage::registerRequested);
    connect(toReset, &QPushButton::clicked, this, &PwgLoginPage::resetRequested);
    connect(m_agreement, &ServerChecker::agreementRequested, this, &PwgLoginPage::agreementRequested);
}

// Stops at the first failure the check returns and shows it; nothing is stored or sent then.
void PwgLoginPage::signIn()
{
    const QString phone = m_phone->text();
    const QString password = m_password->text();
    if (const auto failure = signin::checkPasswordSignIn({phone, password, m_agreement->accepted()})) {
        tell(m_holders.services, *failure);
        return;
    }
    // Stored once the local checks pass and before the outcome is known, so a sign-in that fails
    // later still leaves it set. The account name sent next is not the raw phone number but what
    // phoneEmail makes of it.
    m_holders.services.preferences().setBool(prefkeys::kFenxIsAcceptServer, true);
    // The outcome comes as the authentication state, which the pages and relations follow.
    m_holders.auth.add(AuthByUsername{m_holders.appWriter.phoneEmail(phone), password});
}

} // namespace fenx::ui
