#include "ui/upgrade/UpdateDialog.h"

#include "remote/Services.h"
#include "storage/PreferenceKeys.h"
#include "ui/kit/CappedText.h"
#include "ui/kit/DialogSupport.h"
#include "ui/kit/ProgressBar.h"
#include "ui/kit/Theme.h"
#include "upgrade/DownloadSize.h"
#include "upgrade/UpdateDownload.h"

#include <QDialog>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace fenx::ui {

namespace {

constexpr int kWidth = 320;
constexpr int kMargin = 20;
// Long release notes scroll, so the buttons stay on the screen.
constexpr int kTextMaxHeight = 360;

QPushButton* button(const QString& text, bool primary, QWidget* parent)
{
    auto* created = new QPushButton(text, parent);
    created->setCursor(Qt::PointingHandCursor);
    created->setAutoDefault(false);
    created->setMinimumHeight(32);
    theme::followStyleSheet(created, [primary] {
        const theme::Tokens& t = theme::tokens();
        return primary ? QStringLiteral("QPushButton { background: %1; color: %2; border: none;"
                                        " border-radius: 16px; padding: 0 20px; }")
                             .arg(t.primary.name(), t.onPrimary.name())
                       : QStringLiteral("QPushButton { background: %1; color: %2;"
                                        " border: 1px solid %3; border-radius: 16px;"
                                        " padding: 0 20px; }")
                             .arg(t.surface.name(), t.text.name(), t.border.name());
    });
    return created;
}

bool running(UpdatePanel::Phase phase)
{
    return phase == UpdatePanel::Phase::Connecting || phase == UpdatePanel::Phase::Downloading;
}

// The share shown while a download runs: above nothing once started, short of the whole until the file
// is in place.
double shownShare(qint64 received, qint64 total)
{
    const double share = total > 0 ? double(received) / double(total) : 0;
    return std::clamp(share, 0.00001, 0.999);
}

} // namespace

