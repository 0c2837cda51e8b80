/*
 * Checks an invitation code in two stages: a local check that reports a failure at once, then a
 * backend call during which the button shows a spinner. Success emits registerRequested; a refusal
 * leaves the page open for another try. The page may be destroyed while the call is pending, so
 * next guards what follows it.
 */
#include "ui/signin/PreCodePage.h"

#include "remote/AppWriterRepository.h"
#include "remote/Services.h"
#include "ui/kit/ActivitySpinner.h"
#include "ui/signin/SignInParts.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace fenx::ui {

PreCodePage::PreCodePage(SignInHolders holders, QWidget* parent)
    : QWidget(parent)
    , m_holders(holders)
    , m_code(signInField(QStringLiteral("8 位数邀请码"), this))
    , m_next(new QPushButton(QStringLiteral("下一步"), this))
    , m_spinner(new ActivitySpinner(9, &theme::Tokens::onPrimary, m_next))
{
    QPushButton* back = nullptr;
    QVBoxLayout* column = signInColumn(this, holders.services.platform, QStringLiteral("邀请码"), &back);
    connect(back, &QPushButton::clicked, this, &PreCodePage::backRequested);
    m_code->setText(holders.services.remote.current()->invitePassCode);
    stylePrimary(m_next);
    m_spinner->hide();
    column->addWidget(m_code);
    column->addWidget(m_next);
    QPushButton* toSignIn = signInLink(QStringLiteral("已有账号? 去登录"), this);
    column->addWidget(toSignIn, 0, Qt::AlignLeft);
    column->addStretch(1);
    // The returned task is dropped; a QCoro task starts at once and runs on without being awaited.
    connect(m_next, &QPushButton::clicked, this, [this] { next(); });
    connect(toSignIn, &QPushButton::clicked, this, &PreCodePage::signInRequested);
}

void PreCodePage::setBusy(bool busy)
{
    m_busy = busy;
    showBusy(m_next, m_spinner, busy, QStringLiteral("下一步"));
}

QCoro::Task<> PreCodePage::next()
{
    // A copy, so edits made during the call don't affect the code being checked.
    const QString code = m_code->text();
    if (const auto failure = signin::checkInvitationCode(code)) {
        tell(m_holders.services, *failure);
        co_return;
    }
    setBusy(true);
    const QPointer<PreCodePage> self(this);
    Services& services = m_holders.services;
    const Result<bool> checked = co_await m_holders.appWriter.verifyInvitationCode(code);
    // The page was destroyed during the call: its members, the busy state included, must not be
    // touched, and no message is shown.
    if (!self)
        co_return;
    // Ends the busy state before the result is looked at, so success and refusal both give the
    // button back.
    setBusy(false);
    if (checked.status) {
        services.notify(Notifier::Kind::Success, checked.msg);
        emit registerRequested();
    } else {
        services.notify(Notifier::Kind::Error, checked.msg);
    }
}

} // namespace fenx::ui
