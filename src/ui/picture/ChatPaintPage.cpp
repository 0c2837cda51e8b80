/*
 * Shows a finished chat picture on a scrolling page and saves it as a PNG when the button in the
 * bar is pressed. The picture is encoded in memory first, then the operating system decides the
 * way: a phone writes it to the application's support directory and hands that file to the gallery
 * saver, while other systems write it to a folder the user picks. Both ways share the file naming
 * and the writing, and report the outcome by a notification.
 */
#include "ui/picture/ChatPaintPage.h"

#include "platform/SavedTextFile.h"
#include "remote/Services.h"
#include "ui/kit/CustomAppBar.h"
#include "ui/kit/PageViews.h"
#include "ui/kit/Theme.h"
#include "ui/picture/PicturePreview.h"

#include <QBuffer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QVBoxLayout>

namespace fenx::ui {

namespace {

const QColor kBlueAccent = QColor(0x44, 0x8A, 0xFF);

QString shareFileName(qint64 nowMs)
{
    // Named by the millisecond, so saves at different times do not replace each other: 1000 gives
    // fenx_share_1000.png.
    return QStringLiteral("fenx_share_%1.png").arg(nowMs);
}

bool writeFile(const QString& path, const QByteArray& data)
{
    // QSaveFile leaves the target path untouched until it is committed, and the chain stops at the
    // first failure, so a short write never puts half a picture there.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && commitWhole(file);
}

} // namespace

// services is kept as a reference and must outlive the page; the image and the share in the
// gallery saver belong to the page.
ChatPaintPage::ChatPaintPage(Services& services, QImage image, std::shared_ptr<GallerySaver> gallery,
                             QWidget* parent)
    : QWidget(parent)
    , m_image(std::move(image))
    , m_gallery(std::move(gallery))
    , m_services(services)
{
    reportPageViews(this, services.logging, kPageName);
    setAutoFillBackground(true);

    auto* bar = new CustomAppBar(services.platform.windowManager, QStringLiteral("图片预览"), this);
    auto* saveButton = new QPushButton(QStringLiteral("保存图片"), bar);
    saveButton->setObjectName(QStringLiteral("saveImage"));
    saveButton->setFlat(true);
    saveButton->setCursor(Qt::PointingHandCursor);
    theme::followStyleSheet(saveButton, [] {
        return QStringLiteral("QPushButton { color: %1; border: none; padding: 6px 12px; }")
            .arg(theme::tokens().primaryText.name());
    });
    connect(saveButton, &QPushButton::clicked, this, &ChatPaintPage::save);
    bar->addAction(saveButton);

    m_preview = new PicturePreview(m_image);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(m_preview);
    QPalette bodyPalette = scroll->palette();
    bodyPalette.setColor(QPalette::Window, kBlueAccent);
    scroll->setPalette(bodyPalette);
    scroll->viewport()->setAutoFillBackground(true);
    scroll->viewport()->setPalette(bodyPalette);
    // Must follow setWidget, which turns this property on; otherwise the preview would fill its
    // own background over the blue.
    m_preview->setAutoFillBackground(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(scroll, 1);
}

void ChatPaintPage::save()
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // Encoding comes before any dialog or file, so an image that cannot be encoded, a null one
    // included, never leads to a folder prompt.
    if (!m_image.save(&buffer, "PNG") || png.isEmpty())
        return;
    if (isPhone(m_services.platform.os))
        saveToGallery(png);
    else
        saveToFolder(png);
}

void ChatPaintPage::saveToFolder(const QByteArray& png)
{
    const auto& picker = m_services.platform.filePicker;
    // Without a picker the result is the same as a cancelled choice: no folder, and so nothing is
    // written or notified below.
    const std::optional<QString> folder =
        picker ? picker->pickFolder(QStringLiteral("保存图片")) : std::nullopt;
    if (!folder || folder->isEmpty())
        return;
    if (writeFile(QDir(*folder).filePath(shareFileName(m_services.nowMs())), png))
        m_services.notify(Notifier::Kind::Success, QStringLiteral("保存成功"));
    else
        m_services.notify(Notifier::Kind::Error, QStringLiteral("保存失败"));
}

void ChatPaintPage::saveToGallery(const QByteArray& png)
{
    const auto& paths = m_services.platform.paths;
    // With no paths service the path stays empty, which the check below treats like a failed
    // write.
    const QString path =
        paths ? QDir(paths->applicationSupportDir()).filePath(shareFileName(m_services.nowMs())) : QString();
    if (path.isEmpty() || !writeFile(path, png)) {
        m_services.notify(Notifier::Kind::Error, QStringLiteral("保存失败"));
        return;
    }
    // The gallery takes a path rather than bytes, hence the file written above. It is removed only
    // once the gallery has accepted it; with the default NoGallerySaver this ends in the failure
    // notice.
    if (m_gallery && m_gallery->save(path)) {
        QFile::remove(path);
        m_services.notify(Notifier::Kind::Success, QStringLiteral("保存成功"));
        m_services.logging.onEvent(QStringLiteral("save_image"), kPageName);
    } else {
        m_services.notify(Notifier::Kind::Error, QStringLiteral("保存失败"));
    }
}

} // namespace fenx::ui