// The widgets are created in the order the header declares them: m_progressRow must stay ahead of
// m_bar, m_percent and m_size, which take it as their parent.
UpdatePanel::UpdatePanel(Services& services, AppUpdateCheckResult result, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_result(std::move(result))
    , m_heading(new QLabel(this))
    , m_text(new CappedText(kTextMaxHeight, this))
    , m_progressRow(new QWidget(this))
    , m_bar(new ProgressBar(m_progressRow))
    , m_percent(new QLabel(m_progressRow))
    , m_size(new QLabel(m_progressRow))
    , m_cancel(button(QStringLiteral("取消"), false, this))
    , m_confirm(button(QStringLiteral("确定"), true, this))
{
    setFixedWidth(kWidth);
    m_heading->setAlignment(Qt::AlignCenter);
    m_heading->setFont(theme::pixelFont(font(), 16, true));
    // The release notes come from the remote record: plain text, scrolling past a height.
    m_text->label()->setFont(theme::pixelFont(font(), 14));
    for (QLabel* label : {m_percent, m_size})
        label->setFont(theme::pixelFont(font(), 12));

    auto* progressColumn = new QVBoxLayout(m_progressRow);
    progressColumn->setContentsMargins(0, 6, 0, 0);
    progressColumn->setSpacing(8);
    progressColumn->addWidget(m_bar);
    auto* numbers = new QHBoxLayout;
    numbers->addWidget(m_percent);
    numbers->addStretch(1);
    numbers->addWidget(m_size);
    progressColumn->addLayout(numbers);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addWidget(m_cancel, 1);
    buttons->addWidget(m_confirm, 1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    column->setSpacing(14);
    column->addWidget(m_heading);
    column->addWidget(m_text);
    column->addWidget(m_progressRow);
    column->addLayout(buttons);

    connect(m_cancel, &QPushButton::clicked, this, &UpdatePanel::cancel);
    connect(m_confirm, &QPushButton::clicked, this, &UpdatePanel::upgrade);
    showState();
}

// Defined here, where UpdateDownload is complete: the header only forward-declares it, and the
// unique_ptr needs the full type to delete it.
UpdatePanel::~UpdatePanel() = default;

QLabel* UpdatePanel::text() const
{
    return m_text->label();
}

// checkUpgrade() reads this time back to decide whether the offer may be shown again.
void UpdatePanel::storeAnswer()
{
    m_services.preferences().setInt(prefkeys::kLastShowDialogTime, m_services.nowMs());
}

void UpdatePanel::cancel()
{
    storeAnswer();
    // A download the user gives up on stops and leaves nothing behind.
    m_download.reset();
    closeDialogOf(this);
}

void UpdatePanel::upgrade()
{
    const OperatingSystem os = m_services.platform.os;
    UrlOpener* opener = m_services.platform.urlOpener.get();
    if (isDesktop(os) && m_phase == Phase::Done) {
        if (os == OperatingSystem::Windows && opener)
            opener->openFolder(m_downloadDir);
        closeDialogOf(this, true);
        return;
    }
    if (m_phase != Phase::Offer && m_phase != Phase::Failed)
        return;
    storeAnswer();
    const auto& config = *m_services.remote.current();
    switch (os) {
    case OperatingSystem::MacOS:
    case OperatingSystem::Linux:
        // Linux has no package of ours to download: the web site offers the right one.
        m_services.notify(Notifier::Kind::Success,
                          (os == OperatingSystem::MacOS
                               ? QStringLiteral("正在跳转浏览器，自动下载最新版本应用，请允许浏览器下载。如果"
                                                "下载失败，请到官网下载最新版本：")
                               : QStringLiteral("正在跳转浏览器，请在官网下载最新版本：")) +
                              config.officialWebsite,
                          10);
        if (opener)
            opener->openUrl(os == OperatingSystem::MacOS ? config.macUrl : config.officialWebsite);
        closeDialogOf(this, true);
        return;
    case OperatingSystem::Windows:
        startDownload(config.windowsUrl);
        return;
    case OperatingSystem::IOS:
        if (opener)
            opener->openUrl(config.iOSUrl);
        closeDialogOf(this, true);
        return;
    case OperatingSystem::Android:
    case OperatingSystem::Other:
        // The package installer is the phone's; until it is there, the browser fetches the package.
        if (opener)
            opener->openUrl(m_result.url);
        closeDialogOf(this, true);
        return;
    }
}

void UpdatePanel::startDownload(const QString& url)
{
    const QString support =
        m_services.platform.paths ? m_services.platform.paths->applicationSupportDir() : QString();
    if (support.isEmpty()) {
        m_phase = Phase::Failed;
        m_failure = QStringLiteral("当前设备无法访问文件夹");
        showState();
        return;
    }
    m_downloadDir = QDir(support).filePath(QStringLiteral("download"));
    m_phase = Phase::Connecting;
    m_receivedBytes = 0;
    m_download = std::make_unique<UpdateDownload>(m_services.network, QUrl(url), m_downloadDir, m_result.md5);
    connect(m_download.get(), &UpdateDownload::progressed, this, [this](qint64 received, qint64 total) {
        if (total <= 0)
            return;
        m_phase = Phase::Downloading;
        m_receivedBytes = received;
        m_totalBytes = total;
        showState();
    });
    connect(m_download.get(), &UpdateDownload::finished, this, [this](const QString& problem) {
        m_download.release()->deleteLater();
        if (problem.isEmpty()) {
            m_phase = Phase::Done;
        } else {
            // Back to the offer: "确定" tries again, "取消" leaves.
            m_phase = Phase::Failed;
            m_failure = problem;
        }
        showState();
    });
    showState();
}

void UpdatePanel::showState()
{
    const bool desktop = isDesktop(m_services.platform.os);
    if (m_phase == Phase::Offer || m_phase == Phase::Failed) {
        const bool offer = m_phase == Phase::Offer;
        m_heading->setText(offer ? QStringLiteral("发现新版本") : QStringLiteral("下载失败"));
        m_text->setText(offer ? QStringLiteral("检测到当前版本为 ") + m_result.currentVersion +
                                    QStringLiteral("，是否升级到 ") + m_result.newVersion +
                                    QStringLiteral(" 版本？\n") + m_result.extraContent
                              : QStringLiteral("下载没有完成：") + m_failure +
                                    QStringLiteral("\n点击确定重新下载，或点击取消稍后再试。"));
    } else if (m_phase == Phase::Done && desktop) {
        m_heading->setText(QStringLiteral("下载完成"));
        m_text->setText(QStringLiteral("下载完成，点击确定，进入目录，解压使用新版本。\n") + m_downloadDir);
    } else {
        m_heading->setText(QStringLiteral("下载中"));
    }
    const bool showBar = running(m_phase);
    m_text->setVisible(!showBar);
    m_progressRow->setVisible(showBar);
    if (showBar) {
        const double share = shownShare(m_receivedBytes, m_totalBytes);
        m_bar->setShare(share);
        m_percent->setText(QString::number(share * 100, 'f', 1) + QLatin1Char('%'));
        // The size follows the shown share, so the two numbers agree.
        const auto received = qint64(double(m_totalBytes) * share);
        m_size->setText(downloadSizeText(received) + QStringLiteral("/") + downloadSizeText(m_totalBytes));
    }
}

QDialog* showUpdateDialog(Services& services, const AppUpdateCheckResult& result, QWidget* parent)
{
    // The panel copies result, so the caller's may go away while the dialog is open. Without a
    // parent the dialog has no window to sit over.
    QDialog* dialog = stickyDialog(new UpdatePanel(services, result), parent ? parent->window() : nullptr);
    // open() returns at once, so the caller carries on while the offer is still on the screen.
    dialog->open();
    return dialog;
}

} // namespace fenx::ui
