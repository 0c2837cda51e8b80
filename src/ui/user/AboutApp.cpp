#include "ui/user/AboutApp.h"

#include "account/UserBloc.h"
#include "remote/AnalyticsNames.h"
#include "remote/Services.h"
#include "ui/kit/AsyncButton.h"
#include "ui/kit/PageViews.h"
#include "ui/kit/Theme.h"
#include "ui/user/UserParts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace fenx::ui {

namespace {

constexpr int kCardHeight = 220;
constexpr int kLogoWidth = 160;
constexpr int kLinePixels = 14;
const QColor kLinkBlue(0x1E, 0x88, 0xE5);

QLabel* logo(QWidget* parent)
{
    auto* label = new QLabel(parent);
    const QImage image(QStringLiteral(":/assets/images/logo_splash.webp"));
    if (!image.isNull()) {
        // Scaled to device pixels and then tagged with the ratio, so the logo stays sharp on dense
        // screens: at ratio 2 the image is 320 pixels wide and still takes 160 in the layout.
        const qreal ratio = parent->devicePixelRatioF();
        QPixmap pixmap =
            QPixmap::fromImage(image.scaledToWidth(qRound(kLogoWidth * ratio), Qt::SmoothTransformation));
        pixmap.setDevicePixelRatio(ratio);
        label->setPixmap(pixmap);
    }
    label->setFixedWidth(kLogoWidth);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The check: the remote record first, so that the upgrade check reads the newest one.
QCoro::Task<> checkForUpdate(const LoggingUploader& log, std::function<QCoro::Task<>()> reloadRemoteConfig,
                             AboutApp::CheckUpgrade checkUpgrade)
{
    // The callbacks are parameters by value, so they live in the coroutine frame across both
    // waits; log is a reference and has to outlive the task.
    log.onEvent(umeng::kCheckUpdate, umeng::kAboutPage);
    co_await reloadRemoteConfig();
    co_await checkUpgrade();
}

QPushButton* linkButton(const QString& address, QWidget* parent)
{
    auto* link = new QPushButton(address, parent);
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    QFont font = link->font();
    font.setPixelSize(kLinePixels);
    link->setFont(font);
    // name() gives the colour as #rrggbb, here #1e88e5, which the style sheet accepts.
    link->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; border: none; padding: 0; background: transparent; }")
            .arg(kLinkBlue.name()));
    return link;
}

} // namespace

AboutApp::AboutApp(UserHolders holders, CheckUpgrade checkUpgrade, QWidget* parent)
    : DragSurface(holders.user.services().platform.windowManager, parent)
{
    reportPageViews(this, holders.user.services().logging, umeng::kAboutPage);
    Services& services = holders.user.services();
    QVBoxLayout* body = layOutUserPage(this, services.platform, QStringLiteral("关于我们"));

    QFrame* card = whiteCard(this);
    card->setFixedHeight(kCardHeight);
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setSpacing(12);
    cardColumn->addStretch(1);
    cardColumn->addWidget(logo(this), 0, Qt::AlignHCenter);
    m_version = userText(QStringLiteral("版本号： V") + services.currentAppVersion, kLinePixels, false,
                         &theme::Tokens::textSecondary, card);
    cardColumn->addWidget(m_version, 0, Qt::AlignHCenter);
    if (checkUpgrade) {
        const LoggingUploader& log = services.logging;
        m_check = new AsyncButton(
            QStringLiteral("检查更新"),
            [&log, reload = holders.reloadRemoteConfig, check = std::move(checkUpgrade)](QWidget*) {
                return checkForUpdate(log, reload, check);
            },
            ButtonStyle{&theme::Tokens::primary, &theme::Tokens::onPrimary, 4, QSize(150, 34)}, card);
        cardColumn->addWidget(m_check, 0, Qt::AlignHCenter);
    }
    cardColumn->addStretch(1);
    body->addWidget(card);

    auto* websiteRow = new QHBoxLayout;
    websiteRow->setSpacing(0);
    websiteRow->addWidget(userText(QStringLiteral("芬铎官方网站: "), kLinePixels, false, nullptr, this));
    const QString address = services.remote.current()->officialWebsite;
    m_website = linkButton(address, this);
    websiteRow->addWidget(m_website);
    websiteRow->addStretch(1);
    body->addLayout(websiteRow);
    body->addStretch(1);

    const std::shared_ptr<UrlOpener> opener = services.platform.urlOpener;
    connect(m_website, &QPushButton::clicked, this, [opener, address] {
        if (opener)
            opener->openUrl(address);
    });
}

} // namespace fenx::ui
