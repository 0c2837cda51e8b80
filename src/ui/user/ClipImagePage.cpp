/*
 * Shows a picked picture under a crop frame on a black page and saves the framed part as the
 * user's avatar. The constructor builds the bar and the crop area and then starts the asynchronous
 * load; the confirm button stays disabled until the picture has reached the crop area. Confirming
 * writes the file first and only then updates the user state, emits the signal and pops the page,
 * so a failed write leaves the user state as it was.
 */
#include "ui/user/ClipImagePage.h"

#include "account/UserBloc.h"
#include "platform/SavedTextFile.h"
#include "remote/Services.h"
#include "ui/kit/CustomAppBar.h"
#include "ui/kit/Icons.h"
#include "ui/kit/ImageSource.h"
#include "ui/kit/Routes.h"
#include "ui/kit/Theme.h"
#include "ui/user/ClipArea.h"

#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QSaveFile>
#include <QToolButton>
#include <QVBoxLayout>

namespace fenx::ui {

namespace {

// The style sheets set only colours and the border; the title's size and weight go through its
// QFont.
CustomAppBar* primaryBar(const Platform& platform, QWidget* page)
{
    auto* bar = new CustomAppBar(platform.windowManager, QStringLiteral("裁剪"), page);
    theme::windowColor(bar, &theme::Tokens::primary);
    bar->title()->setStyleSheet(QStringLiteral("color: white;"));
    bar->backButton()->setStyleSheet(QStringLiteral("QToolButton { color: white; border: none; }"));
    QFont titleFont = bar->title()->font();
    titleFont.setPixelSize(16);
    titleFont.setBold(true);
    bar->title()->setFont(titleFont);
    return bar;
}

// The file appears under its name only once all of it is written.
bool savePng(const QImage& image, const QString& path)
{
    QSaveFile file(path);
    // The chain stops at the first failure, so commitWhole runs only after a complete encode. A
    // QSaveFile destroyed without a commit leaves a file already at path untouched.
    return file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && commitWhole(file);
}

} // namespace

ClipImagePage::ClipImagePage(UserBloc& user, QString file, QWidget* parent)
    : QWidget(parent)
    , m_user(user)
    , m_area(new ClipArea(this))
    , m_confirm(new QToolButton(this))
{
    // A child widget fills itself with the palette's Window colour only when autoFillBackground is
    // on, so the black needs both settings.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    setAutoFillBackground(true);

    CustomAppBar* bar = primaryBar(user.services().platform, this);
    m_confirm->setObjectName(QStringLiteral("confirm"));
    m_confirm->setIcon(icon(QStringLiteral("check"), Qt::white));
    m_confirm->setIconSize(QSize(24, 24));
    m_confirm->setAutoRaise(true);
    m_confirm->setCursor(Qt::PointingHandCursor);
    m_confirm->setEnabled(false); // until there is a picture to save
    connect(m_confirm, &QToolButton::clicked, this, &ClipImagePage::confirm);
    bar->addAction(m_confirm);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_area, 1);

    // Comes last because the continuation uses m_area and m_confirm.
    load(std::move(file));
}

void ClipImagePage::load(QString file)
{
    // The load can outlast the page. The QPointer turns null when the page is destroyed, so the
    // continuation checks it before touching a member.
    QPointer<ClipImagePage> self(this);
    loadImage(&m_user.services().network, file, kMaxPictureSide, ImageOrigin::Picked)
        .then([self](const QImage& picture) {
            if (!self)
                return;
            // After a failed load the button stays disabled, and the user can only leave the page.
            if (picture.isNull()) {
                self->m_user.services().notify(Notifier::Kind::Error, QStringLiteral("图片加载失败"));
                return;
            }
            self->m_area->setPicture(picture);
            self->m_confirm->setEnabled(true);
        });
}

void ClipImagePage::confirm()
{
    // This is a public slot, so it can be called without the button, whose disabled state is then
    // no guard.
    if (m_area->geometry().distZone().isEmpty())
        return; // no picture placed yet
    const Services& services = m_user.services();
    const auto& paths = services.platform.paths;
    const QString dir = paths ? paths->applicationSupportDir() : QString();
    // The clock value keeps avatars saved at different times apart: 5000 gives
    // clip_avatar5000.png.
    const QString path = QDir(dir).filePath(QStringLiteral("clip_avatar%1.png").arg(services.nowMs()));
    // An empty dir counts as a failed save and is tested first, because QDir takes an empty path
    // as the current directory and the file would land there.
    if (dir.isEmpty() || !savePng(m_area->clippedPicture(), path)) {
        services.notify(Notifier::Kind::Error, QStringLiteral("保存失败"));
        return;
    }
    UserBloc::UserChanges changes;
    changes.avatar = path;
    m_user.updateUser(changes);
    emit saved(path);
    if (Navigator* navigator = Navigator::of(this))
        navigator->pop();
}

} // namespace fenx::ui
