#pragma once

#include "ui/picture/GallerySaver.h"

#include <QImage>
#include <QWidget>
#include <memory>

namespace fenx {
class Services;
}

namespace fenx::ui {

// The preview of a chat picture with "保存图片": on desktop into a folder the user picks, on phones into
// the photo gallery.
class ChatPaintPage final : public QWidget {
    Q_OBJECT
public:
    static inline const QString kPageName = QStringLiteral("create_share_image");

    // The gallery saver serves phones.
    ChatPaintPage(Services& services, QImage image,
                  std::shared_ptr<GallerySaver> gallery = std::make_shared<NoGallerySaver>(),
                  QWidget* parent = nullptr);

    const QImage& image() const { return m_image; }
    QWidget* preview() const { return m_preview; }

public slots:
    void save();

private:
    void saveToFolder(const QByteArray& png);
    void saveToGallery(const QByteArray& png);

    QImage m_image;
    std::shared_ptr<GallerySaver> m_gallery;
    QWidget* m_preview;
    Services& m_services;
};

} // namespace fenx::ui
