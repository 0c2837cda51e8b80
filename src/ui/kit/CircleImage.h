#pragma once

#include "ui/kit/ImageSource.h"

#include <QImage>
#include <QString>
#include <QWidget>

class QNetworkAccessManager;

namespace fenx::ui {

// A round picture on a white disc with a soft shadow: the picture is inset by the rim width on every side,
// clipped to a circle and scaled to cover it.
class CircleImage final : public QWidget {
    Q_OBJECT
public:
    // image: named as loadImage takes it, for origin (a local file only for a picked picture).
    // Pictures named by an address are downloaded through network.
    CircleImage(QNetworkAccessManager* network, const QString& image, int size, int border,
                ImageOrigin origin = ImageOrigin::Outside, QWidget* parent = nullptr);

    void setImage(const QString& image);
    // Shows a picture that is already loaded.
    void setLoadedImage(const QImage& image);
    const QImage& loadedImage() const { return m_image; }

signals:
    void imageLoaded();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_source;
    int m_border;
    QNetworkAccessManager* m_network;
    ImageOrigin m_origin;
    QImage m_image;
};

} // namespace fenx::ui
