/*
 * Builds the signed-out landing page and turns its buttons into signals for the owner, which does
 * the navigation. Registering and signing in first pass a network check and show an error instead
 * of emitting when it fails; going back and private mode skip that check. Once the event loop
 * runs, the page also asks for the "init" announcement.
 */
#include "ui/signin/LoginPage.h"

#include "remote/Services.h"
#include "ui/signin/SignInParts.h"
#include "ui/upgrade/UpgradePrompts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace fenx::ui {

namespace {

const QString kOffline = QStringLiteral("当前网络连接异常，稍后再试!");
constexpr int kLogoSize = 96;

} // namespace

LoginPage::LoginPage(SignInHolders holders, bool fromInside, QWidget* parent)
    : QWidget(parent)
    , m_holders(holders)
    , m_register(new QPushButton(QStringLiteral("立即注册"), this))
    , m_signIn(ui::signInLink(QStringLiteral("已有账号? 去登录"), this))
{
    QVBoxLayout* column = signInFrame(this, holders.services.platform);
    if (fromInside) {
        auto* back = new QPushButton(QStringLiteral("‹ 返回"), this);
        back->setObjectName(QStringLiteral("back"));
        back->setFlat(true);
        connect(back, &QPushButton::clicked, this, &LoginPage::backRequested);
        column->addWidget(back, 0, Qt::AlignLeft);
    }
    // This stretch and the two below share spare height 2:2:1; with 250 pixels to spare they get
    // 100, 100 and 50.
    column->addStretch(2);
    auto* logo = new QLabel(this);
    logo->setPixmap(QPixmap(QStringLiteral(":/assets/images/app_logo.png"))
                        .scaled(kLogoSize, kLogoSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    column->addWidget(logo, 0, Qt::AlignHCenter);
    column->addStretch(2);
    m_register->setObjectName(QStringLiteral("register"));
    stylePrimary(m_register);
    column->addWidget(m_register);
    column->addWidget(m_signIn, 0, Qt::AlignHCenter);
    column->addStretch(1);
    // Otherwise m_privateMode stays null, so callers of privateModeLink must check it.
    if (!fromInside && !holders.services.remote.current()->isIOS) {
        // The ui:: prefix is needed: inside the class, plain signInLink finds the member getter
        // and hides the free function.
        m_privateMode = ui::signInLink(QStringLiteral("不登录，使用私有模式"), this);
        m_privateMode->setObjectName(QStringLiteral("privateMode"));
        column->addWidget(m_privateMode, 0, Qt::AlignHCenter);
        connect(m_privateMode, &QPushButton::clicked, this, &LoginPage::privateModeRequested);
    }
    // The announcement for people who have not signed in yet.
    QTimer::singleShot(0, this,
                       [this] { checkAnnouncement(this, m_holders.services, QStringLiteral("init")); });
    // The handlers use m_holders, not the constructor's parameter, which is gone by the time of a
    // click.
    connect(m_register, &QPushButton::clicked, this, [this] {
        if (!online())
            return m_holders.services.notify(Notifier::Kind::Error, kOffline);
        // Read at the tap, so a remote record that changed while the page was open decides whether
        // the invitation comes first.
        emit registerRequested(m_holders.services.remote.current()->enableInviteCode);
    });
    connect(m_signIn, &QPushButton::clicked, this, [this] {
        if (!online())
            return m_holders.services.notify(Notifier::Kind::Error, kOffline);
        emit signInRequested();
    });
}

bool LoginPage::online() const
{
    const auto& connectivity = m_holders.services.platform.connectivity;
    // Without a connectivity object the page counts as online, so a platform that has none does
    // not block the buttons.
    return !connectivity || connectivity->isOnline();
}

} // namespace fenx::ui
